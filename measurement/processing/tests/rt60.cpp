// Reverberation time from synthetic impulses: exponentially decaying white
// noise of a known RT60, with and without a stationary noise floor; the
// Schroeder curve against the test's own reverse cumulative sum; the
// refusals, the abort and the curves each method owns.
#include "measurement/processing/rt60.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace kv {
namespace {

constexpr double kRt60Rate = 48000.0;
constexpr int32_t kN = 1 << 16;

class Rt60Test : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t c = 0; c < kRt60CurveCount; ++c) {
      rows_[size_t(c)].assign(756, 7.0f);  // a marker no run writes
      curves_[c] = rows_[size_t(c)].data();
    }
    Rt60Results = Rt60ResultPair{};
  }
  // Exponentially decaying white noise: RT60 `rt60` s, start level 1 (rms),
  // plus stationary white noise `floorDb` below the start.
  void Impulse(double rt60, double floorDb, uint32_t seed = 7) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> g(0.0, 1.0);
    const double fall = std::log(1000.0) / (rt60 * kRt60Rate);
    const double floor = std::pow(10.0, floorDb / 20.0);
    impulse_.resize(kN + 100);
    for (size_t k = 0; k < impulse_.size(); ++k)
      impulse_[k] = float(g(gen) * std::exp(-fall * double(k)) + (floorDb < 0 ? floor * g(gen) : 0.0));
  }
  Rt60Report Run(int32_t subtract, int32_t percent = 40, int32_t scale = 0, int32_t n = kN) {
    Rt60Input in;
    in.in = impulse_;
    in.n = n;
    in.rate = kRt60Rate;
    in.settings = {subtract, scale, percent};
    in.e = e_;
    in.s = s_;
    in.curves = curves_;
    in.poll = poll_;
    return RunRt60(in);
  }
  std::vector<float> impulse_;
  std::vector<float> e_ = std::vector<float>(kRt60WorkValues);
  std::vector<float> s_ = std::vector<float>(kRt60WorkValues);
  std::vector<float> rows_[kRt60CurveCount];
  float* curves_[kRt60CurveCount] = {};
  std::function<bool(int32_t)> poll_;
};

TEST_F(Rt60Test, TruncateReadsTheDecayOfCleanNoise) {
  Impulse(0.3, 0.0);
  const Rt60Report r = Run(0);
  ASSERT_EQ(r.outcome, Rt60Outcome::Done);
  ASSERT_TRUE(r.resultFound);
  EXPECT_NEAR(2.0 * Rt60Results.truncated, 300.0, 6.0);
  EXPECT_EQ(Rt60Results.subtracted, 0.0f);
  // Shown: decay and maxima; the energy hidden; the subtracted curves untouched.
  EXPECT_EQ(curves_[kRt60IrTru][750], 0.0f);
  EXPECT_EQ(curves_[kRt60DecayTru][750], 1.0f);
  EXPECT_EQ(curves_[kRt60MaxTru][750], 1.0f);
  for (int32_t c = kRt60IrSub; c <= kRt60MaxSub; ++c) EXPECT_EQ(curves_[c][0], 7.0f);
}

TEST_F(Rt60Test, SchroederCurveIsTheReverseCumulativeSum) {
  Impulse(0.3, 0.0, 11);
  ASSERT_EQ(Run(0, 40, 1).outcome, Rt60Outcome::Done);
  const int32_t step = 40, m = 60 * (kN - 1) / 100;
  std::vector<double> tail(kN, 0.0);
  double sum = 0.0;
  for (int32_t l = kN - 2; l >= 0; --l) {
    if (l < m) sum += double(impulse_[size_t(l)]) * impulse_[size_t(l)];
    else sum += 1e-13f;
    tail[size_t(l)] = sum;
  }
  for (int32_t j = 0; j < 750; ++j) {
    const int32_t k = std::min(j * step + step - 1, kN - 2);
    if (j * step > kN - 2) break;
    EXPECT_NEAR(curves_[kRt60DecayTru][j], 10.0 * std::log10(tail[size_t(k)] + 1e-13), 0.01)
        << j;
  }
  // The energy curve at each point's first sample, the maxima of each block.
  EXPECT_NEAR(curves_[kRt60IrTru][3], 10.0 * std::log10(double(impulse_[120]) * impulse_[120] + 1e-13),
              1e-3);
  double top = 0.0;
  for (int32_t k = 80; k < 120; ++k) top = std::max(top, double(impulse_[size_t(k)]) * impulse_[size_t(k)]);
  EXPECT_NEAR(curves_[kRt60MaxTru][2], 10.0 * std::log10(top + 1e-13), 1e-3);
}

