// The Zoom Window on screen: the painter offscreen (grid columns where the axis puts the band's
// frequencies, the title box, a curve at the rows its mapping predicts and clamped at the frame,
// nothing for an invalid band), and the whole path from the "CAD Frequency/Time Domain" command
// and the opened window through the zoom plot to the curves in the window's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "crossover/plots/cad_scales.h"
#include "crossover/plots/zoom_painter.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/zoom_grid.h"
#include "crossover/solver/zoom_solvers.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_cad_plots.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::cad_test {
namespace {

constexpr int32_t kFrequencyTab = 1;  // the plot control's "Frequency" page
constexpr plat::Colour kGridGreen = plat::Rgb(0, 128, 0);
constexpr plat::Colour kTitleYellow = plat::Rgb(255, 255, 64);

// Whether anything but the white background lies in the box.
bool AnyInk(const plat::Image& image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  for (int32_t y = top; y < bottom; y++)
    for (int32_t x = left; x < right; x++)
      if (image.Pixel(x, y) != kWhite) return true;
  return false;
}

plat::Colour PenColour(int32_t pen) {
  const PenEntry& p = PenColourTable[pen + 1];  // curve pens start at table row 1
  return plat::Rgb(uint32_t(p.red), uint32_t(p.green), uint32_t(p.blue));
}

class ZoomWindow : public CadProgramTest {
 protected:
  // The schematic holds only an 8-ohm resistor from the input to ground, the trace on its
  // input.
  static void DrawEightOhmNetwork() {
    ClearCad();
    solver_test::AddInput(1);
    solver_test::AddR(1, 0, 8.0f);
    solver_test::AddGround(0);
    solver_test::SetTrace(0, "1");
  }
  void SetUp() override {
    CadProgramTest::SetUp();
    ResetZoomSettings();
    ResetCadPlotSettings();
    Choose(cmd::kCadFrequencyTimeDomain);  // the crossover plot control, whose boxes decide
    ASSERT_NE(WindowHandle(kWinCadPlotControl), nullptr);
    plat::ClearMessageBoxRecord();  // the start-up's note on the missing preferences file
  }
};

// W = 600, H = 400: rs = 20, the plot from x = 60 to 580. On the default band (100 Hz to 10 kHz,
// logarithmic) 1 kHz lies half-way, x = 320; on the linear band 1 kHz to 5 kHz the first tenth
// line is at x = 60 + 52. Slot 37 at 45 ohm (10 ohm per division) is drawn on row
// 380 - 2 x 45 = 290, and 1000 ohm is held at row 19.
TEST_F(ZoomWindow, PainterPutsGridAndCurvesWhereTheMappingSays) {
  ChildClientSize[kWinZoom] = {600, 400};
  SharedPlotKind = 1;
  OverlapCurveFlags[kOverlapImpedance] = 1;
  float* curve = CadCurve(kZoomImpedanceSlot);
  for (int32_t j = 0; j < kGridPoints; j++) curve[j] = j < 700 ? 45.0f : 1000.0f;
  curve[kCurveValidWord] = 1.0f;
  WriteCurvePen(curve, 2);
  struct Band {
    int32_t start, stop, linear, grid_x;
  };
  for (const Band b : {Band{6, 12, 0, 320}, Band{9, 11, 1, 112}}) {
    ZoomRangeCodes = {b.start, b.stop, b.linear};
    plat::Image image(600, 400, kWhite);
    auto dc = plat::MakeImageDc(image);
    ASSERT_EQ(PaintZoomPlot(*dc), 0);
    dc.reset();
    EXPECT_EQ(image.Pixel(b.grid_x, 101), kGridGreen) << b.grid_x;
    EXPECT_NE(image.Pixel(b.grid_x, 102), kGridGreen) << b.grid_x;
    EXPECT_NE(image.Pixel(b.grid_x + 1, 101), kGridGreen) << b.grid_x;
    EXPECT_EQ(image.Pixel(425, 11), kTitleYellow);
    EXPECT_EQ(image.Pixel(ZoomPointColumn(300, 600), 290), PenColour(2));
    EXPECT_NE(image.Pixel(ZoomPointColumn(300, 600), 292), PenColour(2));
    const int32_t x = ZoomPointColumn(720, 600);
    EXPECT_EQ(image.Pixel(x, 19), PenColour(2));
    for (int32_t y = 0; y < 19; y++) ASSERT_NE(image.Pixel(x, y), PenColour(2)) << y;
    EXPECT_NEAR(ZoomFrequencyGrid[749], b.linear ? 4000.0f : 10000.0f, 1e-2);
    if (b.linear == 0) {
      // Labels start one pixel left of their line, at y = H - 15: 600 Hz (x = 261) carries
      // one, 500 Hz (x = 240) none.
      EXPECT_TRUE(AnyInk(image, 261, 385, 275, 398));
      EXPECT_FALSE(AnyInk(image, 238, 385, 255, 398));
    }
  }
  // The box off: the curve is not drawn.
  OverlapCurveFlags[kOverlapImpedance] = 0;
  plat::Image hidden(600, 400, kWhite);
  auto dc = plat::MakeImageDc(hidden);
  PaintZoomPlot(*dc);
  dc.reset();
  EXPECT_NE(hidden.Pixel(ZoomPointColumn(300, 600), 290), PenColour(2));
}

// The user's scale from "CAD_Scales" places the zoom curves: with 5 ohm per division the 45-ohm
// curve lies on row 380 - 4 x 45 = 200 of a 600 x 400 window (at the default 10 ohm, 290).
TEST_F(ZoomWindow, CurvesFollowTheUsersScales) {
  const std::string kept = ScaleText(kScaleImpedance);
  ChildClientSize[kWinZoom] = {600, 400};
  SharedPlotKind = 1;
  OverlapCurveFlags[kOverlapImpedance] = 1;
  float* curve = CadCurve(kZoomImpedanceSlot);
  for (int32_t j = 0; j < kGridPoints; j++) curve[j] = 45.0f;
  curve[kCurveValidWord] = 1.0f;
  WriteCurvePen(curve, 2);
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::TypeText(d, kCadScalesImpedance, "5");
    plat::PressButton(d, plat::kIdOk);
  });
  ASSERT_EQ(RunCadScales(FrameWindow), 1);
  plat::Image image(600, 400, kWhite);
  auto dc = plat::MakeImageDc(image);
  ASSERT_EQ(PaintZoomPlot(*dc), 0);
  dc.reset();
  const int32_t x = ZoomPointColumn(300, 600);
  EXPECT_EQ(image.Pixel(x, 200), PenColour(2));
  EXPECT_NE(image.Pixel(x, 290), PenColour(2));
  // The ohm column is labelled by the same scale: 18 divisions of 5 ohm reach 90 at the top.
  EXPECT_FLOAT_EQ(ZoomCurveRow(kZoomImpedanceSlot, 90.0f, 400), 20.0f);
  CopyFieldText(ScaleText(kScaleImpedance), 11, kept);
}

