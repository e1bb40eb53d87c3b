// The cumulative spectral decay: the five one-sided windows against their
// formulas, the line-to-grid rule against the per-line assignment, gap filling
// and passes by hand, a decaying 1 kHz resonance against its closed-form decay
// and against a double-precision re-implementation, and the comparison file.
#include "measurement/processing/csd_decay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "numerics/time_windows.h"
#include "platform/file_io.h"
#include "shell/child_window_rules.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr double kCsdPi = std::numbers::pi;

TEST(CsdWindowsTest, FiveOneSidedWindowsAtStartMiddleAndEnd) {
  const double W = 1000.0;
  const double a = 2.0 * kCsdPi / (2.0 * W - 1.0);
  auto c = [&](int k, double n) { return std::cos(k * n * a + kCsdPi); };
  struct Case {
    int32_t type;
    double (*formula)(double n, double W, decltype(c)&);
  };
  auto bh = [&](double n) { return 0.64125 - 0.48829 * c(1, n) + 0.14128 * c(2, n) - 0.01168 * c(3, n); };
  auto hann = [&](double n) { return 0.5 * (1.0 - c(1, n)); };
  auto kb = [&](double n) { return 0.5 * (1.0 - 1.24 * c(1, n) - 0.244 * c(2, n)) / 1.242; };
  auto semi = [&](double n) {
    return n < std::trunc(W - W / 8) ? 1.0 : 0.5 * (1.0 - std::cos(16.0 * kCsdPi * n / (2.0 * W - 1.0)));
  };
  for (double n : {0.0, W / 2, W - 1}) {
    EXPECT_NEAR(OneSidedWindowWeight(0, W, int64_t(n)), bh(n), 1e-12) << n;
    EXPECT_NEAR(OneSidedWindowWeight(1, W, int64_t(n)), hann(n), 1e-12) << n;
    EXPECT_EQ(OneSidedWindowWeight(2, W, int64_t(n)), 1.0) << n;
    EXPECT_NEAR(OneSidedWindowWeight(3, W, int64_t(n)), kb(n), 1e-12) << n;
    EXPECT_NEAR(OneSidedWindowWeight(4, W, int64_t(n)), semi(n), 1e-12) << n;
  }
  // Hand values: Kaiser-Bessel starts at 1 (its terms, summing to 1.242 there, scaled),
  // Blackman-Harris at 0.99994; the falling half of Hann is 0.5 at mid-width (within a sample).
  EXPECT_NEAR(OneSidedWindowWeight(3, W, 0), 1.0, 1e-12);
  EXPECT_NEAR(OneSidedWindowWeight(0, W, 0), 0.99994, 1e-12);
  EXPECT_NEAR(OneSidedWindowWeight(1, W, 500), 0.5, 2e-3);
  for (int32_t t = 0; t < 5; ++t) EXPECT_EQ(OneSidedWindowWeight(t, W, 1000), 0.0) << t;
  for (int32_t t = 5; t < 10; ++t) EXPECT_EQ(OneSidedWindowWeight(t, W, 0), 0.0) << t;
}

// A grid of 750 points whose first few are hand-placed between the lines of a
// spectrum with df = 100 Hz.
struct LineCase {
  std::vector<float> head;  // f[0..]
  double fMax;
  std::vector<float> expected;  // levels of the head points
};

