// The crossover screens on a 1280 x 800 screen, opened through the menus after "CAD Schematic
// Editor": the optimizer's plot and control both clear of the component palette and of each
// other; the digital filter's control clear of the palette and, with no room beside its design
// window, over as little of it as the screen allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/menu.h"
#include "platform/testing/offscreen_screen.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

bool ThisFileIsRun() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return line.find("--kv_source=windows_on_a_small_screen.cpp") != std::string::npos;
}

const bool kSmallScreen =
    ThisFileIsRun() && plat::testing::UseOffscreenScreen(1280, 800, "small-crossover");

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
  EXPECT_EQ(Covered(control, palette), 0);
  // The 460-pixel control has no room above or below the 400-pixel design window on this
  // screen: it covers less than a quarter of it.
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

}  // namespace
}  // namespace kv
