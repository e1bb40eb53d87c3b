// The decay page's five windows on a 1600 x 1000 screen, opened as a user opens them: the frame
// holds them beside the measurement control at their own sizes, none over another or under the
// control, each plot whole.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/testing/csd_page_windows.h"
#include "app/testing/startup_fixture.h"
#include "platform/testing/offscreen_screen.h"
#include "store/preferences.h"

namespace kv::csd_windows_wide_screen_test {
namespace {

const bool kWideScreen = plat::testing::RunsSource("csd_windows_wide_screen.cpp") &&
                         plat::testing::UseOffscreenScreen(1600, 1000, "wide-csd");

class CsdWindowsWideScreen : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    if (!kWideScreen) GTEST_SKIP() << "run with --kv_source=csd_windows_wide_screen.cpp";
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(plat::GetScreenMetrics().workArea.Width(), 1600);
    ASSERT_EQ(plat::GetScreenMetrics().workArea.Height(), 1000);
  }
};

TEST_F(CsdWindowsWideScreen, WindowsStandClearAtTheirOwnSizes) {
  testing::OpenCsdPage();
  EXPECT_EQ(testing::CsdWindowsHidden(), 0);
  testing::ExpectCsdWindowsInsideTheWorkArea("1600 x 1000");
  // The sizes the windows open with, none narrowed.
  const struct {
    int32_t id;
    int32_t slot;
  } windows[] = {{kWinMlsImpulseResponse, 33},
                 {kWinCsdFrequencyDomain, 40},
                 {kWinCsdToneBurst, 54},
                 {kWinSpectrogram, 77},
                 {kWinWaveletSpectrogram, 78}};
  for (const auto& w : windows) {
    const plat::Rect r = testing::OnScreen(w.id);
    EXPECT_EQ(r.Width(), DefaultWindowRect(w.slot).width) << w.id;
    EXPECT_EQ(r.Height(), DefaultWindowRect(w.slot).height) << w.id;
  }
  testing::ExpectCsdPlotsReadable("1600 x 1000");
}

}  // namespace
}  // namespace kv::csd_windows_wide_screen_test
