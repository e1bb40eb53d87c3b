// The frame every enclosure impedance model runs (impedance_models.h): read and check the
// driver and box texts, scale the driver by the isobaric and configuration choices, then at
// each grid point ramp the drive up in at most 100 passes while BL and the suspension
// compliance follow the accumulated excursion, average the motional impedance of the passes
// and add the voice coil. A model supplies its box as a policy (below); the free-air driver
// and the sealed tweeter are small-signal and run `RunSmallSignalModel` instead.
//
// This is its own policy, apart from the enclosure members' impedance stage
// (member_engine.h): one pass loop with the mechanical motor laws always applied, the
// mechanical loss Rms in the motional impedance, the coupling factor K of the driver pair
// or quad, and the result in the driver's impedance curves rather than the curve store.
//
// A box policy (derive from BoxBase, whose defaults a box hides where it differs) provides:
//   bool Parse(record)             its texts; false when one is out of range (silent)
//   int32_t Constants(driver)      its run constants from the scaled driver: kGoOn,
//                                  kStopWithoutCurves after a message of its own, or 1 for
//                                  a data error
//   void AtPoint(w, f)             the loads of one grid point; its vents back at their start
//   cd Ztot(zd)                    the impedance the drive pressure sees, with zd = Ra + j X
//   cd Load(w)                     the box load Zl of the motional impedance of this pass
// and may hide:
//   LimitMessage()                 a limit refusal after the semi-inductance test: its
//                                  message, "" for a silent refusal, null to go on
//   ScaleDriver(driver)            further configuration factors of its own
//   SoundSpeed()                   the speed of sound of Cas0 and the radiation term
//   Mas(driver)                    the driver's acoustic mass (Mms / Sd^2 by default)
//   VentStep(zd, pg, kt)           the vents' speed step at the start of a pass
//   kCoupled, excursionScale, LoadArea(driver), FinalFactor(configuration)
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>

#include "numerics/constants.h"
#include "records/driver_record.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/line_model.h"
#include "crossover/solver/circuit_transfer.h"
#include "enclosure/solver/member_skeleton.h"
#include "enclosure/solver/motor_nonlinearity.h"
#include "enclosure/solver/voice_coil_models.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv::impedance_frame {

using cd = std::complex<double>;

constexpr double kRho = double(kAirDensity);
constexpr double kC = double(kSoundSpeed);
constexpr double kModelPi = kExactPi;
constexpr double kModelTwoPi = kExactTwoPi;
// rho c^2 of the boxes' compliances, with the speed of sound of free air.
constexpr double kRhoC2 = kRho * kC * kC;
constexpr int32_t kGoOn = 0;
constexpr int32_t kStopWithoutCurves = 2;  // refused after a message; the run reports success

inline cd Par(cd a, cd b) {
  return a * b / (a + b);
}

// A box of volume v (m^3) with loss q tuned at wref: the loss resistance across the
// compliance, Rl / (1 + j w C Rl), Rl = q / (wref C).
struct LossyBox {
  double c = 0, rl = 0;
  void Set(double volume, double q, double wref) {
    c = volume / kRhoC2;
    rl = q / (wref * c);
  }
  cd Z(double w) const { return rl / cd(1.0, w * c * rl); }
};

// The driver's values of one run, after the isobaric and configuration scaling.
struct Driver {
  double rg = 0, fs = 0, qms = 0, qes = 0, vas = 0, bl = 0, re = 0, pin = 0, mms = 0, zmin = 0;
  double diameter = 0;  // cm, as typed
  double r = 0;         // cone radius, m
  double sd = 0, mas = 0, cas0 = 0, c = kC;
  double leb = 0, ke = 0, le = 0, rss = 0, r5 = 0;
  int32_t configuration = 0, coilModel = 0;
  bool isobaric = false;
};

// What a box has unless it says otherwise.
struct BoxBase {
  static constexpr bool kCoupled = true;
  double excursionScale = 1000.0;
  const char* LimitMessage() const { return nullptr; }
  void ScaleDriver(Driver&) const {}
  double SoundSpeed() const { return kC; }
  double Mas(const Driver& d) const { return d.mms / (d.sd * d.sd); }
  void VentStep(cd, double, double) {}
  double LoadArea(const Driver& d) const { return d.sd; }
  double FinalFactor(int32_t) const { return 1.0; }
};

// A port of radius rv on a chamber of compliance cb, volume (m^3) and tuning f (Hz), angular
// tuning wt, loss qp: its lumped values, which the speed of the air in it changes pass by pass,
// and the pipe-resonance branch of its impedance stage.
struct Vent {
  double rv = 0, sv = 0, lv = 0, cv = 0, wt = 0, rap0 = 0, map0 = 0;
  double rap = 0, map = 0, vacc = 0;
  void Set(double radius, double volume, double f, double cb, double wtune, double qp);
  void Reset() {
    rap = rap0;
    map = map0;
    vacc = 0;
  }
  cd Z(double w) const { return {rap, w * map}; }
  // The speed term of one pass from the vent's volume velocity uv; kt = K |T|.
  void Update(cd uv, double kt);
  // The impedance stage's vent: the lumped port across its pipe-resonance branch, with the
  // speed of sound c of the branch's line term.
  cd Stage(double w, double c) const;
};

