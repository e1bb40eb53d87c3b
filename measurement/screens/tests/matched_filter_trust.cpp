// The matched filter's windowed modes on the MLS page against closed forms, measured as a user
// measures on the virtual loop-back: "Active" ticked with the default filter (80 Hz, Q 0.70,
// slope 4), each window type at widths from 100 to 8,000 samples, at 8,192 and 65,536 points.
// "Inv+Fwd+Wind" claims the device, "Inv+Wind" the device divided by the filter; a reading
// either holds within 0.5 dB of that claim at every grid point below 20 kHz, or "IR -> SPL"
// says from which frequency up it does, and holds from there. The devices: the identity
// (76.28 dB at every frequency), and a sealed woofer, a 2nd-order Butterworth high-pass at
// 50 Hz laid out as the bilinear biquad, whose level is |H(e^jwT)| in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "measurement/processing/curve_slots.h"
#include "measurement/processing/matched_filter.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "measurement/screens/tests/impulse_window_placement.h"
#include "numerics/time_windows.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "records/driver_record.h"
#include "store/global_store.h"

namespace kv::matched_filter_trust_test {
namespace {

constexpr int32_t kTabMls = 0;
constexpr int32_t kLength = 10144, kWindowType = 10148, kWidth = 10149, kIrToSpl = 10151;
constexpr int32_t kActive = 10373, kInvWind = 10376, kInvFwdWind = 10375;
constexpr double kRate = 48000.0;

// 20 log10 |H(f)| of the default filter: the section p^2 / (p^2 + p/Q + 1) at p = j (f/80)^2.
double DefaultFilterDb(double f) {
  const double y = (f / 80.0) * (f / 80.0);
  const std::complex<double> p(0.0, y);
  return 20.0 * std::log10(std::abs(p * p / (p * p + p / 0.7 + 1.0)));
}

// The woofer: the analog Butterworth high-pass s^2 / (s^2 + sqrt(2) w0 s + w0^2) at 50 Hz taken
// through the bilinear transform with the corner prewarped, b0 (1 - z^-1)^2 / (1 + a1 z^-1 +
// a2 z^-2).
struct Biquad {
  double b0, a1, a2;
};
Biquad WooferBiquad() {
  const double k = std::tan(M_PI * 50.0 / kRate);
  const double norm = 1.0 / (1.0 + std::sqrt(2.0) * k + k * k);
  return {norm, 2.0 * (k * k - 1.0) * norm, (1.0 - std::sqrt(2.0) * k + k * k) * norm};
}
double WooferDb(double f) {
  const Biquad q = WooferBiquad();
  const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / kRate);
  const std::complex<double> h =
      q.b0 * (1.0 - z1) * (1.0 - z1) / (1.0 + q.a1 * z1 + q.a2 * z1 * z1);
  return 20.0 * std::log10(std::abs(h));
}

class MatchedFilterTrustTest : public EssScreenTest {
 protected:
  // The identity, or the woofer's impulse response run through its recursion (it has fallen
  // below 1e-30 long before the last tap).
  static void SetDevice(bool woofer) {
    plat::VirtualDutSettings device;
    ASSERT_TRUE(plat::VirtualDutPreset("identity", &device));
    if (woofer) {
      const Biquad q = WooferBiquad();
      device.firTaps = plat::VirtualDutSettings::kMaxFirTaps;
      double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
      for (int32_t n = 0; n < device.firTaps; ++n) {
        const double x = n == 0 ? 1.0 : 0.0;
        const double y = q.b0 * (x - 2.0 * x1 + x2) - q.a1 * y1 - q.a2 * y2;
        device.fir[size_t(n)] = float(y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
      }
    }
    plat::SetVirtualDutSettings(device);
  }
  // "Run MLS" at the length row `lengthRow` on the device.
  void Measure(int32_t lengthRow, bool woofer) {
    ASSERT_NO_FATAL_FAILURE(SetDevice(woofer));
    ASSERT_NO_FATAL_FAILURE(ShowTab(kTabMls));
    ASSERT_TRUE(plat::SelectRow(page_, kLength, lengthRow));
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(10102));
    ASSERT_TRUE(WaitForRun());
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
  }
  // "IR -> SPL" with the window `type` of `width` samples; every grid point from the frequency
  // it names (or from the grid's start when it says nothing) up to 20 kHz reads `truth` within
  // 0.5 dB. Returns that frequency.
  double ConvertAndCheck(int32_t type, int32_t width, double (*truth)(double)) {
    EXPECT_TRUE(plat::SelectRow(page_, kWindowType, type));
    EXPECT_TRUE(plat::ReplaceText(page_, kWidth, std::to_string(width)));
    plat::ClearMessageBoxRecord();
    EXPECT_TRUE(Press(kIrToSpl));
    const double from = LastMatchedFilterTrustHz;
    if (from > 0.0) {
      EXPECT_EQ(Messages(), std::vector<std::string>{MatchedFilterTrustText(from)});
    } else {
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
    }
    const float* spl = CurrentDriverRecord->curves.spl_db;
    int32_t misses = 0;
    for (int32_t i = 0; i < kGridPoints && FrequencyGrid[i] <= 20000.0f; ++i) {
      if (FrequencyGrid[i] < from) continue;
      const double want = truth(FrequencyGrid[i]);
      if (std::fabs(spl[i] - want) > 0.5 && ++misses <= 3) {
        ADD_FAILURE() << FrequencyGrid[i] << " Hz reads " << spl[i] << " dB for " << want
                      << " dB, trusted from " << from << " Hz";
      }
    }
    EXPECT_EQ(misses, 0);
    return from;
  }
};

const int32_t kAllTypes[] = {kWindowBlackmanHarris,     kWindowHanning,
                             kWindowRectangular,        kWindowKaiserBessel,
                             kWindowSemiRectangular,    kWindowBlackmanHarrisSymm,
                             kWindowHanningSymm,        kWindowKaiserBesselSymm,
                             kWindowSemiRectangularSymm, kWindowRectangularSymm};

// The identity through both windowed modes: every window type at 100 and 4,000 samples at
// 8,192 points, "Hanning" and "Rectangular" at 1,000 and 8,000 at 65,536. A tapered window of
// 1,000 samples and more is trusted at least from 2 kHz up.
TEST_F(MatchedFilterTrustTest, TheIdentityReadsItsClosedFormWhereverTheWindowedModesClaimIt) {
  Preferences.sampleWidth = 1;
  ASSERT_NO_FATAL_FAILURE(OpenEssPage());
  for (const int32_t lengthRow : {0, 3}) {  // "8191", "65535"
    SCOPED_TRACE(lengthRow == 0 ? "8,192 points" : "65,536 points");
    ASSERT_NO_FATAL_FAILURE(Measure(lengthRow, false));
    if (MlsSettings.matchedFilterActive == 0) {
      ASSERT_TRUE(Press(kActive));
    }
    ASSERT_EQ(MlsSettings.matchedFilterActive, 1);
    for (const int32_t radio : {kInvFwdWind, kInvWind}) {
      ASSERT_TRUE(Press(radio));
      const bool forward = radio == kInvFwdWind;
      SCOPED_TRACE(forward ? "Inv+Fwd+Wind" : "Inv+Wind");
      for (const int32_t type : kAllTypes) {
        if (lengthRow == 3 && type != kWindowHanning && type != kWindowRectangular) continue;
        for (const int32_t width : lengthRow == 3 ? std::vector<int32_t>{1000, 8000}
                                                  : std::vector<int32_t>{100, 4000}) {
          SCOPED_TRACE(::testing::Message() << "window " << type << ", " << width << " samples");
          const double from = ConvertAndCheck(
              type, width,
              forward ? +[](double) { return kIdentityLevelDb; }
                      : +[](double f) { return kIdentityLevelDb - DefaultFilterDb(f); });
          const bool tapered = type != kWindowRectangular && type != kWindowRectangularSymm &&
                               type != kWindowSemiRectangular &&
                               type != kWindowSemiRectangularSymm;
          if (tapered && width >= 1000) {
            EXPECT_LT(from, 2000.0);
          }
        }
      }
    }
  }
}

// The sealed woofer through "Inv+Fwd+Wind" with Hanning 4,000 at 8,192 and 65,536 points reads
// its closed form from the frequency said; without the filter the same window reads it within
// 0.05 dB from 100 Hz.
TEST_F(MatchedFilterTrustTest, ASealedWooferReadsItsClosedFormWhereverInvFwdWindClaimsIt) {
  Preferences.sampleWidth = 1;
  ASSERT_NO_FATAL_FAILURE(OpenEssPage());
  const auto woofer = +[](double f) { return kIdentityLevelDb + WooferDb(f); };
  for (const int32_t lengthRow : {0, 3}) {
    SCOPED_TRACE(lengthRow == 0 ? "8,192 points" : "65,536 points");
    ASSERT_NO_FATAL_FAILURE(Measure(lengthRow, true));
    if (MlsSettings.matchedFilterActive == 1) {
      ASSERT_TRUE(Press(kActive));
    }
    ASSERT_TRUE(plat::SelectRow(page_, kWindowType, kWindowHanning));
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "4000"));
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(kIrToSpl));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    for (const double hz : {100.0, 200.0, 1000.0})
      EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[PointAt(hz)], woofer(hz), 0.05) << hz;
    ASSERT_TRUE(Press(kActive));
    ASSERT_TRUE(Press(kInvFwdWind));
    ConvertAndCheck(kWindowHanning, 4000, woofer);
  }
}

