// A long path between the played signal and the measurement channel on the MLS and sweep pages:
// a digital loop-back captures exact zeros until the delayed signal arrives, which is the path's
// delay and not a silent channel. The identity delayed by up to a second is measured on both
// pages, its impulse the reference's, that many samples later, read at the identity's level
// (20 log10(2 x 83,386 x 256 / 65,536 x 10) = 76.28 dB) through a window placed on it; a channel
// that dies after the signal arrived is still refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "measurement/screens/tests/impulse_window_placement.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "store/global_store.h"

namespace kv::loopback_lags_test {
namespace {

constexpr int32_t kTabMls = 0;
constexpr int32_t kTabSweep = 1;

class LoopbackLagTest : public EssScreenTest {
 protected:
  // The run of the page shown ended.
  static bool WaitForPage(int32_t tab) {
    if (tab == kTabMls) return WaitForRun();
    return plat::uitest::PumpUntil([] { return EssRun.busy == 0 && !EssRunUnderWay(); }, 120000);
  }
};

// Lags that the pages once refused as a silent channel (the MLS page from 5,000 samples at
// 48 kHz on, the sweep page from 4,500), up to a second at 48 and 96 kHz: measured without a
// word, the impulse the reference's moved by the lag; the impulse view scrolled to it by its bar
// shows it, and "IR -> SPL" through a "Rectangular" window started there, 8 samples before it,
// reads the identity's level.
TEST_F(LoopbackLagTest, LagsUpToASecondAreMeasuredOnBothPages) {
  struct Lag {
    int32_t samples;
    bool at96kHz;
  };
  const Lag lags[] = {{4500, false}, {5000, false}, {48000, false}, {96000, true}};
  Preferences.sampleWidth = 1;
  OpenEssPage();
  for (int32_t tab : {kTabMls, kTabSweep})
    for (const Lag& lag : lags) {
      SCOPED_TRACE(::testing::Message() << (tab == kTabMls ? "MLS" : "sweep") << ", lag "
                                        << lag.samples << (lag.at96kHz ? " at 96 kHz" : ""));
      plat::VirtualDutSettings device;
      ASSERT_TRUE(plat::VirtualDutPreset("identity", &device));
      device.delaySamples = lag.samples;
      plat::SetVirtualDutSettings(device);
      ASSERT_NO_FATAL_FAILURE(ShowTab(tab, lag.at96kHz));
      // A lag longer than the MLS period folds onto it: the next length, 131,071, holds it.
      if (tab == kTabMls && lag.samples >= 65535) {
        ASSERT_TRUE(plat::SelectRow(page_, 10144, 4));
      }
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(Press(10102));
      ASSERT_TRUE(WaitForPage(tab));
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      ASSERT_EQ(InPeak(), 60 + lag.samples);
      EXPECT_NEAR(ImpulseInChannel[60 + lag.samples] / ImpulseRefChannel[60], 1.0, 1e-3);
      // The window placed on the impulse by hand, the view scrolled to it (it once reached
      // sample 19,500 at most, and a second's lag could not be seen or windowed).
      ASSERT_NO_FATAL_FAILURE(PlaceWindowStartInImpulseView(52 + lag.samples));
      EXPECT_LE(ImpulseViewState.scrollOrigin, 52 + lag.samples);
      EXPECT_GT(ImpulseViewState.scrollOrigin + 750, 60 + lag.samples);
      // The view shows the impulse: its preview holds the peak, 1/100 of the channel's.
      const float* shown = CurveSlot(kInPreviewSlot);
      ASSERT_NE(shown, nullptr);
      EXPECT_FLOAT_EQ(shown[60 + lag.samples - ImpulseViewState.scrollOrigin],
                      0.01f * ImpulseInChannel[60 + lag.samples]);
      ASSERT_TRUE(plat::ReplaceText(page_, 10149, "4000"));
      ASSERT_TRUE(plat::SelectRow(page_, 10148, kWindowRectangular));
      ASSERT_TRUE(Press(10151));  // "IR -> SPL"
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      for (double hz : {200.0, 1000.0, 10000.0})
        EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[PointAt(hz)], kIdentityLevelDb, 0.05) << hz;
    }
}

// The measurement channel dead from 20,000 samples after a lag of a second's worth at 48 kHz:
// refused on both pages as before, nothing stored.
TEST_F(LoopbackLagTest, AChannelThatDiesAfterTheArrivalIsStillRefused) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  for (int32_t tab : {kTabMls, kTabSweep}) {
    SCOPED_TRACE(tab == kTabMls ? "MLS" : "sweep");
    ASSERT_NO_FATAL_FAILURE(ShowTab(tab));
    std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 55.0f);
    plat::VirtualDutSettings device;
    ASSERT_TRUE(plat::VirtualDutPreset("identity", &device));
    device.delaySamples = 48000;
    device.deadChannelFromFrame = 48000 + 20000;
    plat::SetVirtualDutSettings(device);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(10102));
    ASSERT_TRUE(WaitForPage(tab));
    EXPECT_EQ(Messages(), std::vector<std::string>{kMlsSilentChannelText});
    EXPECT_EQ(CurrentDriverRecord->curves.spl_db[10], 55.0f);
  }
}

}  // namespace
}  // namespace kv::loopback_lags_test
