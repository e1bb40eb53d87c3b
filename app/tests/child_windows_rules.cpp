// The shared rules of the child windows, driven through real windows: cursor
// read-outs in the title, the selected-area copy and the right-click screen
// copy, tab hosting with page requests from other screens, size-limited
// windows, scroll bars, the rotation drag and the frequency grid rebuilt when
// the digital filter window closes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/testing/startup_fixture.h"
#include "baffle/baffle_view_painter.h"
#include "crossover/schematic/cad_painter.h"
#include "records/driver_record.h"
#include "measurement/measurement_view_painter.h"
#include "measurement/processing/mls_buffers.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kTabControlId = 1;

class ChildRulesTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NE(CurrentDriverRecord, nullptr);
  }
  void TearDown() override {
    SelectedAreaArmed = 0;
    StartedProgram::TearDown();
  }

  // Opens the window of a child id afresh.
  static plat::Hwnd Open(int32_t id) {
    if (WindowHandle(id) != nullptr) plat::DestroyWindow(WindowHandle(id));
    plat::Hwnd w = CreateChildWindow(id);
    plat::PumpMessages();
    return w;
  }
  static plat::LResult Mouse(plat::Hwnd w, plat::Message m, int32_t x, int32_t y) {
    return plat::SendMessage(w, m, plat::kMouseLeft, plat::MakeLParam(x, y));
  }
  static void SetClientSize(plat::Hwnd w, int32_t cx, int32_t cy) {
    plat::SendMessage(w, plat::Msg::Size, plat::kSizeRestored, plat::MakeLParam(cx, cy));
  }
  // The frequency in "Freq = %f Hz" of a title, or -1.
  static double FrequencyIn(const std::string& title) {
    const size_t at = title.find("Freq = ");
    return at == std::string::npos ? -1.0 : std::atof(title.c_str() + at + 7);
  }
};

// ---- Read-outs ---------------------------------------------------------------

