// The time window of "IR -> SPL" on the MLS and sweep pages, checked as the user sets it: a
// width text no window can use, and a window that leaves out the impulse's peak (or keeps less
// than half its energy), are refused with their message before anything is written; a window
// that holds the peak converts. The identity device on the virtual loopback gives an impulse
// whose peak and level are known: the pages put the reference's peak 60 samples in and the
// measured one the device's delay later, at twice the played peak (24-bit words, level 10:
// 20 log10(2 x 83,386 x 256 / 65,536 x 10) = 76.28 dB).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "measurement/processing/ess_run.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/impulse_window.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "measurement/screens/tests/impulse_window_placement.h"
#include "numerics/time_windows.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::impulse_window_checks_test {
namespace {

constexpr int32_t kTabMls = 0;
constexpr int32_t kTabSweep = 1;

class ImpulseWindowTest : public EssScreenTest {
 protected:
  // "Rectangular" and every two-sided type at every width of kDelayedIdentityRuns (and
  // `widthAt96kHz` on the 96 kHz run, when above 0) on both pages: the page's run of the delayed
  // identity, the window start placed with the impulse view's keys 8 samples before the measured
  // peak, the width typed and the type chosen, then `check` with the page, the rate, the start,
  // the width and the type.
  void ForEverySymmetricWindowCase(
      int32_t widthAt96kHz,
      const std::function<void(int32_t tab, double rate, int32_t start, int32_t width,
                               int32_t type)>& check) {
    Preferences.sampleWidth = 1;
    OpenEssPage();
    std::vector<int32_t> types = {kWindowRectangular};
    types.insert(types.end(), std::begin(kSymmetricWindowTypes), std::end(kSymmetricWindowTypes));
    for (int32_t tab : {kTabMls, kTabSweep}) {
      for (const DelayedIdentityRun& run : kDelayedIdentityRuns) {
        SCOPED_TRACE(::testing::Message() << (tab == kTabMls ? "MLS" : "sweep") << " at "
                                          << (run.at96kHz ? 96 : 48) << " kHz");
        ASSERT_NO_FATAL_FAILURE(RunIdentity(tab, run.delay, run.at96kHz));
        ASSERT_EQ(InPeak(), 60 + run.delay);
        const int32_t start = 52 + run.delay;
        ASSERT_NO_FATAL_FAILURE(PlaceWindowStartInImpulseView(start));
        std::vector<int32_t> widths = run.widths;
        if (run.at96kHz && widthAt96kHz > 0) widths.push_back(widthAt96kHz);
        for (int32_t width : widths) {
          ASSERT_TRUE(plat::ReplaceText(page_, 10149, std::to_string(width).c_str()));
          for (int32_t type : types) {
            SCOPED_TRACE(::testing::Message() << kTimeWindowTypeNames[size_t(type)] << " " << width);
            ASSERT_TRUE(plat::SelectRow(page_, 10148, type));
            plat::ClearMessageBoxRecord();
            ASSERT_NO_FATAL_FAILURE(check(tab, run.at96kHz ? 96000.0 : 48000.0, start, width, type));
          }
        }
      }
    }
  }
};

// Typed key by key into the sweep page's width edit, a width no window can use is refused by
// "IR -> SPL" with the MLS page's range message (16 to N - 1, N = 65,536 points) and the driver
// record stays byte for byte; leaving the edit refuses it again, naming the edit's end (262,143,
// the longest sequence's N - 1), and brings back the last usable width. The sweep page once took them all and wrote the identity about 200 dB low.
TEST_F(ImpulseWindowTest, TheSweepPageRefusesWidthsNoWindowCanUse) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_NO_FATAL_FAILURE(RunIdentity(kTabSweep, 0));
  ASSERT_NE(EssRun.inImpulseFlag, 0);
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "480"));
  ASSERT_TRUE(plat::ReplaceText(page_, 10170, "0.0"));  // the width edit is left: taken
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  const std::vector<uint8_t> before = DriverBytes();
  for (const char* typed : {"0", "-480", "abc", "1", "nan", "15", "480abc", ""}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, 10149, typed));
    ASSERT_STREQ(MlsSettings.windowWidthText, typed);  // taken while typing
    ASSERT_TRUE(Press(10151));                         // "IR -> SPL"
    const std::string atConversion =
        std::string("Window Width ") + typed + " Out Of Range (16-262143 samples)";
    const std::string whenLeft =
        std::string("Window Width ") + typed + " Out Of Range (16-262143 samples)";
    ASSERT_EQ(Messages(), std::vector<std::string>{atConversion});
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_TRUE(DriverBytes() == before);
    ASSERT_TRUE(plat::ReplaceText(page_, 10170, "0.0"));  // leaving the edit
    EXPECT_EQ(Messages(), (std::vector<std::string>{atConversion, whenLeft}));
    EXPECT_EQ(plat::GetDlgItemText(page_, 10149), "480");
    EXPECT_STREQ(MlsSettings.windowWidthText, "480");
  }
  // The width given back converts: the identity at its level.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
  ASSERT_TRUE(Press(10151));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[PointAt(1000.0)],
              20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0), 0.05);
}

