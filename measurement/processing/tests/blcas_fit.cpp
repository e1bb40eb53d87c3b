// The BL/Cas pair fit: one trial against the test's own free-air integration, the error and
// the counter, the refusals and the runaway and non-numeric ends with the best pair kept, and
// the screen's order of pairs recovering known terms from a record they made.
#include "measurement/processing/blcas_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "measurement/processing/tests/blcas_fixture.h"
#include "store/global_store.h"

namespace kv {
namespace {

using testing::BlCasTest;
using testing::kDefaultTerms;

// Records of a few hundred units, as a capture's are.
constexpr double kGain = 100.0;

class BlCasFitTest : public BlCasTest {
 protected:
  void SetUp() override {
    BlCasTest::SetUp();
    if (OptimizerStateVectors[0] == nullptr) {
      ASSERT_EQ(AllocateOptimizerBuffers(), 0);
    }
    BlCasToneFrequency = [] { return 40.0; };
    Prefs().blCasSystemGain = float(kGain);  // system gain
    std::fill_n(BlCasMeasuredExcursion(), kBlCasRecordLength, 0.0f);
    sink.fitStatus = [this](int32_t full, int32_t type) { paints.push_back({full, type}); };
    sink.status = [this](const char* t) { statuses.emplace_back(t); };
  }
  void TearDown() override {
    BlCasToneFrequency = nullptr;
    BlCasTest::TearDown();
  }

  // The screen's step: the pair's current terms into the search, the fit, the result back.
  int32_t FitPair(int32_t type) {
    BlCasModelTerms t = BlCasModel();
    BlCasFitPair()[0] = t.*kBlCasPairs[type].bl;
    BlCasFitPair()[1] = t.*kBlCasPairs[type].cas;
    const int32_t r = FitBlCasPair(sink, type);
    t.*kBlCasPairs[type].bl = BlCasFitPair()[0];
    t.*kBlCasPairs[type].cas = BlCasFitPair()[1];
    SetTerms(t);
    return r;
  }
  // The free-air model of the fit, written by the test: C0 with 344 m/s, Rms from it, BL
  // without floor, Cas at least 1e-7.
  testing::ReferenceModel FreeAir(const BlCasModelTerms& t) const {
    testing::ReferenceModel m = testing::FitFreeAirReference(driver);
    m.terms = t;
    m.blFloor = -1e300;
    m.casFloor = 1e-7;
    m.vin = 20.0;
    m.f = 40.0;
    return m;
  }

  std::vector<std::pair<int32_t, int32_t>> paints;
  std::vector<std::string> statuses;
};

TEST(BlCasFitAlignment, SampleKLiesHalfAStepAndKStepsAfterTheCrossing) {
  // A rising line through zero at `crossing` (samples); sample 0 before it reads below zero.
  std::vector<float> s(kBlCasRecordSteps), out(kBlCasRecordLength);
  for (double crossing : {10.3, 1.5, 748.9}) {
    for (int32_t n = 0; n < kBlCasRecordSteps; ++n) s[size_t(n)] = float(n - crossing);
    s[0] = -1.0f;
    AlignBlCasTrial(s.data(), out.data());
    for (int32_t k : {0, 1, 100, 749})
      EXPECT_NEAR(out[size_t(k)], 0.5 + k, 1e-3) << crossing << " " << k;
  }
  // The crossing put where a measured record has its own: 1.2 steps after sample 0.
  for (int32_t n = 0; n < kBlCasRecordSteps; ++n) s[size_t(n)] = float(n - 10.3);
  s[0] = -1.0f;
  AlignBlCasTrial(s.data(), out.data(), 1.2);
  for (int32_t k : {0, 1, 100, 749}) EXPECT_NEAR(out[size_t(k)], k - 1.2, 1e-3) << k;
  // No upward crossing among the first 750: the record as it is.
  for (int32_t n = 0; n < kBlCasRecordSteps; ++n) s[size_t(n)] = n < 800 ? -1.0f : 1.0f;
  AlignBlCasTrial(s.data(), out.data());
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(out[749], -1.0f);
}

// A capture starts one value before its rising crossing; a record that starts above zero (a
// trial aligned by default), zeros or no numbers have the trial's default.
TEST(BlCasFitAlignment, MeasuredCrossingIsFoundAmongTheFirstSamples) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float r[4];
    double crossing;
  } cases[] = {
      {{-3.0f, 1.0f, 5.0f, 9.0f}, 0.75},          // between samples 0 and 1
      {{-7.0f, -3.0f, 1.0f, 5.0f}, 1.75},         // between 1 and 2
      {{-9.0f, -8.0f, -2.0f, 6.0f}, 2.25},        // between 2 and 3
      {{-2.0f, 0.0f, 2.0f, 4.0f}, 1.0},           // on sample 1
      {{2.0f, 6.0f, 10.0f, 14.0f}, -0.5},         // starts above zero
      {{0.0f, 0.0f, 0.0f, 0.0f}, -0.5},           // nothing loaded
      {{nan, nan, nan, nan}, -0.5},
      {{5.0f, -1.0f, -5.0f, -9.0f}, -0.5},        // falling
  };
  for (const Case& c : cases) {
    std::vector<float> record(kBlCasRecordLength, 0.0f);
    std::copy_n(c.r, 4, record.begin());
    EXPECT_NEAR(BlCasRecordCrossing(record.data()), c.crossing, 1e-9) << c.r[0] << " " << c.r[1];
  }
}

