#include "enclosure/solver/motor_nonlinearity.h"

#include <cmath>
#include <cstring>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "store/global_store.h"

namespace kv {

float MotorNonlinearityCoefficients[kMotorCoefficientCount] = {};

namespace {

constexpr int32_t kSlopeFutureUse = 3;
constexpr int32_t kCasTypeDefault = 3;

// The BL(x) denominator slope term s of an overhung coil by the slope choice.
bool OverhungSlope(int32_t choice, float& s) {
  switch (choice) {
    case 0:
      s = 14.3f;
      return true;
    case 1:
      s = 15.0f;
      return true;
    case 2:
      s = 16.0f;
      return true;
    default:
      return false;
  }
}

// The Cas(x) denominator term t by type (rows) and slope (columns).
constexpr float kCasT[3][3] = {{15.0f, 16.0f, 17.0f}, {12.0f, 13.0f, 14.0f}, {9.0f, 10.0f, 11.0f}};

float PreferenceFloat(int32_t word, float fallback) {
  if (PreferencesRecordPtr == nullptr) return fallback;
  float v;
  std::memcpy(&v, &PreferencesRecordPtr->blCasModelWords[word], sizeof v);
  return v;
}

}  // namespace

int32_t ComputeMotorNonlinearity() {
  if (CurrentDriverRecord == nullptr) return 0;
  return ComputeMotorNonlinearity(*CurrentDriverRecord);
}

int32_t ComputeMotorNonlinearity(const DriverRecord& r) {
  float* c = MotorNonlinearityCoefficients;
  const float hg = static_cast<float>(DriverTextValue(r, kFieldGapHeight));
  const float hc = static_cast<float>(DriverTextValue(r, kFieldCoilHeight));
  c[0] = hg;
  c[1] = hc;
  c[2] = c[3] = c[4] = c[5] = 0.0f;
  float s = 0.0f;
  if (hg > 0.0f && hc > 0.0f) {
    if (hc > hg) {
      if (OverhungSlope(DriverInt(r, kFieldBlSlope), s)) {
        const float o = 0.5f * (hc - hg);
        const float ratio = hg / o;
        const float root = std::sqrt(o + 10.0f);
        c[4] = c[5] = 0.001f / o;
        c[2] = 14.0f / root;
        c[3] = (1.0f / ratio + s) / root;
      }
    } else {
      const float u = 0.15f * hc + 0.5f * (hg - hc);
      const float root = std::sqrt(u + 2.0f);
      c[4] = 0.025f / (u * u);
      c[5] = 0.00005f / u;
      c[2] = 4.0f / root;
      c[3] = 15.0f / root;
    }
  }

  c[6] = c[7] = c[8] = c[9] = 0.0f;
  const float xm = static_cast<float>(DriverTextValue(r, kFieldXmax));
  const int32_t type = DriverInt(r, kFieldCasType);
  const int32_t slope = DriverInt(r, kFieldCasSlope);
  if (xm > 0.0f && type >= 0 && type < kCasTypeDefault && slope >= 0 && slope < kSlopeFutureUse) {
    const float root = std::sqrt(xm + 10.0f);
    c[8] = c[9] = 0.001f / xm;
    c[6] = 5.0f / root;
    c[7] = kCasT[type][slope] / root;
  }
  return 0;
}

VolterraTerms VolterraMotorCoefficients() {
  if (PreferencesRecordPtr == nullptr) return {0.0018f, -0.0021f, -0.000013f, 0.00098f};
  const float* v = PreferencesRecordPtr->volterraFitted;
  return {v[0], v[1], v[2], v[3]};
}

BlCasModelTerms BlCasModel() {
  return {PreferenceFloat(3, 0.0f),      PreferenceFloat(5, -0.02f), PreferenceFloat(9, -0.0005f),
          PreferenceFloat(11, 0.0f),     PreferenceFloat(14, 0.0f),  PreferenceFloat(16, -2e-5f),
          PreferenceFloat(20, -0.0015f), PreferenceFloat(22, 0.0f)};
}

MotorModelTerms CurrentMotorModelTerms(int32_t model) {
  MotorModelTerms t;
  t.model = model;
  std::memcpy(t.m, MotorNonlinearityCoefficients, sizeof t.m);
  t.volterra = VolterraMotorCoefficients();
  t.blCas = BlCasModel();
  return t;
}

namespace {

// x^m from log x: 1 for m = 0 (also at x = 0, as pow gives), 0 for m > 0 at x = 0.
inline float PowFromLog(float logX, float m) {
  return m == 0.0f ? 1.0f : std::exp(m * logX);
}

}  // namespace

void MotorAtExcursion(const MotorModelTerms& t, float x, float bl0, float cas0, bool withBl,
                      bool withCas, float& bl, float& cas) {
  if (t.model != 0) {
    if (withBl) bl = MotorForceFactor(t, bl0, x, bl);
    if (withCas) cas = MotorCompliance(t, cas0, x, cas);
    return;
  }
  const float lx = (withBl || withCas) ? std::log(x) : 0.0f;
  if (withBl)
    bl = bl0 * (PowFromLog(lx, t.m[2]) * t.m[4] + 1.0f) / (PowFromLog(lx, t.m[3]) * t.m[5] + 1.0f);
  if (withCas)
    cas =
        cas0 * (1.0f - PowFromLog(lx, t.m[6]) * t.m[8]) / (PowFromLog(lx, t.m[7]) * t.m[9] + 1.0f);
}

float MotorForceFactor(const MotorModelTerms& t, float bl0, float x, float bl) {
  switch (t.model) {
    case 0: {
      const float lx = std::log(x);
      return bl0 * (PowFromLog(lx, t.m[2]) * t.m[4] + 1.0f) /
             (PowFromLog(lx, t.m[3]) * t.m[5] + 1.0f);
    }
    case 1:
      return bl0 * (1.0f + t.volterra.b1 * x + t.volterra.b2 * x * x);
    case 2: {
      return bl0 * BlCasLawFactor(x - t.blCas.as, t.blCas.a1, t.blCas.a2, t.blCas.a4);
    }
    default:
      return bl;
  }
}

float MotorCompliance(const MotorModelTerms& t, float cas0, float x, float cas) {
  switch (t.model) {
    case 0: {
      const float lx = std::log(x);
      return cas0 * (1.0f - PowFromLog(lx, t.m[6]) * t.m[8]) /
             (PowFromLog(lx, t.m[7]) * t.m[9] + 1.0f);
    }
    case 1:
      return cas0 * (1.0f - t.volterra.k1 * x - t.volterra.k2 * x * x);
    case 2: {
      return cas0 * BlCasLawFactor(x - t.blCas.bs, t.blCas.b1, t.blCas.b2, t.blCas.b4);
    }
    default:
      return cas;
  }
}

}  // namespace kv
