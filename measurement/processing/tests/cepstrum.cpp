// The cepstrum on its own buffers: an echo's complex cepstrum peak at its
// delay, minimum phase plus all-pass equal to the complex cepstrum, the
// resynthesis of an unchanged minimum-phase cepstrum against the source
// spectrum, the reference section against a double-precision computation,
// the bins-to-grid resampling on a grid beyond 48 kHz and the refusals.
#include "measurement/processing/cepstrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "measurement/processing/curve_slots.h"
#include "store/global_store.h"

namespace kv {
namespace {

using Cd = std::complex<double>;
constexpr double kCepstrumPi = std::numbers::pi;

class CepstrumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CepstrumSettings = CepstrumSettingsRecord{};
    // 750 points from 10 Hz to 100 kHz: every bin up to 48 kHz is filled.
    for (int32_t i = 0; i < kGridPoints; ++i) grid_[size_t(i)] = float(10.0 * std::pow(1e4, i / 749.0));
    b_.source = source_;
    b_.logSpectrum = log_;
    b_.editor = editor_;
    b_.allPass = allPass_;
    b_.reference = reference_;
    b_.undo = undo_;
    b_.resynthesis = resynthesis_;
    b_.work = work_;
    for (int32_t c = 0; c < kCepstrumCurveCount; ++c) {
      rows_[size_t(c)].assign(756, 0.0f);
      curves_[c] = rows_[size_t(c)].data();
    }
  }
  // Direct sound plus 0.5 x the same 2.5 ms later, as the driver's complex SPL.
  void Echo() {
    for (int32_t j = 0; j < kGridPoints; ++j) {
      const Cd x = 1.0 + 0.5 * std::polar(1.0, -2.0 * kCepstrumPi * grid_[size_t(j)] * 0.0025);
      re_[size_t(j)] = float(x.real());
      im_[size_t(j)] = float(x.imag());
    }
    PrepareCepstrumSpectrum(re_.data(), im_.data(), grid_.data(), b_, curves_);
    UnwrapCepstrumSpectrum(grid_.data(), b_, curves_);
  }
  std::vector<float> grid_ = std::vector<float>(kGridPoints);
  std::vector<float> re_ = std::vector<float>(kGridPoints), im_ = std::vector<float>(kGridPoints);
  std::vector<CepstrumComplex> source_ = std::vector<CepstrumComplex>(kCepstrumBins);
  std::vector<CepstrumComplex> log_ = std::vector<CepstrumComplex>(kCepstrumBins);
  std::vector<CepstrumComplex> resynthesis_ = std::vector<CepstrumComplex>(kCepstrumBins);
  std::vector<float> editor_ = std::vector<float>(kCepstrumSamples);
  std::vector<float> allPass_ = std::vector<float>(kCepstrumSamples);
  std::vector<float> reference_ = std::vector<float>(kCepstrumSamples);
  std::vector<float> undo_ = std::vector<float>(kCepstrumSamples);
  std::vector<float> work_ = std::vector<float>(2 * size_t(kCepstrumSamples));
  std::vector<float> rows_[kCepstrumCurveCount];
  float* curves_[kCepstrumCurveCount] = {};
  CepstrumBuffers b_;
};

