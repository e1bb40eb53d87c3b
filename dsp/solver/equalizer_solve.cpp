// The equalizer's solves on the crossover's network engine, at the grid points. The network
// is solved into scratch first; only when every point solved are the transfers, curves and
// bins written.
#include "dsp/solver/equalizer_solve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "crossover/networks/filter_inputs.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/dsp_network_setup.h"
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
constexpr int32_t kEqNodalSuffix = 2;  // "Please reconnect network differently 2"
constexpr float kEqOpenSiemens = 1e-8f;
// A bass correction rings for tens of milliseconds: its taps fall over the whole span.
constexpr FirWindowSet kEqWindows = FirWindowSet::CausalFull;
// What the filter's ripple may add to the boost where it plays: the roll-offs hold this much
// below the largest boost.
constexpr double kEqPlayedRippleDb = 0.3;

ComplexPair g_eq_transfers[kEqualizerOutputs - 1][kEqualizerGridPoints];  // outputs 2..5
EqualizerBoostLimit g_eq_limits[kEqualizerOutputs];
ComplexPair g_eq_network[kEqualizerOutputs][kEqualizerGridPoints];  // a solve's H_d

// The record selector t draws on: 0 the current driver, 1..5 the one slot t's kind names.
const DriverRecord* SelectorRecord(int32_t t) {
  if (t == 0) return CurrentDriverRecord;
  const int32_t kind = SystemDriverSlots.driver_kinds[t - 1];
  if (kind == kEqPortKind) return nullptr;
  return DriverRecordOfKind(kind);
}

// The whole orders (6 dB/Oct each) of the driver's own roll-off where its measured level meets a
// tail (the high-pass tail's when `low`): 0 where the level does not fall towards that end.
// Beyond its corner a roll-off's slope heads for its whole order. A damped one (a Butterworth)
// falls less steeply than its order just inside the tail's corner (a fourth order at 25 Hz by
// about 3.2 orders at 20.4 Hz), and its slope eases quickly inward, as a Butterworth section of
// that order, rounded up, says it must (n / (1 + (f / fc)^2n) orders for a high-pass). One that
// peaks at its corner (a second order of Q 1) falls a little more steeply than its order there
// and hardly eases: rounded down. A slope that eases less than a third of what the Butterworth
// section of the order above asks is read the second way.
constexpr int32_t kEqSlopePoints = 4;  // a nineteenth of an octave on the 20 Hz - 20 kHz grid
int32_t MeasuredRollOffOrder(const float* levelDb, double cornerHz, bool low) {
  int32_t edge = 0;
  if (low) {
    while (edge < kEqualizerGridPoints - 1 && double(FrequencyGrid[edge]) <= cornerHz) edge++;
  } else {
    edge = kEqualizerGridPoints - 1;
    while (edge > 0 && double(FrequencyGrid[edge]) >= cornerHz) edge--;
  }
  const int32_t step = low ? kEqSlopePoints : -kEqSlopePoints;
  if (edge + 2 * step < 0 || edge + 2 * step >= kEqualizerGridPoints) return 0;
  // The fall towards the end, in orders, over the points from a to b (b inward of a).
  const auto fall = [levelDb](int32_t a, int32_t b) {
    const double octaves =
        std::fabs(std::log2(double(FrequencyGrid[b]) / double(FrequencyGrid[a])));
    return (double(levelDb[b]) - double(levelDb[a])) / (6.0206 * octaves);
  };
  const double outer = fall(edge, edge + step);
  const double inner = fall(edge + step, edge + 2 * step);
  if (!(outer > 0.0) || !std::isfinite(inner)) return 0;
  const double above = std::ceil(outer - 0.05);
  if (outer >= above - 0.05) return std::clamp(int32_t(above), 0, 8);
  // The Butterworth section of order `above` whose slope is `outer` at the outer span's middle:
  // its slope at the inner span's middle, a step of `step` points inward.
  const double inward = std::fabs(
      std::log(double(FrequencyGrid[edge + 2 * step]) / double(FrequencyGrid[edge])) / 2.0);
  const double y = (above / outer - 1.0) * std::exp(2.0 * above * inward);
  const double expected = above / (1.0 + y);
  const bool eases = outer - inner > (outer - expected) / 3.0;
  return std::clamp(int32_t(eases ? above : std::floor(outer + 0.05)), 0, 8);
}