TEST_F(ChildRulesTest, DriverEditorShowsTheCurveUnderThePointerOnlyInsideThePlot) {
  plat::Hwnd w = Open(kWinDriverEditor);
  ASSERT_NE(w, nullptr);
  // 5 Hz .. 100 kHz; with a client 830 wide bin b is drawn at x = 61 + b, at its own frequency.
  ComputeSystemFrequencyGrid(2, 7, 830);
  SetClientSize(w, 830, 400);
  CurrentDriverRecord->driver_plot_mode = 0;
  CurrentDriverRecord->curves.spl_db[100] = 87.5f;
  CurrentDriverRecord->curves.impedance[5] = 6.25f;

  EXPECT_EQ(Mouse(w, plat::Msg::MouseMove, 161, 200), 0);
  const std::string title = plat::GetWindowText(w);
  EXPECT_EQ(title.rfind("Driver Editor  Amplitude = 87.50 dB, Freq = ", 0), 0u) << title;
  EXPECT_NE(title.find(" Hz, Bin = 100"), std::string::npos) << title;
  // f = start (stop / start)^((bin + 1) / 750)
  EXPECT_NEAR(FrequencyIn(title), 5.0 * std::pow(20000.0, 101.0 / 750.0), 0.051);

  struct Case {
    int32_t x, y, bin;  // bin -1: outside the plot
  };
  const std::vector<Case> cases = {
      {61 + 749, 200, 749}, {61 + 750, 200, -1}, {161, 19, -1}, {161, 20, 100},
      {161, 400 - 21, 100}, {161, 400 - 20, -1}, {60, 200, 0},  {61, 200, 0},
      {59, 200, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Mouse(w, plat::Msg::MouseMove, c.x, c.y);
    const std::string t = plat::GetWindowText(w);
    if (c.bin < 0) {
      EXPECT_EQ(t, "Driver Editor");
    } else {
      EXPECT_NE(t.find("Bin = " + std::to_string(c.bin)), std::string::npos) << t;
      EXPECT_NEAR(FrequencyIn(t), 5.0 * std::pow(20000.0, (c.bin + 1) / 750.0),
                  5e-4 * FrequencyIn(t) + 0.051);
    }
  }

  // On a plot 1500 pixels wide (two columns a bin) column 63 holds bin 1, 62 bin 0; left of the
  // frame nothing.
  SetClientSize(w, 1580, 400);
  Mouse(w, plat::Msg::MouseMove, 63, 200);
  EXPECT_NE(plat::GetWindowText(w).find("Bin = 1"), std::string::npos) << plat::GetWindowText(w);
  Mouse(w, plat::Msg::MouseMove, 62, 200);
  EXPECT_NE(plat::GetWindowText(w).find("Bin = 0"), std::string::npos) << plat::GetWindowText(w);
  Mouse(w, plat::Msg::MouseMove, 59, 200);
  EXPECT_EQ(plat::GetWindowText(w), "Driver Editor");

  SetClientSize(w, 830, 400);
  CurrentDriverRecord->driver_plot_mode = 1;
  Mouse(w, plat::Msg::MouseMove, 66, 200);
  EXPECT_EQ(plat::GetWindowText(w).rfind("Driver Editor  Impedance = 6.25 ohm, Freq = ", 0), 0u)
      << plat::GetWindowText(w);

  // A cursor key shows the curve at the bin the cursor went to.
  plat::SendMessage(w, plat::Msg::KeyDown, plat::Key::Right);
  const std::string keyed = plat::GetWindowText(w);
  const size_t binAt = keyed.find("Bin = ");
  ASSERT_NE(binAt, std::string::npos) << keyed;
  const int32_t bin = std::atoi(keyed.c_str() + binAt + 6);
  ASSERT_GE(bin, 0);
  ASSERT_LE(bin, 749);
  char value[64];
  std::snprintf(value, sizeof value, "Driver Editor  Impedance = %.2f ohm, ",
                double(CurrentDriverRecord->curves.impedance[bin]));
  EXPECT_EQ(keyed.rfind(value, 0), 0u) << keyed;
  CurrentDriverRecord->driver_plot_mode = 0;
}

TEST_F(ChildRulesTest, TsWindowReadsImpedanceAndPhaseAndKeepsATrailingBlankOutside) {
  plat::Hwnd w = Open(kWinTsFrequencyDomain);
  ASSERT_NE(w, nullptr);
  ComputeSystemFrequencyGrid(2, 7, 830);
  SetClientSize(w, 830, 400);
  CurrentDriverRecord->curves.impedance[10] = 12.5f;
  CurrentDriverRecord->curves.impedance_phase[10] = -31.25f;
  Mouse(w, plat::Msg::MouseMove, 71, 100);  // bin 10 at its own column
  const std::string t = plat::GetWindowText(w);
  EXPECT_EQ(t.rfind("TS Frequency Domain, Zin = 12.50 Ohm, Phase = -31.25 deg, Freq = ", 0), 0u)
      << t;
  EXPECT_NE(t.find(" Hz, i = 10"), std::string::npos) << t;
  Mouse(w, plat::Msg::MouseMove, 70, 5);
  EXPECT_EQ(plat::GetWindowText(w), "TS Frequency Domain ");
}

TEST_F(ChildRulesTest, RoomCorrectionKeyLeavesThePlainTitle) {
  plat::Hwnd w = Open(kWinRoomCorrectionPlot);
  ASSERT_NE(w, nullptr);
  plat::SetWindowText(w, "something else");
  plat::SendMessage(w, plat::Msg::KeyDown, plat::Key::Left);
  EXPECT_EQ(plat::GetWindowText(w), "Digital Room Correction");
}

// ---- Clipboard copies -----------------------------------------------------------

TEST_F(ChildRulesTest, RightClickCopiesTheFrameAndSaysSoOnlyWhenThePictureArrived) {
  plat::Hwnd w = Open(kWinEnclosureOptimizer);
  ASSERT_NE(w, nullptr);
  plat::ClearMessageBoxRecord();
  plat::SendMessage(w, plat::Msg::RButtonDown, plat::kMouseRight, plat::MakeLParam(10, 10));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Screen Copied");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Information);
  const plat::Image copied = plat::ClipboardImage();
  EXPECT_EQ(copied.Width(), UsableWidth);
  EXPECT_EQ(copied.Height(), UsableHeight);

  // No picture can be made of an empty screen: a beep and no notice.
  plat::ClearMessageBoxRecord();
  const int32_t beeps = plat::BeepCount();
  const int32_t usable = UsableWidth;
  UsableWidth = 0;
  plat::SendMessage(w, plat::Msg::RButtonDown, plat::kMouseRight, plat::MakeLParam(10, 10));
  UsableWidth = usable;
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::BeepCount(), beeps + 1);

  // A window whose right click opens its scale dialog copies nothing.
  plat::Hwnd optimizer = Open(kWinCadOptimizer);
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(plat::SendMessage(optimizer, plat::Msg::RButtonDown, plat::kMouseRight, 0), 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(ChildRulesTest, FloatingMenuOfTheDriverEditorCopiesTheScreen) {
  plat::Hwnd w = Open(kWinDriverEditor);
  ASSERT_NE(w, nullptr);
  plat::ClearMessageBoxRecord();
  plat::QueuePopupMenuChoice(9999);  // "Copy Screen"
  plat::SendMessage(w, plat::Msg::RButtonDown, plat::kMouseRight, plat::MakeLParam(30, 30));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Screen Copied");
}

class SelectedAreaTest : public ChildRulesTest {
 protected:
  void SetUp() override {
    ChildRulesTest::SetUp();
    window_ = Open(kWinSystemTimeDomain);
    ASSERT_NE(window_, nullptr);
    plat::MoveWindow(window_, 0, 0, 400, 300);
    plat::UpdateWindow(window_);
    plat::PumpMessages();
    // A red square at (50, 40)..(70, 60) of the client area marks the place.
    plat::Dc* dc = plat::GetDc(window_);
    ASSERT_NE(dc, nullptr);
    dc->FillRect({50, 40, 70, 60}, plat::Brush{plat::BrushStyle::Solid, plat::Rgb(255, 0, 0)});
    plat::ReleaseDc(window_, dc);
    // Something else on the clipboard first.
    ASSERT_TRUE(plat::CopyImageToClipboard(plat::Image(3, 3, plat::Rgb(0, 0, 255))));
  }
  // Arm with a first press, then drag from (x0, y0) to (x1, y1).
  plat::Image Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    SelectedAreaArmed = 1;
    EXPECT_EQ(Mouse(window_, plat::Msg::LButtonDown, 5, 5), 0);
    EXPECT_EQ(plat::GetCapture(), window_);
    EXPECT_EQ(Mouse(window_, plat::Msg::LButtonDown, x0, y0), 0);
    const plat::Image before = plat::CaptureClientArea(window_);
    EXPECT_EQ(Mouse(window_, plat::Msg::MouseMove, x1, y1), 0);
    // The rectangle is drawn and undrawn: the window shows what it showed.
    EXPECT_TRUE(plat::CaptureClientArea(window_) == before);
    EXPECT_EQ(Mouse(window_, plat::Msg::LButtonUp, x1, y1), 0);
    EXPECT_EQ(plat::GetCapture(), nullptr);
    return plat::ClipboardImage();
  }
  plat::Hwnd window_ = nullptr;
};

TEST_F(SelectedAreaTest, ADragCopiesTheSpannedRectangleUprightWhicheverWayItWent) {
  const plat::Image upLeft = Drag(100, 80, 40, 30);
  EXPECT_EQ(SelectedAreaArmed, 0);
  ASSERT_EQ(upLeft.Width(), 60);
  ASSERT_EQ(upLeft.Height(), 50);
  // The red square starts 10 pixels right of and below the rectangle's corner.
  EXPECT_EQ(upLeft.Pixel(10, 10), plat::Rgb(255, 0, 0));
  EXPECT_EQ(upLeft.Pixel(29, 29), plat::Rgb(255, 0, 0));
  EXPECT_NE(upLeft.Pixel(9, 9), plat::Rgb(255, 0, 0));
  EXPECT_NE(upLeft.Pixel(30, 30), plat::Rgb(255, 0, 0));

  const plat::Image downRight = Drag(40, 30, 100, 80);
  EXPECT_TRUE(downRight == upLeft);
}

TEST_F(SelectedAreaTest, AClickOrAFlatDragCopiesNothingAndStaysArmed) {
  const plat::Image click = Drag(60, 60, 60, 60);
  EXPECT_EQ(click.Width(), 3);  // the earlier picture is still there
  EXPECT_EQ(SelectedAreaArmed, 1);
  const plat::Image flat = Drag(20, 60, 120, 60);
  EXPECT_EQ(flat.Width(), 3);
  EXPECT_EQ(SelectedAreaArmed, 1);
}

TEST_F(SelectedAreaTest, WithoutTheMenuCommandTheMouseIsNotTaken) {
  SelectedAreaArmed = 0;
  EXPECT_EQ(Mouse(window_, plat::Msg::LButtonDown, 5, 5), 0);
  EXPECT_EQ(plat::GetCapture(), nullptr);
  EXPECT_EQ(plat::ClipboardImage().Width(), 3);
}

// ---- Tab hosting -------------------------------------------------------------------

TEST_F(ChildRulesTest, EnclosureWindowHostsOnePageAndObeysPageRequestsFromOtherScreens) {
  plat::Hwnd w = Open(kWinEnclosureDesign);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(plat::TabGetCount(w, kTabControlId), 22);
  EXPECT_EQ(plat::TabGetItemText(w, kTabControlId, 0), "Sys SPL");
  EXPECT_EQ(plat::TabGetItemText(w, kTabControlId, 9), "Front Vent Air Exc");
  EXPECT_EQ(plat::TabGetItemText(w, kTabControlId, 21), "Compare");
  const plat::Hwnd tab = TabHostControl[kWinEnclosureDesign];
  const plat::Hwnd first = TabHostPage[kWinEnclosureDesign];
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(plat::GetParent(first), tab);

  // Another screen asks for page 3: sets the selection and notifies the tab control.
  plat::TabSetCurSel(w, kTabControlId, 3);
  plat::NotifyHeader header{FrameWindow, 3, plat::NotifyCode::TabSelChange};
  plat::SendMessage(tab, plat::Msg::Notify, 3, reinterpret_cast<plat::LParam>(&header));
  EXPECT_EQ(EnclosureSelectedTabIndex, 3);
  EXPECT_FALSE(plat::IsWindow(first));
  const plat::Hwnd third = TabHostPage[kWinEnclosureDesign];
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(plat::IsWindow(third));
  // The page sits 40 pixels down in the tab control.
  EXPECT_EQ(plat::GetWindowRect(third).top, 40);

  // A request beyond the last tab leaves no page.
  plat::NotifyHeader beyond{FrameWindow, 30, plat::NotifyCode::TabSelChange};
  plat::SendMessage(tab, plat::Msg::Notify, 30, reinterpret_cast<plat::LParam>(&beyond));
  EXPECT_FALSE(plat::IsWindow(third));
  EXPECT_EQ(TabHostPage[kWinEnclosureDesign], nullptr);

  plat::DestroyWindow(w);
  EXPECT_EQ(WindowHandle(kWinEnclosureDesign), nullptr);
  EXPECT_FALSE(plat::IsWindow(tab));
}

TEST_F(ChildRulesTest, TabHostsSizeTheirPlotAreaAndCountFourFramesWhenMaximised) {
  struct Case {
    int32_t id;
    int32_t slot;
    plat::WParam kind;
    ClientSize plotArea;  // for a client of 500 x 400
    int32_t sides;        // side borders in the remembered width
  };
  const std::vector<Case> cases = {
      {kWinEnclosureDesign, 4, plat::kSizeRestored, {495, 355}, 2},
      {kWinEnclosureDesign, 4, plat::kSizeMaximized, {485, 355}, 4},
      {kWinCadFrequencyDomain, 10, plat::kSizeRestored, {495, 367}, 2},
      {kWinCadFrequencyDomain, 10, plat::kSizeMaximized, {485, 360}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(WindowHandleName(c.id)) + (c.kind ? " maximised" : " restored"));
    plat::Hwnd w = Open(c.id);
    ASSERT_NE(w, nullptr);
    const plat::Rect outer = plat::GetWindowRect(w);
    const plat::Rect client = plat::GetClientRect(w);
    const int32_t side = (outer.Width() - client.Width()) / 2;
    plat::SendMessage(w, plat::Msg::Size, c.kind, plat::MakeLParam(500, 400));
    EXPECT_EQ(TabPlotArea[c.id].width, c.plotArea.width);
    EXPECT_EQ(TabPlotArea[c.id].height, c.plotArea.height);
    EXPECT_EQ(TabWindowMaximized, c.kind == plat::kSizeMaximized ? 1 : 0);
    EXPECT_EQ(WindowGeometryTable[c.slot].width, 500 + c.sides * side);
  }
}

// ---- Size limits -----------------------------------------------------------------

TEST_F(ChildRulesTest, SizeLimitedWindowsStoreTheirBoundsAndSpringBackAtTheNextPaint) {
  struct Case {
    int32_t id;
    int32_t slot;
    int32_t outerWidth, outerHeight;  // asked for
    int32_t width, height;            // stored, before the usable extents
    bool clientFromSlot;
  };
  const std::vector<Case> cases = {
      // The polar views grow to the size their pictures read at, 860 x 608.
      {kWinHorizontalPolar, 76, 1000, 400, 860, 608, true},
      {kWinVerticalPolar, 81, 700, 700, 860, 608, true},
      {kWinCsdHorizontal, 83, 500, 300, 500, 350, true},
      {kWinPerformanceSpl, 85, 1200, 300, 1100, 350, false},
      {kWinPolarSpl, 86, 450, 260, 450, 260, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WindowHandleName(c.id));
    WindowGeometryTable[c.slot] = {10, 10, 600, 550};
    plat::Hwnd w = Open(c.id);
    ASSERT_NE(w, nullptr);
    const plat::Rect outer = plat::GetWindowRect(w);
    const plat::Rect client = plat::GetClientRect(w);
    const int32_t dw = outer.Width() - client.Width(), dh = outer.Height() - client.Height();
    const int32_t cx = c.outerWidth - dw, cy = c.outerHeight - dh;
    plat::SendMessage(w, plat::Msg::Size, plat::kSizeRestored, plat::MakeLParam(cx, cy));
    const WindowRect& r = WindowGeometryTable[c.slot];
    EXPECT_EQ(r.width, std::min(c.width, UsableWidth));
    EXPECT_EQ(r.height, std::min(c.height, UsableHeight));
    if (c.clientFromSlot) {
      // Taken from the bounded size, before the usable extents cut it.
      EXPECT_EQ(ChildClientSize[c.id].width, c.width - 13);
      EXPECT_EQ(ChildClientSize[c.id].height, c.height - 40);
    } else {
      EXPECT_EQ(ChildClientSize[c.id].width, cx);
      EXPECT_EQ(ChildClientSize[c.id].height, cy);
    }
    // The next paint moves the window to its remembered rectangle.
    plat::InvalidateWindow(w, true);
    plat::UpdateWindow(w);
    const plat::Rect now = plat::GetWindowRect(w);
    EXPECT_EQ(now.Width(), r.width);
    EXPECT_EQ(now.Height(), r.height);
  }
}

// A bounded window paints once and is then quiet: its paint leaves no other paint pending,
// for every class the shell bounds (a paint that moved the window asked for the next one, and
// the polar views repainted without end).
TEST_F(ChildRulesTest, SizeLimitedWindowsPaintOnceAndStayQuiet) {
  int32_t bounded = 0;
  for (int32_t id = 0; id < kChildWindowCount; ++id) {
    if (ChildRow(id).bounds == nullptr) continue;
    SCOPED_TRACE(WindowHandleName(id));
    ++bounded;
    plat::Hwnd w = Open(id);
    ASSERT_NE(w, nullptr);
    plat::PumpMessages();
    plat::UpdateWindow(w);
    plat::InvalidateWindow(w, true);
    ASSERT_TRUE(plat::PaintPending(w));
    plat::UpdateWindow(w);
    EXPECT_FALSE(plat::PaintPending(w));
    plat::PumpMessages();
    EXPECT_FALSE(plat::PaintPending(w));
  }
  EXPECT_GE(bounded, 5);
}

// ---- Scroll bars and rotation -------------------------------------------------------

TEST_F(ChildRulesTest, SchematicScrollStepsInTensAndShowsTheOffsetsInItsTitle) {
  plat::Hwnd w = Open(kWinCadEditor);
  ASSERT_NE(w, nullptr);
  struct Case {
    plat::Message bar;
    int32_t from;
    plat::ScrollCode code;
    int32_t thumb;
    int32_t to;
  };
  const std::vector<Case> cases = {
      {plat::Msg::HScroll, 0, plat::kScrollThumbTrack, 47, 40},
      {plat::Msg::HScroll, 450, plat::kScrollPageDown, 0, 500},
      {plat::Msg::HScroll, 5, plat::kScrollLineUp, 0, 0},
      {plat::Msg::VScroll, 100, plat::kScrollPageUp, 0, 0},
      {plat::Msg::VScroll, 495, plat::kScrollLineDown, 0, 500},
      {plat::Msg::VScroll, 120, plat::kScrollEnd, 0, 120},
  };
  for (const Case& c : cases) {
    const int32_t axis = c.bar == plat::Msg::HScroll ? 0 : 1;
    CadScrollOffsets[axis] = c.from;
    EXPECT_EQ(plat::SendMessage(w, c.bar, plat::MakeWParam(c.code, uint32_t(c.thumb)), 0), 0);
    EXPECT_EQ(CadScrollOffsets[axis], c.to);
    EXPECT_EQ(plat::GetScrollPos(w, axis == 0 ? plat::kBarHorizontal : plat::kBarVertical), c.to);
  }
  CadScrollOffsets[0] = 40;
  CadScrollOffsets[1] = 120;
  const int32_t paints = CadSchematicPaintCount();
  plat::SendMessage(w, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollEnd, 0), 0);
  EXPECT_EQ(plat::GetWindowText(w), "CAD Editor  Horizontal = 40,  Vertical = 120");
  EXPECT_EQ(CadSchematicPaintCount(), paints + 1);  // drawn at its new offsets at once
  plat::DestroyWindow(w);
  EXPECT_EQ(CadScrollOffsets[0], 0);
  EXPECT_EQ(CadScrollOffsets[1], 0);
}

