#include "enclosure/solver/line_model.h"

#include <cmath>

#include "enclosure/solver/member_skeleton.h"
#include "numerics/constants.h"

namespace kv {

namespace {

// Air and fibre of the drag law of the stuffing.
constexpr double kAirViscosityDynamic = 1.84e-5;  // Pa s
constexpr double kFibreRadius = 2e-5;             // m
constexpr double kFlowSpeed = 0.03;               // m/s, reference flow of the drag law
constexpr double kDragLogFactor = 7.3984;
constexpr double kSpeedDropPerDensity = 2.4;  // m/s per kg/m^3
// The pi of an opening's equivalent radius.
constexpr double kOpeningPi = kExactPi;

// The baffled piston's radiation impedance in units of rho c / S, at x = 2 k a: the resistance
// 1 - 2 J1(x) / x and the reactance 2 H1(x) / x (H1 Struve's). Their power series, summed term
// by term, where the closed forms would cancel; the Bessel function and the Struve function's
// large-argument form beyond.
double PistonResistance(double x) {
  if (x > 8.0) return 1.0 - 2.0 * std::cyl_bessel_j(1.0, x) / x;
  // sum over m >= 1 of (-1)^(m+1) (x/2)^(2m) / (m! (m+1)!)
  const double q = 0.25 * x * x;
  double term = 0.5 * q, sum = 0.0;
  for (int32_t m = 1; m < 80 && term != 0.0; ++m) {
    sum += term;
    term *= -q / ((m + 1.0) * (m + 2.0));
  }
  return sum;
}

double PistonReactance(double x) {
  constexpr double kPiExact = 3.14159265358979323846;
  if (x > 16.0) {
    // H1(x) = Y1(x) + (2 / pi) (1 + 1/x^2 - 3/x^4 + 45/x^6 - ...)
    const double x2 = 1.0 / (x * x);
    const double h1 =
        std::cyl_neumann(1.0, x) + 2.0 / kPiExact * (1.0 + x2 * (1.0 + x2 * (-3.0 + 45.0 * x2)));
    return 2.0 * h1 / x;
  }
  // sum over m >= 0 of (-1)^m (x/2)^(2m+1) / (Gamma(m + 3/2) Gamma(m + 5/2))
  const double q = 0.25 * x * x;
  double term = 4.0 * x / (3.0 * kPiExact), sum = 0.0;
  for (int32_t m = 0; m < 120 && term != 0.0; ++m) {
    sum += term;
    term *= -q / ((m + 1.5) * (m + 2.5));
  }
  return sum;
}

}  // namespace

template <typename T>
LineStuffing<T> StuffingConstants(T density, T c0, T porosityDivisor) {
  const T pi = T(kPi);
  const T mu = T(kAirViscosityDynamic);
  const T b = T(kFibreRadius);
  LineStuffing<T> s;
  s.c = c0 - T(kSpeedDropPerDensity) * density;
  s.porosity = T(1) - density / porosityDivisor;
  const T solid = T(1) - s.porosity;
  const T drag =
      (T(1) - (T(4) / pi) * solid) / std::log(T(kDragLogFactor) * mu * s.porosity /
                                              (T(2) * b * T(kAirDensity) * T(kFlowSpeed))) +
      (T(6) / pi) * solid;
  s.sigma = drag * T(4) * mu * solid / (s.porosity * b * b);
  return s;
}

template <typename T>
LineConstants<T> LineAtFrequency(const LineStuffing<T>& stuffing, T f) {
  LineConstants<T> l;
  const T rhoC = T(kAirDensity) * stuffing.c;
  l.f = f;
  l.k = T(kTwoPi) * f / stuffing.c;
  l.q = stuffing.sigma / f;
  l.zc = {rhoC * (T(1) + T(0.0511) * std::pow(l.q, T(0.75))),
          -rhoC * T(0.0768) * std::pow(l.q, T(0.73))};
  l.alpha = l.k * T(0.175) * std::pow(l.q, T(0.59));
  l.beta = l.k * (T(1) + T(0.0858) * std::pow(l.q, T(0.7)));
  return l;
}

template <typename T>
LineCoshSinh<T> LineFunctions(const LineConstants<T>& line, T length) {
  const T a = line.alpha * length, b = line.beta * length;
  const T ca = std::cosh(a), sa = std::sinh(a), cb = std::cos(b), sb = std::sin(b);
  return {{ca * cb, sa * sb}, {sa * cb, ca * sb}};
}

template <typename T>
DuctSpan<T> Duct(const LineConstants<T>& line, T length, T area) {
  const T a = line.alpha * length, b = line.beta * length;
  const T decay = std::exp(-a);
  return {line.zc / area, {decay * std::cos(b), -decay * std::sin(b)}};
}

template <typename T>
std::complex<T> OpeningRadiationImpedance(T c, T k, T radius) {
  const double a = double(radius);
  const double x = 2.0 * double(k) * a;
  const double rhoCOverS = double(kAirDensity) * double(c) / (double(kPi) * a * a);
  return {T(rhoCOverS * PistonResistance(x)), T(rhoCOverS * PistonReactance(x))};
}

template <typename T>
std::complex<T> DuctInputImpedance(const DuctSpan<T>& duct, std::complex<T> zload) {
  const std::complex<T> ge2 = (zload - duct.zs) / (zload + duct.zs) * (duct.e * duct.e);
  return duct.zs * (T(1) + ge2) / (T(1) - ge2);
}

template <typename T>
DuctEnd<T> DuctFarEnd(const DuctSpan<T>& duct, std::complex<T> zload, std::complex<T> zin,
                      std::complex<T> uin) {
  // zload ch + Zs sh = ((zload + Zs) + (zload - Zs) e^2) / (2 e), and the far end receives
  // zin uin / (zload ch + Zs sh).
  const std::complex<T> u =
      zin * uin * (T(2) * duct.e) / ((zload + duct.zs) + (zload - duct.zs) * (duct.e * duct.e));
  return {zload * u, u};
}

template <typename T>
T OpeningRadius(T area) {
  return std::sqrt(area / T(kOpeningPi));
}

template <typename T>
OpenDuct<T> OpenDuctAt(const LineConstants<T>& line, std::complex<T> zload, T length, T area) {
  const DuctSpan<T> duct = Duct(line, length, area);
  const std::complex<T> zin = DuctInputImpedance(duct, zload);
  return {zin, DuctFarEnd(duct, zload, zin, std::complex<T>(T(1), T(0))).volumeVelocity};
}

template <typename T>
std::complex<T> OpenDuctInputImpedance(const LineConstants<T>& line, T c, T length, T area) {
  const std::complex<T> zr = OpeningRadiationImpedance(c, line.k, OpeningRadius(area));
  return DuctInputImpedance(Duct(line, length, area), zr);
}

template <typename T>
std::complex<T> PathDelay(T c, T f, T distance) {
  const T phase = T(2) * T(kPi) * f * distance / c;
  return {std::cos(phase), -std::sin(phase)};
}

#define KV_LINE_MODEL(T)                                                                  \
  template LineStuffing<T> StuffingConstants<T>(T, T, T);                                 \
  template LineConstants<T> LineAtFrequency<T>(const LineStuffing<T>&, T);                \
  template LineCoshSinh<T> LineFunctions<T>(const LineConstants<T>&, T);                  \
  template DuctSpan<T> Duct<T>(const LineConstants<T>&, T, T);                            \
  template std::complex<T> OpeningRadiationImpedance<T>(T, T, T);                         \
  template std::complex<T> DuctInputImpedance<T>(const DuctSpan<T>&, std::complex<T>);    \
  template DuctEnd<T> DuctFarEnd<T>(const DuctSpan<T>&, std::complex<T>, std::complex<T>, \
                                    std::complex<T>);                                     \
  template T OpeningRadius<T>(T);                                                         \
  template OpenDuct<T> OpenDuctAt<T>(const LineConstants<T>&, std::complex<T>, T, T);     \
  template std::complex<T> OpenDuctInputImpedance<T>(const LineConstants<T>&, T, T, T);   \
  template std::complex<T> PathDelay<T>(T, T, T);

KV_LINE_MODEL(float)
KV_LINE_MODEL(double)

#undef KV_LINE_MODEL

}  // namespace kv
