// The equalizer's solves on the crossover's network engine, at the grid points. The network
// is solved into scratch first; only when every point solved are the transfers, curves and
// bins written.
#include "dsp/solver/equalizer_solve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "crossover/networks/filter_inputs.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/dsp_network_setup.h"
#include "dsp/solver/equalizer_boost_fill.h"
#include "dsp/solver/equalizer_tails.h"
#include "dsp/solver/fir_design.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "numerics/angle_factors.h"
#include "numerics/fft.h"
#include "numerics/frequency_ranges.h"
#include "numerics/minimum_phase.h"
#include "records/dsp_setting_ranges.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/digital_filter_settings.h"
#include "store/equalizer_settings.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using EqComplex = std::complex<double>;

constexpr double kEqTwoPi = 6.283185307179586;  // the delays use the exact value
constexpr double kEqPi = 3.141592653589793;
constexpr int32_t kEqFirstWorkPoint = 79;  // work-grid point of grid point 0
constexpr float kEqSingularShift = 0.08f;
constexpr int32_t kEqPortKind = 6;
constexpr int32_t kBoostMaxOrder = 8;  // the steepest roll-off the limit places
constexpr int32_t kEqNodalSuffix = 2;  // "Please reconnect network differently 2"
constexpr float kEqOpenSiemens = 1e-8f;
// What the filter's ripple may add to the boost where it plays: the roll-offs hold this much
// below the largest boost.
constexpr double kEqPlayedRippleDb = 0.3;
// Designs again of an output whose taps play past the largest boost, and what each adds to the
// margin beyond the excess it found.
constexpr int32_t kEqBoostRounds = 4;
constexpr double kEqBoostStepDb = 0.05;
// What the taps are held below the largest boost, for the points between those they are
// checked at.
constexpr double kEqBoostHeadroomDb = 0.02;
// The most margin the rounds give before the output is refused.
constexpr double kEqBoostMarginCapDb = 6.0;

ComplexPair g_eq_transfers[kEqualizerOutputs - 1][kEqualizerGridPoints];  // outputs 2..5
int32_t g_eq_refused_output = 0;  // the first output the last design solve refused, 0: none
EqualizerBoostLimit g_eq_limits[kEqualizerOutputs];
ComplexPair g_eq_network[kEqualizerOutputs][kEqualizerGridPoints];  // a solve's H_d

// The record selector t draws on: 0 the current driver, 1..5 the one slot t's kind names.
const DriverRecord* SelectorRecord(int32_t t) {
  if (t == 0) return CurrentDriverRecord;
  const int32_t kind = SystemDriverSlots.driver_kinds[t - 1];
  if (kind == kEqPortKind) return nullptr;
  return DriverRecordOfKind(kind);
}

// Both tails of a driver's minimum-phase response as they are applied: the corners the output
// gives, each slope the driver's read order (6 dB/Oct each) where it is known and the output's
// own where not, and the readings the extension continues.
struct DriverTailModel {
  MinimumPhaseTails tails;
  MinimumPhaseTails stated;  // the output's, as they stand
  TailReading low, high;
  int32_t lowAnchor = 0, highAnchor = 0;  // work-grid points of the last measured levels kept
};

DriverTailModel ReadDriverTails(int32_t t, const DriverRecord* record) {
  DriverTailModel model;
  model.stated = EqualizerOutputTails(std::max(t, 1));
  model.tails = model.stated;
  if (record == nullptr || PrepareHbtWorkGridFrequencies(FrequencyRangeCodes[0],
                                                         FrequencyRangeCodes[1]) != 0)
    return model;
  const float start = float(RangeStartHz(FrequencyRangeCodes[0]));
  const float stop = float(RangeStopHz(FrequencyRangeCodes[1]));
  const auto& grid = HbtWorkGrid.tables.grid;
  std::array<float, kHilbertBodePoints> level{};
  std::copy_n(record->curves.spl_db, kEqualizerGridPoints, level.begin() + kEqFirstWorkPoint);
  const int32_t k0 =
      HilbertBodeIndexBelow(grid, HilbertBodeLimitToRange(model.stated.to, start, stop));
  const int32_t k1 = std::max(
      HilbertBodeIndexBelow(grid, HilbertBodeLimitToRange(model.stated.from, start, stop)), 1);
  model.lowAnchor = k0 + 1;
  model.highAnchor = k1 - 1;
  if (model.highAnchor - model.lowAnchor < 8) return model;
  // The order a slope sets: a whole number of 6 dB/Oct steps, else none.
  const auto setOrder = [](float slope) {
    const double n = double(slope) / 6.0;
    return n >= 1.0 && std::fabs(n - std::round(n)) < 1e-6 ? int32_t(std::lround(n)) : 0;
  };
  model.low = ReadTail(grid.data(), level.data(), model.lowAnchor, model.highAnchor, true,
                       setOrder(model.stated.toSlope));
  model.high = ReadTail(grid.data(), level.data(), model.highAnchor, model.lowAnchor, false,
                        setOrder(model.stated.fromSlope));
  if (model.low.known || model.low.asRead) model.tails.toSlope = 6.0f * float(model.low.order);
  if (model.high.known) model.tails.fromSlope = 6.0f * float(model.high.order);
  return model;
}

// Why the tails of output d's driver are what they are, at its last solve: an end whose order
// the measured level leaves unknown falls at the output's own slope.
struct TailNote {
  bool lowUnknown = false, highUnknown = false;
  bool lowAsRead = false;  // the bass tail went on at the order its level reads, not the set one
  double lowHz = 0.0, highHz = 0.0;  // the tails' corners
  double lowSlope = 0.0, highSlope = 0.0;
};
TailNote g_eq_tail_notes[kEqualizerOutputs];

TailNote NoteOf(const DriverTailModel& model) {
  TailNote note;
  if (model.lowAnchor <= 0 || model.highAnchor >= kHilbertBodePoints - 1) return note;
  const auto& grid = HbtWorkGrid.tables.grid;
  note.lowUnknown = !model.low.known;
  note.lowAsRead = model.low.asRead;
  note.highUnknown = !model.high.known;
  note.lowHz = grid[size_t(model.lowAnchor)];
  note.highHz = grid[size_t(model.highAnchor)];
  note.lowSlope = model.low.asRead ? 6.0 * model.low.order : model.stated.toSlope;
  note.highSlope = model.stated.fromSlope;
  return note;
}

// Each output's tails as its last minimum-phase response applied them (the bass tail read from
// the measured phase where that read it).
DriverTailModel g_eq_models[kEqualizerOutputs];

struct EqOutput {
  int32_t d;                    // output 1..5
  int32_t t;                    // selector of its minimum-phase response
  const DriverRecord* display;  // the measured response the equalized curve shows
};

struct EqOutputChoice {
  bool all_default = true;
  int32_t count = 0;
  EqOutput list[kEqualizerOutputs];
};

// The outputs to process; 1 after the message of a slot that names no driver.
int32_t ChooseOutputs(EqOutputChoice& choice) {
  for (int32_t d = 1; d <= kEqualizerOutputs; d++)
    if (SystemDriverSlots.driver_kinds[d - 1] != 0) choice.all_default = false;
  if (choice.all_default) {
    if (CurrentDriverRecord == nullptr) return 1;
    choice.list[choice.count++] = {1, 0, CurrentDriverRecord};
    return 0;
  }
  for (int32_t d = 1; d <= kEqualizerOutputs; d++) {
    if (SystemDriverSlots.on_flags[d - 1] != 1) continue;
    char text[96];
    if (SystemDriverSlots.driver_kinds[d - 1] == kEqPortKind) {
      std::snprintf(text, sizeof text, "Slot %d Is A Port: It Has No Driver To Equalize", d);
      return WarnUser(FrameWindow, text);
    }
    const DriverRecord* record = SelectorRecord(d);
    if (record == nullptr) {
      std::snprintf(text, sizeof text, "Slot %d Has No Driver Loaded To Equalize", d);
      return WarnUser(FrameWindow, text);
    }
    choice.list[choice.count++] = {d, d, record};
  }
  return 0;
}

// The R(load) text in ohm; 0 (every loudspeaker a short) for 0, a negative value or no number.
double LoadOhms() {
  const double r = ParseFieldNumber(FilterLoadText);
  return r > 0.0 && std::isfinite(r) ? r : 0.0;
}

// Set-up and the network at the 750 points into g_eq_network; 0, or 1 after the message.
int32_t SolveNetworkIntoScratch(EqOutputChoice& choice) {
  if (!CadTablesExist() || EqualizerCurves == nullptr || EnclosureTransferBuffer == nullptr)
    return 1;
  for (int32_t d = 1; d <= kEqualizerOutputs; d++)
    if (EqualizerOutputTransfers(d) == nullptr) return 1;
  NetworkVariant variant;
  variant.drivers_are_branches = true;
  variant.branch_currents = false;
  variant.super_coupling = SuperElementCoupling::MinimumPhaseOption;
  variant.open_siemens = kEqOpenSiemens;
  variant.driver_load_ohms = LoadOhms();
  if (PrepareDspNetwork(variant, EqualizerSettings.delay_ms, kEqualizerOutputs) != 0) return 1;
  if (ChooseOutputs(choice) != 0) return 1;
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const int32_t result = SolveNetworkAtBin(i);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, FrameWindow, kEqNodalSuffix);
      return 1;
    }
    for (int32_t d = 0; d < kEqualizerOutputs; d++)
      g_eq_network[d][i] =
          SystemDriverSlots.on_flags[d] == 1 ? TracePairVoltage(d) : ComplexPair{0.0f, 0.0f};
  }
  for (int32_t d = 1; d <= kEqualizerOutputs; d++)
    std::copy_n(g_eq_network[d - 1], kEqualizerGridPoints, EqualizerOutputTransfers(d));
  return 0;
}

