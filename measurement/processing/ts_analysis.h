// Thiele-Small parameters from measured impedance curves: the resonance and
// half-power rule, the free-air Q values, the start values of the voice-coil
// loss model Zvc = Re + Kr w^Xr + j Ki w^Xi, the motional branch's equivalent
// circuit, and the test-box, added-mass and filled-box methods. Pure
// functions of the curves on the frequency grid and the typed values; each
// result says how far its command got, so that the page writes exactly the
// texts of the steps that ran.
#pragma once

#include <array>
#include <cstdint>

#include "store/global_store.h"

namespace kv {

// One grid point of a captured curve: magnitude in ohms, phase in degrees.
struct TsPoint {
  float magnitude;
  float phase;
};
using TsCurve = std::array<TsPoint, kGridPoints>;

// The page's captured curves and the fit's target and model: program-wide,
// apart from every other screen's scratch buffers.
extern TsCurve TsFreeAirImpedance;
extern TsCurve TsModifiedImpedance;
extern TsCurve TsFilledBoxImpedance;
extern TsCurve TsFitTarget;
extern TsCurve TsModelImpedance;

// The plot's curve slots: words 0..749 values, 750 the visible flag (1.0
// shown), 751..755 the pen (red, green, blue, width, type), 756 spare.
constexpr int32_t kTsPlotSlotCount = 15;
constexpr int32_t kTsPlotWords = 757;
constexpr int32_t kTsVisibleWord = 750;
constexpr int32_t kTsModelMagnitudeSlot = 9;
constexpr int32_t kTsModelPhaseSlot = 10;
extern float TsPlotCurves[kTsPlotSlotCount][kTsPlotWords];

// Results of the box methods, zero at start-up and kept until the program ends.
struct TsBoxResultValues {
  float fsb, zsb, qmb, qeb, qtb;
  float vas;         // litres
  float testVolume;  // litres
  float testMass;    // kg
  float fbf, zbf, qmf, qef;
  float ratio, qmc, qb;
  float boxLower, boxUpper;        // half-power frequencies of the box curve
  float filledLower, filledUpper;  // and of the filled-box curve
};
extern TsBoxResultValues TsBoxResults;

// Resonance: the first i in 0..748 with P(i) > 0 and P(i + 1) < 0, else 749.
struct TsResonance {
  int32_t index;
  double f;
  double z;
};
TsResonance FindTsResonance(const TsCurve& curve, const float* grid);

// Why the free-air analysis stopped short of Qt.
enum class TsFreeAirStop : int32_t {
  None,         // complete, or refused for Re or Zs (reached 0)
  NoResonance,  // the phase does not fall through zero on the grid: Fs lies outside it
  NoPeak,       // Zs is not above Re: no half-power points
  BelowStart,   // the lower half-power point lies below the grid's first frequency
  AboveStop,    // the upper one above its last
};

// The free-air analysis. `reached`: 0 refused (Re or Zs not positive, the
// message), 1 Fs and Zs, 2 Qm, 3 Qe, 4 Qt (complete); below 4 `stop` says why.
struct TsFreeAir {
  int32_t reached = 0;
  TsFreeAirStop stop = TsFreeAirStop::None;
  TsResonance resonance{};
  double fs = 0, zs = 0, qm = 0, qe = 0, qt = 0;
  double lower = 0, upper = 0;  // half-power frequencies
};
TsFreeAir AnalyseTsFreeAir(const TsCurve& curve, const float* grid, double re);

// Q values of a curve around its resonance (shared by the box curves):
// `reached` 0 refused (Re or Zr zero), 1 resonance only, 2 Qm, 3 Qe.
struct TsCurveQ {
  int32_t reached = 0;
  TsResonance resonance{};
  double qm = 0, qe = 0, lower = 0, upper = 0;
};
TsCurveQ AnalyseTsBoxCurve(const TsCurve& curve, const float* grid, double re);

// Start values of the voice-coil model from the curve at Fl and Fh, with the
// true real and imaginary parts of Z - Re: R = |Z| cos P - Re, X = |Z| sin P,
// Xr and Xi the slopes between the two points, Kr = R1 / w1^Xr, Ki = X1 / w1^Xi.
enum class TsStartStatus : int32_t {
  Range,          // Fl or Fh above the grid, or both on one grid point
  NotRising,      // resistive parts not positive or not rising
  PhaseNegative,  // reactive parts not positive or not rising (Kr, Xr valid)
  Done,
};
struct TsVoiceCoilStart {
  TsStartStatus status = TsStartStatus::Range;
  int32_t low = 0, high = 0;  // grid indices of Fl and Fh
  // The voice coil's resistive part |Zin| cos(phase) - Re at Fl and Fh.
  double resistiveLow = 0, resistiveHigh = 0;
  double kr = 0, xr = 0, ki = 0, xi = 0;
};
TsVoiceCoilStart VoiceCoilStartValues(const TsCurve& curve, const float* grid, double re, double fl,
                                      double fh);

// The motional branch as a parallel Cp, Lp, Rp; T = 1 / (2 pi Fs).
struct TsMotionalCircuit {
  bool valid = false;  // Fs, Re, Qm and Qe positive
  double cp = 0, lp = 0, rp = 0;
};
TsMotionalCircuit MotionalCircuit(double fs, double re, double qm, double qe);

constexpr double kAirDensity = 1.18;

// What the two methods derive after Vas (Delta V) or Mms (Delta M):
// `reached` counts the texts written in the order Vas/Mms, Mms/Vas, BL,
// efficiency, Le, Rms; a step whose value is not finite ends the count there.
// `refused` is set when the test-box data give Vas <= 0 (Delta V) or the test
// mass gives Mms <= 0 (Delta M): nothing is written then.
struct TsMethodResult {
  int32_t reached = 0;
  bool refused = false;
  double vas = 0, mms = 0, bl = 0, eta = 0, spl = 0, le = 0, rms = 0;
  double sd = 0;
};
enum TsMethodStep : int32_t {
  kTsFirstValue = 1,   // Vas (Delta V) or Mms (Delta M)
  kTsSecondValue = 2,  // Mms (Delta V) or Vas (Delta M)
  kTsBl = 3,
  kTsEfficiency = 4,
  kTsLe = 5,
  kTsRms = 6,
};
// Delta V with the free-air analysis and the box curve's Q values (reached 3).
TsMethodResult TsDeltaV(const TsFreeAir& freeAir, const TsCurveQ& box, double vb, double re,
                        double diameterCm, double c, const TsCurve& freeAirCurve,
                        const float* grid);
// Delta M with the free-air analysis and the loaded resonance Fsb; mass in kg.
TsMethodResult TsDeltaM(const TsFreeAir& freeAir, double fsb, double mass, double re,
                        double diameterCm, double c, const TsCurve& freeAirCurve,
                        const float* grid);
// Efficiency SPL of eta: 112.2 + 10 log10 eta.
double TsEfficiencySpl(double eta);

// Calculate Qb from the free air, the empty and the filled box analyses:
// `computed` when Qb came out, `filledGreater` for the Qmc <= Qmf warning.
struct TsQbResult {
  bool computed = false;
  bool filledGreater = false;
  double ratio = 0, qmc = 0, qb = 0;
};
TsQbResult TsCalculateQb(const TsFreeAir& freeAir, const TsCurveQ& box, const TsCurveQ& filled);

}  // namespace kv
