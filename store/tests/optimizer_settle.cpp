// The settling of an optimizer run on problems whose minimum is known: a curved valley, a sum
// of absolute deviations in eight values (the optimizers' kind of error), a minimum above the
// bound; from a table of starts near and far and of every sign pattern; and each way it ends
// (the bound, settled, the cap, an abort, a value it cannot take).
#include "store/optimizer_settle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {
namespace {

// The valley of 100 (v - u^2)^2 + (1 - u)^2 in u = ln x1, v = ln x2: its minimum 0 at x1 = x2 = e.
float Valley(const float* x) {
  const double u = std::log(double(x[0])), v = std::log(double(x[1]));
  return float(100.0 * (v - u * u) * (v - u * u) + (1.0 - u) * (1.0 - u));
}

// Eight values a0..a7 and twenty weighted sums of their log deviations: the sum of the absolute
// sums, 0 only at the values (the rows span all eight), kinked wherever a sum changes sign.
constexpr int32_t kN = 8;
const double kValues[kN] = {0.47, 12.0, 0.82, 6.8, 3.3, 0.27, 22.0, 1.5};
double Row(int32_t k, int32_t j) {
  return std::sin(1.7 * k + 0.9 * j + 0.3 * k * j) + (k % kN == j ? 1.5 : 0.0);
}
float Deviations(const float* x) {
  double e = 0.0;
  for (int32_t k = 0; k < 20; ++k) {
    double sum = 0.0;
    for (int32_t j = 0; j < kN; ++j) sum += Row(k, j) * std::log(double(x[j]) / kValues[j]);
    e += std::fabs(sum);
  }
  return float(e);
}

// 5 + the squared log deviations: the minimum 5, above any bound below it.
float AboveTheBound(const float* x) {
  double e = 5.0;
  for (int32_t j = 0; j < kN; ++j) {
    const double d = std::log(double(x[j]) / kValues[j]);
    e += (j + 1) * d * d;
  }
  return float(e);
}

SettleRun Settle(std::vector<float>& x, float& error, float bound, int32_t cap,
                 const std::function<float(const float*)>& f,
                 const std::function<bool()>& abort = nullptr) {
  error = f(x.data());
  return SettleOptimizedValues(x.data(), int32_t(x.size()), error, bound, cap, f, abort);
}

TEST(OptimizerSettle, TheValleyFromStartsOnEverySide) {
  const double starts[][2] = {{-1.2, 1.0}, {2.0, 2.0}, {-2.0, -2.0}, {0.5, -1.5}, {1.3, 1.5}};
  for (const auto& s : starts) {
    SCOPED_TRACE(::testing::Message() << "u " << s[0] << ", v " << s[1]);
    std::vector<float> x = {float(std::exp(s[0])), float(std::exp(s[1]))};
    float error = 0.0f;
    int32_t counted = 0;
    const auto f = [&](const float* v) {
      ++counted;
      return Valley(v);
    };
    const SettleRun run = Settle(x, error, 1e-8f, 20000, f);
    EXPECT_EQ(run.end, SettleEnd::BelowBound);
    EXPECT_EQ(run.evaluations, counted - 1);  // the start's own evaluation is the caller's
    EXPECT_LT(error, 1e-8f);
    EXPECT_EQ(error, Valley(x.data()));  // x is the point of that error
    EXPECT_NEAR(x[0], std::exp(1.0), 1e-3);
    EXPECT_NEAR(x[1], std::exp(1.0), 2e-3);
  }
}

// The eight values started 20 to 60 % off in every pattern of up and down the table walks
// (each value's sign by a bit of the pattern): every start reaches the values.
TEST(OptimizerSettle, AbsoluteDeviationsInEightValuesFromEverySignPattern) {
  for (int32_t pattern = 0; pattern < 256; pattern += 37) {
    SCOPED_TRACE(::testing::Message() << "pattern " << pattern);
    std::vector<float> x(kN);
    for (int32_t j = 0; j < kN; ++j) {
      const double off = 0.2 + 0.4 * ((j * 5 + pattern) % 7) / 6.0;
      x[size_t(j)] = float(kValues[j] * ((pattern >> j & 1) != 0 ? 1.0 + off : 1.0 - off));
    }
    float error = 0.0f;
    const SettleRun run = Settle(x, error, 1e-3f, 20000, Deviations);
    EXPECT_EQ(run.end, SettleEnd::BelowBound);
    for (int32_t j = 0; j < kN; ++j) EXPECT_NEAR(x[size_t(j)] / kValues[j], 1.0, 1e-3) << j;
  }
}

// A minimum the bound lies below: the values settle there and say so; the same run with fewer
// evaluations than it needs stops on the cap exactly, keeping the best point it met, and an
// abort after the tenth evaluation stops there.
TEST(OptimizerSettle, SettlesAboveTheBoundOrSaysWhatEndedIt) {
  const std::vector<float> start = {0.3f, 20.0f, 1.2f, 3.0f, 5.0f, 0.5f, 11.0f, 2.5f};
  std::vector<float> x = start;
  float error = 0.0f;
  SettleRun run = Settle(x, error, 1.0f, 20000, AboveTheBound);
  EXPECT_EQ(run.end, SettleEnd::Settled);
  EXPECT_NEAR(error, 5.0f, 1e-5f);
  for (int32_t j = 0; j < kN; ++j) EXPECT_NEAR(x[size_t(j)] / kValues[j], 1.0, 2e-3) << j;
  const int32_t needed = run.evaluations;
  ASSERT_GT(needed, 40);

  x = start;
  float lowest = AboveTheBound(x.data());
  const auto watched = [&](const float* v) {
    const float e = AboveTheBound(v);
    lowest = std::min(lowest, e);
    return e;
  };
  run = Settle(x, error, 1.0f, 40, watched);
  EXPECT_EQ(run.end, SettleEnd::Cap);
  EXPECT_EQ(run.evaluations, 40);
  EXPECT_EQ(error, lowest);
  EXPECT_EQ(AboveTheBound(x.data()), lowest);

  x = start;
  int32_t asked = 0;
  run = Settle(x, error, 1.0f, 20000, AboveTheBound, [&] { return ++asked == 10; });
  EXPECT_EQ(run.end, SettleEnd::Aborted);
  EXPECT_EQ(run.evaluations, 10);
}

// A start already below the bound evaluates nothing; a value not above 0 or no number has no
// logarithm, and nothing runs.
TEST(OptimizerSettle, RefusesWhatItCannotStartFrom) {
  int32_t counted = 0;
  const auto f = [&](const float* v) {
    ++counted;
    return Deviations(v);
  };
  std::vector<float> x(kValues, kValues + kN);
  float error = 0.0f;
  EXPECT_EQ(Settle(x, error, 1.0f, 100, f).end, SettleEnd::BelowBound);
  EXPECT_EQ(counted, 1);
  for (const float bad : {0.0f, -1.0f, std::nanf("")}) {
    x.assign(kValues, kValues + kN);
    x[3] = bad;
    error = 10.0f;
    counted = 0;
    const SettleRun run = SettleOptimizedValues(x.data(), kN, error, 1.0f, 100, f, nullptr);
    EXPECT_EQ(run.end, SettleEnd::NotPositive) << bad;
    EXPECT_EQ(run.evaluations, 0);
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(error, 10.0f);
  }
}

}  // namespace
}  // namespace kv
