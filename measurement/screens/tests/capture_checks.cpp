// What the MLS and sweep pages make of a capture on the virtual loop-back: a lag as long as the
// capture holds a whole period or sweep behind is measured and a longer one refused naming that
// bound; a quiet measurement channel is measured at its level; a capture whose measurement
// channel drops out for a moment is refused, however short the dropout; a capture without any
// signal is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_processing.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "measurement/screens/tests/impulse_window_placement.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "store/global_store.h"

namespace kv::capture_checks_test {
namespace {

constexpr int32_t kTabMls = 0;
constexpr int32_t kTabSweep = 1;
const char* PageName(int32_t tab) {
  return tab == kTabMls ? "MLS" : "sweep";
}

class CaptureCheckTest : public EssScreenTest {
 protected:
  // The page `tab` at 48 kHz with its length row `lengthRow` on the identity device delayed by
  // `lag` samples and scaled by `gain`, its measurement channel dead from `deadFrom` (-1: never);
  // run and waited for, the driver's curve marked beforehand.
  void Run(int32_t tab, int32_t lengthRow, int32_t lag, double gain = 1.0,
           int64_t deadFrom = -1) {
    plat::VirtualDutSettings device;
    ASSERT_TRUE(plat::VirtualDutPreset("identity", &device));
    device.delaySamples = lag;
    device.gain = gain;
    device.deadChannelFromFrame = deadFrom;
    plat::SetVirtualDutSettings(device);
    ASSERT_NO_FATAL_FAILURE(ShowTab(tab));
    ASSERT_TRUE(plat::SelectRow(page_, 10144, lengthRow));
    std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 55.0f);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(10102));
    if (tab == kTabMls)
      ASSERT_TRUE(WaitForRun());
    else
      ASSERT_TRUE(plat::uitest::PumpUntil([] { return EssRun.busy == 0 && !EssRunUnderWay(); },
                                          120000));
  }
  // "IR -> SPL" through a "Rectangular" window of 4,000 samples started 8 samples before the
  // impulse of a lag of `lag` samples, placed in the impulse view; the levels at 200 Hz, 1 kHz
  // and 10 kHz against `db`.
  void ExpectLevelThroughWindow(int32_t lag, double db, double tolerance) {
    ASSERT_NO_FATAL_FAILURE(PlaceWindowStartInImpulseView(52 + lag));
    ASSERT_TRUE(plat::ReplaceText(page_, 10149, "4000"));
    ASSERT_TRUE(plat::SelectRow(page_, 10148, kWindowRectangular));
    ASSERT_TRUE(Press(10151));  // "IR -> SPL"
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    for (double hz : {200.0, 1000.0, 10000.0})
      EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[PointAt(hz)], db, tolerance) << hz << " Hz";
  }
  // The run was refused with `text` alone and stored nothing.
  void ExpectRefused(const std::string& text) {
    EXPECT_EQ(Messages(), std::vector<std::string>{text});
    EXPECT_EQ(CurrentDriverRecord->curves.spl_db[PointAt(1000.0)], 55.0f);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(10151));  // "IR -> SPL" finds no impulse
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please Generate Impulse Response First"});
  }
};