TEST_F(ChildRulesTest, SchematicClickAfterAPlotWindowClosedOnlyActivatesIt) {
  plat::Hwnd schematic = Open(kWinCadEditor);
  plat::Hwnd time = Open(kWinCadTimeDomain);
  ASSERT_NE(schematic, nullptr);
  ASSERT_NE(time, nullptr);
  plat::DestroyWindow(time);
  EXPECT_EQ(CadClickGuard, 2);
  Mouse(schematic, plat::Msg::LButtonDown, 20, 20);
  EXPECT_EQ(CadClickGuard, 1);
}

TEST_F(ChildRulesTest, ClosingTheCrossoverFrequencyWindowTakesTheZoomWindowWithIt) {
  plat::Hwnd frequency = Open(kWinCadFrequencyDomain);
  plat::Hwnd zoom = Open(kWinZoom);
  ASSERT_NE(frequency, nullptr);
  ASSERT_NE(zoom, nullptr);
  CadClickGuard = 1;
  plat::DestroyWindow(frequency);
  EXPECT_FALSE(plat::IsWindow(zoom));
  EXPECT_EQ(WindowHandle(kWinZoom), nullptr);
  EXPECT_EQ(CadClickGuard, 2);
}

TEST_F(ChildRulesTest, DiffractionWindowOpensThePenColoursOnlyWhenNoSettingsWindowIsOpen) {
  plat::Hwnd w = Open(kWinEnclosureDiffraction);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(WindowHandle(kWinPenColours), nullptr);
  EXPECT_EQ(Mouse(w, plat::Msg::LButtonDown, 10, 10), 1);
  const plat::Hwnd pens = WindowHandle(kWinPenColours);
  ASSERT_NE(pens, nullptr);
  // A second click while the pen colours window is open makes no second one.
  EXPECT_EQ(Mouse(w, plat::Msg::LButtonDown, 10, 10), 1);
  EXPECT_EQ(WindowHandle(kWinPenColours), pens);
}

