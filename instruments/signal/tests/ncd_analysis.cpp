// The non-coherence analyser's computing against hand computations: the windows' formulas,
// the delay and range rules, the band means of known spectra, the reference's gain,
// normalisation and calibration on one frame's means, and the coherence of frames whose
// cross-spectrum is worked out by hand.
#include "instruments/signal/ncd_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "instruments/signal/spectrum_analysis.h"

namespace kv {
namespace {

constexpr double kNcdTestPi = 3.14159265358979323846;

std::vector<float> NcdTestAxis(double start, double stop) {
  std::vector<float> f(750);
  for (int32_t i = 0; i < 750; ++i) f[size_t(i)] = float(start * std::pow(stop / start, i / 750.0));
  return f;
}

// ---- Windows and rules ---------------------------------------------------------------

TEST(NcdWindows, EachWindowFollowsItsFormula) {
  constexpr int32_t n = 65536;  // the analysis length; the window holds n / 2 entries
  struct Case {
    int32_t type;
    std::function<double(int32_t)> value;
  };
  const std::vector<Case> cases = {
      {0, [](int32_t i) {
         const double x = 2 * kNcdTestPi * i / (n / 2);
         return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
       }},
      {1, [](int32_t i) { return 2.0 * std::pow(std::sin(kNcdTestPi * i / (n / 2)), 2); }},
      {2, [](int32_t i) { return std::sin(kNcdTestPi * i / (n / 2)); }},
      {3, [](int32_t i) {
         const double x = 2 * kNcdTestPi * i / (n / 2);
         return 1 - 1.24 * std::cos(x) + 0.244 * std::cos(2 * x) - 0.00305 * std::cos(3 * x);
       }},
      {4, [](int32_t i) {
         if (i < n / 32 || i >= 15 * n / 32) return 0.6 * (1 - std::cos(32 * kNcdTestPi * i / n));
         return 1.2;
       }},
  };
  std::vector<float> w(n / 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(kNcdWindowTexts[c.type]);
    BuildNcdWindow(c.type, w.data(), n / 2);
    for (int32_t i = 0; i < n / 2; i += 7) ASSERT_NEAR(w[size_t(i)], c.value(i), 1e-6) << i;
    ASSERT_NEAR(w[n / 2 - 1], c.value(n / 2 - 1), 1e-6);
  }
  // The semi-rectangular window's flanks meet its flat top.
  BuildNcdWindow(4, w.data(), n / 2);
  EXPECT_NEAR(w[n / 32], 1.2, 1e-6);
  EXPECT_NEAR(w[15 * n / 32 - 1], 1.2, 1e-6);
}

TEST(NcdRules, DelayRangeAndGain) {
  struct DelayCase {
    double rate, ms;
    int32_t samples;
  };
  for (const DelayCase& c : std::vector<DelayCase>{{48000, 0.0, 0},
                                                   {48000, -3.0, 0},
                                                   {48000, std::numeric_limits<double>::quiet_NaN(), 0},
                                                   {48000, 1.0, 49},
                                                   {44100, 1.0, 45},
                                                   {96000, 0.5, 49},
                                                   {48000, 341.3, 16383},  // 16,383.4
                                                   {48000, 400.0, 16383}})
    EXPECT_EQ(NcdDelaySamples(c.rate, c.ms), c.samples) << c.rate << " " << c.ms;

  struct ClampCase {
    double in, out;
  };
  for (const ClampCase& c : std::vector<ClampCase>{{std::numeric_limits<double>::quiet_NaN(), 1.0},
                                                   {0.0, 1.0},
                                                   {1.0, 1.0},
                                                   {-50.0, 1.0},
                                                   {1.5, 1.5},
                                                   {20000.0, 20000.0},
                                                   {98686.91, 98686.91},
                                                   {98687.0, 98686.906}})
    EXPECT_DOUBLE_EQ(ClampNcdFrequency(c.in), c.out) << c.in;

  EXPECT_NEAR(NcdReferenceGain(24500), 0.05, 1e-12);
  EXPECT_NEAR(NcdReferenceGain(5000), 2.0, 1e-12);
  EXPECT_NEAR(NcdReferenceGain(15000), 1.0, 1e-12);
}

TEST(NcdRules, AxisIndexIsTheLastPointNotAboveTheValue) {
  const std::vector<float> f = NcdTestAxis(20, 20000);
  struct Case {
    double hz;
    int32_t index;
  };
  for (const Case& c : std::vector<Case>{{1.0, 0},
                                         {19.99, 0},
                                         {double(f[0]), 0},
                                         {double(f[10]), 10},
                                         {0.5 * (double(f[10]) + double(f[11])), 10},
                                         {double(f[749]), 749},
                                         {98686.906, 749}})
    EXPECT_EQ(NcdAxisIndex(f.data(), c.hz), c.index) << c.hz;
}

TEST(NcdRules, DisplayHeightsOfLevelsAndCoherence) {
  // 10 dB/dev: 30 log10 P - 126; 3 dB/dev: 100 log10 P - 1260; each within 1..420.
  EXPECT_NEAR(NcdDisplayLevel(1e8, 2), 30 * 8 - 126, 1e-6);
  EXPECT_NEAR(NcdDisplayLevel(1e13, 0), 40, 1e-6);
  EXPECT_EQ(NcdDisplayLevel(0.0, 2), 1.0);
  EXPECT_EQ(NcdDisplayLevel(1e30, 3), 420.0);
  // 1 - g2 = 0.01: 10 % non-coherent, 30 log10 10 + 90 = 120; 1 % gives 90; coherent gives 0.
  EXPECT_NEAR(NcdDisplayValue(0.99), 120.0, 1e-9);
  EXPECT_NEAR(NcdDisplayValue(0.9999), 90.0, 1e-9);
  EXPECT_EQ(NcdDisplayValue(1.0), 0.0);
  EXPECT_EQ(NcdDisplayValue(1.0 - 1e-16), 0.0);
}

// ---- Band means ----------------------------------------------------------------------

// Every bin 1 + 2j: a band of c bins has the mean c (1 + 2j) / (c + 1) and the power 5c / (c + 1);
// bands above half the rate have no bins, a zero mean and the bottom level.
TEST(NcdBands, MeansDivideByTheBinCountPlusOne) {
  const std::vector<float> f = NcdTestAxis(10, 100000);
  const double bw = 44100.0 / 32768;
  std::vector<float> t(2 * 32768);
  for (size_t i = 0; i < t.size(); i += 2) {
    t[i] = 1.0f;
    t[i + 1] = 2.0f;
  }
  std::vector<NcdComplex> means(749);
  std::vector<double> power(749);
  NcdBandMeans(t.data(), bw, f.data(), means.data(), power.data());
  int32_t empty = 0;
  for (int32_t k = 0; k < 749; ++k) {
    const int32_t lo = int32_t(std::floor(f[size_t(k)] / bw));
    const int32_t hi = std::min(int32_t(std::floor(f[size_t(k + 1)] / bw)), 16384);
    const double c = lo <= hi ? hi - lo + 1 : 0;
    ASSERT_NEAR(means[size_t(k)].real(), c / (c + 1), 1e-12) << k;
    ASSERT_NEAR(means[size_t(k)].imag(), 2 * c / (c + 1), 1e-12) << k;
    ASSERT_NEAR(power[size_t(k)], 5 * c / (c + 1), 1e-12) << k;
    if (c == 0 && f[size_t(k)] > 22050) {
      ++empty;
      EXPECT_EQ(NcdDisplayLevel(power[size_t(k)], 2), 1.0);
    }
  }
  EXPECT_GT(empty, 100);  // 22.05 to 100 kHz: a good part of the axis
}

// ---- One frame's reference ------------------------------------------------------------

class NcdFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = std::make_unique<NcdAnalysis>();
    BuildNcdWindow(0, a_->window.data(), kNcdWindowPoints);
    a_->ClearRun();
    axis_ = NcdTestAxis(20, 20000);
    o_.axis = axis_.data();
    o_.fromIndex = 0;
    o_.toIndex = 749;
    // Two tones and a little of a third on both channels.
    for (int32_t j = 0; j < kNcdFrames; ++j) {
      block_[size_t(j)] = float(8000 * std::sin(2 * kNcdTestPi * 1000.0 * j / 48000.0) +
                                3000 * std::sin(2 * kNcdTestPi * 150.0 * j / 48000.0 + 0.3) +
                                200 * std::cos(2 * kNcdTestPi * 7000.0 * j / 48000.0));
    }
  }
  std::unique_ptr<NcdAnalysis> a_;
  std::vector<float> axis_;
  NcdFrameOptions o_;
  std::array<float, kNcdFrames> block_{};
};

