// The per-order views of the alignment tables and the Bullock root scans.
#include "crossover/networks/alignment_tables.h"

#include <algorithm>
#include <cmath>

#include "numerics/constants.h"

namespace kv::alignment {

namespace {

using Ld = long double;

Ld Fourth(Ld x) {
  return x * x * x * x;
}

// The next scan point: x + 0.0001, held as a 32-bit float.
float Step(float x) {
  // The sum is rounded back to float at every step, so the points reached depend on the start
  // value and the steps before them.
  return static_cast<float>(static_cast<Ld>(x) + 0.0001L);
}

}  // namespace

Coeffs ButterworthLowPass(int32_t order) {
  static constexpr Coeffs k[] = {kButterworthLowPass1, kButterworthLowPass2, kButterworthLowPass3,
                                 kButterworthLowPass4, kButterworthLowPass5, kButterworthLowPass6};
  // Clamping keeps the index in range: order 0 reads the first table and 9 the sixth. Callers
  // place the load row from their own order, so it must already be 1 to 6.
  return k[std::clamp(order, 1, 6) - 1];
}

Coeffs ButterworthHighPass(int32_t order) {
  static constexpr Coeffs k[] = {kButterworthHighPass1, kButterworthHighPass2,
                                 kButterworthHighPass3, kButterworthHighPass4,
                                 kButterworthHighPass5, kButterworthHighPass6};
  return k[std::clamp(order, 1, 6) - 1];
}

Coeffs ButterworthCoupled(int32_t order) {
  static constexpr Coeffs k[] = {kButterworthCoupled2, kButterworthCoupled3, kButterworthCoupled4,
                                 kButterworthCoupled5, kButterworthCoupled6};
  return k[std::clamp(order, 2, 6) - 2];
}

// These tables hold 1000 g, so Coupled needs scale 1000 with them.
Coeffs Bessel(int32_t order) {
  static constexpr Coeffs k[] = {kBessel2, kBessel3, kBessel4};
  return k[std::clamp(order, 2, 4) - 2];
}

// Plain g, used with Coupled's default scale; every order except 5 gets the sixth-order table.
Coeffs BesselCoupled(int32_t order) {
  return order == 5 ? Coeffs(kBesselCoupled5) : Coeffs(kBesselCoupled6);
}

// Solves z^3 + a z^2 + b z + c = 0 by Cardano's formula. Here m is 2, giving a = -5, b = 6, c = -3
// and z about 3.547, k1 1.393, k2 0.202.
Butterworth18Factors Butterworth18() {
  const Ld m = std::fabs(2 * std::cos(static_cast<Ld>(kExactPi / 3.0))) + 1;
  const Ld d = 4 - 2 * m * m;
  const Ld a = (3 * m + 4) * m / d;
  const Ld b = -12 * m / d;
  const Ld c = 12 / d;
  const Ld p = (3 * b - a * a) * static_cast<Ld>(1.0 / 9);
  const Ld q = ((9 * b - 2 * a * a) * a * static_cast<Ld>(1.0 / 27) - c) * 0.5L;
  const Ld s = std::sqrt(q * q + p * p * p);
  Ld u = q - s;
  Ld sign = 1;
  // pow gives NaN for a negative base with a fractional exponent, so the sign is taken out and put
  // back on the cube root.
  if (u < 0) {
    u = -u;
    sign = -1;
  }
  const Ld third = static_cast<Ld>(1.0 / 3);
  const Ld z = std::pow(q + s, third) + sign * std::pow(u, third) - a * (1.0L / 3);
  const Ld k1 = 2 * z / (m * z - 2);
  // Keeps k1 * k2 * z = 1.
  const Ld k2 = (1 / k1) / z;
  return {z, k1, k2};
}

// Returns the first scan point where p is positive, or the first at or above 3.0 if none is. With
// s = 1, p is already about 0.89 at 1.6, so 1.6 comes back unstepped.
BullockRoot3 ScanBullock3(float s_f) {
  const Ld s = s_f;
  const Ld t = static_cast<float>(1 / s);
  const Ld s2 = s * s, s4 = Fourth(s);
  float a = 1.6f;
  while (a < 3.0f) {
    const Ld x = a;
    const Ld p = (4 * t * t + s4) * x * x * x + x * x * x * x * x - 8 * x * x + 4 * s2 * x -
                 (s4 + t * t) * 8;
    if (p > 0) break;
    a = Step(a);
  }
  return {a};
}

BullockRoot4 ScanBullock4(float s_f) {
  const Ld s = s_f;
  const Ld s2 = s * s, s4 = Fourth(s), s6 = s4 * s2, s10 = s6 * s4;
  float a = 2.6f;
  float y = 0.0f;
  while (a < 3.8f) {
    const Ld x = a;
    const Ld big_a = 2 * s4;
    const Ld bq = 2 * x * (s6 - 2 * s2);
    const Ld cq = ((s6 - 2 * s2) * x * x * 0.25L + 2 * s4 - 2) * x * x;
    const Ld disc = 4 * big_a * cq + bq * bq;
    // The larger root of big_a y^2 + bq y - cq = 0, rounded to float before the test so that q is
    // judged on the y returned. A negative disc makes y and q NaN, which fails q > 0, and the scan
    // goes on.
    y = static_cast<float>((std::sqrt(disc) - bq) / (2 * big_a));
    const Ld yy = y;
    const Ld q = (yy * yy - x * x) * s10 +
                 (yy * yy - x * x * 0.5L) * (Fourth(x) * 0.25L - 2 * yy * x + 2) * s6 + x * x * s2 -
                 2 * yy * x;
    if (q > 0) break;
    a = Step(a);
  }
  // After a break both values belong to the same point; if the scan runs out, y is from the point
  // before a.
  return {a, y};
}

}  // namespace kv::alignment
