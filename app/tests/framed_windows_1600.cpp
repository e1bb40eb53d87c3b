// The program on a 1600 x 1000 screen whose windows a window manager frames: every window the
// menus open below the menu bar and on the screen, title bar and borders counted; the windows
// named clear of what they serve, or over as little of it as the screen allows.
#include <gtest/gtest.h>

#include "app/testing/framed_windows.h"
#include "platform/testing/offscreen_screen.h"

namespace kv {
namespace framed_windows_1600_test {

const bool kScreen = plat::testing::RunsSource("framed_windows_1600.cpp") &&
                     plat::testing::UseOffscreenScreen(1600, 1000, "framed-1600");

class FramedWindows1600 : public testing::FramedProgram {
 protected:
  void SetUp() override {
    FramedProgram::SetUp();
    if (!kScreen) GTEST_SKIP() << "run with --kv_source=framed_windows_1600.cpp";
    StartFramed(1600, 1000);
  }
};

TEST_F(FramedWindows1600, EveryFrameStandsBelowTheMenuBarOnTheScreen) {
  testing::ExpectEveryFrameBelowTheMenuBar(screen_, "1600 x 1000");
}

TEST_F(FramedWindows1600, EachWindowNamedCoversTheLeastOfWhatItServes) {
  testing::ExpectEachClearOfWhatItServes(testing::WindowsOverWhatTheyServe(), "1600 x 1000");
}

}  // namespace framed_windows_1600_test
}  // namespace kv
