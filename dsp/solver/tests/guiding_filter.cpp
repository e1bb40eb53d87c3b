// The guiding filter: its level against the Butterworth closed forms, the fit
// that recovers the variables a target was made with, the search's stop at
// once, the slope read-out's limits and the trial guard on Level.
#include "dsp/solver/guiding_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/solver/tests/hbt_fixture.h"
#include "measurement/processing/calibration_curves.h"
#include "store/rosenbrock_search.h"
#include "numerics/analog_filter.h"
#include "store/optimizer_state.h"

namespace kv {
namespace {

class GuidingFilter : public HbtDriverTest {
 protected:
  void SetUp() override {
    HbtDriverTest::SetUp();
    CalibrationFilterSettings = DefaultAnalogFilterSections();
    TransferFunctionTab = TransferFunctionTabState{};
  }
  void TearDown() override {
    CalibrationFilterSettings = DefaultAnalogFilterSections();
    TransferFunctionTab = TransferFunctionTabState{};
  }
  // The driver's SPL set to the filter as it stands (curve 9 + 90) plus `offset`.
  void TargetFromFilter(double offset) {
    EvaluateGuidingFilterCurves();
    std::vector<float> spl(TransferFunctionCurves[9], TransferFunctionCurves[9] + kGridPoints);
    LoadDriver([&](DriverRecord& d) {
      for (int32_t i = 0; i < kGridPoints; ++i) d.curves.spl_db[i] = float(spl[size_t(i)] + 90.0 + offset);
    });
  }
};

TEST_F(GuidingFilter, LevelIsTheProductOfTheButterworthSections) {
  AnalogFilterSection* s = CalibrationFilterSettings.sections;
  s[0] = {kFilterButterworth, 6, 50.0f, 1.0f, 0.0f};    // "HP +12dB/oct"
  s[4] = {kFilterButterworth, 1, 5000.0f, 1.0f, 0.0f};  // "LP -12dB/oct"
  for (int32_t k = 1; k <= 3; ++k) s[k].family = kFilterByPass;
  TransferFunctionTab.level = 90.0f;
  EvaluateGuidingFilterCurves();
  // A second-order Butterworth section: the value 1 + 1.414 s + s^2 over
  // the norm (1 - x^2)^2 + 2 x^2, so |H|^2 = D(1.414) / D(2)^2 (times x^4
  // for the high-pass).
  auto lowPass2 = [](double x) {
    const double d14 = (1 - x * x) * (1 - x * x) + 1.414 * 1.414 * x * x;
    const double d2 = (1 - x * x) * (1 - x * x) + 2.0 * x * x;
    return d14 / (d2 * d2);
  };
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    const double xh = f / 50.0, xl = f / 5000.0;
    const double h2 = std::pow(xh, 4) * lowPass2(xh) * lowPass2(xl);
    ASSERT_NEAR(TransferFunctionCurves[9][i], 10.0 * std::log10(h2 + 1e-10), 1e-4) << f;
    ASSERT_TRUE(std::isfinite(TransferFunctionCurves[10][i]));
  }
  // The Level moves curve 9 by Level - 90.
  TransferFunctionTab.level = 84.5f;
  const float before = TransferFunctionCurves[9][400];
  EvaluateGuidingFilterCurves();
  EXPECT_NEAR(TransferFunctionCurves[9][400], before - 5.5, 1e-4);
}

// Drivers whose response the chain itself makes from known variables (the variable-slope
// sections included), fitted from the default sections and Level 90 by the tab's two runs:
// the error ends below 0.01 dB^2 (the chain represents the target exactly), the guiding phase
// within 0.5 degree of the phase of the known chain over the fit range, and the variables at
// their known values. Every run says why it ended, and none on the cap.
TEST_F(GuidingFilter, FitRecoversTargetsMadeByTheChain) {
  struct Case {
    float level, hp, lp, hpSlope, lpSlope;
  } cases[] = {{88.0f, 45.0f, 3500.0f, 3.0f, 2.5f},
               {92.0f, 25.0f, 8000.0f, 1.5f, 4.0f},
               {85.0f, 60.0f, 2500.0f, 4.5f, 1.0f}};
  for (const Case& c : cases) {
    CalibrationFilterSettings = DefaultAnalogFilterSections();
    AnalogFilterSection* s = CalibrationFilterSettings.sections;
    TransferFunctionTab.level = c.level;
    s[0].cutoff = c.hp;
    s[4].cutoff = c.lp;
    s[1].gain = c.hpSlope;
    s[3].gain = c.lpSlope;
    TargetFromFilter(0.0);
    const std::vector<float> truePhase(TransferFunctionCurves[10],
                                       TransferFunctionCurves[10] + kGridPoints);
    CalibrationFilterSettings = DefaultAnalogFilterSections();
    TransferFunctionTab = {90.0f, 60, 700};
    const std::string name = std::to_string(c.level) + " " + std::to_string(c.hp);
    for (const int32_t run : {1, 2}) {
      ASSERT_EQ(RunGuidingFilterOptimizer(nullptr, run), 0) << name;
      EXPECT_NE(GuidingFilterFitEnd, RosenbrockEnd::Cap) << name << " run " << run;
    }
    const OptimizerState& state = SharedOptimizerState();
    EXPECT_LT(state.error, 0.01f) << name;
    double worst = 0.0;
    // The phase curves lie within +-180 degrees: a difference is taken modulo a turn, so a fit a
    // hundredth of a degree off where the true phase crosses 180 does not read as 360 off.
    for (int32_t i = 60; i < 700; ++i) {
      const double d =
          std::fmod(std::fabs(double(TransferFunctionCurves[10][i]) - truePhase[size_t(i)]), 360.0);
      worst = std::max(worst, std::min(d, 360.0 - d));
    }
    EXPECT_LT(worst, 0.5) << name;
    EXPECT_NEAR(TransferFunctionTab.level, c.level, 0.01) << name;
    EXPECT_NEAR(s[0].cutoff, c.hp, 0.01 * c.hp) << name;
    EXPECT_NEAR(s[4].cutoff, c.lp, 0.01 * c.lp) << name;
    // The slopes act at the ends of the range only: the error is shallow along them.
    EXPECT_NEAR(s[1].gain, c.hpSlope, 0.05 * c.hpSlope) << name;
    EXPECT_NEAR(s[3].gain, c.lpSlope, 0.05 * c.lpSlope) << name;
    // The error is the fit's sum over the bins of the driver SPL against curve 9 + 90.
    double sum = 0.0;
    for (int32_t i = 60; i < 700; ++i) {
      const double e =
          CurrentDriverRecord->curves.spl_db[i] - (TransferFunctionCurves[9][i] + 90.0);
      sum += e * e;
    }
    EXPECT_NEAR(state.error, sum, 1e-3 * std::max(sum, 1e-3)) << name;
  }
}

// A start already within the bound (5e-5 dB^2 on one bin, below 1e-4) ends at once: the first
// and the final evaluation, nothing moved.
TEST_F(GuidingFilter, MatchingOneBinRangeEndsAtOnceWithACountOfTwo) {
  TargetFromFilter(0.007);  // 4.9e-5 dB^2 at every bin
  TransferFunctionTab.fromBin = 300;
  TransferFunctionTab.toBin = 301;
  const AnalogFilterSections before = CalibrationFilterSettings;
  ASSERT_EQ(RunGuidingFilterOptimizer(nullptr, 1), 0);
  const OptimizerState& state = SharedOptimizerState();
  EXPECT_EQ(state.count, 2);
  EXPECT_EQ(GuidingFilterFitEnd, RosenbrockEnd::ErrorBound);
  EXPECT_NEAR(state.error, 4.9e-5f, 1e-6);
  EXPECT_EQ(TransferFunctionTab.level, 90.0f);
  EXPECT_EQ(std::memcmp(&before, &CalibrationFilterSettings, sizeof before), 0);
}

TEST_F(GuidingFilter, EvaluationSumsFromBinToBeforeToBin) {
  TargetFromFilter(0.0);
  LoadDriver([](DriverRecord& d) {
    d.curves.spl_db[299] += 10.0f;  // outside
    d.curves.spl_db[300] += 2.0f;
    d.curves.spl_db[301] += 10.0f;  // To bin itself: outside
  });
  TransferFunctionTab.fromBin = 300;
  TransferFunctionTab.toBin = 301;
  OptimizerState& state = SharedOptimizerState();
  std::fill_n(state.x, 5, 0.0f);
  state.x[0] = 90.0f;
  state.x[1] = CalibrationFilterSettings.sections[0].cutoff;
  state.x[2] = CalibrationFilterSettings.sections[4].cutoff;
  state.x[3] = CalibrationFilterSettings.sections[1].gain;
  state.x[4] = CalibrationFilterSettings.sections[3].gain;
  state.count = 7;
  ASSERT_EQ(EvaluateGuidingFilter(nullptr, 1), 0);
  EXPECT_NEAR(state.error, 4.0f, 1e-4);
  EXPECT_EQ(state.count, 8);
}

TEST_F(GuidingFilter, SlopeReadoutLimits) {
  struct Case {
    double slope;
    const char* text;
  };
  const Case cases[] = {{5.95, "SL = 5.95 dB"}, {0.01, "SL = 0.01 dB"}, {2.0, "SL = 2.00 dB"},
                        {6.0, "Do Not Use"},    {0.0, "Do Not Use"},    {-1.0, "Do Not Use"}};
  for (const auto& c : cases) EXPECT_EQ(GuidingSlopeReadout(c.slope), c.text) << c.slope;
}

TEST_F(GuidingFilter, TrialWithLevelAtOrBelowZeroIsNotEvaluated) {
  // The target wants a Level far below 0; the fit starts just above it.
  TransferFunctionTab.level = 1.0f;
  TargetFromFilter(-40.0);
  TransferFunctionTab = {1.0f, 100, 600};
  ASSERT_EQ(RunGuidingFilterOptimizer(nullptr, 1), 0);
  EXPECT_GT(TransferFunctionTab.level, 0.0f);
  // A start at 0 is not evaluated at all.
  TransferFunctionTab.level = 0.0f;
  SharedOptimizerState().count = 0;
  EXPECT_EQ(RunGuidingFilterOptimizer(nullptr, 1), 1);
  EXPECT_EQ(SharedOptimizerState().count, 0);
}

// The settings this fit gives the shared search, on a function whose trials
// are recorded: steps grow threefold and the guard keeps x[0] above 0.
TEST(GuidingSearchSettings, GrowthThreeAndTheGuardOnTheFirstVariable) {
  ASSERT_EQ(AllocateOptimizerBuffers(), 0);
  OptimizerState& state = SharedOptimizerState();
  state.x[0] = 0.5f;
  state.x[1] = -3.0f;  // only the first variable is guarded
  std::vector<std::pair<float, float>> trials;
  static const float kSteps[2] = {1.0f, 1.0f};
  RosenbrockSettings settings;
  settings.variables = 2;
  settings.initialSteps = kSteps;
  settings.errorBound = 1e-6f;
  settings.historyThreshold = 1e-10;
  settings.evaluationCap = 400;
  settings.stepGrowth = 3.0f;
  settings.rotation = RosenbrockRotation::PreviousOnly;
  settings.trialAllowed = [](const OptimizerState& s) { return s.x[0] > 0.0f; };
  RunRosenbrockSearch(state, settings, [&](OptimizerState& s) {
    trials.emplace_back(s.x[0], s.x[1]);
    // Lowest at x0 = -5 (never reached), x1 = 20.
    s.error = float((s.x[0] + 5.0) * (s.x[0] + 5.0) + (s.x[1] - 20.0) * (s.x[1] - 20.0));
    return 0;
  });
  ASSERT_GE(trials.size(), 4u);
  for (const auto& t : trials) ASSERT_GT(t.first, 0.0f);
  // (0.5, -3); x0 + 1 worse, taken back, its step -0.5; x1 + 1 better, its
  // step 3; x0 - 0.5 = 0 refused without evaluation; x1 + 3 better, step 9;
  // x0 + 0.25 worse; x1 + 9.
  EXPECT_FLOAT_EQ(trials[1].first, 1.5f);
  EXPECT_FLOAT_EQ(trials[2].second, -2.0f);
  EXPECT_FLOAT_EQ(trials[3].first, 0.5f);
  EXPECT_FLOAT_EQ(trials[3].second, 1.0f);
  EXPECT_FLOAT_EQ(trials[4].first, 0.75f);
  EXPECT_FLOAT_EQ(trials[5].second, 10.0f);
  FreeOptimizerBuffers();
}

}  // namespace
}  // namespace kv