// Lags past a second at 48 kHz that the capture holds: on MLS 131,071 (100 + 90,000 + 131,071
// of 263,499 frames) and on the 131,072-sample sweep (90,000 + 131,072 of its 262,144 points),
// measured at the identity's level with the impulse that many samples after the reference's.
// One past what each holds is refused naming the bound: a whole period of MLS 65,535 less a
// sample (a longer lag would fold the impulse onto an earlier one), and what the 65,536-sample
// sweep's 131,072 points hold behind it.
TEST_F(CaptureCheckTest, LagsAreMeasuredAsFarAsTheCaptureHoldsAndRefusedPastItWithTheBound) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  struct Lag {
    int32_t tab, lengthRow, lag;
    int32_t bound;  // 0: measured
  };
  const Lag lags[] = {{kTabMls, 4, 90000, 0},
                      {kTabSweep, 1, 90000, 0},
                      {kTabMls, 3, 65535, 65534},
                      {kTabSweep, 0, 65537, 65536}};
  for (const Lag& l : lags) {
    SCOPED_TRACE(::testing::Message() << PageName(l.tab) << ", lag " << l.lag);
    ASSERT_NO_FATAL_FAILURE(Run(l.tab, l.lengthRow, l.lag));
    if (l.bound != 0) {
      ExpectRefused(LateChannelText(l.lag, l.bound));
      continue;
    }
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    ASSERT_EQ(InPeak(), 60 + l.lag);
    ASSERT_NO_FATAL_FAILURE(ExpectLevelThroughWindow(l.lag, kIdentityLevelDb, 0.03));
  }
}

// A quiet measurement channel, its peak at -48.1, -60 and -90 dBFS (the identity scaled down by
// 28.1, 40 and 70 dB from the -20 dBFS played), read 24-bit at the identity's level less the
// loss on both pages, within 0.02 dB.
TEST_F(CaptureCheckTest, AQuietMeasurementChannelIsMeasuredAtItsLevelOnBothPages) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  for (int32_t tab : {kTabMls, kTabSweep})
    for (double lossDb : {28.1, 40.0, 70.0}) {
      SCOPED_TRACE(::testing::Message() << PageName(tab) << ", " << lossDb << " dB down");
      ASSERT_NO_FATAL_FAILURE(Run(tab, 0, 0, std::pow(10.0, -lossDb / 20.0)));
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      ASSERT_NO_FATAL_FAILURE(ExpectLevelThroughWindow(0, kIdentityLevelDb - lossDb, 0.02));
    }
}

// The measurement channel dead for the last 4,000 frames of the played period or sweep (83 ms),
// and for its last 100 (2 ms), at lags 0 and 30,000: refused on both pages as a channel that
// went silent, nothing stored.
TEST_F(CaptureCheckTest, AMeasurementChannelThatDropsOutBrieflyIsRefusedOnBothPages) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  for (int32_t tab : {kTabMls, kTabSweep})
    for (int32_t lag : {0, 30000})
      for (int32_t dead : {4000, 100}) {
        SCOPED_TRACE(::testing::Message()
                     << PageName(tab) << ", lag " << lag << ", " << dead << " frames dead");
        // The MLS period of 65,535 frames starts 100 frames into the stream and its last 1,000
        // are played silent; the 65,536-sample sweep starts at the stream's first frame.
        const int64_t end = tab == kTabMls ? 100 + 65535 - 1000 : 65536;
        ASSERT_NO_FATAL_FAILURE(Run(tab, tab == kTabMls ? 3 : 0, lag, 1.0, lag + end - dead));
        ExpectRefused(kMlsSilentChannelText);
      }
}

// Both channels silent (the output muted at the device): refused on both pages, saying so.
TEST_F(CaptureCheckTest, ACaptureWithoutASignalIsRefusedOnBothPages) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  for (int32_t tab : {kTabMls, kTabSweep}) {
    SCOPED_TRACE(PageName(tab));
    plat::VirtualDutSettings device;
    ASSERT_TRUE(plat::VirtualDutPreset("identity", &device));
    device.leftChannel = plat::VirtualLeftChannel::Silent;
    device.gain = 0.0;
    plat::SetVirtualDutSettings(device);
    ASSERT_NO_FATAL_FAILURE(ShowTab(tab));
    std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 55.0f);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(10102));
    ASSERT_TRUE(plat::uitest::PumpUntil(
        [] {
          return !MlsRunUnderWay() && !MlsDeviceBusy() && EssRun.busy == 0 && !EssRunUnderWay();
        },
        120000));
    ExpectRefused(kNoSignalText);
  }
}

}  // namespace
}  // namespace kv::capture_checks_test
