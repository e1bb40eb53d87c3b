// The program on a 1366 x 768 screen whose windows a window manager frames: every window the
// menus open below the menu bar and on the screen, title bar and borders counted; the windows
// named clear of what they serve, or over as little of it as the screen allows.
#include <gtest/gtest.h>

#include "app/testing/framed_windows.h"
#include "platform/testing/offscreen_screen.h"

namespace kv {
namespace framed_windows_1366_test {

const bool kScreen = plat::testing::RunsSource("framed_windows_1366.cpp") &&
                     plat::testing::UseOffscreenScreen(1366, 768, "framed-1366");

class FramedWindows1366 : public testing::FramedProgram {
 protected:
  void SetUp() override {
    FramedProgram::SetUp();
    if (!kScreen) GTEST_SKIP() << "run with --kv_source=framed_windows_1366.cpp";
    StartFramed(1366, 768);
  }
};

TEST_F(FramedWindows1366, EveryFrameStandsBelowTheMenuBarOnTheScreen) {
  testing::ExpectEveryFrameBelowTheMenuBar(screen_, "1366 x 768");
}

TEST_F(FramedWindows1366, EachWindowNamedCoversTheLeastOfWhatItServes) {
  testing::ExpectEachClearOfWhatItServes(testing::WindowsOverWhatTheyServe(), "1366 x 768");
}

}  // namespace framed_windows_1366_test
}  // namespace kv