// The system polar dialog's "Show" boxes follow the polar and balloon windows.
plat::LResult PolarDialogProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}
constexpr plat::ControlDef kShowBoxes[] = {
    {plat::ControlKind::CheckBox, 4040, "Show", 5, 5, 40, 10, 0},
    {plat::ControlKind::CheckBox, 4041, "Show", 5, 20, 40, 10, 0},
    {plat::ControlKind::CheckBox, 4043, "Show", 5, 35, 40, 10, 0},
};
constexpr plat::DialogTemplate kPolarDialog = {
    "SystemPolar", "System Polar", 0, 0, 100, 60, "", 8, plat::kDlgSysMenu, kShowBoxes};

TEST_F(ChildRulesTest, ClosingAPolarOrBalloonWindowUnticksItsShowBox) {
  plat::Hwnd dialog = plat::CreateDialog(kPolarDialog, FrameWindow, PolarDialogProc);
  ASSERT_NE(dialog, nullptr);
  WindowHandleTable[kWinSystemPolar] = dialog;
  struct Case {
    int32_t id;
    int32_t box;
    int32_t flag;
    plat::Message closing;
  };
  const std::vector<Case> cases = {
      {kWinHorizontalPolar, 4041, 0, plat::Msg::Close},
      {kWinVerticalPolar, 4040, 1, plat::Msg::Close},
      {kWinBalloonRotation, 4043, 2, plat::Msg::Close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WindowHandleName(c.id));
    for (int32_t box : {4040, 4041, 4043}) plat::CheckDlgButton(dialog, box, true);
    for (int32_t& f : SystemPolarShowFlags) f = 1;
    plat::Hwnd w = Open(c.id);
    ASSERT_NE(w, nullptr);
    plat::SendMessage(w, c.closing);
    EXPECT_EQ(WindowHandle(c.id), nullptr);
    EXPECT_FALSE(plat::IsWindow(w));
    for (int32_t box : {4040, 4041, 4043})
      EXPECT_EQ(plat::IsDlgButtonChecked(dialog, box), box != c.box) << box;
    for (int32_t f = 0; f < 3; ++f) EXPECT_EQ(SystemPolarShowFlags[f], f == c.flag ? 0 : 1);
  }
  plat::DestroyWindow(dialog);
  WindowHandleTable[kWinSystemPolar] = nullptr;
}