TEST_F(NcdFrame, SigAdjGainScalesOnlyTheReferenceMeans) {
  AnalyseNcdFrame(*a_, block_.data(), block_.data(), o_);
  const auto signal = a_->signalMeans;
  for (const int32_t position : {24500, 5000}) {
    SCOPED_TRACE(position);
    const double g = position == 24500 ? 0.05 : 2.0;
    a_->ClearRun();
    o_.gain = NcdReferenceGain(position);
    AnalyseNcdFrame(*a_, block_.data(), block_.data(), o_);
    // Float transforms: compared against the largest mean.
    double top = 0;
    for (const NcdComplex& m : signal) top = std::max(top, std::abs(m));
    for (int32_t k = 0; k < kNcdBands; ++k) {
      ASSERT_NEAR(std::abs(a_->signalMeans[size_t(k)] - signal[size_t(k)]) / top, 0.0, 1e-9) << k;
      ASSERT_NEAR(std::abs(a_->referenceMeans[size_t(k)] - g * signal[size_t(k)]) / (g * top), 0.0, 1e-6) << k;
    }
  }
}

// n = sqrt(max |B_s|^2 / max |B_r|^2) with both maxima at least 1.
TEST_F(NcdFrame, NormalizeScalesTheReferenceByTheRatioOfTheLargestMeans) {
  struct Case {
    double signalTop, referenceTop, n;
  };
  for (const Case& c : std::vector<Case>{{4.0, 2.0, 2.0}, {3.0, 12.0, 0.25}, {0.5, 4.0, 0.25}, {0.2, 0.1, 1.0}}) {
    std::vector<NcdComplex> s(749, NcdComplex(0.01, 0)), r(749, NcdComplex(0, 0.01));
    s[100] = NcdComplex(0, c.signalTop);
    r[300] = NcdComplex(c.referenceTop, 0);
    const std::vector<NcdComplex> before = r;
    EXPECT_NEAR(NormalizeNcdReference(s.data(), r.data()), c.n, 1e-12);
    EXPECT_NEAR(std::abs(r[300] - c.n * before[300]), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(r[5] - c.n * before[5]), 0.0, 1e-12);
  }
  // Through a frame: the signal at twice the reference's level reads n = 2.
  std::array<float, kNcdFrames> twice{};
  for (int32_t j = 0; j < kNcdFrames; ++j) twice[size_t(j)] = 2 * block_[size_t(j)];
  o_.normalize = true;
  AnalyseNcdFrame(*a_, block_.data(), twice.data(), o_);
  EXPECT_NEAR(a_->norm, 2.0, 1e-5);
}