// The page's kept values in the preferences record: a record that never held them (zero bytes),
// and words or texts the page could not show, read as the initial values; what the page can
// show comes back as it was.
TEST(CsdKeptSettingsTest, ZeroAndUnshowableBytesReadAsTheInitialValues) {
  const CsdPageSettings initial;
  auto same = [](const CsdPageSettings& a, const CsdPageSettings& b) {
    return a.timeStepIndex == b.timeStepIndex && a.burstSweep == b.burstSweep &&
           a.burstEnvelope == b.burstEnvelope && a.burstResolution == b.burstResolution &&
           std::strcmp(a.burstFrequencyText, b.burstFrequencyText) == 0 &&
           std::strcmp(a.burstCyclesText, b.burstCyclesText) == 0;
  };
  auto record = std::make_unique<PreferencesRecord>();
  std::memset(record.get(), 0, sizeof(PreferencesRecord));
  CsdPageSettings read;
  UnpackCsdKeptSettings(*record, read);
  EXPECT_TRUE(same(read, initial));
  // The initial values packed leave the bytes as they were.
  PackCsdKeptSettings(initial, *record);
  for (const int32_t w : record->csdKeptWords) EXPECT_EQ(w, 0);
  for (const auto& text : record->csdKeptTexts) EXPECT_EQ(text[0], '\0');

  CsdPageSettings set;
  set.timeStepIndex = 12;
  set.burstSweep = 1;
  set.burstEnvelope = 0;
  set.burstResolution = 100;
  std::strcpy(set.burstFrequencyText, "1234567890");
  std::strcpy(set.burstCyclesText, "10");
  PackCsdKeptSettings(set, *record);
  UnpackCsdKeptSettings(*record, read = CsdPageSettings{});
  EXPECT_TRUE(same(read, set));
  // Only the kept bytes were written.
  for (const auto& text : record->sweepRangeTexts)
    for (const char c : text) EXPECT_EQ(c, '\0');
  for (const uint8_t b : record->spare478) EXPECT_EQ(b, 0);
  for (const uint8_t b : record->spare550) EXPECT_EQ(b, 0);

  // Kept words (value + 1) for time step 13, sweep 2, envelope -2 and a resolution of 30
  // samples, and texts without their NUL.
  const int32_t words[4] = {14, 3, -1, 31};
  std::memcpy(record->csdKeptWords, words, sizeof words);
  std::memset(record->csdKeptTexts, '7', sizeof record->csdKeptTexts);
  UnpackCsdKeptSettings(*record, read = CsdPageSettings{});
  EXPECT_TRUE(same(read, initial));
}

TEST(CsdSpectralStepsTest, LinesGoToTheFirstGridPointAboveThemTheHighestWins) {
  // Line b has level 10 log10((b+1)^2) = 20 log10(b + 1).
  constexpr int32_t n = 16;
  std::vector<float> spectrum(2 * n);
  for (int32_t b = 0; b < n; ++b) spectrum[2 * b] = float(b + 1);
  auto level = [](int b) { return float(20.0 * std::log10(b + 1.0)); };
  const LineCase cases[] = {
      // 50: line 0; 150: line 1; 160: none; 420: lines 2,3,4 -> 4; 700: lines 5,6 -> 6;
      // 700.5: line 7 (700 < 700.5); 1e4 beyond fMax.
      {{50, 150, 160, 420, 700, 700.5f, 10000}, 5000, {level(0), level(1), 0, level(4), level(6), level(7), 0}},
      // fMax cuts 420 and everything after it.
      {{50, 150, 160, 420, 700}, 400, {level(0), level(1), 0, 0, 0}},
      // Exactly on a line: 200 takes line 1 (100 < 200), not 2.
      {{100, 200, 300}, 5000, {level(0), level(1), level(2)}},
      // Above the last line: only line 15 reaches 1600.5; the next points get none.
      {{1550, 1600.5f, 1700, 1800}, 5000, {level(15), 0, 0, 0}},
  };
  for (const auto& tc : cases) {
    std::vector<float> grid(kGridPoints);
    for (size_t i = 0; i < kGridPoints; ++i)
      grid[i] = i < tc.head.size() ? tc.head[i] : 20000.0f + float(i);
    std::vector<float> got(kGridPoints, -5.0f);
    MapLinesOntoGrid(spectrum.data(), n, 100.0, tc.fMax, grid.data(), got.data());
    // The per-line rule, literally.
    std::vector<float> perLine(kGridPoints, 0.0f);
    for (int32_t b = 0; b < n; ++b)
      for (int32_t i = 0; i < kGridPoints; ++i)
        if (b * 100.0 < grid[size_t(i)]) {
          if (grid[size_t(i)] < tc.fMax) perLine[size_t(i)] = level(b);
          break;
        }
    for (size_t i = 0; i < tc.expected.size(); ++i) EXPECT_NEAR(got[i], tc.expected[i], 1e-5) << i;
    for (size_t i = 0; i < kGridPoints; ++i) ASSERT_NEAR(got[i], perLine[i], 1e-5) << i;
  }
}

