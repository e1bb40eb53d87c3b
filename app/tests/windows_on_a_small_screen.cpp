// The screens on a 1280 x 800 screen, opened through the menus: every window the menus open
// inside the screen; the crossover optimizer's plot and control both clear of the component
// palette and of each other, the control over as little of the schematic as the screen allows;
// the digital filter's control clear of the palette and, with no room beside its design window,
// over as little of it as the screen allows; the screens taller than the room below the menu bar
// inside it, with every plot and control in reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "app/testing/every_window_walk.h"
#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/testing/offscreen_screen.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/dialog_blcas_parameters.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

const bool kSmallScreen = plat::testing::RunsSource("windows_on_a_small_screen.cpp") &&
                          plat::testing::UseOffscreenScreen(1280, 800, "small-crossover");

int64_t Covered(const plat::Rect& a, const plat::Rect& b) {
  if (a.left >= b.right || b.left >= a.right || a.top >= b.bottom || b.top >= a.bottom) return 0;
  return int64_t(std::min(a.right, b.right) - std::max(a.left, b.left)) *
         (std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
}

plat::Rect OnScreen(int32_t id) {
  return IsChildWindowId(id) ? ChildScreenRect(id) : plat::GetWindowRect(WindowHandle(id));
}

class SmallScreenCrossover : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    if (!kSmallScreen) GTEST_SKIP() << "run with --kv_source=windows_on_a_small_screen.cpp";
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(plat::GetScreenMetrics().workArea.Width(), 1280);
  }
  void Choose(int32_t command) {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, command)) << command;
    plat::PumpMessages();
  }
};

TEST_F(SmallScreenCrossover, OptimizerPlotAndControlKeepThePaletteInView) {
  Choose(cmd::kCadSchematicEditor);
  Choose(cmd::kCrossoverOptimizer);
  ASSERT_TRUE(IsOpen(kWinComponentCadSelection));
  ASSERT_TRUE(IsOpen(kWinCadOptimizer));
  ASSERT_TRUE(IsOpen(kWinOptimization));
  const plat::Rect palette = OnScreen(kWinComponentCadSelection);
  const plat::Rect plot = OnScreen(kWinCadOptimizer), control = OnScreen(kWinOptimization);
  EXPECT_EQ(Covered(plot, palette), 0);
  EXPECT_EQ(Covered(control, palette), 0);
  EXPECT_EQ(Covered(control, plot), 0);
}

TEST_F(SmallScreenCrossover, DigitalFilterCoversLittleOfItsDesignWindow) {
  Choose(cmd::kCadSchematicEditor);
  Choose(cmd::kDigitalFilter);
  ASSERT_TRUE(IsOpen(kWinDigiFilter));
  ASSERT_TRUE(IsOpen(kWinDigitalFilterDesign));
  const plat::Rect palette = OnScreen(kWinComponentCadSelection);
  const plat::Rect design = OnScreen(kWinDigitalFilterDesign), control = OnScreen(kWinDigiFilter);
  EXPECT_EQ(Covered(design, palette), 0);
  // The 460-pixel control has no room above or below the 400-pixel design window on this
  // screen: it covers as little of it as any place on the screen would, the palette and the
  // schematic notwithstanding.
  const int64_t least = testing::LeastCoverPossible(
      control.Width(), control.Height(), plat::VisibleArea(WindowHandle(kWinDigiFilter)), {},
      {design});
  EXPECT_EQ(Covered(control, design), least);
  EXPECT_LT(Covered(control, design) * 4, int64_t(design.Width()) * design.Height());
}

// "Room/Car FEM 3D": the process control has no room clear of all four windows where they
// open (it stood over the response plot's right end and its title-bar buttons); the response
// window moves aside into the room left of it, so that the control covers none of them.
TEST_F(SmallScreenCrossover, FemControlLeavesThePlanAndTheViewsInView) {
  Choose(cmd::kRoomFem3d);
  ASSERT_TRUE(IsOpen(kWinTabFemControl));
  const plat::Rect control = OnScreen(kWinTabFemControl);
  const plat::Rect frame = FrameClientOnScreen();
  const int32_t windows[] = {kWinFemFloorPlan, kWinFemWireMesh, kWinFemSolidModel,
                             kWinFemFrequencyResponse};
  for (const int32_t id : windows) {
    const plat::Rect r = OnScreen(id);
    EXPECT_EQ(Covered(control, r), 0) << id;
    EXPECT_TRUE(r.left >= frame.left && r.top >= frame.top && r.right <= frame.right &&
                r.bottom <= frame.bottom)
        << id;
  }
  // The response window, moved, covers none of the others.
  for (const int32_t id : {kWinFemFloorPlan, kWinFemWireMesh, kWinFemSolidModel})
    EXPECT_EQ(Covered(OnScreen(kWinFemFrequencyResponse), OnScreen(id)), 0) << id;
}