// The port radius with the fallbacks of the two- and four-port texts (m).
double PortRadius(const DriverRecord& r);

// The shared steps of the large-signal frame, as plain functions the template below calls.
// Steps 2 (driver texts and their tests) and 3 (semi-inductance entry): 0 to go on, 1 refused.
int32_t ReadDriver(Driver& d);
int32_t SemiInductanceEntry(Driver& d);
// Step 4: driver positions, cone diameter and distances, with their messages.
int32_t PlaceDrivers(const Driver& d);
// Steps 5 and 6 (isobaric and configuration scaling of Vas, Mms, r, Pin).
void ScaleDriver(Driver& d);
// The crossover transfer of the run: the circuit's when the driver includes it and the solve
// succeeds, else 1 + 0j at every grid point. Also rebuilds the plots' grid from the range codes.
void PrepareRun();
// Step 10a and 10b of grid point i: the coupling factor, Re and BL0.
double Coupling(const Driver& d, double w);
void HotDriver(const Driver& d, double& re, double& bl0);
// The models heat the coil where the driver gives thermal data: data given in part, without a
// value the heat needs, is said and the run refused (1) rather than run cold; else 0.
int32_t CheckCoilHeat();
// One pass's steps 11a: the driver's loop impedance Ra + j X, the drive pg and ws'.
struct PassTerms {
  cd zd;
  double pg = 0, ws = 0;
};
PassTerms DriverPass(const Driver& d, double w, double re, double bl, double cas);
// Step 11d: BL and Cas at the accumulated excursion (mm).
void MotorLaws(double xacc, double bl0, double cas0, double& bl, double& cas);
// Step 13: the voice coil by the model chosen, with the run's Re; the expanded model's four
// L-R sections apart, as `CoilSections`.
cd VoiceCoil(const Driver& d, double w, double re);
// The expanded model's L-R sections in series (zero for the other models). Their values carry
// the configuration's scaling already, so a run scales them by `SectionScale` instead of its
// final factor: every part of the impedance meets the pair's factor once.
cd CoilSections(const Driver& d, double w);
double SectionScale(const Driver& d, double finalFactor);
// Step 14 at point i, and step 15.
void StorePoint(int32_t i, cd z);
void FinishRun();
// A message of the models, owned by the driver editor's plot window.
void ShowModelMessage(const char* text);

template <typename Box>
int32_t RunModel(Box& box) {
  PrepareRun();
  Driver d;
  if (ReadDriver(d) != 0) return 1;
  if (!box.Parse(*CurrentDriverRecord)) return 1;
  if (SemiInductanceEntry(d) != 0) return 1;
  if (const char* message = box.LimitMessage()) {
    if (*message != '\0') ShowModelMessage(message);
    return 1;
  }
  if (PlaceDrivers(d) != 0) return 1;
  ScaleDriver(d);
  box.ScaleDriver(d);
  ComputeMotorNonlinearity();
  d.sd = kModelPi * d.r * d.r;
  d.c = box.SoundSpeed();
  d.cas0 = d.vas / (kRho * d.c * d.c);
  d.mas = box.Mas(d);
  if (const int32_t status = box.Constants(d); status != kGoOn)
    return status == kStopWithoutCurves ? 0 : 1;
  if (ComputeSemiInductanceModel() != 0) return 1;
  if (CheckCoilHeat() != 0) return 1;

  const ComplexPair* transfer = CircuitTransferBuffer;
  double bl = d.bl;  // the running BL carries from point to point
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double w = kModelTwoPi * double(FrequencyGrid[i]);
    box.AtPoint(w, double(FrequencyGrid[i]));
    const double k = Box::kCoupled ? Coupling(d, w) : 1.0;
    double re, bl0;
    HotDriver(d, re, bl0);
    const double tAbs = std::hypot(double(transfer[i].re), double(transfer[i].im));
    double cas = d.cas0, xacc = 0;
    cd sum;
    for (int32_t pass = 0; pass < kDrivePasses; ++pass) {
      const PassTerms t = DriverPass(d, w, re, bl, cas);
      box.VentStep(t.zd, t.pg, k * tAbs);
      const cd u = t.pg / box.Ztot(t.zd);
      xacc += 0.1 * 1.414 * std::abs(box.excursionScale * k * u / (d.sd * w)) * tAbs;
      MotorLaws(xacc, bl0, d.cas0, bl, cas);
      if (bl < 0.01 || !(cas > 0)) break;
      const double rms = 1.0 / (t.ws * cas * d.qms);
      const double area = box.LoadArea(d);
      const cd driver(rms, w * d.mas - 1.0 / (w * cas));
      sum += 1.0 / ((d.sd * d.sd / (bl * bl)) * driver + (area * area / (bl * bl)) * box.Load(w));
    }
    const cd z = 0.01 * sum + VoiceCoil(d, w, re);
    const double factor = box.FinalFactor(d.configuration);
    StorePoint(i, factor * z + SectionScale(d, factor) * CoilSections(d, w));
  }
  FinishRun();
  return 0;
}

// The free-air driver (`tweeter` false) and the sealed tweeter: small-signal, no pass loop.
int32_t RunSmallSignalModel(bool tweeter);

}  // namespace kv::impedance_frame