TEST(CsdSpectralStepsTest, GapsFilledBetweenSetPointsPassesAverageThree) {
  std::vector<float> v(kGridPoints, 0.0f);
  v[0] = 10.0f;
  v[4] = 30.0f;   // 1..3 -> 15, 20, 25
  v[5] = 0.1f;    // unset (not above 0.1)
  v[7] = 0.05f;   // unset
  v[9] = 40.0f;   // 5..8 -> 32, 34, 36, 38
  v[20] = 0.0f;   // after the last set point: kept
  FillGridGaps(v.data());
  const float expected[] = {10, 15, 20, 25, 30, 32, 34, 36, 38, 40, 0};
  for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(v[size_t(i)], expected[i]) << i;

  // A first set point after index 0 interpolates from v[0].
  std::vector<float> w(kGridPoints, 0.0f);
  w[3] = 9.0f;
  FillGridGaps(w.data());
  EXPECT_FLOAT_EQ(w[1], 3.0f);
  EXPECT_FLOAT_EQ(w[2], 6.0f);

  std::vector<float> s(kGridPoints, 0.0f);
  s[10] = 9.0f;
  s[0] = 3.0f;
  SmoothGridPasses(s.data(), 1);
  EXPECT_FLOAT_EQ(s[9], 3.0f);
  EXPECT_FLOAT_EQ(s[10], 3.0f);
  EXPECT_FLOAT_EQ(s[11], 3.0f);
  EXPECT_FLOAT_EQ(s[0], 3.0f);  // ends kept
  EXPECT_FLOAT_EQ(s[1], 1.0f);
  SmoothGridPasses(s.data(), 1);
  EXPECT_FLOAT_EQ(s[10], 3.0f);
  EXPECT_FLOAT_EQ(s[8], 1.0f);

  std::vector<float> lv(kGridPoints, 50.0f), cal(2 * kGridPoints, 0.0f);
  cal[0] = 20.0f;
  ApplyLevelCalibration(lv.data(), cal.data());
  EXPECT_NEAR(lv[0], 30.0f, 1e-4);
  EXPECT_NEAR(lv[1], 50.0f, 1e-4);
  // Far down, where a level offset of -200 dB puts it: the difference, with no floor.
  lv[2] = -123.7223f;
  lv[3] = -190.0f;
  cal[6] = 10.0f;
  ApplyLevelCalibration(lv.data(), cal.data());
  EXPECT_NEAR(lv[2], -123.7223f, 1e-3);
  EXPECT_NEAR(lv[3], -200.0f, 1e-3);

  EXPECT_DOUBLE_EQ(CsdKappa(0.95), 0.95 * 0.95 * 0.95 * 0.95);
  EXPECT_DOUBLE_EQ(CsdKappa(0.96), 0.96 * 0.96);
}