float LevelOf(double re, double im) {
  return static_cast<float>(10.0 * std::log10(re * re + im * im + 1e-16));
}

// |H(f)| of the Butterworth high-pass of order n at fc (or its low-pass).
double ButterworthGain(int32_t n, double f, double fc, bool highPass) {
  const double x = highPass ? fc / f : f / fc;
  return 1.0 / std::sqrt(1.0 + std::pow(x, 2.0 * n));
}

// H(f) of that Butterworth section, from its poles.
EqComplex ButterworthValue(int32_t n, double f, double fc, bool highPass) {
  const EqComplex s = highPass ? EqComplex(0.0, fc / f) : EqComplex(0.0, f / fc);
  EqComplex d = 1.0;
  for (int32_t k = 0; k < n; k++)
    d *= s - std::polar(1.0, kEqPi / 2.0 + kEqPi * (2 * k + 1) / (2.0 * n));
  // The high-pass is the low-pass at fc / f conjugated (s -> 1 / s with s = j f / fc).
  return highPass ? std::conj(1.0 / d) : 1.0 / d;
}

double MagnitudeAt(const ComplexPair* e, int32_t i) {
  return std::hypot(double(e[i].re), double(e[i].im));
}

double BoostBound() {
  return std::pow(10.0, kEqualizerMaxBoostDb / 20.0);
}

// The point of the half of the grid at one end (`low`: the bass) nearest the middle where |E|
// exceeds the largest boost; -1 when it nowhere does.
int32_t InnermostExcess(const ComplexPair* e, bool low, double marginDb) {
  const double bound = BoostBound() * std::pow(10.0, -marginDb / 20.0);
  int32_t found = -1;
  for (int32_t j = 0; j < kEqualizerGridPoints / 2; j++) {
    const int32_t i = low ? j : kEqualizerGridPoints - 1 - j;
    if (MagnitudeAt(e, i) > bound) found = i;
  }
  return found;
}

// The order of the roll-off at one end: E's steepest rise per octave towards that end over any
// octave of the end's half, in 6 dB steps (1..8).
int32_t RollOffOrder(const ComplexPair* e, bool low) {
  double riseDb = 0.0;
  for (int32_t j = 0; j < kEqualizerGridPoints / 2; j++) {
    const int32_t i = low ? j : kEqualizerGridPoints - 1 - j;
    int32_t k = i;
    while (k + (low ? 1 : -1) >= 0 && k + (low ? 1 : -1) < kEqualizerGridPoints &&
           std::fabs(std::log2(double(FrequencyGrid[k]) / double(FrequencyGrid[i]))) < 1.0)
      k += low ? 1 : -1;
    if (std::fabs(std::log2(double(FrequencyGrid[k]) / double(FrequencyGrid[i]))) < 1.0) break;
    riseDb =
        std::max(riseDb, 20.0 * std::log10(MagnitudeAt(e, i) / std::max(MagnitudeAt(e, k), 1e-30)));
  }
  // Clamped before it is a whole number: a rise without bound (an infinite point) is the
  // steepest order, none that is no number the first.
  const double order = std::ceil(riseDb / 6.0206 - 0.25);
  return order >= 1.0 ? int32_t(std::min(order, double(kBoostMaxOrder))) : 1;
}

// One end's roll-off: a Butterworth high-pass at the bass end (`low`), a low-pass at the treble
// end; order 0 is none.
struct RollOff {
  bool low = true;
  int32_t order = 0;
  double cornerHz = 0.0;
  double GainAt(double f) const {
    return order > 0 ? ButterworthGain(order, f, cornerHz, low) : 1.0;
  }
};

// Whether |E| times both roll-offs stays within the largest boost on points first..last, and,
// when point 0 is among them, below the grid as the reach continues |E|.
bool HoldsOn(const ComplexPair* e, const BoostLimitReach& reach, const RollOff& a, const RollOff& b,
             int32_t first, int32_t last) {
  const double bound = BoostBound() * std::pow(10.0, -reach.marginDb / 20.0) * 1.0001;
  for (int32_t i = first; i <= last; i++) {
    const double f = FrequencyGrid[i];
    if (MagnitudeAt(e, i) * a.GainAt(f) * b.GainAt(f) > bound) return false;
  }
  if (first > 0 || !(reach.bassRise > 0.0) || reach.belowGrid == nullptr) return true;
  const double f0 = FrequencyGrid[0];
  for (int32_t k = 1; k <= kBelowGridSteps; k++) {
    const double f = f0 * std::exp2(-0.25 * k);
    if (reach.belowGrid[k - 1] * a.GainAt(f) * b.GainAt(f) > bound) return false;
  }
  return true;
}

// The corner of `r` furthest towards its end that holds points first..last with `other` in
// place, by bisection in log f between `from` (which must hold) and the far end of the corners
// a roll-off may take; false when `from` does not hold.
// A treble corner goes no further than the reach's cap: when the cap itself holds, the corner is
// the cap.
bool PlaceCorner(const ComplexPair* e, const BoostLimitReach& reach, RollOff& r,
                 const RollOff& other, double from, int32_t first, int32_t last) {
  const double gridLow = FrequencyGrid[0];
  const double gridHigh = FrequencyGrid[kEqualizerGridPoints - 1];
  // Holding is towards the middle: a bass corner holds above the one found, a treble one below.
  double holding = from;
  double failing = r.low ? gridLow * 1e-3 : gridHigh * 1e3;
  if (!r.low && reach.nyquistHz > 0.0) {
    failing = std::min(failing, reach.nyquistHz);
    holding = std::min(holding, reach.nyquistHz);
  }
  r.cornerHz = holding;
  if (!HoldsOn(e, reach, r, other, first, last)) return false;
  r.cornerHz = failing;
  if (HoldsOn(e, reach, r, other, first, last)) return true;
  for (int32_t step = 0; step < 60; step++) {
    r.cornerHz = std::sqrt(holding * failing);
    (HoldsOn(e, reach, r, other, first, last) ? holding : failing) = r.cornerHz;
  }
  r.cornerHz = holding;
  return true;
}

void ApplyRollOff(ComplexPair* e, const RollOff& r) {
  if (r.order == 0) return;
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const EqComplex v = EqComplex(e[i].re, e[i].im) *
                        ButterworthValue(r.order, FrequencyGrid[i], r.cornerHz, r.low);
    e[i] = {static_cast<float>(v.real()), static_cast<float>(v.imag())};
  }
}

// How |E| goes on below the grid for output `out`: the driver's minimum-phase response falls
// there along its high-pass tail, as f^(slope / 6) (the order the Bode integral's tail takes),
// and the network along its own slope over the grid's first points.
double BassRiseBelowGrid(const MinimumPhaseTails& tails, const ComplexPair* h) {
  const double driverOrder = std::isfinite(tails.toSlope) ? double(tails.toSlope) / 6.0 : 0.0;
  constexpr int32_t kSlopePoint = 10;
  const double h0 = MagnitudeAt(h, 0), h1 = MagnitudeAt(h, kSlopePoint);
  double networkOrder = 0.0;
  if (h0 > 0.0 && h1 > 0.0)
    networkOrder =
        std::log(h1 / h0) / std::log(double(FrequencyGrid[kSlopePoint]) / double(FrequencyGrid[0]));
  return driverOrder - networkOrder;
}

// The equalizer before its roll-offs, C, continued below the grid's first point f0 down to 0 Hz
// as a real response of its rise does there. A whole rise is the inverse of a driver's high-pass
// of that order: C(f) = C(f0) T(f0) / T(f) with T the driver's bass tail as read (its own
// all-pole shape), or where none was read S in its place, a Butterworth high-pass of that order
// whose corner gives C's level slope just above the tail's corner (below it the response is
// the tail's straight line). Otherwise |C| goes on as |C(f0)| (f0 / f)^rise times a correction even
// in f, its phase as a quadratic in f; both meet C's value and slope at f0, and the phase
// reaches at 0 Hz the value such a response takes there (-rise quarter turns plus whole half
// turns, the one nearest where C's phase is heading).
struct BassContinuation {
  double rise = 0.0;
  double f0 = 0.0;
  EqComplex c0;
  int32_t order = 0;
  double driverCorner = 0.0;  // 0: the power law
  double m = 0.0, a = 0.0, b = 0.0, c = 0.0;
  bool valid = false;
  TailResponse shape;  // the driver's read bass tail, where it gives the rise

  EqComplex At(double f) const {
    if (!valid) return 0.0;
    if (shape.valid) return c0 * shape.At(f0) / shape.At(f);
    if (driverCorner > 0.0)
      return c0 * ButterworthValue(order, f0, driverCorner, true) /
             ButterworthValue(order, f, driverCorner, true);
    const double u = f / f0;
    return std::polar(std::abs(c0) * std::pow(1.0 / u, rise) * std::exp(0.5 * m * (u * u - 1.0)),
                      a + b * f + c * f * f);
  }
};