// Every window and dialog the menus open, each in turn, lies inside the screen's work area
// below the menu bar (a child inside the frame's client area).
TEST_F(SmallScreenCrossover, EveryWindowTheMenusOpenLiesInsideTheScreen) {
  testing::ExpectEveryWindowInside("1280 x 800");
}

// "Non-linear Parameters II" (taller than the room below the menu bar) and "Measurement
// Systems" (the MLS / ESS control, 800 pixels tall): each stands whole inside the room, its
// client at its full size inside scroll bars, with every plot of it (the BL/Cas screen's three,
// the "Excursion vs. Time" plot along its bottom) and the control's pages inside that client.
TEST_F(SmallScreenCrossover, TallScreensStandInsideTheRoomWithEveryPlotInReach) {
  Choose(cmd::kNonLinearParameters2);
  ASSERT_TRUE(IsOpen(kWinBlCasParameters));
  const plat::Hwnd blcas = WindowHandle(kWinBlCasParameters);
  const plat::Rect area = plat::VisibleArea(blcas);
  EXPECT_GE(area.top, plat::ClientToScreen(FrameWindow, {0, 0}).y);
  const plat::Rect frame = OnScreen(kWinBlCasParameters);
  EXPECT_TRUE(plat::Contains(area, frame))
      << testing::RectText(frame) << " in " << testing::RectText(area);
  const plat::Rect client = plat::GetClientRect(blcas);
  EXPECT_GE(client.Height(), plat::MapDialogRect(blcas, {0, 0, 480, 438}).Height());
  EXPECT_GT(client.Height(), frame.Height()) << "the client scrolls inside the frame";
  for (const int32_t plot : {kBlcCurvePlot, kBlcSweepPlot, kBlcExcursionPlot}) {
    const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(blcas, plot));
    EXPECT_TRUE(plat::Contains(client, r)) << plot << " " << testing::RectText(r);
  }

  Choose(cmd::kMeasurementSystems);
  ASSERT_TRUE(IsOpen(kWinTabMlsControl));
  const plat::Hwnd control = WindowHandle(kWinTabMlsControl);
  const plat::Rect room = plat::VisibleArea(control);
  const plat::Rect c = OnScreen(kWinTabMlsControl);
  EXPECT_TRUE(plat::Contains(room, c)) << testing::RectText(c) << " in " << testing::RectText(room);
  const plat::Hwnd tabs = TabContainerControl[kTabMlsControl];
  ASSERT_NE(tabs, nullptr);
  const plat::Rect t = plat::GetWindowRect(tabs);
  EXPECT_TRUE(plat::Contains(plat::GetClientRect(control), t)) << testing::RectText(t);
}

// The crossover optimizer's control covers as little of the schematic as any place on the
// screen clear of the palette and the optimizer's plot.
TEST_F(SmallScreenCrossover, ControlsCoverTheLeastTheScreenAllowsOfWhatTheyServe) {
  Choose(cmd::kCadSchematicEditor);
  Choose(cmd::kCrossoverOptimizer);
  ASSERT_TRUE(IsOpen(kWinOptimization));
  const plat::Rect control = OnScreen(kWinOptimization);
  const plat::Rect schematic = OnScreen(kWinCadEditor);
  const int64_t least = testing::LeastCoverPossible(
      control.Width(), control.Height(), plat::VisibleArea(WindowHandle(kWinOptimization)),
      {OnScreen(kWinComponentCadSelection), OnScreen(kWinCadOptimizer)}, {schematic});
  ASSERT_GE(least, 0);
  EXPECT_EQ(plat::OverlapArea(control, schematic), least)
      << "the control at " << testing::RectText(control) << " over the schematic at "
      << testing::RectText(schematic);
}

}  // namespace
}  // namespace kv
