// The linearizers' way sum against closed forms built here (Butterworth from its poles,
// Linkwitz-Riley as its square, first-order sections), and their phase-correcting filter
// measured by the DTFT of its taps: times e^(+j 2 pi f 100 / fs) (the design's delay) and
// e^(+j arg S) it must come to one half at phase 0.
#include "dsp/solver/linearizer_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/solver/fir_design.h"
#include "dsp/solver/tests/linearizer_closed_forms.h"
#include "dsp/solver/tests/store_blocks.h"
#include "numerics/analog_filter.h"
#include "numerics/fft.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"

namespace kv {
namespace linearizer_filter_test {

using Complex = std::complex<double>;
using linearizer_closed_forms::DefaultTweeter;
using linearizer_closed_forms::DefaultWoofer;
using linearizer_closed_forms::HighPass;
using linearizer_closed_forms::LowPass;
using linearizer_closed_forms::SetSection;
constexpr double kLfPi = std::numbers::pi;

// Linkwitz-Riley 24 dB/oct at 2 kHz between woofer and tweeter, the enclosure's high-pass at
// 0.001 Hz and the tweeter's low-pass at 1e8 Hz (first order): the sum is an all-pass.
LinearizerWaySettings LfAllPassWays() {
  LinearizerWaySettings w = DefaultLinearizerWaySettings();
  SetSection(w, kEnclosureHighPass, kSectionButterworth, 0, "0.001");
  SetSection(w, kWooferLowPass, kSectionLinkwitz, 3, "2000");
  SetSection(w, 6, kSectionLinkwitz, 3, "2000");
  SetSection(w, 7, kSectionButterworth, 0, "100000000");
  return w;
}

Complex LfAllPassTruth(double f) {
  const Complex lr2 = LowPass(2, f, 2000.0), hr2 = HighPass(2, f, 2000.0);
  return HighPass(1, f, 0.001) * lr2 * lr2 + hr2 * hr2 * LowPass(1, f, 1e8);
}

Complex LfDefaultTruth(double f) {
  return DefaultWoofer(f) + DefaultTweeter(f);
}

using LfDeviation = linearizer_closed_forms::FilterDeviation;

// The filter's DTFT at f, times the design's delay back and e^(+j arg S): one half at 0 degrees
// for a perfect phase inverse; the largest deviation over a third-octave-dense sweep.
LfDeviation LfMeasure(const std::vector<double>& taps, double fs, double from, double to,
                      const std::function<Complex(double)>& truth) {
  return linearizer_closed_forms::MeasureFilter(
      taps, fs, from, to, [&](double f) { return std::polar(1.0, std::arg(truth(f))); },
      [](double) { return 1.0; });
}

// Ways changed from the defaults, with the closed form of their sum.
struct LfWaysCase {
  const char* name;
  std::function<void(LinearizerWaySettings&)> change;
  std::function<Complex(double)> truth;
};

class LinearizerFilterTest : public DspStoreTest {
 protected:
  void SetUp() override {
    DspStoreTest::SetUp();
    linearizer_closed_forms::UseTwentyHertzToTwentyKilohertz();
  }
};

// The sum against the closed forms on the grid: the defaults, the all-pass pair (|S| = 1), an
// upper-bass way whose low-pass is OFF (nothing added), a way inverted (that way turned by 180
// degrees) and a 1 ms delay (-360 degrees per kHz).
TEST_F(LinearizerFilterTest, TheWaySumFollowsTheClosedForms) {
  const LfWaysCase cases[] = {
      {"defaults", [](LinearizerWaySettings&) {}, LfDefaultTruth},
      {"all-pass", [](LinearizerWaySettings& w) { w = LfAllPassWays(); }, LfAllPassTruth},
      {"upper bass high-pass only",
       [](LinearizerWaySettings& w) { SetSection(w, 2, kSectionButterworth, 1, "300"); },
       LfDefaultTruth},
      {"tweeter inverted", [](LinearizerWaySettings& w) { w.ways[kTweeterWay].polarity = -1; },
       [](double f) { return DefaultWoofer(f) - DefaultTweeter(f); }},
      {"tweeter 1 ms later",
       [](LinearizerWaySettings& w) {
         CopyFieldText(w.ways[kTweeterWay].delay, kLinearizerTextBytes, "1");
       },
       [](double f) {
         return DefaultWoofer(f) + DefaultTweeter(f) * std::polar(1.0, -2.0 * kLfPi * f / 1000.0);
       }},
  };
  for (const LfWaysCase& c : cases) {
    SCOPED_TRACE(c.name);
    LinearizerWaySettings w = DefaultLinearizerWaySettings();
    c.change(w);
    ComputeLinearizerResponse(w);
    for (int32_t i = 0; i < kGridPoints; i += 7) {
      const double f = FrequencyGrid[i];
      const Complex want = c.truth(f);
      const Complex got{LinearizerSystemResponse[i].re, LinearizerSystemResponse[i].im};
      ASSERT_LT(std::abs(got - want), 4e-3 * std::abs(want) + 1e-6) << f;
    }
  }
  // The all-pass pair is flat.
  ComputeLinearizerResponse(LfAllPassWays());
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const ComplexPair s = LinearizerSystemResponse[i];
    ASSERT_NEAR(std::hypot(s.re, s.im), 1.0, 5e-3) << FrequencyGrid[i];
  }
}

// Silence: each way holding an OFF section; one way on is enough to be heard (the woofer's
// low-pass alone is a way: the enclosure's high-pass is no section of it).
TEST_F(LinearizerFilterTest, EveryWayWithAnOffSectionIsSilence) {
  LinearizerWaySettings w = DefaultLinearizerWaySettings();
  EXPECT_FALSE(LinearizerWaysSilent(w));
  TurnLinearizerSectionsOff(w);
  EXPECT_TRUE(LinearizerWaysSilent(w));
  struct Case {
    int32_t on[2];  // sections turned back on (-1: none)
    bool silent;
  };
  const Case cases[] = {{{0, -1}, true},  {{0, 1}, false}, {{2, -1}, true},
                        {{3, -1}, true},  {{2, 3}, false}, {{8, -1}, false},
                        {{1, 6}, false}, {{1, -1}, false}};
  for (const Case& c : cases) {
    LinearizerWaySettings v = w;
    for (int32_t s : c.on)
      if (s >= 0) v.sections[s].type = kSectionButterworth;
    EXPECT_EQ(LinearizerWaysSilent(v), c.silent) << c.on[0] << " " << c.on[1];
    if (c.silent) {
      EXPECT_EQ(LinearizerSystemValue(v, 1000.0), Complex(0.0, 0.0));
    }
  }
}

// The filter of the all-pass pair and of the default ways against 0.5 at 0 degrees up to 20 kHz
// (the all-pass from 100 Hz, the defaults from 1 kHz; the bass is the next test's), at 48 and
// 44.1 kHz; a 0.5 ms tweeter delay (a steep phase) checks that bin
// k holds S at its own frequency k df: one bin higher would turn it by 1 degree at 1 kHz and
// more above.
TEST_F(LinearizerFilterTest, TheFilterIsThePhaseInverseOfTheSum) {
  struct Case {
    const char* name;
    LinearizerWaySettings ways;
    std::function<Complex(double)> truth;
    double fs, from, db, degrees;
  };
  LinearizerWaySettings late = DefaultLinearizerWaySettings();
  CopyFieldText(late.ways[kTweeterWay].delay, kLinearizerTextBytes, "0.5");
  const Case cases[] = {
      {"all-pass 48k", LfAllPassWays(), LfAllPassTruth, 48000.0, 100.0, 0.15, 0.5},
      {"all-pass 44.1k", LfAllPassWays(), LfAllPassTruth, 44100.0, 100.0, 0.15, 0.5},
      {"defaults 48k", DefaultLinearizerWaySettings(), LfDefaultTruth, 48000.0, 1000.0, 0.15, 1.5},
      {"tweeter 0.5 ms later", late,
       [](double f) {
         return DefaultWoofer(f) + DefaultTweeter(f) * std::polar(1.0, -kLfPi * f / 1000.0);
       },
       48000.0, 1000.0, 0.15, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(DesignLinearizerFilter(c.ways, c.fs), 0);
    const LfDeviation d = LfMeasure(LinkTaps(b_, 1), c.fs, c.from, 20000.0, c.truth);
    std::printf("[ measured ] %s: %.3f dB, %.2f degrees\n", c.name, d.db, d.degrees);
    EXPECT_LT(d.db, c.db);
    EXPECT_LT(d.degrees, c.degrees);
  }
}

// The crossovers a designer linearizes, from 50 Hz up: the default ways, a two-way Linkwitz-
// Riley 24 dB/oct at 2 kHz on a closed box (second-order high-pass, Q 0.707, at 50 Hz), a
// three-way Linkwitz-Riley 24 dB/oct at 300 Hz and 3 kHz and a Linkwitz-Riley 48 dB/oct at
// 1 kHz (the fourth-order Butterworth squared), each summed in closed form here. The filter
// times the sum must be a pure delay of the latency the design says, within 0.5 dB and 5
// degrees, so the correction neither colours the bass nor leaves its phase; the lead stays
// within the taps (at most 4096, 85 ms at 48 kHz).
TEST_F(LinearizerFilterTest, TheCorrectionHoldsFrom50HzUp) {
  const auto lr4Low = [](double f, double fc) {
    const Complex b = LowPass(2, f, fc);
    return b * b;
  };
  const auto lr4High = [](double f, double fc) {
    const Complex b = HighPass(2, f, fc);
    return b * b;
  };
  const auto tweeterTop = [](double f) { return LowPass(2, f, 25000.0); };
  const LfWaysCase cases[] = {
      {"defaults", [](LinearizerWaySettings&) {}, LfDefaultTruth},
      {"LR4 2 kHz on a 50 Hz closed box",
       [](LinearizerWaySettings& w) {
         SetSection(w, kEnclosureHighPass, kSectionButterworth, 1, "50");
       },
       [&](double f) {
         return HighPass(2, f, 50.0) * lr4Low(f, 2000.0) + lr4High(f, 2000.0) * tweeterTop(f);
       }},
      {"three-way LR4 300 Hz / 3 kHz",
       [](LinearizerWaySettings& w) {
         SetSection(w, kWooferLowPass, kSectionLinkwitz, 3, "300");
         SetSection(w, 4, kSectionLinkwitz, 3, "300");
         SetSection(w, 5, kSectionLinkwitz, 3, "3000");
         SetSection(w, 6, kSectionLinkwitz, 3, "3000");
       },
       [&](double f) {
         return HighPass(4, f, 100.0) * lr4Low(f, 300.0) +
                lr4High(f, 300.0) * lr4Low(f, 3000.0) + lr4High(f, 3000.0) * tweeterTop(f);
       }},
      {"LR8 1 kHz",
       [](LinearizerWaySettings& w) {
         SetSection(w, kWooferLowPass, kSectionLinkwitz, 6, "1000");
         SetSection(w, 6, kSectionLinkwitz, 6, "1000");
       },
       [](double f) {
         const Complex low = LowPass(4, f, 1000.0), high = HighPass(4, f, 1000.0);
         return HighPass(4, f, 100.0) * low * low + high * high * LowPass(2, f, 25000.0);
       }},
  };
  for (const LfWaysCase& c : cases) {
    SCOPED_TRACE(c.name);
    LinearizerWaySettings w = DefaultLinearizerWaySettings();
    c.change(w);
    // The settings sum to the closed form (the filter is measured against it below).
    for (double f : {50.0, 200.0, 2000.0})
      ASSERT_LT(std::abs(LinearizerSystemValue(w, f) - c.truth(f)), 5e-3 * std::abs(c.truth(f)));
    for (double fs : {48000.0, 44100.0}) {
      ASSERT_EQ(DesignLinearizerFilter(w, fs), 0);
      const int32_t lead = LinearizerFilterLead();
      const LfDeviation d = LfMeasure(LinkTaps(b_, 1), fs, 50.0, 20000.0, c.truth);
      std::printf("[ measured ] %s at %.0f Hz: lead %d taps (%.1f ms), %.3f dB, %.2f degrees\n",
                  c.name, fs, lead, 1000.0 * lead / fs, d.db, d.degrees);
      EXPECT_LT(d.db, 0.5);
      EXPECT_LT(d.degrees, 5.0);
      EXPECT_GE(lead, kFirRotationTaps);
      EXPECT_LE(lead, kFirMaxLeadTaps);
    }
  }
}

// Boxes, crossovers and rates a designer meets, each summed in closed form here (Butterworth from
// its poles, Linkwitz-Riley as the square of its Butterworth half) and set only through the rows
// and corners the screens offer: the taps' transform times the sum, with the stated lead's delay
// taken back, either plays one half at 0 degrees within 0.5 dB and 5 degrees from 20 Hz to
// 20 kHz (below 0.45 fs) or the design says by how much it misses, each figure within 10 % of
// the one measured here. A lead the taps hold is the one the filter delays by (its phase is
// measured with it); the deepest boxes ask for more lead than 8192 taps can hold, and say so.
TEST_F(LinearizerFilterTest, EachSystemPlaysItsCorrectionOrSaysItsMiss) {
  const auto lr = [](int32_t half, double f, double fc, bool high) {
    const Complex b = high ? HighPass(half, f, fc) : LowPass(half, f, fc);
    return b * b;
  };
  const auto tweeterTop = [](double f) { return LowPass(2, f, 25000.0); };
  // Row of a Butterworth order on the slope lists (orders 1..6 and 8).
  const auto row = [](int32_t order) { return order == 8 ? 6 : order - 1; };
  struct Case {
    const char* name;
    int32_t boxOrder;
    const char* boxHz;
    double boxFc;
    int32_t crossHalf;  // Linkwitz-Riley of twice this Butterworth order, woofer to the next way
    const char* crossHz;
    double crossFc;
    bool threeWay;      // a midrange way from the crossover up to an LR4 at 2 kHz
    double fs;
    // False where the taps cannot hold the lead and ring-out the correction needs (at most 1e-6
    // of its energy left out): an odd order's quarter turn at 0 Hz rings as 1 / t for ever, which
    // no lead holds, and a BW8 at 20 Hz needs about 7400 taps of lead at 48 kHz and 14000 at
    // 96 kHz, though the taps may still play it within the bounds.
    bool held;
  };
  const Case cases[] = {
      {"BW2 50 Hz, LR4 2 kHz, 44.1 kHz", 2, "50", 50.0, 2, "2000", 2000.0, false, 44100.0, true},
      {"BW3 100 Hz, LR4 2 kHz, 96 kHz", 3, "100", 100.0, 2, "2000", 2000.0, false, 96000.0, false},
      {"BW4 20 Hz, LR4 2 kHz, 96 kHz", 4, "20", 20.0, 2, "2000", 2000.0, false, 96000.0, true},
      {"BW4 25 Hz, LR8 80 Hz, LR4 2 kHz, 96 kHz", 4, "25", 25.0, 4, "80", 80.0, true, 96000.0,
       true},
      {"BW5 40 Hz, LR4 300 Hz, LR4 2 kHz, 48 kHz", 5, "40", 40.0, 2, "300", 300.0, true, 48000.0,
       false},
      {"BW6 30 Hz, LR8 1 kHz, 44.1 kHz", 6, "30", 30.0, 4, "1000", 1000.0, false, 44100.0, true},
      // A sixth-order box under a fourth-order tweeter high-pass: the two cancel at a few
      // millihertz, and an energy rule never settles there (it asked 97492 taps, more than the
      // impulse the design reads).
      {"BW6 20 Hz, LR4 2 kHz, 96 kHz", 6, "20", 20.0, 2, "2000", 2000.0, false, 96000.0, false},
      {"BW8 20 Hz, LR4 2 kHz, 48 kHz", 8, "20", 20.0, 2, "2000", 2000.0, false, 48000.0, false},
      {"BW8 20 Hz, LR4 2 kHz, 96 kHz", 8, "20", 20.0, 2, "2000", 2000.0, false, 96000.0, false},
      {"BW8 100 Hz, LR8 500 Hz, 48 kHz", 8, "100", 100.0, 4, "500", 500.0, false, 48000.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinearizerWaySettings w = DefaultLinearizerWaySettings();
    SetSection(w, kEnclosureHighPass, kSectionButterworth, row(c.boxOrder), c.boxHz);
    const int32_t crossRow = c.crossHalf == 4 ? 6 : 3;
    SetSection(w, kWooferLowPass, kSectionLinkwitz, crossRow, c.crossHz);
    if (c.threeWay) {
      SetSection(w, 4, kSectionLinkwitz, crossRow, c.crossHz);
      SetSection(w, 5, kSectionLinkwitz, 3, "2000");
    } else {
      SetSection(w, 6, kSectionLinkwitz, crossRow, c.crossHz);
    }
    const auto truth = [&c, &lr, &tweeterTop](double f) {
      const Complex woofer = HighPass(c.boxOrder, f, c.boxFc) * lr(c.crossHalf, f, c.crossFc, false);
      if (!c.threeWay) return woofer + lr(c.crossHalf, f, c.crossFc, true) * tweeterTop(f);
      return woofer + lr(c.crossHalf, f, c.crossFc, true) * lr(2, f, 2000.0, false) +
             lr(2, f, 2000.0, true) * tweeterTop(f);
    };
    for (double f : {20.0, 100.0, 1000.0, 5000.0})
      ASSERT_LT(std::abs(LinearizerSystemValue(w, f) - truth(f)), 5e-3 * std::abs(truth(f))) << f;
    ASSERT_EQ(DesignLinearizerFilter(w, c.fs), 0);
    const int32_t lead = LinearizerFilterLead();
    const FirLeadSplit& split = LinearizerFilterMiss().split;
    const double top = std::min(20000.0, 0.45 * c.fs);
    const LfDeviation d = linearizer_closed_forms::MeasurePlayed(
        LinkTaps(b_, 1), c.fs, lead, 20.0, top,
        [&truth](double f) { return std::polar(1.0, std::arg(truth(f))); },
        [](double) { return Complex(0.5); });
    const std::string said = LinearizerFilterMissText();
    std::printf("[ measured ] %s: lead %d (needs %d + %d), %.3f dB / %.2f deg; said \"%s\"\n",
                c.name, lead, split.neededLead, split.neededTail, d.db, d.degrees, said.c_str());
    linearizer_closed_forms::ExpectMissSaidAsMeasured(said, d);
    if (!c.held) {
      EXPECT_FALSE(split.held);
    }
    EXPECT_GE(lead, kFirRotationTaps);
    EXPECT_LE(lead, kFirMaxLeadTaps);
    if (split.held) {
      EXPECT_EQ(lead, split.neededLead);
      EXPECT_LE(split.neededLead + split.neededTail, kFirTaps);
    } else {
      EXPECT_GT(split.neededLead + split.neededTail, kFirTaps);
    }
    const FirTapsNeed& need = LinearizerFilterMiss().need;
    std::printf("[ measured ] %s: need stated %d, %d taps, lead %d\n", c.name, int(need.stated),
                need.taps, need.lead);
    if (need.stated) {
      EXPECT_NE(said.find("; It Needs " + std::to_string(need.taps) + " Taps (Lead " +
                          std::to_string(need.lead) + "), The Filter Has 8192"),
                std::string::npos)
          << said;
      // A need the taps could be given: more than the filter has, no more than the 65536-point
      // impulse the design reads, a lead no longer than the box's slowest poles (sigma = 2 pi fc
      // sin(pi / 2n)) ring before the centre down to a tenth of what 5 degrees allow
      // (ln(10 / sin 5 deg) / sigma),
      EXPECT_GT(need.taps, kFirTaps);
      EXPECT_LE(need.taps, 65536);
      const double sigma = 2.0 * kLfPi * c.boxFc * std::sin(kLfPi / (2.0 * c.boxOrder));
      EXPECT_LE(need.lead, c.fs * std::log(10.0 / std::sin(5.0 * kLfPi / 180.0)) / sigma);
      // and the taps would play it: the ideal inverse of the closed-form sum, e^(-j arg S) on
      // the bins of a 65536-point transform, cut to the taps and lead stated (its
      // first 32 and last 256 faded) plays one half at 0 degrees from 20 Hz (the real parts of a
      // one-sided transform play each bin at half its value: e^(-j arg S) goes in).
      constexpr int32_t kPoints = 65536;
      std::vector<float> x(2 * kPoints, 0.0f);
      for (int32_t k = 0; k < kPoints / 2; ++k) {
        const double f = (k == 0 ? 0.001 : double(k)) * c.fs / kPoints;
        const Complex v = std::polar(1.0, -std::arg(truth(f)));
        x[2 * size_t(k)] = float(k == 0 ? 0.5 * v.real() : v.real());
        x[2 * size_t(k) + 1] = float(k == 0 ? 0.5 * v.imag() : v.imag());
      }
      ComplexFft(2 * kPoints, 1, x.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
      std::vector<double> cut(size_t(need.taps));
      for (int32_t n = 0; n < need.taps; ++n) {
        double w = 1.0;
        if (n < 32) w *= 0.5 - 0.5 * std::cos(kLfPi * (n + 0.5) / 32.0);
        if (need.taps - 1 - n < 256) w *= 0.5 - 0.5 * std::cos(kLfPi * (need.taps - n - 0.5) / 256.0);
        cut[size_t(n)] = w * x[2 * size_t(((n - need.lead) % kPoints + kPoints) % kPoints)];
      }
      LfDeviation given;
      for (double f = 20.0; f < top; f *= std::pow(2.0, 1.0 / 12.0)) {
        const Complex h = linearizer_closed_forms::TapsAt(cut, f, c.fs) *
                          std::polar(2.0, std::arg(truth(f)) + 2.0 * kLfPi * f * need.lead / c.fs);
        given.db = std::max(given.db, std::fabs(20.0 * std::log10(std::abs(h))));
        given.degrees = std::max(given.degrees, std::fabs(std::arg(h)) * 180.0 / kLfPi);
      }
      std::printf("[ measured ] %s: %d taps with lead %d play %.3f dB / %.2f deg\n", c.name,
                  need.taps, need.lead, given.db, given.degrees);
      EXPECT_LT(given.db, 0.5);
      EXPECT_LT(given.degrees, 5.0);
    } else {
      EXPECT_EQ(said.find("It Needs"), std::string::npos) << said;
    }
  }
}

// The design is kept with all it read. Each input changed alone (a section's type, slope and
// corner, a way's delay and polarity, the rate) designs anew, and the taps are the phase inverse
// of that input's own closed-form sum from 1 kHz (within the defaults' 0.15 dB / 1.5 degrees);
// the same inputs again design nothing, and put back the kept taps, lead and miss after another
// design (the advanced screen's) and another writer of link 1 took them over.
TEST_F(LinearizerFilterTest, EveryInputDesignsAnewAndARepeatPutsTheKeptFilterBack) {
  struct Case {
    const char* name;
    std::function<void(LinearizerWaySettings&)> change;
    double fs;
    std::function<Complex(double)> truth;
  };
  const auto lr4Low = [](double f) {
    const Complex b = LowPass(2, f, 2000.0);
    return b * b;
  };
  const Case cases[] = {
      {"defaults", [](LinearizerWaySettings&) {}, 48000.0, LfDefaultTruth},
      {"box corner 20 Hz",
       [](LinearizerWaySettings& w) {
         CopyFieldText(w.sections[kEnclosureHighPass].corner, kLinearizerTextBytes, "20");
       },
       48000.0, [&](double f) { return HighPass(4, f, 20.0) * lr4Low(f) + DefaultTweeter(f); }},
      {"box slope 12 dB/oct", [](LinearizerWaySettings& w) { w.sections[0].slope = 1; }, 48000.0,
       [&](double f) { return HighPass(2, f, 100.0) * lr4Low(f) + DefaultTweeter(f); }},
      {"tweeter's low-pass OFF", [](LinearizerWaySettings& w) { w.sections[7].type = kSectionOff; },
       48000.0, DefaultWoofer},
      {"tweeter 0.5 ms later",
       [](LinearizerWaySettings& w) {
         CopyFieldText(w.ways[kTweeterWay].delay, kLinearizerTextBytes, "0.5");
       },
       48000.0,
       [](double f) {
         return DefaultWoofer(f) + DefaultTweeter(f) * std::polar(1.0, -kLfPi * f / 1000.0);
       }},
      {"tweeter inverted", [](LinearizerWaySettings& w) { w.ways[kTweeterWay].polarity = -1; },
       48000.0, [](double f) { return DefaultWoofer(f) - DefaultTweeter(f); }},
      {"44.1 kHz", [](LinearizerWaySettings&) {}, 44100.0, LfDefaultTruth},
  };
  // A design none of the cases repeats, whatever an earlier test left kept.
  ASSERT_EQ(DesignLinearizerFilter(LfAllPassWays(), 96000.0), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinearizerWaySettings w = DefaultLinearizerWaySettings();
    c.change(w);
    const int32_t designs = LinearizerFilterDesignCount();
    ASSERT_EQ(DesignLinearizerFilter(w, c.fs), 0);
    EXPECT_EQ(LinearizerFilterDesignCount(), designs + 1);
    const std::vector<double> taps = LinkTaps(b_, 1);
    const LfDeviation d = LfMeasure(taps, c.fs, 1000.0, 20000.0, c.truth);
    EXPECT_LT(d.db, 0.15);
    EXPECT_LT(d.degrees, 1.5);
    const int32_t lead = LinearizerFilterLead();
    const std::string miss = LinearizerFilterMissText();

    // Another writer of link 1 in between, and once the advanced design with its own taps,
    // lead and miss.
    if (&c == &cases[0]) {
      ResetHbtCorrectionCurve();
      ASSERT_EQ(DesignAdvancedLinearizerFilter({20.0f, 0.0f, 10000.0f, 0.0f}, c.fs, nullptr), 0);
      EXPECT_NE(LinkTaps(b_, 1), taps);
    }
    const std::vector<float> silence(kFirTaps, 0.0f);
    ASSERT_EQ(DesignLinkFromTaps(silence.data(), 1), 0);
    ASSERT_EQ(DesignLinearizerFilter(w, c.fs), 0);
    EXPECT_EQ(LinearizerFilterDesignCount(), designs + 1);
    EXPECT_EQ(LinkTaps(b_, 1), taps);
    EXPECT_EQ(LinearizerFilterLead(), lead);
    EXPECT_EQ(LinearizerFilterMissText(), miss);
  }
  // A way's gain is no input of the system's sum: nothing is designed.
  LinearizerWaySettings w = DefaultLinearizerWaySettings();
  CopyFieldText(w.ways[kWooferWay].gain, kLinearizerTextBytes, "6.0");
  ASSERT_EQ(DesignLinearizerFilter(w, 48000.0), 0);
  const int32_t designs = LinearizerFilterDesignCount();
  CopyFieldText(w.ways[kWooferWay].gain, kLinearizerTextBytes, "-3.0");
  ASSERT_EQ(DesignLinearizerFilter(w, 48000.0), 0);
  EXPECT_EQ(LinearizerFilterDesignCount(), designs);
}

// A design without a rate refuses and keeps the filter it had; a correction that is not finite
// (the advanced design's curve holding a NaN) leaves link 1 silent and says so (1).
TEST_F(LinearizerFilterTest, ADesignWithoutARateOrFiniteBinsRefuses) {
  ASSERT_EQ(DesignLinearizerFilter(DefaultLinearizerWaySettings(), 48000.0), 0);
  const std::vector<double> before = LinkTaps(b_, 1);
  EXPECT_EQ(DesignLinearizerFilter(DefaultLinearizerWaySettings(), 0.0), 1);
  EXPECT_EQ(LinkTaps(b_, 1), before);
  ResetHbtCorrectionCurve();
  HbtCorrectionCurve[300] = {std::numeric_limits<float>::quiet_NaN(), 0.0f};
  const MinimumPhaseTails tails{20.0f, 0.0f, 10000.0f, 0.0f};
  EXPECT_EQ(DesignAdvancedLinearizerFilter(tails, 48000.0, nullptr), 1);
  for (double t : LinkTaps(b_, 1)) ASSERT_EQ(t, 0.0);
  ResetHbtCorrectionCurve();
}

// Below the band the filter still plays one half: only the real parts of the one-sided
// transform become taps, so bin 0, which has no mirror, must go in at half its value like every
// other bin. At its full value it would add a constant of half bin 0 to all 8192 taps: 0 Hz
// played near 0.85 in place of 0.5 and, shaped by the windows, a ripple across the bass. From 0
// to 50 Hz in quarter bins, against |S / S| = 1 and the phase of S (the woofer's fourth-order
// high-pass at 100 Hz turns a full circle towards 0 Hz, so 0 Hz itself is at 0 degrees).
TEST_F(LinearizerFilterTest, ZeroHertzAndTheBinsAbovePlayAtOneHalf) {
  for (double fs : {48000.0, 44100.0}) {
    SCOPED_TRACE(fs);
    ASSERT_EQ(DesignLinearizerFilter(DefaultLinearizerWaySettings(), fs), 0);
    const std::vector<double> taps = LinkTaps(b_, 1);
    double sum = 0.0;
    for (double t : taps) sum += t;
    EXPECT_NEAR(sum, 0.5, 0.005);  // the gain at 0 Hz
    const double quarter = fs / 8192.0 / 4.0;
    const LfDeviation d = LfMeasure(taps, fs, quarter, 50.0, LfDefaultTruth);
    std::printf("[ measured ] %.0f Hz: 0 Hz plays %.4f, %.3f dB / %.2f degrees from %.2f Hz\n",
                fs, sum, d.db, d.degrees, quarter);
    EXPECT_LT(d.db, 0.1);
    EXPECT_LT(d.degrees, 1.0);
  }
}

// The enclosure's high-pass set OFF is no section: the woofer way is its low-pass alone, summed
// with the tweeter (the plain Linkwitz-Riley pair is then an all-pass of magnitude one), and the
// ways are silent only when the woofer's own low-pass is OFF.
TEST_F(LinearizerFilterTest, AnEnclosureSetOffLeavesTheWooferWay) {
  LinearizerWaySettings w = DefaultLinearizerWaySettings();
  w.sections[kEnclosureHighPass].type = kSectionOff;
  for (double f : {20.0, 100.0, 2000.0, 10000.0}) {
    const Complex lr = LowPass(2, f, 2000.0), hr = HighPass(2, f, 2000.0);
    const Complex want = lr * lr + DefaultTweeter(f);
    EXPECT_LT(std::abs(LinearizerSystemValue(w, f) - want), 5e-3 * std::abs(want)) << f;
    EXPECT_NEAR(std::abs(LinearizerSystemValue(w, f)), std::abs(hr * hr + lr * lr), 0.02) << f;
  }
  TurnLinearizerSectionsOff(w);
  w.sections[kWooferLowPass].type = kSectionLinkwitz;
  EXPECT_FALSE(LinearizerWaysSilent(w));
  EXPECT_GT(std::abs(LinearizerSystemValue(w, 100.0)), 0.9);
  w.sections[kWooferLowPass].type = kSectionOff;
  w.sections[kEnclosureHighPass].type = kSectionButterworth;
  EXPECT_TRUE(LinearizerWaysSilent(w));
}

// Every row of the type and slope lists, in every section: a Linkwitz on the 6, 18 or 30 dB/oct
// row has no Linkwitz-Riley form (a Butterworth squared is of even order) and is refused with
// "Option NOT Applicable", the design leaving link 1 as it was; the advanced screen's check
// reads no enclosure. Every other row is a section that plays: a way of it alone is 3.01 dB down
// at its corner (Bessel, Butterworth: half the power), 6.02 dB for a Linkwitz-Riley (the square
// of a Butterworth half); OFF silences the way.
TEST_F(LinearizerFilterTest, EveryRowOfTheListsIsASectionOrRefused) {
  ASSERT_EQ(DesignLinearizerFilter(DefaultLinearizerWaySettings(), 48000.0), 0);
  const std::vector<double> kept = LinkTaps(b_, 1);
  for (int32_t section = 0; section < kLinearizerSectionCount; ++section)
    for (int32_t type = 0; type < kLinearizerSectionTypes; ++type)
      for (int32_t slope = 0; slope < kLinearizerSlopeRows; ++slope) {
        SCOPED_TRACE(std::to_string(section) + " " + kLinearizerSectionTypeNames[size_t(type)] +
                     " " + (IsLinearizerHighPass(section) ? kLinearizerHighPassSlopeNames
                                                          : kLinearizerLowPassSlopeNames)[size_t(slope)]);
        LinearizerWaySettings w = DefaultLinearizerWaySettings();
        TurnLinearizerSectionsOff(w);
        // The section alone in its way: the other section of a two-section way set to a
        // Butterworth 6 dB/oct far outside the band (1e-3 Hz or 1e8 Hz), the woofer's
        // enclosure left OFF.
        SetSection(w, section, type, slope, "1000");
        const int32_t way = LinearizerWayOfSection(section);
        if (way != kSuperTweeterWay && section != kEnclosureHighPass) {
          const int32_t other = IsLinearizerHighPass(section) ? section + 1 : section - 1;
          if (other != kEnclosureHighPass)
            SetSection(w, other, kSectionButterworth, 0, IsLinearizerHighPass(other) ? "0.001" : "1e8");
        }
        if (section == kEnclosureHighPass) SetSection(w, kWooferLowPass, kSectionButterworth, 0, "1e8");
        const bool odd = type == kSectionLinkwitz && (slope == 0 || slope == 2 || slope == 4);
        EXPECT_EQ(LinearizerSectionFault(w, kEnclosureHighPass), odd ? "Option NOT Applicable" : "");
        EXPECT_EQ(LinearizerSectionFault(w, kWooferLowPass),
                  odd && section != kEnclosureHighPass ? "Option NOT Applicable" : "");
        if (odd) {
          EXPECT_EQ(DesignLinearizerFilter(w, 48000.0), 2);
          EXPECT_EQ(LinkTaps(b_, 1), kept);
          continue;
        }
        const double db = 20.0 * std::log10(std::abs(LinearizerSystemValue(w, 1000.0)) + 1e-300);
        if (type == kSectionOff) {
          // The enclosure OFF is no section: its way is the woofer's low-pass alone.
          if (section == kEnclosureHighPass) {
            EXPECT_NEAR(db, 0.0, 0.01);
          } else {
            EXPECT_LT(db, -200.0);
          }
          continue;
        }
        EXPECT_NEAR(db, type == kSectionLinkwitz ? -6.02 : -3.01, 0.1);
      }
}

}  // namespace linearizer_filter_test
}  // namespace kv