BassContinuation ContinueBelowGrid(const ComplexPair* e, double rise, double tailCornerHz,
                                   const TailResponse& shape) {
  BassContinuation k;
  k.rise = rise;
  k.f0 = FrequencyGrid[0];
  const double f1 = FrequencyGrid[1];
  k.c0 = EqComplex(e[0].re, e[0].im);
  const EqComplex c1(e[1].re, e[1].im);
  if (std::abs(k.c0) == 0.0 || std::abs(c1) == 0.0 || !std::isfinite(std::abs(k.c0)) ||
      !std::isfinite(std::abs(c1)))
    return k;
  k.valid = true;
  k.m = std::log(std::abs(c1) / std::abs(k.c0)) / std::log(f1 / k.f0) + rise;
  const double slope = std::arg(c1 / k.c0) / (f1 - k.f0);
  const double phase0 = std::arg(k.c0);
  const double quarter = -rise * kEqPi / 2.0;
  k.a = quarter + kEqPi * std::round((phase0 - k.f0 * slope - quarter) / kEqPi);
  k.c = (slope * k.f0 - (phase0 - k.a)) / (k.f0 * k.f0);
  k.b = slope - 2.0 * k.c * k.f0;
  k.order = static_cast<int32_t>(std::lround(rise));
  // A bass tail read from the measured level is the driver's own all-pole shape: E goes on
  // below the grid as its inverse does.
  if (shape.valid && k.order == int32_t(shape.roots.size()) && std::fabs(rise - k.order) < 0.05) {
    k.shape = shape;
    return k;
  }
  int32_t fit = 0;
  while (fit < kEqualizerGridPoints / 4 && FrequencyGrid[fit] < 1.1 * tailCornerHz) fit++;
  const double fitHz = FrequencyGrid[fit];
  const double ratio = MagnitudeAt(e, fit + 8) / MagnitudeAt(e, fit);
  const double levelSlope = std::log(ratio) / std::log(double(FrequencyGrid[fit + 8]) / fitHz);
  if (k.order >= 1 && std::fabs(rise - k.order) < 0.05 && levelSlope < 0.0 && levelSlope > -rise) {
    const double x = -levelSlope / (rise + levelSlope);  // (corner / f)^(2 order) at the fit
    k.driverCorner = fitHz * std::pow(x, 0.5 / k.order);
  }
  return k;
}

// The bins below the grid's first point: the continuation times the limit's roll-offs (0 Hz as
// the limit the response reaches there).
void FillBinsBelowGrid(const BassContinuation& k, const EqualizerBoostLimit& limit, double df,
                       ComplexPair* bins) {
  const int32_t first = static_cast<int32_t>(std::ceil(double(FrequencyGrid[0]) / df));
  for (int32_t n = 0; n < first; n++) {
    const double f = n == 0 ? double(FrequencyGrid[0]) * 1e-9 : double(n) * df;
    const EqComplex v = k.At(f) * BoostLimitRollOff(limit, f);
    const ComplexPair p{float(v.real()), float(v.imag())};
    bins[n] = std::isfinite(p.re) && std::isfinite(p.im) ? p : ComplexPair{0.0f, 0.0f};
  }
}

ComplexPair g_eq_undelayed[kEqualizerOutputs][kEqualizerGridPoints];  // E before its delay

// e^(-j 2 pi f tau): a delay of tau seconds at f Hz.
EqComplex DelayTurn(double f, double tau_s) {
  const double theta = kEqTwoPi * f * tau_s;
  return {std::cos(theta), -std::sin(theta)};
}

// The bins below the grid's last point turned by a delay of tau seconds, each at its own
// frequency.
void TurnBinsByDelay(double tau_s, double df, ComplexPair* bins) {
  if (tau_s == 0.0) return;
  const double last = FrequencyGrid[kEqualizerGridPoints - 1];
  for (int32_t n = 0; n < kEqualizerBinLimit && double(n) * df < last; n++) {
    const EqComplex v = EqComplex(bins[n].re, bins[n].im) * DelayTurn(double(n) * df, tau_s);
    bins[n] = {static_cast<float>(v.real()), static_cast<float>(v.imag())};
  }
}

// Where the taps' fall starts for a delay of tau seconds at fs Hz: at the delay's whole taps, as
// the taps hold it (a delay longer than they hold wraps round them), so that the delayed
// impulse is faded no more than the undelayed one.
int32_t DelayFallStart(double tau_s, double fs) {
  const double held = std::fmod(tau_s * fs + kFirRotationTaps, double(kFirTaps)) - kFirRotationTaps;
  return std::isfinite(held) && held > 0.0 ? int32_t(std::floor(held)) : 0;
}

// What the filter of bins `bins` plays at the grid points, its design delay taken out: the
// taps the design makes of them (transformed by one 65536-point transform, the design's 100
// samples rotated to tap 0) between the transform's points, drawn with the delay the taps hold
// of the output's tau seconds taken out and put back (a long delay turns too far between two
// points to be drawn straight; one longer than the taps wraps round them). False when they are
// no filter. `peakDb` takes the largest level the taps play from 0 Hz to half the rate.
bool PlayedOnGrid(const ComplexPair* bins, double fs, double tau_s, EqComplex* played,
                  double* peakDb) {
  constexpr int32_t kPoints = 65536;
  const double held = std::fmod(tau_s * fs + kFirRotationTaps, double(kFirTaps)) - kFirRotationTaps;
  std::vector<float> taps(kFirTaps);
  if (DesignFullTapsFallingFrom(bins, DelayFallStart(tau_s, fs), taps.data()) != 0) return false;
  tau_s = held / fs;
  std::vector<float> x(2 * size_t(kPoints), 0.0f);
  for (int32_t n = 0; n < kFirTaps; n++)
    x[2 * size_t((n - kFirRotationTaps + kPoints) % kPoints)] = taps[size_t(n)];
  ComplexFft(2 * kPoints, -1, x.data(), nullptr, nullptr);
  double peak = 0.0;
  for (int32_t k = 0; k <= kPoints / 2; k++)
    peak = std::max(peak, std::hypot(double(x[2 * size_t(k)]), double(x[2 * size_t(k) + 1])));
  *peakDb = 20.0 * std::log10(peak + 1e-30);
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const double at = double(FrequencyGrid[i]) * kPoints / fs;
    const int32_t k = std::clamp(int32_t(at), 0, kPoints / 2 - 1);
    const double u = at - k;
    const double fk = double(k) * fs / kPoints, fk1 = double(k + 1) * fs / kPoints;
    const EqComplex a = EqComplex(x[2 * size_t(k)], x[2 * size_t(k) + 1]) / DelayTurn(fk, tau_s);
    const EqComplex b =
        EqComplex(x[2 * size_t(k + 1)], x[2 * size_t(k + 1) + 1]) / DelayTurn(fk1, tau_s);
    played[i] = (a + u * (b - a)) * DelayTurn(double(FrequencyGrid[i]), tau_s);
  }
  return true;
}

BassContinuation g_eq_below[kEqualizerOutputs];  // each output's at its last solve
struct PlayedMiss {
  double db = 0.0;
  double degrees = 0.0;
  bool assumed = false;  // the design's driver stood in for a measured phase
  // Over the bass tails the level allows where its order was left open (the design's driver
  // turned by each one's lead where it stood in): the largest phase miss, and the first point
  // above which every one plays within kEqPlayedMissDegrees (0: all do).
  bool bounded = false;
  double boundDegrees = 0.0;
  double boundBelowHz = 0.0;
};
// The lead over the design's driver, at the grid points, of another bass tail (radians).
using TailLeads = std::array<float, kEqualizerGridPoints>;
PlayedMiss g_eq_played_miss[kEqualizerOutputs];  // each output's at its last design

constexpr double kEqPlayedFromHz = 50.0;
constexpr double kEqPlayedToHz = 10000.0;
constexpr double kEqPlayedMissDb = 0.5;

constexpr double kEqPlayedMissDegrees = 5.0;
// How far a record's complex response may lie from its SPL curve and still be that curve's.
constexpr double kEqMeasuredLevelDb = 1.0;

// The efficiency text's value; a text its range refuses (NaN) subtracts nothing, as one never
// given.
double EfficiencyOffset(const DriverRecord& record) {
  const double efficiency = DriverTextValue(record, kFieldEfficiency);
  return std::isfinite(efficiency) ? efficiency : 0.0;
}

EqComplex MeasuredResponse(const DriverRecord& record, int32_t i) {
  return {record.curves.spl_real[i], record.curves.spl_imag[i]};
}