// A table of windows on the identity through both pages. The measured peak lies at 60 + delay;
// the window from sample 52 spans the width. A one-sided Hanning window of W samples weighs
// sample k by 0.5 + 0.5 cos(2 pi k / (2W - 1)): 8 samples in, 0.475 for W = 16 (-6.5 dB, 23 %
// of the peak's energy), 0.639 for W = 20 (41 %): refused; 0.740 for W = 24 (55 %) converts and
// reads 20 log10(0.740) = -2.61 dB low, as the window weighs it. A rectangular window holds the
// peak whole from 16 samples on; 1,000 samples from 52 end at 1,051, before a peak at 1,060.
// The delayed impulse reads up to 0.15 dB low besides: the grid takes the mean of the complex
// bins near each point, and a delay of 1,060 samples turns each bin 2 pi 1,060 / 65,536 = 0.10
// rad from the last (five bins: sin(5 x 0.05) / (5 sin 0.05) = 0.990, -0.09 dB).
TEST_F(ImpulseWindowTest, WindowsThatMissTheIdentitysPeakAreRefusedOnBothPages) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  const double level = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);
  const double pi = 3.14159265358979324;
  const auto hann = [pi](int32_t k, int32_t w) {
    return 0.5 + 0.5 * std::cos(2.0 * pi * k / (2.0 * w - 1.0));
  };
  const char* retry = "\nPlease Re-position OR Widen The Time Window";
  struct Case {
    int32_t delay;
    int32_t type;  // 1 "Hanning", 2 "Rectangular"
    const char* width;
    std::string message;  // "": converts
    double weight;        // of the peak, when it converts
  };
  const std::vector<Case> cases = {
      {0, 1, "16",
       std::string("The Time Window (Samples 52 To 67) Keeps 23% Of The Energy Of The Impulse "
                   "Peak At Sample 60") + retry,
       0.0},
      {0, 1, "20",
       std::string("The Time Window (Samples 52 To 71) Keeps 41% Of The Energy Of The Impulse "
                   "Peak At Sample 60") + retry,
       0.0},
      {0, 1, "24", "", hann(8, 24)},
      {0, 2, "16", "", 1.0},
      {0, 1, "30000", "", hann(8, 30000)},
      {1000, 2, "1000",
       std::string("The Impulse Peak At Sample 1060 Lies Outside The Time Window (Samples 52 To "
                   "1051)") + retry,
       0.0},
      {1000, 1, "1000",
       std::string("The Impulse Peak At Sample 1060 Lies Outside The Time Window (Samples 52 To "
                   "1051)") + retry,
       0.0},
      {1000, 2, "1100", "", 1.0},
      {1000, 1, "30000", "", hann(1008, 30000)},
  };
  for (int32_t tab : {kTabMls, kTabSweep}) {
    int32_t ranDelay = -1;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (tab == kTabMls ? "MLS" : "sweep") << ", delay "
                                        << c.delay << ", " << (c.type == 1 ? "Hanning" : "Rectangular")
                                        << " " << c.width);
      if (c.delay != ranDelay) {
        ASSERT_NO_FATAL_FAILURE(RunIdentity(tab, c.delay));
        ranDelay = c.delay;
        ASSERT_EQ(InPeak(), 60 + c.delay);
      }
      ASSERT_TRUE(plat::SelectRow(page_, 10148, c.type));
      ASSERT_TRUE(plat::ReplaceText(page_, 10149, c.width));
      std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
      const std::vector<uint8_t> before = DriverBytes();
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(Press(10151));  // "IR -> SPL"
      if (!c.message.empty()) {
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(DriverBytes() == before);
        continue;
      }
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[PointAt(1000.0)],
                  level + 20.0 * std::log10(c.weight), c.delay == 0 ? 0.05 : 0.15);
    }
  }
}

