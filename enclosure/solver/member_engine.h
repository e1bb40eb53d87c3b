// The engine of the member frame (member_skeleton.h), one for every family: included by the
// family sources, which supply the box model. A box model of scalar type T provides:
//   Parse(record)        its box texts;      Volume()            the box volume (m^3), mutable
//   VentRadius()         port radius stage;  Valid()             its values in range
//   Constants(driver)    frequency-free box and port constants
//   BinStart(pass)       per-bin port values
//   Excursion(pass, nl)  the lumped model of the excursion: zb, zp, d and ud from pg and za,
//                        with the port non-linearity when nl
//   ResponseBox(pass, resonances)  zb and zp of the full model of this pass
//   ImpedanceBox(pass)   zb and zp of the impedance model
//   Split(pass)          the load zb || zp of this pass and the parts of the cone volume
//                        velocity that radiate and that leave through the port
//   PortArea(), LegendValues(out[6])  the values its legends show, in order
// and where it has them:
//   ChamberLoad(pass)    the pressure of the chamber the vent member reports per unit cone
//                        volume velocity, where it is not the whole load zb || zp
//   LimitMessage()       the message of a box value beyond the box's own limits, or null
//   ScaleDriver(driver)  the family's own scaling of the driver by the configuration
//   SoundSpeed()         the speed of sound of the driver's compliance and radiation term
//   DiscRadiusCm()       the radius (cm) of the diffraction average, where it is not the cone
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "baffle/diffraction_options.h"
#include "baffle/diffraction_sums.h"
#include "crossover/solver/circuit_transfer.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "enclosure/solver/member_skeleton.h"
#include "enclosure/solver/motor_nonlinearity.h"
#include "enclosure/solver/voice_coil_models.h"
#include "numerics/phase_unwrap.h"
#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv::member_engine {