// The largest level and phase misses from 50 Hz to 10 kHz of what plays, the filter `played`
// times the measured driver D, against what the design says plays, E M (the target times the
// stated roll-offs and the delay), where that lies within 60 dB of its largest there. Where the
// record holds no measured response of its own SPL (0 or no number at a point, or a level more
// than 1 dB off its SPL less `levelOffset` at any point judged: a pair never made from that
// curve) the design's driver M stands in for it; with `leads`, M turned by each as well there,
// for the bound.
PlayedMiss PlayedMissOf(const ComplexPair* e, const ComplexPair* m, const DriverRecord& driver,
                        double levelOffset, const EqComplex* played,
                        const std::vector<TailLeads>* leads = nullptr) {
  const auto want = [&](int32_t i) {
    return EqComplex(e[i].re, e[i].im) * EqComplex(m[i].re, m[i].im);
  };
  double top = 0.0;
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const double f = FrequencyGrid[i];
    if (f >= kEqPlayedFromHz && f <= kEqPlayedToHz) top = std::max(top, std::abs(want(i)));
  }
  const auto judged = [&](int32_t i) {
    const double f = FrequencyGrid[i];
    return f >= kEqPlayedFromHz && f <= kEqPlayedToHz && std::abs(want(i)) > 1e-3 * top;
  };
  const auto usable = [](EqComplex d) { return std::abs(d) > 0.0 && std::isfinite(std::abs(d)); };
  bool measured = true;
  for (int32_t i = 0; i < kEqualizerGridPoints && measured; i++) {
    const EqComplex d = MeasuredResponse(driver, i);
    const double level = double(driver.curves.spl_db[i]) - levelOffset;
    if (judged(i) && usable(d))
      measured = std::fabs(20.0 * std::log10(std::abs(d)) - level) <= kEqMeasuredLevelDb;
  }
  PlayedMiss miss;
  int32_t lastOver = -1;  // the last point the bound finds past kEqPlayedMissDegrees
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    if (!judged(i)) continue;
    const EqComplex w = want(i);
    EqComplex d = MeasuredResponse(driver, i);
    const bool stoodIn = !measured || !usable(d);
    if (stoodIn) {
      d = EqComplex(m[i].re, m[i].im);
      miss.assumed = true;
    }
    const EqComplex got = played[i] * d;
    if (!(std::abs(got) > 0.0)) {
      miss.db = 999.0;
      miss.degrees = miss.boundDegrees = 180.0;
      lastOver = i;
      continue;
    }
    const double off = std::arg(got / w);
    double bound = std::fabs(off);
    if (stoodIn && leads != nullptr)
      for (const TailLeads& lead : *leads)
        bound =
            std::max(bound, std::fabs(std::remainder(off + double(lead[size_t(i)]), 2.0 * kEqPi)));
    miss.db = std::max(miss.db, std::fabs(20.0 * std::log10(std::abs(got) / std::abs(w))));
    miss.degrees = std::max(miss.degrees, std::fabs(off) * 180.0 / kEqPi);
    miss.boundDegrees = std::max(miss.boundDegrees, bound * 180.0 / kEqPi);
    if (bound * 180.0 / kEqPi > kEqPlayedMissDegrees) lastOver = i;
  }
  miss.bounded = leads != nullptr;
  if (lastOver >= 0)
    miss.boundBelowHz = FrequencyGrid[std::min(lastOver + 1, kEqualizerGridPoints - 1)];
  return miss;
}

// E_d = H_d / M e^(-j theta) in place of H_d, its level into curve `level_slot`; the boost
// limited up to half the stream's rate and down to 0 Hz, the roll-offs holding |E| `marginDb`
// below the largest boost (and, with `excessMarginDb`, placed wherever |E| comes that close).
void Equalize(const EqOutput& out, int32_t level_slot, double marginDb = kEqPlayedRippleDb,
              double excessMarginDb = 0.0) {
  ComputeDriverMinimumPhaseResponse(out.t);
  const DriverTailModel& model = g_eq_models[std::max(out.t, 1) - 1];
  ComplexPair* transfer = EqualizerOutputTransfers(out.d);
  BoostLimitReach reach;
  const MinimumPhaseTails& tails = model.tails;
  const double rise = BassRiseBelowGrid(tails, transfer);
  const float fall = tails.fromSlope;
  reach.trebleFall = std::isfinite(fall) ? double(fall) / 6.0 : 0.0;
  reach.nyquistHz = 0.5 * double(StreamSampleRateHz());
  reach.marginDb = marginDb;
  reach.excessMarginDb = excessMarginDb;
  reach.wholeHertz = true;
  reach.fillInBand = true;
  float* level = EqualizerDesignCurves(level_slot);
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const EqComplex h(transfer[i].re, transfer[i].im);
    const EqComplex m(EnclosureTransferBuffer[i].re, EnclosureTransferBuffer[i].im);
    const EqComplex q = std::norm(m) > 0.0 ? h / m : EqComplex(0.0);
    transfer[i] = {static_cast<float>(q.real()), static_cast<float>(q.imag())};
  }
  BassContinuation& below = g_eq_below[out.d - 1];
  const TailResponse shape =
      model.lowAnchor > 0 && model.lowAnchor < kHilbertBodePoints
          ? TailResponseOf(model.low, HbtWorkGrid.tables.grid[size_t(model.lowAnchor)])
          : TailResponse{};
  below = ContinueBelowGrid(transfer, rise, double(tails.to), shape);
  std::array<double, kBelowGridSteps> belowLevels{};
  for (int32_t k = 1; k <= kBelowGridSteps; k++)
    belowLevels[size_t(k - 1)] =
        std::abs(below.At(double(FrequencyGrid[0]) * std::exp2(-0.25 * k)));
  reach.bassRise = below.valid ? rise : 0.0;
  reach.belowGrid = belowLevels.data();
  g_eq_limits[out.d - 1] = LimitBoostOnGrid(transfer, reach);
  // The delay turns E last: the bins take it at their own frequencies, where the grid's points
  // lie too far apart for a turn of milliseconds to be drawn between them.
  std::copy_n(transfer, kEqualizerGridPoints, g_eq_undelayed[out.d - 1]);
  const double tau_s = 0.001 * double(EqualizerSettings.delay_ms[out.d - 1]);
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const EqComplex e =
        EqComplex(transfer[i].re, transfer[i].im) * DelayTurn(double(FrequencyGrid[i]), tau_s);
    transfer[i] = {static_cast<float>(e.real()), static_cast<float>(e.imag())};
    level[i] = LevelOf(transfer[i].re, transfer[i].im);
  }
}

}  // namespace

// Where |E| exceeds the largest boost in the half of the grid at an end, E (and so the target) is
// rolled off at that end. With one end over, its corner is the one furthest out that holds the
// whole band. With both ends over, neither end alone can hold the band: the band is split at
// the least |E| between the two excesses, each corner is placed to hold its own side (a
// Butterworth section never gains, so together they hold the whole band), and then each is
// moved out again as far as the whole band allows with the other in place.
// A rise without end below the grid (bassRise above 0.05) is a bass excess as well; its roll-off is
// at least of that order, so that |E| times it comes to an end at 0 Hz. A corner that no place
// holds at its order is tried a step steeper; a rise steeper than the eighth order, or an end no
// section up to it holds, refuses the limit and leaves E as it was.
EqualizerBoostLimit LimitBoostOnGrid(ComplexPair* e, const BoostLimitReach& reach) {
  EqualizerBoostLimit limit;
  // An excess inside the band is filled first, where it is; E is restored should the ends be
  // refused.
  std::array<ComplexPair, kEqualizerGridPoints> unfilled;
  std::copy_n(e, kEqualizerGridPoints, unfilled.begin());
  if (reach.fillInBand)
    FillInBandExcesses(e, BoostBound() * std::pow(10.0, -reach.marginDb / 20.0), limit);
  const auto refuse = [&]() {
    std::copy_n(unfilled.begin(), kEqualizerGridPoints, e);
    EqualizerBoostLimit refused;
    refused.refused = true;
    return refused;
  };
  // A rise of a twentieth of an order (a network's own tilt at the grid's first points) passes
  // the limit nowhere a filter plays.
  const bool riseBelow = reach.bassRise > 0.05 && MagnitudeAt(e, 0) > 0.0;
  int32_t lowExcess = InnermostExcess(e, true, reach.excessMarginDb);
  const int32_t highExcess = InnermostExcess(e, false, reach.excessMarginDb);
  if (lowExcess < 0 && highExcess < 0 && !riseBelow) return limit;
  constexpr int32_t kLast = kEqualizerGridPoints - 1;
  const double gridLow = FrequencyGrid[0];
  const double gridHigh = FrequencyGrid[kLast];
  int32_t bassOrder = lowExcess >= 0 ? RollOffOrder(e, true) : 0;
  if (riseBelow) {
    // A rise steeper than the steepest roll-off comes to no end at 0 Hz under any of them.
    const double riseOrder = std::ceil(reach.bassRise - 0.05);
    if (!(riseOrder <= double(kBoostMaxOrder))) {
      return refuse();
    }
    bassOrder = std::max(bassOrder, std::max(int32_t(riseOrder), 1));
    lowExcess = std::max(lowExcess, 0);
  }
  RollOff bass{true, bassOrder, 0.0};
  int32_t trebleOrder = 0;
  if (highExcess >= 0)
    trebleOrder = std::max(RollOffOrder(e, false),
                           int32_t(std::clamp(std::ceil(reach.trebleFall - 0.05), 1.0,
                                              double(kBoostMaxOrder))));
  RollOff treble{false, trebleOrder, 0.0};
  // A corner that no place holds at the end's order is tried again a step steeper, to the
  // steepest section there is; one that holds at none refuses the limit.
  const auto place = [&](RollOff& r, const RollOff& other, double from, int32_t first,
                         int32_t last) {
    for (; r.order <= kBoostMaxOrder; r.order++)
      if (PlaceCorner(e, reach, r, other, from, first, last)) return true;
    r.order = kBoostMaxOrder;
    return false;
  };
  bool placed = true;
  if (bass.order > 0 && treble.order > 0) {
    int32_t split = lowExcess;
    for (int32_t i = lowExcess; i <= highExcess; i++)
      if (MagnitudeAt(e, i) < MagnitudeAt(e, split)) split = i;
    // The bass corner holds its side and below the grid; the treble one its side with the bass
    // one in place (below the grid only the bass roll-off can hold a rise without end).
    const RollOff none;
    placed = place(bass, none, gridHigh * 1e3, 0, split) &&
             place(treble, bass, gridLow * 1e-3, split, kLast);
    for (int32_t round = 0; round < 2 && placed; round++) {
      PlaceCorner(e, reach, bass, treble, bass.cornerHz, 0, kLast);
      PlaceCorner(e, reach, treble, bass, treble.cornerHz, 0, kLast);
    }
  } else {
    RollOff& r = bass.order > 0 ? bass : treble;
    const RollOff none;
    placed = place(r, none, r.low ? gridHigh : gridLow, 0, kLast);
  }
  if (!placed) return refuse();
  // The corners a screen names in whole hertz are the applied ones: moved inward to the next
  // whole hertz (where the roll-offs hold more).
  if (reach.wholeHertz && bass.order > 0) bass.cornerHz = std::max(1.0, std::ceil(bass.cornerHz));
  if (reach.wholeHertz && treble.order > 0)
    treble.cornerHz = std::max(1.0, std::floor(treble.cornerHz));
  ApplyRollOff(e, bass);
  ApplyRollOff(e, treble);
  limit.limited = true;
  limit.lowOrder = bass.order;
  limit.lowCornerHz = float(bass.cornerHz);
  limit.highOrder = treble.order;
  limit.highCornerHz = float(treble.cornerHz);
  return limit;
}