// The tails selector t's minimum-phase response takes: output u's, each slope raised to the
// driver's own roll-off where its measurement falls more steeply there (a tail of 12 dB/Oct
// under a fourth-order driver would give its Bode phase a lead the driver does not have).
MinimumPhaseTails DriverTails(int32_t t, const DriverRecord* record) {
  MinimumPhaseTails tails = EqualizerOutputTails(std::max(t, 1));
  if (record == nullptr) return tails;
  const float start = float(RangeStartHz(FrequencyRangeCodes[0]));
  const float stop = float(RangeStopHz(FrequencyRangeCodes[1]));
  const float* level = record->curves.spl_db;
  const auto raise = [](float stated, int32_t order) {
    const float s = std::isfinite(stated) ? stated : 0.0f;
    return std::max(s, 6.0f * float(order));
  };
  tails.toSlope =
      raise(tails.toSlope,
            MeasuredRollOffOrder(level, HilbertBodeLimitToRange(tails.to, start, stop), true));
  tails.fromSlope =
      raise(tails.fromSlope,
            MeasuredRollOffOrder(level, HilbertBodeLimitToRange(tails.from, start, stop), false));
  return tails;
}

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
int32_t InnermostExcess(const ComplexPair* e, bool low) {
  const double bound = BoostBound();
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
  return std::clamp(int32_t(std::ceil(riseDb / 6.0206 - 0.25)), 1, 8);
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
double BassRiseBelowGrid(const EqOutput& out, const ComplexPair* h) {
  const MinimumPhaseTails tails = DriverTails(out.t, SelectorRecord(out.t));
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
// of that order: C(f) = C(f0) S(f0) / S(f) with S a Butterworth high-pass of that order whose
// corner gives C's level slope just above the tail's corner (below it the response is the
// tail's straight line). Otherwise |C| goes on as |C(f0)| (f0 / f)^rise times a correction even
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

  EqComplex At(double f) const {
    if (!valid) return 0.0;
    if (driverCorner > 0.0)
      return c0 * ButterworthValue(order, f0, driverCorner, true) /
             ButterworthValue(order, f, driverCorner, true);
    const double u = f / f0;
    return std::polar(std::abs(c0) * std::pow(1.0 / u, rise) * std::exp(0.5 * m * (u * u - 1.0)),
                      a + b * f + c * f * f);
  }
};

BassContinuation ContinueBelowGrid(const ComplexPair* e, double rise, double tailCornerHz) {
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
    const bool finite = std::isfinite(v.real()) && std::isfinite(v.imag());
    bins[n] = finite ? ComplexPair{float(v.real()), float(v.imag())} : ComplexPair{0.0f, 0.0f};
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

// What the filter of bins `bins` plays at the grid points, its design delay taken out: the
// taps the design makes of them (transformed by one 65536-point transform, the design's 100
// samples rotated to tap 0) between the transform's points, drawn with the delay the taps hold
// of the output's tau seconds taken out and put back (a long delay turns too far between two
// points to be drawn straight; one longer than the taps wraps round them). False when they are
// no filter.
bool PlayedOnGrid(const ComplexPair* bins, double fs, double tau_s, EqComplex* played) {
  constexpr int32_t kPoints = 65536;
  const double held = std::fmod(tau_s * fs + kFirRotationTaps, double(kFirTaps)) - kFirRotationTaps;
  tau_s = held / fs;
  std::vector<float> taps(kFirTaps);
  if (DesignFirTaps(bins, SpectrumCompletion::Hermitian, kEqWindows, taps.data()) != 0)
    return false;
  std::vector<float> x(2 * size_t(kPoints), 0.0f);
  for (int32_t n = 0; n < kFirTaps; n++)
    x[2 * size_t((n - kFirRotationTaps + kPoints) % kPoints)] = taps[size_t(n)];
  ComplexFft(2 * kPoints, -1, x.data(), nullptr, nullptr);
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
};
PlayedMiss g_eq_played_miss[kEqualizerOutputs];  // each output's at its last design

constexpr double kEqPlayedFromHz = 50.0;
constexpr double kEqPlayedToHz = 10000.0;
constexpr double kEqPlayedMissDb = 0.5;

constexpr double kEqPlayedMissDegrees = 5.0;

// The largest level and phase misses of `played` against E from 50 Hz to 10 kHz, where |E| lies
// within 60 dB of its largest there.
PlayedMiss PlayedMissOf(const ComplexPair* e, const EqComplex* played) {
  double top = 0.0;
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) top = std::max(top, MagnitudeAt(e, i));
  PlayedMiss miss;
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const double f = FrequencyGrid[i], m = MagnitudeAt(e, i);
    if (f < kEqPlayedFromHz || f > kEqPlayedToHz || !(m > 1e-3 * top)) continue;
    const double p = std::abs(played[i]);
    if (!(p > 0.0)) {
      miss = {999.0, 180.0};
      continue;
    }
    miss.db = std::max(miss.db, std::fabs(20.0 * std::log10(p / m)));
    const EqComplex ratio = played[i] / EqComplex(e[i].re, e[i].im);
    miss.degrees = std::max(miss.degrees, std::fabs(std::arg(ratio)) * 180.0 / kEqPi);
  }
  return miss;
}