// Every window type on the identity through both pages, the window started on the measured
// peak (sample 60: eight presses of the right arrow key in the impulse view, from 52) and 48
// samples wide, so that a two-sided ("Symm") window of 2 x 48 samples, centred one sample
// before its start, may be placed there. The level is the played one times the window's
// weight at the peak: 1 for every one-sided type at its first sample (Blackman-Harris
// 0.64125 + 0.48829 - 0.14128 + 0.01168 = 0.99994; Kaiser-Bessel's terms, which sum to
// 0.5 (1 + 1.24 + 0.244) = 1.242 there, scaled to 1), and for the two-sided ones the shape one
// step past its peak, at 4 pi / (4 x 48 - 1) = 0.0658 rad. Every type reads within 0.05 dB of
// "Rectangular"; Kaiser-Bessel once read 1.88 dB high.
TEST_F(ImpulseWindowTest, EveryWindowTypeReadsTheIdentityAtItsWeightOnBothPages) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  const double level = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);
  const double x = 4.0 * 3.14159265358979324 / (4.0 * 48.0 - 1.0);
  const double bh = 0.64125 + 0.48829 * std::cos(x) - 0.14128 * std::cos(2 * x) +
                    0.01168 * std::cos(3 * x);
  const double hann = 0.5 * (1.0 + std::cos(x));
  const double kb = 0.5 * (1.0 + 1.24 * std::cos(x) + 0.244 * std::cos(2 * x)) / 1.242;
  // In the order of the type list: the weight of the sample the window starts on.
  const double weights[10] = {0.99994, 1.0, 1.0, 1.0, 1.0, bh, hann, kb, 1.0, 1.0};
  for (int32_t tab : {kTabMls, kTabSweep}) {
    SCOPED_TRACE(tab == kTabMls ? "MLS" : "sweep");
    ASSERT_NO_FATAL_FAILURE(RunIdentity(tab, 0));
    ASSERT_EQ(InPeak(), 60);
    ASSERT_TRUE(plat::ReplaceText(page_, 10149, "48"));
    const plat::Hwnd impulse = WindowHandle(kWinMlsImpulseResponse);
    ASSERT_NE(impulse, nullptr);
    while (ImpulseViewState.windowStart > 52)
      plat::SendMessage(impulse, plat::Msg::KeyDown, 0x25, 0);  // left arrow
    for (int32_t i = 0; i < 8; ++i) plat::SendMessage(impulse, plat::Msg::KeyDown, 0x27, 0);
    ASSERT_EQ(ImpulseViewState.windowStart, 60);
    double levels[10];
    for (int32_t type = 0; type < 10; ++type) {
      SCOPED_TRACE(kTimeWindowTypeNames[size_t(type)]);
      ASSERT_TRUE(plat::SelectRow(page_, 10148, type));
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(Press(10151));  // "IR -> SPL"
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      levels[type] = CurrentDriverRecord->curves.spl_db[PointAt(1000.0)];
      EXPECT_NEAR(levels[type], level + 20.0 * std::log10(weights[type]), 0.02);
    }
    for (int32_t type = 0; type < 10; ++type)
      EXPECT_NEAR(levels[type], levels[kWindowRectangular], 0.05)
          << kTimeWindowTypeNames[size_t(type)];
  }
}

// The two-sided ("Symm") windows at widths from 48 to 8,000 samples on the delayed identities of
// kDelayedIdentityRuns, the window start placed with the impulse view's keys: each reads the
// identity's level times its weight at the peak, with the phase of a delay of 9.5 samples; the
// one-sided "Rectangular" beside them reads the level with phase 0. The sweep's impulse carries
// the band below the sweep's start (4 Hz) as a slow tail, 4e-4 of the peak 2,400 samples before
// it: a rectangular window's ends cut it, which the check allows for. Once the two-sided
// windows took their time origin at their first sample, W + 9 samples before the peak, and the
// grid's mean over neighbouring bins of that steep phase read 0.37 dB low at width 2,000,
// 0.53 dB at 2,400 and 6.6 dB at 8,000, and their phase was that delay's.
TEST_F(ImpulseWindowTest, EverySymmetricWindowReadsTheDelayedIdentityAtEveryWidthOnBothPages) {
  ForEverySymmetricWindowCase(0, [&](int32_t, double rate, int32_t start, int32_t width,
                                     int32_t type) {
    ASSERT_TRUE(Press(10151));  // "IR -> SPL"
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const bool symmetric = type != kWindowRectangular;
    const double weight = symmetric ? SymmetricWindowWeight(type, width, 9) : 1.0;
    // A rectangular window's ends cut the sweep's tail (below its start, 4 Hz).
    double cut = 0.0;
    if (type == kWindowRectangular || type == kWindowRectangularSymm) {
      const int32_t peak = start + 8;
      const int32_t first = symmetric ? start - width - 1 : start;
      const int32_t last = first + (symmetric ? 2 * width : width) - 1;
      cut = (std::fabs(ImpulseInChannel[first]) + std::fabs(ImpulseInChannel[last])) /
            std::fabs(ImpulseInChannel[peak]);
    }
    ExpectWindowedIdentity(CurrentDriverRecord->curves.spl_db,
                           CurrentDriverRecord->curves.spl_phase,
                           kIdentityLevelDb + 20.0 * std::log10(weight),
                           symmetric ? kSymmetricWindowIdentityDelay : 0.0, rate, 65536, cut);
  });
}

