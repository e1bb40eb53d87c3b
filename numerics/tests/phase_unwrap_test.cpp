// The running phase unwrap against phases whose unwrapped values are known in closed form: a
// pure delay, whose phase falls by -w tau without end, sampled so coarsely that neighbours
// lie up to 170 degrees apart, in each scale the curves use.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "numerics/phase_unwrap.h"

namespace kv {
namespace {

constexpr double kUnwrapPi = std::numbers::pi;

struct ScaleRow {
  const char* name;
  double turn;  // one turn in the curve's scale
};

const ScaleRow kScales[] = {
    {"degrees", 360.0},
    {"radians", 2.0 * kUnwrapPi},
    {"rounded degrees", 2.0 * kUnwrapPi * 57.288},
};

// Wraps x into (-turn / 2, turn / 2], as atan2 does.
double Wrap(double x, double turn) {
  return x - turn * std::ceil(x / turn - 0.5);
}

TEST(PhaseUnwrapTest, PureDelayIsRecoveredWithStepsUpToAlmostHalfATurn) {
  // tau = 5 ms from 10 Hz: the step between neighbours grows to 170 degrees.
  const double tau = 0.005;
  for (const ScaleRow& row : kScales) {
    SCOPED_TRACE(row.name);
    PhaseUnwrapper<double> unwrap(row.turn, 0.5 * row.turn);
    double f = 10.0;
    for (int32_t i = 0; i < 400; ++i) {
      const double truth = -f * tau * row.turn;  // -w tau in turns x turn
      ASSERT_NEAR(unwrap(Wrap(truth, row.turn)), truth, 1e-9 * row.turn) << "f " << f;
      f += 170.0 / 360.0 / tau * (i % 2 == 0 ? 1.0 : 0.2);
    }
  }
}

TEST(PhaseUnwrapTest, RealStepsBelowTheThresholdStayAndWrapsGo) {
  // A fall of 94.7 degrees is a step of the curve, not a wrap; a jump of 265.3 that lands
  // across -180 is the same fall seen wrapped.
  struct Row {
    const char* name;
    std::vector<double> wrapped, unwrapped;
  };
  const Row rows[] = {
      {"fall kept", {10.0, -84.7, -90.0}, {10.0, -84.7, -90.0}},
      {"fall across the wrap", {-120.0, 145.3, 140.0}, {-120.0, -214.7, -220.0}},
      {"rise across the wrap", {170.0, -100.0, -95.0}, {170.0, 260.0, 265.0}},
      {"two turns down", {0.0, -170.0, 30.0, -130.0, 60.0},
       {0.0, -170.0, -330.0, -490.0, -660.0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<double> out(row.wrapped.size());
    UnwrapPhase(row.wrapped.data(), int32_t(out.size()), 360.0, 180.0, out.data());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_DOUBLE_EQ(out[i], row.unwrapped[i]) << i;
  }
}

TEST(PhaseUnwrapTest, FloatCurvesUnwrapInPlaceInTheirOwnPrecision) {
  std::vector<float> p = {170.0f, -175.0f, 178.0f, -179.5f};
  UnwrapPhase(p.data(), int32_t(p.size()), 360.0f, 270.0f, p.data());
  const float truth[] = {170.0f, 185.0f, 178.0f, 180.5f};
  for (size_t i = 0; i < p.size(); ++i) EXPECT_FLOAT_EQ(p[i], truth[i]) << i;
}

}  // namespace
}  // namespace kv