std::complex<double> BoostLimitRollOff(const EqualizerBoostLimit& limit, double f) {
  EqComplex r = 1.0;
  for (int32_t k = 0; k < std::min(limit.fills, kBoostMaxFills); k++)
    r *= BoostFillValue(f, limit.fillHz[k], limit.fillDb[k], limit.fillQ[k]);
  if (limit.lowOrder > 0) r *= ButterworthValue(limit.lowOrder, f, limit.lowCornerHz, true);
  if (limit.highOrder > 0) r *= ButterworthValue(limit.highOrder, f, limit.highCornerHz, false);
  return r;
}

std::string DescribeBoostLimit(const EqualizerBoostLimit& limit) {
  if (!limit.limited) return {};
  char text[160];
  int32_t n =
      std::snprintf(text, sizeof text, "EQ Boost Limited To +%.0f dB", kEqualizerMaxBoostDb);
  if (limit.lowOrder > 0)
    n += std::snprintf(text + n, sizeof text - size_t(n),
                       ", Target Rolled Off Below %.0f Hz At %d dB/Oct", double(limit.lowCornerHz),
                       6 * limit.lowOrder);
  if (limit.highOrder > 0)
    n += std::snprintf(text + n, sizeof text - size_t(n),
                       ", Target Rolled Off Above %.0f Hz At %d dB/Oct", double(limit.highCornerHz),
                       6 * limit.highOrder);
  std::string said = text;
  for (int32_t k = 0; k < std::min(limit.fills, kBoostMaxFills); k++) {
    std::snprintf(text, sizeof text, ", Notch At %.0f Hz Filled By %.2f dB, Q %.2f",
                  double(limit.fillHz[k]), -double(limit.fillDb[k]), double(limit.fillQ[k]));
    said += text;
  }
  return said;
}

const EqualizerBoostLimit& EqualizerOutputBoostLimit(int32_t d) {
  static const EqualizerBoostLimit none;
  return d >= 1 && d <= kEqualizerOutputs ? g_eq_limits[d - 1] : none;
}

std::string EqualizerBoostRefusalText(int32_t d) {
  char text[128];
  std::snprintf(text, sizeof text,
                "Driver %d: EQ Boost Cannot Be Held To +%.0f dB: No Filter Designed, Output Silent",
                d, kEqualizerMaxBoostDb);
  return text;
}

int32_t EqualizerRefusedOutput() {
  return g_eq_refused_output;
}

std::string EqualizerBoostLimitText(int32_t d) {
  const std::string said = DescribeBoostLimit(EqualizerOutputBoostLimit(d));
  return said.empty() ? said : "Driver " + std::to_string(d) + ": " + said;
}

double EqualizerPlayedMissDb(int32_t d) {
  return d >= 1 && d <= kEqualizerOutputs ? g_eq_played_miss[d - 1].db : 0.0;
}

double EqualizerPlayedMissDegrees(int32_t d) {
  return d >= 1 && d <= kEqualizerOutputs ? g_eq_played_miss[d - 1].degrees : 0.0;
}

namespace {

std::string SlopeFigure(double slope) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", slope);
  return text;
}

}  // namespace

std::string EqualizerPlayedMissText(int32_t d) {
  const double db = EqualizerPlayedMissDb(d);
  const double degrees = EqualizerPlayedMissDegrees(d);
  if (!(db > kEqPlayedMissDb) && !(degrees > kEqPlayedMissDegrees)) return {};
  char range[48];
  std::snprintf(range, sizeof range, " From %.0f Hz To %.0f kHz", kEqPlayedFromHz,
                kEqPlayedToHz / 1000.0);
  return "Driver " + std::to_string(d) + ": Filter Misses The Design By " + FirMissFigure(db) +
         " dB / " + FirMissFigure(degrees) + " Deg" + range;
}

std::string EqualizerAssumedPhaseText(int32_t d) {
  if (d < 1 || d > kEqualizerOutputs || !g_eq_played_miss[d - 1].assumed) return {};
  return "Driver " + std::to_string(d) +
         ": No Measured Phase: Played Against The Minimum Phase Of Its SPL";
}

std::string EqualizerPhaseBoundText(int32_t d) {
  if (d < 1 || d > kEqualizerOutputs) return {};
  const PlayedMiss& miss = g_eq_played_miss[d - 1];
  if (!miss.bounded || !(miss.boundDegrees > kEqPlayedMissDegrees)) return {};
  char below[32];
  if (miss.boundBelowHz < 1000.0)
    std::snprintf(below, sizeof below, "%.0f Hz", std::ceil(miss.boundBelowHz));
  else
    std::snprintf(below, sizeof below, "%.3g kHz", miss.boundBelowHz / 1000.0);
  return "Driver " + std::to_string(d) + ": Phase Below " + below + " Uncertain Up To " +
         FirMissFigure(miss.boundDegrees) + " Deg (Tail Order Unknown)";
}

std::string EqualizerTailOrderText(int32_t d) {
  if (d < 1 || d > kEqualizerOutputs) return {};
  const TailNote& note = g_eq_tail_notes[d - 1];
  if (!note.lowUnknown && !note.highUnknown) return {};
  std::string said = "Driver " + std::to_string(d) + ": Tail Order Unknown";
  char part[96];
  if (note.lowUnknown) {
    std::snprintf(part, sizeof part, " Below %.0f Hz, %s dB/Oct As %s", note.lowHz,
                  SlopeFigure(note.lowSlope).c_str(), note.lowAsRead ? "Read" : "Set");
    said += part;
  }
  if (note.highUnknown) {
    std::snprintf(part, sizeof part, "%s Above %.0f Hz, %s dB/Oct As Set",
                  note.lowUnknown ? ";" : "", note.highHz, SlopeFigure(note.highSlope).c_str());
    said += part;
  }
  return said;
}

bool EqualizerTailOrderKnown(int32_t d, bool low) {
  if (d < 1 || d > kEqualizerOutputs) return false;
  return low ? !g_eq_tail_notes[d - 1].lowUnknown : !g_eq_tail_notes[d - 1].highUnknown;
}

ComplexPair* EqualizerOutputTransfers(int32_t d) {
  if (d == 1) return EqualizerResponseBuffer;
  if (d < 2 || d > kEqualizerOutputs) return nullptr;
  return g_eq_transfers[d - 2];
}

std::string EqualizerTailTextFault(int32_t field, const std::string& text, double* value) {
  namespace ds = dsp_settings;
  static constexpr const DspSettingRange* kTails[] = {
      &ds::kHighPassTailStop, &ds::kHighPassTailSlope, &ds::kLowPassTailStart,
      &ds::kLowPassTailSlope};
  return DspSettingTextFault(*kTails[std::clamp(field, 0, 3)], text, value);
}

MinimumPhaseTails EqualizerOutputTails(int32_t u) {
  return {EqualizerSettings.high_pass_corner[u - 1], EqualizerSettings.high_pass_slope[u - 1],
          EqualizerSettings.low_pass_corner[u - 1], EqualizerSettings.low_pass_slope[u - 1]};
}

