// The linearizers' crossover sections against closed forms built here: the Bessel sections
// from the reverse Bessel polynomials' published formula (2n - k)! / (2^(n-k) k! (n - k)!),
// Butterworth from its poles (and |H|^2 against 1 / (1 + x^2n)), Linkwitz-Riley as that
// Butterworth squared; the hand values at the corner, the rows without a Linkwitz-Riley form,
// OFF, and the corners and frequencies that have no response to give.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "numerics/analog_filter.h"

namespace kv {
namespace linearizer_section_test {

using Complex = std::complex<double>;
constexpr Complex kLsJ{0.0, 1.0};
constexpr int32_t kLsOrders[7] = {1, 2, 3, 4, 5, 6, 8};
constexpr float kLsCorner = 1000.0f;

Complex LsSection(bool highPass, int32_t type, int32_t slope, float fc, float f) {
  float r[2] = {99.0f, 99.0f};
  if (highPass)
    HighPassSectionResponse(r, type, slope, fc, f);
  else
    LowPassSectionResponse(r, type, slope, fc, f);
  return {r[0], r[1]};
}

double LsFactorial(int32_t n) {
  double v = 1.0;
  for (int32_t i = 2; i <= n; ++i) v *= i;
  return v;
}

// The reverse Bessel polynomial of order n at s.
Complex LsBesselPolynomial(int32_t n, Complex s) {
  Complex d = 0.0;
  for (int32_t k = n; k >= 0; --k)
    d = d * s + LsFactorial(2 * n - k) / (std::pow(2.0, n - k) * LsFactorial(k) * LsFactorial(n - k));
  return d;
}

Complex LsButterworthPolynomial(int32_t n, Complex s) {
  Complex b = 1.0;
  for (int32_t k = 0; k < n; ++k)
    b *= s - std::polar(1.0, std::numbers::pi / 2 + std::numbers::pi * (2 * k + 1) / (2.0 * n));
  return b;
}

std::vector<double> LsFrequencies() {
  std::vector<double> f;
  for (double x = 0.1; x <= 10.0001; x *= std::pow(10.0, 1.0 / 40.0)) f.push_back(x * kLsCorner);
  return f;
}

double LsDb(Complex h) {
  return 10.0 * std::log10(std::norm(h));
}

// Each order against N / D(j k f / fc) and N / D(-j k fc / f) with D from the formula and k the
// published frequency factors; every order 3.01 dB down at the corner within 0.07 dB.
TEST(LinearizerSectionTest, BesselSectionsAreTheReverseBesselPolynomials) {
  constexpr double kFactors[7] = {1.0,         1.35994,     1.74993, 2.13011,
                                  2.427410702, 2.703395061, 3.17002};
  for (int32_t row = 0; row < 7; ++row) {
    SCOPED_TRACE("order " + std::to_string(kLsOrders[row]));
    const int32_t n = kLsOrders[row];
    const double k = kFactors[row];
    const double a0 = LsBesselPolynomial(n, 0.0).real();
    for (double f : LsFrequencies()) {
      const double x = f / kLsCorner;
      const Complex low = a0 / LsBesselPolynomial(n, kLsJ * k * x);
      const Complex high = a0 / LsBesselPolynomial(n, -kLsJ * k / x);
      EXPECT_LT(std::abs(LsSection(false, kSectionBessel, row, kLsCorner, float(f)) - low),
                1e-5 + 1e-5 * std::abs(low))
          << f;
      EXPECT_LT(std::abs(LsSection(true, kSectionBessel, row, kLsCorner, float(f)) - high),
                1e-5 + 1e-5 * std::abs(high))
          << f;
    }
    for (bool highPass : {false, true})
      EXPECT_NEAR(LsDb(LsSection(highPass, kSectionBessel, row, kLsCorner, kLsCorner)), -3.0103,
                  0.07);
  }
}

// |H|^2 against 1 / (1 + x^2n) (and x^2n / (1 + x^2n)) within 0.01 dB from fc / 10 to 10 fc,
// and the whole value against the poles' polynomial, times (jx)^n for the high-pass. The fourth
// order's |B|^2 takes 6.8429 for 2.6134^2 = 6.8299: up to 0.0175 dB (at x = 0.58 and 1.73), so
// that order is held to 0.02 dB.
TEST(LinearizerSectionTest, ButterworthSectionsFollowTheirPoles) {
  for (int32_t row = 0; row < 7; ++row) {
    SCOPED_TRACE("order " + std::to_string(kLsOrders[row]));
    const int32_t n = kLsOrders[row];
    const double db = n == 4 ? 0.02 : 0.01;
    const double relative = n == 4 ? 3e-3 : 2e-3;
    for (double f : LsFrequencies()) {
      const double x = f / kLsCorner;
      const double x2n = std::pow(x, 2 * n);
      const Complex low = LsSection(false, kSectionButterworth, row, kLsCorner, float(f));
      const Complex high = LsSection(true, kSectionButterworth, row, kLsCorner, float(f));
      EXPECT_NEAR(LsDb(low), -10.0 * std::log10(1.0 + x2n), db) << f;
      EXPECT_NEAR(LsDb(high), 10.0 * std::log10(x2n / (1.0 + x2n)), db) << f;
      const Complex lowTrue = 1.0 / LsButterworthPolynomial(n, kLsJ * x);
      const Complex highTrue = std::pow(kLsJ * x, n) * lowTrue;
      EXPECT_LT(std::abs(low - lowTrue), relative * std::abs(lowTrue)) << f;
      EXPECT_LT(std::abs(high - highTrue), relative * std::abs(highTrue)) << f;
    }
  }
}

// The Linkwitz-Riley rows are the Butterworth section of half the order squared; their low- and
// high-pass sum to an all-pass (|LP + HP| = 1 for the even orders 2 and 4 squared, whose
// sections are in phase; the fourth order squared within 0.5 %, its |B|^2 form above).
TEST(LinearizerSectionTest, LinkwitzRowsAreButterworthSquared) {
  struct Row {
    int32_t slope;
    int32_t butterworthOrder;
  };
  const Row rows[] = {{1, 1}, {3, 2}, {5, 3}, {6, 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE("slope row " + std::to_string(r.slope));
    for (double f : LsFrequencies()) {
      const double x = f / kLsCorner;
      const Complex b = 1.0 / LsButterworthPolynomial(r.butterworthOrder, kLsJ * x);
      const Complex hb = std::pow(kLsJ * x, r.butterworthOrder) * b;
      const Complex low = LsSection(false, kSectionLinkwitz, r.slope, kLsCorner, float(f));
      const Complex high = LsSection(true, kSectionLinkwitz, r.slope, kLsCorner, float(f));
      EXPECT_LT(std::abs(low - b * b), 6e-3 * std::abs(b * b) + 1e-7) << f;
      EXPECT_LT(std::abs(high - hb * hb), 6e-3 * std::abs(hb * hb) + 1e-7) << f;
      if (r.butterworthOrder % 2 == 0) {
        EXPECT_NEAR(std::abs(low + high), 1.0, r.butterworthOrder == 4 ? 5e-3 : 1e-3) << f;
      }
    }
  }
}

// The values at f = fc as worked by hand, the rows without a Linkwitz-Riley form and OFF.
TEST(LinearizerSectionTest, HandValuesAtTheCorner) {
  struct Case {
    bool highPass;
    int32_t type, slope;
    Complex want;
    double tolerance;
  };
  const Case cases[] = {
      {false, kSectionButterworth, 0, {0.5, -0.5}, 1e-6},
      {false, kSectionButterworth, 1, {0.0, -0.707}, 1e-6},
      {false, kSectionButterworth, 2, {-0.5, -0.5}, 1e-6},
      {false, kSectionButterworth, 3, {-0.70696, 0.0}, 1e-5},
      {true, kSectionButterworth, 0, {0.5, 0.5}, 1e-6},
      {true, kSectionButterworth, 1, {0.0, 0.707}, 1e-6},
      {true, kSectionButterworth, 2, {-0.5, 0.5}, 1e-6},
      {true, kSectionButterworth, 3, {-0.70696, 0.0}, 1e-5},
      {false, kSectionBessel, 1, {0.19209, -0.68115}, 1e-5},
      {false, kSectionLinkwitz, 3, {-0.49985, 0.0}, 1e-5},
      {true, kSectionLinkwitz, 3, {-0.49985, 0.0}, 1e-5},
  };
  for (const Case& c : cases) {
    const Complex h = LsSection(c.highPass, c.type, c.slope, kLsCorner, kLsCorner);
    EXPECT_NEAR(h.real(), c.want.real(), c.tolerance) << c.type << " " << c.slope;
    EXPECT_NEAR(h.imag(), c.want.imag(), c.tolerance) << c.type << " " << c.slope;
  }
  // The second-order Bessel low-pass: 3.00 dB down, -74.25 degrees.
  const Complex bessel2 = LsSection(false, kSectionBessel, 1, kLsCorner, kLsCorner);
  EXPECT_NEAR(LsDb(bessel2), -3.00, 0.005);
  EXPECT_NEAR(std::arg(bessel2) * 180.0 / std::numbers::pi, -74.25, 0.01);
}

// Silent sections: the Linkwitz rows 0, 2, 4 at every frequency, and every alignment with a
// corner or frequency that has no response (0, below 0, not a number); OFF stays exactly 1.
TEST(LinearizerSectionTest, SilentAndOffSections) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Complex silent{float(1e-13), float(1e-13)};
  for (bool highPass : {false, true}) {
    for (int32_t slope : {0, 2, 4})
      for (float f : {1.0f, 1000.0f, 20000.0f})
        EXPECT_EQ(LsSection(highPass, kSectionLinkwitz, slope, kLsCorner, f), silent);
    struct Bad {
      float fc, f;
    };
    const Bad bad[] = {{0.0f, 1000.0f}, {-100.0f, 1000.0f}, {nan, 1000.0f}, {1000.0f, 0.0f}};
    for (const Bad& b : bad)
      for (int32_t type : {kSectionBessel, kSectionButterworth, kSectionLinkwitz})
        for (int32_t slope = 0; slope < 7; ++slope) {
          const Complex h = LsSection(highPass, type, slope, b.fc, b.f);
          EXPECT_EQ(h, silent) << type << " " << slope << " fc " << b.fc << " f " << b.f;
        }
    for (float fc : {1000.0f, 0.0f, -3.0f, nan})
      for (int32_t slope = 0; slope < 7; ++slope)
        EXPECT_EQ(LsSection(highPass, kSectionOff, slope, fc, 0.0f), Complex(1.0, 0.0));
  }
}

// The eighth-order rows fall exactly 48 dB per octave far from the corner.
TEST(LinearizerSectionTest, TheEighthOrderRowsAreFortyEightDbPerOctave) {
  for (int32_t type : {kSectionBessel, kSectionButterworth, kSectionLinkwitz}) {
    const double low = LsDb(LsSection(false, type, 6, 100.0f, 40000.0f)) -
                       LsDb(LsSection(false, type, 6, 100.0f, 20000.0f));
    const double high = LsDb(LsSection(true, type, 6, 20000.0f, 50.0f)) -
                        LsDb(LsSection(true, type, 6, 20000.0f, 100.0f));
    EXPECT_NEAR(low, -48.16, 0.05) << type;
    EXPECT_NEAR(high, -48.16, 0.05) << type;
  }
}

}  // namespace linearizer_section_test
}  // namespace kv
