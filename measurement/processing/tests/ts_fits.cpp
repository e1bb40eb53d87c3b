// The rotating-coordinate search and the two voice-coil fits: a bowl with a
// known minimum, the evaluation cap, NaN errors and non-positive steps, the
// orthonormal directions after a rotation; the power-law fit from the
// closed-form start values and the semi-inductance fit of a curve made from
// known coefficients.
#include "measurement/processing/ts_fits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "measurement/processing/tests/ts_driver_fixture.h"
#include "numerics/constants.h"
#include "store/global_store.h"

namespace kv::testing {
namespace {

// The shared search state lives in the optimizer buffers, which start-up takes; each test takes
// them if an earlier test of the program has freed them.
class RosenbrockSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (OptimizerStateVectors[0] == nullptr) {
      ASSERT_EQ(AllocateOptimizerBuffers(), 0);
    }
  }
};

RosenbrockSettings Settings(const float* steps, int32_t cap = kFitEvaluationCap) {
  RosenbrockSettings s;
  s.variables = 4;
  s.initialSteps = steps;
  s.historyThreshold = 1e-12;
  s.evaluationCap = cap;
  return s;
}

constexpr float kSteps[4] = {0.1f, 0.1f, 0.1f, 0.1f};

TEST_F(RosenbrockSearch, FindsTheMinimumOfACurvedValley) {
  OptimizerState& s = SharedOptimizerState();
  const float start[4] = {3.0f, 0.5f, 2.5f, 4.0f};
  std::copy_n(start, 4, s.x);
  // 1 + 100 (b - a^2)^2 + (1 - a)^2 + 10 (c - 2)^2 + (d - 1.5)^2: minimum 1 at
  // (1, 1, 2, 1.5); the bound E < 1 never ends it, the steps shrinking to nothing do.
  const RosenbrockEnd end = RunRosenbrockSearch(s, Settings(kSteps), [](OptimizerState& st) {
    const double a = st.x[0], b = st.x[1], c = st.x[2], d = st.x[3];
    st.error = float(1.0 + 100 * (b - a * a) * (b - a * a) + (1 - a) * (1 - a) +
                     10 * (c - 2) * (c - 2) + (d - 1.5) * (d - 1.5));
    return 0;
  });
  EXPECT_EQ(end, RosenbrockEnd::Converged);
  // The error is a float near 1: (1 - a)^2 resolves a to a few 1e-4 at best.
  EXPECT_NEAR(s.x[0], 1.0, 5e-3);
  EXPECT_NEAR(s.x[1], 1.0, 1e-2);
  EXPECT_NEAR(s.x[2], 2.0, 1e-3);
  EXPECT_NEAR(s.x[3], 1.5, 1e-3);
  // The rotated directions are orthonormal.
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t k = 0; k < 4; ++k) {
      double dot = 0;
      for (int32_t j = 0; j < 4; ++j) dot += double(s.direction[i][j]) * s.direction[k][j];
      EXPECT_NEAR(dot, i == k ? 1.0 : 0.0, 1e-4) << i << " " << k;
    }
}