TEST_F(CepstrumTest, EchoPeaksAtItsDelayInTheComplexCepstrum) {
  Echo();
  // The page's suggestions: tilt -3 pi / 2, shift pi minus the phase at point 10.
  EXPECT_FLOAT_EQ(CepstrumSettings.tilt, -4.712389f);
  EXPECT_NEAR(CepstrumSettings.shift, kCepstrumPi - std::atan2(im_[10], re_[10]), 1e-6);
  EXPECT_EQ(curves_[0][kShownWord], 1.0f);
  EXPECT_NEAR(curves_[0][0], 10.0 * std::log10(std::norm(Cd(re_[0], im_[0])) + 1e-13), 1e-4);
  ComputeCepstrum(kCepstrumComplex, b_);
  int32_t peak = 100;
  for (int32_t n = 100; n <= 1000; ++n)
    if (std::fabs(editor_[size_t(n)]) > std::fabs(editor_[size_t(peak)])) peak = n;
  EXPECT_EQ(peak, 240);  // 2.5 ms at 96 kHz
  // A fully resolved comb gives 0.5 (the doubled one-sided sum over N / 2
  // bins of 0.5, scaled by 1 / N). The 750-point log grid resolves the
  // 400 Hz comb only up to some 15 kHz of the 48, and the linear
  // interpolation between its points above that adds nothing coherent:
  // the peak is about a third of 0.5 (0.152 here).
  EXPECT_GT(editor_[240], 0.12f);
  EXPECT_LT(editor_[240], 0.5f);
}

TEST_F(CepstrumTest, MinimumPhasePlusAllPassIsTheComplexCepstrum) {
  Echo();
  ComputeCepstrum(kCepstrumComplex, b_);
  const std::vector<float> complexCepstrum = editor_;
  ComputeCepstrum(kCepstrumMinimumPhase, b_);
  double worst = 0.0, largest = 0.0;
  for (int32_t n = 0; n < kCepstrumSamples; ++n) {
    worst = std::max(worst, double(std::fabs(editor_[size_t(n)] + allPass_[size_t(n)] -
                                             complexCepstrum[size_t(n)])));
    largest = std::max(largest, double(std::fabs(complexCepstrum[size_t(n)])));
  }
  EXPECT_LE(worst, 4.0 * std::numeric_limits<float>::epsilon() * largest);
  ComputeCepstrum(kCepstrumAllPass, b_);
  EXPECT_EQ(editor_, allPass_);
}

TEST_F(CepstrumTest, ResynthesisOfTheUnchangedMinimumPhaseCepstrumGivesTheSource) {
  Echo();
  ComputeCepstrum(kCepstrumMinimumPhase, b_);
  CepstrumSettings.showPhase = 1;
  ResynthesizeCepstrum(grid_.data(), b_, curves_);
  double worstDb = 0.0, worstDeg = 0.0;
  for (int32_t k = 1; k < kCepstrumBins; ++k) {
    const Cd s(source_[size_t(k)]), h(resynthesis_[size_t(k)]);
    worstDb = std::max(worstDb, std::fabs(20.0 * std::log10(std::abs(h) / std::abs(s))));
    worstDeg = std::max(worstDeg, std::fabs(std::arg(h / s)) * 180.0 / kCepstrumPi);
  }
  EXPECT_LT(worstDb, 0.001);
  EXPECT_LT(worstDeg, 0.1);
  // Curves: the new level and phase shown, the old phases hidden.
  EXPECT_EQ(curves_[4][kShownWord], 1.0f);
  EXPECT_EQ(curves_[3][kShownWord], 1.0f);
  EXPECT_EQ(curves_[1][kShownWord], 0.0f);
  EXPECT_EQ(curves_[2][kShownWord], 0.0f);
  // Grid points beyond the top bin keep -120 dB, except the first of them.
  int32_t top = 0;
  while (grid_[size_t(top)] < (kCepstrumBins - 1) * kCepstrumBinHz) ++top;
  EXPECT_NE(curves_[4][top], -120.0f);
  EXPECT_EQ(curves_[4][top + 1], -120.0f);
  EXPECT_EQ(curves_[4][749], -120.0f);

  // "Use New SPL": 1 + j0 beyond, dB = curve 4 + 90.
  std::vector<float> re(kGridPoints), im(kGridPoints), db(kGridPoints), deg(kGridPoints);
  WriteResynthesisBack(grid_.data(), b_, curves_, re.data(), im.data(), db.data(), deg.data());
  EXPECT_EQ(re[749], 1.0f);
  EXPECT_EQ(im[749], 0.0f);
  int32_t j = 0;
  while (grid_[size_t(j)] < 1000.0f) ++j;
  EXPECT_NEAR(std::abs(Cd(re[size_t(j)], im[size_t(j)])), std::abs(Cd(re_[size_t(j)], im_[size_t(j)])),
              0.01);
  EXPECT_EQ(db[size_t(j)], curves_[4][j] + 90.0f);
}

