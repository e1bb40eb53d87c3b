// The matched filter's pieces against closed forms: the analytic level, the
// minimum phase of the second-order high-pass, the spreading over the bins
// with its extrapolation, the floor of the inversion and the empty band above
// the grid in the windowed modes, and each mode's level at 1 kHz at every transform length.
#include "measurement/processing/matched_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "data/driver_plot_mapping.h"
#include "shell/child_window_rules.h"

namespace kv {
namespace {

constexpr double kMatchedPi = 3.14159265358979323846;

void MatchedFillGrid(int32_t startCode, int32_t stopCode) {
  ComputeDriverPlotFrequencyGrid(startCode, stopCode, 830, FrequencyGrid, FrequencyGridColumns);
}

std::complex<double> SecondOrderHighPass(double f, double fc, double q) {
  const std::complex<double> p(0.0, f / fc);
  return p * p / (p * p + p / q + 1.0);
}

TEST(MatchedFilter, AnalyticLevelIsTheHighPassOfTheSlope) {
  struct Case {
    double fc, q, slope;
  } cases[] = {{80.0, 0.7, 2.0}, {30.0, 0.5, 4.0}, {200.0, 1.5, 6.0}, {5.0, 0.25, 1.0}};
  for (const Case& c : cases) {
    MatchedFilterShape shape;
    shape.fc = c.fc;
    shape.q = c.q;
    shape.slope = c.slope;
    for (double f : {10.0, 50.0, 100.0, 1000.0, 15000.0}) {
      // |p^2 / (p^2 + p/Q + 1)|^2 at p = j y, y = (f/fc)^(s/2).
      const double y = std::pow(f / c.fc, c.slope / 2.0);
      const double power = std::pow(y, 4) / (std::pow(1.0 - y * y, 2) + y * y / (c.q * c.q));
      EXPECT_NEAR(MatchedFilterLevelDb(shape, 1.0, f), 10.0 * std::log10(power + 1e-10), 1e-9)
          << c.fc << " " << f;
      EXPECT_NEAR(MatchedFilterLevelDb(shape, 31200.0, f),
                  10.0 * std::log10(31200.0 * 31200.0 * power + 1e-10), 1e-9);
    }
  }
}

TEST(MatchedFilter, GridResponseIsTheMinimumPhaseOfTheSecondOrderHighPass) {
  MatchedFillGrid(4, 5);  // 20 Hz .. 20 kHz
  MatchedFilterShape shape;
  shape.fc = 80.0;
  shape.q = 0.7;
  shape.slope = 2.0;
  shape.startCode = 4;
  shape.stopCode = 5;
  std::vector<float> level(750), h(1500);
  MatchedFilterGridResponse(shape, 1.0, FrequencyGrid, level.data(), h.data());
  for (int32_t i = 0; i < 750; ++i) {
    const double f = FrequencyGrid[i];
    const std::complex<double> exact = SecondOrderHighPass(f, 80.0, 0.7);
    ASSERT_NEAR(level[size_t(i)], 20.0 * std::log10(std::abs(exact)), 0.01) << f;
    const std::complex<double> got(h[2 * size_t(i)], h[2 * size_t(i) + 1]);
    if (i >= 3) {
      ASSERT_NEAR(20.0 * std::log10(std::abs(got)), level[size_t(i)], 0.01) << f;
    }
    if (f >= 160.0 && f <= 0.4 * 48000.0) {
      ASSERT_NEAR(std::remainder((std::arg(got) - std::arg(exact)) * 180.0 / kMatchedPi, 360.0), 0.0, 2.0)
          << f;
    }
  }
}

TEST(MatchedFilter, BinsAreLinearBetweenGridPointsEmptyAboveAndExtrapolatedBelow) {
  MatchedFillGrid(4, 5);
  const int32_t n = 8192;
  const double df = 48000.0 / n;
  // A response linear in frequency: H = (f, -2f).
  std::vector<float> h(1500), bins(2 * n, 9.0f);
  for (int32_t i = 0; i < 750; ++i) {
    h[2 * size_t(i)] = FrequencyGrid[i];
    h[2 * size_t(i) + 1] = -2.0f * FrequencyGrid[i];
  }
  InterpolateGridOntoBins(h.data(), FrequencyGrid, n, df, bins.data());
  const int32_t lo0 = int32_t(FrequencyGrid[0] / df);
  const int32_t top = int32_t(FrequencyGrid[749] / df);
  for (int32_t k = lo0; k < top; ++k) {
    // Bin k lies between the grid points i and i + 1 whose bins cover it.
    int32_t i = 0;
    while (int32_t(FrequencyGrid[i + 1] / df) <= k) ++i;
    const int32_t lo = int32_t(FrequencyGrid[i] / df), hi = int32_t(FrequencyGrid[i + 1] / df);
    const double expected =
        FrequencyGrid[i] + (k - lo) * (double(FrequencyGrid[i + 1]) - FrequencyGrid[i]) / (hi - lo);
    ASSERT_NEAR(bins[2 * size_t(k)], expected, 1e-3 * expected) << k;
    ASSERT_NEAR(bins[2 * size_t(k) + 1], -2.0 * expected, 2e-3 * expected) << k;
  }
  for (int32_t k = top; k < n; ++k) ASSERT_EQ(bins[2 * size_t(k)], 0.0f) << k;
  // Below the first grid point: the line through bins lo0 and lo0 + 1, its
  // step divided by f[0] / df.
  const double slope = (bins[2 * size_t(lo0 + 1)] - bins[2 * size_t(lo0)]) / (FrequencyGrid[0] / df);
  for (int32_t b = 0; b < lo0; ++b)
    EXPECT_NEAR(bins[2 * size_t(b)], bins[2 * size_t(lo0)] - (lo0 - b) * slope, 1e-3) << b;
}

TEST(MatchedFilter, WindowedModesLeaveNothingAboveTheGrid) {
  MatchedFillGrid(4, 4 + 1);  // stop 20 kHz, below the 24 kHz Nyquist
  const int32_t n = 16384;
  std::vector<float> raw(size_t(n) + 100, 0.0f), window(size_t(n), 1.0f);
  raw[60] = 1.0f;  // an impulse
  raw[61] = -0.5f;
  std::vector<float> work(2 * size_t(n)), fft(2 * size_t(n)), bins(2 * size_t(n)),
      out(2 * size_t(n));
  MatchedFilterRun run;
  run.shape.fc = 80.0;
  run.shape.q = 0.7;
  run.shape.slope = 2.0;
  run.n = n;
  run.rate = 48000.0;
  run.rawIn = raw.data();
  run.rawInValues = int32_t(raw.size());
  run.windowStart = 52;
  run.refWindow = window.data();
  const int32_t stop = int32_t(FrequencyGrid[749] / (run.rate / n));
  for (int32_t mode : {1, 3}) {
    run.mode = mode;
    ApplyMatchedFilter(run, FrequencyGrid, {work.data(), fft.data(), bins.data()}, out.data());
    for (int32_t k = stop; k < n; ++k) {
      ASSERT_EQ(out[2 * size_t(k)], 0.0f) << mode << " " << k;
      ASSERT_EQ(out[2 * size_t(k) + 1], 0.0f) << mode << " " << k;
    }
  }
  // Mode 2 windows after the inversion: a rectangular window adds nothing
  // above the grid either, up to rounding.
  run.mode = 2;
  ApplyMatchedFilter(run, FrequencyGrid, {work.data(), fft.data(), bins.data()}, out.data());
  double inside = 0.0, above = 0.0;
  for (int32_t k = 1; k < n / 2; ++k) {
    const double m = std::hypot(out[2 * size_t(k)], out[2 * size_t(k) + 1]);
    (k < stop ? inside : above) = std::max(k < stop ? inside : above, m);
  }
  EXPECT_LT(above, 1e-4 * inside);
  // Mode 0 is the filter alone, 31200 times.
  run.mode = 0;
  ApplyMatchedFilter(run, FrequencyGrid, {work.data(), fft.data(), bins.data()}, out.data());
  const int32_t k1k = int32_t(1000.0 / (run.rate / n));
  EXPECT_NEAR(20.0 * std::log10(std::hypot(out[2 * size_t(k1k)], out[2 * size_t(k1k) + 1])),
              20.0 * std::log10(31200.0 * std::abs(SecondOrderHighPass(k1k * run.rate / n, 80, 0.7))),
              0.01);
}

// A unit impulse through each mode at every MLS length (2^13 .. 2^18 points) and a falling
// half-Hann window of 4,000 samples: at the bin nearest 1 kHz the level is the closed form of the
// default filter there, 20 log10(31200 |H|) for "Fwd Filter", -20 log10 |H| for the division,
// alone or windowed, and 0 dB when the filter is multiplied back. The transform's length
// scales nothing.
TEST(MatchedFilter, EachModesLevelAtOneKilohertzIsTheClosedFormAtEveryLength) {
  MatchedFillGrid(4, 5);  // 20 Hz .. 20 kHz
  for (int32_t order = 13; order <= 18; ++order) {
    const int32_t n = int32_t(1) << order;
    std::vector<float> raw(size_t(n) + 100, 0.0f), window(size_t(n), 0.0f);
    for (int32_t i = 0; i < 4000; ++i)
      window[size_t(i)] = float(0.5 * (1.0 + std::cos(kMatchedPi * i / 4000.0)));
    raw[100] = 1.0f;
    std::vector<float> work(2 * size_t(n)), fft(2 * size_t(n)), bins(2 * size_t(n)),
        out(2 * size_t(n));
    MatchedFilterRun run;  // 80 Hz, Q 0.7, slope 4
    run.n = n;
    run.rate = 48000.0;
    run.rawIn = raw.data();
    run.rawInValues = int32_t(raw.size());
    run.windowStart = 52;
    run.refWindow = window.data();
    const int32_t k = int32_t(std::lround(1000.0 / (run.rate / n)));
    // The section at p = j (f/fc)^2.
    const double y = std::pow(k * run.rate / n / 80.0, 2.0);
    const double filterDb = 20.0 * std::log10(std::abs(SecondOrderHighPass(y, 1.0, 0.7)));
    const struct {
      int32_t mode;
      double expected;
      double tolerance;  // the windowed modes cut the long low-frequency tail of the division
    } modes[] = {{0, 20.0 * std::log10(31200.0) + filterDb, 0.01},
                 {1, -filterDb, 0.01},
                 {2, -filterDb, 0.5},
                 {3, 0.0, 0.5}};
    for (const auto& m : modes) {
      run.mode = m.mode;
      ApplyMatchedFilter(run, FrequencyGrid, {work.data(), fft.data(), bins.data()}, out.data());
      EXPECT_NEAR(20.0 * std::log10(std::hypot(out[2 * size_t(k)], out[2 * size_t(k) + 1])),
                  m.expected, m.tolerance)
          << "2^" << order << " points, mode " << m.mode;
    }
  }
}

}  // namespace
}  // namespace kv
