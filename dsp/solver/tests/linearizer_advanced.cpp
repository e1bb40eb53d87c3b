// The advanced linearizer's target against closed forms built here: the notch/peak from its
// biquad in complex arithmetic (boost a = r^2/Q, b = 1/Q; cut a = 1/Q, b = 1/(Q r^2)), the ways
// from Butterworth poles and Linkwitz-Riley squares.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <vector>
#include <functional>
#include <string>
#include <algorithm>

#include "dsp/solver/linearizer_filter.h"
#include "dsp/solver/tests/linearizer_closed_forms.h"
#include "dsp/solver/tests/store_blocks.h"
#include "numerics/analog_filter.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "store/equalizer_settings.h"
#include "store/global_store.h"
#include "shell/child_window_rules.h"

namespace kv {
namespace linearizer_advanced_test {

using Complex = std::complex<double>;
using linearizer_closed_forms::HighPass;
using linearizer_closed_forms::kJ;
using linearizer_closed_forms::LowPass;
using linearizer_closed_forms::SetSection;

LinearizerNotch LaNotch(const char* fo, const char* gain, const char* q) {
  LinearizerNotchSettings s;
  CopyFieldText(s.fo, kLinearizerTextBytes, fo);
  CopyFieldText(s.gain, kLinearizerTextBytes, gain);
  CopyFieldText(s.q, kLinearizerTextBytes, q);
  return ParseLinearizerNotch(s);
}

// The peaking biquad (1 + a s + s^2) / (1 + b s + s^2) at s = j f / fo.
Complex LaNotchTruth(double fo, double g, double q, double f) {
  const double r2 = std::pow(10.0, g / 20.0);
  const double a = g >= 0.0 ? r2 / q : 1.0 / q;
  const double b = g >= 0.0 ? 1.0 / q : 1.0 / (q * r2);
  const Complex s = kJ * f / fo;
  return (1.0 + a * s + s * s) / (1.0 + b * s + s * s);
}

double LaDb(Complex z) {
  return 20.0 * std::log10(std::abs(z));
}

// At Fo the section's gain is g dB; boost and cut multiply to one everywhere; the whole curve
// follows the biquad; gain 0 is the identity.
TEST(LinearizerNotchTest, PeakAndNotchFollowTheBiquad) {
  for (double g : {-12.0, -3.0, 0.0, 3.0, 12.0, 40.0}) {
    SCOPED_TRACE(g);
    const std::string gain = std::to_string(g), cut = std::to_string(-g);
    const LinearizerNotch n = LaNotch("1000.0", gain.c_str(), "1.41");
    const LinearizerNotch m = LaNotch("1000.0", cut.c_str(), "1.41");
    ASSERT_TRUE(n.valid);
    EXPECT_NEAR(LaDb(LinearizerNotchValue(n, 1000.0)), g, 1e-9);
    for (double f = 5.0; f < 40000.0; f *= 1.09) {
      const Complex v = LinearizerNotchValue(n, f);
      EXPECT_NEAR(std::abs(v * LinearizerNotchValue(m, f) - 1.0), 0.0, 1e-12) << f;
      EXPECT_NEAR(std::abs(v - LaNotchTruth(1000.0, g, 1.41, f)), 0.0, 1e-9 * std::abs(v)) << f;
      if (g == 0.0) {
        EXPECT_EQ(v, Complex(1.0, 0.0)) << f;
      }
    }
  }
}

// Out-of-range texts are held to their limits; a Q of 0 or below, or not a number, is refused.
TEST(LinearizerNotchTest, TextsAreHeldToTheirLimits) {
  struct Case {
    const char* fo;
    const char* gain;
    const char* q;
    double wantFo, wantGain, wantQ;
    bool valid;
  };
  const Case cases[] = {
      {"2", "6", "1", 5.0, 6.0, 1.0, true},
      {"1000", "50", "1", 1000.0, 40.0, 1.0, true},
      {"1000", "-50", "1", 1000.0, -50.0, 1.0, true},
      {"1000", "6", "200", 1000.0, 6.0, 100.0, true},
      {"1000", "6", "0", 1000.0, 6.0, 0.0, false},
      {"1000", "6", "-1", 1000.0, 6.0, -1.0, false},
      {"1000", "6", "abc", 1000.0, 6.0, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fo) + " " + c.gain + " " + c.q);
    const LinearizerNotch n = LaNotch(c.fo, c.gain, c.q);
    EXPECT_EQ(n.valid, c.valid);
    EXPECT_DOUBLE_EQ(n.fo, c.wantFo);
    EXPECT_DOUBLE_EQ(n.gain, c.wantGain);
    EXPECT_DOUBLE_EQ(n.q, c.wantQ);
  }
  // "2" works as 5 Hz: its peak of 6 dB sits at 5 Hz.
  EXPECT_NEAR(LaDb(LinearizerNotchValue(LaNotch("2", "6", "1"), 5.0)), 6.0, 1e-9);
}

class LinearizerAdvancedSumTest : public DspStoreTest {
 protected:
  void SetUp() override {
    DspStoreTest::SetUp();
    linearizer_closed_forms::UseTwentyHertzToTwentyKilohertz();
  }
};

// The screen's "All Filters OFF" crossover: Linkwitz-Riley 48 dB/oct at 1 kHz, both gains 0.
LinearizerWaySettings LaTwoWay() {
  LinearizerWaySettings w = DefaultLinearizerWaySettings();
  TurnLinearizerSectionsOff(w);
  SetSection(w, kWooferLowPass, kSectionLinkwitz, 6, "1000.00");
  SetSection(w, kSuperTweeterHighPass, kSectionLinkwitz, 6, "1000.00");
  CopyFieldText(w.ways[kSuperTweeterWay].gain, kLinearizerTextBytes, "0.0");
  return w;
}

Complex LaTwoWayTruth(double f) {
  const Complex lp = LowPass(4, f, 1000.0), hp = HighPass(4, f, 1000.0);
  return lp * lp + hp * hp;
}

// The sum on the grid against the closed forms: the two-way all-pass (|S| = 1 within 0.04 dB),
// the enclosure's high-pass taking no part, way gains, polarity and delay applied per way, the
// notch multiplying the sum, and the default super tweeter's 2 dB.
TEST_F(LinearizerAdvancedSumTest, TheTargetFollowsTheClosedForms) {
  struct Case {
    const char* name;
    std::function<void(LinearizerWaySettings&)> change;
    std::function<Complex(double)> truth;
  };
  const double g6 = std::pow(10.0, 6.0 / 20.0), gm3 = std::pow(10.0, -3.0 / 20.0);
  const Case cases[] = {
      {"two-way all-pass", [](LinearizerWaySettings&) {}, LaTwoWayTruth},
      {"the enclosure takes no part",
       [](LinearizerWaySettings& w) {
         SetSection(w, kEnclosureHighPass, kSectionButterworth, 3, "5000");
       },
       LaTwoWayTruth},
      {"woofer +6 dB, tweeter inverted -3 dB, 0.25 ms later",
       [](LinearizerWaySettings& w) {
         CopyFieldText(w.ways[kWooferWay].gain, kLinearizerTextBytes, "6");
         CopyFieldText(w.ways[kSuperTweeterWay].gain, kLinearizerTextBytes, "-3");
         CopyFieldText(w.ways[kSuperTweeterWay].delay, kLinearizerTextBytes, "0.25");
         w.ways[kSuperTweeterWay].polarity = -1;
       },
       [g6, gm3](double f) {
         const Complex lp = LowPass(4, f, 1000.0), hp = HighPass(4, f, 1000.0);
         return g6 * lp * lp -
                gm3 * hp * hp * std::polar(1.0, -2.0 * std::numbers::pi * f * 0.25e-3);
       }},
      {"notch -9 dB at 3 kHz, Q 2",
       [](LinearizerWaySettings& w) {
         CopyFieldText(w.notch.fo, kLinearizerTextBytes, "3000");
         CopyFieldText(w.notch.gain, kLinearizerTextBytes, "-9");
         CopyFieldText(w.notch.q, kLinearizerTextBytes, "2");
       },
       [](double f) { return LaTwoWayTruth(f) * LaNotchTruth(3000.0, -9.0, 2.0, f); }},
      {"default super-tweeter gain 2 dB",
       [](LinearizerWaySettings& w) {
         CopyFieldText(w.ways[kSuperTweeterWay].gain, kLinearizerTextBytes, "2.0");
       },
       [](double f) {
         const Complex lp = LowPass(4, f, 1000.0), hp = HighPass(4, f, 1000.0);
         return lp * lp + std::pow(10.0, 0.1) * hp * hp;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinearizerWaySettings w = LaTwoWay();
    c.change(w);
    ASSERT_FALSE(AdvancedLinearizerWaysSilent(w));
    ComputeAdvancedLinearizerResponse(w);
    double worstDb = 0.0, worstRel = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const Complex truth = c.truth(FrequencyGrid[i]);
      const Complex s(LinearizerSystemResponse[i].re, LinearizerSystemResponse[i].im);
      worstRel = std::max(worstRel, std::abs(s - truth) / std::abs(truth));
      worstDb = std::max(worstDb, std::fabs(LaDb(s)));
    }
    // The fourth-order Butterworth keeps its 6.8429 denominator term (not 2.6131^2): up to
    // 0.2 % off per section, 0.4 % for the 48 dB/oct pair.
    EXPECT_LT(worstRel, 5e-3);
    if (std::string(c.name) == "two-way all-pass") {
      EXPECT_LT(worstDb, 0.04);
    }
  }
}

// The woofer way is its low-pass alone: silent only when that is OFF, whatever the enclosure.
TEST_F(LinearizerAdvancedSumTest, SilenceIsTheWooferLowPassWithEveryOtherWay) {
  LinearizerWaySettings w = DefaultLinearizerWaySettings();
  TurnLinearizerSectionsOff(w);
  EXPECT_TRUE(AdvancedLinearizerWaysSilent(w));
  w.sections[kEnclosureHighPass].type = kSectionButterworth;
  EXPECT_TRUE(AdvancedLinearizerWaysSilent(w));
  w.sections[kWooferLowPass].type = kSectionButterworth;
  EXPECT_FALSE(AdvancedLinearizerWaysSilent(w));
  w.sections[kWooferLowPass].type = kSectionOff;
  w.sections[4].type = kSectionButterworth;  // midrange high-pass, its low-pass OFF
  EXPECT_TRUE(AdvancedLinearizerWaysSilent(w));
  w.sections[kSuperTweeterHighPass].type = kSectionLinkwitz;
  EXPECT_FALSE(AdvancedLinearizerWaysSilent(w));
}

// The measured driver: a second-order high-pass at 60 Hz, Q 0.7 (minimum phase, so M = H).
Complex LaHighPass60(double f) {
  const Complex s = kJ * f / 60.0;
  return s * s / (s * s + s / 0.7 + 1.0);
}

// A second-order high-pass at fc, Q 0.7.
Complex LaHighPassAt(double fc, double f) {
  const Complex s = kJ * f / fc;
  return s * s / (s * s + s / 0.7 + 1.0);
}

// The record holds H as SPL 90 + 20 log10|H| and its phase in the program's degrees (57.288 a
// radian, the unit D reads back).
void LaSetDriver(DriverRecord& record, double fc = 60.0) {
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const Complex h = LaHighPassAt(fc, FrequencyGrid[i]);
    record.curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(h)));
    record.curves.spl_phase[i] = float(std::arg(h) * 57.288);
  }
  CopyFieldText(record.parameters.efficiency, "90.0");
}

