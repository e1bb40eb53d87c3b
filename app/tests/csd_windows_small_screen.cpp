// The decay page's five windows on a 1280 x 800 screen, opened as a user opens them: more than
// the frame holds beside the measurement control at their sizes, they share the room side by
// side, none over another or under the control, and each plot still reads whole.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/testing/csd_page_windows.h"
#include "app/testing/startup_fixture.h"
#include "platform/testing/offscreen_screen.h"
#include "store/preferences.h"

namespace kv::csd_windows_small_screen_test {
namespace {

const bool kSmallScreen = plat::testing::RunsSource("csd_windows_small_screen.cpp") &&
                          plat::testing::UseOffscreenScreen(1280, 800, "small-csd");

class CsdWindowsSmallScreen : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    if (!kSmallScreen) GTEST_SKIP() << "run with --kv_source=csd_windows_small_screen.cpp";
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(plat::GetScreenMetrics().workArea.Width(), 1280);
    ASSERT_EQ(plat::GetScreenMetrics().workArea.Height(), 800);
  }
};

// At their sizes the five need 650 x 350 + 750 x 350 + 250 x 250 + 2 x (300 x 250) =
// 702,500 px^2, and opened one by one they covered one another by 101,500 px^2, the two
// spectrograms running off the screen's bottom. By hand: the control opens at the right, 850 px
// from the frame's client edge, with 779 px below the menu bar. The tone burst and the two
// spectrograms, one under another, need 750 px of those 779 in a column 300 px wide, at their
// sizes; the impulse response and the waterfall, one above the other, need 700 px of height and
// share the 550 px left, each narrowed to it (85 % and 73 % of their widths). Nothing is covered.
TEST_F(CsdWindowsSmallScreen, WindowsShareTheRoomBesideTheControl) {
  testing::OpenCsdPage();
  const plat::Rect control = testing::OnScreen(kWinTabMlsControl);
  const plat::Rect frame = FrameClientOnScreen();
  const plat::Rect work = plat::VisibleArea(WindowHandle(kWinTabMlsControl));
  // The room the hand computation starts from.
  ASSERT_EQ(control.left - std::max(frame.left, work.left), 850);
  ASSERT_EQ(std::min(frame.bottom, work.bottom) - std::max(frame.top, work.top), 779);

  EXPECT_EQ(testing::CsdWindowsHidden(), 0);
  testing::ExpectCsdWindowsInsideTheWorkArea("1280 x 800");
  const struct {
    int32_t id;
    int32_t width, height;
  } sizes[] = {
      {kWinMlsImpulseResponse, 550, 350}, {kWinCsdFrequencyDomain, 550, 350},
      {kWinCsdToneBurst, 250, 250},       {kWinSpectrogram, 300, 250},
      {kWinWaveletSpectrogram, 300, 250},
  };
  for (const auto& s : sizes) {
    const plat::Rect r = testing::OnScreen(s.id);
    EXPECT_EQ(r.Width(), s.width) << s.id << " at " << testing::Describe(r);
    EXPECT_EQ(r.Height(), s.height) << s.id << " at " << testing::Describe(r);
  }
  testing::ExpectCsdPlotsReadable("1280 x 800");
}

// The narrowing is the screen's: the windows keep their own sizes remembered. Back on the "MLS"
// tab the impulse response, still open, has its own 650 x 350 again, clear of the control; on
// "CSD" again the windows come back where they were shared out.
TEST_F(CsdWindowsSmallScreen, WindowsKeepTheirOwnSizesAndComeBackToTheirSharedPlaces) {
  testing::OpenCsdPage();
  std::vector<plat::Rect> first;
  for (const testing::CsdPageWindow& w : testing::kCsdPageWindows)
    first.push_back(testing::OnScreen(w.id));
  for (const int32_t slot : {33, 40})
    EXPECT_EQ(WindowGeometryTable[slot].width, DefaultWindowRect(slot).width) << slot;

  testing::ClickMeasurementTab(testing::kMlsTab);
  ASSERT_FALSE(IsOpen(kWinCsdFrequencyDomain));
  const plat::Rect impulse = testing::OnScreen(kWinMlsImpulseResponse);
  EXPECT_EQ(impulse.Width(), 650);
  EXPECT_EQ(impulse.Height(), 350);
  EXPECT_EQ(plat::OverlapArea(impulse, testing::OnScreen(kWinTabMlsControl)), 0);

  testing::ClickMeasurementTab(testing::kCsdTab);
  for (size_t i = 0; i < first.size(); ++i) {
    const plat::Rect r = testing::OnScreen(testing::kCsdPageWindows[i].id);
    EXPECT_EQ(testing::Describe(r), testing::Describe(first[i]))
        << testing::kCsdPageWindows[i].plotTitle;
  }
  EXPECT_EQ(testing::CsdWindowsHidden(), 0);
}

}  // namespace
}  // namespace kv::csd_windows_small_screen_test