namespace {

// Beyond the work grid the Bode integral takes the level on along the straight line of its last
// levels; a read tail still steepens there towards its order (a damped corner at the grid's
// edge for a decade and more). What the fitted tail lies off that line, Dg(w), adds
// (2 wi / pi) Int Dg(w) / (w^2 - wi^2) dw to the phase at wi, summed here in ln w over 30 nepers
// beyond the grid's end.
void AddTailBeyondGrid(const TailReading& tail, double anchorHz, bool low, double slope,
                       std::array<float, kHilbertBodePoints>& phase) {
  const auto& grid = HbtWorkGrid.tables.grid;
  constexpr int32_t kLastWork = kHilbertBodePoints - 1;
  const double endHz = low ? grid[0] : grid[size_t(kLastWork)];
  const double wEnd = kEqTwoPi * endHz;
  // ln |H| relative to the anchor (nepers) at f: -1/2 ln (P(u) / P(1)).
  const double logAnchor = std::log(tail.At(1.0));
  const auto level = [&](double f) {
    const double r = low ? anchorHz / f : f / anchorHz;
    const double u = r * r;
    double v = std::log(tail.At(u));
    if (!std::isfinite(v))
      v = std::log(tail.p[size_t(tail.order + tail.shelf + 1)] / tail.q[size_t(tail.shelf)]) +
          double(tail.order) * std::log(u);
    return -0.5 * (v - logAnchor);
  };
  const double gEnd = level(endHz);
  constexpr double kStep = 0.05;
  constexpr int32_t kSteps = 600;
  std::array<double, kSteps> weight{}, wAt{};
  for (int32_t n = 0; n < kSteps; n++) {
    const double t = (n + 0.5) * kStep;
    const double w = low ? wEnd * std::exp(-t) : wEnd * std::exp(t);
    // The line the integral goes on along: slope nepers per ln w, falling away from the grid.
    const double line = gEnd - slope * t;
    const double dg = level(w / kEqTwoPi) - line;
    wAt[size_t(n)] = w;
    weight[size_t(n)] = std::isfinite(dg) ? dg * w * kStep : 0.0;  // Dg dw
  }
  for (int32_t i = 0; i < kHilbertBodePoints; i++) {
    const double wi = kEqTwoPi * double(grid[size_t(i)]);
    // Points within half an octave of the end lie below or above the measured grid: skipped.
    if (low ? wi < 1.4 * wEnd : wi > wEnd / 1.4) continue;
    double sum = 0.0;
    for (int32_t n = 0; n < kSteps; n++)
      sum += weight[size_t(n)] / (wAt[size_t(n)] * wAt[size_t(n)] - wi * wi);
    phase[size_t(i)] = float(double(phase[size_t(i)]) + 2.0 * wi / kEqPi * sum);
  }
}

// The record's SPL on the work grid with the tails `model` reads (each known one, or one fitted
// at the order its slope sets, continuing its fitted polynomial, another the output's straight
// slope), less the efficiency, through
// the Bode integral; the levels in row 1 of HbtWorkGrid.
int32_t TransformWithReadTails(const DriverTailModel& model, const DriverRecord& record,
                               double offset, std::array<float, kHilbertBodePoints>& phase) {
  if (PrepareHbtWorkGridFrequencies(FrequencyRangeCodes[0], FrequencyRangeCodes[1]) != 0) return 1;
  const auto& grid = HbtWorkGrid.tables.grid;
  auto& l = HbtWorkGrid.tables.level;
  std::copy_n(record.curves.spl_db, kEqualizerGridPoints, l.begin() + kEqFirstWorkPoint);
  const double perOctave = HilbertBodePointsPerOctave(RangeStartHz(FrequencyRangeCodes[0]),
                                                      RangeStopHz(FrequencyRangeCodes[1]));
  constexpr int32_t kLastWork = kHilbertBodePoints - 1;
  const int32_t a = std::min(model.lowAnchor, kLastWork);
  if (model.low.Shaped()) {
    const double fa = grid[size_t(a)], pa = model.low.At(1.0);
    for (int32_t k = a - 1; k >= 0; k--) {
      const double r = fa / double(grid[size_t(k)]);
      l[size_t(k)] = float(double(l[size_t(a)]) - 10.0 * std::log10(model.low.At(r * r) / pa));
    }
  } else {
    const float s = float(double(model.stated.toSlope) / perOctave);
    for (int32_t k = a - 1; k >= 0; k--) l[size_t(k)] = l[size_t(k) + 1] - s;
  }
  const int32_t b = std::max(model.highAnchor, 0);
  if (model.high.Shaped()) {
    const double fb = grid[size_t(b)], pb = model.high.At(1.0);
    for (int32_t k = b + 1; k < kHilbertBodePoints; k++) {
      const double r = double(grid[size_t(k)]) / fb;
      l[size_t(k)] = float(double(l[size_t(b)]) - 10.0 * std::log10(model.high.At(r * r) / pb));
    }
  } else {
    const float s = float(double(model.stated.fromSlope) / perOctave);
    for (int32_t k = b + 1; k < kHilbertBodePoints; k++) l[size_t(k)] = l[size_t(k) - 1] - s;
  }
  if (offset != 0.0)
    for (float& v : l) v = float(v - offset);
  // The integral beyond the work grid goes on along the line its last levels lie on: a read
  // tail's own slope there (it has not always reached its order an octave beyond the edge).
  // A read bass tail is a known all-pole response T: its level is taken out before the integral
  // (what is left is level at the low end, where the integral is exact) and T's own phase added
  // after it, so that a steep or peaked tail's phase near the grid's edge is T's.
  const TailResponse lowShape = TailResponseOf(model.low, grid[size_t(a)]);
  std::vector<double> shapeDb;
  if (lowShape.valid) {
    shapeDb.resize(kHilbertBodePoints);
    const double top = std::abs(lowShape.At(1e9));
    for (int32_t k = 0; k < kHilbertBodePoints; k++) {
      shapeDb[size_t(k)] = 20.0 * std::log10(std::abs(lowShape.At(grid[size_t(k)])) / top);
      l[size_t(k)] = float(double(l[size_t(k)]) - shapeDb[size_t(k)]);
    }
  }
  const auto slopeBetween = [&](int32_t k, int32_t j) {
    return (double(l[size_t(k)]) - double(l[size_t(j)])) /
           (6.0206 * std::log2(double(grid[size_t(j)]) / double(grid[size_t(k)])));
  };
  const double lowSlope =
      model.low.Shaped() ? -slopeBetween(0, 44) : double(model.tails.toSlope) / 6.0;
  const double highSlope = model.high.Shaped() ? slopeBetween(865, kLastWork)
                                            : double(model.tails.fromSlope) / 6.0;
  const BodeIntegralShape shape{kEqSingularShift, std::isfinite(lowSlope) ? lowSlope : 0.0,
                                std::isfinite(highSlope) ? highSlope : 0.0};
  BodePhaseOnExtendedGrid(HbtWorkGrid.tables, shape, phase);
  if (lowShape.valid) {
    for (int32_t k = 0; k < kHilbertBodePoints; k++) {
      l[size_t(k)] = float(double(l[size_t(k)]) + shapeDb[size_t(k)]);
      phase[size_t(k)] = float(double(phase[size_t(k)]) + std::arg(lowShape.At(grid[size_t(k)])));
    }
  } else if (model.low.Shaped()) {
    AddTailBeyondGrid(model.low, grid[size_t(a)], true, lowSlope, phase);
  }
  if (model.high.Shaped()) AddTailBeyondGrid(model.high, grid[size_t(b)], false, highSlope, phase);
  return 0;
}

// ---- The bass tail from the measured phase ---------------------------------------------------
// The window of the lead: from 1.25 fa over two octaves; the level from fa over one.
constexpr double kBassLeadFrom = 1.25;
constexpr double kBassLeadOctaves = 2.0;
constexpr double kBassLevelOctaves = 0.5;
// A model whose minimum phase the measured phase leads by more than this rms (a delay taken out)
// has its bass tail read from that lead; a read that fits within kBassLeadClean replaces it where
// its own lead is under a third of the model's.
constexpr double kBassLeadMiss = 0.0175;   // radians: 1 degree
constexpr double kBassLeadClean = 0.01;    // radians and nepers
constexpr double kBassLeadGain = 3.0;

// The record's measured response at grid point i where it is that of its SPL (within 1 dB of
// the SPL less `offset`); false where it is not, or is none.
bool MeasuredPhaseAt(const DriverRecord& record, double offset, int32_t i, EqComplex* d) {
  *d = MeasuredResponse(record, i);
  const double level = double(record.curves.spl_db[i]) - offset;
  return std::abs(*d) > 0.0 && std::isfinite(std::abs(*d)) &&
         std::fabs(20.0 * std::log10(std::abs(*d)) - level) <= kEqMeasuredLevelDb;
}

// The lead of the record's measured phase over `phase` (the work grid's minimum phase) from
// kBassLeadFrom fa on, a delay and whole half turns taken out, into `window` with the measured
// level from fa on; its rms. False where the record holds no measured phase there.
bool BassLeadOf(const DriverRecord& record, double offset, int32_t anchor,
                const std::array<float, kHilbertBodePoints>& phase, BassPhaseWindow& window,
                double* rms) {
  const double fa = HbtWorkGrid.tables.grid[size_t(anchor)];
  window = {};
  window.anchorHz = fa;
  const int32_t first = anchor - kEqFirstWorkPoint;
  EqComplex d;
  if (first < 0 || !MeasuredPhaseAt(record, offset, first, &d)) return false;
  const double anchorNp = std::log(std::abs(d));
  double unwrapped = 0.0, previous = 0.0;
  bool started = false;
  for (int32_t i = first; i < kEqualizerGridPoints; i++) {
    const double f = FrequencyGrid[i];
    if (f > fa * std::exp2(std::max(kBassLeadOctaves, kBassLevelOctaves)) * 1.0001) break;
    if (!MeasuredPhaseAt(record, offset, i, &d)) return false;
    if (f <= fa * std::exp2(kBassLevelOctaves)) {
      window.levelHz.push_back(f);
      window.levelNp.push_back(std::log(std::abs(d)) - anchorNp);
    }
    if (f < kBassLeadFrom * fa || f > fa * std::exp2(kBassLeadOctaves)) continue;
    const double lead = std::arg(d) - double(phase[size_t(i + kEqFirstWorkPoint)]);
    const double wrapped = std::remainder(lead, 2.0 * kEqPi);
    unwrapped = started ? previous + std::remainder(wrapped - previous, 2.0 * kEqPi) : wrapped;
    previous = unwrapped;
    started = true;
    window.phaseHz.push_back(f);
    window.lead.push_back(unwrapped);
  }
  const size_t m = window.lead.size();
  if (m < 4) return false;
  // lead = a + b f + c fa / f by least squares (the delay and the first term of a tail's lead);
  // a rounded to whole half turns, then b alone fitted to what is left.
  std::array<std::array<double, 4>, 3> n{};  // the normal equations, right side last
  for (size_t i = 0; i < m; i++) {
    const std::array<double, 3> col{1.0, window.phaseHz[i], fa / window.phaseHz[i]};
    for (size_t r = 0; r < 3; r++) {
      for (size_t c = 0; c < 3; c++) n[r][c] += col[r] * col[c];
      n[r][3] += col[r] * window.lead[i];
    }
  }
  const auto det3 = [&](size_t replaced) {
    const auto at = [&](size_t r, size_t c) { return c == replaced ? n[r][3] : n[r][c]; };
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
  };
  const double det = det3(3);
  if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return false;
  const double a = kEqPi * std::round(det3(0) / det / kEqPi);
  double sff = 0.0, sfl = 0.0;
  for (size_t i = 0; i < m; i++) {
    window.lead[i] -= a;
    sff += window.phaseHz[i] * window.phaseHz[i];
    sfl += window.phaseHz[i] * window.lead[i];
  }
  const double b = sfl / sff;
  double sum = 0.0;
  for (size_t i = 0; i < m; i++) {
    const double r = window.lead[i] - b * window.phaseHz[i];
    sum += r * r;
  }
  *rms = std::sqrt(sum / double(m));
  return true;
}

// The level (nepers, relative to the anchor) the model's bass tail gives at f below it.
double ModelBassLevel(const DriverTailModel& model, double fa, double f) {
  const TailReading& tail = model.low;
  if (!tail.Shaped()) return -double(model.stated.toSlope) * std::log2(fa / f) / 8.685889638;
  const double u = (fa / f) * (fa / f);
  const double v = tail.At(u);
  if (v > 0.0 && std::isfinite(v)) return -0.5 * std::log(v / tail.At(1.0));
  const double lead = tail.p[size_t(tail.order + tail.shelf + 1)] / tail.q[size_t(tail.shelf)];
  return -0.5 * (std::log(lead) + double(tail.order) * std::log(u) - std::log(tail.At(1.0)));
}

// Whether a bass tail's phase `read` keeps the treble's of `was`: a roll-off below the grid turns
// the phase above kBassTrebleFromHz by its lead alone, falling as 1 / f (a degree at 1 kHz for a
// fourth order at 10 Hz); a turn beyond that, by more than kBassTrebleTurn, is no bass tail's.
constexpr double kBassTrebleFromHz = 1000.0;
constexpr double kBassTrebleTurn = 0.0035;  // radians: a fifth of a degree
bool TrebleKept(const std::array<float, kHilbertBodePoints>& was,
                const std::array<float, kHilbertBodePoints>& read) {
  double lead = -1.0;  // the turn at the first point from kBassTrebleFromHz, times its frequency
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const double f = FrequencyGrid[i];
    if (f < kBassTrebleFromHz) continue;
    const size_t k = size_t(i + kEqFirstWorkPoint);
    const double turn = std::fabs(std::remainder(double(read[k]) - double(was[k]), 2.0 * kEqPi));
    if (lead < 0.0) lead = turn * f;
    if (!(turn <= lead / f + kBassTrebleTurn)) return false;
  }
  return true;
}