TEST_F(ChildRulesTest, RotationDragTakesBothAnglesFromThePointer) {
  plat::Hwnd w = Open(kWinFrontRotation);
  ASSERT_NE(w, nullptr);
  SetClientSize(w, 400, 300);
  Mouse(w, plat::Msg::LButtonDown, 200, 150);
  EXPECT_EQ(FrontViewState.horizontal, 90);
  EXPECT_EQ(FrontViewState.vertical, 90);
  // 4 pixels per degree: 40 right and 20 down of the centre.
  Mouse(w, plat::Msg::MouseMove, 240, 170);
  EXPECT_EQ(FrontViewState.horizontal, 80);
  EXPECT_EQ(FrontViewState.vertical, 95);
  EXPECT_EQ(plat::GetScrollPos(w, plat::kBarHorizontal), 80);
  EXPECT_EQ(plat::GetScrollPos(w, plat::kBarVertical), 95);
  // 400 pixels left of the centre is 190 degrees, limited to 180.
  Mouse(w, plat::Msg::MouseMove, 200 - 400, 150);
  EXPECT_EQ(FrontViewState.horizontal, 180);
  Mouse(w, plat::Msg::LButtonUp, 200 - 400, 150);
  Mouse(w, plat::Msg::MouseMove, 200, 150);  // no longer dragging
  EXPECT_EQ(FrontViewState.horizontal, 180);
  EXPECT_EQ(FrontViewState.vertical, 90);
  plat::SendMessage(w, plat::Msg::VScroll, plat::MakeWParam(plat::kScrollPageUp, 0), 0);
  EXPECT_EQ(FrontViewState.vertical, 80);
  FrontViewState.horizontal = 90;
  FrontViewState.vertical = 90;
}

