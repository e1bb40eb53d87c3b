// The component fit on its own: the frequency limits of both sources, the
// limit index, the refusal without data, the evaluation cap and a NaN error,
// and the fitted values against closed-form impedance curves.
#include "measurement/processing/rlc_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

#include "numerics/constants.h"
#include "store/optimizer_state.h"
#include "store/global_store.h"

namespace kv {
namespace {

class RlcFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AllocateOptimizerBuffers(), 0);
    // A log grid of 750 points from 10 Hz to 40 kHz.
    for (int32_t i = 0; i < kGridPoints; ++i)
      grid_[size_t(i)] = float(10.0 * std::pow(4000.0, i / 749.0));
    in_.measured = z_.data();
    in_.grid = grid_.data();
    in_.limitHz = 20000.0;
    in_.model = model_.data();
  }
  void TearDown() override { FreeOptimizerBuffers(); }
  void Fill(double r, double l, double c) {
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double w = 2.0 * std::numbers::pi * grid_[size_t(i)];
      z_[size_t(i)] = c > 0.0 ? float(1.0 / (w * c)) : float(std::hypot(r, w * l));
    }
  }
  std::vector<float> grid_ = std::vector<float>(kGridPoints);
  std::vector<float> z_ = std::vector<float>(kGridPoints);
  std::vector<float> model_ = std::vector<float>(kGridPoints);
  RlcFitInput in_;
};

TEST(RlcLimits, TableBySourceAndRateAndFirstGridIndexAbove) {
  struct Case {
    int32_t source, rate;
    double hz;
  } cases[] = {{0, 0, 5000}, {0, 3, 11000}, {0, 5, 20000}, {0, 7, 90000}, {0, 9, 90000},
               {1, 0, 19000}, {1, 2, 40000}, {1, 5, 40000}};
  for (const Case& c : cases)
    EXPECT_EQ(RlcFrequencyLimit(c.source, c.rate), c.hz) << c.source << " " << c.rate;
  std::vector<float> grid(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; ++i) grid[size_t(i)] = float(100 * i);
  EXPECT_EQ(RlcLimitIndex(grid.data(), 5000.0), 51);  // 5000 itself does not exceed
  EXPECT_EQ(RlcLimitIndex(grid.data(), 5050.0), 51);
  EXPECT_EQ(RlcLimitIndex(grid.data(), 1e6), 749);
}

TEST_F(RlcFitTest, FitsClosedFormCurves) {
  struct Case {
    int32_t mode;
    double r, l, c, expected, tolerance;
  } cases[] = {
      {kRlcResistor, 8.2, 0.0, 0.0, 8.2, 0.001},
      {kRlcInductor, 0.5, 1.5e-3, 0.0, 1.5e-3, 0.01},
      {kRlcCapacitor, 0.0, 0.0, 10e-6, 10e-6, 0.01},
  };
  for (const Case& c : cases) {
    Fill(c.r, c.l, c.c);
    RlcFitValues v;
    ASSERT_TRUE(SetRlcStartValue(c.mode, in_, v));
    EXPECT_EQ(FitRlcComponent(c.mode, v, in_), RlcFitOutcome::Done);
    const double got = c.mode == kRlcResistor ? v.r : c.mode == kRlcInductor ? v.l : v.c;
    EXPECT_NEAR(got / c.expected, 1.0, c.tolerance) << "mode " << c.mode;
    EXPECT_GT(SharedOptimizerState().count, 0);
    // The model is drawn over the whole grid, also above the limit.
    const double w = kv::kExactTwoPi * grid_[749];
    const double top = c.mode == kRlcResistor   ? got
                       : c.mode == kRlcInductor ? std::hypot(double(v.r), w * got)
                                                : 1.0 / (w * got);
    EXPECT_NEAR(model_[749], top, 1e-4 * top);
  }
}