TEST_F(RosenbrockSearch, StopsAtTheCapOnTheBestPoint) {
  OptimizerState& s = SharedOptimizerState();
  const float start[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::copy_n(start, 4, s.x);
  // An error that never settles (no history flattens, no bound is met, and
  // the steps are still far from their tolerance after 100 evaluations): the
  // cap ends it, and x is the point of the lowest error seen.
  int32_t calls = 0;
  float lowest = 1e9f, at[4] = {};
  const RosenbrockEnd end = RunRosenbrockSearch(s, Settings(kSteps, 100), [&](OptimizerState& st) {
    st.error = float(2.0 + 0.5 * (1.0 + std::sin(1.7 * ++calls)));
    if (st.error < lowest) {
      lowest = st.error;
      std::copy_n(st.x, 4, at);
    }
    return 0;
  });
  EXPECT_EQ(end, RosenbrockEnd::Cap);
  EXPECT_EQ(s.count, 100);  // the cap, the final evaluation of the best point included
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(s.x[i], at[i]) << i;
}

TEST_F(RosenbrockSearch, NanErrorsAndNonPositiveStepsCountAsFailures) {
  OptimizerState& s = SharedOptimizerState();
  const float start[4] = {0.05f, 1.0f, 1.0f, 1.0f};
  std::copy_n(start, 4, s.x);
  // NaN above x1 = 1.2, minimum at x0 -> 0 (never reached: x stays positive).
  const RosenbrockEnd end = RunRosenbrockSearch(s, Settings(kSteps), [](OptimizerState& st) {
    st.error = st.x[1] > 1.2f
                   ? std::numeric_limits<float>::quiet_NaN()
                   : float(2.0 + st.x[0] + (st.x[1] - 1.1) * (st.x[1] - 1.1) +
                           (st.x[2] - 1) * (st.x[2] - 1) + (st.x[3] - 1) * (st.x[3] - 1));
    return 0;
  });
  EXPECT_NE(end, RosenbrockEnd::Cap);
  for (int32_t i = 0; i < 4; ++i) EXPECT_GT(s.x[i], 0.0f) << i;
  EXPECT_LE(s.x[1], 1.2f);
  EXPECT_NEAR(s.x[1], 1.1f, 0.02f);
  EXPECT_FALSE(std::isnan(s.error));
}

TEST_F(RosenbrockSearch, NonPositiveStartRunsNothing) {
  OptimizerState& s = SharedOptimizerState();
  const float start[4] = {1.0f, 0.0f, 1.0f, 1.0f};
  std::copy_n(start, 4, s.x);
  int32_t calls = 0;
  EXPECT_EQ(RunRosenbrockSearch(s, Settings(kSteps), [&](OptimizerState&) { return ++calls, 0; }),
            RosenbrockEnd::NotPositive);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(s.x[1], 0.0f);
}

TEST_F(RosenbrockSearch, HistoryStartsFreshOrContinuesTheLastSearch) {
  // 6 at the start, 5 anywhere else: the first stage ends at a best error of 5 and no later
  // trial improves. Continuing a history that already ends in (5, 5) that stage flattens it;
  // a fresh history (1, 10, 100) does not, and the steps shrink until the search converges.
  struct Case {
    bool reset;
    RosenbrockEnd end;
    int32_t count;  // 0: more than a stage's
  } cases[] = {{true, RosenbrockEnd::Converged, 0}, {false, RosenbrockEnd::History, 1 + 2 + 1}};
  for (const Case& c : cases) {
    OptimizerState& s = SharedOptimizerState();
    s.history[1] = s.history[2] = 5.0f;
    s.x[0] = 1.0f;
    const float step = 0.1f;
    RosenbrockSettings settings = Settings(&step);
    settings.variables = 1;
    settings.historyThreshold = 1e-3;
    settings.resetHistory = c.reset;
    EXPECT_EQ(RunRosenbrockSearch(s, settings,
                                  [](OptimizerState& st) {
                                    st.error = st.x[0] == 1.0f ? 6.0f : 5.0f;
                                    return 0;
                                  }),
              c.end);
    if (c.count > 0)
      EXPECT_EQ(s.count, c.count) << c.reset;
    else
      EXPECT_GT(s.count, 10) << c.reset;
    EXPECT_FLOAT_EQ(s.x[0], 1.1f) << c.reset;  // the first trial improved, none after it
  }
}

TEST_F(RosenbrockSearch, IsTheStoresOptimizerBlocksAndRunsNothingWithoutThem) {
  OptimizerState& s = SharedOptimizerState();
  EXPECT_EQ(s.x, OptimizerStateVectors[0]);
  EXPECT_EQ(s.history, OptimizerStateVectors[7]);
  EXPECT_EQ(s.direction, OptimizerDirectionMatrix);
  FreeOptimizerBuffers();
  OptimizerState& none = SharedOptimizerState();
  EXPECT_FALSE(none.allocated());
  int32_t calls = 0;
  EXPECT_EQ(RunRosenbrockSearch(none, Settings(kSteps), [&](OptimizerState&) { return ++calls, 0; }),
            RosenbrockEnd::NoState);
  const float start[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  EXPECT_EQ(FitVoiceCoilModel(TsModelContext{}, start).end, RosenbrockEnd::NoState);
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(AllocateOptimizerBuffers(), 0);
}

class TsFitTest : public RosenbrockSearch {
 public:
  void SetUp() override {
    RosenbrockSearch::SetUp();
    MakeTsGrid(20.0, 20000.0, grid);
    driver = ReferenceDriver(grid);
    FillTsCurve(driver, grid, target);
    const TsFreeAir fa = AnalyseTsFreeAir(target, grid, driver.re);
    context.grid = grid;
    context.fs = fa.fs;
    context.qm = fa.qm;
    context.qe = fa.qe;
    context.re = driver.re;
    context.limit = 20000.0;
    context.phaseWeight = 10;
    context.target = &target;
    context.model = &model;
    context.magnitudeSlot = slot9;
    context.phaseSlot = slot10;
  }
  float grid[kGridPoints];
  TsDriver driver;
  TsCurve target{}, model{};
  float slot9[kGridPoints] = {}, slot10[kGridPoints] = {};
  TsModelContext context;
};

double ErrorAt(const TsModelContext& c, const float (&x)[4], bool semi = false) {
  OptimizerState& s = SharedOptimizerState();
  std::copy_n(x, 4, s.x);
  if (semi)
    EvaluateSemiInductanceModel(c, s);
  else
    EvaluateVoiceCoilModelError(c, s);
  return s.error;
}

TEST_F(TsFitTest, VoiceCoilFitImprovesOnTheStartValues) {
  const TsVoiceCoilStart st = VoiceCoilStartValues(target, grid, driver.re, 5000.0, 10000.0);
  ASSERT_EQ(st.status, TsStartStatus::Done);
  const float start[4] = {float(st.kr), float(st.xr), float(st.ki), float(st.xi)};
  const double startError = ErrorAt(context, start);
  const TsFitOutcome fit = FitVoiceCoilModel(context, start);
  EXPECT_NE(fit.end, RosenbrockEnd::Cap);
  EXPECT_LT(fit.error, startError);
  const double truth[4] = {driver.kr, driver.xr, driver.ki, driver.xi};
  // Kr and Ki: the motional branch is built from the half-power Qm and Qe, and Qe comes out
  // 2.1 % low (the band widened to grid points, and the coil's own 0.4 ohm at Fs counted in
  // Zs). The error's minimum, where the search now converges, lies at Kr -3.9 % and Ki +5.1 %;
  // the exponents stay within 1 %.
  EXPECT_EQ(fit.end, RosenbrockEnd::Converged);
  const double tolerance[4] = {0.05, 0.02, 0.07, 0.02};
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_NEAR(fit.x[i], truth[i], tolerance[i] * truth[i]) << i;
  // The model curves cover the grid; the model store only below the limit.
  EXPECT_NEAR(slot9[700], std::abs(driver.Z(grid[700])), 0.05 * std::abs(driver.Z(grid[700])));
}

// With the driver's own Fs, Qms and Qes the motional branch is the textbook
// one, and the model at the true coefficients lies on the curve: only the
// 0.00001 under the root and float rounding remain.
TEST_F(TsFitTest, TheModelAtTheTrueDriverLiesOnTheCurve) {
  context.fs = driver.fs;
  context.qm = driver.qms;
  context.qe = driver.qes;
  const float truth[4] = {float(driver.kr), float(driver.xr), float(driver.ki), float(driver.xi)};
  EXPECT_LT(ErrorAt(context, truth), 0.01);
  for (int32_t i : {0, 87, 400, 749}) {
    EXPECT_NEAR(slot9[i], std::abs(driver.Z(grid[i])), 2e-4 * std::abs(driver.Z(grid[i]))) << i;
    EXPECT_NEAR(slot10[i], std::arg(driver.Z(grid[i])) * 57.288, 0.01) << i;
  }
  // A Ki 1 % off already costs more than the bound of 1.
  const float off[4] = {truth[0], truth[1], 1.01f * truth[2], truth[3]};
  EXPECT_GT(ErrorAt(context, off), 1.0);
}

// With the driver's own Fs, Qms and Qes the error's minimum is the true coil, 0.012 w^0.62 +
// j 0.0035 w^0.78: the fit reaches it from the page's closed-form start and from starts with
// Kr and Ki 30 % off in every sign pattern, and says it converged. (A search that ended at an
// error below 1 stopped with Kr 4.4 % off, in the valley where Kr and Xr trade.)
TEST_F(TsFitTest, VoiceCoilFitFindsTheTrueCoilFromEveryStart) {
  context.fs = driver.fs;
  context.qm = driver.qms;
  context.qe = driver.qes;
  const TsVoiceCoilStart st = VoiceCoilStartValues(target, grid, driver.re, 5000.0, 10000.0);
  ASSERT_EQ(st.status, TsStartStatus::Done);
  const double truth[4] = {driver.kr, driver.xr, driver.ki, driver.xi};
  std::vector<std::array<float, 4>> starts = {
      {float(st.kr), float(st.xr), float(st.ki), float(st.xi)}};
  for (const double sr : {-1.0, 1.0})
    for (const double si : {-1.0, 1.0})
      starts.push_back({float(truth[0] * (1.0 + 0.3 * sr)), float(truth[1]),
                        float(truth[2] * (1.0 + 0.3 * si)), float(truth[3])});
  for (const auto& s : starts) {
    SCOPED_TRACE(::testing::Message() << "start Kr " << s[0] << ", Ki " << s[2]);
    const float start[4] = {s[0], s[1], s[2], s[3]};
    const TsFitOutcome fit = FitVoiceCoilModel(context, start);
    EXPECT_EQ(fit.end, RosenbrockEnd::Converged);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(fit.x[i], truth[i], 0.002 * truth[i]) << i;
  }
}

// Tweeters and compression drivers: the closed-form start from Fl and Fh lies far from the coil
// (above Fs the motional branch still bends the phase), Ki as low as 1e-26 and Xi up to 5.3.
// Started from it as the page starts (within the ranges the texts keep) with the driver's own
// Fs, Qms and Qes, whose error's minimum is the true coil, the fit ends converged on that coil
// from every band. A band where the reactive part of Zin - Re is negative at Fl (the motional
// branch's capacitive part outweighs the coil's, worked here from the driver's impedance) has
// no start: the page says so.
TEST_F(TsFitTest, VoiceCoilFitSettlesOnTweetersFromThePagesStart) {
  struct Tweeter {
    const char* name;
    double re, fs, qms, qes, kr, xr, ki, xi;
  } tweeters[] = {
      {"25 mm dome", 4.7, 800, 1.4, 1.1, 0.0008, 0.70, 0.0009, 0.75},
      {"1-inch compression driver", 16.0, 620, 2.5, 0.8, 0.0015, 0.72, 0.0015, 0.74},
      {"copper-capped dome", 4.7, 800, 1.4, 1.1, 0.0008, 0.70, 0.0003, 0.75},
      {"ring radiator", 3.6, 650, 1.2, 0.9, 0.0006, 0.68, 0.00015, 0.78},
  };
  // The page's own Fl and Fh, a band at the top, and one too low for the small coils.
  const double bands[][2] = {{5000, 10000}, {10000, 19000}, {3000, 6000}};
  for (const Tweeter& t : tweeters) {
    driver.re = t.re;
    driver.fs = t.fs;
    driver.qms = t.qms;
    driver.qes = t.qes;
    driver.kr = t.kr;
    driver.xr = t.xr;
    driver.ki = t.ki;
    driver.xi = t.xi;
    FillTsCurve(driver, grid, target);
    context.fs = t.fs;
    context.qm = t.qms;
    context.qe = t.qes;
    context.re = t.re;
    int32_t fitted = 0;
    for (const auto& band : bands) {
      SCOPED_TRACE(::testing::Message() << t.name << ", Fl " << band[0] << ", Fh " << band[1]);
      const TsVoiceCoilStart st = VoiceCoilStartValues(target, grid, driver.re, band[0], band[1]);
      if (st.status != TsStartStatus::Done) {
        EXPECT_EQ(st.status, TsStartStatus::PhaseNegative);
        EXPECT_LT(driver.Z(grid[st.low]).imag(), 0.0);
        continue;
      }
      ++fitted;
      const double closed[4] = {st.kr, st.xr, st.ki, st.xi};
      float start[4];
      for (int32_t k = 0; k < 4; ++k) {
        start[k] = TsModelStartValue(k, closed[k]);
        EXPECT_EQ(TsModelTextFault(k, start[k]), "") << k << " " << closed[k];
      }
      const TsFitOutcome fit = FitVoiceCoilModel(context, start);
      EXPECT_EQ(fit.end, RosenbrockEnd::Converged);
      // The coil's impedance Kr w^Xr + j Ki w^Xi against the true coil's, relative to |Zin|, at
      // every grid point: Kr and Xr trade along a flat valley, so the pair is judged by the
      // resistance it gives.
      double worst = 0.0;
      for (int32_t i = 0; i < kGridPoints; ++i) {
        const double w = 2.0 * M_PI * grid[i];
        const std::complex<double> coil(fit.x[0] * std::pow(w, fit.x[1]),
                                        fit.x[2] * std::pow(w, fit.x[3]));
        worst = std::max(worst, std::abs(coil - (driver.VoiceCoil(grid[i]) - driver.re)) /
                                    std::abs(driver.Z(grid[i])));
      }
      EXPECT_LT(worst, 0.001);
      const double truth[4] = {t.kr, t.xr, t.ki, t.xi};
      for (int32_t k = 1; k < 4; ++k) EXPECT_NEAR(fit.x[k], truth[k], 0.005 * truth[k]) << k;
    }
    EXPECT_GE(fitted, 1) << t.name;
  }
}

// A start the closed form puts outside the ranges begins at their edge: below the least at the
// least (0 and a value that is not a number too), above the top at the top; inside, unchanged.
TEST(TsFitValues, AStartValueIsBroughtIntoItsRange) {
  const struct {
    int32_t k;
    double x;
    float start;
  } cases[] = {
      {2, 8e-6, 0.0001f}, {0, 0.0, 0.0001f},  {3, std::numeric_limits<double>::quiet_NaN(), 0.0001f},
      {1, 5.3, 4.0f},     {3, 0.75, 0.75f},   {2, 0.0009, 0.0009f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TsModelStartValue(c.k, c.x), c.start) << c.k << " " << c.x;
    EXPECT_EQ(TsModelTextFault(c.k, TsModelStartValue(c.k, c.x)), "") << c.k << " " << c.x;
  }
}

TEST_F(TsFitTest, EvaluationsRefuseANonPositiveDriver) {
  OptimizerState& s = SharedOptimizerState();
  s.error = 123.0f;
  TsModelContext c = context;
  c.qe = 0.0;
  EXPECT_EQ(EvaluateVoiceCoilModelError(c, s), 1);
  EXPECT_EQ(EvaluateSemiInductanceModel(c, s), 1);
  EXPECT_EQ(s.error, 123.0f);
  EXPECT_EQ(slot9[0], 0.0f);
}

TEST_F(TsFitTest, ErrorWeightsAndLimit) {
  const float x[4] = {0.02f, 0.6f, 0.004f, 0.8f};
  context.phaseWeight = 0;
  const double magnitudeOnly = ErrorAt(context, x);
  context.phaseWeight = 100;
  const double phaseOnly = ErrorAt(context, x);
  context.phaseWeight = 30;
  EXPECT_NEAR(ErrorAt(context, x), 0.7 * magnitudeOnly + 0.3 * phaseOnly, 1e-3 * magnitudeOnly);
  // Points at or above the limit keep their model values.
  model.fill({-1.0f, -1.0f});
  context.limit = 1000.0;
  ErrorAt(context, x);
  EXPECT_EQ(model[749].magnitude, -1.0f);
  EXPECT_NE(model[0].magnitude, -1.0f);
  EXPECT_NE(slot9[749], 0.0f);
}

// The page stores the power law's values as "%f" texts and the S-I coefficients as floats: a
// value between 0 and its range's least (or above its top) is refused by its value, named as %g
// names it, and the least itself, as a float, is taken.
TEST(TsFitValues, AValueIsCheckedAsThePageStoresIt) {
  const struct {
    bool semi;
    int32_t k;
    float x;
    const char* fault;
  } cases[] = {
      {false, 0, 5e-5f, "Kr 5e-05 Out Of Range (0.0001-100000 ohm s^Xr)"},
      {false, 1, 4e-7f, "Xr 4e-07 Out Of Range (0.0001-4)"},
      {false, 1, 4.5f, "Xr 4.5 Out Of Range (0.0001-4)"},
      {false, 2, 1e-40f, "Ki 9.99995e-41 Out Of Range (0.0001-100000 ohm s^Xi)"},
      {false, 2, 0.0001f, ""},
      {false, 3, 2.0f, ""},
      {true, 0, 1e-40f, "Leb 9.99995e-41 Out Of Range (0.001-1000 mH)"},
      {true, 1, 1e-30f, "Ke 1e-30 Out Of Range (0.001-1000 sH)"},
      {true, 3, 0.0009f, "Rss 0.0009 Out Of Range (0.001-100000 ohm)"},
      {true, 2, 0.001f, ""},
      {true, 3, 100000.0f, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.semi << " " << c.k << " " << c.x);
    EXPECT_EQ(c.semi ? SemiInductanceValueFault(c.k, c.x) : TsModelTextFault(c.k, c.x), c.fault);
  }
}

// A start with a value between 0 and its least is refused before anything is evaluated, as a
// start of 0 is: the fit ends NotPositive and the page says so.
TEST_F(TsFitTest, AStartBelowALeastEvaluatesNothing) {
  int32_t evaluations = 0;
  const auto count = [&evaluations](const OptimizerState&) { ++evaluations; };
  const float power[4] = {0.00005f, 0.6f, 0.004f, 0.8f};
  EXPECT_EQ(FitVoiceCoilModel(context, power, count).end, RosenbrockEnd::NotPositive);
  const float semi[4] = {0.1f, 0.05f, 2.0f, 0.0009f};
  EXPECT_EQ(FitSemiInductanceModel(context, semi, count).end, RosenbrockEnd::NotPositive);
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(slot9[0], 0.0f);
}

// The target of a semi-inductance coil (H, sH, H, ohm): Ke sqrt(j w) || j w Le || Rss in series
// with j w Leb, Re and the motional branch.
void FillSemiInductanceTarget(TsFitTest& t, double leb, double ke, double le, double rss) {
  const TsMotionalCircuit m =
      MotionalCircuit(t.context.fs, t.driver.re, t.context.qm, t.context.qe);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double w = kv::kExactTwoPi * t.grid[i];
    using C = std::complex<double>;
    const C j(0.0, 1.0);
    const C semi = ke * std::sqrt(j * w), coil = j * w * le;
    const C branch = 1.0 / (1.0 / semi + 1.0 / coil + 1.0 / rss);
    const C zm = 1.0 / (1.0 / m.rp + j * w * m.cp + 1.0 / (j * w * m.lp));
    const C z = t.driver.re + zm + branch + j * w * leb;
    t.target[size_t(i)] = {float(std::abs(z)), float(std::arg(z) * 57.288)};
  }
}

TEST_F(TsFitTest, SemiInductanceFitRecoversKnownCoefficients) {
  const double leb = 0.1e-3, ke = 0.05, le = 2.0e-3, rss = 8.0;
  FillSemiInductanceTarget(*this, leb, ke, le, rss);
  const float start[4] = {0.11f, 0.055f, 2.2f, 7.2f};
  const TsFitOutcome fit = FitSemiInductanceModel(context, start);
  EXPECT_NE(fit.end, RosenbrockEnd::Cap);
  const double truth[4] = {leb * 1000, ke, le * 1000, rss};
  for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(fit.x[i], truth[i], 0.05 * truth[i]) << i;
}

// A coil whose Leb lies below the least the page stores (0.0002 mH against 0.001): the search
// never visits a point the page could not store, so every point it reports and its result keep
// Leb at or above the least, and it ends saying why (not at the cap, not refused).
TEST_F(TsFitTest, SemiInductanceFitStaysAtOrAboveTheLeasts) {
  const double le = 2.0e-3, rss = 8.0;
  FillSemiInductanceTarget(*this, 0.0002e-3, 0.05, le, rss);
  const float start[4] = {0.05f, 0.055f, 2.2f, 7.2f};
  float lowest = 1.0f;
  int32_t refusedPoints = 0;
  const TsFitOutcome fit = FitSemiInductanceModel(context, start, [&](const OptimizerState& s) {
    lowest = std::min(lowest, s.x[0]);
    for (int32_t k = 0; k < 4; ++k) refusedPoints += !SemiInductanceValueFault(k, s.x[k]).empty();
  });
  EXPECT_TRUE(fit.end == RosenbrockEnd::Converged || fit.end == RosenbrockEnd::ErrorBound ||
              fit.end == RosenbrockEnd::History || fit.end == RosenbrockEnd::ConvergedNoRoom)
      << int32_t(fit.end);
  EXPECT_EQ(refusedPoints, 0);
  EXPECT_GE(lowest, 0.001f);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(SemiInductanceValueFault(k, fit.x[k]), "") << k;
  // The best the least allows: Leb pressed against it, the others near their truth.
  EXPECT_LT(fit.x[0], 0.01f);
  EXPECT_NEAR(fit.x[2], le * 1000, 0.05 * le * 1000);
  EXPECT_NEAR(fit.x[3], rss, 0.05 * rss);
}

}  // namespace
}  // namespace kv::testing