// Where the record holds its measured phase and that leads the minimum phase of `model` at the
// bottom octaves, the bass tail read from the lead, when its minimum phase leaves under a third
// of the lead: `model` and `phase` (and the level row) are then that tail's. Where it does not
// lead, a bass order the level read but left open is settled by it.
void ReadBassTailFromMeasuredPhase(const DriverRecord& record, double offset,
                                   DriverTailModel& model,
                                   std::array<float, kHilbertBodePoints>& phase) {
  const int32_t anchor = model.lowAnchor;
  if (anchor < kEqFirstWorkPoint || anchor >= kHilbertBodePoints) return;
  BassPhaseWindow window;
  double leadRms = 0.0;
  if (!BassLeadOf(record, offset, anchor, phase, window, &leadRms)) return;
  // A measured phase the order the level read already gives (within a degree rms, a delay taken
  // out) settles that order where a steeper one fitted the level as well.
  if (!(leadRms > kBassLeadMiss)) {
    if (model.low.asRead) {
      model.low.asRead = false;
      model.low.known = true;
    }
    return;
  }
  const double fa = window.anchorHz;
  double fitRms = 0.0;
  const TailReading read = ReadBassTailFromPhase(
      window, [&](double f) { return ModelBassLevel(model, fa, f); }, kBassLeadClean, &fitRms);
  if (!read.known) return;
  DriverTailModel candidate = model;
  candidate.low = read;
  candidate.tails.toSlope = 6.0f * float(read.order);
  const auto level = HbtWorkGrid.tables.level;
  std::array<float, kHilbertBodePoints> readPhase;
  double readRms = 0.0;
  if (TransformWithReadTails(candidate, record, offset, readPhase) == 0 &&
      TrebleKept(phase, readPhase) &&
      BassLeadOf(record, offset, anchor, readPhase, window, &readRms) &&
      readRms * kBassLeadGain < leadRms) {
    model = candidate;
    phase = readPhase;
    return;
  }
  HbtWorkGrid.tables.level = level;
}

// EnclosureTransferBuffer and the two curves of output u from the levels in row 1 of
// HbtWorkGrid and the phase.
void StoreMinimumPhaseResponse(int32_t u, const std::array<float, kHilbertBodePoints>& phase) {
  float* level_curve = EqualizerDesignCurves(EqOwnLevelSlot(u));
  float* phase_curve = EqualizerDesignCurves(EqOwnPhaseSlot(u));
  const float* levels = HbtWorkGrid.Row(1);
  for (int32_t n = 0; n < kEqualizerGridPoints; n++) {
    const int32_t k = kEqFirstWorkPoint + n;
    const double m = std::pow(10.0, 0.05 * double(levels[k]));
    const float re = static_cast<float>(m * std::cos(double(phase[size_t(k)])));
    const float im = static_cast<float>(m * std::sin(double(phase[size_t(k)])));
    EnclosureTransferBuffer[n] = {re, im};
    level_curve[n] = LevelOf(re, im);
    phase_curve[n] =
        static_cast<float>(std::atan2(double(im), double(re)) * kCurveDegreesPerRadian);
  }
}

// The leads over the minimum phase of `model` of every bass tail its record's level allows where
// the order was left open (none where it was read), each through the same transform; row 1 of
// HbtWorkGrid is left as the model's.
std::vector<TailLeads> AllowedTailLeads(const DriverTailModel& model, const DriverRecord& record,
                                        double offset) {
  std::vector<TailLeads> leads;
  if (model.low.known || model.lowAnchor < kEqFirstWorkPoint ||
      model.highAnchor >= kHilbertBodePoints || model.highAnchor - model.lowAnchor < 8 ||
      PrepareHbtWorkGridFrequencies(FrequencyRangeCodes[0], FrequencyRangeCodes[1]) != 0)
    return leads;
  std::array<float, kHilbertBodePoints> level{};
  std::copy_n(record.curves.spl_db, kEqualizerGridPoints, level.begin() + kEqFirstWorkPoint);
  const std::vector<TailReading> allowed = BassTailsTheLevelAllows(
      HbtWorkGrid.tables.grid.data(), level.data(), model.lowAnchor, model.highAnchor);
  if (allowed.empty()) return leads;
  const auto kept = HbtWorkGrid.tables.level;
  std::array<float, kHilbertBodePoints> used, phase;
  if (TransformWithReadTails(model, record, offset, used) == 0)
    for (const TailReading& tail : allowed) {
      DriverTailModel other = model;
      other.low = tail;
      other.tails.toSlope = 6.0f * float(tail.order);
      if (TransformWithReadTails(other, record, offset, phase) != 0) continue;
      TailLeads& lead = leads.emplace_back();
      for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
        const size_t k = size_t(i + kEqFirstWorkPoint);
        lead[size_t(i)] = float(std::remainder(double(phase[k]) - double(used[k]), 2.0 * kEqPi));
      }
    }
  HbtWorkGrid.tables.level = kept;
  return leads;
}

}  // namespace