// The note is said once for each setting that gives it: "IR -> SPL" again on the same settings
// says nothing more, a filter, mode or window setting changed says it again (and back again).
// Under "Auto" the runs go on converting, each a second after the last, the note said once for
// the setting the repeat runs on and no box at the repeats after it.
TEST_F(MatchedFilterTrustTest, TheNoteIsSaidOnceForEachSettingAndHoldsNoAutomaticRepeat) {
  Preferences.sampleWidth = 1;
  ASSERT_NO_FATAL_FAILURE(OpenEssPage());
  ASSERT_NO_FATAL_FAILURE(Measure(0, false));
  ASSERT_TRUE(Press(kActive));
  ASSERT_TRUE(Press(kInvFwdWind));
  ASSERT_TRUE(plat::SelectRow(page_, kWindowType, kWindowRectangular));
  ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "1000"));
  const auto convert = [&] {
    plat::ClearMessageBoxRecord();
    EXPECT_TRUE(Press(kIrToSpl));
    return Messages();
  };
  const auto said = [] {
    return std::vector<std::string>{MatchedFilterTrustText(LastMatchedFilterTrustHz)};
  };
  const std::vector<std::string> first = convert();
  ASSERT_EQ(first, said());
  const double from = LastMatchedFilterTrustHz;
  ASSERT_GT(from, 0.0);
  EXPECT_TRUE(convert().empty());
  EXPECT_EQ(LastMatchedFilterTrustHz, from);
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"F3dB 100 Hz", [&] { EXPECT_TRUE(plat::ReplaceText(page_, 10370, "100")); }},
      {"F3dB 80 Hz again", [&] { EXPECT_TRUE(plat::ReplaceText(page_, 10370, "80")); }},
      {"Q 1.0", [&] { EXPECT_TRUE(plat::ReplaceText(page_, 10371, "1.0")); }},
      {"slope 3", [&] { EXPECT_TRUE(plat::ReplaceText(page_, 10372, "3")); }},
      {"Inv+Wind", [&] { EXPECT_TRUE(Press(kInvWind)); }},
      {"Hanning", [&] { EXPECT_TRUE(plat::SelectRow(page_, kWindowType, kWindowHanning)); }},
      {"width 900", [&] { EXPECT_TRUE(plat::ReplaceText(page_, kWidth, "900")); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    c.change();
    const std::vector<std::string> first = convert();
    if (LastMatchedFilterTrustHz > 0.0) {
      EXPECT_EQ(first, said());
    } else {
      EXPECT_TRUE(first.empty()) << first[0];
    }
    EXPECT_TRUE(convert().empty());
  }

  // "Auto" on a width not said yet: three runs converted, the note said at the first alone.
  ASSERT_TRUE(plat::SelectRow(page_, kWindowType, kWindowRectangular));
  ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "1200"));
  plat::ClearMessageBoxRecord();
  const int32_t rings = CurveRings[kGroupSpl];
  ASSERT_TRUE(Press(10234));  // "Auto"
  ASSERT_EQ(MlsSettings.autoRun, 1);
  ASSERT_TRUE(Press(10102));  // "Run MLS"
  ASSERT_TRUE(plat::uitest::PumpUntil([&] { return CurveRings[kGroupSpl] >= rings + 3; }, 60000));
  ASSERT_TRUE(Press(10234));  // "Auto" off: the loop ends
  ASSERT_TRUE(WaitForRun(60000));
  ASSERT_GT(LastMatchedFilterTrustHz, 0.0);
  EXPECT_EQ(Messages(), said());
}

// A window wider than the sequence's N - 1 is refused naming that limit, the filter on or off;
// N - 1 itself converts.
TEST_F(MatchedFilterTrustTest, AWindowPastTheSequenceIsRefusedNamingTheLimit) {
  Preferences.sampleWidth = 1;
  ASSERT_NO_FATAL_FAILURE(OpenEssPage());
  ASSERT_NO_FATAL_FAILURE(Measure(0, false));
  for (int32_t pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(MlsSettings.matchedFilterActive == 1 ? "filter active" : "filter off");
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "9000"));
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(kIrToSpl));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please reduce Timw Window Length\n"
                                                   "(At Most 8191 Samples At 8192 Points)"});
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "8191"));
    ASSERT_TRUE(plat::SelectRow(page_, kWindowType, kWindowHanning));
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(kIrToSpl));
    for (const std::string& m : Messages())
      EXPECT_EQ(m.find("Please reduce"), std::string::npos) << m;
    ASSERT_TRUE(Press(kActive));
  }
}

}  // namespace
}  // namespace kv::matched_filter_trust_test
