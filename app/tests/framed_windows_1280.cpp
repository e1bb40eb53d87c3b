// The program on a 1280 x 800 screen whose windows a window manager frames: every window the
// menus open below the menu bar and on the screen, title bar and borders counted; the windows
// named clear of what they serve, or over as little of it as the screen allows; the frame
// window fitted to the screen again when the manager's frame changes.
#include <gtest/gtest.h>

#include "app/testing/framed_windows.h"
#include "platform/testing/offscreen_screen.h"

namespace kv {
namespace framed_windows_1280_test {

const bool kLaptopScreen = plat::testing::RunsSource("framed_windows_1280.cpp") &&
                           plat::testing::UseOffscreenScreen(1280, 800, "framed-1280");

class FramedWindows1280 : public testing::FramedProgram {
 protected:
  void SetUp() override {
    FramedProgram::SetUp();
    if (!kLaptopScreen) GTEST_SKIP() << "run with --kv_source=framed_windows_1280.cpp";
    StartFramed(1280, 800);
  }
};

TEST_F(FramedWindows1280, EveryFrameStandsBelowTheMenuBarOnTheScreen) {
  testing::ExpectEveryFrameBelowTheMenuBar(screen_, "1280 x 800");
}

TEST_F(FramedWindows1280, EachWindowNamedCoversTheLeastOfWhatItServes) {
  testing::ExpectEachClearOfWhatItServes(testing::WindowsOverWhatTheyServe(), "1280 x 800");
}

// A manager that starts after the program frames the frame window anew: with a larger frame
// the frame window's outer rectangle stands on the screen again, its client the screen less
// that frame.
TEST_F(FramedWindows1280, TheFrameFitsTheScreenAgainWhenItsFrameChanges) {
  const plat::Rect before = plat::GetWindowRect(FrameWindow);
  const int32_t barBefore = testing::MenuBarBottom();
  EXPECT_EQ(before.left, 0);
  EXPECT_EQ(before.top, 0);
  EXPECT_EQ(before.Width(), 1280);
  EXPECT_EQ(before.Height(), 800);
  const plat::Rect thicker{4, 30, 4, 8};
  plat::SetFrameAllowance(thicker);
  plat::PumpMessages();
  const plat::Rect after = plat::GetWindowRect(FrameWindow);
  EXPECT_EQ(after.left, 0);
  EXPECT_EQ(after.top, 0);
  EXPECT_EQ(after.Width(), 1280);
  EXPECT_EQ(after.Height(), 800);
  // The client starts inside the new border, and the menu bar under the new title bar.
  EXPECT_EQ(plat::ClientToScreen(FrameWindow, {0, 0}).x, 4);
  EXPECT_EQ(plat::GetClientRect(FrameWindow).Width(), 1280 - 8);
  EXPECT_EQ(testing::MenuBarBottom() - barBefore, 30 - testing::kManagersFrame.top);
}

}  // namespace framed_windows_1280_test
}  // namespace kv