int32_t ComputeDriverMinimumPhaseResponse(int32_t t) {
  if (t < 0 || t > kEqualizerOutputs) return 1;
  const DriverRecord* record = SelectorRecord(t);
  const int32_t u = std::max(t, 1);
  if (record == nullptr || EnclosureTransferBuffer == nullptr ||
      EqualizerDesignCurves(EqOwnLevelSlot(u)) == nullptr)
    return 1;
  std::array<float, kHilbertBodePoints> phase;
  DriverTailModel& model = g_eq_models[u - 1];
  model = ReadDriverTails(t, record);
  const double offset = EfficiencyOffset(*record);
  if (TransformWithReadTails(model, *record, offset, phase) != 0) return 1;
  ReadBassTailFromMeasuredPhase(*record, offset, model, phase);
  g_eq_tail_notes[u - 1] = NoteOf(model);
  StoreMinimumPhaseResponse(u, phase);
  return 0;
}

int32_t ComputeDriverMinimumPhaseResponse(int32_t t, const MinimumPhaseTails& tails) {
  if (t < 0 || t > kEqualizerOutputs) return 1;
  const DriverRecord* record = SelectorRecord(t);
  const int32_t u = std::max(t, 1);
  float* level_curve = EqualizerDesignCurves(EqOwnLevelSlot(u));
  if (record == nullptr || EnclosureTransferBuffer == nullptr || level_curve == nullptr) return 1;

  HbtExtension ext;
  ext.startCode = FrequencyRangeCodes[0];
  ext.stopCode = FrequencyRangeCodes[1];
  ext.firstPoint = kEqFirstWorkPoint;
  ext.hpStopHz = tails.to;
  ext.hpSlope = tails.toSlope;
  ext.lpStartHz = tails.from;
  ext.lpSlope = tails.fromSlope;
  ext.levelOffset = EfficiencyOffset(*record);
  ext.singularShift = kEqSingularShift;
  std::array<float, kHilbertBodePoints> phase;
  if (ExtendAndTransformHbt(ext, std::span<const float>(record->curves.spl_db, kGridPoints),
                            phase) != 0)
    return 1;
  StoreMinimumPhaseResponse(u, phase);
  return 0;
}

int32_t SolveEqualizerNetwork() {
  const DspBuffers buffers = StoreDspBuffers();
  for (int32_t d = 0; d < kEqualizerOutputs; d++)
    if (buffers.driverTransferBins[d] == nullptr) return 1;
  const float df = StreamSampleRateHz() / 8192.0f;
  if (!(df > 0.0f)) return 1;
  EqOutputChoice choice;
  if (SolveNetworkIntoScratch(choice) != 0) return 1;

  std::array<bool, kEqualizerOutputs> refused{};
  g_eq_refused_output = 0;
  for (int32_t n = 0; n < choice.count; n++) {
    const EqOutput& out = choice.list[n];
    ComplexPair* bins = buffers.driverTransferBins[out.d - 1];
    const double tau_s = 0.001 * double(EqualizerSettings.delay_ms[out.d - 1]);
    std::vector<EqComplex> played(kEqualizerGridPoints);
    // The roll-offs hold |E| a margin below the largest boost; where the taps still play past it
    // (their window's ripple, a fall of E towards 0 Hz between the bins), the margin grows by
    // what they pass it by and the output is designed again.
    double marginDb = kEqPlayedRippleDb;
    bool taps = false;
    bool held = false;
    for (int32_t round = 0; round <= kEqBoostRounds; round++) {
      if (round > 0)
        std::copy_n(g_eq_network[out.d - 1], kEqualizerGridPoints,
                    EqualizerOutputTransfers(out.d));
      Equalize(out, EqLevelSlot(out.d), marginDb, round > 0 ? marginDb : 0.0);
      if (choice.all_default) std::fill_n(bins, kEqualizerBinLimit, ComplexPair{0.0f, 0.0f});
      InterpolateGridOntoFirBins(g_eq_undelayed[out.d - 1], FrequencyGrid, df, bins,
                                 kEqualizerBinLimit);
      FillBinsBelowGrid(g_eq_below[out.d - 1], g_eq_limits[out.d - 1], df, bins);
      TurnBinsByDelay(tau_s, df, bins);
      double peakDb = 0.0;
      taps = PlayedOnGrid(bins, 8192.0 * double(df), tau_s, played.data(), &peakDb);
      const double heldDb = kEqualizerMaxBoostDb - kEqBoostHeadroomDb;
      if (!taps || g_eq_limits[out.d - 1].refused) break;
      held = peakDb <= heldDb;
      if (held) break;
      marginDb += peakDb - heldDb + kEqBoostStepDb;
      // A margin beyond a few decibels is no ripple: the roll-offs do not hold what plays.
      if (marginDb > kEqBoostMarginCapDb) break;
    }
    // Taps that would play past the largest boost are never designed: the output's link is
    // silent and the solve says why.
    if ((taps && !held) || g_eq_limits[out.d - 1].refused) {
      refused[size_t(out.d - 1)] = true;
      taps = false;
      std::fill_n(bins, kEqualizerBinLimit, ComplexPair{0.0f, 0.0f});
    }
    WriteCurvePen(EqualizerDesignCurves(EqLevelSlot(out.d)), out.d - 1);
    const ComplexPair* e = EqualizerOutputTransfers(out.d);
    // The equalized driver as it plays: the driver times the filter its bins make (the design
    // where they make none).
    const double offset = EfficiencyOffset(*out.display);
    PlayedMiss& miss = g_eq_played_miss[out.d - 1];
    miss = taps ? PlayedMissOf(e, EnclosureTransferBuffer, *out.display, offset, played.data())
                : PlayedMiss{};
    // Where the design's driver stood in and the level left its bass order open, the miss is
    // bounded over every tail the level allows.
    if (miss.assumed && g_eq_tail_notes[std::max(out.t, 1) - 1].lowUnknown) {
      const std::vector<TailLeads> leads =
          AllowedTailLeads(g_eq_models[std::max(out.t, 1) - 1], *out.display, offset);
      if (!leads.empty())
        miss =
            PlayedMissOf(e, EnclosureTransferBuffer, *out.display, offset, played.data(), &leads);
    }
    float* level = EqualizerDesignCurves(EqDriverLevelSlot(out.d));
    float* phase = EqualizerDesignCurves(EqDriverPhaseSlot(out.d));
    for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
      const EqComplex filter = taps ? played[size_t(i)] : EqComplex(e[i].re, e[i].im);
      const EqComplex p = MeasuredResponse(*out.display, i) * filter;
      level[i] = LevelOf(p.real(), p.imag());
      if (p.real() != 0.0)
        phase[i] = static_cast<float>(std::atan2(p.imag(), p.real()) * kCurveDegreesPerRadian);
    }
  }
  // Each output's taps fall from its own delay; a refused output's link is silent.
  std::array<int32_t, kFirLinks> fallStarts{};
  std::array<float, kFirLinks> links{};
  for (int32_t d = 1; d <= kFirLinks; d++) {
    fallStarts[size_t(d - 1)] =
        DelayFallStart(0.001 * double(EqualizerSettings.delay_ms[d - 1]), 8192.0 * double(df));
    links[size_t(d - 1)] = refused[size_t(d - 1)] ? 0.0f : EqualizerSettings.output_link[d - 1];
  }
  const int32_t built = BuildFullFiltersFallingFrom(links.data(), fallStarts.data());
  for (int32_t d = 1; d <= kEqualizerOutputs; d++)
    if (refused[size_t(d - 1)]) {
      g_eq_refused_output = d;
      return WarnUser(FrameWindow, EqualizerBoostRefusalText(d));
    }
  return built;
}

int32_t SolveEqualizerNetworkAlt() {
  EqOutputChoice choice;
  if (SolveNetworkIntoScratch(choice) != 0) return 1;
  std::array<EqComplex, kEqualizerGridPoints> sum{};
  for (int32_t n = 0; n < choice.count; n++) {
    const EqOutput& out = choice.list[n];
    Equalize(out, EqSystemEqLevelSlot(out.d));
    if (g_eq_limits[out.d - 1].refused)
      return WarnUser(FrameWindow, EqualizerBoostRefusalText(out.d));
    const ComplexPair* e = EqualizerOutputTransfers(out.d);
    for (int32_t i = 0; i < kEqualizerGridPoints; i++)
      sum[size_t(i)] += MeasuredResponse(*out.display, i) * EqComplex(e[i].re, e[i].im);
  }
  float* level = EqualizerDesignCurves(kEqSystemLevelSlot);
  float* phase = EqualizerDesignCurves(kEqSystemPhaseSlot);
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const EqComplex s = sum[size_t(i)];
    level[i] = LevelOf(s.real(), s.imag());
    if (s.real() != 0.0)
      phase[i] = static_cast<float>(std::atan2(s.imag(), s.real()) * kCurveDegreesPerRadian);
  }
  return 0;
}

}  // namespace kv
