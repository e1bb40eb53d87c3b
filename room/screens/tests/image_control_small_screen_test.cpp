// "Room Image Method" on a 1280 x 800 screen, where the frame has no room beside the analyser's
// 900-pixel plot for its control: the plot is made shorter so that the control stands below
// it, both whole inside the frame, neither over the other.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/menu.h"
#include "platform/testing/offscreen_screen.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "room/screens/image_method_control.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

// The headless screen made 1280 x 800 before the program starts, when this file's tests are
// the ones run (the folder's other files keep the default screen their checks are made for).
const bool kSmallScreen = plat::testing::RunsSource("image_control_small_screen_test.cpp") &&
                          plat::testing::UseOffscreenScreen(1280, 800, "small");

class ImageControlSmallScreen : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    if (!kSmallScreen) GTEST_SKIP() << "run with --kv_source=image_control_small_screen_test.cpp";
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(plat::GetScreenMetrics().workArea.Width(), 1280);
  }
};

bool Meets(const plat::Rect& a, const plat::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Within(const plat::Rect& r, const plat::Rect& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
         r.bottom <= area.bottom;
}

TEST_F(ImageControlSmallScreen, TheControlStandsBelowAShorterPlot) {
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomImageMethod));
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(kWinImageMethodAnalyser));
  ASSERT_TRUE(IsOpen(kWinCornerLocation));
  const plat::Rect plot = ChildScreenRect(kWinImageMethodAnalyser);
  const plat::Rect control = plat::GetWindowRect(WindowHandle(kWinCornerLocation));
  const plat::Rect frame = FrameClientOnScreen();
  const auto describe = [](const plat::Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
  };
  EXPECT_FALSE(Meets(plot, control))
      << "the plot at " << describe(plot) << ", the control at " << describe(control)
      << ", the frame's client at " << describe(frame);
  EXPECT_TRUE(Within(plot, frame));
  EXPECT_TRUE(Within(control, plat::VisibleArea(WindowHandle(kWinCornerLocation))));
  EXPECT_EQ(plot.Width(), DefaultWindowRect(31).width);
  EXPECT_GE(plot.Height(), kImagePlotMinHeight);
  EXPECT_LT(plot.Height(), DefaultWindowRect(31).height);
}

}  // namespace
}  // namespace kv
