// The rigid baffled piston's radiation impedance from its textbook forms, for the tests of the
// openings of lines, horns and frames: at x = 2ka, in units of rho c / S,
// 1 - 2 J1(x) / x + j 2 H1(x) / x, with Struve's H1(x) by its integral
// (2x / pi) x integral over 0..pi/2 of sin(x sin t) cos^2 t dt (Simpson's rule, 400 steps).
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>

namespace kv::piston_fixture {

// (1 - 2 J1(x) / x, 2 H1(x) / x).
inline std::complex<double> NormalisedPiston(double x) {
  constexpr double kPiExact = 3.14159265358979323846;
  constexpr int32_t n = 400;
  const double h = 0.5 * kPiExact / n;
  double integral = 0.0;
  for (int32_t i = 0; i <= n; ++i) {
    const double t = i * h, weight = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
    integral += weight * std::sin(x * std::sin(t)) * std::cos(t) * std::cos(t);
  }
  return {1.0 - 2.0 * std::cyl_bessel_j(1.0, x) / x, 4.0 / kPiExact * integral * h / 3.0};
}

// The acoustic impedance (Pa s/m^3) of a piston of radius a and area s (the caller's pi) at
// wave number k, with rho c.
inline std::complex<double> PistonImpedance(double rhoC, double k, double a, double s) {
  return rhoC / s * NormalisedPiston(2.0 * k * a);
}

}  // namespace kv::piston_fixture
