// The "MLS Frequency Domain" window on a 1600 x 1000 screen, where the frame has room for it
// beside the measurement control (1150 pixels): its title bar shows the longest read-outs
// whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "measurement/screens/tests/frequency_pages_fixture.h"
#include "platform/testing/offscreen_screen.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "shell/window_blocks.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

const bool kWideScreen = plat::testing::RunsSource("frequency_pages_wide_screen.cpp") &&
                         plat::testing::UseOffscreenScreen(1600, 1000, "wide-mls-pages");

class MlsPagesWideScreen : public MlsPagesTable {
 protected:
  void SetUp() override {
    if (!kWideScreen) GTEST_SKIP() << "run with --kv_source=frequency_pages_wide_screen.cpp";
    MlsPagesTable::SetUp();
    ASSERT_EQ(plat::GetScreenMetrics().workArea.Width(), 1600);
  }
  // Skipped, the program was never started and there is nothing to end.
  void TearDown() override {
    if (kWideScreen) MlsPagesTable::TearDown();
  }
};

// Opened by "Measurement Systems", the window's title bar shows the longest read-outs whole:
// five-character levels and phases of either sign, the top of the grid and the tenth curve on
// the SPL page, the impedance page's likewise.
TEST_F(MlsPagesWideScreen, TheWidestReadOutFitsTheTitle) {
  CloseWindows({kWinTabMlsControl, kWinMlsFrequencyDomain, kWinMlsImpulseResponse});
  WindowGeometryTable[34] = DefaultWindowRect(34);
  OpenMeasurementScreen();
  ASSERT_TRUE(IsOpen(kWinMlsFrequencyDomain));
  const plat::Hwnd window = WindowHandle(kWinMlsFrequencyDomain);
  ASSERT_GE(plat::GetClientRect(MdiClientWindow).Width(), 1150);
  for (int32_t i = 0; i < 10; ++i) {
    Flat(kGroupSpl, -190.0f);  // -100.00 dB read
    Flat(kGroupPhase, -179.99f);
    Flat(kGroupGroupDelay, -88.88f);
    Flat(kGroupZin, 888.88f);
    Flat(kGroupZinPhase, -179.99f);
  }
  MlsSelectedCurve[kMlsPageSplPhaseGd] = 9;
  const int32_t top = kGridPoints - 1;
  for (const int32_t page : {kMlsPageSplPhaseGd, kMlsPageZinPhase}) {
    plat::Hwnd shown = ShowTab(page);
    plat::SendMessage(shown, plat::Msg::MouseMove, 0,
                      plat::MakeLParam(MlsPointColumn(top, W()), H() / 2));
    EXPECT_NE(Title().find("Freq = "), std::string::npos) << Title();
    int32_t needed = 0, room = 0;
    ASSERT_TRUE(plat::TitleTextRoom(window, &needed, &room));
    EXPECT_LE(needed, room) << "\"" << Title() << "\" in a window "
                            << plat::GetWindowRect(window).Width() << " pixels wide";
  }
}

}  // namespace
}  // namespace kv
