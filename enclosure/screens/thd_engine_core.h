// The skeleton every distortion member runs, with the member's acoustic load as a template
// argument. A load provides:
//   bool Parse(const DriverRecord&)      its box texts; false refuses the run silently
//   const char* LimitMessage() const     the message of an overstuffed or too long line, or null
//   void Scale(int32_t configuration)    its own share of the configuration scaling
//   float SoundSpeed() const             speed of sound of Cas0 and the radiation term
//   int32_t Constants(const ThdDriver&)  the frequency-free constants; -1 to go on, else the
//                                        member's result with nothing drawn
//   void Bin(const ThdDriver&, float f, float w)      what depends on the frequency alone
//   float Excursion(const ThdDriver&, const ThdPass&) the cone excursion (mm) at a tenth of
//                                        the drive, with the load's own state of this pass
// and the members kChecksMotorGeometry, kWeight and kLegendCode. Only thd_engine*.cpp and the
// member sources include this file.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>

#include "numerics/constants.h"
#include "records/driver_record.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/line_model.h"
#include "enclosure/solver/motor_nonlinearity.h"
#include "platform/draw.h"

namespace kv::thd {

using Cf = std::complex<float>;

constexpr float kRho = 1.18f;
constexpr float kC = 344.0f;
constexpr float kTwoPi = kExactTwoPiF;
constexpr float kPi = kExactPiF;
constexpr int32_t kPasses = 100;
constexpr int32_t kFftPoints = 64;
constexpr float kBlCollapse = 0.01f;

// The driver of a run, after the configuration scaling.
struct ThdDriver {
  float re{}, qes{}, bl{}, qms{}, vas{}, r{}, mms{}, fs{}, gap{}, coil{}, pin{}, rg{};
  int32_t configuration = 0;
  // The configuration's equivalent driver against one real driver: its coil's resistance and
  // its force factor (the hot values of one driver are scaled alike).
  float reFactor = 1.0f, blFactor = 1.0f;
  float sd{}, mas{}, cas0{}, c = kC;
  float ws{};  // 2 pi Fs, the parsed resonance
};

// The driver values of one pass.
struct ThdPass {
  float w{}, f{};
  float rd{}, xd{}, pg{}, k{};
  float gain{};  // |T(i)|, the crossover factor
  Cf Zd() const { return {rd, xd}; }
};

// The default parts of a load.
struct LoadBase {
  static constexpr bool kChecksMotorGeometry = false;
  static constexpr float kWeight = 0.1f;
  const char* LimitMessage() const { return nullptr; }
  void Scale(int32_t) {}
  float SoundSpeed() const { return kC; }
  void Bin(const ThdDriver&, float, float) {}
};

// A box of volume v (m^3), quality q at the reference angular frequency wq: C and R.
struct BoxRc {
  float c{}, r{};
  Cf Z(float w) const { return r / Cf(1.0f, w * c * r); }
};
inline BoxRc Box(float volume, float q, float wq) {
  BoxRc b;
  b.c = volume / (kRho * kC * kC);
  b.r = q / (wq * b.c);
  return b;
}

// ξ = factor |U| k / (Sd w), with U the cone's volume velocity.
inline float ExcursionOfFlow(float factor, float flowAbs, const ThdDriver& d, const ThdPass& p) {
  return factor * flowAbs * p.k / (d.sd * p.w);
}

// The cone in series with a load ZL: ξ = 1000 pg k / (|Zd + ZL| Sd w).
inline float SeriesExcursion(Cf load, const ThdDriver& d, const ThdPass& p) {
  return ExcursionOfFlow(1000.0f, p.pg / std::abs(p.Zd() + load), d, p);
}

// Port radius (m) from the port diameter text (mm), else from the second port-size text.
inline float ThdPortRadius(const DriverRecord& r) {
  const float rv = float(DriverTextValue(r, kFieldPortDiameter)) * 0.0005f;
  return rv > 0.0f ? rv : float(DriverTextValue(r, kFieldDualPortDiameter)) * 0.0005f * 1.414f;
}

// A port of a box, with its velocity, resistance and mass carried from pass to pass.
struct ThdPort {
  static constexpr float kNu = 1.56e-5f;  // kinematic viscosity of air, m^2/s
  float wp{}, c{}, qp{}, rv{}, sv{}, length{};
  float vp{}, rp{}, mp{};
  // The port of a box (its C, tuning f, volume in m^3).
  void Setup(const BoxRc& box, float tuning, float volume, float radius, float q) {
    wp = kTwoPi * tuning;
    c = box.c;
    qp = q;
    rv = radius;
    sv = kPi * rv * rv;
    length = 2.0f * rv * (2354.0f * 2.0f * rv / (volume * tuning * tuning) - 0.7311f) + 0.5f * rv;
  }
  // The small-signal values at the start of a grid point.
  void Reset() {
    vp = 0.0f;
    rp = 1.0f / (wp * c * qp);
    mp = 1.0f / (wp * wp * c);
  }
  Cf Z(float w) const { return {rp, w * mp}; }
  // The flow |Up| of the pass moves the velocity on, which sets the resistance and the mass.
  void Update(float flowAbs, const ThdPass& p) {
    vp += 0.2f * 1.414f * flowAbs * p.k / sv * p.gain;
    const float v3 = vp * vp * vp;
    rp =
        std::sqrt(8.0f * kNu * kRho * wp) * (length / (2.0f * rv) + vp) / sv + 1.0f / (wp * c * qp);
    mp = (1.0f / (wp * wp * c)) * (v3 + 500.0f) / (1.2f * v3 + 500.0f);
  }
};

inline Cf Parallel(Cf a, Cf b) {
  return a * b / (a + b);
}

// What the stuffed members share: length, stuffing, the stuffed air and its speed of sound.
struct StuffedBase : LoadBase {
  float length{}, stuffing{};
  LineStuffing<float> air;
  void ParseLine(const DriverRecord& r) {
    length = float(DriverTextValue(r, kFieldLineLength));
    stuffing = float(DriverTextValue(r, kFieldLineStuffing));
    air = StuffingConstants(stuffing);
  }
  // A negative density has no model and is refused.
  bool LineValid() const { return length > 0.0f && stuffing >= 0.0f; }
  float SoundSpeed() const { return air.c; }
};

// ---- The steps of the skeleton that do not depend on the load (thd_engine.cpp) ------------
// Parses the driver texts; false when one is out of range (gap and coil heights only when
// `motorGeometry`), or the motor model or the configuration is unknown.
bool ParseThdDriver(const DriverRecord& r, bool motorGeometry, ThdDriver& d);
// The message of a run ParseThdDriver refused: the driver texts it is missing, by their labels.
void WarnThdDriverData(const DriverRecord& r, bool motorGeometry);
// The baffle geometry checks with their messages; false after one failed.
bool CheckThdBaffle(const DriverRecord& r, int32_t configuration, float& d12, float& d13);
// The run heats the coil where the driver gives thermal data: data given in part, without a
// value the heat needs, is said (false) rather than run cold.
bool CheckThdHeat(const DriverRecord& r);
// The configuration's drivers as one equivalent driver whose cone moves as each real cone:
// Vas, Mms and the cone area times the driver count, the coils (each with its Rg) wired as
// the configuration wires them, and the input power that gives each driver its own voltage.
void ScaleThdDriver(ThdDriver& d);
// The current driver record; null before start-up made it.
const DriverRecord* CurrentThdRecord();
// Shows a warning in the frame's message box.
void ThdWarning(const char* text);

// The frequency loop, the transform, bars, readouts and curve, and the legend. `excursion`
// runs one pass's load; `bin` the load's per-frequency part.
struct ThdRunHooks {
  void* load;
  void (*bin)(void* load, const ThdDriver& d, float f, float w);
  float (*excursion)(void* load, const ThdDriver& d, const ThdPass& p);
  float weight;
  int32_t legendCode;
};
int32_t RunThdLoop(plat::Dc& curveDc, plat::Dc& barDc, const DriverRecord& r, const ThdDriver& d,
                   float d12, float d13, const ThdRunHooks& hooks);

// Step 1: the crossover factors |T(i)| of the run, 1 without the network or after a failed
// solve.
void SolveThdCrossover();

// The member: crossover, checks in their order, scaling, motor terms, constants, the loop.
template <typename Load>
int32_t RunThdMember(plat::Dc& curveDc, plat::Dc& barDc, Load& load) {
  SolveThdCrossover();
  const DriverRecord* record = CurrentThdRecord();
  if (record == nullptr) return 1;
  const DriverRecord& r = *record;
  ThdDriver d;
  if (!ParseThdDriver(r, Load::kChecksMotorGeometry, d)) {
    WarnThdDriverData(r, Load::kChecksMotorGeometry);
    return 1;
  }
  if (!load.Parse(r)) return 1;
  if (const char* limit = load.LimitMessage()) {
    ThdWarning(limit);
    return 1;
  }
  float d12 = 0.0f, d13 = 0.0f;
  if (!CheckThdBaffle(r, d.configuration, d12, d13) || !CheckThdHeat(r)) return 1;
  ScaleThdDriver(d);
  load.Scale(d.configuration);
  ComputeMotorNonlinearity();
  d.c = load.SoundSpeed();
  d.sd = kPi * d.r * d.r;
  d.mas = d.mms / (d.sd * d.sd);
  d.cas0 = d.vas / (kRho * d.c * d.c);
  d.ws = kTwoPi * d.fs;
  if (const int32_t result = load.Constants(d); result >= 0) return result;
  const ThdRunHooks hooks{
      &load,
      [](void* l, const ThdDriver& dv, float f, float w) { static_cast<Load*>(l)->Bin(dv, f, w); },
      [](void* l, const ThdDriver& dv, const ThdPass& p) {
        return static_cast<Load*>(l)->Excursion(dv, p);
      },
      Load::kWeight, Load::kLegendCode};
  return RunThdLoop(curveDc, barDc, r, d, d12, d13, hooks);
}

}  // namespace kv::thd