// In = A e^(-t/tau) sin(2 pi 1000 t) from sample 100, Ref a delta there.
class CsdResonanceTest : public ::testing::Test {
 protected:
  static constexpr int32_t kN = 8192;
  static constexpr double kRate = 48000.0, kTau = 0.005, kA = 10000.0;
  void SetUp() override {
    ComputeSystemFrequencyGrid(3, 5, 1000);  // 10 Hz .. 20 kHz
    ref_.assign(40000, 0.0f);
    in_.assign(40000, 0.0f);
    ref_[100] = 1.0f;
    for (int32_t t = 0; t < kN; ++t)
      in_[size_t(100 + t)] = float(kA * std::exp(-t / (kTau * kRate)) * std::sin(2 * kCsdPi * 1000.0 * t / kRate));
    peak_ = 100;
    for (size_t i = 0; i < in_.size(); ++i)
      if (std::fabs(in_[i]) > std::fabs(in_[size_t(peak_)])) peak_ = int32_t(i);
    storage_.assign(kCsdRowCount * kCsdRowFloats, 7.0f);
    for (int32_t r = 0; r < kCsdRowCount; ++r) rows_[r] = storage_.data() + r * kCsdRowFloats;
    windowA_.assign(600000, 0.0f);
    windowB_.assign(600000, 0.0f);
    fft_.assign(2 * kN, 0.0f);
  }
  CsdInputs Inputs(int32_t width, int32_t step, int32_t type, int32_t passes, double offset) {
    CsdInputs in;
    in.ref = ref_;
    in.in = in_;
    in.n = kN;
    in.rate = kRate;
    in.fMax = 24000.0;
    in.width = width;
    in.step = step;
    in.start = peak_ - 8;
    in.windowType = type;
    in.levelOffset = offset;
    in.passes = passes;
    in.grid = FrequencyGrid;
    in.windowA = windowA_;
    in.windowB = windowB_;
    in.fftWork = fft_;
    return in;
  }
  static int32_t GridIndexNear(double f) {
    int32_t best = 0;
    for (int32_t i = 0; i < kGridPoints; ++i)
      if (std::fabs(FrequencyGrid[i] - f) < std::fabs(FrequencyGrid[best] - f)) best = i;
    return best;
  }
  std::vector<float> ref_, in_, storage_, windowA_, windowB_, fft_;
  float* rows_[kCsdRowCount] = {};
  int32_t peak_ = 0;
};

TEST_F(CsdResonanceTest, LevelAtTheResonanceFallsAtTheClosedFormRate) {
  const CsdRunReport r = ComputeCsdSlices(Inputs(4800, 20, 1, 0, 0.0), rows_);
  ASSERT_EQ(r.result, CsdRunResult::Done);
  EXPECT_EQ(r.slices, 36);
  EXPECT_FALSE(r.farFromPeak);
  const int32_t j = GridIndexNear(1000.0);
  // Least-squares slope of the 36 levels.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int32_t k = 0; k < 36; ++k) {
    const double y = rows_[10 + k][j];
    EXPECT_GT(y + 90.0, 20.0) << k;
    sx += k;
    sy += y;
    sxx += double(k) * k;
    sxy += k * y;
  }
  const double slope = (36 * sxy - sx * sy) / (36 * sxx - sx * sx);
  const double expected = -8.686 * 20 / (kTau * kRate);  // -0.724 dB per slice
  EXPECT_NEAR(slope, expected, 0.02 * std::fabs(expected));
  // Rows outside the slices reset; flags set; grid points at or below rate / W blank.
  EXPECT_EQ(rows_[0][0], 7.0f);
  EXPECT_EQ(rows_[2][0], -120.0f);
  EXPECT_EQ(rows_[46][750], -120.0f);
  EXPECT_EQ(rows_[10][750], 1.0f);
  EXPECT_EQ(rows_[45][750], 1.0f);
  EXPECT_EQ(rows_[45][751], 7.0f);  // the carried words are left alone
  const double lastW = 4800 - 35 * 20;
  for (int32_t i = 0; i < kGridPoints; ++i)
    if (FrequencyGrid[i] <= kRate / lastW) {
      EXPECT_EQ(rows_[45][i], -120.0f) << i;
    }
  // The measurement window of the last slice stays placed at c + 35 s.
  EXPECT_NEAR(windowB_[size_t(peak_ - 8 + 700)], 1.0f, 1e-6);
  EXPECT_EQ(windowB_[size_t(peak_ - 8 + 699)], 0.0f);
}

