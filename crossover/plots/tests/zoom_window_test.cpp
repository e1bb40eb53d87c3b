// The Zoom Window on screen: the painter offscreen (grid columns where the axis puts the band's
// frequencies, the title box, a curve at the rows its mapping predicts and clamped at the frame,
// nothing for an invalid band), and the whole path from the "CAD Frequency/Time Domain" command
// and the opened window through the zoom plot to the curves in the window's picture.
#include <gtest/gtest.h>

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
#include "data/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_cad_plots.h"
#include "shell/child_creators.h"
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