using LaDeviation = linearizer_closed_forms::FilterDeviation;

// The filter against 0.5 |want| at phase 0 after `times`, from..10 kHz.
LaDeviation LaMeasure(const std::vector<double>& taps, double fs, double from,
                      const std::function<Complex(double)>& times,
                      const std::function<double(double)>& want) {
  return linearizer_closed_forms::MeasureFilter(taps, fs, from, 10000.0, times, want);
}

class LinearizerAdvancedChainTest : public DspSolverStoreTest {
 protected:
  void SetUp() override {
    DspSolverStoreTest::SetUp();
    linearizer_closed_forms::UseTwentyHertzToTwentyKilohertz();
    LaSetDriver(*CurrentDriverRecord);
    ResetHbtCorrectionCurve();
    ways_ = LaTwoWay();
    // A 6 dB peak at 2 kHz, Q 1, for a target that is not flat.
    CopyFieldText(ways_.notch.fo, kLinearizerTextBytes, "2000");
    CopyFieldText(ways_.notch.gain, kLinearizerTextBytes, "6");
    CopyFieldText(ways_.notch.q, kLinearizerTextBytes, "1");
    ComputeAdvancedLinearizerResponse(ways_);  // step 2
  }
  std::vector<float> Partitions() const {
    std::vector<float> all;
    for (int32_t p = 0; p < 8; ++p) {
      const float* spectrum = b_.filterPartitionSpectra[0][p];
      all.insert(all.end(), spectrum, spectrum + 4096);
    }
    return all;
  }
  double TargetMagnitude(double f) const {
    return std::abs(LaTwoWayTruth(f) * LaNotchTruth(2000.0, 6.0, 1.0, f));
  }