TEST_F(BlCasFitTest, TrialFollowsTheFreeAirModelAndCountsOnlyWithFlagZero) {
  const BlCasModelTerms known = {0.002f, -0.01f, -0.0008f, 0.5f, -0.001f, -0.00005f, -0.001f,
                                 -0.3f};
  SetTerms(known);
  BlCasFitPair()[0] = known.as;
  BlCasFitPair()[1] = known.bs;
  for (int32_t k = 0; k < kBlCasRecordLength; ++k) BlCasMeasuredExcursion()[k] = float(k % 7);
  BlCasFitError() = 123.0f;
  BlCasFitCounter() = 5;
  ASSERT_EQ(ComputeBlCasFitError(sink, 1, 1), 0);
  EXPECT_EQ(BlCasFitError(), 123.0f);
  EXPECT_EQ(BlCasFitCounter(), 5);
  EXPECT_EQ(paints, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
  // The record against the test's own integration: sample k lies k + 1/2 steps after the
  // first upward crossing, which the test finds on the integration's own fine steps.
  const std::vector<double> v = FreeAir(known).Run(0.000125 / 16, 16 * kBlCasRecordSteps, 1);
  size_t fine = 0;
  for (size_t j = 16; j < v.size() && fine == 0; ++j)
    if (v[j - 1] < 0 && v[j] > 0) fine = j;
  ASSERT_GT(fine, 0u);
  const double crossing = double(fine - 1) + v[fine - 1] / (v[fine - 1] - v[fine]) + 1.0;
  double peak = 0, worst = 0;
  for (int32_t k = 0; k < kBlCasRecordLength; ++k) {
    // The fine record holds the velocity after fine step m at time (m + 1) dt / 16.
    const double at = crossing + 16.0 * (k + 0.5) - 1.0;
    const size_t m = size_t(at);
    const double w = at - double(m);
    const double expected = kGain * 17.5 * (v[m] * (1.0 - w) + v[m + 1] * w);
    peak = std::max(peak, std::fabs(expected));
    worst = std::max(worst, std::fabs(BlCasSimulatedExcursion()[k] - expected));
    EXPECT_EQ(BlCasCurves[kBlCasFitSlot][k], BlCasSimulatedExcursion()[k]);
  }
  EXPECT_LT(worst, 0.005 * peak);
  // Flag 0: the single-precision squared difference, one more trial.
  ASSERT_EQ(ComputeBlCasFitError(sink, 0, 1), 0);
  float error = 0.0f;
  for (int32_t k = 0; k < kBlCasRecordLength; ++k) {
    const float d = BlCasMeasuredExcursion()[k] - BlCasSimulatedExcursion()[k];
    error += d * d;
  }
  EXPECT_FLOAT_EQ(BlCasFitError(), error);
  EXPECT_EQ(BlCasFitCounter(), 6);
}

TEST_F(BlCasFitTest, RefusalsReturnOneAndKeepTheTerms) {
  struct Case {
    const char* name;
    std::function<void(BlCasFitTest&)> spoil;
    const char* message;
  } cases[] = {
      {"diameter", [](BlCasFitTest& t) { SetDriverText(t.Driver(), kFieldDiameter, "1.9"); },
       "Driver Parameter Error"},
      {"box volume", [](BlCasFitTest& t) { SetDriverText(t.Driver(), kFieldRearVb, ""); },
       "Driver Parameter Error"},
      // The velocity of the first trial passes 20 m/s.
      {"runaway", [](BlCasFitTest& t) { t.Prefs().blCasNonlinearVin.value = 2000.0f; },
       "Reduce Time Step"},
      // A term the preferences reader did not catch: the first trial is no number.
      {"term not finite",
       [](BlCasFitTest& t) { t.SetFloatWord(5, std::numeric_limits<float>::quiet_NaN()); },
       "Reduce Time Step"},
      {"time step", [](BlCasFitTest& t) { t.SetStepText("-1"); },
       "Time Step -1 Out Of Range (1e-06-0.01 s)"},
  };
  for (const Case& c : cases) {
    testing::WriteBlCasDriver(Driver(), driver);
    ResetPreferencesRecord(Prefs());
    Prefs().blCasSystemGain = 1.0f;
    SetTerms(kDefaultTerms);
    c.spoil(*this);
    messages.clear();
    const BlCasModelTerms before = BlCasModel();
    EXPECT_EQ(FitPair(4), 1) << c.name;
    EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.name;
    const BlCasModelTerms after = BlCasModel();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << c.name;
  }
}

TEST_F(BlCasFitTest, TrialsThatAreNoNumbersEndTheFitWithinTheCap) {
  // A target that is no number (a record read from a damaged file): every error is NaN.
  std::fill_n(BlCasMeasuredExcursion(), kBlCasRecordLength,
              std::numeric_limits<float>::quiet_NaN());
  const BlCasModelTerms before = BlCasModel();
  EXPECT_EQ(FitPair(3), 1);
  EXPECT_EQ(messages, std::vector<std::string>{"Reduce Time Step"});
  EXPECT_EQ(BlCasFitCounter(), 1 + kBlCasFitNonFiniteLimit);
  EXPECT_EQ(BlCasModel().a2, before.a2);
  EXPECT_EQ(BlCasModel().b2, before.b2);
}

TEST_F(BlCasFitTest, TargetOfZerosRunsToItsEnd) {
  EXPECT_EQ(FitPair(1), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_GT(BlCasFitCounter(), 1);
  // The finish shows the pair: the last paint is a trial's with the type.
  ASSERT_FALSE(paints.empty());
  EXPECT_EQ(paints.front(), std::make_pair(0, 1));
  EXPECT_EQ(paints[1], std::make_pair(1, 0));
  EXPECT_EQ(paints.back(), std::make_pair(0, 1));
}

TEST_F(BlCasFitTest, FirstTrialBelowOneEndsAtOnce) {
  BlCasFitPair()[0] = 0.0f;
  BlCasFitPair()[1] = 0.0f;
  ASSERT_EQ(ComputeBlCasFitError(sink, 1, 1), 0);
  std::copy_n(BlCasSimulatedExcursion(), kBlCasRecordLength, BlCasMeasuredExcursion());
  paints.clear();
  EXPECT_EQ(FitPair(1), 0);
  EXPECT_EQ(BlCasFitCounter(), 1);
  EXPECT_EQ(paints, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 0}, {0, 1}}));
}