// E_d = H_d / M e^(-j theta) in place of H_d, its level into curve `level_slot`; the boost
// limited up to half the stream's rate and down to 0 Hz.
void Equalize(const EqOutput& out, int32_t level_slot) {
  ComputeDriverMinimumPhaseResponse(out.t);
  ComplexPair* transfer = EqualizerOutputTransfers(out.d);
  BoostLimitReach reach;
  const double rise = BassRiseBelowGrid(out, transfer);
  const MinimumPhaseTails tails = DriverTails(out.t, SelectorRecord(out.t));
  const float fall = tails.fromSlope;
  reach.trebleFall = std::isfinite(fall) ? double(fall) / 6.0 : 0.0;
  reach.nyquistHz = 0.5 * double(StreamSampleRateHz());
  reach.marginDb = kEqPlayedRippleDb;
  float* level = EqualizerDesignCurves(level_slot);
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const EqComplex h(transfer[i].re, transfer[i].im);
    const EqComplex m(EnclosureTransferBuffer[i].re, EnclosureTransferBuffer[i].im);
    const EqComplex q = std::norm(m) > 0.0 ? h / m : EqComplex(0.0);
    transfer[i] = {static_cast<float>(q.real()), static_cast<float>(q.imag())};
  }
  BassContinuation& below = g_eq_below[out.d - 1];
  below = ContinueBelowGrid(transfer, rise, double(tails.to));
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

EqComplex MeasuredResponse(const DriverRecord& record, int32_t i) {
  return {record.curves.spl_real[i], record.curves.spl_imag[i]};
}

}  // namespace

// Where |E| exceeds the largest boost in the half of the grid at an end, E (and so the target) is
// rolled off at that end. With one end over, its corner is the one furthest out that holds the
// whole band. With both ends over, neither end alone can hold the band: the band is split at
// the least |E| between the two excesses, each corner is placed to hold its own side (a
// Butterworth section never gains, so together they hold the whole band), and then each is
// moved out again as far as the whole band allows with the other in place.
// A rise without end below the grid (bassRise above 0) is a bass excess as well; its roll-off is
// at least of that order, so that |E| times it comes to an end at 0 Hz.
EqualizerBoostLimit LimitBoostOnGrid(ComplexPair* e, const BoostLimitReach& reach) {
  const bool riseBelow = reach.bassRise > 0.0 && MagnitudeAt(e, 0) > 0.0;
  int32_t lowExcess = InnermostExcess(e, true);
  const int32_t highExcess = InnermostExcess(e, false);
  EqualizerBoostLimit limit;
  if (lowExcess < 0 && highExcess < 0 && !riseBelow) return limit;
  constexpr int32_t kLast = kEqualizerGridPoints - 1;
  const double gridLow = FrequencyGrid[0];
  const double gridHigh = FrequencyGrid[kLast];
  int32_t bassOrder = lowExcess >= 0 ? RollOffOrder(e, true) : 0;
  if (riseBelow) {
    bassOrder = std::max(bassOrder, std::clamp(int32_t(std::ceil(reach.bassRise - 0.05)), 1, 8));
    lowExcess = std::max(lowExcess, 0);
  }
  RollOff bass{true, bassOrder, 0.0};
  int32_t trebleOrder = 0;
  if (highExcess >= 0)
    trebleOrder = std::max(RollOffOrder(e, false),
                           std::clamp(int32_t(std::ceil(reach.trebleFall - 0.05)), 1, 8));
  RollOff treble{false, trebleOrder, 0.0};
  if (bass.order > 0 && treble.order > 0) {
    int32_t split = lowExcess;
    for (int32_t i = lowExcess; i <= highExcess; i++)
      if (MagnitudeAt(e, i) < MagnitudeAt(e, split)) split = i;
    const RollOff none;
    if (!PlaceCorner(e, reach, bass, none, gridHigh * 1e3, 0, split) ||
        !PlaceCorner(e, reach, treble, none, gridLow * 1e-3, split, kLast))
      return limit;
    for (int32_t round = 0; round < 2; round++) {
      PlaceCorner(e, reach, bass, treble, bass.cornerHz, 0, kLast);
      PlaceCorner(e, reach, treble, bass, treble.cornerHz, 0, kLast);
    }
  } else {
    RollOff& r = bass.order > 0 ? bass : treble;
    const RollOff none;
    if (!PlaceCorner(e, reach, r, none, r.low ? gridHigh : gridLow, 0, kLast)) return limit;
  }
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
    std::snprintf(text + n, sizeof text - size_t(n),
                  ", Target Rolled Off Above %.0f Hz At %d dB/Oct", double(limit.highCornerHz),
                  6 * limit.highOrder);
  return text;
}