// An invalid band paints nothing and keeps the frequency list.
TEST_F(ZoomWindow, InvalidBandPaintsNothing) {
  ChildClientSize[kWinZoom] = {300, 200};
  UpdateZoomFrequencyGrid();
  const float kept = ZoomFrequencyGrid[10];
  ZoomRangeCodes = {8, 8, 0};
  plat::Image image(300, 200, kWhite);
  auto dc = plat::MakeImageDc(image);
  EXPECT_EQ(PaintZoomPlot(*dc), 1);
  dc.reset();
  for (int32_t y = 0; y < 200; y += 3)
    for (int32_t x = 0; x < 300; x += 3) ASSERT_EQ(image.Pixel(x, y), kWhite) << x << "," << y;
  EXPECT_EQ(ZoomFrequencyGrid[10], kept);
}

// The user's path: the plot control open from the menu, its "Frequency" page, the Zoom Window
// opened by "Show", "Crossover Only" chosen and an 8-ohm network plotted by "Plot" on the zoom
// band; the records hold 8 ohm and about 0 dB, and the window's picture shows the impedance on
// the row of 8 ohm and the level on the dB centre row.
TEST_F(ZoomWindow, PlotFromTheMenuPathReachesTheWindowPicture) {
  DrawEightOhmNetwork();
  SharedPlotKind = 1;
  for (int32_t& flag : OverlapCurveFlags) flag = 1;
  const plat::Hwnd container = WindowHandle(kWinCadPlotControl);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, kFrequencyTab));
  const plat::Hwnd page = CurrentTabPage;
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(plat::PressButton(page, kFreqZoomShow));
  const plat::Hwnd zoom = WindowHandle(kWinZoom);
  ASSERT_NE(zoom, nullptr);
  ASSERT_TRUE(plat::SelectRow(page, kFreqPlotMode, kPlotCrossoverOnly));
  ASSERT_EQ(ResponsePlotMode, kPlotCrossoverOnly);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
  for (const auto& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
  EXPECT_NEAR(CadCurve(kZoomImpedanceSlot)[300], 8.0f, 1e-3f);
  EXPECT_NEAR(CadCurve(kZoomSplSlot)[300], 20.0 * std::log10(8.0 / 8.001), 1e-3);
  for (int32_t s = kZoomSplSlot; s < kZoomSplSlot + kZoomSlotCount; s++)
    EXPECT_EQ(CadCurve(s)[kCurveValidWord], 1.0f) << s;

  plat::UpdateWindow(zoom);
  plat::PumpMessages();
  const plat::Image picture = plat::CaptureClientArea(zoom);
  const int32_t w = ChildClientSize[kWinZoom].width, h = ChildClientSize[kWinZoom].height;
  ASSERT_EQ(picture.Width(), w);
  ASSERT_EQ(picture.Height(), h);
  const float rs = float(h - 40) / 18.0f;
  const int32_t x = ZoomPointColumn(300, w);
  EXPECT_EQ(picture.Pixel(x, int32_t(float(h - 20) - rs / 10.0f * 8.0f)), PenColour(2));
  const float level = CadCurve(kZoomSplSlot)[300];
  EXPECT_EQ(picture.Pixel(x, int32_t(20.0f + 7.0f * rs - rs / 5.0f * level)), PenColour(0));
}