// A record of +6 dB and 30 degrees multiplies the reference means by 10^(6/20) e^(j 30 deg).
TEST_F(NcdFrame, CalibrationTurnsAndScalesTheReferenceMeans) {
  AnalyseNcdFrame(*a_, block_.data(), block_.data(), o_);
  const auto plain = a_->referenceMeans;
  std::vector<float> level(757, 6.0f), phase(757, 30.0f);
  o_.calLevelDb = level.data();
  o_.calPhaseDeg = phase.data();
  a_->ClearRun();
  AnalyseNcdFrame(*a_, block_.data(), block_.data(), o_);
  const NcdComplex factor = std::polar(std::pow(10.0, 6.0 / 20.0), 30.0 * kNcdTestPi / 180.0);
  for (int32_t k = 0; k < kNcdBands; ++k) {
    const double scale = std::abs(plain[size_t(k)]) + 1e-3;
    ASSERT_NEAR(std::abs(a_->referenceMeans[size_t(k)] - factor * plain[size_t(k)]) / scale, 0.0, 1e-6) << k;
  }
  // A turned and scaled reference is as coherent as before: one frame, gamma^2 = 1.
  EXPECT_NEAR(a_->ncd, 0.001, 1e-6);
}

// At the ends of the calibration's range (+-200 dB) the reference is scaled by 1e+-10 and the
// frame still reads a number: at +200 dB coherent, the floor 0.001 %; at -200 dB the reference
// sinks to the analysis's power floor, which takes some coherence, but a reading it stays.
TEST_F(NcdFrame, CalibrationAtTheEndsOfItsRangeReadsANumber) {
  for (const float db : {200.0f, -200.0f}) {
    SCOPED_TRACE(db);
    std::vector<float> level(757, db), phase(757, -90.0f);
    o_.calLevelDb = level.data();
    o_.calPhaseDeg = phase.data();
    a_->ClearRun();
    AnalyseNcdFrame(*a_, block_.data(), block_.data(), o_);
    ASSERT_TRUE(std::isfinite(a_->ncd));
    EXPECT_LE(a_->ncd, 100.1);
    if (db > 0) {
      EXPECT_NEAR(a_->ncd, 0.001, 1e-4);
    }
  }
}