const EqualizerBoostLimit& EqualizerOutputBoostLimit(int32_t d) {
  static const EqualizerBoostLimit none;
  return d >= 1 && d <= kEqualizerOutputs ? g_eq_limits[d - 1] : none;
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

std::string EqualizerPlayedMissText(int32_t d) {
  const double db = EqualizerPlayedMissDb(d);
  const double degrees = EqualizerPlayedMissDegrees(d);
  const bool phaseOff = degrees > kEqPlayedMissDegrees;
  if (!(db > kEqPlayedMissDb) && !phaseOff) return {};
  char text[128];
  if (phaseOff)
    std::snprintf(text, sizeof text,
                  "Driver %d: Filter Misses The Design By %.1f dB / %.0f Deg From %.0f Hz To %.0f "
                  "kHz",
                  d, db, degrees, kEqPlayedFromHz, kEqPlayedToHz / 1000.0);
  else
    std::snprintf(text, sizeof text,
                  "Driver %d: Filter Misses The Design By %.1f dB From %.0f Hz To %.0f kHz", d, db,
                  kEqPlayedFromHz, kEqPlayedToHz / 1000.0);
  return text;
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

int32_t ComputeDriverMinimumPhaseResponse(int32_t t) {
  if (t < 0 || t > kEqualizerOutputs) return 1;
  return ComputeDriverMinimumPhaseResponse(t, DriverTails(t, SelectorRecord(t)));
}

int32_t ComputeDriverMinimumPhaseResponse(int32_t t, const MinimumPhaseTails& tails) {
  if (t < 0 || t > kEqualizerOutputs) return 1;
  const DriverRecord* record = SelectorRecord(t);
  const int32_t u = std::max(t, 1);
  float* level_curve = EqualizerDesignCurves(EqOwnLevelSlot(u));
  float* phase_curve = EqualizerDesignCurves(EqOwnPhaseSlot(u));
  if (record == nullptr || EnclosureTransferBuffer == nullptr || level_curve == nullptr) return 1;

  HbtExtension ext;
  ext.startCode = FrequencyRangeCodes[0];
  ext.stopCode = FrequencyRangeCodes[1];
  ext.firstPoint = kEqFirstWorkPoint;
  ext.hpStopHz = tails.to;
  ext.hpSlope = tails.toSlope;
  ext.lpStartHz = tails.from;
  ext.lpSlope = tails.fromSlope;
  // A text its range refuses (NaN) adds nothing, as one never given.
  const double efficiency = DriverTextValue(*record, kFieldEfficiency);
  ext.levelOffset = std::isfinite(efficiency) ? efficiency : 0.0;
  ext.singularShift = kEqSingularShift;
  std::array<float, kHilbertBodePoints> phase;
  if (ExtendAndTransformHbt(ext, std::span<const float>(record->curves.spl_db, kGridPoints),
                            phase) != 0)
    return 1;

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

  for (int32_t n = 0; n < choice.count; n++) {
    const EqOutput& out = choice.list[n];
    Equalize(out, EqLevelSlot(out.d));
    WriteCurvePen(EqualizerDesignCurves(EqLevelSlot(out.d)), out.d - 1);
    ComplexPair* bins = buffers.driverTransferBins[out.d - 1];
    if (choice.all_default) std::fill_n(bins, kEqualizerBinLimit, ComplexPair{0.0f, 0.0f});
    const ComplexPair* e = EqualizerOutputTransfers(out.d);
    InterpolateGridOntoFirBins(g_eq_undelayed[out.d - 1], FrequencyGrid, df, bins,
                               kEqualizerBinLimit);
    FillBinsBelowGrid(g_eq_below[out.d - 1], g_eq_limits[out.d - 1], df, bins);
    TurnBinsByDelay(0.001 * double(EqualizerSettings.delay_ms[out.d - 1]), df, bins);
    // The equalized driver as it plays: the driver times the filter its bins make (the design
    // where they make none).
    std::vector<EqComplex> played(kEqualizerGridPoints);
    const bool taps =
        PlayedOnGrid(bins, 8192.0 * double(df),
                     0.001 * double(EqualizerSettings.delay_ms[out.d - 1]), played.data());
    g_eq_played_miss[out.d - 1] = taps ? PlayedMissOf(e, played.data()) : PlayedMiss{};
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
  return BuildPartitionedFirFiltersWith(kEqWindows, EqualizerSettings.output_link);
}

int32_t SolveEqualizerNetworkAlt() {
  EqOutputChoice choice;
  if (SolveNetworkIntoScratch(choice) != 0) return 1;
  std::array<EqComplex, kEqualizerGridPoints> sum{};
  for (int32_t n = 0; n < choice.count; n++) {
    const EqOutput& out = choice.list[n];
    Equalize(out, EqSystemEqLevelSlot(out.d));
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