  LinearizerWaySettings ways_;
  const MinimumPhaseTails tails_{20.0f, 12.0f, 10000.0f, 0.0f};
};

// Steps 3 and 4: the filter times H follows 0.5 |S| with phase 0 (the measured phase removed)
// within 0.5 dB and 5 degrees from 50 Hz, the delay measured back being the lead the design
// says. Lifting the high-pass's fall (|S| / |H|, 19 dB at the grid's 20 Hz start and more below)
// is a boost without end: it is held to +12 dB by a second-order Butterworth high-pass B at the
// corner where the closed forms' |S| |B| / |H| peaks at 12 dB on the grid, so the target played
// is |S| |B|. Step 4 twice gives the same partitions; EqualizerSettings is never written.
TEST_F(LinearizerAdvancedChainTest, TheFilterRemovesTheMeasuredPhaseAndFollowsTheTarget) {
  std::vector<unsigned char> equalizer(sizeof EqualizerSettings);
  std::memcpy(equalizer.data(), &EqualizerSettings, equalizer.size());
  ComputeLinearizerCorrection(tails_, HbtCorrectionCurve);  // step 3
  ASSERT_EQ(DesignAdvancedLinearizerFilter(tails_, 48000.0, nullptr), 0);  // step 4
  const std::vector<float> first = Partitions();
  const std::vector<double> taps = LinkTaps(b_, 1);
  const auto rolled = [this](double f, double fc) {
    const double u = fc / f;
    return TargetMagnitude(f) / std::sqrt(1.0 + u * u * u * u);
  };
  double lo = 1.0, hi = 60.0;
  for (int32_t step = 0; step < 50; ++step) {
    const double fc = 0.5 * (lo + hi);
    double peak = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i)
      peak = std::max(peak,
                      rolled(FrequencyGrid[i], fc) / std::abs(LaHighPass60(FrequencyGrid[i])));
    (peak > std::pow(10.0, 12.0 / 20.0) ? lo : hi) = fc;
  }
  const EqualizerBoostLimit& limit = LinearizerCorrectionLimit();
  EXPECT_TRUE(limit.limited);
  EXPECT_EQ(limit.lowOrder, 2);
  EXPECT_NEAR(limit.lowCornerHz, hi, 0.02 * hi);
  const auto target = [&](double f) { return rolled(f, hi); };
  const LaDeviation d = LaMeasure(taps, 48000.0, 50.0, LaHighPass60, target);
  for (const auto& band : {std::array{50.0, 200.0}, std::array{200.0, 500.0},
                           std::array{500.0, 1000.0}, std::array{1000.0, 10000.0}}) {
    const LaDeviation part = linearizer_closed_forms::MeasureFilter(
        taps, 48000.0, band[0], band[1], LaHighPass60, target);
    std::printf("[ measured ] whole chain 48k, lead %d, %.0f-%.0f Hz: %.3f dB, %.2f degrees\n",
                LinearizerFilterLead(), band[0], band[1], part.db, part.degrees);
  }
  EXPECT_LT(d.db, 0.5);
  EXPECT_LT(d.degrees, 5.0);
  ASSERT_EQ(DesignAdvancedLinearizerFilter(tails_, 48000.0, nullptr), 0);
  EXPECT_TRUE(Partitions() == first);
  EXPECT_EQ(std::memcmp(equalizer.data(), &EqualizerSettings, equalizer.size()), 0);
}