// No curve type ticked (the start's boxes): "Show" after a plot opens the zoom window on the
// level, its box ticked and the band's curve drawn, without a second "Plot".
TEST_F(ZoomWindow, ShownWithNoCurveTypeTickedDrawsTheLevel) {
  DrawEightOhmNetwork();
  for (const int32_t flag : OverlapCurveFlags) ASSERT_EQ(flag, 0);
  const plat::Hwnd container = WindowHandle(kWinCadPlotControl);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, kFrequencyTab));
  const plat::Hwnd page = CurrentTabPage;
  ASSERT_TRUE(plat::SelectRow(page, kFreqPlotMode, kPlotCrossoverOnly));
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
  ASSERT_TRUE(plat::PressButton(page, kFreqZoomShow));
  for (const auto& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
  const plat::Hwnd zoom = WindowHandle(kWinZoom);
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(OverlapCurveFlags[kOverlapAmplitude], 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kFreqOverlapAmplitude + int32_t(kOverlapAmplitude)));
  ASSERT_EQ(CadCurve(kZoomSplSlot)[kCurveValidWord], 1.0f);
  const float level = CadCurve(kZoomSplSlot)[300];
  EXPECT_NEAR(level, 20.0 * std::log10(8.0 / 8.001), 1e-3);  // the divider of 1 mohm and 8 ohm
  plat::UpdateWindow(zoom);
  plat::PumpMessages();
  const plat::Image picture = plat::CaptureClientArea(zoom);
  const int32_t w = ChildClientSize[kWinZoom].width, h = ChildClientSize[kWinZoom].height;
  const float rs = float(h - 40) / 18.0f;
  EXPECT_EQ(picture.Pixel(ZoomPointColumn(300, w), int32_t(20.0f + 7.0f * rs - rs / 5.0f * level)),
            PenColour(0));
}

// The user ticks "Show" on the Frequency page while working in the frequency window: the zoom
// window comes in front of it (the Window menu marks it); "Plot" then draws into both, the
// frequency window first, and leaves the zoom window in front again.
TEST_F(ZoomWindow, ShownAndPlottedTheZoomWindowIsInFrontOfTheFrequencyWindow) {
  DrawEightOhmNetwork();
  const plat::Hwnd frequency = WindowHandle(kWinCadFrequencyDomain);
  ASSERT_NE(frequency, nullptr);
  plat::BringWindowToTop(frequency);
  plat::PumpMessages();
  const auto active = [] { return ActiveWindowInMenu(plat::ReadMenu(plat::GetMenu(FrameWindow))); };
  ASSERT_EQ(active(), plat::GetWindowText(frequency));
  const plat::Hwnd container = WindowHandle(kWinCadPlotControl);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, kFrequencyTab));
  const plat::Hwnd page = CurrentTabPage;
  ASSERT_TRUE(plat::PressButton(page, kFreqZoomShow));
  plat::PumpMessages();
  const plat::Hwnd zoom = WindowHandle(kWinZoom);
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(active(), plat::GetWindowText(zoom)) << "after Show";
  ASSERT_TRUE(plat::SelectRow(page, kFreqPlotMode, kPlotCrossoverOnly));
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
  plat::PumpMessages();
  for (const auto& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
  EXPECT_EQ(active(), plat::GetWindowText(zoom)) << "after Plot";
}