// Inductors and capacitors fitted from starts far from their values (3 x, 1/3 x, 0.43 x):
// every fit reaches the value of the closed-form curve |R + j 2 pi f L| (the winding
// resistance held) or 1 / (2 pi f C), and does so alike whatever an earlier search left in the shared state: after the other
// fits, five times over, and with the error history holding, in turn, each error this fit
// meets on its way (a history that looks flat at the first stage's end once stopped such a fit
// after 12 evaluations, 13 % low, as if done).
TEST_F(RlcFitTest, AFitDoesNotDependOnTheFitsBeforeIt) {
  struct Case {
    int32_t mode;
    double r, value, start;
  } const cases[] = {{kRlcInductor, 0.4, 1.2e-3, 3.6e-3},  {kRlcInductor, 0.4, 0.33e-3, 0.11e-3},
                     {kRlcInductor, 0.25, 4.7e-3, 2.0e-3}, {kRlcInductor, 1.1, 0.33e-3, 1.0e-3},
                     {kRlcCapacitor, 0.0, 10e-6, 3.3e-6},  {kRlcCapacitor, 0.0, 2.2e-6, 6.6e-6}};
  // The meter's own grid: 20 Hz to 20 kHz.
  for (int32_t i = 0; i < kGridPoints; ++i)
    grid_[size_t(i)] = float(20.0 * std::pow(1000.0, (i + 1) / 750.0));
  OptimizerState& s = SharedOptimizerState();
  struct Fit {
    float value;
    int32_t count;
  };
  const auto fit = [&](const Case& c) {
    const bool inductor = c.mode == kRlcInductor;
    Fill(c.r, inductor ? c.value : 0.0, inductor ? 0.0 : c.value);
    RlcFitValues v;
    v.r = float(c.r);
    (inductor ? v.l : v.c) = float(c.start);
    EXPECT_EQ(FitRlcComponent(c.mode, v, in_), RlcFitOutcome::Done);
    const float found = inductor ? v.l : v.c;
    EXPECT_NEAR(found / c.value, 1.0, 1e-3);
    return Fit{found, s.count};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ": " << c.value << " from " << c.start);
    std::vector<float> errors;
    in_.onEvaluation = [&](int32_t, float error) { errors.push_back(error); };
    const Fit alone = fit(c);
    in_.onEvaluation = nullptr;
    for (const float e : errors) {
      std::fill_n(s.history, 3, e);
      const Fit after = fit(c);
      EXPECT_EQ(after.value, alone.value) << "history " << e;
      EXPECT_EQ(after.count, alone.count) << "history " << e;
    }
    for (int32_t round = 0; round < 5; ++round)
      for (const Case& other : cases) {
        fit(other);
        const Fit again = fit(c);
        EXPECT_EQ(again.value, alone.value) << "fit " << round + 2;
        EXPECT_EQ(again.count, alone.count) << "fit " << round + 2;
      }
  }
}

TEST_F(RlcFitTest, ResistorFitEvaluatesOnceAndKeepsTheMean) {
  Fill(8.0, 0.0, 0.0);
  z_[2] = 7.0f;
  z_[5] = 9.5f;
  RlcFitValues v;
  ASSERT_TRUE(SetRlcStartValue(kRlcResistor, in_, v));
  EXPECT_EQ(FitRlcComponent(kRlcResistor, v, in_), RlcFitOutcome::Done);
  EXPECT_FLOAT_EQ(v.r, 8.25f);
  EXPECT_EQ(SharedOptimizerState().count, 1);
  // 1.25² at points 2 and 5, 0.25² at the others below 20 kHz.
  int32_t below = 0;
  for (float f : grid_) below += f < 20000.0f;
  EXPECT_NEAR(SharedOptimizerState().error, 2 * 1.5625 + (below - 2) * 0.0625, 1e-3);
}

TEST_F(RlcFitTest, MissingPointsZeroTheComponent) {
  Fill(0.5, 1.5e-3, 0.0);
  RlcFitValues v{1.0f, 2.0f, 3.0f};
  z_[5] = 0.0f;
  EXPECT_FALSE(SetRlcStartValue(kRlcInductor, in_, v));
  EXPECT_EQ(v.r, 0.0f);
  z_[5] = 1.0f;
  z_[size_t(RlcLimitIndex(grid_.data(), in_.limitHz))] = -1.0f;
  v = {1.0f, 2.0f, 3.0f};
  EXPECT_FALSE(SetRlcStartValue(kRlcInductor, in_, v));
  EXPECT_EQ(v.l, 0.0f);
  z_[250] = 0.0f;
  EXPECT_FALSE(SetRlcStartValue(kRlcCapacitor, in_, v));
  EXPECT_EQ(v.c, 0.0f);
}

TEST_F(RlcFitTest, NaNErrorAndUnreachableCurveStopAtTheCapWithTheBestValue) {
  // A curve the model cannot follow, with a NaN above 1 kHz: every error is
  // NaN, so no trial ever improves; the search must still end.
  Fill(0.5, 1.5e-3, 0.0);
  for (int32_t i = 0; i < kGridPoints; ++i)
    if (grid_[size_t(i)] > 1000.0f && grid_[size_t(i)] < 2000.0f)
      z_[size_t(i)] = std::numeric_limits<float>::quiet_NaN();
  RlcFitValues v;
  ASSERT_TRUE(SetRlcStartValue(kRlcInductor, in_, v));
  const float start = v.l;
  in_.evaluationCap = 500;
  EXPECT_EQ(FitRlcComponent(kRlcInductor, v, in_), RlcFitOutcome::CapReached);
  EXPECT_LE(SharedOptimizerState().count, 501);
  EXPECT_EQ(v.l, start);  // nothing improved on the start
}

TEST_F(RlcFitTest, ExactCapacitorCurveStopsAtTheFirstEvaluation) {
  for (int32_t i = 0; i < kGridPoints; ++i)
    z_[size_t(i)] = float(1.0 / (kv::kExactTwoPi * grid_[size_t(i)] * 4.7e-6));
  RlcFitValues v;
  v.c = 4.7e-6f;  // the start the measurement gives, to float rounding
  EXPECT_EQ(FitRlcComponent(kRlcCapacitor, v, in_), RlcFitOutcome::Done);
  EXPECT_EQ(SharedOptimizerState().count, 2);  // the first and the final evaluation
  EXPECT_EQ(v.c, 4.7e-6f);
}

}  // namespace
}  // namespace kv