// Drivers that roll off at one end or at both under the two-way target with its 6 dB peak: the
// correction |S| / |H| grows without end towards each end the driver rolls off (the issue's
// 80 Hz high-pass with a 3 kHz low-pass asked +23.9 dB at 20 Hz and +16.4 dB at 20 kHz). Each
// such end is rolled off by a Butterworth section of the driver's order, placed so that the
// correction peaks at +12 dB in that end's half of the grid (within 0.05 dB: no further in than
// the limit needs), and the filter times H follows the target times the stated roll-offs
// (closed forms here) within 0.5 dB / 5 degrees from 50 Hz to 10 kHz; the screen's text names
// every corner. The vented box's fourth-order phase turns a full circle about 50 Hz under a
// +12 dB shelf below it: its correction reaches 70 ms before its centre, and the bass is where a
// fault of the design shows first (0 Hz played at twice the gain of the band put 0.64 dB /
// 4.2 degrees of ripple between 50 and 100 Hz).
TEST_F(LinearizerAdvancedChainTest, TheCorrectionIsLimitedAtOneEndOrAtBoth) {
  struct Case {
    const char* name;
    int32_t lowOrder;  // the driver's high-pass (0: none)
    double lowHz;
    int32_t highOrder;  // the driver's low-pass (0: none)
    double highHz;
    double fs;
  };
  const Case cases[] = {
      {"80 Hz high-pass", 2, 80.0, 0, 0.0, 48000.0},
      {"3 kHz low-pass", 0, 0.0, 2, 3000.0, 48000.0},
      {"80 Hz high-pass and 3 kHz low-pass", 2, 80.0, 2, 3000.0, 48000.0},
      {"vented: 50 Hz fourth-order high-pass and 4 kHz low-pass", 4, 50.0, 2, 4000.0, 48000.0},
      // At 44.1 kHz the taps span longer; at 96 kHz the lead is at its 4096 taps (43 ms).
      {"vented at 44.1 kHz", 4, 50.0, 2, 4000.0, 44100.0},
      {"vented at 96 kHz", 4, 50.0, 2, 4000.0, 96000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto h = [&c](double f) {
      Complex v = 1.0;
      if (c.lowOrder > 0) v *= HighPass(c.lowOrder, f, c.lowHz);
      if (c.highOrder > 0) v *= LowPass(c.highOrder, f, c.highHz);
      return v;
    };
    DriverRecord& record = *CurrentDriverRecord;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const Complex v = h(FrequencyGrid[i]);
      record.curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(v)));
      record.curves.spl_phase[i] = float(std::arg(v) * 57.288);
    }
    // The tails beyond the grid fall as the driver does.
    const MinimumPhaseTails tails{20.0f, 6.0f * float(c.lowOrder), 19000.0f,
                                  6.0f * float(c.highOrder)};
    ResetHbtCorrectionCurve();
    ComputeLinearizerCorrection(tails, HbtCorrectionCurve);
    ASSERT_EQ(DesignAdvancedLinearizerFilter(tails, c.fs, nullptr), 0);
    const EqualizerBoostLimit& limit = LinearizerCorrectionLimit();
    ASSERT_TRUE(limit.limited);
    EXPECT_EQ(limit.lowOrder, c.lowOrder);
    EXPECT_EQ(limit.highOrder, c.highOrder);
    const auto rollOffs = [&limit](double f) {
      double g = 1.0;
      if (limit.lowOrder > 0) g *= std::abs(HighPass(limit.lowOrder, f, limit.lowCornerHz));
      if (limit.highOrder > 0) g *= std::abs(LowPass(limit.highOrder, f, limit.highCornerHz));
      return g;
    };
    // The correction's peak in each half of the grid, from the closed forms.
    double peakDb[2] = {-1e9, -1e9};
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = FrequencyGrid[i];
      const double c_db = 20.0 * std::log10(TargetMagnitude(f) * rollOffs(f) / std::abs(h(f)));
      double& peak = peakDb[i < kGridPoints / 2 ? 0 : 1];
      peak = std::max(peak, c_db);
    }
    if (c.lowOrder > 0) {
      EXPECT_NEAR(peakDb[0], 12.0, 0.05);
    }
    if (c.highOrder > 0) {
      EXPECT_NEAR(peakDb[1], 12.0, 0.05);
    }
    EXPECT_LT(std::max(peakDb[0], peakDb[1]), 12.05);
    std::string said = "EQ Boost Limited To +12 dB";
    char part[64];
    if (c.lowOrder > 0) {
      std::snprintf(part, sizeof part, ", Target Rolled Off Below %.0f Hz At %d dB/Oct",
                    double(limit.lowCornerHz), 6 * limit.lowOrder);
      said += part;
    }
    if (c.highOrder > 0) {
      std::snprintf(part, sizeof part, ", Target Rolled Off Above %.0f Hz At %d dB/Oct",
                    double(limit.highCornerHz), 6 * limit.highOrder);
      said += part;
    }
    EXPECT_EQ(DescribeBoostLimit(limit), said);
    const LaDeviation d = LaMeasure(LinkTaps(b_, 1), c.fs, 50.0, h, [&](double f) {
      return TargetMagnitude(f) * rollOffs(f);
    });
    std::printf("[ measured ] %s: corners %.1f / %.1f Hz, peaks %.2f / %.2f dB, lead %d, played "
                "%.3f dB %.2f degrees\n",
                c.name, double(limit.lowCornerHz), double(limit.highCornerHz), peakDb[0],
                peakDb[1], LinearizerFilterLead(), d.db, d.degrees);
    // From 20 Hz to the grid's top the taps play the target or the design says its miss.
    const double top = std::min(0.95 * double(FrequencyGrid[kGridPoints - 1]), 0.45 * c.fs);
    const LaDeviation whole = linearizer_closed_forms::MeasurePlayed(
        LinkTaps(b_, 1), c.fs, LinearizerFilterLead(), 20.0, top, h,
        [&](double f) { return Complex(0.5 * TargetMagnitude(f) * rollOffs(f)); });
    const std::string missed = LinearizerFilterMissText();
    std::printf("[ measured ] %s from 20 Hz: %.3f dB %.2f degrees; said \"%s\"\n", c.name,
                whole.db, whole.degrees, missed.c_str());
    linearizer_closed_forms::ExpectMissSaidAsMeasured(missed, whole);
    if (missed.empty()) {
      EXPECT_LT(d.db, 0.5);
      EXPECT_LT(d.degrees, 5.0);
    }
  }
}