// ---- Complex values in the member's precision --------------------------------------------
template <typename T>
struct Cx {
  T re{};
  T im{};
};
template <typename T>
inline Cx<T> operator+(Cx<T> a, Cx<T> b) {
  return {a.re + b.re, a.im + b.im};
}
template <typename T>
inline Cx<T> operator-(Cx<T> a, Cx<T> b) {
  return {a.re - b.re, a.im - b.im};
}
template <typename T>
inline Cx<T> operator-(Cx<T> a) {
  return {-a.re, -a.im};
}
template <typename T>
inline Cx<T> operator*(Cx<T> a, Cx<T> b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
template <typename T>
inline Cx<T> operator*(T s, Cx<T> a) {
  return {s * a.re, s * a.im};
}
template <typename T>
inline Cx<T> operator/(Cx<T> a, Cx<T> b) {
  const T d = b.re * b.re + b.im * b.im;
  return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
template <typename T>
inline Cx<T> Inverse(Cx<T> a) {
  return Cx<T>{T(1), T(0)} / a;
}
template <typename T>
inline T Abs(Cx<T> a) {
  return std::sqrt(a.re * a.re + a.im * a.im);
}
template <typename T>
inline T Norm(Cx<T> a) {
  return a.re * a.re + a.im * a.im;
}
template <typename T>
inline Cx<T> Parallel(Cx<T> a, Cx<T> b) {
  return a * b / (a + b);
}

// The load of the cone branch: zb || zp, and the shares of the cone volume velocity that
// radiate (with the port's), that leave through the port, and that the driver curves show
// (the cone itself, or the front opening of a frame in front of it).
template <typename T>
struct LoadSplit {
  Cx<T> zpar, radiated, vent;
  Cx<T> driver{T(1), T(0)};
};

// ---- Values of one run -------------------------------------------------------------------
template <typename T>
struct DriverValues {
  T rg{}, fs{}, qms{}, qes{}, vas{}, bl{}, re{}, pin{}, mms{}, le{}, zmin{};
  T a{}, aCm{}, sd{}, mas{}, cas0{};
  T c = T(kSoundSpeed);  // speed of sound of the compliance Cas0 and of the radiation term
  T leb{}, ke{}, rss{};
  int32_t configuration = 0;
  T volumeShare{1};  // each driver's share of the box by the configuration
  bool isobaric = false;
  bool includeBl = false, includeCas = false, portNonlinear = false, temperature = false;
  bool includeLe = false, portResonances = false, diffraction = false;
  int32_t coilModel = 0;
  bool femBrick = false, femWedge = false;  // the finite-element models this run solves
  bool femRefused = false;  // the box refused its volume solve (its message shown there)
  MotorModelTerms motor;
};

template <typename T>
struct PassState {
  T w{};
  T f{};
  T hxAbs{};
  Cx<T> za;
  T pg{};
  T cas{};
  T rap{}, map{};
  T portVelocity{};
  bool fem = false;
  Cx<T> zf;        // finite-element box impedance of the bin
  Cx<T> zbLumped;  // the lumped box at the bin's frequency
  Cx<T> zb, zp, d, ud;
  // A line behind the cone: its input impedance, the volume velocity leaving its terminus per
  // unit cone volume velocity, and the reactance of the port's resonance branch of the bin.
  Cx<T> zl, mouth;
  T portReactance{};
  // A frame's front opening: the volume velocity leaving it per unit cone volume velocity.
  Cx<T> front{T(1), T(0)};
};

inline const DriverRecord& Record() {
  return *CurrentDriverRecord;
}

template <typename T>
T Text(int32_t offset) {
  return static_cast<T>(DriverTextValue(Record(), offset));
}

// The crossover transfer of this run: the solver's when the driver asks for it and the solve
// succeeds, else 1 + 0j at every grid point.
inline const ComplexPair* CrossoverTransfer() {
  if (DriverInt(Record(), kFieldCrossoverOn) == 1 && EnclosureServices.solveCircuitResponse &&
      EnclosureServices.solveCircuitResponse() == 0)
    return CircuitTransferBuffer;
  for (int32_t i = 0; i < kGridPoints; ++i) CircuitTransferBuffer[i] = {1.0f, 0.0f};
  return CircuitTransferBuffer;
}

// The finite-element volume: the brick model's, then the wedge model's (which wins). A box
// that refuses here (a speaker text naming no node, ...) has shown its reason: the run ends
// at its first bin without asking it again.
template <typename T, typename Box>
void FemVolume(DriverValues<T>& d, Box& box) {
  float pair[2] = {0.0f, 0.0f};
  if (d.femBrick) {
    EnclosureServices.solveBrickBox(pair, 0);
    if (EnclosureServices.brickBoxVolume)
      box.Volume() = static_cast<T>(EnclosureServices.brickBoxVolume());
  }
  if (d.femWedge) {
    EnclosureServices.solveWedgeBox(pair, 0);
    if (EnclosureServices.wedgeBoxVolume)
      box.Volume() = static_cast<T>(EnclosureServices.wedgeBoxVolume());
  }
  d.femRefused = pair[0] == -1.0f;
}

// The box's limit test: its message shown and true when a value is beyond the box's limits.
template <typename Box>
bool BoxBeyondLimits(const Box& box) {
  if constexpr (requires { box.LimitMessage(); }) {
    // An empty message is a refusal without one.
    if (const char* message = box.LimitMessage()) {
      if (*message != '\0') ShowEnclosureMessage(message);
      return true;
    }
  }
  return false;
}

inline float DriverDistance(int32_t a, int32_t b) {
  const float dx = DriverPositionTable[2 * a] - DriverPositionTable[2 * b];
  const float dy = DriverPositionTable[2 * a + 1] - DriverPositionTable[2 * b + 1];
  return std::sqrt((dx * dx + dy * dy) * 0.0001f);
}

// Stages from [Parse] to [Box constants]. Returns 0 to go on, 1 after a data error (with the
// message where the error has one).
template <typename T, typename Box>
int32_t PrepareMember(const MemberStages& st, DriverValues<T>& d, Box& box) {
  const DriverRecord& r = Record();
  d.rg = Text<T>(kFieldRg);
  d.fs = Text<T>(kFieldFs);
  d.qms = Text<T>(kFieldQms);
  d.qes = Text<T>(kFieldQes);
  d.vas = Text<T>(kFieldVas) * T(0.001);
  box.Parse(r);
  d.femBrick = d.femWedge = d.femRefused = false;
  if (st.femBox && DriverInt(r, kFieldFemBox) == 1) {
    d.femBrick = FemSourceMode[0] == kFemMyEnclosure && EnclosureServices.solveBrickBox;
    d.femWedge = FemSourceMode[1] == kFemMyEnclosure && EnclosureServices.solveWedgeBox;
    FemVolume(d, box);
  }
  const T diameter = Text<T>(kFieldDiameter);
  d.a = diameter * T(0.005);
  d.aCm = diameter * T(0.5);
  d.bl = Text<T>(kFieldBl);
  d.re = Text<T>(kFieldRe);
  d.pin = Text<T>(kFieldPin);
  d.mms = Text<T>(kFieldMms) * T(0.001);
  d.le = st.readLe ? Text<T>(kFieldLe) * T(0.001) : T(1);
  d.zmin = st.readZmin ? Text<T>(kFieldZmin) : T(1);
  box.VentRadius();

  // [Validation]: a value that is not a number counts as out of range.
  for (T v : {d.fs, d.qes, d.qms, d.vas, d.a, d.bl, d.re, d.pin, d.mms, d.le, d.zmin})
    if (!(v > T(0))) return 1;
  if (!box.Valid() || !(d.rg >= T(0)) || d.pin > T(10000)) return 1;
  if (!st.lateLimitTest && BoxBeyondLimits(box)) return 1;

  // [Semi-inductance entry]
  d.coilModel = DriverInt(r, kFieldVoiceCoilModel);
  d.leb = static_cast<T>(DriverFloat(r, kFieldSemiLeb)) * T(0.001);
  d.ke = static_cast<T>(DriverFloat(r, kFieldSemiKe));
  d.rss = static_cast<T>(DriverFloat(r, kFieldSemiRss));
  if (st.semiInductanceEntry && d.coilModel == kCoilSemiInductance) {
    d.le = static_cast<T>(DriverFloat(r, kFieldSemiLe)) * T(0.001);
    if (!(d.leb > T(0) && d.ke > T(0) && d.le > T(0) && d.rss > T(0))) {
      ShowEnclosureMessage(kSemiInductanceIncomplete);
      return 1;
    }
  }
  if (st.lateLimitTest && BoxBeyondLimits(box)) return 1;

  d.configuration = DriverInt(r, kFieldConfiguration);
  d.diffraction = DriverInt(r, kFieldBoxDiffraction) == 1;
  if (st.placementChecks) {
    const BaffleImage* baffle = BaffleRecord;
    for (int32_t k = 0; k < 4; ++k) {
      DriverPositionTable[2 * k] = baffle ? baffle->points[k].x : 0.0f;
      DriverPositionTable[2 * k + 1] = baffle ? baffle->points[k].y : 0.0f;
    }
    if (d.diffraction && EnclosureServices.prepareBaffleEdges &&
        EnclosureServices.prepareBaffleEdges() != 0)
      return 1;
    if (!(d.aCm > T(0))) {
      ShowEnclosureMessage(kDriverDiameterError);
      return 1;
    }
    bool distanceBad = false;
    if (d.configuration == 1 || d.configuration == 2) distanceBad = !(DriverDistance(0, 1) > 0.0f);
    if (d.configuration == 3)
      distanceBad = !(DriverDistance(0, 1) > 0.0f) || !(DriverDistance(0, 2) > 0.0f);
    if (distanceBad) {
      ShowEnclosureMessage(kDriverDistanceError);
      return 1;
    }
  }

  d.isobaric = DriverInt(r, kFieldIsobaric) == 1;
  if (d.isobaric) {
    d.vas *= T(0.5);
    d.mms *= T(2);
  }
  if (d.configuration >= 0 && d.configuration <= 3) {
    d.pin *= static_cast<T>(st.pinFactor[d.configuration]);
    d.volumeShare = static_cast<T>(st.volumeFactor[d.configuration]);
    box.Volume() *= d.volumeShare;
  }
  if constexpr (requires { box.ScaleDriver(d); }) box.ScaleDriver(d);

  ComputeMotorNonlinearity();
  d.motor = CurrentMotorModelTerms(DriverInt(r, kFieldMotorModel));
  d.includeBl = DriverInt(r, kFieldIncludeBl) != 0;
  d.includeCas = DriverInt(r, kFieldIncludeCas) != 0;
  d.portNonlinear = DriverInt(r, kFieldIncludePortZ) != 0;
  d.temperature = DriverInt(r, kFieldIncludeTemperature) != 0;
  d.includeLe = DriverInt(r, kFieldIncludeLe) == 1;
  d.portResonances = DriverInt(r, kFieldPortResonances) == 1;

  d.sd = T(kPi) * d.a * d.a;
  d.mas = d.mms / (d.sd * d.sd);
  if constexpr (requires { box.SoundSpeed(); }) d.c = box.SoundSpeed();
  d.cas0 = d.vas / (T(kAirDensity) * d.c * d.c);
  box.Constants(d);
  return 0;
}

// [Per-bin driver values] and [Temperature]: Re and BL0 of the bins. Nothing a member run
// reads changes while it runs, so the values and the hot coil are the same at every bin and
// are taken once per run. With "Include Temperature" a coil that cannot be heated is not run
// cold: the missing value is said and the run refused (false).
template <typename T>
bool BinDriverValues(const DriverValues<T>& d, T& re, T& bl0) {
  bl0 = Text<T>(kFieldBl);
  re = Text<T>(kFieldRe);
  if (d.temperature) {
    if (const char* missing = MissingThermalValue(Record(), ThermalModelOptions{})) {
      ShowEnclosureMessage(ThermalDataErrorText(missing).c_str());
      return false;
    }
    ComputePowerCompression();
    bl0 = static_cast<T>(PowerCompressionResult.blHot);
    re = static_cast<T>(PowerCompressionResult.reHot);
  }
  if (d.isobaric) re *= T(0.5);
  return true;
}

// [Progress bar] of a run with a finite-element box: begun before the bins, removed on every
// way out of the run (the end, a solver error, a cancel, a refusal).
class FemProgressRun {
 public:
  FemProgressRun() = default;
  FemProgressRun(const FemProgressRun&) = delete;
  FemProgressRun& operator=(const FemProgressRun&) = delete;
  ~FemProgressRun() { End(); }
  // false when another run holds the indicator: this one is refused.
  bool Begin(bool fem) {
    if (!fem || !EnclosureServices.progressBegin) return true;
    if (!EnclosureServices.progressBegin()) return false;
    active_ = true;
    return true;
  }
  // The queue handled at the bin; false when the run is to end.
  bool Step(bool advance) {
    return !active_ || !EnclosureServices.progressStep || EnclosureServices.progressStep(advance);
  }
  void End() {
    if (!active_) return;
    active_ = false;
    if (EnclosureServices.progressEnd) EnclosureServices.progressEnd();
  }

 private:
  bool active_ = false;
};

// [FEM solve] of bin i into pass.zf; false after a solver error or a cancel (the indicator
// removed, then the message shown; none when the program's close stopped the run).
template <typename T>
bool FemSolve(const DriverValues<T>& d, PassState<T>& pass, int32_t i, FemProgressRun& run) {
  pass.fem = d.femBrick || d.femWedge;
  if (!pass.fem) return true;
  if (!run.Step(i % 25 == 0)) {
    const bool closing = plat::ComputationStopRequested();  // asked before the run's scope ends
    run.End();
    EnclosureRunCancelled = true;
    if (!closing) ShowEnclosureMessage(kFemProcessAborted);
    return false;
  }
  float pair[2] = {-1.0f, 0.0f};
  if (!d.femRefused) {
    pair[0] = 0.0f;
    if (d.femBrick) EnclosureServices.solveBrickBox(pair, i);
    if (d.femWedge) EnclosureServices.solveWedgeBox(pair, i);
  }
  if (pair[0] == -1.0f) {
    run.End();
    ShowEnclosureMessage(kFemEnclosureError);
    return false;
  }
  pass.zf = {static_cast<T>(pair[0]), static_cast<T>(-1.0 / double(pair[1]))};
  return true;
}

// Per-bin factors of the top of a pass: `drive` = sqrt(0.01 Pin (Re0 + Rg)) / ((Re + Rg) Sd),
// so that pg = drive BL, and the reciprocals the pass would otherwise divide by. The voltage
// is Pin's into the cold coil Re0 (halved for an isobaric pair): a coil heated to Re draws
// less current from the same voltage, as it does from an amplifier.
template <typename T>
struct PassFactors {
  T drive{};
  T invW{};       // 1 / w
  T invQms{};     // 1 / Qms
  T invMmsRt{};   // 1 / (Mms (Re + Rg))
  T radiation{};  // rho / (2 pi c)
};

template <typename T>
PassFactors<T> BinPassFactors(const DriverValues<T>& d, T re, T w) {
  PassFactors<T> f;
  const T cold = d.isobaric ? T(0.5) * d.re : d.re;
  f.drive = std::sqrt(T(0.01) * d.pin * (cold + d.rg)) / ((re + d.rg) * d.sd);
  f.invW = T(1) / w;
  f.invQms = T(1) / d.qms;
  f.invMmsRt = T(1) / (d.mms * (re + d.rg));
  f.radiation = T(kAirDensity) / (T(kTwoPi) * d.c);
  return f;
}

// [Top of pass]: the driver branch and the drive from the current BL and Cas. With
// s = sqrt(Mas Cas): fs = 1 / (2 pi s) and ws = 2 pi fs = 1 / s, so
// Qe' = ws Mms Re / BL^2 x (Re + Rg) / Re = Mms (Re + Rg) / (BL^2 s) and
// Rat = 1/(ws Cas Qms) + 1/(ws Cas Qe') + 2 pi fs^2 rho / c
//     = s / (Cas Qms) + s^2 BL^2 / (Cas Mms (Re + Rg)) + rho / (2 pi c s^2).
template <typename T>
T PassRat(const DriverValues<T>& d, T cas, T bl, const PassFactors<T>& f) {
  const T s2 = d.mas * cas;
  const T s = std::sqrt(s2);
  const T invCas = T(1) / cas;
  return s * invCas * f.invQms + s2 * invCas * bl * bl * f.invMmsRt + f.radiation / s2;
}

template <typename T>
void TopOfPass(const DriverValues<T>& d, PassState<T>& p, T bl, const PassFactors<T>& f) {
  p.pg = f.drive * bl;
  p.za = {PassRat(d, p.cas, bl, f), p.w * d.mas - f.invW / p.cas};
}

// Qe' of the pass (the impedance members' motional resistance).
template <typename T>
T PassQe(const DriverValues<T>& d, const PassState<T>& p, T re, T bl) {
  return d.mms * (re + d.rg) / (bl * bl * std::sqrt(d.mas * p.cas));
}

// The semi-inductance coil without its Re: j w Leb + (R1 + j X1) || Rss.
template <typename T>
Cx<T> SemiInductanceBranch(T w, T leb, T ke, T le, T rss) {
  const T root2 = std::sqrt(T(2));
  const T w15 = w * std::sqrt(w);
  const T w25 = w * w * std::sqrt(w);
  const T d2 = root2 * ke * le * w15 + ke * ke * w + le * le * w * w;
  const T r1 = ke * le * le * w25 / (root2 * d2);
  const T x1 = (ke * le * le * w25 / root2 + ke * ke * le * w * w) / d2;
  return Cx<T>{T(0), w * leb} + Parallel(Cx<T>{r1, x1}, Cx<T>{rss, T(0)});
}

// The four L-R sections of the expanded voice-coil model at w, in series; their values
// already carry the configuration's scaling.
inline Cx<double> ExpandedCoilSections(double w) {
  Cx<double> z;
  for (int32_t n = 0; n < 4; ++n)
    z = z + Parallel(Cx<double>{SemiInductanceCoefficients[n], 0.0},
                     Cx<double>{0.0, w * SemiInductanceCoefficients[4 + n]});
  return z;
}

// The voice coil of a run with "Include Le", one for every member of it (response, cone, vent,
// impedance; without the switch every member takes Re alone): the model the impedance curve
// shows. The "Expanded L-R Model" is the series resistance R5 (a share
// of Re) and the four L-R sections; the "Motor Impedance Model" Re and its two power laws; the
// "Semi-Inductance Model" Re, Leb and the semi-inductance across Rss. Where the chosen model's
// entries are incomplete (its impedance curve is refused), the coil is Re + j w Le with the
// typed Le. One driver's coil: the sections, which come scaled for the configuration, are
// taken back to one driver's share; an isobaric pair is one compound driver whose coil is half
// the single coil in every model (Re arrives halved already, the sections halved too).
template <typename T>
struct RunCoil {
  int32_t model = kCoilExpandedLR;
  bool sections = false;  // the expanded model's sections are complete
  T r5{};                 // the expanded model's series resistance as a share of Re
  T sectionShare{1};      // one driver's part of the configured sections
  T half{1};              // 0.5 for an isobaric pair
  T le{};                 // typed Le (H) of Re + j w Le, or the semi-inductance model's Le
  T leb{}, ke{}, rss{};   // the semi-inductance model's other values

  // The coil's impedance at w with the bin's Re.
  Cx<T> Z(T w, T re) const {
    switch (model) {
      case kCoilMotorImpedance: {
        const float* c = SemiInductanceCoefficients;
        return Cx<T>{re, T(0)} + half * Cx<T>{T(c[8]) * std::pow(w, T(c[9])),
                                              T(c[10]) * std::pow(w, T(c[11]))};
      }
      case kCoilSemiInductance:
        return Cx<T>{re, T(0)} + half * SemiInductanceBranch(w, leb, ke, le, rss);
      default:
        break;
    }
    if (!sections) return {re, half * w * le};
    const Cx<double> s = ExpandedCoilSections(double(w));
    return Cx<T>{re * r5, T(0)} + sectionShare * Cx<T>{T(s.re), T(s.im)};
  }
};

// The coil of the run of the current driver record (SemiInductanceCoefficients written).
template <typename T>
RunCoil<T> ResolveRunCoil(const DriverValues<T>& d) {
  RunCoil<T> c;
  const DriverRecord& r = Record();
  const T typed = Text<T>(kFieldLe) * T(0.001);
  c.le = typed > T(0) ? typed : T(0);
  c.half = d.isobaric ? T(0.5) : T(1);
  c.r5 = Text<T>(kFieldModelR5) * T(0.01);
  c.sectionShare = d.configuration == 1 ? T(2) : (d.configuration == 2 ? T(0.5) : T(1));
  const bool complete = ComputeSemiInductanceModel() == 0;
  if (d.coilModel == kCoilExpandedLR) {
    c.sections = complete;
  } else if (d.coilModel == kCoilMotorImpedance && complete) {
    c.model = kCoilMotorImpedance;
  } else if (d.coilModel == kCoilSemiInductance && complete) {
    c.model = kCoilSemiInductance;
    c.le = static_cast<T>(DriverFloat(r, kFieldSemiLe)) * T(0.001);
    c.leb = static_cast<T>(DriverFloat(r, kFieldSemiLeb)) * T(0.001);
    c.ke = static_cast<T>(DriverFloat(r, kFieldSemiKe));
    c.rss = static_cast<T>(DriverFloat(r, kFieldSemiRss));
  }
  return c;
}

// The electrical damping of the driver branch with the coil's impedance Zvc in place of the
// Re of the top of the pass: BL^2 / (Sd^2 (Zvc + Rg)) less the BL^2 / (Sd^2 (Re + Rg)) the
// branch's resistance already holds. The drive behind it is cut by (Re + Rg) / (Zvc + Rg).
template <typename T>
Cx<T> CoilDampingShift(const DriverValues<T>& d, T bl, T re, Cx<T> zvc) {
  const T k = bl * bl / (d.sd * d.sd);
  return k * (Inverse(zvc + Cx<T>{d.rg, T(0)}) - Cx<T>{T(1) / (re + d.rg), T(0)});
}

// [Excursion update]: X grown by this pass's share of the peak excursion (mm); `scale` is
// 1000 / (Sd w).
template <typename T>
void ExcursionStep(T scale, const PassState<T>& p, T& x) {
  x += T(0.1) * T(1.414) * Abs(scale * p.ud) * p.hxAbs;
}

// [BL(X)] and [Cms(X)] at excursion x.
template <typename T>
void MotorAtExcursion(const DriverValues<T>& d, T x, T bl0, T& bl, T& cas, bool withCas) {
  float blF = float(bl), casF = float(cas);
  kv::MotorAtExcursion(d.motor, float(x), float(bl0), float(d.cas0), d.includeBl,
                       withCas && d.includeCas, blF, casF);
  bl = d.includeBl ? static_cast<T>(blF) : bl0;
  if (withCas && d.includeCas) cas = static_cast<T>(casF);
}

// [Stop test]: a force factor below 0.01 or a compliance that is no longer positive ends the
// passes of the bin.
template <typename T>
bool PassesEnd(T bl, T cas) {
  return bl < T(0.01) || !(cas > T(0));
}

// The cone-disc diffraction mean of a driver at (xd, yd) cm, bin i.
inline ComplexPair ConeDiscMean(float xd, float yd, float aCm, int32_t i) {
  DiffractionAccumulator = {};
  const float step = 2.0f * aCm / float(PistonSegments() + 2);
  int32_t count = 0;
  if (step > 0.0f && EnclosureServices.sumBaffleDiffraction) {
    for (float x = -aCm; x < 1.1f * aCm; x += step) {
      for (float y = -aCm; y < 1.1f * aCm; y += step) {
        if (std::sqrt(x * x + y * y + 1e-7f) <= 1.075f * aCm) {
          EnclosureServices.sumBaffleDiffraction(xd + x, yd + y, i);
          ++count;
        }
      }
    }
  }
  if (count == 0) return {0.0f, 0.0f};
  return {DiffractionAccumulator.re / float(count), DiffractionAccumulator.im / float(count)};
}

// [Configuration and diffraction] of the response; the diffraction is averaged over a disc of
// `discCm` around each driver.
template <typename T>
Cx<T> PlaceDrivers(const MemberStages& st, const DriverValues<T>& d, Cx<T> p, int32_t i, T discCm) {
  const int32_t drivers =
      d.configuration == 3 ? 4 : (d.configuration == 1 || d.configuration == 2 ? 2 : 1);
  if (st.diffractionSums && d.diffraction) {
    Cx<T> sum;
    for (int32_t k = 0; k < drivers; ++k) {
      const ComplexPair m = ConeDiscMean(DriverPositionTable[2 * k], DriverPositionTable[2 * k + 1],
                                         float(discCm), i);
      sum = sum + Cx<T>{T(m.re), T(m.im)};
    }
    return p * sum;
  }
  if (d.configuration >= 0 && d.configuration <= 3) return T(st.outputFactor[d.configuration]) * p;
  return p;
}

// The running unwrap of the group delay over the bins (radians): a step of more than half a
// turn between neighbours is a wrap, taken out as a whole turn of exactly 2 pi (a turn of 360
// degrees converted with the rounded 1 / 57.288 would leave a false step of 0.05 degrees at
// every wrap). A real step of less than half a turn, as a horn's fall past a null, is kept.
struct GroupDelayState {
  PhaseUnwrapper<double> unwrap{6.283185307179586, 3.141592653589793};
  double previous = 0.0;
};

// The group delay (ms) of bin i from the phase of P, the bins taken in grid order from 0.
// Bin 0 takes the value of bin 1, the one-sided difference at the start of the grid.
inline void StoreGroupDelay(GroupDelayState& g, float* slot, int32_t i, float re, float im) {
  const double phr = g.unwrap(std::atan2(double(im), double(re)));
  if (i == 0) {
    g.previous = phr;
    return;
  }
  slot[i] = static_cast<float>(-(phr - g.previous) * 1000.0 * kInverseTwoPi /
                               (double(FrequencyGrid[i]) - double(FrequencyGrid[i - 1])));
  if (i == 1) slot[0] = slot[1];
  g.previous = phr;
}

// [Pens], [Legend], [Advance slot] and [Type mark] of a finished run.
template <typename Box>
int32_t FinishMember(const MemberTable& member, const Box& box, int32_t code) {
  const bool cycle = EnclosureCycleColourOn();
  for (int32_t c = 0; c < member.codeCount; ++c) {
    const int32_t kind = EnclosureGroupKind(member.group, c);
    if (kind < 0) continue;
    const int32_t slot = EnclosureCurrentSlot(kind);
    WriteEnclosurePen(EnclosureSlot(kind, slot),
                      cycle ? member.cyclePens[c][slot] : member.fixedPens[c]);
  }
  if (code >= 0 && code < member.codeCount) {
    const int32_t kind = EnclosureGroupKind(member.group, code);
    const int32_t slot = EnclosureCurrentSlot(kind);
    double v[6] = {};  // a legend shows up to six box values
    box.LegendValues(v);
    std::snprintf(EnclosureSlotLegend(kind, slot), kLegendBytes, member.legends[code], v[0], v[1],
                  v[2], v[3], v[4], v[5]);
    EnclosureLastWrittenSlot = slot;
    AdvanceEnclosureSlot(kind);
  }
  SetDriverInt(*CurrentDriverRecord, kFieldLastType, int32_t(member.type) + 1);
  return 0;
}

// The slot a code writes its values into, or null for a code the member does not have.
inline float* CodeSlot(const MemberTable& member, int32_t code) {
  if (code < 0 || code >= member.codeCount) return nullptr;
  const int32_t kind = EnclosureGroupKind(member.group, code);
  return kind < 0 ? nullptr : EnclosureSlot(kind, EnclosureCurrentSlot(kind));
}

inline float Db(double power, double floor) {
  return static_cast<float>(10.0 * std::log10(power + floor));
}

// ---- Response, vent and cone members (single precision) -----------------------------------
// The bins are independent, so the pass loops of kPassLanes neighbouring bins run side by side
// (each pass's long chain of roots and divisions then overlaps with its neighbours'); the
// results go out bin by bin in grid order. With the finite-element box the bins run one by
// one, so that a solver error leaves exactly the bins before it written.
constexpr int32_t kPassLanes = 4;

template <typename T>
struct BinWork {
  PassState<T> p;
  T re{}, bl0{};
  PassFactors<T> factors;
  T excursionScale{};  // 1000 / (Sd w): volume velocity to excursion in mm
  T bl{}, x{};
  Cx<T> zvc;
  Cx<T> coil;    // (Re + Rg) / (Zvc + Rg): the share of the drive current the coil lets through
  T coilAbs{};   // |coil|
  Cx<T> sum;     // pressure or port volume velocity of the passes
  Cx<T> behind;  // pressure of the box (the chamber) of the passes (vent member)
  bool active = true;
};

template <typename Box>
int32_t RunPassMember(const MemberTable& member, Box& box, int32_t code) {
  using T = float;
  const MemberStages& st = member.stages;
  const ComplexPair* hx = CrossoverTransfer();
  DriverValues<T> d;
  if (PrepareMember(st, d, box) != 0) return 1;
  const bool fem = d.femBrick || d.femWedge;
  FemProgressRun run;
  if (!run.Begin(fem)) return 1;

  T binRe, binBl0;
  if (!BinDriverValues(d, binRe, binBl0)) return 1;
  // The coil's inductance ("Include Le") acts on the drive and on the electrical damping of
  // the cone's branch, so on the excursion and on everything the cone moves.
  const bool coilActs = d.includeLe && (st.voiceCoil || member.output == kOutputCone);
  const RunCoil<T> coil = ResolveRunCoil(d);
  // With the finite-element box the curve is held until its last bin: a solver error or a
  // cancel leaves the slot as it was.
  float* const slotOut = CodeSlot(member, code);
  std::array<float, kGridPoints> held{};
  float* out = fem && slotOut != nullptr ? held.data() : slotOut;
  const Cx<T> quarterTurn{T(0), T(1)};  // j, exactly a quarter turn
  const bool driverOnly = (code == 3 || code == 4) && code < member.codeCount;
  // The disc of the diffraction average: the cone, or the box's own opening where it has one.
  T discCm = d.aCm;
  if constexpr (requires { box.DiscRadiusCm(); }) discCm = box.DiscRadiusCm();
  T carriedBl = binBl0;  // the BL the previous bin ended on (stages.carryBl)
  GroupDelayState gd;

  auto startBin = [&](BinWork<T>& b, int32_t i) {
    b = BinWork<T>{};
    PassState<T>& p = b.p;
    p.f = FrequencyGrid[i];
    p.w = T(kTwoPi) * p.f;
    p.hxAbs = std::sqrt(hx[i].re * hx[i].re + hx[i].im * hx[i].im);
    b.re = binRe;
    b.bl0 = binBl0;
    b.factors = BinPassFactors(d, b.re, p.w);
    b.excursionScale = T(1000) / (d.sd * p.w);
    box.BinStart(p);
    p.cas = d.cas0;
    b.bl = st.carryBl ? carriedBl : b.bl0;
    if (!FemSolve(d, p, i, run)) return false;
    b.zvc = coilActs ? coil.Z(p.w, b.re) : Cx<T>{b.re, T(0)};
    b.coil = Cx<T>{b.re + d.rg, T(0)} / (b.zvc + Cx<T>{d.rg, T(0)});
    b.coilAbs = Abs(b.coil);
    return true;
  };

  // One pass; false when the passes of the bin have ended.
  auto pass = [&](BinWork<T>& b) {
    PassState<T>& p = b.p;
    TopOfPass(d, p, b.bl, b.factors);
    const T topRat = p.za.re, topBl = b.bl, pg = p.pg;
    // The coil's impedance in the branch and the drive (only magnitudes of the excursion
    // model's flows are read, so the drive's cut enters as |coil|).
    if (coilActs) {
      p.za = p.za + CoilDampingShift(d, topBl, b.re, b.zvc);
      p.pg = pg * b.coilAbs;
    }
    box.Excursion(p, d.portNonlinear);
    p.pg = pg;
    ExcursionStep(b.excursionScale, p, b.x);
    MotorAtExcursion(d, b.x, b.bl0, b.bl, p.cas, true);
    if (PassesEnd(b.bl, p.cas)) return false;
    if (member.output == kOutputCone) return true;
    box.ResponseBox(p, d.portResonances);
    const LoadSplit<T> load = box.Split(p);
    // The driver branch with this pass's compliance; its resistance from the top of the pass,
    // or from the force factor and compliance just updated where the member asks for that.
    const T rat = st.ratAfterUpdate ? PassRat(d, p.cas, b.bl, b.factors) : topRat;
    Cx<T> zt = Cx<T>{rat, p.w * d.mas - b.factors.invW / p.cas} + load.zpar;
    if (coilActs) zt = zt + CoilDampingShift(d, st.ratAfterUpdate ? b.bl : topBl, b.re, b.zvc);
    // The cone's volume velocity pg / Zt, cut by the coil's inductance, and its shares.
    const Cx<T> cone = (p.pg * b.coil) / zt;
    if (member.output == kOutputResponse) {
      const Cx<T> g = (driverOnly ? load.driver : load.radiated) * cone;
      b.sum = b.sum + (p.f * T(kHalfSpaceLevel)) * (g * quarterTurn);
    } else {
      const Cx<T> u = (T(1) / box.PortArea()) * (load.vent * cone);
      b.sum = member.ventQuarterTurn ? b.sum - u * quarterTurn : b.sum + u;
      if constexpr (requires { box.ChamberLoad(p); })
        b.behind = b.behind + box.ChamberLoad(p) * cone;
      else
        b.behind = b.behind + load.zpar * cone;
    }
    return true;
  };

  auto finishBin = [&](BinWork<T>& b, int32_t i) {
    const PassState<T>& p = b.p;
    if (member.output == kOutputCone) {
      T x = b.x;
      if (d.isobaric) x *= T(1.4142);
      if (!out) return;
      if (code == 0)
        out[i] = x;
      else if (code == 1)
        out[i] = T(0.001) * p.w * x;
      else if (code == 2)
        out[i] = T(0.001) * p.w * b.bl * x;
      else  // the box pressure (kPa): the chamber's impedance times the cone's peak flow w Sd X
        out[i] = T(1e-6) * Abs(p.zbLumped) * p.w * d.sd * x;
      return;
    }
    const Cx<T> h{hx[i].re, hx[i].im};
    if (member.output == kOutputResponse) {
      Cx<T> pr = T(0.1) * b.sum;
      if (d.isobaric) pr = T(1.4142) * pr;
      pr = PlaceDrivers(st, d, pr, i, discCm) * h;
      if (st.transferBuffer) {
        EnclosureTransferBuffer[i] = {pr.re, pr.im};
        EnclosureTransferFrequencies[i] = FrequencyGrid[i];
      }
      if (!out) return;
      if (code == 0 || code == 3)
        out[i] = Db(double(Norm(pr)), 1e-16);
      else if (code == 1 || code == 4)
        out[i] = std::atan2(pr.im, pr.re) * kDegreesPerRadian;
      else
        StoreGroupDelay(gd, out, i, pr.re, pr.im);
      return;
    }
    // Vent output: the vent's particle velocity and the pressure behind the cone.
    Cx<T> uv = T(0.1) * b.sum;
    Cx<T> behind = T(0.1) * b.behind;
    if (d.isobaric) {
      uv = T(1.4142) * uv;
      behind = T(1.4142) * behind;
    }
    if (d.configuration >= 0 && d.configuration <= 3) uv = T(st.outputFactor[d.configuration]) * uv;
    if (!out) return;
    const T sv = box.PortArea();
    // Excursion, velocity, SPL, phase; the box pressure at the member's own code.
    switch (code == member.ventPressureCode ? 4 : code) {
      case 0:
        out[i] = T(1.414) * p.hxAbs * Abs((T(1000) / p.w) * uv);
        break;
      case 1:
        out[i] = T(1.414) * p.hxAbs * Abs(uv);
        break;
      case 2:
      case 3: {
        const Cx<T> q = (p.f * sv * T(kHalfSpaceLevel)) * (uv * h);
        out[i] =
            code == 2 ? Db(double(Norm(q)), 1e-13) : std::atan2(q.im, q.re) * kDegreesPerRadian;
        break;
      }
      default:  // kPa, peak
        out[i] = T(0.001) * T(1.414) * p.hxAbs * Abs(behind);
        break;
    }
  };

  // A BL carried from bin to bin runs the bins one after the other.
  const int32_t lanes = fem || st.carryBl ? 1 : kPassLanes;
  BinWork<T> work[kPassLanes];
  for (int32_t first = 0; first < kGridPoints; first += lanes) {
    const int32_t n = std::min(lanes, kGridPoints - first);
    for (int32_t j = 0; j < n; ++j)
      if (!startBin(work[j], first + j)) return 1;
    for (int32_t k = 0; k < kDrivePasses; ++k) {
      bool any = false;
      for (int32_t j = 0; j < n; ++j) {
        if (!work[j].active) continue;
        work[j].active = pass(work[j]);
        any = any || work[j].active;
      }
      if (!any) break;
    }
    for (int32_t j = 0; j < n; ++j) finishBin(work[j], first + j);
    carriedBl = work[n - 1].bl;
  }
  run.End();
  if (out != slotOut) std::copy(held.begin(), held.end(), slotOut);
  return FinishMember(member, box, code);
}

// ---- Impedance members (double precision) -------------------------------------------------
template <typename Box>
int32_t RunImpedanceMember(const MemberTable& member, Box& box, int32_t code) {
  using T = double;
  const MemberStages& st = member.stages;
  const ComplexPair* hx = CrossoverTransfer();
  DriverValues<T> d;
  if (PrepareMember(st, d, box) != 0) return 1;
  // The drive voltage of the power demand: before the isobaric and configuration scaling.
  const T voltage = std::sqrt(Text<T>(kFieldPin) * d.zmin);
  if (ComputeSemiInductanceModel() != 0) return 1;
  const bool fem = d.femBrick || d.femWedge;
  FemProgressRun run;
  if (!run.Begin(fem)) return 1;

  T binRe, binBl0;
  if (!BinDriverValues(d, binRe, binBl0)) return 1;
  const RunCoil<T> coil = ResolveRunCoil(d);
  float* out = CodeSlot(member, code);
  T carriedBl = binBl0;
  // With stages.refuseStalledBin, and with the finite-element box (whose solve may fail or be
  // cancelled at any bin), every bin is computed before anything is written.
  const bool holdAll = st.refuseStalledBin || fem;
  std::array<Cx<T>, kGridPoints> held;
  auto store = [&](int32_t i, Cx<T> zin) {
    ImpedanceTransferBuffer[i] = {float(zin.re), float(zin.im)};
    if (!out) return;
    const T hx2 = double(hx[i].re) * hx[i].re + double(hx[i].im) * hx[i].im;
    const T magnitude = std::sqrt(Norm(zin) + member.impedanceFloor);
    if (code == 0)
      out[i] = float(magnitude);
    else if (code == 1)
      out[i] = float(voltage * voltage * hx2 / magnitude);
    else
      out[i] = float(std::atan2(zin.im, zin.re) * kDegreesPerRadian);
  };
  for (int32_t i = 0; i < kGridPoints; ++i) {
    PassState<T> p;
    p.f = FrequencyGrid[i];
    p.w = T(kTwoPi) * p.f;
    p.hxAbs = std::sqrt(double(hx[i].re) * hx[i].re + double(hx[i].im) * hx[i].im);
    const T re = binRe, bl0 = binBl0;
    const PassFactors<T> factors = BinPassFactors(d, re, p.w);
    const T scale = T(1000) / (d.sd * p.w);
    box.BinStart(p);
    p.cas = d.cas0;
    if (!FemSolve(d, p, i, run)) return 1;

    // First loop: the compliance the drive ramp sees, summed over the passes that count.
    T bl = st.carryBl ? carriedBl : bl0, x = 0, casSum = 0;
    for (int32_t k = 0; k < kDrivePasses; ++k) {
      TopOfPass(d, p, bl, factors);
      box.Excursion(p, d.portNonlinear);
      ExcursionStep(scale, p, x);
      MotorAtExcursion(d, x, bl0, bl, p.cas, true);
      if (PassesEnd(bl, p.cas)) break;
      casSum += p.cas;
    }
    if (st.refuseStalledBin && !(casSum > 0)) return 1;

    // Second loop: the motional impedance with that compliance held.
    box.BinStart(p);
    p.cas = 0.01 * casSum;
    p.portVelocity = 0;
    if (!st.carryBl) bl = bl0;
    x = 0;
    Cx<T> zsum;
    for (int32_t k = 0; k < kDrivePasses && p.cas > 0; ++k) {
      const T qe = PassQe(d, p, re, bl);
      TopOfPass(d, p, bl, factors);
      box.Excursion(p, d.portNonlinear);
      ExcursionStep(scale, p, x);
      MotorAtExcursion(d, x, bl0, bl, p.cas, false);
      if (PassesEnd(bl, p.cas)) break;
      const T res = re * d.qms / qe;
      const T sd2 = d.sd * d.sd;
      const T cmes = d.mas * sd2 / (bl * bl);
      const T lces = p.cas * bl * bl / sd2;
      box.ImpedanceBox(p);
      const Cx<T> zpar = box.Split(p).zpar;
      const Cx<T> y = Cx<T>{1.0 / res, p.w * cmes - 1.0 / (p.w * lces)} + (sd2 / (bl * bl)) * zpar;
      zsum = zsum + Inverse(y);
    }
    Cx<T> zin = 0.01 * zsum;

    // The coil of the run, one driver's; the configuration's factor on the whole. Without
    // "Include Le" the run's coil is Re alone, here as in the response and the cone: the curve
    // shows the impedance of the circuit whose level and excursion the other members show.
    zin = zin + (d.includeLe ? coil.Z(p.w, re) : Cx<T>{re, T(0)});
    if (d.configuration == 1) zin = 0.5 * zin;
    if (d.configuration == 2) zin = 2.0 * zin;
    carriedBl = bl;
    if (holdAll)
      held[i] = zin;
    else
      store(i, zin);
  }
  run.End();
  if (holdAll)
    for (int32_t i = 0; i < kGridPoints; ++i) store(i, held[i]);
  return FinishMember(member, box, code);
}

}  // namespace kv::member_engine
