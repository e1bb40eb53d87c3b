// Analog filter sections. The polynomial coefficients, the Bessel frequency
// factors and the two approximated |B|^2 forms are the calibration screens'
// own constants and are kept exactly (the seventh-order Butterworth factor is
// 0.455, which puts its level at the cut-off at 0.6916 instead of 0.7071).
#include "numerics/analog_filter.h"

#include <cmath>
#include <complex>

namespace kv {
namespace {

using Complex = std::complex<double>;
constexpr Complex kJ{0.0, 1.0};

Complex RoundToFloat(Complex z) {
  return {static_cast<double>(static_cast<float>(z.real())),
          static_cast<double>(static_cast<float>(z.imag()))};
}

// Polynomial with its squared magnitude, which some forms take from a formula
// instead of the value itself.
struct Denominator {
  Complex value;
  double norm;
};

Complex Reciprocal(const Denominator& d) {
  return std::conj(d.value) / d.norm;
}

Denominator Exact(Complex value) {
  return {value, std::norm(value)};
}

Complex Quadratic(Complex s, double b) {
  return 1.0 + b * s + s * s;
}

// Butterworth polynomial B_n(s) for n = 1..8 at s = j x (or -j x).
Denominator Butterworth(int32_t n, Complex s) {
  const double x2 = s.imag() * s.imag();
  switch (n) {
    case 1:
      return Exact(1.0 + s);
    case 2:
      return {1.0 + 1.414 * s + s * s, (1.0 - x2) * (1.0 - x2) + 2.0 * x2};
    case 3:
      return Exact(1.0 + 2.0 * s + 2.0 * s * s + s * s * s);
    case 4: {
      const Complex s2 = s * s;
      const Complex value = 1.0 + 2.6134 * s + 3.4145 * s2 + 2.6134 * s2 * s + s2 * s2;
      const double re = 1.0 - 3.4145 * x2 + x2 * x2;
      return {value, re * re + 6.8429 * x2 * (1.0 - x2) * (1.0 - x2)};
    }
    case 5:
      return Exact(RoundToFloat((1.0 + s) * Quadratic(s, 0.618) * Quadratic(s, 1.618)));
    case 6:
      return Exact(RoundToFloat(Quadratic(s, 0.518) * Quadratic(s, 1.414) * Quadratic(s, 1.932)));
    case 7:
      return Exact(RoundToFloat((1.0 + s) * Quadratic(s, 0.455) * Quadratic(s, 1.247) *
                                Quadratic(s, 1.802)));
    case 8: {
      static constexpr double kC[9] = {1.0,    5.126,  13.137, 21.846, 25.688,
                                       21.846, 13.137, 5.126,  1.0};
      Complex value = 0.0;
      for (int32_t i = 8; i >= 0; --i) value = value * s + kC[i];
      return Exact(value);
    }
    default:
      return Exact(1.0);
  }
}

// Butterworth section by configuration; false for a configuration it lacks.
bool ButterworthResponse(int32_t configuration, double f, double fc, Complex& h) {
  static constexpr int32_t kOrder[16] = {1, 2, 3, 4, 8, 1, 2, 3, 4, 8, 5, 6, 7, 5, 6, 7};
  if (configuration < 0 || configuration > 15) return false;
  const int32_t n = kOrder[configuration];
  const double x = f / fc;
  if (configuration <= 4 || configuration >= 13) {
    h = Reciprocal(Butterworth(n, kJ * x));
  } else if (configuration <= 9) {
    Complex numerator = 1.0;
    for (int32_t i = 0; i < n; ++i) numerator *= kJ * x;
    h = numerator * Reciprocal(Butterworth(n, kJ * x));
  } else {
    h = Reciprocal(Butterworth(n, -kJ * (fc / f)));
  }
  return true;
}

// The Bessel polynomials of orders 1..6 and 8 (constant term first, which is also the
// numerator), each with the frequency factor that puts its level 3 dB down at the corner.
struct BesselRow {
  double k;
  int32_t order;
  double coefficients[9];
};
constexpr BesselRow kBesselRows[7] = {
    {1.0, 1, {1, 1}},
    {1.35994, 2, {3, 3, 1}},
    {1.74993, 3, {15, 15, 6, 1}},
    {2.13011, 4, {105, 105, 45, 10, 1}},
    {2.427410702, 5, {945, 945, 420, 105, 15, 1}},
    {2.703395061, 6, {10395, 10395, 4725, 1260, 210, 21, 1}},
    {3.17002, 8, {2027025, 2027025, 945945, 270270, 51975, 6930, 630, 36, 1}},
};

// N / D(j u) of a Bessel row: u = k f / fc for the low-pass, N / D(-j u) with u = k fc / f
// for the high-pass.
Complex BesselSection(const BesselRow& row, bool highPass, double f, double fc) {
  const Complex s = highPass ? -kJ * (row.k * fc / f) : kJ * (row.k * f / fc);
  Complex d = 0.0;
  for (int32_t i = row.order; i >= 0; --i) d = d * s + row.coefficients[i];
  return row.coefficients[0] * Reciprocal(Exact(d));
}

bool BesselResponse(int32_t configuration, double f, double fc, Complex& h) {
  // Configurations 0..4 (low-passes) and 5..9 (high-passes): orders 1, 2, 3, 4 and 8.
  static constexpr int32_t kRowOfConfiguration[5] = {0, 1, 2, 3, 6};
  if (configuration < 0 || configuration > 9) return false;
  h = BesselSection(kBesselRows[kRowOfConfiguration[configuration % 5]], configuration >= 5, f,
                    fc);
  return true;
}

bool LinkwitzResponse(int32_t configuration, double f, double fc, Complex& h) {
  int32_t butterworth;
  switch (configuration) {
    case 1:
      butterworth = 0;
      break;
    case 3:
      butterworth = 1;
      break;
    case 4:
      butterworth = 3;
      break;
    case 6:
      butterworth = 5;
      break;
    case 8:
      butterworth = 6;
      break;
    case 9:
      butterworth = 8;
      break;
    default:
      return false;
  }
  Complex b;
  ButterworthResponse(butterworth, f, fc, b);
  b = RoundToFloat(b);
  h = b * b;
  return true;
}

Complex ParametricResponse(double x, const AnalogFilterSection& sec) {
  const double q = sec.q;
  const double g = sec.gain;
  if (q <= 0.001) return 1.0;
  const double r = std::pow(10.0, 0.025 * g);
  const double m = g >= 0.0 ? q / r : q * r;
  const double e = static_cast<float>(r / m);
  const double b = static_cast<float>(1.0 / (m * r));
  const Complex num{1.0 - x * x, x * e};
  const Complex den{1.0 - x * x, x * b};
  return num * Reciprocal(Exact(den));
}

Complex ShelvingResponse(int32_t family, double f, double fc, const AnalogFilterSection& sec) {
  const double a = static_cast<float>(std::pow(10.0, 0.025 * double{sec.gain}));
  const double c = (family == kFilterShelvingMinus6 || family == kFilterShelvingPlus6) ? 1.0 : 0.0;
  const double inverseQ = std::sqrt((a + 1.0 / a) * c + 2.0);
  const double w = static_cast<float>(std::sqrt(a) * inverseQ);
  if (family == kFilterShelvingMinus6 || family == kFilterShelvingMinus12) {
    const double x = f / fc;
    const Complex num{1.0 - a * x * x, w * x};
    const Complex den{a - x * x, w * x};
    return a * num * Reciprocal(Exact(den));
  }
  const double x = fc / f;
  const Complex num{1.0 - a * x * x, -w * x};
  const Complex den{a - x * x, -w * x};
  return a * num * Reciprocal(Exact(den));
}

Complex VariableSlopeResponse(int32_t family, double x, int32_t section,
                              const AnalogFilterSection& sec) {
  const double slope = sec.gain;
  const bool lowPass = family == kFilterLpVariableSlope;
  const Complex base =
      lowPass ? Reciprocal(Exact(1.0 + kJ * x)) : kJ * x * Reciprocal(Exact(1.0 + kJ * x));
  double a = std::abs(base);
  double p = -std::atan2(-base.imag(), base.real());
  const double turn = p * slope / 6.0;

  if (section == 0 && slope > 6.0) {
    const double n = slope / 6.0;
    const double xn = std::pow(x, n);
    const double den = 1.0 + xn * xn;
    const double power = 8.0 / slope;
    if (lowPass) {
      const double j = 1.0 / den;
      const double o = -xn / den;
      a = std::sqrt(j * j + o * o);
      p = std::atan2(-std::pow(-o, power), std::pow(j, power));
    } else {
      const double l = xn * xn / den;
      const double q = xn / den;
      a = std::sqrt(l * l + q * q);
      p = -std::atan2(-std::pow(q, power), std::pow(l, power));
    }
    const double phase = p * slope / 6.0;
    return a * Complex{std::cos(phase), std::sin(phase)};
  }
  if (section != 0 && (slope < 0.01 || slope > 6.0)) return 1.0;
  return std::pow(a, slope / 6.0) * Complex{std::cos(turn), std::sin(turn)};
}

}  // namespace

float* EvaluateAnalogFilterResponse(float* out, float f, int32_t family, int32_t configuration,
                                    float fc, int32_t section,
                                    const AnalogFilterSections& sections) {
  const double fd = f;
  const double fcd = fc;
  Complex h = 1.0;
  const bool readsSection = (family >= kFilterQParametric && family <= kFilterShelvingPlus12) ||
                            family == kFilterLpVariableSlope || family == kFilterHpVariableSlope;
  if (readsSection && (section < 0 || section > 4)) {
    family = -1;
  }
  switch (family) {
    case kFilterBessel:
      if (!BesselResponse(configuration, fd, fcd, h)) h = 1.0;
      break;
    case kFilterButterworth:
      if (!ButterworthResponse(configuration, fd, fcd, h)) h = 1.0;
      break;
    case kFilterLinkwitz:
      if (!LinkwitzResponse(configuration, fd, fcd, h)) h = 1.0;
      break;
    case kFilterQParametric:
      h = ParametricResponse(fd / fcd, sections.sections[section]);
      break;
    case kFilterShelvingMinus6:
    case kFilterShelvingMinus12:
    case kFilterShelvingPlus6:
    case kFilterShelvingPlus12:
      h = ShelvingResponse(family, fd, fcd, sections.sections[section]);
      break;
    case kFilterLpVariableSlope:
    case kFilterHpVariableSlope:
      h = VariableSlopeResponse(family, fd / fcd, section, sections.sections[section]);
      break;
    default:
      h = 1.0;
      break;
  }
  out[0] = static_cast<float>(h.real());
  out[1] = static_cast<float>(h.imag());
  return out;
}

// ---- Crossover sections of the phase linearizers ---------------------------------------------

namespace {

constexpr int32_t kSectionOrders[kLinearizerSlopeRows] = {1, 2, 3, 4, 5, 6, 8};
constexpr Complex kSilentSection{1e-13, 1e-13};

// The linearizers' Butterworth polynomial B(jx) of a slope row with its |B|^2: orders 1..4 and 8
// are the calibration chain's forms, orders 5 and 6 the expanded polynomials.
Denominator SectionButterworth(int32_t row, double x) {
  const double x2 = x * x;
  switch (row) {
    case 4:
      return Exact({1.0 - 5.2361 * x2 + 3.2361 * x2 * x2, x * (3.2361 - 5.2361 * x2 + x2 * x2)});
    case 5:
      return Exact({1.0 - 7.4641 * x2 + 7.4641 * x2 * x2 - x2 * x2 * x2,
                    x * (3.8637 - 9.1416 * x2 + 3.8637 * x2 * x2)});
    default:
      return Butterworth(kSectionOrders[row], kJ * x);
  }
}

// (Re B - j Im B) / d, times (jx)^n for the high-pass.
Complex ButterworthSection(int32_t row, bool highPass, double x) {
  Complex h = Reciprocal(SectionButterworth(row, x));
  if (highPass)
    for (int32_t i = 0; i < kSectionOrders[row]; ++i) h *= kJ * x;
  return h;
}

Complex SectionResponse(bool highPass, int32_t type, int32_t slope, double fc, double f) {
  if (type == kSectionOff) return 1.0;
  // A corner or frequency of zero, below zero or not a number has no response to give: the
  // section is silent, with a defined phase.
  if (!(fc > 0.0) || !(f > 0.0) || !std::isfinite(fc) || !std::isfinite(f)) return kSilentSection;
  if (slope < 0 || slope >= kLinearizerSlopeRows) return kSilentSection;
  switch (type) {
    case kSectionBessel:
      return BesselSection(kBesselRows[slope], highPass, f, fc);
    case kSectionButterworth:
      return ButterworthSection(slope, highPass, f / fc);
    case kSectionLinkwitz: {
      // The square of the Butterworth section of half the order; the odd slopes have none.
      static constexpr int32_t kButterworthRow[kLinearizerSlopeRows] = {-1, 0, -1, 1, -1, 2, 3};
      const int32_t row = kButterworthRow[slope];
      if (row < 0) return kSilentSection;
      const Complex b = ButterworthSection(row, highPass, f / fc);
      return b * b;
    }
    default:
      return kSilentSection;
  }
}

void StoreSection(float* result, Complex h) {
  result[0] = static_cast<float>(h.real());
  result[1] = static_cast<float>(h.imag());
}

}  // namespace

void LowPassSectionResponse(float* result, int32_t type, int32_t slope, float fc, float f) {
  StoreSection(result, SectionResponse(false, type, slope, fc, f));
}

void HighPassSectionResponse(float* result, int32_t type, int32_t slope, float fc, float f) {
  StoreSection(result, SectionResponse(true, type, slope, fc, f));
}

}  // namespace kv
