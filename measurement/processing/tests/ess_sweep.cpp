// The sweep against its formula evaluated here in double, its peaks and
// extent, and the inverse filter against the faded sweep's own spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "measurement/processing/ess_settings.h"
#include "measurement/processing/ess_sweep.h"
#include "numerics/fft.h"

namespace kv {
namespace {

struct SweepCase {
  // Rate 0, 1 and 2 pick 44.1, 48 and 96 kHz. The field order matters, as the cases below are
  // brace-initialised by position.
  int32_t rate, length, format24, level;
};

// Computes the word expected at sample i before truncation, in double and apart from the
// generator: an exponential sine sweep from 4 Hz to f2, under a fade-in and scaled to the word
// size.
double FormulaSample(const SweepCase& c, int32_t i) {
  const double fs = c.rate == 0 ? 44100.0 : c.rate == 1 ? 48000.0 : 96000.0;
  const double f2 = c.rate == 0 ? 21500.0 : c.rate == 1 ? 23500.0 : 47500.0;
  // Both angular frequencies are rounded to float before the double arithmetic goes on, which
  // shifts the phase slightly against a pure double evaluation.
  const double w1 = float(6.283185307179586 * 4.0);
  const double w2 = float(6.283185307179586 * f2);
  // The sample count doubles at 96 kHz: length 2 gives 262,144 samples at the lower rates and
  // 524,288 at 96 kHz.
  const int32_t n = (65536 << c.length) * (c.rate == 2 ? 2 : 1);
  const double l = std::log(w2 / w1);
  const double tau = i / fs;
  const double s = 0.023873241618275642;
  // The fade starts at exactly 0 and approaches 1. At tau equal to s it is 1 - exp(-0.5), about
  // 0.393, and its fourth power about 0.024.
  const double e = 1.0 - std::exp(-(tau * tau / 2.0) / (s * s));
  const double phi = (n / fs) * w1 / l * (std::exp(l * i / n) - 1.0);
  // Level 100 gives amplitudes of 32,000 in 16-bit words and 2,134,681,600 in 32-bit words, both
  // inside their integer ranges.
  return std::pow(e, 4) * std::sin(phi) * c.level * (c.format24 ? 256.0 * 83386.0 : 320.0);
}

class SweepBuffers : public ::testing::Test {
 protected:
  std::vector<uint8_t> play = std::vector<uint8_t>(kEssPlayBytes);
  std::vector<float> copy = std::vector<float>(kEssSpectrumFloats);
};

TEST_F(SweepBuffers, SamplesFollowTheFormulaInBothWordSizes) {
  const SweepCase cases[] = {{0, 0, 0, 100}, {1, 1, 0, 37}, {2, 0, 0, 100}, {1, 0, 1, 100},
                             {2, 2, 1, 55}};
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rate " << c.rate << " length " << c.length << " 24-bit "
                                      << c.format24 << " level " << c.level);
    GenerateExponentialSweep(play.data(), copy.data(), 4.0f, EssStopFrequency(c.rate),
                             {c.rate, c.length, c.format24, c.level});
    const int32_t n = EssSweepSamples(c.rate, c.length);
    int32_t far = 0;
    for (int32_t i = 0; i < n; ++i) {
      const double want = FormulaSample(c, i);
      double got;
      if (c.format24) {
        // A frame is two 4-byte words here and two 2-byte words in the other branch; both channels
        // must carry the same value.
        int32_t l, r;
        std::memcpy(&l, &play[8 * size_t(i)], 4);
        std::memcpy(&r, &play[8 * size_t(i) + 4], 4);
        ASSERT_EQ(l, r);
        got = l;
        // 32-bit words: the double formula within a few units of 2^31.
        if (std::fabs(got - std::trunc(want)) > 64.0) ++far;
      } else {
        int16_t l, r;
        std::memcpy(&l, &play[4 * size_t(i)], 2);
        std::memcpy(&r, &play[4 * size_t(i) + 2], 2);
        ASSERT_EQ(l, r);
        got = l;
        if (std::fabs(got - std::trunc(want)) > 1.0) ++far;
      }
      // The copy is laid out as interleaved complex numbers, the played word as the real part and
      // zero as the imaginary one, ready for a complex transform.
      ASSERT_EQ(copy[2 * size_t(i)], float(got)) << i;
      ASSERT_EQ(copy[2 * size_t(i) + 1], 0.0f) << i;
    }
    EXPECT_EQ(far, 0);
    // Silence after the sweep.
    for (size_t byte = size_t(n) * (c.format24 ? 8 : 4); byte < kEssPlayBytes; ++byte)
      ASSERT_EQ(play[byte], 0) << byte;
  }
}