// The impulse view's bar, worked by hand, scrolls over all the channels hold: a page at a time,
// its thumb dragged past the 16 bits a scroll message carries (a second at 96 kHz; the view once
// stopped at sample 18,750) and to the end, where the last 750 samples show.
TEST_F(ChildRulesTest, ImpulseViewScrollsOverTheWholeCaptureAndTitlesItsTimeWindow) {
  ImpulseViewState = ImpulseView{};
  ImpulseViewState.scrollOrigin = 18500;
  ImpulseViewState.windowStart = 100;
  ImpulseViewState.windowEnd = 350;
  plat::Hwnd w = Open(kWinMlsImpulseResponse);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(plat::GetScrollPos(w, plat::kBarHorizontal), 18500);
  ASSERT_TRUE(plat::StepScrollBar(w, plat::kBarHorizontal, plat::kScrollPageDown));
  EXPECT_EQ(ImpulseViewState.scrollOrigin, 19250);
  EXPECT_EQ(plat::GetWindowText(w),
            "MLS Impulse Response  Ref=0.00, In=0.00, Bin=100, Window=250, Scroll[19250 - 20000]");
  ASSERT_TRUE(plat::StepScrollBar(w, plat::kBarHorizontal, plat::kScrollLineDown));
  EXPECT_EQ(ImpulseViewState.scrollOrigin, 19300);
  ASSERT_TRUE(plat::DragScrollBar(w, plat::kBarHorizontal, 96000));
  EXPECT_EQ(ImpulseViewState.scrollOrigin, 96000);
  EXPECT_EQ(plat::GetScrollPos(w, plat::kBarHorizontal), 96000);
  EXPECT_EQ(plat::GetWindowText(w),
            "MLS Impulse Response  Ref=0.00, In=0.00, Bin=100, Window=250, Scroll[96000 - 96750]");
  // The channels hold 1,072,000 samples; the view's previews 752 of them from its first.
  ASSERT_TRUE(plat::StepScrollBar(w, plat::kBarHorizontal, plat::kScrollBottom));
  EXPECT_EQ(ImpulseViewState.scrollOrigin, 1071248);
  EXPECT_EQ(plat::GetWindowText(w), "MLS Impulse Response  Ref=0.00, In=0.00, Bin=100, "
                                    "Window=250, Scroll[1071248 - 1071998]");
  ASSERT_TRUE(plat::DragScrollBar(w, plat::kBarHorizontal, kMlsChannelValues));
  EXPECT_EQ(ImpulseViewState.scrollOrigin, 1071248);
  ASSERT_TRUE(plat::StepScrollBar(w, plat::kBarHorizontal, plat::kScrollTop));
  EXPECT_EQ(ImpulseViewState.scrollOrigin, 0);
  // A thumb at the bar's own position changes neither the view nor the title.
  plat::SetWindowText(w, "unchanged");
  plat::SendMessage(w, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollThumbPosition, 0), 0);
  EXPECT_EQ(plat::GetWindowText(w), "unchanged");
  ImpulseViewState = ImpulseView{};
}