// The steps written again from their definitions, in double precision, with a
// DFT of the assigned lines only.
std::vector<double> ReferenceSlice(const std::vector<float>& ref, const std::vector<float>& in,
                                   int32_t n, double rate, int32_t width, int32_t step, int32_t c,
                                   int32_t type, int32_t passes, double offset, int32_t k,
                                   double kappa, std::vector<double>* correction) {
  const double W = width - double(k) * step;
  auto window = [&](double t) -> double {
    if (t < 0 || t >= W) return 0.0;
    const double a = 2 * kCsdPi / (2 * W - 1);
    auto cc = [&](int m) { return std::cos(m * t * a + kCsdPi); };
    switch (type) {
      case 0: return 0.64125 - 0.48829 * cc(1) + 0.14128 * cc(2) - 0.01168 * cc(3);
      case 1: return 0.5 * (1 - cc(1));
      case 2: return 1.0;
      case 3: return 0.5 * (1 - 1.24 * cc(1) - 0.244 * cc(2)) / 1.242;
      default: return t < std::trunc(W - W / 8) ? 1.0 : 0.5 * (1 - std::cos(16 * kCsdPi * t / (2 * W - 1)));
    }
  };
  auto at = [](const std::vector<float>& v, int64_t i) { return i >= 0 && i < int64_t(v.size()) ? double(v[size_t(i)]) : 0.0; };
  int64_t pR = 0, pI = 0;
  for (int64_t i = 0; i < 268000 && i < int64_t(ref.size()); ++i) {
    if (std::fabs(ref[size_t(i)]) > std::fabs(ref[size_t(pR)])) pR = i;
    if (std::fabs(in[size_t(i)]) > std::fabs(in[size_t(pI)])) pI = i;
  }
  const double df = rate / n;
  auto toGrid = [&](auto sample) {
    std::vector<double> v(kGridPoints, 0.0);
    // Per-line assignment, then the DFT of each winning line.
    std::vector<int64_t> line(kGridPoints, -1);
    for (int64_t b = 0; b < n; ++b)
      for (int32_t i = 0; i < kGridPoints; ++i)
        if (b * df < FrequencyGrid[i]) {
          if (FrequencyGrid[i] < 24000.0) line[size_t(i)] = b;
          break;
        }
    for (int32_t i = 0; i < kGridPoints; ++i) {
      if (line[size_t(i)] < 0) continue;
      std::complex<double> X = 0;
      for (int64_t t = 0; t < n && t < int64_t(W) + 8; ++t) {
        const double x = sample(t);
        if (x != 0.0) X += x * std::polar(1.0, -2 * kCsdPi * double(line[size_t(i)]) * double(t) / n);
      }
      v[size_t(i)] = 10 * std::log10(std::norm(X) + 1e-13);
    }
    int32_t l = 0;
    double V = v[0];
    for (int32_t i = 0; i < kGridPoints; ++i)
      if (v[size_t(i)] > 0.1) {
        for (int32_t jj = l; jj < i; ++jj) v[size_t(jj)] = V + (jj - l) * (v[size_t(i)] - V) / (i - l);
        l = i;
        V = v[size_t(i)];
      }
    return v;
  };
  if (k == 0) {
    auto r = toGrid([&](int64_t t) { return at(ref, pR - 8 + t) * window(double(t)); });
    double M = -1e300;
    for (auto& x : r) M = std::max(M, x = std::max(x, 1e-13));
    correction->assign(kGridPoints, 0.0);
    for (int32_t i = 0; i < kGridPoints; ++i)
      (*correction)[size_t(i)] = FrequencyGrid[i] >= 24000.0 ? 0.0 : M - r[size_t(i)];
  }
  const int64_t shift = int64_t(k) * step;
  auto m = toGrid([&](int64_t t) {
    const double a = window(double(t - shift));
    // The reference's share of the measurement on the samples' scale: kappa is r^2 (or r^4)
    // of the energy ratio r.
    const double amplitude = std::pow(kappa, 0.25);
    return k == 0 ? at(in, pI - 8 + t) * a : (at(in, c + t) - amplitude * at(ref, c + t)) * a;
  });
  std::vector<double> v(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; ++i) v[size_t(i)] = offset + m[size_t(i)] + (k == 0 ? (*correction)[size_t(i)] : 0.0);
  for (int32_t p = 0; p < passes; ++p) {
    auto prev = v;
    for (int32_t i = 1; i < kGridPoints - 1; ++i) v[size_t(i)] = (prev[size_t(i - 1)] + prev[size_t(i)] + prev[size_t(i + 1)]) / 3;
  }
  for (int32_t i = 0; i < kGridPoints; ++i) v[size_t(i)] = rate / W < FrequencyGrid[i] ? v[size_t(i)] - 90 : -120;
  return v;
}