// "Show" ticked with the zoom window's remembered place on the frequency window's title bar:
// the zoom window opens beside the frequency window inside the frame's client area, its plot
// and title in view; remembered clear of it, it opens exactly there.
TEST_F(ZoomWindow, ShownTheZoomWindowLeavesTheFrequencyWindowInView) {
  const plat::Hwnd frequency = WindowHandle(kWinCadFrequencyDomain);
  ASSERT_NE(frequency, nullptr);
  // The test screen is small: the user makes the frequency window smaller, at the top left.
  plat::MoveWindow(frequency, 0, 0, 420, 300);
  const plat::Rect plot = plat::GetWindowRect(frequency);  // both in the client area
  const plat::Rect room = plat::GetClientRect(MdiClientWindow);
  WindowRect& entry = WindowGeometryTable[ChildRow(kWinZoom).slot];
  const int32_t w = entry.width, h = entry.height;
  ASSERT_GT(w, 0);
  // Where the zoom window fits clear of the plot: right of it or below it.
  const bool roomRight = room.right - plot.right >= w, roomBelow = room.bottom - plot.bottom >= h;
  ASSERT_TRUE(roomRight || roomBelow) << "no room beside the frequency window to test with";
  const plat::Hwnd container = WindowHandle(kWinCadPlotControl);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, kFrequencyTab));
  const plat::Hwnd page = CurrentTabPage;
  const plat::Point clearOfIt =
      roomRight ? plat::Point{plot.right, room.top} : plat::Point{room.left, plot.bottom};
  const struct {
    plat::Point remembered;
    bool covers;
    const char* what;
  } cases[] = {
      {{plot.left + 10, plot.top + 5}, true, "on the frequency window's title bar"},
      {clearOfIt, false, "clear of the frequency window"},
  };
  for (const auto& c : cases) {
    entry.x = c.remembered.x;
    entry.y = c.remembered.y;
    ASSERT_TRUE(plat::PressButton(page, kFreqZoomShow)) << c.what;  // ticked
    plat::PumpMessages();
    const plat::Hwnd zoom = WindowHandle(kWinZoom);
    ASSERT_NE(zoom, nullptr) << c.what;
    const plat::Rect r = plat::GetWindowRect(zoom);
    EXPECT_FALSE(plat::Overlaps(r, plot)) << c.what << ": zoom " << r.left << "," << r.top;
    EXPECT_TRUE(r.left >= room.left && r.top >= room.top && r.right <= room.right &&
                r.bottom <= room.bottom)
        << c.what;
    EXPECT_EQ(r.Width(), w) << c.what;
    if (c.covers) {
      // Beside it: against one of its edges.
      EXPECT_TRUE(r.left == plot.right || r.right == plot.left || r.top == plot.bottom ||
                  r.bottom == plot.top)
          << c.what;
    } else {
      EXPECT_EQ(r.left, c.remembered.x) << c.what;
      EXPECT_EQ(r.top, c.remembered.y) << c.what;
    }
    ASSERT_TRUE(plat::PressButton(page, kFreqZoomShow)) << c.what;  // cleared: closed
    plat::PumpMessages();
    ASSERT_EQ(WindowHandle(kWinZoom), nullptr) << c.what;
  }
}

