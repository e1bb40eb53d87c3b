// Minimum-phase response of a level curve: the phase of known minimum-phase
// systems (a second-order high-pass, first-order shelves) recovered from
// their magnitude alone, the extended grid, the tails that replace the curve
// below the corner and above the range, and the untouched rest of the buffer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

#include "numerics/minimum_phase.h"

namespace kv {
namespace {

using Complex = std::complex<double>;
constexpr double kMinPhasePi = std::numbers::pi;
constexpr Complex kMinPhaseJ{0.0, 1.0};

constexpr double kStart[8] = {1, 2, 5, 10, 20, 50, 100, 200};
constexpr double kStop[8] = {500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};

// Frequency of output point m: the start frequency times 10^(m / K).
double PointFrequency(const HilbertBodeSettings& s, int32_t m) {
  const double perDecade = 750.0 / std::log10(kStop[s.stopCode] / kStart[s.startCode]);
  return kStart[s.startCode] * std::pow(10.0, m / perDecade);
}

struct Result {
  std::vector<float> out = std::vector<float>(2 * 2049, 123.0f);
  HilbertBodeTables tables;
  Complex At(int32_t m) const { return {out[2 * size_t(m)], out[2 * size_t(m) + 1]}; }
};

Result Compute(const HilbertBodeSettings& s, const std::function<Complex(double)>& system) {
  std::vector<float> level(1500, -777.0f);  // imaginary components must not be read
  for (int32_t m = 0; m < 750; ++m)
    level[2 * size_t(m)] = float(20 * std::log10(std::abs(system(PointFrequency(s, m)))));
  Result run;
  EXPECT_EQ(ComputeHilbertBodeMlsCurve(s, level, run.tables, run.out), 0);
  return run;
}

double PhaseErrorDegrees(Complex got, Complex want) {
  return std::arg(got / want) * 180 / kMinPhasePi;
}

TEST(MinimumPhaseTest, PhaseOfASecondOrderHighPassFromItsMagnitude) {
  // Butterworth high-pass at 100 Hz; the corner text at its own corner makes
  // the tail below 50 Hz roll off at the order's 12 dB per octave. Near the
  // bottom of the range the straight tail differs from the true curve, so the
  // phase is checked from 60 Hz up (about 0.25 degrees of error in practice).
  const auto highPass = [](double f) {
    const Complex s = kMinPhaseJ * (f / 100.0);
    return s * s / (s * s + std::sqrt(2.0) * s + 1.0);
  };
  HilbertBodeSettings s;
  s.cornerText = "100";
  s.orderText = "2";
  const Result run = Compute(s, highPass);
  for (int32_t m = 0; m < 750; ++m) {
    const double f = PointFrequency(s, m);
    if (f < 60.0 || f > 10000.0) continue;
    ASSERT_NEAR(PhaseErrorDegrees(run.At(m), highPass(f)), 0.0, 0.5) << f << " Hz";
  }
  // 90 degrees of lead at the corner.
  const int32_t corner = int32_t(std::lround(250 * std::log10(100.0 / 20.0)));
  EXPECT_NEAR(std::arg(run.At(corner)) * 180 / kMinPhasePi, 90.0, 0.5);
}

TEST(MinimumPhaseTest, PhaseOfFirstOrderShelvesFromTheirMagnitude) {
  // A shelf is flat at both ends, so the order "0" (flat tails) fits it.
  HilbertBodeSettings s;
  s.cornerText = "0";
  s.orderText = "0";
  for (bool boost : {true, false}) {
    SCOPED_TRACE(boost ? "boost" : "cut");
    const auto shelf = [boost](double f) {
      const Complex z = (1.0 + kMinPhaseJ * f / 300.0) / (1.0 + kMinPhaseJ * f / 3000.0);
      return boost ? z : 1.0 / z;
    };
    const Result run = Compute(s, shelf);
    for (int32_t m = 0; m < 750; ++m) {
      const double f = PointFrequency(s, m);
      ASSERT_NEAR(PhaseErrorDegrees(run.At(m), shelf(f)), 0.0, 0.6) << f << " Hz";
    }
  }
}

TEST(MinimumPhaseTest, ExtendedGridSpansTheRangeWithMarginsOfTheSameSpacing) {
  HilbertBodeSettings s;  // 20 Hz to 20 kHz: 250 points per decade
  const Result run = Compute(s, [](double) { return Complex(1.0); });
  EXPECT_NEAR(run.tables.grid[0], 20.0 * std::pow(10.0, -79.0 / 250), 1e-3);
  EXPECT_NEAR(run.tables.grid[0], 9.66, 0.005);
  EXPECT_NEAR(run.tables.grid[79], 20.0, 1e-4);
  EXPECT_NEAR(run.tables.grid[829], 20000.0, 0.1);
  EXPECT_NEAR(run.tables.grid[909], 41800.0, 50.0);
  for (int32_t i = 1; i < kHilbertBodePoints; ++i)
    ASSERT_NEAR(run.tables.grid[size_t(i)] / run.tables.grid[size_t(i) - 1],
                std::pow(10.0, 1.0 / 250), 1e-6);
}

TEST(MinimumPhaseTest, LevelIsKeptBetweenTheTailsAndReplacedInThem) {
  // A sloping level (m / 100 dB) over 20 Hz to 20 kHz, corner "80.0" (low
  // corner 40 Hz) and order "4.0". Grid point 79 + m carries input point m.
  // Last grid point at or below 40 Hz: 79 + 250 log10(2) -> 154; at or below
  // 0.98 x 20 kHz: 79 + 250 log10(980) -> 826.
  HilbertBodeSettings s;
  std::vector<float> level(1500, 0.0f);
  for (int32_t m = 0; m < 750; ++m) level[2 * size_t(m)] = m / 100.0f;
  Result run;
  ASSERT_EQ(ComputeHilbertBodeMlsCurve(s, level, run.tables, run.out), 0);

  const int32_t a = 154, b = 826;
  // Octaves in 20 Hz .. 20 kHz: 9 doublings to 10,240 Hz and the rest linearly.
  const double perOctave = 750.0 / (9 + (20000.0 - 10240.0) / 10240.0);
  const double step = 4 * 6.0 / perOctave;  // dB per grid point
  for (int32_t m = 0; m < 750; ++m) {
    const int32_t j = 79 + m;
    double want;
    if (j <= a)
      want = (a + 1 - 79) / 100.0 - (a + 1 - j) * step;
    else if (j < b)
      want = m / 100.0;
    else
      want = (b - 1 - 79) / 100.0;
    ASSERT_NEAR(std::abs(run.At(m)), std::pow(10.0, want / 20), 2e-6 * std::pow(10.0, want / 20))
        << m;
  }
  // The buffer beyond the 750 points is not touched.
  for (size_t i = 1500; i < run.out.size(); ++i) ASSERT_EQ(run.out[i], 123.0f) << i;
}

TEST(MinimumPhaseTest, FlatCurveTakesAllItsPhaseFromTheRollOff) {
  HilbertBodeSettings s;  // corner 80 Hz -> tail below 40 Hz, fourth order
  const Result run = Compute(s, [](double) { return Complex(1.0); });
  // The roll-off leads; its effect fades with frequency.
  double previous = 1e9;
  for (int32_t m = 76; m < 700; m += 25) {
    const double phase = std::arg(run.At(m));
    EXPECT_GT(phase, 0.0) << m;
    EXPECT_LT(phase, previous) << m;
    previous = phase;
    EXPECT_NEAR(std::abs(run.At(m)), 1.0, 1e-6) << m;
  }
}

TEST(MinimumPhaseTest, LowCornerIsRaisedToTheRange) {
  // Range 50 Hz .. 20 kHz: "80.0" asks for 40 Hz, raised to 51 Hz; the last
  // grid point at or below it is 79 + 2 (K = 750 / log10(400)).
  HilbertBodeSettings s;
  s.startCode = 5;
  const Result run = Compute(s, [](double) { return Complex(1.0); });
  EXPECT_LT(std::abs(run.At(2)), 0.99);
  EXPECT_NEAR(std::abs(run.At(3)), 1.0, 1e-6);
}

TEST(MinimumPhaseTest, UnusableInputsAreRefusedWithoutWriting) {
  std::vector<float> level(1500, 0.0f);
  struct Case {
    int32_t start, stop;
    size_t levelSize, outSize;
  } cases[] = {{8, 5, 1500, 4098}, {4, -1, 1500, 4098}, {4, 5, 1499, 4098}, {4, 5, 1500, 1499}};
  for (const Case& c : cases) {
    HilbertBodeSettings s;
    s.startCode = c.start;
    s.stopCode = c.stop;
    Result run;
    run.out.resize(c.outSize);
    EXPECT_EQ(
        ComputeHilbertBodeMlsCurve(s, std::span(level).first(c.levelSize), run.tables, run.out), 1);
    for (float v : run.out) ASSERT_EQ(v, 123.0f);
  }
}

TEST(MinimumPhaseTest, CornerTextThatIsNoNumberKeepsTheTailInsideTheGrid) {
  HilbertBodeSettings s;
  s.cornerText = "nan";
  const Result run = Compute(s, [](double) { return Complex(1.0); });
  for (int32_t m = 0; m < 750; ++m) ASSERT_TRUE(std::isfinite(run.At(m).real())) << m;
  EXPECT_NEAR(std::abs(run.At(3)), 1.0, 1e-6);  // the corner went to 1.02 x 20 Hz
}

// Low-passes whose knee lies about the work grid's top (41.8 kHz for 20 Hz to 20 kHz), their
// level in closed form on the grid and beyond it. Both still steepen there, which the straight
// asymptote through points 865 and 909 misses (a sixth-order Bessel one at 25 kHz: 30 degrees
// short at 10 kHz, 8 us of its 17 us delay); given the level beyond, the integral is taken over
// it, and the phase from 100 Hz to 10 kHz is the filter's own.
TEST(MinimumPhaseTest, ALevelGivenBeyondTheGridIsIntegratedAsItFalls) {
  // B_6(0) / B_6(s) of the Bessel polynomial, scaled to fall 3 dB at `fc`.
  const double bessel6[7] = {10395, 10395, 4725, 1260, 210, 21, 1};
  double w3 = 1.0, hi = 10.0;
  for (int32_t it = 0; it < 100; ++it) {
    const double w = 0.5 * (w3 + hi);
    Complex b = 0.0;
    for (int32_t k = 6; k >= 0; --k) b = b * (kMinPhaseJ * w) + bessel6[k];
    (std::norm(bessel6[0] / b) > 0.5 ? w3 : hi) = w;
  }
  const auto bessel = [&](double f, double fc) {
    Complex b = 0.0;
    for (int32_t k = 6; k >= 0; --k) b = b * (kMinPhaseJ * f / fc * w3) + bessel6[k];
    return bessel6[0] / b;
  };
  // A Chebyshev 0.5 dB fifth-order low-pass from its poles, its pass band ending at `fc`.
  const auto chebyshev = [](double f, double fc) {
    const double a = std::asinh(1.0 / std::sqrt(std::pow(10.0, 0.05) - 1.0)) / 5.0;
    Complex h = 1.0;
    for (int32_t k = 1; k <= 5; ++k) {
      const double t = (2.0 * k - 1.0) * kMinPhasePi / 10.0;
      const Complex p(-std::sinh(a) * std::sin(t), std::cosh(a) * std::cos(t));
      h *= -p / (kMinPhaseJ * (f / fc) - p);
    }
    return h;
  };
  struct Case {
    const char* name;
    std::function<Complex(double)> h;
  };
  const Case cases[] = {
      {"Bessel 6th at 25 kHz", [&](double f) { return bessel(f, 25000.0); }},
      {"Bessel 6th at 40 kHz", [&](double f) { return bessel(f, 40000.0); }},
      {"Chebyshev 0.5 dB 5th at 30 kHz", [&](double f) { return chebyshev(f, 30000.0); }},
  };
  HilbertBodeTables tables;
  for (int32_t k = 0; k < kHilbertBodePoints; ++k)
    tables.grid[size_t(k)] = float(20.0 * std::pow(1000.0, (k - 79) / 750.0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto db = [&](double f) { return 20.0 * std::log10(std::abs(c.h(f))); };
    for (int32_t k = 0; k < kHilbertBodePoints; ++k)
      tables.level[size_t(k)] = float(db(tables.grid[size_t(k)]));
    std::array<float, kHilbertBodePoints> phase;
    BodePhaseOnExtendedGrid(tables, BodeIntegralShape{0.12f, 0.0, 0.0}, phase, db);
    double worst = 0.0;
    for (int32_t k = 0; k < kHilbertBodePoints; ++k) {
      const double f = tables.grid[size_t(k)];
      if (f < 100.0 || f > 10000.0) continue;
      const double error = (phase[size_t(k)] - std::arg(c.h(f))) * 180.0 / kMinPhasePi;
      if (std::fabs(error) > std::fabs(worst)) worst = error;
    }
    std::printf("[ measured ] %s: largest phase error %+.3f degrees\n", c.name, worst);
    EXPECT_LT(std::fabs(worst), 0.3);
  }
}

}  // namespace
}  // namespace kv
