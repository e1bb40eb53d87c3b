// The SPL/THD sweep: the distortion sums on spectra the test builds, the smoothing, the dots'
// rows, the grid, single points against closed forms and the test's own integration, and
// whole sweeps with their progress output, refusals and a run that blows up part way.
#include "measurement/processing/blcas_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "measurement/processing/tests/blcas_fixture.h"
#include "numerics/constants.h"
#include "numerics/fft.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"

namespace kv {
namespace {

using testing::BlCasTest;
using testing::BoxReference;
using testing::kDefaultTerms;

// The velocity record of one second at 4096 Hz through the sweep's window and transform.
std::vector<float> PowerOf(const std::vector<double>& v) {
  auto work = std::make_unique<BlCasSweepWork>();
  FillBlCasSweepWindow(*work);
  std::vector<float> t(2 * kBlCasSweepPoints, 0.0f);
  for (int32_t n = 0; n < kBlCasSweepSteps; ++n) t[size_t(2 * n)] = float(work->window[n] * v[size_t(n)]);
  ComplexFft(2 * kBlCasSweepPoints, -1, t.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  std::vector<float> p(kBlCasSweepSteps);
  for (int32_t j = 0; j < kBlCasSweepSteps; ++j)
    p[size_t(j)] = t[size_t(2 * j)] * t[size_t(2 * j)] + t[size_t(2 * j + 1)] * t[size_t(2 * j + 1)];
  return p;
}

TEST(BlCasDistortion, WindowIsBlackmanOverTheWholeRecord) {
  auto work = std::make_unique<BlCasSweepWork>();
  FillBlCasSweepWindow(*work);
  EXPECT_NEAR(work->window[0], 0.0f, 1e-7);
  EXPECT_NEAR(work->window[kBlCasSweepSteps - 1], 0.0f, 1e-7);
  // The centre of 4095 intervals lies between the two middle points.
  const double mid = 0.42 - 0.5 * std::cos(std::numbers::pi * 2048 * 2 / 4095.0) +
                     0.08 * std::cos(std::numbers::pi * 2048 * 4 / 4095.0);
  EXPECT_NEAR(work->window[2048], mid, 1e-6);
  EXPECT_NEAR(work->window[1000], work->window[3095], 1e-6);
}

// A 100 Hz tone with a 10 % second harmonic: the true THD is 10 / sqrt(101) = 9.95 %.
TEST(BlCasDistortion, ToneWithTenPercentSecondHarmonicReadsItsTrueThd) {
  // On whole bins the sums are exact; between bins the four bins below each order see a
  // slightly different part of the window's main lobe for each order.
  struct Case {
    double f, second, third, tolerance;
  } cases[] = {{100.0, 0.1, 0.0, 0.002}, {250.0, 0.01, 0.0, 0.002}, {37.3, 0.1, 0.05, 0.03}};
  for (const Case& c : cases) {
    std::vector<double> v(kBlCasSweepSteps);
    for (int32_t n = 0; n < kBlCasSweepSteps; ++n) {
      const double t = n / 4096.0, w = 2.0 * std::numbers::pi * c.f * t;
      v[size_t(n)] = std::sin(w) + c.second * std::sin(2 * w + 0.3) + c.third * std::sin(3 * w);
    }
    const double h = c.second * c.second + c.third * c.third;
    const double expected = 100.0 * std::sqrt(h / (1.0 + h));
    EXPECT_NEAR(BlCasDistortion(PowerOf(v).data(), c.f) / 3.0, expected, c.tolerance * expected)
        << c.f;
  }
}

TEST(BlCasDistortion, BinSumsAndHalfOrdersOnSpectraOfSingleBins) {
  // One bin each: the fundamental at 4f, a half order at 2f, a second harmonic at 8f. A bin
  // at 4t is seen by the bins 4t - 1 and 4t of its order (the largest of three neighbours).
  struct Case {
    double f;
    double half, second;
    double expected;  // 300 sqrt(H / (F + H)), each component counted twice
  } cases[] = {
      {42.0, 0.01, 0.0, 0.0},                                        // half orders ignored
      {43.0, 0.01, 0.0, 300.0 * std::sqrt(0.02 / 2.02)},             // counted above 42 Hz
      {42.0, 0.01, 0.04, 300.0 * std::sqrt(0.08 / 2.08)},            // only the harmonic
      {43.0, 0.01, 0.04, 300.0 * std::sqrt(0.10 / 2.10)},
  };
  for (const Case& c : cases) {
    std::vector<float> p(kBlCasSweepSteps, 0.0f);
    p[size_t(4 * c.f)] = 1.0f;
    p[size_t(2 * c.f)] = float(c.half);
    p[size_t(8 * c.f)] = float(c.second);
    EXPECT_NEAR(BlCasDistortion(p.data(), c.f), c.expected, 1e-4) << c.f;
  }
  // No fundamental, or nothing besides it: 0.
  std::vector<float> p(kBlCasSweepSteps, 0.0f);
  p[400] = 1.0f;
  EXPECT_EQ(BlCasDistortion(p.data(), 100.0), 0.0f);
  p[400] = 0.0f;
  p[800] = 1.0f;
  EXPECT_EQ(BlCasDistortion(p.data(), 100.0), 0.0f);
}

TEST(BlCasDistortion, SmoothingOverFivePointsWithItsEnds) {
  std::vector<float> d(kGridPoints), out(kGridPoints, -1.0f);
  for (int32_t i = 0; i < kGridPoints; ++i) d[size_t(i)] = float(i * i);
  SmoothBlCasDistortion(d.data(), out.data());
  // (i-2)^2 + ... + (i+2)^2 = 5 i^2 + 10.
  for (int32_t i : {2, 100, 747}) EXPECT_FLOAT_EQ(out[size_t(i)], float(i * i + 2)) << i;
  EXPECT_FLOAT_EQ(out[0], 6.0f);
  EXPECT_FLOAT_EQ(out[1], 6.0f);
  EXPECT_FLOAT_EQ(out[748], float(747 * 747 + 2));
  EXPECT_FLOAT_EQ(out[749], float(747 * 747 + 2));
}

TEST(BlCasDots, RowsFollowTheScalesWithinThePlot) {
  struct Spl {
    float spl;
    long centre, res;
    int32_t y;
  } spl[] = {{0.0f, 90, 5, 84},   {10.0f, 90, 5, 60},   {10.0f, 100, 5, 84},
             {-20.0f, 90, 10, 108}, {-110.0f, 90, 5, 240}, {60.0f, 90, 5, 0},
             {10.0f, 90, 0, 0},     {-1.0f, 90, 0, 96}};  // a resolution of 0 reads 1 dB
  for (const Spl& c : spl) EXPECT_EQ(BlCasSplDotRow(c.spl, c.centre, c.res), c.y) << c.spl;
  struct Exc {
    float mm;
    double res;
    int32_t y;
  } exc[] = {{0.0f, 1.0, 240}, {5.0f, 1.0, 180}, {2.5f, 2.0, 225}, {1.0f, 0.0, 120},
             {1.0f, 0.05, 120}, {30.0f, 1.0, 0}};
  for (const Exc& c : exc) EXPECT_EQ(BlCasExcursionDotRow(c.mm, c.res), c.y) << c.mm;
}

// Each scale text read whole by its range: an accepted one as written (2.5 dB per division is
// 2.5, not the 2 a read cut at the point gave), a refused one at its start-up value (90 dB,
// 5 dB, and the finest 0.1 mm for the excursion); the dot rows follow (12 px per division).
TEST(BlCasDots, ScaleTextsAreReadWholeAndARefusedOneDrawsAtItsStartUpValue) {
  struct Case {
    const char* centre;
    const char* db;
    const char* mm;
    double centreDb, dbPerDivision, mmPerDivision;
  } cases[] = {
      {"100", "2.5", "0.5", 100.0, 2.5, 0.5},
      {"-200", "100", "1", -200.0, 100.0, 1.0},
      {"200", "1", "0.1", 200.0, 1.0, 0.1},
      {"nan", "nan", "nan", 90.0, 5.0, 0.1},
      {"inf", "inf", "inf", 90.0, 5.0, 0.1},
      {"1e300", "1e300", "1e300", 90.0, 5.0, 0.1},
      {"", "", "", 90.0, 5.0, 0.1},
      {"abc", "abc", "abc", 90.0, 5.0, 0.1},
      {"95x", "5x", "2x", 90.0, 5.0, 0.1},
      {"7 7", "7 7", "7 7", 90.0, 5.0, 0.1},
      {"-200.5", "0.5", "-1", 90.0, 5.0, 0.1},
      {"200.5", "100.5", "-0", 90.0, 5.0, 0.1},
  };
  auto driver = std::make_unique<DriverRecord>();
  for (const Case& c : cases) {
    char texts[2][11] = {};
    CopyFieldText(texts[0], c.centre);
    CopyFieldText(texts[1], c.db);
    CopyFieldText(driver->box_plot_scale_texts[7], c.mm);
    const BlCasSweepScales s = BlCasSweepScalesOf(texts, driver.get());
    const std::string name = std::string(c.centre) + " / " + c.db + " / " + c.mm;
    EXPECT_EQ(s.centreDb, c.centreDb) << name;
    EXPECT_EQ(s.dbPerDivision, c.dbPerDivision) << name;
    EXPECT_EQ(s.mmPerDivision, c.mmPerDivision) << name;
    // 1.54 divisions above the reference row 84 at the centre plus that many divisions'
    // decibels, and above the foot at that many divisions' millimetres: 18.48 px.
    EXPECT_EQ(BlCasSplDotRow(float(s.centreDb - 90.0 + 1.54 * s.dbPerDivision), s.centreDb,
                             s.dbPerDivision),
              65)
        << name;
    EXPECT_EQ(BlCasExcursionDotRow(float(1.54 * s.mmPerDivision), s.mmPerDivision), 221) << name;
  }
  const char none[2][11] = {};
  EXPECT_EQ(BlCasSweepScalesOf(none, nullptr).mmPerDivision, 0.1);
}

TEST(BlCasGrid, FiveHertzToOneKilohertzInEqualRatios) {
  float g[kGridPoints];
  BuildBlCasSweepGrid(g);
  for (int32_t i : {0, 100, 374, 749})
    EXPECT_NEAR(g[i] / (5.0 * std::pow(200.0, (i + 1) / 750.0)), 1.0, 1e-6) << i;
}

// Both flags off, 0.1 V, Le 0.01 mH: the relative SPL is the closed box's second-order
// high-pass and the excursion the phasor solution of the same driver.
TEST_F(BlCasTest, SmallSignalPointsFollowTheClosedBox) {
  driver.leMh = 0.01;
  testing::WriteBlCasDriver(Driver(), driver);
  BlCasDriver d;
  ASSERT_EQ(DeriveBlCasDriver(Driver(), 344.4, d), 0);
  const BlCasMotor motor = BlCasSimulationMotor(d, kDefaultTerms, false, false);
  auto work = std::make_unique<BlCasSweepWork>();
  FillBlCasSweepWindow(*work);
  const double alpha = driver.vasLitres / driver.vbLitres;
  const double fc = driver.fs * std::sqrt(1.0 + alpha);
  const double qts = driver.qes * driver.qms / (driver.qes + driver.qms);
  const double qtc = qts * std::sqrt(1.0 + alpha);
  auto highPassDb = [&](double f) {
    const std::complex<double> s(0.0, f / fc);
    return 20.0 * std::log10(std::abs(s * s / (s * s + s / qtc + 1.0)));
  };
  // The phasor solution: (Re + jwLe) I + Bl jw X = V, Bl I = (Rms + jwMms + 1/(jwCt)) jw X.
  const double bl = driver.Bl(), mms = driver.Mms(), rms = driver.Rms(), ct = driver.Ct();
  auto excursion = [&](double f) {
    const double w = 2.0 * std::numbers::pi * f;
    const std::complex<double> j(0.0, 1.0);
    const std::complex<double> ze = driver.re + j * w * driver.leMh * 0.001;
    const std::complex<double> zm = rms + j * w * mms + 1.0 / (j * w * ct);
    return std::abs(bl * 0.1 / ((ze * zm + bl * bl) * j * w));
  };
  const BlCasSweepPoint top = RunBlCasSweepPoint(d, motor, 0.1, 300.0, *work);
  ASSERT_FALSE(top.blownUp);
  for (double f : {10.0, 15.0, 22.0, 33.0, 47.0, 56.0, 68.0, 100.0, 150.0, 220.0}) {
    const BlCasSweepPoint p = RunBlCasSweepPoint(d, motor, 0.1, f, *work);
    ASSERT_FALSE(p.blownUp) << f;
    EXPECT_NEAR(p.spl - top.spl, highPassDb(f) - highPassDb(300.0), 0.2) << f;
    const double expected = 2.0 * 0.68 * 1000.0 * excursion(f);
    EXPECT_NEAR(p.excursion, expected, 0.005 * expected) << f;
  }
}

// The THD the test takes from its own integration: least-squares harmonics 1..10 over the
// last half second in whole periods.
double LeastSquaresThd(const std::vector<double>& v, double f) {
  const int32_t periods = int32_t(std::floor(0.5 * f));
  const int32_t count = int32_t(std::lround(periods / f * 4096.0));
  const int32_t first = kBlCasSweepSteps - count;
  constexpr int32_t kUnknowns = 21;  // a constant, then cos and sin of orders 1..10
  std::vector<double> a(kUnknowns * kUnknowns, 0.0), b(kUnknowns, 0.0), row(kUnknowns);
  for (int32_t n = first; n < kBlCasSweepSteps; ++n) {
    const double w = kv::kExactTwoPi * f * (n + 1) / 4096.0;  // the velocity after step n
    row[0] = 1.0;
    for (int32_t h = 1; h <= 10; ++h) {
      row[size_t(2 * h - 1)] = std::cos(h * w);
      row[size_t(2 * h)] = std::sin(h * w);
    }
    for (int32_t r = 0; r < kUnknowns; ++r) {
      b[size_t(r)] += row[size_t(r)] * v[size_t(n)];
      for (int32_t c = 0; c < kUnknowns; ++c) a[size_t(r * kUnknowns + c)] += row[size_t(r)] * row[size_t(c)];
    }
  }
  // Gaussian elimination with partial pivoting.
  for (int32_t c = 0; c < kUnknowns; ++c) {
    int32_t pivot = c;
    for (int32_t r = c + 1; r < kUnknowns; ++r)
      if (std::fabs(a[size_t(r * kUnknowns + c)]) > std::fabs(a[size_t(pivot * kUnknowns + c)])) pivot = r;
    for (int32_t k = 0; k < kUnknowns; ++k) std::swap(a[size_t(c * kUnknowns + k)], a[size_t(pivot * kUnknowns + k)]);
    std::swap(b[size_t(c)], b[size_t(pivot)]);
    for (int32_t r = c + 1; r < kUnknowns; ++r) {
      const double m = a[size_t(r * kUnknowns + c)] / a[size_t(c * kUnknowns + c)];
      for (int32_t k = c; k < kUnknowns; ++k) a[size_t(r * kUnknowns + k)] -= m * a[size_t(c * kUnknowns + k)];
      b[size_t(r)] -= m * b[size_t(c)];
    }
  }
  std::vector<double> x(kUnknowns);
  for (int32_t r = kUnknowns - 1; r >= 0; --r) {
    double s = b[size_t(r)];
    for (int32_t k = r + 1; k < kUnknowns; ++k) s -= a[size_t(r * kUnknowns + k)] * x[size_t(k)];
    x[size_t(r)] = s / a[size_t(r * kUnknowns + r)];
  }
  const double fundamental = x[1] * x[1] + x[2] * x[2];
  double harmonics = 0.0;
  for (int32_t h = 2; h <= 10; ++h)
    harmonics += x[size_t(2 * h - 1)] * x[size_t(2 * h - 1)] + x[size_t(2 * h)] * x[size_t(2 * h)];
  return 100.0 * std::sqrt(harmonics / (fundamental + harmonics));
}

TEST_F(BlCasTest, LargeSignalDistortionAgreesWithTheTestsOwnIntegration) {
  BlCasDriver d;
  ASSERT_EQ(DeriveBlCasDriver(Driver(), 344.4, d), 0);
  const BlCasMotor motor = BlCasSimulationMotor(d, kDefaultTerms, true, true);
  auto work = std::make_unique<BlCasSweepWork>();
  FillBlCasSweepWindow(*work);
  for (double f : {30.0, 50.0, 100.0}) {
    const BlCasSweepPoint p = RunBlCasSweepPoint(d, motor, 20.0, f, *work);
    ASSERT_FALSE(p.blownUp) << f;
    const auto ref = BoxReference(driver, kDefaultTerms, true, true, 20.0, f);
    const double thd = LeastSquaresThd(ref.Run(1.0 / 4096, kBlCasSweepSteps, 16), f);
    EXPECT_GT(thd, 0.5) << f;  // the case is non-linear indeed
    EXPECT_NEAR(p.distortion / 3.0, thd, 0.05 * thd) << f;
  }
}

// The reference's relative SPL of one grid point: the velocity swing of steps 201 on.
double ReferenceSpl(const testing::ReferenceModel& ref) {
  const std::vector<double> v = ref.Run(1.0 / 4096, kBlCasSweepSteps, 32);
  double hi = 0, lo = 0;
  for (int32_t n = 201; n < kBlCasSweepSteps; ++n) {
    hi = std::max(hi, v[size_t(n)]);
    lo = std::min(lo, v[size_t(n)]);
  }
  const double a = (hi - lo) * ref.f / 33.3;
  return 10.0 * std::log10(a * a + 1e-11);
}

// The README's driver: Re 6.2 ohm, Le 0.35 mH, beyond RK4's range at 1/4096 s in one step.
// The whole sweep, its text and dots, and the program's grid left alone.
TEST_F(BlCasTest, WholeSweepOfAShortCoilIsFiniteAndDrawsItsProgress) {
  driver.leMh = 0.35;
  testing::WriteBlCasDriver(Driver(), driver);
  std::fill_n(FrequencyGrid, kGridPoints, 123.0f);
  std::snprintf(Driver().box_plot_scale_texts[7], 11, "2");
  ASSERT_EQ(ComputeBlCasFrequencySweep(sink), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(std::all_of(FrequencyGrid, FrequencyGrid + kGridPoints,
                          [](float f) { return f == 123.0f; }));
  const float* spl = BlCasCurves[kBlCasSweepSplSlot];
  const float* exc = BlCasCurves[kBlCasSweepExcursionSlot];
  const float* thd = BlCasCurves[kBlCasSweepThdSlot];
  for (int32_t k = 0; k < kGridPoints; ++k) {
    ASSERT_TRUE(std::isfinite(spl[k]) && std::isfinite(exc[k]) && std::isfinite(thd[k])) << k;
  }
  float grid[kGridPoints];
  BuildBlCasSweepGrid(grid);
  for (double target : {50.0, 200.0, 800.0}) {
    int32_t k = 0;
    while (grid[k] < target) ++k;
    const auto ref = BoxReference(driver, kDefaultTerms, true, true, 20.0, grid[k]);
    EXPECT_NEAR(spl[k], ReferenceSpl(ref), 0.2) << grid[k];
  }
  // Two dots per point at 0.64 k, in the rows the scales give.
  ASSERT_EQ(dots.size(), size_t(2 * kGridPoints));
  for (int32_t k : {0, 333, 749}) {
    const auto& s = dots[size_t(2 * k)];
    const auto& e = dots[size_t(2 * k + 1)];
    EXPECT_EQ(s.x, int32_t(k * 0.64));
    EXPECT_EQ(e.x, int32_t(k * 0.64));
    EXPECT_EQ(s.y, int32_t(std::clamp(84.0 - 12.0 / 5.0 * spl[k], 0.0, 240.0))) << k;
    EXPECT_EQ(e.y, int32_t(std::clamp(240.0 - 12.0 / 2.0 * exc[k], 0.0, 240.0))) << k;
    EXPECT_EQ((std::array<int, 3>{s.r, s.g, s.b}), (std::array<int, 3>{0, 0, 196}));
    EXPECT_EQ((std::array<int, 3>{e.r, e.g, e.b}), (std::array<int, 3>{164, 0, 0}));
  }
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().x, 5);
  EXPECT_EQ(texts.back().y, 225);
  EXPECT_EQ(texts.back().text.substr(0, 10), "Fo=1000.0H");
  EXPECT_NE(texts.back().text.find(" %    "), std::string::npos);
}

TEST_F(BlCasTest, SweepRefusalsLeaveTheCurves) {
  for (int32_t s : {14, 15, 16}) std::fill_n(BlCasCurves[s], kGridPoints, 9.0f);
  SetDriverText(Driver(), kFieldDiameter, "1.9");
  EXPECT_EQ(ComputeBlCasFrequencySweep(sink), 0);
  EXPECT_EQ(messages, std::vector<std::string>{"Driver Parameter Error"});
  // A coil whose pole is far beyond any substep count: the first point runs away.
  testing::WriteBlCasDriver(Driver(), driver);
  SetDriverText(Driver(), kFieldRe, "1000");
  SetDriverText(Driver(), kFieldLe, "0.0011");
  messages.clear();
  EXPECT_EQ(ComputeBlCasFrequencySweep(sink), 0);
  EXPECT_EQ(messages, std::vector<std::string>{"Reduce Time Step"});
  for (int32_t s : {14, 15, 16})
    EXPECT_TRUE(std::all_of(BlCasCurves[s], BlCasCurves[s] + kGridPoints,
                            [](float v) { return v == 9.0f; }))
        << s;
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(dots.empty());
}

// No drive: no fundamental anywhere, so no distortion is stored and no line printed; the SPL
// is the floor of 10 log10(1e-11).
TEST_F(BlCasTest, SweepWithoutDriveStoresNoDistortionAndPrintsNothing) {
  SetVin(0.0f);
  std::fill_n(BlCasCurves[kBlCasSweepThdSlot], kGridPoints, 9.0f);
  EXPECT_EQ(ComputeBlCasFrequencySweep(sink), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(texts.empty());
  for (int32_t k : {0, 1, 374, 748, 749}) {
    EXPECT_EQ(BlCasCurves[kBlCasSweepThdSlot][k], 0.0f) << k;
    EXPECT_NEAR(BlCasCurves[kBlCasSweepSplSlot][k], -110.0f, 1e-4) << k;
    EXPECT_EQ(BlCasCurves[kBlCasSweepExcursionSlot][k], 0.0f) << k;
  }
  // Both dots of every point at the bottom row 240 (the SPL's row is limited there).
  ASSERT_EQ(dots.size(), size_t(2 * kGridPoints));
  EXPECT_TRUE(std::all_of(dots.begin(), dots.end(), [](const Dot& d) { return d.y == 240; }));
}

// A stiff resonance (Fs 300 Hz, Qes 5, Qms 50) whose compliance falls to its floor beyond
// about 1 mm: the hundredfold spring puts the cone's resonance beyond RK4's range at
// 1/4096 s once the excursion is large enough, which the drive reaches only part way up.
TEST_F(BlCasTest, SweepThatRunsAwayPartWayKeepsTheOldValuesFromThere) {
  driver.fs = 300.0;
  driver.qes = 5.0;
  driver.qms = 50.0;
  driver.vbLitres = 400.0;
  testing::WriteBlCasDriver(Driver(), driver);
  SetTerms({0, 0, 0, 0, 0, -2.0f, 0, 0});
  SetVin(8.0f);
  for (int32_t s : {14, 15, 16}) std::fill_n(BlCasCurves[s], kGridPoints, 9.0f);
  EXPECT_EQ(ComputeBlCasFrequencySweep(sink), 0);
  EXPECT_EQ(messages, std::vector<std::string>{"Reduce Time Step"});
  int32_t k = 0;
  while (k < kGridPoints && BlCasCurves[kBlCasSweepSplSlot][k] != 9.0f) ++k;
  EXPECT_GT(k, 100);
  EXPECT_LT(k, kGridPoints);
  for (int32_t s : {14, 15, 16}) {
    for (int32_t j = 0; j < k; ++j) ASSERT_NE(BlCasCurves[s][j], 9.0f) << s << " " << j;
    for (int32_t j = k; j < kGridPoints; ++j) ASSERT_EQ(BlCasCurves[s][j], 9.0f) << s << " " << j;
  }
  EXPECT_EQ(dots.size(), size_t(2 * k));
}

}  // namespace
}  // namespace kv