// A deep vented box, a fourth-order Butterworth high-pass at 22 Hz recorded with its phase, under
// the two-way target with its 6 dB peak, at each rate: the taps times the closed-form driver,
// the stated lead taken back, against one half of the target times the stated roll-offs at 0
// degrees from 20 Hz, either play within 0.5 dB / 5 degrees or the line says the miss within
// 10 %. The design's minimum-phase estimate stands some tenths of a dB and degrees off the
// record at the grid's 20 Hz end, where the tail replaces it: a miss judged against the
// design's own correction said 0.68 dB / 7.5 degrees at 44.1 kHz where 0.47 / 8.6 played.
TEST_F(LinearizerAdvancedChainTest, AMissIsWhatTheTapsPlayThroughTheDriver) {
  const auto h = [](double f) { return HighPass(4, f, 22.0); };
  DriverRecord& record = *CurrentDriverRecord;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const Complex v = h(FrequencyGrid[i]);
    record.curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(v)));
    record.curves.spl_phase[i] = float(std::arg(v) * 57.288);
  }
  const MinimumPhaseTails tails{20.0f, 24.0f, 19000.0f, 0.0f};
  for (double fs : {44100.0, 48000.0, 96000.0}) {
    SCOPED_TRACE(fs);
    ResetHbtCorrectionCurve();
    ComputeLinearizerCorrection(tails, HbtCorrectionCurve);
    ASSERT_EQ(DesignAdvancedLinearizerFilter(tails, fs, nullptr), 0);
    const EqualizerBoostLimit limit = LinearizerCorrectionLimit();
    const auto rollOffs = [&limit](double f) {
      double g = 1.0;
      if (limit.lowOrder > 0) g *= std::abs(HighPass(limit.lowOrder, f, limit.lowCornerHz));
      if (limit.highOrder > 0) g *= std::abs(LowPass(limit.highOrder, f, limit.highCornerHz));
      return g;
    };
    const double top = std::min(0.95 * double(FrequencyGrid[kGridPoints - 1]), 0.45 * fs);
    // Over the band the line names (from the grid's first point at or above 20 Hz).
    const LaDeviation whole = linearizer_closed_forms::MeasurePlayed(
        LinkTaps(b_, 1), fs, LinearizerFilterLead(), LinearizerFilterMiss().fromHz, top, h,
        [&](double f) { return Complex(0.5 * TargetMagnitude(f) * rollOffs(f)); });
    const std::string said = LinearizerFilterMissText();
    std::printf("[ measured ] vented BW4 22 Hz at %.0f Hz: lead %d, %.3f dB %.2f degrees; said "
                "\"%s\"\n", fs, LinearizerFilterLead(), whole.db, whole.degrees, said.c_str());
    linearizer_closed_forms::ExpectMissSaidAsMeasured(said, whole);
    // A need said is one the taps could be given: more than they have, no more than the
    // 65536-point impulse the design reads (the energy rule asked 58132 to 83972).
    const FirTapsNeed& need = LinearizerFilterMiss().need;
    if (need.stated) {
      EXPECT_GT(need.taps, kFirTaps);
      EXPECT_LE(need.taps, 65536);
      EXPECT_LT(need.lead, need.taps);
    }
  }
}