TEST_F(Rt60Test, NoiseFloorMakesTruncateLongWhileSubtractHolds) {
  // The tail from 15 %: the truncated integral's noise, 1e-4 x 9,830 samples,
  // stays below its -30 dB point (the decay's energy is 1 / (2 x 1.44e-4)).
  Impulse(0.3, -40.0, 5);
  ASSERT_EQ(Run(0, 85).outcome, Rt60Outcome::Done);
  ASSERT_EQ(Run(1, 85).outcome, Rt60Outcome::Done);
  // Truncate reads long, beyond the clean impulse's 2 % (309 ms with this seed).
  EXPECT_GT(2.0 * Rt60Results.truncated, 306.0);
  EXPECT_NEAR(2.0 * Rt60Results.subtracted, 300.0, 15.0);
  // Both methods' curves stand side by side.
  EXPECT_EQ(curves_[kRt60DecayTru][750], 1.0f);
  EXPECT_EQ(curves_[kRt60DecaySub][750], 1.0f);
}

// "Truncate" measures the noise its cut leaves in: the decay's energy, 1 / (1 - exp(-2 a)) for
// an amplitude falling by a per sample, over the floor's power times the kept samples. Under a
// -50 dB floor with the default 40 % tail the range is 34 dB, too little for a 30 dB decay (it
// reads long), and under -40 dB with a tail of 85 % 30 dB; under -60 dB it is 44 dB and the
// value holds within 3 %.
TEST_F(Rt60Test, TruncateSaysWhenTheFloorLeavesTooLittleRange) {
  const struct {
    double floorDb;
    int32_t percent;
    bool tooHigh;
  } cases[] = {{-50.0, 40, true}, {-40.0, 85, true}, {-60.0, 40, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.floorDb << " dB, " << c.percent << " %");
    Impulse(0.3, c.floorDb, 5);
    const Rt60Report r = Run(0, c.percent);
    ASSERT_EQ(r.outcome, Rt60Outcome::Done);
    ASSERT_TRUE(r.resultFound);
    const double a = std::log(1000.0) / (0.3 * kRt60Rate);
    const double kept = (100 - c.percent) * (kN - 1) / 100;
    const double floorPower = std::pow(10.0, c.floorDb / 10.0);
    const double decay = 1.0 / (1.0 - std::exp(-2.0 * a));
    const double range = 10.0 * std::log10((decay + floorPower * kept) / (floorPower * kept));
    EXPECT_NEAR(r.truncateRangeDb, range, 0.4);
    EXPECT_EQ(r.floorTooHigh, c.tooHigh);
    if (c.tooHigh)
      EXPECT_GT(2.0 * Rt60Results.truncated, 306.0);
    else
      EXPECT_NEAR(2.0 * Rt60Results.truncated, 300.0, 9.0);
  }
  // Without a tail there is no floor to measure; "Subtract" never asks.
  Impulse(0.3, -40.0, 5);
  EXPECT_FALSE(Run(0, 0).floorTooHigh);
  EXPECT_FALSE(Run(1, 40).floorTooHigh);
  EXPECT_EQ(Rt60FloorText(24.3f),
            "The noise before the cut lies only 24.3 dB below the decay's energy: Truncate needs "
            "40 dB for its 30 dB decay and reads long (Subtract removes the noise first)");
}

