/*
 * Derives loudspeaker parameters from impedance curves sampled on a common frequency grid.
 * FindTsResonance locates the peak by its phase crossing, HalfPowerPoints measures the width
 * around it, and the two analysis functions turn both into Q values. TsDeltaV, TsDeltaM and
 * TsCalculateQb take such analyses as input, so the curves have to be analysed first; the two
 * methods share MotorFromMass once the moving mass is known. The functions work on their arguments
 * alone and do not name the global curves and results defined here.
 */
#include "measurement/processing/ts_analysis.h"

#include <cmath>

#include "numerics/angle_factors.h"
#include "numerics/constants.h"

namespace kv {

TsCurve TsFreeAirImpedance{};
TsCurve TsModifiedImpedance{};
TsCurve TsFilledBoxImpedance{};
TsCurve TsFitTarget{};
TsCurve TsModelImpedance{};
float TsPlotCurves[kTsPlotSlotCount][kTsPlotWords] = {};
TsBoxResultValues TsBoxResults{};

namespace {

// Half-power points: from the resonance outwards, the first grid points whose
// magnitude falls to Zx = Re sqrt(Zr / Re). False when either is missing,
// below 0.9 Hz, or both are the same point.
bool HalfPowerPoints(const TsCurve& c, const float* grid, int32_t r, double zx, double* lower,
                     double* upper) {
  // Both searches start at r itself, so a resonance already at or below zx yields the same point
  // twice and is rejected at the end. Nothing is interpolated: the measured width is only as fine
  // as the grid.
  int32_t up = -1, down = -1;
  for (int32_t k = r; k < kGridPoints && up < 0; ++k)
    if (c[size_t(k)].magnitude <= zx) up = k;
  for (int32_t k = r; k >= 0 && down < 0; --k)
    if (c[size_t(k)].magnitude <= zx) down = k;
  if (up < 0 || down < 0) return false;
  *upper = grid[up];
  *lower = grid[down];
  return !(*lower < 0.9 || *upper < 0.9 || *upper == *lower);
}

// Takes the first point strictly above f. The last index is also the fallback when no point
// qualifies, so the caller has to compare f with the returned point.
int32_t FirstAbove(const float* grid, double f) {
  for (int32_t i = 0; i < kGridPoints - 1; ++i)
    if (grid[i] > f) return i;
  return kGridPoints - 1;
}

// Sd in m^2 from the diameter in cm, as the page has always computed it.
double PistonArea(double diameterCm) {
  // This is pi d^2 / 4 with cm^2 turned into m^2: a diameter of 20 cm gives about 0.0314 m^2.
  return kExactPi * diameterCm * diameterCm * 2.5e-5;
}

// BL, efficiency and Le from Mms (kg), continuing `out` at step kTsBl.
// A step whose value is not a finite number ends the method there: nothing
// that is not a number reaches a text or a record.
void MotorFromMass(const TsFreeAir& fa, double re, const TsCurve& freeAirCurve, const float* grid,
                   TsMethodResult& out) {
  // Solves Qe = 2 pi Fs Re Mms / BL^2 for BL, so out.mms has to be set before the call; eta below
  // also needs out.sd.
  out.bl = std::sqrt(2.0 * M_PI * fa.fs * re * out.mms / fa.qe);
  if (!std::isfinite(out.bl)) return;
  out.reached = kTsBl;
  // Eta is a fraction, not a percentage: 0.01 becomes 92.2 dB. An eta of 0 would give minus
  // infinity there, which the finite test stops.
  out.eta = 0.000544 * out.bl * out.bl * out.sd * out.sd / (re * out.mms * out.mms);
  out.spl = TsEfficiencySpl(out.eta);
  if (!std::isfinite(out.eta) || !std::isfinite(out.spl)) return;
  out.reached = kTsEfficiency;
  // Le is taken where the phase first turns from negative to positive. There the coil's inductance
  // cancels the reactance of the moving mass, so Le = BL^2 / (w^2 Mms); the factor 1000 gives
  // millihenries.
  int32_t j = kGridPoints - 1;
  for (int32_t i = 0; i < kGridPoints - 1; ++i)
    if (freeAirCurve[size_t(i)].phase < 0.0f && freeAirCurve[size_t(i + 1)].phase > 0.0f) {
      j = i;
      break;
    }
  const double w = 2.0 * M_PI * grid[j];
  out.le = 1000.0 / (w * w * out.mms / (out.bl * out.bl));
  if (!std::isfinite(out.le)) return;
  out.reached = kTsLe;
}

}  // namespace

TsResonance FindTsResonance(const TsCurve& c, const float* grid) {
  // The last index doubles as the mark for "no crossing", which AnalyseTsFreeAir tests. Otherwise
  // the first crossing wins, and the grid point just before it is the resonance.
  int32_t r = kGridPoints - 1;
  for (int32_t i = 0; i < kGridPoints - 1; ++i)
    if (c[size_t(i)].phase > 0.0f && c[size_t(i + 1)].phase < 0.0f) {
      r = i;
      break;
    }
  return {r, grid[r], c[size_t(r)].magnitude};
}

TsFreeAir AnalyseTsFreeAir(const TsCurve& c, const float* grid, double re) {
  TsFreeAir out;
  out.resonance = FindTsResonance(c, grid);
  out.fs = out.resonance.f;
  out.zs = out.resonance.z;
  // The negated comparisons refuse NaN as well as zero and negative values.
  if (!(re > 0.0) || !(out.zs > 0.0)) return out;
  out.reached = 1;
  if (out.resonance.index == kGridPoints - 1) {
    out.stop = TsFreeAirStop::NoResonance;
    return out;
  }
  const double zx = re * std::sqrt(out.zs / re);
  if (!HalfPowerPoints(c, grid, out.resonance.index, zx, &out.lower, &out.upper)) {
    if (!(out.zs > zx))
      out.stop = TsFreeAirStop::NoPeak;
    else if (!(out.lower >= 0.9))  // not found (0) or below the 0.9 Hz the rule takes
      out.stop = TsFreeAirStop::BelowStart;
    else
      out.stop = TsFreeAirStop::AboveStop;
    return out;
  }
  // Example: Re = 6 and Zs = 54 give a ratio of 9 and zx = 18. With Fs = 40 and half-power points
  // at 30 and 54 Hz, Qm = 3 * 40 / 24 = 5, Qe = 5 / 8 = 0.625 and Qt is about 0.556.
  out.qm = std::sqrt(out.zs / re) * out.fs / (out.upper - out.lower);
  out.reached = 2;
  if (out.zs / re - 1.0 == 0.0) return out;
  out.qe = out.qm / (out.zs / re - 1.0);
  out.reached = 3;
  if (out.qm + out.qe == 0.0) return out;
  out.qt = out.qm * out.qe / (out.qm + out.qe);
  out.reached = 4;
  return out;
}

TsCurveQ AnalyseTsBoxCurve(const TsCurve& c, const float* grid, double re) {
  TsCurveQ out;
  out.resonance = FindTsResonance(c, grid);
  const double z = out.resonance.z;
  if (re == 0.0 || z == 0.0) return out;
  out.reached = 1;
  // A missing resonance needs no test of its own: from the last grid index the searches find
  // either no upper point or the same point twice, so the result stays at 1.
  if (!HalfPowerPoints(c, grid, out.resonance.index, re * std::sqrt(z / re), &out.lower,
                       &out.upper))
    return out;
  out.qm = std::sqrt(z / re) * out.resonance.f / (out.upper - out.lower);
  out.reached = 2;
  if (z / re - 1.0 == 0.0) return out;
  out.qe = out.qm / (z / re - 1.0);
  out.reached = 3;
  return out;
}

TsVoiceCoilStart VoiceCoilStartValues(const TsCurve& c, const float* grid, double re, double fl,
                                      double fh) {
  TsVoiceCoilStart out;
  out.low = FirstAbove(grid, fl);
  out.high = FirstAbove(grid, fh);
  // One grid point for both frequencies leaves no slope to measure.
  if (fl > grid[out.low] || fh > grid[out.high] || out.low == out.high) return out;
  const TsPoint p1 = c[size_t(out.low)], p2 = c[size_t(out.high)];
  const double w1 = 2.0 * M_PI * grid[out.low], w2 = 2.0 * M_PI * grid[out.high];
  const double a1 = p1.phase / kCurveDegreesPerRadian, a2 = p2.phase / kCurveDegreesPerRadian;
  // The curve stores degrees, hence the conversion above. Re is taken off the real part only,
  // since it has no reactance.
  const double r1 = p1.magnitude * std::cos(a1) - re, r2 = p2.magnitude * std::cos(a2) - re;
  out.resistiveLow = r1;
  out.resistiveHigh = r2;
  // Status is set to the reason of the coming test before that test runs, so an early return
  // already carries it.
  out.status = TsStartStatus::NotRising;
  if (!(r1 > 0.0 && r2 > 0.0 && r2 >= r1)) return out;
  const double span = std::log10(w2 / w1);
  // The exponent is the slope on logarithmic axes: a resistance that doubles while w grows
  // fourfold gives Xr = 0.5. Kr then makes the power law pass through both points.
  out.xr = std::log10(r2 / r1) / span;
  out.kr = r1 / std::pow(w1, out.xr);
  out.status = TsStartStatus::PhaseNegative;
  const double x1 = p1.magnitude * std::sin(a1), x2 = p2.magnitude * std::sin(a2);
  if (!(x1 > 0.0 && x2 > 0.0 && x2 >= x1)) return out;
  out.xi = std::log10(x2 / x1) / span;
  out.ki = x1 / std::pow(w1, out.xi);
  out.status = TsStartStatus::Done;
  return out;
}

TsMotionalCircuit MotionalCircuit(double fs, double re, double qm, double qe) {
  TsMotionalCircuit out;
  if (fs <= 0.0 || re <= 0.0 || qm <= 0.0 || qe <= 0.0) return out;
  const double t = 1.0 / (kExactTwoPi * fs);
  out.valid = true;
  out.cp = t * qe / re;
  out.lp = t * re / qe;
  // Equals Zs - Re when the Q values come from AnalyseTsFreeAir: Re = 6, Qm = 5 and Qe = 0.625
  // give 48, the 54 ohm peak less 6.
  out.rp = re * qm / qe;
  return out;
}

double TsEfficiencySpl(double eta) {
  return 112.2 + 10.0 * std::log10(eta);
}

TsMethodResult TsDeltaV(const TsFreeAir& fa, const TsCurveQ& box, double vb, double re,
                        double diameterCm, double c, const TsCurve& freeAirCurve,
                        const float* grid) {
  TsMethodResult out;
  if (fa.reached < 3 || box.reached < 3) return out;
  // Example: Fs = 40, Qe = 0.5 and a box curve with 60 Hz and 0.75 give 45 / 20 - 1 = 1.25, so a
  // 20 litre box means Vas = 25 litres.
  out.vas = (box.resonance.f * box.qe / (fa.fs * fa.qe) - 1.0) * vb;
  // A box curve that does not raise Fs Qe gives no compliance: refused whole.
  if (!(out.vas > 0.0) || !std::isfinite(out.vas)) {
    out.refused = true;
    return out;
  }
  out.reached = kTsFirstValue;
  if (diameterCm <= 0.0) return out;
  out.sd = PistonArea(diameterCm);
  if (c == 0.0 || fa.fs <= 0.0) return out;
  // The factor 0.001 turns litres into m^3. Mms is then the mass that resonates with this
  // compliance at Fs.
  const double cms = 0.001 * out.vas / (kAirDensity * c * c * out.sd * out.sd);
  out.mms = 1.0 / (39.47841760435743 * fa.fs * fa.fs * cms);
  out.reached = kTsSecondValue;
  MotorFromMass(fa, re, freeAirCurve, grid, out);
  if (c <= 0.0) return out;
  // The driver's and the box's compliances in series: Vb Vas / (Vb + Vas).
  const double cmb =
      0.001 * (vb * out.vas / (vb + out.vas)) / (kAirDensity * c * c * out.sd * out.sd);
  const double qmb = box.qm;
  // Solves Qmb = 1 / (2 pi Fb Rms Cmb) for Rms, so the frequency, Q and compliance must all belong
  // to the driver in the box.
  out.rms = 1.0 / (2.0 * M_PI * box.resonance.f * qmb * cmb);
  if (!std::isfinite(out.rms)) return out;
  out.reached = kTsRms;
  return out;
}

TsMethodResult TsDeltaM(const TsFreeAir& fa, double fsb, double mass, double re, double diameterCm,
                        double c, const TsCurve& freeAirCurve, const float* grid) {
  TsMethodResult out;
  if (fa.reached < 3) return out;
  // The added mass has to lower the resonance. These cases return with reached 0 and refused
  // unset, unlike the refusal below.
  if (fa.fs == fsb || fa.fs < fsb || mass == 0.0) return out;
  // Example: Fs = 40 and Fsb = 32 give 1.5625 - 1 = 0.5625, so 0.009 kg added means Mms = 0.016
  // kg. An Fsb of 0 makes the divisor infinite and Mms 0, which is refused.
  out.mms = mass / (fa.fs * fa.fs / (fsb * fsb) - 1.0);
  // A mass that gives no positive moving mass (a negative test mass) is refused whole.
  if (!(out.mms > 0.0) || !std::isfinite(out.mms)) {
    out.refused = true;
    return out;
  }
  out.reached = kTsFirstValue;
  const double cms = 1.0 / (kExactTwoPi * kExactTwoPi * fa.fs * fa.fs * out.mms);
  if (diameterCm <= 0.0 || c <= 0.0) return out;
  out.sd = PistonArea(diameterCm);
  out.vas = kAirDensity * c * c * out.sd * out.sd * cms * 1000.0;
  if (!(out.vas > 0.0) || !std::isfinite(out.vas)) return out;
  out.reached = kTsSecondValue;
  MotorFromMass(fa, re, freeAirCurve, grid, out);
  return out;
}

TsQbResult TsCalculateQb(const TsFreeAir& fa, const TsCurveQ& box, const TsCurveQ& filled) {
  TsQbResult out;
  if (filled.resonance.f * fa.qm > 0.0) {
    out.ratio = fa.fs * filled.qe / (filled.resonance.f * fa.qe);
    out.qmc = box.qm * std::sqrt(out.ratio);
  }
  if (out.qmc <= filled.qm) {
    out.filledGreater = true;
    return out;
  }
  // Losses add as reciprocals, 1 / Qmf = 1 / Qmc + 1 / Qb: Qmc = 6 and Qmf = 4 give 24 / 2 = 12.
  // The return above keeps the divisor positive.
  out.qb = filled.qm * out.qmc / (out.qmc - filled.qm);
  out.computed = true;
  return out;
}

}  // namespace kv