// Without step 3, C = 1: the filter's phase is -arg(M D) = -2 arg H.
TEST_F(LinearizerAdvancedChainTest, WithoutTheCorrectionThePhaseIsMinusMinimumAndMeasured) {
  ASSERT_EQ(DesignAdvancedLinearizerFilter(tails_, 48000.0, nullptr), 0);
  const LaDeviation d = LaMeasure(
      LinkTaps(b_, 1), 48000.0, 1500.0, [](double f) { return LaHighPass60(f) * LaHighPass60(f); },
      [this](double f) { return TargetMagnitude(f) * std::abs(LaHighPass60(f)); });
  std::printf("[ measured ] without step 3: %.3f dB, %.2f degrees\n", d.db, d.degrees);
  EXPECT_LT(d.degrees, 3.0);
  EXPECT_LT(d.db, 0.2);
}

// Two corrections in a row (as steps 3 and 4 make them): the second takes M anew when the
// record's curve, its efficiency or the tails changed in between, each case against |S| / |M| of
// the record as it then is (M = 10^((SPL - efficiency) / 20) e^(j arg), the minimum phase of H).
TEST_F(LinearizerAdvancedChainTest, TheCorrectionFollowsWhatItsMinimumPhaseDependsOn) {
  struct Case {
    const char* name;
    std::function<void(DriverRecord&, MinimumPhaseTails&)> change;
    std::function<double(double)> m;  // |M| at f after the change
  };
  const Case cases[] = {
      {"nothing changed", [](DriverRecord&, MinimumPhaseTails&) {},
       [](double f) { return std::abs(LaHighPass60(f)); }},
      {"the record now a 120 Hz high-pass",
       [](DriverRecord& r, MinimumPhaseTails&) { LaSetDriver(r, 120.0); },
       [](double f) { return std::abs(LaHighPassAt(120.0, f)); }},
      {"efficiency 84.0",
       [](DriverRecord& r, MinimumPhaseTails&) {
         CopyFieldText(r.parameters.efficiency, "84.0");
       },
       [](double f) { return std::pow(10.0, 0.3) * std::abs(LaHighPass60(f)); }},
      {"an efficiency that is not a number subtracts 0",
       [](DriverRecord& r, MinimumPhaseTails&) { CopyFieldText(r.parameters.efficiency, "abc"); },
       [](double f) { return std::pow(10.0, 4.5) * std::abs(LaHighPass60(f)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaSetDriver(*CurrentDriverRecord);
    MinimumPhaseTails tails = tails_;
    ComputeLinearizerCorrection(tails, HbtCorrectionCurve);
    c.change(*CurrentDriverRecord, tails);
    ComputeLinearizerCorrection(tails, HbtCorrectionCurve);
    double worst = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = FrequencyGrid[i];
      if (f < 200.0 || f > 5000.0) continue;
      const Complex got(HbtCorrectionCurve[i].re, HbtCorrectionCurve[i].im);
      worst = std::max(worst, std::fabs(LaDb(got) - 20.0 * std::log10(TargetMagnitude(f) / c.m(f))));
    }
    EXPECT_LT(worst, 0.15);
  }
  // A tail changed: M changes where the tail reaches (below the grid's start and its phase
  // across the band), so C is no longer the one of the old tails.
  LaSetDriver(*CurrentDriverRecord);
  ComputeLinearizerCorrection(tails_, HbtCorrectionCurve);
  const std::vector<ComplexPair> old(HbtCorrectionCurve, HbtCorrectionCurve + kGridPoints);
  MinimumPhaseTails flat = tails_;
  flat.toSlope = 0.0f;
  ComputeLinearizerCorrection(flat, HbtCorrectionCurve);
  double moved = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i)
    moved = std::max(moved, std::abs(Complex(HbtCorrectionCurve[i].re, HbtCorrectionCurve[i].im) -
                                     Complex(old[size_t(i)].re, old[size_t(i)].im)));
  EXPECT_GT(moved, 0.01);
}

}  // namespace linearizer_advanced_test
}  // namespace kv
