// The distortion estimate's radix-2 transform against a direct DFT written here, on the 64
// points the estimate uses and on a few other sizes: a sine lands in its bin alone, an
// arbitrary block matches the sum, the inverse undoes the forward transform, and the element
// in front of the block is left alone.
#include "numerics/radix_two_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace kv {
namespace {

// X(m) = sum over n of x(n) e^(-j 2 pi m n / N) (sign +1 for the unscaled inverse kernel).
std::vector<std::complex<double>> Dft(const std::vector<std::complex<double>>& x, double sign) {
  const size_t n = x.size();
  std::vector<std::complex<double>> out(n);
  for (size_t m = 0; m < n; ++m)
    for (size_t k = 0; k < n; ++k)
      out[m] += x[k] * std::polar(1.0, sign * 2.0 * std::numbers::pi * double(m * k) / double(n));
  return out;
}

std::vector<ComplexPair> Buffer(const std::vector<std::complex<double>>& x) {
  std::vector<ComplexPair> b(x.size() + 1, ComplexPair{-7.0f, 9.0f});
  for (size_t k = 0; k < x.size(); ++k) b[k + 1] = {float(x[k].real()), float(x[k].imag())};
  return b;
}

TEST(RadixTwoFft, SineOnSixtyFourPointsLandsInItsBinAlone) {
  std::vector<std::complex<double>> x(64);
  for (int n = 0; n < 64; ++n) x[n] = 3.0 * std::sin(2.0 * std::numbers::pi * 5.0 * n / 64.0);
  std::vector<ComplexPair> b = Buffer(x);
  EXPECT_EQ(ComputeRadixTwoFft(b.data(), 64, kFftForward), 0);
  // 3 sin: -j 3 N / 2 in bin 5, +j 3 N / 2 in bin 59, nothing elsewhere.
  for (int m = 0; m < 64; ++m) {
    const double mag = std::hypot(b[m + 1].re, b[m + 1].im);
    if (m == 5 || m == 59) {
      EXPECT_NEAR(mag, 96.0, 1e-3) << m;
      EXPECT_NEAR(b[m + 1].im, m == 5 ? -96.0 : 96.0, 1e-3) << m;
    } else {
      EXPECT_LT(mag, 1e-4) << m;
    }
  }
  EXPECT_EQ(b[0].re, -7.0f);
  EXPECT_EQ(b[0].im, 9.0f);
}

TEST(RadixTwoFft, ArbitraryBlocksMatchTheDirectSumBothWays) {
  std::mt19937 rng(52);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n : {2, 4, 8, 64, 256}) {
    std::vector<std::complex<double>> x(n);
    for (auto& v : x) v = {u(rng), u(rng)};
    for (const int direction : {int(kFftForward), int(kFftInverse), 5}) {
      std::vector<ComplexPair> b = Buffer(x);
      ComputeRadixTwoFft(b.data(), n, direction);
      const bool inverse = direction == kFftInverse;
      const auto want = Dft(x, inverse ? 1.0 : -1.0);
      const double scale = inverse ? 1.0 / n : 1.0;
      for (int m = 0; m < n; ++m) {
        EXPECT_NEAR(b[m + 1].re, want[m].real() * scale, 2e-5 * n) << n << " " << direction;
        EXPECT_NEAR(b[m + 1].im, want[m].imag() * scale, 2e-5 * n) << n << " " << direction;
      }
    }
  }
}

TEST(RadixTwoFft, InverseReturnsTheInput) {
  std::vector<std::complex<double>> x(64);
  for (int n = 0; n < 64; ++n) x[n] = {std::cos(0.3 * n * n), 0.5 - 0.01 * n};
  std::vector<ComplexPair> b = Buffer(x);
  ComputeRadixTwoFft(b.data(), 64, kFftForward);
  ComputeRadixTwoFft(b.data(), 64, kFftInverse);
  for (int n = 0; n < 64; ++n) {
    EXPECT_NEAR(b[n + 1].re, x[n].real(), 1e-5) << n;
    EXPECT_NEAR(b[n + 1].im, x[n].imag(), 1e-5) << n;
  }
}

}  // namespace
}  // namespace kv