// Known terms make the target at 20 V and 40 Hz; "Nonlinear Fit"'s rounds of the pairs from
// the Clear defaults find terms whose BL(x) and Cas(x) follow the known ones within 3 % over
// 80 % of the excursion the cone reached on each side.
TEST_F(BlCasFitTest, NonlinearFitRecoversKnownCurves) {
  const BlCasModelTerms known = {0.002f, -0.01f, -0.0008f, 0.5f, -0.001f, -0.00005f, -0.001f,
                                 -0.3f};
  SetTerms(known);
  BlCasFitPair()[0] = known.as;
  BlCasFitPair()[1] = known.bs;
  ASSERT_EQ(ComputeBlCasFitError(sink, 1, 1), 0);
  std::copy_n(BlCasSimulatedExcursion(), kBlCasRecordLength, BlCasMeasuredExcursion());
  double energy = 0.0;
  for (int32_t k = 0; k < kBlCasRecordLength; ++k)
    energy += double(BlCasMeasuredExcursion()[k]) * BlCasMeasuredExcursion()[k];
  SetTerms(kDefaultTerms);
  const BlCasModelFit fit = FitBlCasModel(sink);
  EXPECT_EQ(fit.failed, 0);
  EXPECT_TRUE(messages.empty());
  const BlCasModelTerms fitted = BlCasModel();
  auto errorOfTerms = [this]() {
    BlCasFitPair()[0] = BlCasModel().as;
    BlCasFitPair()[1] = BlCasModel().bs;
    EXPECT_EQ(ComputeBlCasFitError(sink, 0, 1), 0);
    return double(BlCasFitError());
  };
  const double fittedError = errorOfTerms();
  EXPECT_NEAR(fit.error, fittedError, 1e-3 * fittedError + 1e-3);
  EXPECT_LT(fittedError, 1e-4 * energy);
  // The last pair stopped at the best its own two terms can do: fitted again at once it gains
  // nothing that counts (a stop rule firing early would show here).
  ASSERT_EQ(FitPair(4), 0);
  EXPECT_GT(errorOfTerms(), 0.999 * fittedError);
  SetTerms(fitted);
  // The excursion the record reaches on each side, from the test's own integration.
  std::vector<double> xs;
  FreeAir(known).Run(0.000125, kBlCasRecordSteps, 8, &xs);
  double low = 0.0, high = 0.0;
  for (double x : xs) {
    low = std::min(low, 1000.0 * x);
    high = std::max(high, 1000.0 * x);
  }
  auto curve = [](const BlCasModelTerms& t, double X, bool bl) {
    const double d = X - (bl ? t.as : t.bs);
    return bl ? std::exp(t.a4 * std::pow(d, 4) + t.a2 * d * d + t.a1 * d)
              : std::exp(t.b4 * std::pow(d, 4) + t.b2 * d * d + t.b1 * d);
  };
  // The largest deviation from the known curve over `share` of the excursion reached on each
  // side (the 750 aligned samples reach as far as the whole run).
  auto worst = [&](const BlCasModelTerms& t, double share, bool bl) {
    double w = 0.0;
    for (double X = share * low; X <= share * high; X += 0.01)
      w = std::max(w, std::fabs(curve(t, X, bl) / curve(known, X, bl) - 1.0));
    return w;
  };
  // With the quartic pair fitted before the quadratic one (the order 1, 2, 3, 4), the quartic
  // terms made up for the quadratic ones' start and the pairs crept along the valley in which
  // the two trade: BL(x) stayed 7.9 % off.
  const double worstBl = worst(fitted, 0.8, true), worstCas = worst(fitted, 0.8, false);
  EXPECT_LT(worstBl, 0.03) << low << " .. " << high << " mm";
  EXPECT_LT(worstCas, 0.03) << low << " .. " << high << " mm";
  std::printf("[ fit      ] %d rounds, error %.3g of energy %.3g, %.2f .. %.2f mm, BL %.4f, "
              "Cas %.4f at 80 %%; A4 %g A2 %g\n",
              fit.rounds, fittedError, energy, low, high, worstBl, worstCas, fitted.a4, fitted.a2);
}