TEST_F(CepstrumTest, UnwrapWithoutACepstrumResynthesisesFlat) {
  Echo();  // Unwrap empties the editor buffer
  CepstrumSettings.kind = kCepstrumComplex;
  ResynthesizeCepstrum(grid_.data(), b_, curves_);
  for (int32_t j = 0; j < 700; j += 50) EXPECT_NEAR(curves_[4][j], 0.0f, 1e-4) << j;
}

// An in-place radix-2 FFT in double, sign +1, unscaled.
void InverseFft(std::vector<Cd>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const Cd w = std::polar(1.0, 2.0 * kCepstrumPi / double(len));
    for (size_t i = 0; i < n; i += len) {
      Cd u = 1.0;
      for (size_t k = 0; k < len / 2; ++k, u *= w) {
        const Cd x = a[i + k], y = a[i + k + len / 2] * u;
        a[i + k] = x + y;
        a[i + k + len / 2] = x - y;
      }
    }
  }
}

TEST_F(CepstrumTest, ReferenceSectionAgreesWithADoublePrecisionCepstrum) {
  CepstrumSettings.referenceFrequency = 100.0f;
  CepstrumSettings.referenceQ = 0.707f;
  CepstrumSettings.referenceGain = 1.0f;
  CepstrumSettings.referenceSlope = 1;
  ASSERT_EQ(ReferenceCepstrumRefusal(), nullptr);
  BuildReferenceCepstrumInto(b_);
  // -x² / (1 - x² + j x / Q) with x = f / F, 1e-7 added to the real part; its
  // phase unwrapped, the doubled one-sided log spectrum transformed.
  const int32_t bins = kCepstrumBins, n = kCepstrumSamples;
  std::vector<Cd> a(size_t(n), 0.0);
  double offset = 0.0, previous = 0.0;
  for (int32_t k = 0; k < bins; ++k) {
    const double x = k * kCepstrumBinHz / 100.0;
    const Cd h = -x * x / Cd(1.0 - x * x, x / 0.707) + 1e-7;
    double p = std::arg(h);
    if (k >= 1) {
      p += offset;
      if (std::fabs(previous - p) > 150.0 / 57.288) {
        const double turn = previous < p ? -2 * kCepstrumPi : 2 * kCepstrumPi;
        p += turn;
        offset += turn;
      }
    }
    previous = p;
    const Cd l(0.5 * std::log(std::norm(h) + 1e-16), p);
    a[size_t(k)] = k == 0 ? l : 2.0 * l;
  }
  InverseFft(a);
  double worst = 0.0;
  for (int32_t i = 0; i < bins; ++i) {
    const double m = i == 0 ? a[0].real() / n : (a[size_t(i)].real() + a[size_t(n - i)].real()) / n;
    worst = std::max(worst, std::fabs(m - reference_[size_t(i)]));
  }
  EXPECT_LT(worst, 1e-4);
  for (int32_t i = bins; i < n; i += 997) EXPECT_EQ(reference_[size_t(i)], 0.0f);

  // Doubling the gain doubles every sample.
  const std::vector<float> once = reference_;
  CepstrumSettings.referenceGain = 2.0f;
  BuildReferenceCepstrumInto(b_);
  for (int32_t i = 0; i < 2000; ++i) EXPECT_FLOAT_EQ(reference_[size_t(i)], 2.0f * once[size_t(i)]);
}