// "In1 - In2" on the delayed identities of kDelayedIdentityRuns, the window start placed with
// the impulse view's keys 8 samples before the measured peak as the reference's peak lies 8
// samples past sample 52: the two channels are the same signal, so the difference is the ratio
// of the weights the two windows give their peaks, with no phase. A one-sided type weighs both
// alike (0 dB). A two-sided type weighs the measured peak as its shape 9 samples past its own
// peak, at the half width e = min(width, n/4 - 1), and the reference's as its one-sided form 8
// samples in: exactly 0 dB for the rectangular types. Width 20,000 passes n/4 - 1 = 16,383 on
// the 65,536-point transforms. The sweep's slow tail below its start is cut by a rectangular
// window's ends on either channel, which the check allows for. Once the measurement window was
// laid from the start, its rising half on the peak, and the tapered two-sided types read the
// difference tens of dB low.
TEST_F(ImpulseWindowTest, EverySymmetricWindowReadsTheIdentitysChannelDifferenceOnBothPages) {
  constexpr int32_t n = 65536;
  ForEverySymmetricWindowCase(20000, [&](int32_t tab, double rate, int32_t start, int32_t width,
                                         int32_t type) {
    ASSERT_TRUE(Press(tab == kTabMls ? 10222 : 10173));  // "In1 - In2"
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    ASSERT_EQ(LastResultKind, 3);
    const bool symmetric = type != kWindowRectangular;
    const int32_t e = std::min(width, n / 4 - 1);
    const double ratio = symmetric ? SymmetricWindowWeight(type, e, 9) /
                                         SymmetricReferenceWindowWeight(type, width, 8)
                                   : 1.0;
    // Rectangular ends cut the sweep's tail on both channels.
    double cut = 0.0;
    if (type == kWindowRectangular || type == kWindowRectangularSymm) {
      const auto at = [](const float* c, int32_t i) { return i < 0 ? 0.0 : std::fabs(c[i]); };
      const int32_t first = symmetric ? start - e - 1 : start;
      const int32_t last = first + (symmetric ? 2 * e : width) - 1;
      cut = (at(ImpulseInChannel, first) + at(ImpulseInChannel, last)) /
                at(ImpulseInChannel, start + 8) +
            (at(ImpulseRefChannel, 52) + at(ImpulseRefChannel, 52 + width - 1)) /
                at(ImpulseRefChannel, 60);
    }
    ExpectWindowedIdentity(CurrentDriverRecord->curves.spl_db,
                           CurrentDriverRecord->curves.spl_phase, 20.0 * std::log10(ratio), 0.0,
                           rate, n, cut);
  });
}

// The acoustic distance under the impulse is the path sound travels in the time from the
// reference's peak (52 samples before the window) plus the pulse delay: with the window there,
// c x delay. A pulse delay the page refuses gives no distance rather than NaN or a wrong one.
TEST_F(ImpulseWindowTest, AcousticDistanceReadsThePulseDelayWhole) {
  OpenEssPage();
  ASSERT_NE(MeasurementTabPage, nullptr);
  char kept[sizeof MlsSettings.pulseDelayText];
  std::copy(std::begin(MlsSettings.pulseDelayText), std::end(MlsSettings.pulseDelayText), kept);
  const int32_t start = ImpulseViewState.windowStart;
  ImpulseViewState.windowStart = 52;
  const double c = CheckedSpeedOfSound();
  const struct {
    const char* delay;
    double ms;  // < 0: refused
  } cases[] = {{"1.5", 1.5},    {"0", 0.0},     {"nan", -1},  {"inf", -1}, {"1e300", -1},
               {"5x", -1},      {"7 7", -1},    {"", -1},     {"-100", -1}, {"1000", -1},
               {"999.999999", 999.999999}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.delay);
    CopyFieldText(MlsSettings.pulseDelayText, std::string(k.delay));
    char text[160];
    AcousticDistanceText(text, sizeof text);
    if (k.ms < 0) {
      EXPECT_STREQ(text, "");
      continue;
    }
    char expected[160];
    std::snprintf(expected, sizeof expected, "Acous. Distance: %.3f cm,  %.4f ms (Incl. Del)",
                  c * 100.0 * k.ms * 0.001, k.ms);
    EXPECT_STREQ(text, expected);
  }
  std::copy(std::begin(kept), std::end(kept), MlsSettings.pulseDelayText);
  ImpulseViewState.windowStart = start;
}

}  // namespace
}  // namespace kv::impulse_window_checks_test