// A target no term of its bar's range reaches: every fitted term stays within its bar, and the
// pairs whose trials would have left it say so.
TEST_F(BlCasFitTest, FittedTermsStayWithinTheirBars) {
  // A 1 mm sine's record with one sample twelve times as large (within what a capture holds).
  const BlCasModelTerms known = kDefaultTerms;
  SetTerms(known);
  BlCasFitPair()[0] = known.as;
  BlCasFitPair()[1] = known.bs;
  ASSERT_EQ(ComputeBlCasFitError(sink, 1, 1), 0);
  std::copy_n(BlCasSimulatedExcursion(), kBlCasRecordLength, BlCasMeasuredExcursion());
  BlCasMeasuredExcursion()[300] *= 12.0f;
  BlCasMeasuredExcursion()[300] += 150.0f;
  const BlCasModelFit fit = FitBlCasModel(sink);
  EXPECT_EQ(fit.failed, 0);
  const BlCasModelTerms t = BlCasModel();
  EXPECT_TRUE(kBlCasLinearRange.Holds(t.a1) && kBlCasLinearRange.Holds(t.b1)) << t.a1 << " " << t.b1;
  EXPECT_TRUE(kBlCasQuadraticRange.Holds(t.a2) && kBlCasQuadraticRange.Holds(t.b2));
  EXPECT_TRUE(kBlCasQuarticRange.Holds(t.a4) && kBlCasCasQuarticRange.Holds(t.b4));
  EXPECT_TRUE(kBlCasShiftRange.Holds(t.as) && kBlCasShiftRange.Holds(t.bs));
  EXPECT_EQ(BlCasFitRangeText(4, false), "The Fit Held A1 Within Its Range (-0.0666667 .. 0.0666667)");
  EXPECT_EQ(BlCasFitRangeText(3, true), "The Fit Held B2 Within Its Range (-0.2 .. 0)");
}

}  // namespace
}  // namespace kv