// A run that finds no 30 dB decay within the time scale clears its method's value and marks
// it, where the value of the run before used to stay; the other method's value stays.
TEST_F(Rt60Test, NoDecayClearsTheValueOfTheRunBefore) {
  Impulse(0.2, 0.0);
  ASSERT_TRUE(Run(0).resultFound);
  ASSERT_TRUE(Run(1).resultFound);
  ASSERT_GT(Rt60Results.truncated, 0.0f);
  const float subtracted = Rt60Results.subtracted;
  // 4 s: its 30 dB take 2 s, beyond the 700 points of 20 samples (292 ms) of "1xTime".
  Impulse(4.0, 0.0);
  const Rt60Report r = Run(0);
  ASSERT_EQ(r.outcome, Rt60Outcome::Done);
  EXPECT_FALSE(r.resultFound);
  EXPECT_EQ(Rt60Results.truncated, 0.0f);
  EXPECT_TRUE(Rt60Results.truncatedNotFound);
  EXPECT_EQ(Rt60Results.subtracted, subtracted);
  EXPECT_FALSE(Rt60Results.subtractedNotFound);
  // Found again: the mark goes.
  Impulse(0.2, 0.0);
  ASSERT_TRUE(Run(0).resultFound);
  EXPECT_FALSE(Rt60Results.truncatedNotFound);
  ClearEnergyDecayCurves(curves_);
  EXPECT_FALSE(Rt60Results.truncatedNotFound);
}

TEST_F(Rt60Test, SubtractEstimatesTheTailNoiseWithItsFactor) {
  // A constant impulse of 0.5: noise 1.015 x 0.25 over the last 40 %.
  impulse_.assign(kN, 0.5f);
  const Rt60Report r = Run(1);
  ASSERT_EQ(r.outcome, Rt60Outcome::Done);
  const int32_t h = 60 * (kN - 1) / 100;
  EXPECT_NEAR(r.noisePower, 1.015 * 0.25 * (kN - 1 - h) / double(kN - h), 1e-6);
  // The energy minus noise is negative everywhere: no decay point above -100.
  EXPECT_EQ(curves_[kRt60DecaySub][10], kRt60Empty);
  EXPECT_EQ(curves_[kRt60MaxSub][10], kRt60Empty);
  EXPECT_FALSE(r.resultFound);
}

TEST_F(Rt60Test, RefusalsChangeNothing) {
  Impulse(0.3, 0.0);
  struct Case {
    int32_t percent, n;
    Rt60Outcome outcome;
  } cases[] = {{40, 1 << 13, Rt60Outcome::TooShort}, {-1, kN, Rt60Outcome::BadPercent},
               {101, kN, Rt60Outcome::BadPercent}, {5000, kN, Rt60Outcome::BadPercent},
               {-5000, kN, Rt60Outcome::BadPercent}};
  for (const Case& c : cases) {
    for (int32_t subtract : {0, 1}) {
      EXPECT_EQ(Run(subtract, c.percent, 0, c.n).outcome, c.outcome) << c.percent;
      for (int32_t k = 0; k < kRt60CurveCount; ++k) EXPECT_EQ(curves_[k][0], 7.0f);
    }
  }
  // 2^14 - 1 = 16,383 samples are enough.
  EXPECT_EQ(Run(0, 40, 0, 1 << 14).outcome, Rt60Outcome::Done);
}

TEST_F(Rt60Test, AbortKeepsTheDecayCurvesAndResults) {
  Impulse(0.3, 0.0);
  ASSERT_EQ(Run(0).outcome, Rt60Outcome::Done);
  const float before = Rt60Results.truncated;
  const std::vector<float> decay = rows_[kRt60DecayTru];
  Impulse(0.15, 0.0);
  int32_t polls = 0;
  poll_ = [&polls](int32_t done) {
    ++polls;
    EXPECT_GT(done, 0);
    return true;
  };
  EXPECT_EQ(Run(0).outcome, Rt60Outcome::Aborted);
  EXPECT_EQ(polls, 1);
  EXPECT_EQ(Rt60Results.truncated, before);
  EXPECT_EQ(rows_[kRt60DecayTru], decay);
  // The energy curve of the aborted run is there.
  EXPECT_NEAR(curves_[kRt60IrTru][1],
              10.0 * std::log10(double(impulse_[20]) * impulse_[20] + 1e-13), 1e-3);
}

TEST_F(Rt60Test, ClearEmptiesEveryCurveAndBothResults) {
  Impulse(0.3, 0.0);
  Run(0);
  ClearEnergyDecayCurves(curves_);
  for (int32_t c = 0; c < kRt60CurveCount; ++c) {
    for (int32_t j = 0; j < 750; ++j) ASSERT_EQ(curves_[c][j], kRt60Empty);
    for (int32_t w = 750; w <= 755; ++w) EXPECT_EQ(curves_[c][w], 0.0f);
  }
  EXPECT_EQ(Rt60Results.truncated, 0.0f);
}

}  // namespace
}  // namespace kv