TEST_F(CepstrumTest, ReferenceRefusalsAndTheRaisedQ) {
  struct Case {
    float f, g;
    const char* refusal;
  } cases[] = {{20000, 1, nullptr}, {0.5f, 1, kReferenceFrequencyText},
               {60000, 1, kReferenceFrequencyText}, {100, 0.1f, nullptr},
               {100, 10, nullptr}, {100, 0.09f, kReferenceGainText},
               {0.5f, 0.09f, kReferenceFrequencyText}};
  for (const Case& c : cases) {
    CepstrumSettings.referenceFrequency = c.f;
    CepstrumSettings.referenceGain = c.g;
    EXPECT_STREQ(ReferenceCepstrumRefusal(), c.refusal) << c.f << " " << c.g;
  }
  CepstrumSettings.referenceFrequency = 100.0f;
  CepstrumSettings.referenceGain = 1.0f;
  CepstrumSettings.referenceQ = 0.05f;
  BuildReferenceCepstrumInto(b_);
  EXPECT_EQ(CepstrumSettings.referenceQ, 0.1f);
  EXPECT_TRUE(std::isfinite(reference_[1]));
}

TEST_F(CepstrumTest, LogIndexKeepsTheLastSampleOfEachIndex) {
  EXPECT_EQ(CepstrumLogIndex(0), 0);
  EXPECT_EQ(CepstrumLogIndex(1), 0);
  EXPECT_EQ(CepstrumLogIndex(2), 41);  // 60.5 ln 2 = 41.9
  EXPECT_EQ(CepstrumLogIndex(kCepstrumSamples - 1), 796);  // 60.5 ln(2^19 - 1) = 796.7
  Echo();
  CepstrumSettings.logScale = 1;
  ComputeCepstrum(kCepstrumMinimumPhase, b_);
  for (int32_t i = kCepstrumLogIndexCount; i < kCepstrumSamples; i += 4099)
    EXPECT_EQ(editor_[size_t(i)], 0.0f);
  // Index 600 holds the minimum-phase sample of the last n with
  // trunc(60.5 ln n) = 600 (below 2^18); indices from 60.5 ln 2^18 = 754 on
  // are reached only from n >= 2^18, where the minimum-phase cepstrum is 0.
  int32_t last = 0;
  for (int32_t n = 1; n < kCepstrumBins; ++n)
    if (CepstrumLogIndex(n) == 600) last = n;
  ComputeCepstrum(kCepstrumComplex, b_);
  const float expected = editor_[size_t(last)] + editor_[size_t(kCepstrumSamples - last)];
  CepstrumSettings.logScale = 1;
  ComputeCepstrum(kCepstrumMinimumPhase, b_);
  EXPECT_FLOAT_EQ(editor_[600], expected);
  EXPECT_EQ(editor_[760], 0.0f);
}

TEST(CepstrumResample, MergePassTakesTheFirstBinAbove) {
  std::vector<float> bins(kCepstrumBins);
  for (int32_t k = 0; k < kCepstrumBins; ++k) bins[size_t(k)] = float(k);
  std::vector<float> grid(kGridPoints), out(kGridPoints, -5.0f);
  for (int32_t i = 0; i < kGridPoints; ++i) grid[size_t(i)] = float(10.0 * std::pow(1e4, i / 749.0));
  grid[0] = float(3 * kCepstrumBinHz);  // exactly on bin 3: the next bin is above
  ResampleBinsToGrid(bins.data(), grid.data(), out.data());
  EXPECT_EQ(out[0], 4.0f);
  EXPECT_EQ(out[1], float(int64_t(grid[1] / kCepstrumBinHz) + 1));
  int32_t top = 0;
  while (grid[size_t(top)] < (kCepstrumBins - 1) * kCepstrumBinHz) ++top;
  EXPECT_EQ(out[size_t(top)], float(kCepstrumBins - 1));
  EXPECT_EQ(out[size_t(top) + 1], -5.0f);
}

}  // namespace
}  // namespace kv