TEST_F(SweepBuffers, FullLevelPeaksAndTheLongestSweepsExtent) {
  GenerateExponentialSweep(play.data(), copy.data(), 4.0f, 23500.0f, {1, 1, 0, 100});
  int32_t peak16 = 0;
  for (size_t i = 0; i < kEssPlayBytes; i += 2) {
    int16_t v;
    std::memcpy(&v, &play[i], 2);
    peak16 = std::max(peak16, std::abs(int32_t(v)));
  }
  // The amplitude is 32,000 (the MLS sequence's at full level); truncation leaves the largest
  // sample one below.
  EXPECT_GE(peak16, 31999);
  EXPECT_LE(peak16, 32000);
  GenerateExponentialSweep(play.data(), copy.data(), 4.0f, 47500.0f, {2, 2, 1, 100});
  int64_t peak32 = 0;
  size_t lastNonZero = 0;
  for (size_t i = 0; i < kEssPlayBytes; i += 4) {
    int32_t v;
    std::memcpy(&v, &play[i], 4);
    peak32 = std::max<int64_t>(peak32, std::llabs(v));
    if (v != 0) lastNonZero = i + 3;
  }
  EXPECT_GE(peak32, 2134681599);
  EXPECT_LE(peak32, 2134681600);
  // 524,288 frames of 8 bytes end at byte 4,194,304, so the last non-zero word must fall within
  // the final frame.
  EXPECT_LT(lastNonZero, size_t(4194304));
  EXPECT_GE(lastNonZero, size_t(4194304 - 8));
}

TEST_F(SweepBuffers, InverseFilterTimesSweepSpectrumIsOne) {
  std::vector<float> inverse(kEssSpectrumFloats);
  for (bool zin : {false, true}) {
    const int32_t rate = 0, length = 0;
    GenerateExponentialSweep(play.data(), copy.data(), 4.0f, 21500.0f, {rate, length, 0, 60});
    const int32_t p = EssDeconvolutionPoints(rate, length);
    // The faded, normalised sweep computed here.
    std::vector<float> s(2 * size_t(p));
    float peak = 0.0f;
    std::vector<float> faded(p);
    for (int32_t i = 0; i < p; ++i) {
      const double t = i / 44100.0, w = 0.047746482927568605;
      // A second fade, twice as long as the generator's, goes on top of the one already in the
      // copy.
      const double e2 = std::pow(1.0 - std::exp(-(t * t * 0.5) / (w * w)), 4);
      faded[i] = float(copy[2 * size_t(i)] * e2 * (1.0 / 512.0));
      peak = std::max(peak, std::fabs(faded[i]));
    }
    // The factor 1/512 cancels in the division by the peak. The peak becomes 8192 for zin and 1
    // otherwise, and the inverse must undo either scale.
    for (int32_t i = 0; i < p; ++i) s[2 * size_t(i)] = zin ? faded[i] * (8192.0f / peak) : faded[i] / peak;
    // The length argument counts floats, so 2 * p stands for p complex points.
    ComplexFft(2 * p, -1, s.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
    ASSERT_TRUE(BuildEssInverseFilter(copy.data(), inverse.data(), rate, p, zin));
    int32_t checked = 0;
    for (int32_t k = 0; k < p; ++k) {
      const std::complex<double> a(s[2 * k], s[2 * k + 1]);
      const std::complex<double> b(inverse[2 * k], inverse[2 * k + 1]);
      // Bins of magnitude 1e-5 or less hold too little of the sweep for the product to be judged.
      if (std::norm(a) <= 1e-10) continue;
      ++checked;
      ASSERT_NEAR(std::abs(a * b - 1.0), 0.0, 1e-5) << "bin " << k;
    }
    // Without this, a spectrum whose bins were nearly all skipped would pass.
    EXPECT_GT(checked, p / 2);
  }
}

TEST_F(SweepBuffers, SilentSweepGivesNoInverseFilter) {
  // The filling of 7 shows that the zeros expected below were really written by the failed build.
  std::vector<float> inverse(kEssSpectrumFloats, 7.0f);
  GenerateExponentialSweep(play.data(), copy.data(), 4.0f, 23500.0f, {1, 0, 1, 0});
  for (size_t i = 0; i < kEssPlayBytes; ++i) ASSERT_EQ(play[i], 0);
  EXPECT_FALSE(BuildEssInverseFilter(copy.data(), inverse.data(), 1, 131072, false));
  for (int32_t i = 0; i < 2 * 131072; ++i) ASSERT_EQ(inverse[i], 0.0f);
}

// The largest magnitude against a plain running maximum: strides 1 and 2,
// counts that are and are not multiples of eight, the peak in the tail, a
// NaN passed over, and nothing at all.
TEST(LargestMagnitude, AgreesWithARunningMaximum) {
  std::vector<float> x(4003);
  // These values stay below 97 in magnitude, so the -500 is the clear maximum wherever it is
  // reached.
  for (size_t i = 0; i < x.size(); ++i) x[i] = float(std::sin(0.37 * double(i)) * (i % 97));
  x[4002] = -500.0f;  // in the tail of stride 1
  // Index 17 is odd, so only stride 1 meets the NaN, and only with the counts 2001 and 4003.
  x[17] = std::nanf("");
  for (int32_t stride : {1, 2})
    for (int32_t count : {0, 5, 8, 2001, 4003 / stride}) {
      float want = 0.0f;
      // The argument order matters: std::max returns its first argument when the comparison with a
      // NaN is false, so the running maximum survives.
      for (int32_t i = 0; i < count; ++i) want = std::max(want, std::fabs(x[size_t(i * stride)]));
      EXPECT_EQ(LargestMagnitude(x.data(), count, stride), want) << stride << " " << count;
    }
  EXPECT_EQ(LargestMagnitude(x.data(), 4003, 1), 500.0f);
}

}  // namespace
}  // namespace kv