// The file's image is refused at the first level or phase outside its range, naming it.
TEST(NcdCalibrationFile, LevelsAndPhasesOutsideTheirRangesAreRefusedByName) {
  std::vector<float> image(1526, 0.0f);
  EXPECT_EQ(CheckNcdCalibration(image.data()), "");
  struct Case {
    int32_t word;
    float value;
    const char* refusal;  // empty: taken
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (const Case& c : std::vector<Case>{
           {2, 200.0f, ""},
           {2 + 756, -200.0f, ""},
           {2, 1e38f, "Level Difference 1 1e+38 Out Of Range (-200-200 dB)"},
           {2 + 748, -200.25f, "Level Difference 749 -200.25 Out Of Range (-200-200 dB)"},
           {2 + 756, nan, "Level Difference 757 nan Out Of Range (-200-200 dB)"},
           {759, 100000.0f, ""},
           {759 + 10, -inf, "Phase Difference 11 -inf Out Of Range (-100000-100000 Degrees)"},
           {759 + 756, 1e6f, "Phase Difference 757 1e+06 Out Of Range (-100000-100000 Degrees)"},
       }) {
    SCOPED_TRACE(c.word);
    std::vector<float> bad = image;
    bad[size_t(c.word)] = c.value;
    EXPECT_EQ(CheckNcdCalibration(bad.data()), c.refusal);
  }
}

// ---- Coherence ------------------------------------------------------------------------

// Means set by hand: frame 1 B_s = B_r = 1 (coherent); frame 2 B_s = 1, B_r = -1 in the bands
// inside From..To: S_sr = 0, gamma^2 = 0 and NCD = 100 %; outside, weight 1.
TEST_F(NcdFrame, CoherenceOfHandMadeFrames) {
  o_.fromIndex = 100;
  o_.toIndex = 200;
  a_->signalMeans.fill(NcdComplex(1, 0));
  a_->referenceMeans.fill(NcdComplex(1, 0));
  o_.frames = 1;
  // Inside, 1 - gamma^2 = 1 - 1 / (1 + 1e-13), about 1e-13; the 650 bands outside add 1e-11 each
  // to U and 1 to W.
  EXPECT_NEAR(AccumulateNcdFrame(*a_, o_), 100 * std::sqrt((99e-13 + 650e-11) / 749 + 1e-10), 1e-9);
  for (int32_t k = 0; k < kNcdBands; ++k) ASSERT_NEAR(a_->gamma2[size_t(k)], 1.0, 1e-12) << k;
  a_->signalMeans.fill(NcdComplex(1, 0));
  a_->referenceMeans.fill(NcdComplex(-1, 0));
  o_.frames = 2;
  const double ncd = AccumulateNcdFrame(*a_, o_);
  // 99 bands inside with P_r = 1 + 1e-13 and 1 - gamma^2 = 1 - 1e-13 / 4 / P_s P_r, 650 outside:
  // U / W = (99 + 650e-11) / (99 + 650).
  EXPECT_NEAR(ncd, 100 * std::sqrt(99.0 / 749 + 1e-10), 1e-6);
  EXPECT_NEAR(a_->gamma2[150], 0.0, 1e-12);
  EXPECT_EQ(a_->gamma2[100], 1.0);  // From itself is outside
  EXPECT_EQ(a_->gamma2[200], 1.0);
  EXPECT_NEAR(a_->ncdDisplay[150], 30 * std::log10(100.0) + 90, 1e-9);
  EXPECT_EQ(a_->ncdDisplay[100], 0.0);
  // Quarter turn: S_sr = 1 + j, |S_sr|^2 / (2 x 2) = 0.5.
  a_->ClearRun();
  a_->signalMeans.fill(NcdComplex(1, 0));
  a_->referenceMeans.fill(NcdComplex(1, 0));
  o_.frames = 1;
  AccumulateNcdFrame(*a_, o_);
  a_->referenceMeans.fill(NcdComplex(0, 1));
  o_.frames = 2;
  AccumulateNcdFrame(*a_, o_);
  EXPECT_NEAR(a_->gamma2[150], 0.5, 1e-12);
}

TEST_F(NcdFrame, NoBandStrictlyInsideTheRangeGivesTheFloor) {
  o_.fromIndex = 300;
  o_.toIndex = 301;
  AnalyseNcdFrame(*a_, block_.data(), block_.data(), o_);
  EXPECT_NEAR(a_->ncd, 100 * std::sqrt(1e-11 + 1e-10), 1e-9);  // 0.00105 %
  EXPECT_NEAR(a_->ncd, 0.00105, 5e-6);
}

// Any first frame is coherent, whatever the two blocks hold.
TEST_F(NcdFrame, TheFirstFrameOfUnrelatedBlocksIsCoherent) {
  std::array<float, kNcdFrames> other{};
  uint32_t seed = 7;
  for (float& v : other) {
    seed = seed * 1664525u + 1013904223u;
    v = float(int32_t(seed >> 16) - 32768);
  }
  AnalyseNcdFrame(*a_, block_.data(), other.data(), o_);
  for (int32_t k = 0; k < kNcdBands; ++k) ASSERT_NEAR(a_->gamma2[size_t(k)], 1.0, 1e-6) << k;
  EXPECT_NEAR(a_->ncd, 0.001, 1e-5);
}

}  // namespace
}  // namespace kv
