// The large-signal motor of the current driver: the ten coefficients of the mechanical model
// (BL(x) and Cas(x) from the gap and coil heights, Xmax and three shape choices), and the
// force factor and suspension compliance at an excursion by each of the three motor models
// (0 mechanical, 1 Volterra, 2 differential equation).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "records/driver_record.h"

namespace kv {

// hg, hc (mm), then m2..m9: the exponents and factors of BL(x) and Cas(x).
constexpr int32_t kMotorCoefficientCount = 10;
extern float MotorNonlinearityCoefficients[kMotorCoefficientCount];

// Fills MotorNonlinearityCoefficients from the current driver record; returns 0. A group whose
// choice names no curve ("Future Use" slope with an overhung coil, "Default" Cas type) gets
// the linear terms (all zero), so no earlier driver's terms survive.
int32_t ComputeMotorNonlinearity();
int32_t ComputeMotorNonlinearity(const DriverRecord& record);

// The Volterra model's relative terms b1', b2' (per mm, per mm^2) of BL and k1', k2' of the
// compliance, from the preferences record (its start values when there is none).
struct VolterraTerms {
  float b1, b2, k1, k2;
};
VolterraTerms VolterraMotorCoefficients();

// The fitted exponential-polynomial model: BL(x) = BL0 exp(A4 d^4 + A2 d^2 + A1 d), d = x - AS,
// and Cas(x) likewise with B1, B2, B4, BS; from the preferences record (start values without).
struct BlCasModelTerms {
  float a1, a2, a4, as, b1, b2, b4, bs;
};
BlCasModelTerms BlCasModel();

// The model's relative factor exp(c4 d^4 + c2 d^2 + c1 d) at the offset d (mm) from its shift.
// A positive quartic term with a negative quadratic one (the logarithm of a suspension that
// stiffens as 1 + k x^2 does, whose compliance falls as 1 / (1 + k x^2)) turns the even part
// back upwards at d^2 = -c2 / (2 c4): beyond that point the even part stays at its least, so
// that the force factor or the compliance never rises again as the cone moves further out.
inline float BlCasLawFactor(float d, float c1, float c2, float c4) {
  float d2 = d * d;
  if (c4 > 0.0f && c2 < 0.0f) d2 = std::min(d2, -c2 / (2.0f * c4));
  return std::exp(c4 * d2 * d2 + c2 * d2 + c1 * d);
}

// The three models' terms as one member run reads them once.
struct MotorModelTerms {
  int32_t model = 0;  // 0 mechanical, 1 Volterra, 2 differential equation
  float m[kMotorCoefficientCount] = {};
  VolterraTerms volterra{};
  BlCasModelTerms blCas{};
};
MotorModelTerms CurrentMotorModelTerms(int32_t model);

// BL and Cas at the excursion x (mm) together (the mechanical model's powers share one
// logarithm); each is computed only when asked for, else left as it is.
void MotorAtExcursion(const MotorModelTerms& t, float x, float bl0, float cas0, bool withBl,
                      bool withCas, float& bl, float& cas);

// BL at the excursion x (mm) by the model; another model value leaves `bl` as it is.
float MotorForceFactor(const MotorModelTerms& t, float bl0, float x, float bl);
// Cas at the excursion x (mm); another model value leaves `cas` as it is.
float MotorCompliance(const MotorModelTerms& t, float cas0, float x, float cas);

}  // namespace kv