TEST_F(CsdResonanceTest, SlicesMatchADoublePrecisionReimplementation) {
  // The reference made not a delta, so that the correction is not zero.
  ref_[101] = 0.5f;
  const struct {
    int32_t type, passes;
    double offset;
  } cases[] = {{1, 2, 3.0}, {0, 0, 0.0}, {3, 1, -2.0}, {4, 0, 0.0}};
  for (const auto& tc : cases) {
    const CsdRunReport r = ComputeCsdSlices(Inputs(4800, 20, tc.type, tc.passes, tc.offset), rows_);
    ASSERT_EQ(r.result, CsdRunResult::Done);
    std::vector<double> correction;
    for (int32_t k : {0, 1, 35}) {
      const auto want = ReferenceSlice(ref_, in_, kN, kRate, 4800, 20, peak_ - 8, tc.type, tc.passes,
                                       tc.offset, k, r.kappa, &correction);
      for (int32_t i = 0; i < kGridPoints; ++i)
        ASSERT_NEAR(rows_[10 + k][i], want[size_t(i)], 0.01) << "type " << tc.type << " slice " << k << " point " << i;
    }
  }
}

// A flat device of gain g measured against a reference that rings: In = g Ref. The later
// slices subtract the reference's share, g Ref, and leave nothing at any gain: below -130
// (stored 90 under the level), where the device's own slices read above -60. A device of
// gain 0.5 (r = 0.25, kappa = r^4) has r Ref = In / 2 subtracted: its slices read 6 dB below
// those of the same device without the reference.
TEST_F(CsdResonanceTest, FlatDevicesOfAnyGainCancelInTheLaterSlices) {
  std::vector<float> ring(40000, 0.0f);
  for (int32_t t = 0; t < 6000; ++t)
    ring[size_t(100 + t)] =
        float(100.0 * std::exp(-t / 400.0) * std::cos(0.3 * t) + (t == 0 ? 400.0 : 0.0));
  peak_ = 100;
  const int32_t j = GridIndexNear(2000.0);
  for (const double gain : {1.0, 1.5, 2.0, 4.0}) {
    SCOPED_TRACE(gain);
    ref_ = ring;
    in_ = ring;
    for (float& v : in_) v = float(gain * v);
    const CsdRunReport r = ComputeCsdSlices(Inputs(2000, 20, 2, 0, 0.0), rows_);
    ASSERT_EQ(r.result, CsdRunResult::Done);
    EXPECT_NEAR(r.kappa, std::pow(gain, 4.0), 1e-6 * std::pow(gain, 4.0));
    EXPECT_GT(rows_[10][j], -90.0f);  // the first slice is the device itself
    for (int32_t k = 1; k < 36; ++k) EXPECT_LT(rows_[10 + k][j], -130.0f) << k;
  }
  // Gain 0.5: against the same device measured with a silent reference in the later slices.
  ref_ = ring;
  in_ = ring;
  for (float& v : in_) v *= 0.5f;
  ASSERT_EQ(ComputeCsdSlices(Inputs(2000, 20, 2, 0, 0.0), rows_).result, CsdRunResult::Done);
  std::vector<float> withReference(36);
  for (int32_t k = 1; k < 36; ++k) withReference[size_t(k)] = rows_[10 + k][j];
  ref_.assign(ref_.size(), 0.0f);
  ref_[100] = 400.0f;  // the reference's peak alone, outside every later slice's window
  ASSERT_EQ(ComputeCsdSlices(Inputs(2000, 20, 2, 0, 0.0), rows_).result, CsdRunResult::Done);
  for (int32_t k = 1; k < 36; ++k) {
    EXPECT_GT(rows_[10 + k][j], -60.0f) << k;
    EXPECT_NEAR(withReference[size_t(k)] - rows_[10 + k][j], -6.02, 0.05) << k;
  }
}

