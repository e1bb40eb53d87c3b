// Analog filter sections against textbook transfer functions: Butterworth from
// its poles, Bessel from the reverse Bessel polynomials (with the section's
// frequency factors), Linkwitz-Riley as squared Butterworth whose low- and
// high-pass sum to an all-pass, the peaking and shelving biquads, and the
// fractional slopes; plus the hand values at the cut-off and the undefined
// combinations that give 1 + 0j.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "numerics/analog_filter.h"

namespace kv {
namespace {

using Complex = std::complex<double>;
constexpr double kAnalogPi = std::numbers::pi;
constexpr Complex kAnalogJ{0.0, 1.0};

const double kFrequencies[] = {10.0, 95.0, 300.0, 700.0, 1000.0, 1400.0, 3100.0, 10000.0, 80000.0};
constexpr float kFc = 1000.0f;

Complex Evaluate(float f, int32_t family, int32_t configuration, float fc = kFc,
                 int32_t section = 0,
                 const AnalogFilterSections& sections = DefaultAnalogFilterSections()) {
  float out[2] = {99.0f, 99.0f};
  EXPECT_EQ(EvaluateAnalogFilterResponse(out, f, family, configuration, fc, section, sections),
            out);
  return {out[0], out[1]};
}

// Butterworth polynomial of order n from its left-half-plane poles.
Complex ButterworthFromPoles(int32_t n, Complex s) {
  Complex b = 1.0;
  for (int32_t k = 0; k < n; ++k) b *= s - std::polar(1.0, kAnalogPi / 2 + kAnalogPi * (2 * k + 1) / (2.0 * n));
  return b;
}

// The seventh-order polynomial as the sections build it, with its kept 0.455.
Complex ButterworthSeventhKept(Complex s) {
  return (1.0 + s) * (1.0 + 0.455 * s + s * s) * (1.0 + 1.247 * s + s * s) *
         (1.0 + 1.802 * s + s * s);
}

// Reverse Bessel polynomial: theta_n = (2n - 1) theta_{n-1} + s^2 theta_{n-2}.
Complex ReverseBessel(int32_t n, Complex s) {
  Complex prev = 1.0, cur = s + 1.0;
  if (n == 0) return prev;
  for (int32_t k = 2; k <= n; ++k) {
    const Complex next = double(2 * k - 1) * cur + s * s * prev;
    prev = cur;
    cur = next;
  }
  return cur;
}

double Factorial2(int32_t n) {  // theta_n(0) = (2n)! / (2^n n!)
  double v = 1.0;
  for (int32_t k = n + 1; k <= 2 * n; ++k) v *= k;
  return v / std::pow(2.0, n);
}

void ExpectClose(Complex got, Complex want, double tolerance, const char* what, double f) {
  EXPECT_NEAR(std::abs(got - want), 0.0, tolerance * std::max(1.0, std::abs(want)))
      << what << " at " << f << " Hz: got " << got << " want " << want;
}

TEST(AnalogFilterTest, ButterworthMatchesItsPoles) {
  struct Case {
    int32_t configuration;
    int32_t order;
    bool highPass;
  } cases[] = {{0, 1, false},  {1, 2, false},  {2, 3, false}, {3, 4, false}, {4, 8, false},
               {13, 5, false}, {14, 6, false}, {5, 1, true},  {6, 2, true},  {7, 3, true},
               {8, 4, true},   {9, 8, true},   {10, 5, true}, {11, 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kAnalogFilterConfigurationNames[size_t(c.configuration)]);
    for (double f : kFrequencies) {
      const Complex s = kAnalogJ * (f / kFc);
      const Complex want = c.highPass ? 1.0 / ButterworthFromPoles(c.order, 1.0 / s)
                                      : 1.0 / ButterworthFromPoles(c.order, s);
      // The section's coefficients carry three to five digits.
      ExpectClose(Evaluate(float(f), kFilterButterworth, c.configuration), want, 2e-3,
                  "Butterworth", f);
    }
  }
}

TEST(AnalogFilterTest, ButterworthSeventhOrderKeepsItsFactor) {
  for (double f : kFrequencies) {
    const Complex s = kAnalogJ * (f / kFc);
    ExpectClose(Evaluate(float(f), kFilterButterworth, 15), 1.0 / ButterworthSeventhKept(s), 1e-5,
                "LP 7", f);
    ExpectClose(Evaluate(float(f), kFilterButterworth, 12), 1.0 / ButterworthSeventhKept(1.0 / s),
                1e-5, "HP 7", f);
  }
}

TEST(AnalogFilterTest, ButterworthAtTheCutOff) {
  // |H(fc)| = 1/sqrt(2) for every order but the seventh (0.6916 by its kept
  // factor); the phase at fc is -45 degrees per order for the low-passes and
  // +45 per order for the high-passes (modulo a turn).
  struct Case {
    int32_t configuration;
    double magnitude;
    double phaseDegrees;
  } cases[] = {{0, 0.70711, -45}, {1, 0.70711, -90},   {2, 0.70711, -135}, {3, 0.70711, 180},
               {4, 0.70711, 0},   {13, 0.70711, 135},  {14, 0.70711, 90},  {15, 0.69158, 45},
               {5, 0.70711, 45},  {6, 0.70711, 90},    {7, 0.70711, 135},  {8, 0.70711, 180},
               {9, 0.70711, 0},   {10, 0.70711, -135}, {11, 0.70711, -90}, {12, 0.69158, -45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kAnalogFilterConfigurationNames[size_t(c.configuration)]);
    const Complex h = Evaluate(kFc, kFilterButterworth, c.configuration);
    EXPECT_NEAR(std::abs(h), c.magnitude, 1e-3);
    const double phase = std::arg(h) * 180 / kAnalogPi;
    EXPECT_NEAR(std::remainder(phase - c.phaseDegrees, 360.0), 0.0, 0.1) << phase;
  }
}

TEST(AnalogFilterTest, FifthOrderHighPassLeadsLikeTheFirstOrderFarBelowTheCutOff) {
  // Textbook phase at x << 1: n x 90 degrees less the first coefficient of
  // B_n times x (1 for order 1, 3.236 for order 5); 450 is +90 modulo a turn.
  const double x = 0.02;
  struct Case {
    int32_t configuration;
    double degrees;
  } cases[] = {{5, 90.0 - std::atan(x) * 180 / kAnalogPi}, {10, 90.0 - 3.236 * x * 180 / kAnalogPi}};
  for (const Case& c : cases) {
    const Complex h = Evaluate(float(x * kFc), kFilterButterworth, c.configuration);
    EXPECT_NEAR(std::arg(h) * 180 / kAnalogPi, c.degrees, 0.05) << c.configuration;
  }
}

TEST(AnalogFilterTest, BesselMatchesTheReverseBesselPolynomials) {
  struct Case {
    int32_t configuration;
    int32_t order;
    double k;
    bool highPass;
  } cases[] = {{0, 1, 1.0, false},     {1, 2, 1.35994, false}, {2, 3, 1.74993, false},
               {3, 4, 2.13011, false}, {4, 8, 3.17002, false}, {5, 1, 1.0, true},
               {6, 2, 1.35994, true},  {7, 3, 1.74993, true},  {8, 4, 2.13011, true},
               {9, 8, 3.17002, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kAnalogFilterConfigurationNames[size_t(c.configuration)]);
    for (double f : kFrequencies) {
      const Complex s = c.highPass ? c.k / (kAnalogJ * (f / kFc)) : c.k * kAnalogJ * (f / kFc);
      const Complex want = Factorial2(c.order) / ReverseBessel(c.order, s);
      ExpectClose(Evaluate(float(f), kFilterBessel, c.configuration), want, 1e-5, "Bessel", f);
    }
    // The frequency factors put the -3 dB point near the cut-off.
    EXPECT_NEAR(std::abs(Evaluate(kFc, kFilterBessel, c.configuration)), 0.70711, 0.01);
  }
}

TEST(AnalogFilterTest, LinkwitzRileyIsSquaredButterworthAndSumsToAnAllPass) {
  struct Case {
    int32_t lowPass;
    int32_t highPass;
    int32_t order;  // of the Butterworth that is squared
    double sign;    // LP + sign HP is an all-pass
  } cases[] = {{1, 6, 1, -1.0}, {3, 8, 2, 1.0}, {4, 9, 4, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    for (double f : kFrequencies) {
      const Complex s = kAnalogJ * (f / kFc);
      const Complex lp = Evaluate(float(f), kFilterLinkwitz, c.lowPass);
      const Complex hp = Evaluate(float(f), kFilterLinkwitz, c.highPass);
      const Complex b = ButterworthFromPoles(c.order, s);
      ExpectClose(lp, 1.0 / (b * b), 5e-3, "LR low-pass", f);
      ExpectClose(hp, std::pow(s, 2 * c.order) / (b * b), 5e-3, "LR high-pass", f);
      EXPECT_NEAR(std::abs(lp + c.sign * hp), 1.0, 5e-3) << f;
    }
    // -6 dB at the cut-off. The fourth-order |B|^2 is kept with 6.8429 for
    // 2.6134^2, which squaring doubles to a few tenths of a per cent.
    EXPECT_NEAR(std::abs(Evaluate(kFc, kFilterLinkwitz, c.lowPass)), 0.5, 1e-3);
    EXPECT_NEAR(std::abs(Evaluate(kFc, kFilterLinkwitz, c.highPass)), 0.5, 1e-3);
  }
}

TEST(AnalogFilterTest, ParametricPeakAndDipFollowTheirBiquads) {
  // G >= 0: (s^2 + s 10^(G/20)/Q + 1) / (s^2 + s/Q + 1);
  // G < 0:  (s^2 + s/Q + 1) / (s^2 + s / (Q 10^(G/20)) + 1), Q on the cut side.
  for (float gain : {6.0f, 12.0f, -6.0f, -15.0f}) {
    for (float q : {0.7f, 4.0f}) {
      SCOPED_TRACE(::testing::Message() << "G " << gain << " Q " << q);
      AnalogFilterSections sections = DefaultAnalogFilterSections();
      sections.sections[2] = {kFilterQParametric, 0, kFc, q, gain};
      const double a = std::pow(10.0, gain / 20.0);
      for (double f : kFrequencies) {
        const Complex s = kAnalogJ * (f / kFc);
        const Complex want =
            gain >= 0 ? (s * s + s * a / double(q) + 1.0) / (s * s + s / double(q) + 1.0)
                      : (s * s + s / double(q) + 1.0) / (s * s + s / (double(q) * a) + 1.0);
        ExpectClose(Evaluate(float(f), kFilterQParametric, 0, kFc, 2, sections), want, 1e-5, "peak",
                    f);
      }
      EXPECT_NEAR(std::abs(Evaluate(kFc, kFilterQParametric, 0, kFc, 2, sections)), a, 1e-5 * a);
    }
  }
}

TEST(AnalogFilterTest, ParametricWithoutQIsExactlyOne) {
  AnalogFilterSections sections = DefaultAnalogFilterSections();
  sections.sections[1] = {kFilterQParametric, 0, kFc, 0.0f, 6.0f};
  const Complex h = Evaluate(kFc, kFilterQParametric, 0, kFc, 1, sections);
  EXPECT_EQ(h.real(), 1.0);
  EXPECT_EQ(h.imag(), 0.0);
}

TEST(AnalogFilterTest, ShelvesFollowTheirBiquads) {
  // High shelf (x = f/fc): A (A s^2 + (sqrt(A)/Q) s + 1) / (s^2 + (sqrt(A)/Q) s + A);
  // low shelf: A (s^2 + (sqrt(A)/Q) s + A) / (A s^2 + (sqrt(A)/Q) s + 1);
  // A = 10^(G/40), 1/Q = sqrt((A + 1/A) c + 2), c = 1 for the 6 dB shelves.
  for (int32_t family : {kFilterShelvingMinus6, kFilterShelvingMinus12, kFilterShelvingPlus6,
                         kFilterShelvingPlus12}) {
    for (float gain : {9.0f, -9.0f}) {
      SCOPED_TRACE(::testing::Message() << kAnalogFilterFamilyNames[size_t(family)] << " " << gain);
      AnalogFilterSections sections = DefaultAnalogFilterSections();
      sections.sections[3] = {family, 0, kFc, 1.0f, gain};
      const double a = std::pow(10.0, gain / 40.0);
      const double c = (family == kFilterShelvingMinus6 || family == kFilterShelvingPlus6) ? 1 : 0;
      const double w = std::sqrt(a) * std::sqrt((a + 1 / a) * c + 2);
      const bool high = family == kFilterShelvingMinus6 || family == kFilterShelvingMinus12;
      for (double f : kFrequencies) {
        const Complex s = kAnalogJ * (f / kFc);
        const Complex want = high ? a * (a * s * s + w * s + 1.0) / (s * s + w * s + a)
                                  : a * (s * s + w * s + a) / (a * s * s + w * s + 1.0);
        ExpectClose(Evaluate(float(f), family, 0, kFc, 3, sections), want, 1e-5, "shelf", f);
      }
      // Unity on one side, 10^(G/20) on the other.
      const double far = std::pow(10.0, gain / 20.0);
      EXPECT_NEAR(std::abs(Evaluate(1.0f, family, 0, kFc, 3, sections)), high ? 1.0 : far, 1e-4);
      EXPECT_NEAR(std::abs(Evaluate(1e6f, family, 0, kFc, 3, sections)), high ? far : 1.0, 1e-4);
    }
  }
}

TEST(AnalogFilterTest, TwelveDbShelfWithoutGainIsOneEverywhere) {
  AnalogFilterSections sections = DefaultAnalogFilterSections();
  sections.sections[2].gain = 0.0f;
  for (double f : kFrequencies) {
    ExpectClose(Evaluate(float(f), kFilterShelvingMinus12, 3, kFc, 2, sections), 1.0, 1e-6, "", f);
    ExpectClose(Evaluate(float(f), kFilterShelvingPlus12, 3, kFc, 2, sections), 1.0, 1e-6, "", f);
  }
}

TEST(AnalogFilterTest, VariableSlopesFollowFractionalPowersOfTheFirstOrder) {
  struct Case {
    int32_t family;
    int32_t section;
    float slope;
  } cases[] = {{kFilterLpVariableSlope, 0, 6.0f},
               {kFilterHpVariableSlope, 0, 6.0f},
               {kFilterLpVariableSlope, 2, 3.0f},
               {kFilterHpVariableSlope, 4, 4.5f},
               {kFilterLpVariableSlope, 0, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.family << " section " << c.section << " S " << c.slope);
    AnalogFilterSections sections = DefaultAnalogFilterSections();
    sections.sections[c.section] = {c.family, 0, kFc, 1.0f, c.slope};
    for (double f : kFrequencies) {
      const double x = f / kFc;
      const Complex first =
          c.family == kFilterLpVariableSlope ? 1.0 / (1.0 + kAnalogJ * x) : kAnalogJ * x / (1.0 + kAnalogJ * x);
      // |H| = |H1|^(S/6), arg H = (S/6) arg H1.
      const Complex want =
          std::polar(std::pow(std::abs(first), c.slope / 6.0), std::arg(first) * c.slope / 6.0);
      ExpectClose(Evaluate(float(f), c.family, 0, kFc, c.section, sections), want, 1e-5, "", f);
    }
  }
}

TEST(AnalogFilterTest, SteepVariableSlopeOnlyInTheFirstSection) {
  AnalogFilterSections sections = DefaultAnalogFilterSections();
  for (int32_t i = 0; i < 5; ++i)
    sections.sections[i] = {kFilterLpVariableSlope, 0, kFc, 1.0f, 12.0f};
  // Section 0 at 12 dB/oct: the second-order Butterworth magnitude 1/sqrt(1 + x^4),
  // phase -90 degrees at the cut-off.
  for (double f : kFrequencies) {
    const double x = f / kFc;
    EXPECT_NEAR(std::abs(Evaluate(float(f), kFilterLpVariableSlope, 0, kFc, 0, sections)),
                1.0 / std::sqrt(1 + x * x * x * x), 1e-5)
        << f;
    for (int32_t section = 1; section < 5; ++section)
      ExpectClose(Evaluate(float(f), kFilterLpVariableSlope, 0, kFc, section, sections), 1.0, 0.0,
                  "sections 1 to 4", f);
  }
  EXPECT_NEAR(std::arg(Evaluate(kFc, kFilterLpVariableSlope, 0, kFc, 0, sections)), -kAnalogPi / 2, 1e-5);
  // High-pass at 12 dB/oct: x^2 / sqrt(1 + x^4), +90 degrees at the cut-off.
  sections.sections[0].family = kFilterHpVariableSlope;
  EXPECT_NEAR(std::abs(Evaluate(2000.0f, kFilterHpVariableSlope, 0, kFc, 0, sections)),
              4.0 / std::sqrt(17.0), 1e-5);
  EXPECT_NEAR(std::arg(Evaluate(kFc, kFilterHpVariableSlope, 0, kFc, 0, sections)), kAnalogPi / 2, 1e-5);
  // Sections 1 to 4 below 0.01 dB/oct are flat as well.
  sections.sections[1].gain = 0.005f;
  ExpectClose(Evaluate(300.0f, kFilterLpVariableSlope, 0, kFc, 1, sections), 1.0, 0.0, "", 300);
}

TEST(AnalogFilterTest, UndefinedCombinationsGiveExactlyOne) {
  struct Case {
    int32_t family;
    int32_t configuration;
    int32_t section;
  } cases[] = {
      {kFilterLinkwitz, 0, 0},
      {kFilterLinkwitz, 2, 0},
      {kFilterLinkwitz, 5, 0},
      {kFilterLinkwitz, 7, 0},
      {kFilterLinkwitz, 10, 0},
      {kFilterLinkwitz, 15, 0},
      {kFilterBessel, 10, 0},
      {kFilterBessel, 15, 0},
      {kFilterBessel, 16, 0},
      {kFilterButterworth, 16, 0},
      {kFilterButterworth, -1, 0},
      {kFilterByPass, 3, 0},
      {11, 0, 0},
      {-1, 0, 0},
      {kFilterQParametric, 0, 5},
      {kFilterShelvingPlus6, 0, -1},
      {kFilterHpVariableSlope, 0, 7},
  };
  for (const Case& c : cases) {
    for (double f : {10.0, 1000.0, 30000.0}) {
      const Complex h = Evaluate(float(f), c.family, c.configuration, kFc, c.section);
      EXPECT_EQ(h.real(), 1.0) << c.family << " " << c.configuration << " " << c.section;
      EXPECT_EQ(h.imag(), 0.0) << c.family << " " << c.configuration << " " << c.section;
    }
  }
}

TEST(AnalogFilterTest, DefaultSectionsAreTheCalibrationDialogsOwn) {
  const AnalogFilterSections d = DefaultAnalogFilterSections();
  EXPECT_EQ(d.sections[0].family, kFilterButterworth);
  EXPECT_EQ(d.sections[0].configuration, 7);
  EXPECT_EQ(d.sections[0].cutoff, 30.0f);
  EXPECT_EQ(d.sections[1].family, kFilterHpVariableSlope);
  EXPECT_EQ(d.sections[2].family, kFilterShelvingMinus12);
  EXPECT_EQ(d.sections[3].cutoff, 10000.0f);
  EXPECT_EQ(d.sections[4].q, 7.0f);
  EXPECT_EQ(d.sections[4].gain, 13.0f);
  EXPECT_EQ(d.invert, 0);
}

}  // namespace
}  // namespace kv