// The zoom window open beside the frequency window, the user drags the frequency window to
// where the zoom window stands: "Plot" brings the zoom window in front again, and beside the
// frequency window, not over its title bar and the top left of its plot.
TEST_F(ZoomWindow, PlotMovesTheZoomWindowClearOfTheFrequencyWindowItRaises) {
  DrawEightOhmNetwork();
  const plat::Hwnd frequency = WindowHandle(kWinCadFrequencyDomain);
  ASSERT_NE(frequency, nullptr);
  plat::MoveWindow(frequency, 0, 0, 420, 300);
  const plat::Hwnd container = WindowHandle(kWinCadPlotControl);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, kFrequencyTab));
  const plat::Hwnd page = CurrentTabPage;
  ASSERT_TRUE(plat::PressButton(page, kFreqZoomShow));
  plat::PumpMessages();
  const plat::Hwnd zoom = WindowHandle(kWinZoom);
  ASSERT_NE(zoom, nullptr);
  const plat::Rect room = plat::GetClientRect(MdiClientWindow);
  const plat::Rect shown = plat::GetWindowRect(zoom);
  // The frequency window dragged so that its title bar lies under the zoom window's top left.
  const plat::Rect before = plat::GetWindowRect(frequency);
  plat::MoveWindow(frequency, shown.left + 10, shown.top + 5, before.Width(), before.Height());
  plat::BringWindowToTop(frequency);
  plat::PumpMessages();
  const plat::Rect plot = plat::GetWindowRect(frequency);
  ASSERT_TRUE(plat::Overlaps(plat::GetWindowRect(zoom), plot));
  const bool room_beside =
      room.right - plot.right >= shown.Width() || plot.left - room.left >= shown.Width() ||
      room.bottom - plot.bottom >= shown.Height() || plot.top - room.top >= shown.Height();
  ASSERT_TRUE(room_beside) << "no room beside the frequency window to test with";

  ASSERT_TRUE(plat::SelectRow(page, kFreqPlotMode, kPlotCrossoverOnly));
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
  plat::PumpMessages();
  for (const auto& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
  const plat::Rect r = plat::GetWindowRect(zoom);
  EXPECT_FALSE(plat::Overlaps(r, plot)) << "zoom " << r.left << "," << r.top << " to " << r.right << ","
                                 << r.bottom;
  EXPECT_TRUE(r.left >= room.left && r.top >= room.top && r.right <= room.right &&
              r.bottom <= room.bottom);
  EXPECT_EQ(r.Width(), shown.Width());
  EXPECT_EQ(r.Height(), shown.Height());
  EXPECT_EQ(ActiveWindowInMenu(plat::ReadMenu(plat::GetMenu(FrameWindow))),
            plat::GetWindowText(zoom));
}

// "CAD Frequency/Time Domain" chosen while the component palette is open beside the schematic:
// the plot control, remembered over the palette, opens where it covers neither the frequency
// window nor the palette where the screen has room, else covering least of the palette.
TEST_F(ZoomWindow, ThePlotControlLeavesTheFrequencyWindowAndThePaletteInView) {
  Choose(cmd::kCadSchematicEditor);
  const plat::Hwnd palette = WindowHandle(kWinComponentCadSelection);
  ASSERT_NE(palette, nullptr);
  const plat::Hwnd frequency = WindowHandle(kWinCadFrequencyDomain);
  ASSERT_NE(frequency, nullptr);
  // The test screen is small: the user makes the frequency window smaller, at the bottom left.
  const plat::Rect client = plat::GetClientRect(MdiClientWindow);
  plat::MoveWindow(frequency, 0, client.bottom - 260, 380, 260);
  plat::Hwnd control = WindowHandle(kWinCadPlotControl);
  ASSERT_NE(control, nullptr);
  const plat::Rect before = plat::GetWindowRect(control);
  plat::SendMessage(control, plat::Msg::Close);  // the caption's close button
  plat::PumpMessages();
  ASSERT_EQ(WindowHandle(kWinCadPlotControl), nullptr);
  // Remembered with its corner on the palette's.
  const plat::Rect onPalette = plat::GetWindowRect(palette);
  WindowRect& entry = WindowGeometryTable[12];  // "TAB_CAD_Control", crossover variant
  entry.x = onPalette.left;
  entry.y = onPalette.top;
  Choose(cmd::kCadFrequencyTimeDomain);
  control = WindowHandle(kWinCadPlotControl);
  ASSERT_NE(control, nullptr);
  const plat::Rect r = plat::GetWindowRect(control);
  EXPECT_EQ(r.Width(), before.Width());
  EXPECT_EQ(r.Height(), before.Height());
  const plat::Rect area = plat::VisibleArea(control);
  EXPECT_TRUE(r.left >= area.left && r.top >= area.top && r.right <= area.right &&
              r.bottom <= area.bottom)
      << "on the screen, below the menu bar";
  // The frequency window's outer rectangle on the screen.
  const plat::Rect inClient = plat::GetWindowRect(frequency);
  const plat::Point at = plat::ClientToScreen(MdiClientWindow, {inClient.left, inClient.top});
  const plat::Rect plot{at.x, at.y, at.x + inClient.Width(), at.y + inClient.Height()};
  const plat::Rect pal = plat::GetWindowRect(palette);
  EXPECT_FALSE(plat::Overlaps(r, plot)) << "control " << r.left << "," << r.top << " plot " << plot.left
                                 << "," << plot.top << " palette " << pal.left << "," << pal.top;
  // Every place on the screen that leaves the frequency window free covers at least as much
  // of the palette (searched on a grid of 5 pixels and along both windows' edges).
  const int64_t covered = plat::OverlapArea(r, pal);
  int64_t least = covered;
  const auto tryAt = [&](int32_t x, int32_t y) {
    const plat::Rect t{x, y, x + r.Width(), y + r.Height()};
    if (t.left < area.left || t.top < area.top || t.right > area.right || t.bottom > area.bottom)
      return;
    if (!plat::Overlaps(t, plot)) least = std::min(least, plat::OverlapArea(t, pal));
  };
  for (int32_t x = area.left; x <= area.right; x += 5)
    for (int32_t y = area.top; y <= area.bottom; y += 5) tryAt(x, y);
  for (int32_t x : {pal.left - r.Width(), pal.right, plot.left - r.Width(), plot.right})
    for (int32_t y : {area.top, area.bottom - r.Height(), pal.top - r.Height(), pal.bottom,
                      plot.top - r.Height(), plot.bottom})
      tryAt(x, y);
  EXPECT_EQ(covered, least) << "control " << r.left << "," << r.top << " covers " << covered
                            << " pixels of the palette";
}