TEST_F(CsdResonanceTest, ShortWidthEndsTheRunEarlyAndTwoSidedRefuses) {
  const CsdRunReport r = ComputeCsdSlices(Inputs(1000, 100, 1, 0, 0.0), rows_);
  EXPECT_EQ(r.result, CsdRunResult::EndedEarly);
  EXPECT_EQ(r.slices, 10);
  EXPECT_GT(rows_[19][400], -120.0f);
  for (int32_t row = 20; row <= 45; ++row) {
    EXPECT_EQ(rows_[row][400], -120.0f);
    EXPECT_EQ(rows_[row][750], 1.0f);
  }
  storage_.assign(storage_.size(), 7.0f);
  EXPECT_EQ(ComputeCsdSlices(Inputs(1000, 1, 5, 0, 0.0), rows_).result, CsdRunResult::TwoSidedWindow);
  EXPECT_EQ(rows_[10][0], 7.0f);
}

TEST_F(CsdResonanceTest, PeakWithinTheFirstSamplesReadsZerosBeforeTheArrays) {
  // Both peaks at index 3: the segments start at -5.
  std::vector<float> ref(20000, 0.0f), in(20000, 0.0f);
  ref[3] = 1.0f;
  in[3] = 100.0f;
  ref_ = ref;
  in_ = in;
  peak_ = 3;
  CsdInputs inputs = Inputs(500, 10, 2, 0, 0.0);
  inputs.start = 3;
  const CsdRunReport r = ComputeCsdSlices(inputs, rows_);
  ASSERT_EQ(r.result, CsdRunResult::Done);
  // A delta of 100 under a rectangle: a flat 40 dB (displayed), stored -50.
  const int32_t j = GridIndexNear(1000.0);
  EXPECT_NEAR(rows_[10][j], -50.0f, 1e-3);
  // A cursor far from the In peak is reported, and the run goes on.
  inputs.start = 600;
  EXPECT_TRUE(ComputeCsdSlices(inputs, rows_).farFromPeak);
}

class CsdFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "csd_file_test";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = dir_ + "/" + kCsdFileName;
    storage_.resize(kCsdRowCount * kCsdRowFloats);
    for (int32_t r = 0; r < kCsdRowCount; ++r) rows_[r] = storage_.data() + r * kCsdRowFloats;
    block_.assign(kCsdComparisonSize, 0xAB);
  }
  void FillSlices(float base) {
    for (int32_t r = 0; r < kCsdRowCount; ++r)
      for (int32_t j = 0; j < kCsdRowFloats; ++j) rows_[r][j] = base + float(r * 1000 + j);
  }
  std::vector<uint8_t> FileBytes() {
    std::vector<uint8_t> bytes(kCsdComparisonSize + 10);
    const auto r = plat::ReadWholeFile(path_.c_str(), bytes.data(), bytes.size());
    bytes.resize(r.bytesRead);
    return bytes;
  }
  static float FloatAt(const std::vector<uint8_t>& b, size_t offset) {
    float v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
  }
  std::string dir_, path_;
  std::vector<float> storage_;
  float* rows_[kCsdRowCount] = {};
  std::vector<uint8_t> block_;
};

