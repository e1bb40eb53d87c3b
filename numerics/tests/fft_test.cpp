// ComplexFft against a direct double-precision DFT at small sizes and against
// closed-form spectra (impulses, tones, real even signals) up to 524,288
// points; arrays of every float alignment; the work areas, which the transform
// neither reads nor writes; and transforms on several threads at once, the
// first of which make their plans concurrently. The real transforms against
// the direct DFT of their reals.
#include "numerics/fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "numerics/tests/fft_reference.h"

namespace kv {
namespace {

using namespace fft_reference;

// A private pair of work areas, zero-filled like the shared one at start-up.
struct WorkAreas {
  std::vector<int32_t> ip = std::vector<int32_t>(kFftWorkIntCount, 0);
  std::vector<float> w = std::vector<float>(kFftTableFloatCount, 0.0f);
};

std::vector<int32_t> PowersOfTwo(int32_t lo, int32_t hi) {
  std::vector<int32_t> v;
  for (int32_t p = lo; p <= hi; p *= 2) v.push_back(p);
  return v;
}

TEST(ComplexFft, TwoPointsByHand) {
  WorkAreas work;
  float a[4] = {3.0f, -1.0f, 1.0f, 5.0f};
  ComplexFft(4, -1, a, work.ip.data(), work.w.data());
  EXPECT_FLOAT_EQ(a[0], 4.0f);
  EXPECT_FLOAT_EQ(a[1], 4.0f);
  EXPECT_FLOAT_EQ(a[2], 2.0f);
  EXPECT_FLOAT_EQ(a[3], -6.0f);

  float b[4] = {3.0f, -1.0f, 1.0f, 5.0f};
  ComplexFft(4, 1, b, work.ip.data(), work.w.data());
  EXPECT_FLOAT_EQ(b[0], 2.0f);
  EXPECT_FLOAT_EQ(b[1], 2.0f);
  EXPECT_FLOAT_EQ(b[2], 1.0f);
  EXPECT_FLOAT_EQ(b[3], -3.0f);
}

// Each size from 2 to 4,096 points in both directions against the direct DFT,
// on fresh work areas and on the shared ones after the largest table exists.
TEST(ComplexFft, MatchesDirectDftAtSmallSizes) {
  WorkAreas big;
  std::vector<float> warm(kFftMaxFloats, 0.0f);
  ComplexFft(kFftMaxFloats, -1, warm.data(), big.ip.data(), big.w.data());
  for (int32_t points : PowersOfTwo(2, 4096)) {
    for (int isgn : {-1, 1}) {
      SCOPED_TRACE(::testing::Message() << points << " points, isgn " << isgn);
      const std::vector<float> x = RandomSignal(points, 17u + points);
      const std::vector<cd> expected = DirectDft(x, isgn);
      const double tol = DftTolerance(x, isgn);

      WorkAreas fresh;
      std::vector<float> a = x;
      ComplexFft(2 * points, isgn, a.data(), fresh.ip.data(), fresh.w.data());
      EXPECT_LE(MaxError(a, expected), tol);

      a = x;
      ComplexFft(2 * points, isgn, a.data(), big.ip.data(), big.w.data());
      EXPECT_LE(MaxError(a, expected), tol);
    }
  }
}

// Sizes up to the largest transform of the program, on the shared work areas.
class LargeSizes : public ::testing::TestWithParam<int32_t> {};

TEST_P(LargeSizes, ForwardThenInverseReturnsTheInput) {
  const int32_t points = GetParam();
  const std::vector<float> x = RandomSignal(points, 5u + points);
  std::vector<float> a = x;
  ComplexFft(2 * points, -1, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  ComplexFft(2 * points, 1, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  double err = 0;
  for (size_t i = 0; i < x.size(); i++) err = std::max(err, std::abs(double(a[i]) - x[i]));
  EXPECT_LE(err, 2e-7 * (std::log2(points) + 1) * 4);
}

TEST_P(LargeSizes, ImpulsesGiveFlatAndLinearPhaseSpectra) {
  const int32_t points = GetParam();
  // A unit impulse at point 0: all ones forward, 1/N everywhere inverse.
  std::vector<float> a(2 * static_cast<size_t>(points), 0.0f);
  a[0] = 1.0f;
  ComplexFft(2 * points, -1, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  EXPECT_LE(MaxError(a, std::vector<cd>(points, cd(1, 0))), 1e-6);
  std::fill(a.begin(), a.end(), 0.0f);
  a[0] = 1.0f;
  ComplexFft(2 * points, 1, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  EXPECT_LE(MaxError(a, std::vector<cd>(points, cd(1.0 / points, 0))), 1e-6 / points);

  // An impulse at point d: X[k] = exp(-2 pi i k d / N).
  const int32_t d = points / 3 + 1;
  std::fill(a.begin(), a.end(), 0.0f);
  a[2 * (d % points)] = 1.0f;
  ComplexFft(2 * points, -1, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  std::vector<cd> expected(points);
  for (int32_t k = 0; k < points; k++)
    expected[k] = std::polar(1.0, -2.0 * kPi * ((int64_t(k) * d) % points) / points);
  EXPECT_LE(MaxError(a, expected), 2e-6 * (std::log2(points) + 1));
}

TEST_P(LargeSizes, ToneLandsInOneBin) {
  const int32_t points = GetParam();
  const int32_t bin = static_cast<int32_t>((int64_t(points) * 5) / 7);
  for (int isgn : {-1, 1}) {
    SCOPED_TRACE(isgn);
    // exp(+2 pi i b j / N) lands at bin b going forward; the conjugate tone
    // lands at bin b going back, scaled by 1/N.
    const double sign = isgn < 0 ? 1.0 : -1.0;
    std::vector<float> a(2 * static_cast<size_t>(points));
    for (int32_t j = 0; j < points; j++) {
      const double ph = sign * 2.0 * kPi * ((int64_t(bin) * j) % points) / points;
      a[2 * j] = static_cast<float>(std::cos(ph));
      a[2 * j + 1] = static_cast<float>(std::sin(ph));
    }
    ComplexFft(2 * points, isgn, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
    const double peak = isgn < 0 ? points : 1.0;
    std::vector<cd> expected(points, cd(0, 0));
    expected[bin] = peak;
    // The whole energy sits in one bin, so its rounding is relative to the peak.
    EXPECT_LE(MaxError(a, expected), 6e-8 * (std::log2(points) + 1) * peak);
  }
}

TEST_P(LargeSizes, RealEvenInputGivesRealOutput) {
  const int32_t points = GetParam();
  std::vector<float> x = RandomSignal(points, 99u);
  for (int32_t j = 0; j < points; j++) {
    x[2 * j + 1] = 0.0f;
    if (j > points / 2) x[2 * j] = x[2 * (points - j)];
  }
  for (int isgn : {-1, 1}) {
    std::vector<float> a = x;
    ComplexFft(2 * points, isgn, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
    double imag = 0;
    for (int32_t k = 0; k < points; k++) imag = std::max(imag, std::abs(double(a[2 * k + 1])));
    const double scale = isgn < 0 ? 1.0 : 1.0 / points;
    EXPECT_LE(imag, Tolerance(points, Norm(x)) * scale) << "isgn " << isgn;
    // Bin 0 is the plain sum of the samples.
    double sum = 0;
    for (int32_t j = 0; j < points; j++) sum += x[2 * j];
    EXPECT_NEAR(a[0], sum * scale, Tolerance(points, Norm(x)) * scale);
  }
}

INSTANTIATE_TEST_SUITE_P(ComplexFft, LargeSizes, ::testing::ValuesIn(PowersOfTwo(2, 524288)),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return "N" + std::to_string(info.param);
                         });

// Work areas full of garbage give the same results and stay as they were.
TEST(ComplexFft, WorkAreasAreNeitherReadNorWritten) {
  WorkAreas work;
  std::fill(work.ip.begin(), work.ip.end(), -7);
  std::fill(work.w.begin(), work.w.end(), 1e30f);
  for (int32_t points : {2, 8, 1024}) {
    for (int isgn : {-1, 1}) {
      SCOPED_TRACE(::testing::Message() << points << " points, isgn " << isgn);
      const std::vector<float> x = RandomSignal(points, 23u + points);
      std::vector<float> a = x;
      ComplexFft(2 * points, isgn, a.data(), work.ip.data(), work.w.data());
      const double tol = DftTolerance(x, isgn);
      EXPECT_LE(MaxError(a, DirectDft(x, isgn)), tol);
    }
  }
  EXPECT_TRUE(std::all_of(work.ip.begin(), work.ip.end(), [](int32_t v) { return v == -7; }));
  EXPECT_TRUE(std::all_of(work.w.begin(), work.w.end(), [](float v) { return v == 1e30f; }));
}

// An array that starts 4, 8 or 12 bytes past a 16-byte boundary is served by a
// plan of its own alignment, in both directions; the floats around it stay.
TEST(ComplexFft, AnyFloatAlignment) {
  constexpr int32_t points = 512;
  const std::vector<float> x = RandomSignal(points, 31u);
  for (int isgn : {-1, 1}) {
    const std::vector<cd> expected = DirectDft(x, isgn);
    const double tol = DftTolerance(x, isgn);
    for (size_t offset = 0; offset < 4; offset++) {
      SCOPED_TRACE(::testing::Message() << "offset " << offset << " floats, isgn " << isgn);
      alignas(16) static float storage[2 * points + 8];
      std::fill(std::begin(storage), std::end(storage), -3.0f);
      float* a = storage + offset;
      std::copy(x.begin(), x.end(), a);
      ComplexFft(2 * points, isgn, a, nullptr, nullptr);
      EXPECT_LE(MaxError(std::vector<float>(a, a + 2 * points), expected), tol);
      for (size_t i = 0; i < offset; i++) EXPECT_EQ(storage[i], -3.0f);
      for (size_t i = offset + 2 * points; i < std::size(storage); i++)
        EXPECT_EQ(storage[i], -3.0f);
    }
  }
}

// Twelve threads, two on each size and direction, transform at once; run
// alone (as CTest runs every case) they also make their plans at the same
// moment. Every result matches the direct DFT.
TEST(ComplexFft, ConcurrentCallsOnSeveralThreads) {
  constexpr int kThreads = 12;
  constexpr int32_t kSizes[] = {64, 128, 256};
  auto points_of = [&](int t) { return kSizes[t % 3]; };
  auto isgn_of = [](int t) { return (t / 3) % 2 ? 1 : -1; };
  std::vector<std::vector<float>> inputs;
  std::vector<std::vector<cd>> expected;
  for (int t = 0; t < kThreads; t++) {
    inputs.push_back(RandomSignal(points_of(t), 41u + t));
    expected.push_back(DirectDft(inputs.back(), isgn_of(t)));
  }
  std::vector<double> errors(kThreads, 0.0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; round++) {
        std::vector<float> a = inputs[t];
        ComplexFft(2 * points_of(t), isgn_of(t), a.data(), nullptr, nullptr);
        errors[t] = std::max(errors[t], MaxError(a, expected[t]));
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; t++) {
    const double scale = isgn_of(t) < 0 ? 1.0 : points_of(t);
    EXPECT_LE(errors[t], Tolerance(points_of(t), Norm(inputs[t])) / scale) << "thread " << t;
  }
}

TEST(ComplexFft, UnsupportedSizesLeaveEverythingUntouched) {
  for (int32_t n : {0, 2, 6, 12, 24, -8}) {
    WorkAreas work;
    float a[24];
    for (int i = 0; i < 24; i++) a[i] = static_cast<float>(i);
    ComplexFft(n, -1, a, work.ip.data(), work.w.data());
    for (int i = 0; i < 24; i++) EXPECT_EQ(a[i], static_cast<float>(i)) << "n " << n;
    EXPECT_EQ(work.ip[0], 0) << "n " << n;
  }
}

// The inverse without its factor: a step in the factor, as the caller reads
// it, gives the very floats of ComplexFft's inverse; against the direct DFT it
// is N times the normalised inverse; other sizes leave the array alone.
TEST(ComplexFft, InverseUnscaledIsTheInverseBeforeItsFactor) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int32_t points : {2, 16, 1024, 262144}) {
    const int32_t n = 2 * points;
    std::vector<float> x(size_t(n), 0.0f);
    for (float& v : x) v = u(rng);
    std::vector<float> scaled = x, unscaled = x;
    WorkAreas work;
    ComplexFft(n, 1, scaled.data(), work.ip.data(), work.w.data());
    ComplexFftInverseUnscaled(n, unscaled.data());
    const float factor = static_cast<float>(2.0 / n);
    for (int32_t i = 0; i < n; ++i)
      ASSERT_EQ(factor * unscaled[size_t(i)], scaled[size_t(i)]) << points << " at " << i;
    if (points <= 16) {  // the direct sum, unnormalised
      for (int32_t k = 0; k < points; ++k) {
        std::complex<double> sum = 0.0;
        for (int32_t j = 0; j < points; ++j)
          sum += std::complex<double>(x[size_t(2 * j)], x[size_t(2 * j + 1)]) *
                 std::polar(1.0, 2.0 * std::numbers::pi * j * k / points);
        EXPECT_NEAR(unscaled[size_t(2 * k)], sum.real(), 1e-5) << k;
        EXPECT_NEAR(unscaled[size_t(2 * k + 1)], sum.imag(), 1e-5) << k;
      }
    }
  }
  std::vector<float> odd(12, 3.0f);
  ComplexFftInverseUnscaled(12, odd.data());
  EXPECT_EQ(odd, std::vector<float>(12, 3.0f));
}

// The real transforms against the direct DFT of the same reals (sizes 2 to
// 4,096, arrays of every float alignment), a cosine that lands in one bin by
// its closed form, the round trip (N times the input), and refused sizes.
TEST(RealFft, HalfSpectrumIsTheDirectDftOfTheRealsAndComesBack) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int32_t points : PowersOfTwo(2, 4096)) {
    for (int32_t offset : {0, 1, 2, 3}) {
      SCOPED_TRACE(::testing::Message() << points << " points, offset " << offset);
      std::vector<float> inStore(size_t(points + offset)), outStore(size_t(points + 2 + offset));
      std::vector<float> backStore(size_t(points + offset));
      float* in = inStore.data() + offset;
      float* out = outStore.data() + offset;
      float* back = backStore.data() + offset;
      std::vector<double> x(static_cast<size_t>(points));
      for (int32_t j = 0; j < points; ++j) in[j] = float(x[size_t(j)] = u(rng));
      RealFftForward(points, in, out);
      for (int32_t j = 0; j < points; ++j) ASSERT_EQ(in[j], float(x[size_t(j)])) << "input kept";
      double worst = 0.0, scale = 0.0;
      for (int32_t k = 0; k <= points / 2; ++k) {
        std::complex<double> sum = 0.0;
        for (int32_t j = 0; j < points; ++j)
          sum += x[size_t(j)] * std::polar(1.0, -2.0 * std::numbers::pi * double(j) * k / points);
        worst = std::max(worst, std::abs(std::complex<double>(out[2 * k], out[2 * k + 1]) - sum));
        scale = std::max(scale, std::abs(sum));
      }
      EXPECT_LE(worst, 1e-6 * std::max(1.0, scale) * std::log2(2.0 * points));
      RealFftInverseUnscaled(points, out, back);
      for (int32_t j = 0; j < points; ++j)
        ASSERT_NEAR(back[j], points * x[size_t(j)], 1e-5 * points * std::log2(2.0 * points)) << j;
    }
  }
  // cos(2 pi 5 j / 64): 32 at bin 5, nothing elsewhere.
  std::vector<float> tone(64), spectrum(66);
  for (int32_t j = 0; j < 64; ++j)
    tone[size_t(j)] = float(std::cos(2.0 * std::numbers::pi * 5 * j / 64));
  RealFftForward(64, tone.data(), spectrum.data());
  for (int32_t k = 0; k <= 32; ++k) {
    EXPECT_NEAR(spectrum[size_t(2 * k)], k == 5 ? 32.0 : 0.0, 1e-4) << k;
    EXPECT_NEAR(spectrum[size_t(2 * k + 1)], 0.0, 1e-4) << k;
  }
  for (int32_t points : {0, 1, 3, 12, -8}) {
    std::vector<float> a(16, 2.5f), b(16, 2.5f);
    RealFftForward(points, a.data(), b.data());
    RealFftInverseUnscaled(points, a.data(), b.data());
    EXPECT_EQ(a, std::vector<float>(16, 2.5f)) << points;
    EXPECT_EQ(b, std::vector<float>(16, 2.5f)) << points;
  }
}

}  // namespace
}  // namespace kv