// The window at its default size, each plot kind on the default band and on 20 Hz to 20 kHz,
// logarithmic and linear, every curve and legend shown: no label runs into another or out of
// the window, no legend lies on a curve and the title box lies under no label.
TEST_F(ZoomWindow, NoLabelOverlapsAnotherOrLeavesTheWindow) {
  DrawEightOhmNetwork();
  for (int32_t& flag : OverlapCurveFlags) flag = 1;
  const plat::Hwnd container = WindowHandle(kWinCadPlotControl);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, kFrequencyTab));
  const plat::Hwnd page = CurrentTabPage;
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(plat::PressButton(page, kFreqZoomShow));
  const plat::Hwnd zoom = WindowHandle(kWinZoom);
  ASSERT_NE(zoom, nullptr);
  ASSERT_TRUE(plat::SelectRow(page, kFreqPlotMode, kPlotCrossoverOnly));
  const ZoomRangeCodesRecord bands[] = {{6, 12, 0}, {6, 12, 1}, {4, 13, 0}, {4, 13, 1}};
  for (const ZoomRangeCodesRecord& band : bands) {
    ZoomRangeCodes = band;
    for (int32_t kind = 1; kind <= 3; kind++) {
      SharedPlotKind = kind;
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
      for (const auto& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
      plat::UpdateWindow(zoom);
      const std::string where = "kind " + std::to_string(kind) + ", band " +
                                ZoomBandText(band.start_code) + " to " +
                                ZoomBandText(band.stop_code) + (band.linear == 1 ? " linear" : "");
      plat::text_fit::ExpectTextsFit(zoom, where);
      plat::text_fit::ExpectTextsClearOfCurves(zoom, where);
      // The yellow title box lies under no text but its title.
      const std::vector<plat::Dc::TracedText> texts = plat::text_fit::TextsOfPaint(zoom);
      const plat::Image picture = plat::CaptureClientArea(zoom);
      for (const plat::Dc::TracedText& t : texts) {
        if (t.text.find("vs. Frequency") != std::string::npos) continue;
        bool onYellow = false;
        for (int32_t y = t.cell.top; y < t.cell.bottom && !onYellow; y++)
          for (int32_t x = t.cell.left; x < t.cell.right && !onYellow; x++)
            onYellow = picture.Pixel(x, y) == kTitleYellow;
        EXPECT_FALSE(onYellow) << where << ": \"" << t.text << "\" at " << t.cell.left << ","
                               << t.cell.top << " lies on the title box";
      }
    }
  }
}

// Closing the window clears its handle and the "Show" flag of the Frequency page.
TEST_F(ZoomWindow, ClosingTheWindowClearsTheShowFlag) {
  CreateZoomWindow();
  PlotControlOptions.zoom_shown = 1;
  plat::DestroyWindow(WindowHandle(kWinZoom));
  plat::PumpMessages();
  EXPECT_EQ(WindowHandle(kWinZoom), nullptr);
  EXPECT_EQ(PlotControlOptions.zoom_shown, 0);
}

}  // namespace
}  // namespace kv::cad_test