TEST_F(CsdFileTest, SavedSetsLandAtTheirOffsetsAndRoundTrip) {
  FillSlices(0.0f);
  ASSERT_EQ(SaveCsdSet(1, rows_, block_.data(), path_.c_str()), plat::FileStatus::Ok);
  FillSlices(0.5f);
  ASSERT_EQ(SaveCsdSet(2, rows_, block_.data(), path_.c_str()), plat::FileStatus::Ok);
  const auto bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 227148u);
  for (size_t o : {size_t(0), size_t(4)}) EXPECT_EQ(FloatAt(bytes, o), 0.0f);
  // Row k of set 1 at 8 + 3,028 k holds slice row 10 + k; set 2 from 109,016.
  for (int32_t k : {0, 17, 35})
    for (int32_t j : {0, 750, 756}) {
      EXPECT_EQ(FloatAt(bytes, 8 + 3028 * size_t(k) + 4 * size_t(j)), float((10 + k) * 1000 + j));
      EXPECT_EQ(FloatAt(bytes, 109016 + 3028 * size_t(k) + 4 * size_t(j)), 0.5f + float((10 + k) * 1000 + j));
    }
  for (size_t o = 218024; o < 227148; ++o) ASSERT_EQ(bytes[o], 0) << o;

  // Show: the sets back into the slice rows; a fresh block reads the file.
  std::vector<uint8_t> fresh(kCsdComparisonSize, 0x11);
  ASSERT_TRUE(LoadCsdFile(path_.c_str(), fresh.data()));
  EXPECT_EQ(fresh, bytes);
  FillSlices(-1.0f);
  CopyCsdSetToRows(1, fresh.data(), rows_);
  EXPECT_EQ(rows_[10][0], 10000.0f);
  EXPECT_EQ(rows_[45][756], 45756.0f);
  EXPECT_EQ(rows_[9][0], -1.0f + 9000.0f);  // rows outside the slices untouched
  EXPECT_EQ(CsdSetValue(fresh.data(), 2, 3, 4), 0.5f + 13004.0f);
}

TEST_F(CsdFileTest, MissingShortOrLongFileLeavesTheBlock) {
  const auto before = block_;
  EXPECT_FALSE(LoadCsdFile(path_.c_str(), block_.data()));
  for (size_t size : {size_t(227147), size_t(1000), size_t(227149)}) {
    std::vector<uint8_t> junk(size, 0x5A);
    ASSERT_EQ(plat::WriteWholeFileAtomic(path_.c_str(), junk.data(), junk.size()), plat::FileStatus::Ok);
    EXPECT_FALSE(LoadCsdFile(path_.c_str(), block_.data())) << size;
    EXPECT_EQ(block_, before) << size;
  }
}

TEST_F(CsdFileTest, FailedSaveKeepsTheOldFileWhole) {
  FillSlices(0.0f);
  ASSERT_EQ(SaveCsdSet(1, rows_, block_.data(), path_.c_str()), plat::FileStatus::Ok);
  const auto old = FileBytes();
  FillSlices(3.0f);
  for (plat::FileStep step : {plat::FileStep::Open, plat::FileStep::ShortWrite, plat::FileStep::Rename}) {
    plat::SetFileFailureForTest(step);
    EXPECT_NE(SaveCsdSet(1, rows_, block_.data(), path_.c_str()), plat::FileStatus::Ok);
    plat::SetFileFailureForTest(plat::FileStep::None);
    EXPECT_EQ(FileBytes(), old);
  }
}

}  // namespace
}  // namespace kv