TEST_F(ChildRulesTest, CepstrumEditorReadsOutZoomedSamplesAtTheirTime) {
  std::vector<float> samples(48001, 0.0f);
  samples[48000] = 0.5f;
  CepstrumEditState = CepstrumEdit{};
  CepstrumEditState.samples = samples.data();
  CepstrumEditState.sampleCount = int32_t(samples.size());
  CepstrumEditState.scrollOrigin = 64;  // 64 blocks of 750 samples
  CepstrumEditState.zoom = 3;           // x8
  plat::Hwnd w = Open(kWinCepstrumEditor);
  ASSERT_NE(w, nullptr);
  Mouse(w, plat::Msg::MouseMove, 10, 10);
  EXPECT_EQ(plat::GetWindowText(w),
            "Cepstrum Editor  Cepstrum = 4000.000, Time = 1000.00 ms, Bin = 48000");

  // From the last block a step right stays there and redraws nothing.
  CepstrumEditState.scrollOrigin = 700;
  plat::SetScrollPos(w, plat::kBarHorizontal, 700);
  plat::SetWindowText(w, "unchanged");
  plat::SendMessage(w, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollLineDown, 0), 0);
  EXPECT_EQ(CepstrumEditState.scrollOrigin, 700);
  EXPECT_EQ(plat::GetWindowText(w), "unchanged");
  plat::DestroyWindow(w);
  CepstrumEditState = CepstrumEdit{};
}

TEST_F(ChildRulesTest, ClosingTheDigitalFilterWindowRebuildsTheSystemGrid) {
  FrequencyRangeCodes[0] = 3;  // 10 Hz
  FrequencyRangeCodes[1] = 5;  // 20 kHz
  plat::Hwnd w = Open(kWinDigitalFilterDesign);
  ASSERT_NE(w, nullptr);
  SetClientSize(w, 830, 400);
  ComputeSystemFrequencyGrid(0, 0, 200);  // some other grid meanwhile
  plat::DestroyWindow(w);
  for (int32_t i : {0, 100, 374, 749}) {
    const double expected = 10.0 * std::pow(2000.0, (i + 1) / 750.0);
    EXPECT_NEAR(FrequencyGrid[i], expected, 1e-3 * expected) << i;
  }
  // 750 pixels for 750 points: one column each from 61 on.
  EXPECT_EQ(FrequencyGridColumns[0], 61);
  EXPECT_EQ(FrequencyGridColumns[749], 810);
  FrequencyRangeCodes[0] = 2;
  FrequencyRangeCodes[1] = 7;
}

}  // namespace
}  // namespace kv
