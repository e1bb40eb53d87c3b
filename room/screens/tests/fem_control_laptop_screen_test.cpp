// "Room/Car FEM 3D" on a 1366 x 768 laptop screen, where the process control, whole, has no room
// below the floor plan: the control stands whole inside the screen, clear of the four windows,
// the plan moved aside over the wire-mesh view, and the plan (drawn on with the mouse) shows
// above it where they meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/menu.h"
#include "platform/testing/offscreen_screen.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv::fem_control_laptop_screen_test {
namespace {

// The headless screen made 1366 x 768 before the program starts, when this file's tests are the
// ones run (the folder's other files keep the default screen their checks are made for).
const bool kLaptopScreen = plat::testing::RunsSource("fem_control_laptop_screen_test.cpp") &&
                           plat::testing::UseOffscreenScreen(1366, 768, "laptop");

class FemControlLaptopScreen : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    if (!kLaptopScreen) GTEST_SKIP() << "run with --kv_source=fem_control_laptop_screen_test.cpp";
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(plat::GetScreenMetrics().workArea.Width(), 1366);
  }
};

std::string Describe(const plat::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

int64_t Covered(const plat::Rect& a, const plat::Rect& b) {
  if (a.left >= b.right || b.left >= a.right || a.top >= b.bottom || b.top >= a.bottom) return 0;
  return int64_t(std::min(a.right, b.right) - std::max(a.left, b.left)) *
         (std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
}

TEST_F(FemControlLaptopScreen, TheControlStandsWholeAndThePlanShowsWholeAboveTheViews) {
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
  plat::PumpMessages();
  const plat::Hwnd container = WindowHandle(kWinTabFemControl);
  ASSERT_NE(container, nullptr);
  const plat::Rect control = plat::GetWindowRect(container);
  EXPECT_LE(plat::GetWindowRect(TabContainerControl[kTabFemControl]).bottom,
            plat::GetClientRect(container).bottom);
  const plat::Rect area = plat::VisibleArea(container);
  EXPECT_TRUE(control.left >= area.left && control.top >= area.top && control.right <= area.right &&
              control.bottom <= area.bottom)
      << "the control at " << Describe(control) << ", the room " << Describe(area);
  const plat::Rect plan = ChildScreenRect(kWinFemFloorPlan);
  for (const int32_t id :
       {kWinFemFloorPlan, kWinFemWireMesh, kWinFemSolidModel, kWinFemFrequencyResponse})
    EXPECT_EQ(Covered(control, ChildScreenRect(id)), 0)
        << id << " at " << Describe(ChildScreenRect(id)) << ", the control at "
        << Describe(control);
  // The plan stands over the wire-mesh view here; what the frame shows where they meet is the
  // plan's own picture, pixel for pixel.
  const plat::Rect mesh = ChildScreenRect(kWinFemWireMesh);
  ASSERT_GT(Covered(plan, mesh), 0) << "the plan at " << Describe(plan)
                                    << " no longer meets the wire-mesh view at " << Describe(mesh);
  const plat::Hwnd planWindow = WindowHandle(kWinFemFloorPlan);
  const plat::Image own = plat::CaptureClientArea(planWindow);
  const plat::Point planOrigin = plat::ClientToScreen(planWindow, {0, 0});
  const plat::Point origin = plat::ScreenToClient(MdiClientWindow, planOrigin);
  const plat::Image shown = plat::CaptureClientArea(
      MdiClientWindow, {origin.x, origin.y, origin.x + own.Width(), origin.y + own.Height()});
  ASSERT_EQ(shown.Width(), own.Width());
  ASSERT_EQ(shown.Height(), own.Height());
  int32_t compared = 0, differ = 0;
  for (int32_t y = 0; y < own.Height(); ++y)
    for (int32_t x = 0; x < own.Width(); ++x) {
      const int32_t sx = planOrigin.x + x, sy = planOrigin.y + y;
      if (sx < mesh.left || sx >= mesh.right || sy < mesh.top || sy >= mesh.bottom) continue;
      ++compared;
      if (shown.Pixel(x, y) != own.Pixel(x, y)) ++differ;
    }
  EXPECT_GT(compared, 0);
  EXPECT_EQ(differ, 0) << "pixels of the plan hidden by the wire-mesh view, of " << compared;
}

}  // namespace
}  // namespace kv::fem_control_laptop_screen_test
