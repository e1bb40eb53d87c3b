#include "dsp/solver/phase_fits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "dsp/solver/hilbert_bode.h"
#include "dsp/solver/minimum_phase_state.h"
#include "dsp/solver/phase_extraction.h"
#include "dsp/solver/treble_knee.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "numerics/angle_factors.h"
#include "numerics/constants.h"
#include "numerics/frequency_ranges.h"
#include "numerics/minimum_phase.h"
#include "numerics/phase_unwrap.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "store/rosenbrock_search.h"

namespace kv {

namespace {

constexpr int32_t kFitsFirstGridPoint = 80;  // work-grid point of grid point 0
// The points of the Bode integral's lines beyond the work grid: through 0 and 44, 865 and 909.
constexpr int32_t kLowAsymptotePoint = 44;
constexpr int32_t kHighAsymptotePoint = 865;
constexpr double kFitsHbtDegrees = 57.2958;
constexpr double kFitsDegreesPerRadian = 57.288;
constexpr float kFitsCompositeUnwrap = 260.0f;
constexpr float kFitsOrdersUnwrap = 180.0f;

// The driver's SPL tail texts read whole through their ranges: LP slope, LP start, HP slope,
// HP stop.
double FitsTailText(const DriverRecord& d, int32_t which) {
  return HilbertBodeTailNumber(d, which);
}

bool FitsStoreReady() {
  return CurrentDriverRecord != nullptr && TransferFunctionCurves != nullptr;
}

// The extension of the driver's SPL with the given tail slopes; false
// (after the warning when `warn`) on an efficiency of 50 dB or less.
bool DriverSplExtension(double lpSlope, double hpSlope, bool warn, HbtExtension& ext) {
  const DriverRecord& d = *CurrentDriverRecord;
  if (const std::string fault = HilbertBodeTailsFault(d, false); !fault.empty()) {
    if (warn)
      plat::MessageBox(WindowHandle(kWinInverseHbt), fault, "Kelvanora Message",
                       plat::MbIcon::Warning);
    return false;
  }
  // A text its range refuses reads as NaN and is refused here with the rest.
  const double efficiency = DriverTextValue(d, kFieldEfficiency);
  if (!(efficiency > 50.0)) {
    if (warn)
      plat::MessageBox(WindowHandle(kWinInverseHbt), kMpEfficiencyText, "Kelvanora Message",
                       plat::MbIcon::Warning);
    return false;
  }
  ext.startCode = FrequencyRangeCodes[0];
  ext.stopCode = FrequencyRangeCodes[1];
  ext.firstPoint = kFitsFirstGridPoint;
  ext.lpSlope = lpSlope;
  ext.lpStartHz = FitsTailText(d, 1);
  ext.hpSlope = hpSlope;
  ext.hpStopHz = FitsTailText(d, 3);
  ext.levelOffset = efficiency;
  return true;
}

// Both integrals a fit evaluates are affine in what the fit varies: the
// Bode phase and the extended level in the two tail slopes (the tails are
// straight lines of those slopes, the asymptote terms linear in them), the
// level from the phase in the gain and the angle (the angle shifts the phase
// by a constant). A fit works the integrals out at its start and one step
// along each variable; every evaluation of the fit combines those, with the
// driver's SPL and the tails' corners as they were at the start.
constexpr double kFitsBasisStep = 6.0;  // dB/oct, degrees

struct OrdersBasis {
  bool active = false;
  double lp0 = 0.0, hp0 = 0.0;
  std::array<double, kHilbertBodePoints> phase0, phaseLp, phaseHp, level0, levelLp, levelHp;

  void Combine(double lp, double hp, std::array<float, kHilbertBodePoints>& phase,
               std::array<float, kHilbertBodePoints>& level) const {
    const double u = (lp - lp0) / kFitsBasisStep, v = (hp - hp0) / kFitsBasisStep;
    for (size_t k = 0; k < size_t{kHilbertBodePoints}; ++k) {
      phase[k] = float(phase0[k] + u * phaseLp[k] + v * phaseHp[k]);
      level[k] = float(level0[k] + u * levelLp[k] + v * levelHp[k]);
    }
  }
};
OrdersBasis g_ordersBasis;

// The basis of a tail-slope fit starting at (lp, hp), active while it lives
// (inactive when the driver's SPL cannot be transformed: the evaluations then
// meet the fault themselves).
class OrdersBasisScope {
 public:
  OrdersBasisScope(double lp, double hp) {
    OrdersBasis& b = g_ordersBasis;
    const double slopes[3][2] = {{lp, hp}, {lp + kFitsBasisStep, hp}, {lp, hp + kFitsBasisStep}};
    std::array<float, kHilbertBodePoints> phase[3], level[3];
    const std::span<const float> spl(CurrentDriverRecord->curves.spl_db, kGridPoints);
    for (int32_t n = 0; n < 3; ++n) {
      HbtExtension ext;
      if (!DriverSplExtension(slopes[n][0], slopes[n][1], false, ext) ||
          ExtendAndTransformHbt(ext, spl, phase[n]) != 0)
        return;
      level[n] = HbtWorkGrid.tables.level;
    }
    for (size_t k = 0; k < size_t{kHilbertBodePoints}; ++k) {
      b.phase0[k] = phase[0][k];
      b.phaseLp[k] = double{phase[1][k]} - phase[0][k];
      b.phaseHp[k] = double{phase[2][k]} - phase[0][k];
      b.level0[k] = level[0][k];
      b.levelLp[k] = double{level[1][k]} - level[0][k];
      b.levelHp[k] = double{level[2][k]} - level[0][k];
    }
    b.lp0 = lp;
    b.hp0 = hp;
    b.active = true;
  }
  ~OrdersBasisScope() { g_ordersBasis.active = false; }
  OrdersBasisScope(const OrdersBasisScope&) = delete;
  OrdersBasisScope& operator=(const OrdersBasisScope&) = delete;
};

// The Hilbert-Bode level and phase of the driver's SPL with the given tail
// slopes into curves 2 and 3 (and rows 8 and 9 at all points).
int32_t HilbertBodeOfDriverSpl(double lpSlope, double hpSlope, bool rows) {
  if (!FitsStoreReady()) return 1;
  HbtExtension ext;
  if (!DriverSplExtension(lpSlope, hpSlope, true, ext)) return 1;
  const double efficiency = ext.levelOffset;
  std::array<float, kHilbertBodePoints> phase;
  if (g_ordersBasis.active)
    g_ordersBasis.Combine(lpSlope, hpSlope, phase, HbtWorkGrid.tables.level);
  else if (ExtendAndTransformHbt(
               ext, std::span<const float>(CurrentDriverRecord->curves.spl_db, kGridPoints), phase) != 0)
    return 1;
  const float* level = HbtWorkGrid.Row(1);
  float* row8 = HbtWorkGrid.Row(8);
  float* row9 = HbtWorkGrid.Row(9);
  float* curveLevel = TransferFunctionCurves[kMpHbtLevelCurve];
  float* curvePhase = TransferFunctionCurves[kMpHbtPhaseCurve];
  for (int32_t k = 0; k < kHilbertBodePoints; ++k) {
    const int32_t i = k - kFitsFirstGridPoint;
    const bool onGrid = i >= 0 && i < kGridPoints;
    if (!rows && !onGrid) continue;
    const double m = std::pow(10.0, 0.05 * double{level[k]});
    const float re = float(m * std::cos(double{phase[size_t(k)]}));
    const float im = float(m * std::sin(double{phase[size_t(k)]}));
    const float db = float(10.0 * std::log10(double{re} * re + double{im} * im + 1e-13) + efficiency);
    const float deg =
        float(-kFitsHbtDegrees * std::atan2(double{im}, re == 0.0f ? 1e-9 : double{re}));
    if (rows) {
      row8[k] = db;
      row9[k] = deg;
    }
    if (onGrid) {
      curveLevel[i] = db;
      curvePhase[i] = deg;
    }
  }
  return 0;
}

void SetFitsText(plat::Hwnd dialog, int32_t id, const char* format, double value) {
  if (dialog == nullptr) return;
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  plat::SetDlgItemText(dialog, id, text);
}

// The run record of run curve 16 + the run counter.
void WriteRunRecord(int32_t start, float error, float first, float second, float delayMs) {
  const int32_t run = std::clamp(MinimumPhaseScreen.runCounter, 0, kMpRunCurves - 1);
  float* r = TransferFunctionCurves[kMpFirstRunCurve + run] + kMpRunRecordWord;
  r[0] = float(MinimumPhaseScreen.runCounter);
  r[1] = float(start);
  r[2] = error;
  r[3] = first;
  r[4] = second;
  r[5] = delayMs;
}

// Sum of (a[i] - b[i])^2 over [first, end), each square into `squares`
// (when given).
double SquaredDifference(const float* a, const float* b, int32_t first, int32_t end,
                         float* squares) {
  double sum = 0.0;
  for (int32_t i = std::max(first, 0); i < std::min(end, kGridPoints); ++i) {
    const double e = double{a[i]} - b[i];
    if (squares != nullptr) squares[i] = float(e * e);
    sum += e * e;
  }
  return sum;
}

// ---- Gain and angle -------------------------------------------------------------

void EvaluateGainAngleError(OptimizerState& s) {
  MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  // The model sees the values as the texts hold them, to two decimals.
  std::snprintf(st.gainText, sizeof st.gainText, "%.2f", double{s.x[0]});
  std::snprintf(st.angleText, sizeof st.angleText, "%.2f", double{s.x[1]});
  ComputeSplFromSelectedPhase();
  s.error = float(SquaredDifference(TransferFunctionCurves[kMpMeasuredLevelCurve],
                                    TransferFunctionCurves[kMpLevelFromPhaseCurve], st.fromIdx,
                                    st.toIdx, TransferFunctionCurves[kMpIhbtErrorCurve]));
}

// The readouts of one evaluation: count, error, run (the start sample) and
// the two variables under their labels.
void ShowFitReadouts(plat::Hwnd dialog, const OptimizerState& s, int32_t start,
                     const char* firstFormat, const char* secondFormat) {
  if (dialog == nullptr) return;
  char text[64];
  std::snprintf(text, sizeof text, "Count = %d", s.count);
  plat::SetDlgItemText(dialog, kMpCounterField, text);
  SetFitsText(dialog, kMpErrorField, "Error = %.3f", s.error);
  std::snprintf(text, sizeof text, "Run = %d", start);
  plat::SetDlgItemText(dialog, kMpRunField, text);
  SetFitsText(dialog, kMpGainField, firstFormat, s.x[0]);
  SetFitsText(dialog, kMpAngleField, secondFormat, s.x[1]);
}

void ShowGainAngleReadouts(plat::Hwnd dialog, const OptimizerState& s, int32_t start,
                           float delayMs) {
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  WriteRunRecord(start, s.error, float(ParseFieldNumber(st.gainText)),
                 float(ParseFieldNumber(st.angleText)), delayMs);
  if (dialog == nullptr) return;
  ShowFitReadouts(dialog, s, start, "Gain = %.2f ", "Angle = %.2f ");
  plat::SetDlgItemText(dialog, kMpGainEdit, st.gainText);
  plat::SetDlgItemText(dialog, kMpAngleEdit, st.angleText);
}

// ---- Tail slopes ----------------------------------------------------------------

int32_t EvaluateFilterOrderError(OptimizerState& s) {
  if (ComputeHilbertBodeForOrders() != 0) return 1;
  MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  const float* model = TransferFunctionCurves[kMpOrdersPhaseCurve];
  const float* measured = TransferFunctionCurves[kMpUnwrappedPhaseCurve];
  s.error = float(SquaredDifference(model, measured, st.hpIdx, st.lpIdx,
                                    TransferFunctionCurves[kMpHbtErrorCurve]));
  st.ordersError = s.error;
  st.hiEndError = float(SquaredDifference(model, measured, st.splitIdx, st.lpIdx, nullptr));
  st.lpSlope = s.x[0];
  st.hpSlope = s.x[1];
  return 0;
}

void ShowFilterOrderReadouts(plat::Hwnd dialog, const OptimizerState& s, int32_t start,
                             float delayMs) {
  WriteRunRecord(start, s.error, s.x[0], s.x[1], delayMs);
  ShowFitReadouts(dialog, s, start, "LP Ord = %.2f ", "HP Ord = %.2f ");
}

// Both fits end when their best error has gone flat relative to its value (or their steps have
// shrunk to nothing), never at an error bound: the methods choose the start and delay by
// comparing the errors of fits made at each, and a fit that stopped as soon as its error fell
// below some figure leaves an error anywhere below it (the level fits of the IHBT trials near
// the true delay all end between 0.2 and 5 dB^2 over the band, so a bound of 1 made the choice
// among them arbitrary).
constexpr double kFitFlatness = 1e-6;

// The search both fits run: two variables, step 1, steps x3 on success and
// x-0.5 on failure, the move's two directions turned as the fits do.
RosenbrockSettings TwoVariableFitSettings(float h1, float h2, float h3, double stallLimit) {
  OptimizerState& s = SharedOptimizerState();
  s.history[0] = h1;
  s.history[1] = h2;
  s.history[2] = h3;
  RosenbrockSettings settings;
  settings.variables = 2;
  settings.baseStep = 1.0f;
  settings.errorBound = 0.0f;  // a sum of squares is never below it
  settings.historyThreshold = stallLimit;
  settings.evaluationCap = kFitEvaluationCap;
  settings.resetHistory = false;
  settings.stepGrowth = 3.0f;
  settings.stepFailure = -0.5f;
  settings.rotation = RosenbrockRotation::PreviousOnly;
  settings.finalEvaluation = true;
  settings.startMustBeAllowed = false;
  return settings;
}

}  // namespace

void PrepareMinimumPhaseWorkRows() {
  PrepareHbtWorkGridFrequencies(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
  const float* f = HbtWorkGrid.Row(0);
  float* w = HbtWorkGrid.Row(4);
  float* w2 = HbtWorkGrid.Row(5);
  for (int32_t k = 0; k < kHilbertBodePoints; ++k) {
    w[k] = float(kExactTwoPi * double{f[k]});
    w2[k] = w[k] * w[k];
  }
}

int32_t ComputeHilbertBodeDriverSpl(int32_t mode) {
  if (!FitsStoreReady()) return 1;
  const DriverRecord& d = *CurrentDriverRecord;
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  double lpSlope = FitsTailText(d, 0);
  if (mode != 0) {
    const double constraint =
        ParseFieldNumber(st.constraintText) + (mode == 1 ? 5.0 * st.constraintRun : 0.0);
    lpSlope = std::clamp(double{st.lpSlope}, 0.0, std::max(constraint, 0.0));
  }
  return HilbertBodeOfDriverSpl(lpSlope, FitsTailText(d, 2), true);
}

int32_t ComputeHilbertBodeForOrders() {
  OptimizerState& s = SharedOptimizerState();
  if (!s.allocated() || HilbertBodeOfDriverSpl(s.x[0], s.x[1], false) != 0) return 1;
  float* phase = TransferFunctionCurves[kMpHbtPhaseCurve];
  phase[0] = TransferFunctionCurves[kMpMeasuredPhaseCurve][0];
  float* unwrapped = TransferFunctionCurves[kMpOrdersPhaseCurve];
  UnwrapPhase(phase, kGridPoints, 360.0f, kFitsOrdersUnwrap, unwrapped);
  unwrapped[0] = unwrapped[1];
  // The unwrap starts from the measured phase at the grid's first point, which the model's tail
  // below the HP stop need not be near: which whole turn the model lands on in the band then
  // flips with the tail slopes (a peaky vented box: 360 degrees over every bin from an HP slope
  // of 7.68 dB/oct down, the error jumping from 7e3 to 5e7), a wall the fit stops at short of
  // its best. Phase is the same a whole turn apart, so the model is compared on the turn
  // nearest the measured phase over the band.
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  const float* measured = TransferFunctionCurves[kMpUnwrappedPhaseCurve];
  double sum = 0.0;
  int32_t bins = 0;
  for (int32_t i = std::max(st.hpIdx, 0); i < std::min(st.lpIdx, kGridPoints); ++i, ++bins)
    sum += double{unwrapped[i]} - measured[i];
  const double turns = bins > 0 ? std::round(sum / bins / 360.0) : 0.0;
  if (turns != 0.0 && std::isfinite(turns))
    for (int32_t i = 0; i < kGridPoints; ++i) unwrapped[i] = float(unwrapped[i] - 360.0 * turns);
  return 0;
}

namespace {

// The level from the selected phase at `gain` and `angle` (degrees) into
// `level`, all work-grid points.
void LevelFromSelectedPhase(double gain, double angle, float* level) {
  const DriverRecord& d = *CurrentDriverRecord;
  PrepareMinimumPhaseWorkRows();
  const float* f = HbtWorkGrid.Row(0);
  float* composite = HbtWorkGrid.Row(2);
  float* measured = HbtWorkGrid.Row(3);
  float* hbt = HbtWorkGrid.Row(6);
  UnwrapPhase(HbtWorkGrid.Row(9), kHilbertBodePoints, 360.0f, kFitsCompositeUnwrap, hbt);
  hbt[0] = hbt[1];
  std::copy_n(TransferFunctionCurves[kMpUnwrappedPhaseCurve], kGridPoints,
              measured + kFitsFirstGridPoint);

  const int32_t startCode = std::clamp(FrequencyRangeCodes[0], 0, 7);
  const int32_t stopCode = std::clamp(FrequencyRangeCodes[1], 0, 7);
  const float fstart = float(kRangeStartHz[size_t(startCode)]);
  const float fstop = float(kRangeStopHz[size_t(stopCode)]);
  const auto& grid = HbtWorkGrid.tables.grid;
  const int32_t b =
      HilbertBodeIndexBelow(grid, HilbertBodeLimitToRange(FitsTailText(d, 3), fstart, fstop));
  const int32_t a =
      HilbertBodeIndexBelow(grid, HilbertBodeLimitToRange(FitsTailText(d, 1), fstart, fstop));
  // Below the HP stop and from the LP start on the Hilbert-Bode phase, moved
  // to meet the measured phase where they join.
  for (int32_t k = 0; k < kHilbertBodePoints; ++k)
    composite[k] = k < b ? hbt[k] - (hbt[b] - measured[b]) : measured[k];
  const float atA = composite[a];
  for (int32_t k = a; k < kHilbertBodePoints; ++k) composite[k] = hbt[k] - (hbt[a] - atA);

  static double theta[kHilbertBodePoints];
  for (int32_t k = 0; k < kHilbertBodePoints; ++k)
    theta[k] = (double{composite[k]} + angle) / kFitsDegreesPerRadian;
  LevelFromPhaseOnExtendedGrid(f, HbtWorkGrid.Row(4), HbtWorkGrid.Row(5), theta, gain,
                               FitsTailText(d, 2), level);
}

struct GainAngleBasis {
  bool active = false;
  double angle0 = 0.0;
  std::array<double, kHilbertBodePoints> level0, levelAngle;  // at gain 0
};
GainAngleBasis g_gainAngleBasis;

// The basis of a gain/angle fit starting at `angle`, active while it lives.
class GainAngleBasisScope {
 public:
  explicit GainAngleBasisScope(double angle) {
    GainAngleBasis& b = g_gainAngleBasis;
    std::array<float, kHilbertBodePoints> at0, at1;
    LevelFromSelectedPhase(0.0, angle, at0.data());
    LevelFromSelectedPhase(0.0, angle + kFitsBasisStep, at1.data());
    for (size_t k = 0; k < size_t{kHilbertBodePoints}; ++k) {
      b.level0[k] = at0[k];
      b.levelAngle[k] = double{at1[k]} - at0[k];
    }
    b.angle0 = angle;
    b.active = true;
  }
  ~GainAngleBasisScope() { g_gainAngleBasis.active = false; }
  GainAngleBasisScope(const GainAngleBasisScope&) = delete;
  GainAngleBasisScope& operator=(const GainAngleBasisScope&) = delete;
};

}  // namespace

int32_t ComputeSplFromSelectedPhase() {
  if (!FitsStoreReady()) return 1;
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  // The texts are checked before the commands that come here (SplFromPhaseFault,
  // CheckIhbtMethodStart); within a fit they are the fit's own.
  const double gain = ParseFieldNumber(st.gainText), angle = ParseFieldNumber(st.angleText);
  float* level = HbtWorkGrid.Row(1);
  const GainAngleBasis& b = g_gainAngleBasis;
  if (b.active) {
    const double u = (angle - b.angle0) / kFitsBasisStep;
    for (size_t k = 0; k < size_t{kHilbertBodePoints}; ++k)
      level[k] = float(gain + b.level0[k] + u * b.levelAngle[k]);
  } else {
    LevelFromSelectedPhase(gain, angle, level);
  }
  std::copy_n(level + kFitsFirstGridPoint, kGridPoints,
              TransferFunctionCurves[kMpLevelFromPhaseCurve]);
  return 0;
}

int32_t OptimizeGainAngle(plat::Hwnd dialog, int32_t start, float delayMs) {
  OptimizerState& s = SharedOptimizerState();
  if (!FitsStoreReady() || !s.allocated()) return 1;
  EvaluateGainAngleError(s);
  ++s.count;
  ShowGainAngleReadouts(dialog, s, start, delayMs);
  return 0;
}

int32_t OptimizeFilterOrders(plat::Hwnd dialog, int32_t start, float delayMs) {
  OptimizerState& s = SharedOptimizerState();
  if (!FitsStoreReady() || !s.allocated()) return 1;
  if (EvaluateFilterOrderError(s) != 0) return 1;
  ++s.count;
  ShowFilterOrderReadouts(dialog, s, start, delayMs);
  return 0;
}

int32_t RunGainAngleFit(plat::Hwnd dialog, int32_t start, float delayMs) {
  OptimizerState& s = SharedOptimizerState();
  if (!FitsStoreReady() || !s.allocated()) return 1;
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  s.x[0] = float(ParseFieldNumber(st.gainText));
  s.x[1] = float(ParseFieldNumber(st.angleText));
  RosenbrockSettings settings = TwoVariableFitSettings(1.0f, 5.0f, 10.0f, kFitFlatness);
  settings.trialAllowed = [](const OptimizerState&) { return true; };
  settings.afterEvaluation = [dialog, start, delayMs](const OptimizerState& state) {
    ShowGainAngleReadouts(dialog, state, start, delayMs);
  };
  const GainAngleBasisScope basis(s.x[1]);
  const RosenbrockEnd end = RunRosenbrockSearch(s, settings, [](OptimizerState& state) {
    EvaluateGainAngleError(state);
    return kEvaluationDone;
  });
  return end == RosenbrockEnd::NoState ? 1 : 0;
}

int32_t RunFilterOrderFit(plat::Hwnd dialog, int32_t start, float delayMs) {
  OptimizerState& s = SharedOptimizerState();
  if (!FitsStoreReady() || !s.allocated()) return 1;
  const DriverRecord& d = *CurrentDriverRecord;
  s.x[0] = float(FitsTailText(d, 0));
  s.x[1] = float(FitsTailText(d, 2));
  RosenbrockSettings settings = TwoVariableFitSettings(1.0f, 2.0f, 3.0f, kFitFlatness);
  // A slope at 0 dB/oct or below fails its direction without evaluation.
  settings.trialAllowed = [](const OptimizerState& state) {
    return state.x[0] > 0.0f && state.x[1] > 0.0f;
  };
  settings.afterEvaluation = [dialog, start, delayMs](const OptimizerState& state) {
    ShowFilterOrderReadouts(dialog, state, start, delayMs);
  };
  const OrdersBasisScope basis(s.x[0], s.x[1]);
  const RosenbrockEnd end = RunRosenbrockSearch(s, settings, [](OptimizerState& state) {
    return EvaluateFilterOrderError(state) == 0 ? kEvaluationDone : kEvaluationStop;
  });
  return end == RosenbrockEnd::NoState || end == RosenbrockEnd::Stopped ? 1 : 0;
}

namespace {

// The fall (dB per octave) of a level over its points in [from, to], by least squares in
// octaves; 0 for fewer than three points.
double FallPerOctave(const std::vector<double>& hz, const std::vector<double>& db, double from,
                     double to) {
  double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  for (size_t i = 0; i < hz.size(); ++i) {
    if (hz[i] < from || hz[i] > to) continue;
    const double x = std::log2(hz[i]), y = db[i];
    n += 1.0;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double d = n * sxx - sx * sx;
  if (n < 3.0 || !(d > 0.0)) return 0.0;
  return -(n * sxy - sx * sy) / d;
}

// The steepest slope (dB per octave) a level read beyond the grid is continued by: a level
// falling into the noise floor there is no roll-off.
constexpr double kSteepestReadSlope = 48.0;
// A level read this far below the band's loudest point that falls by less than
// kFloorFallDbPerOctave over the third of an octave above (kFloorSpanRatio) is a floor.
constexpr double kFloorDepthDb = 60.0;
constexpr double kFloorFallDbPerOctave = 6.0;
constexpr double kFloorSpanRatio = 1.2599210498948732;  // 2^(1/3)
constexpr double kFloorMarginDb = 20.0;

// The knee of the level read last at the top, fitted by MeasuredLevelPhase, with what it was
// fitted from: every trial of a search reads the one window, and so the one level.
struct KneeMemo {
  std::vector<float> hz, db;
  double fromHz = 0.0, straightSlope = 0.0, fs = 0.0;
  TrebleKnee knee;
};
KneeMemo g_kneeMemo;

const TrebleKnee& KneeOfTheLevelRead(const MeasuredLevelBeyondGrid& beyond, bool read,
                                     double fromHz, double straightSlope, double fs) {
  KneeMemo& m = g_kneeMemo;
  if (!read) {
    m = KneeMemo{};
    return m.knee;
  }
  if (m.hz != beyond.topHz || m.db != beyond.topDb || m.fromHz != fromHz ||
      m.straightSlope != straightSlope || m.fs != fs) {
    const TrebleKnee knee = FitTrebleKnee(beyond.topHz, beyond.topDb, fromHz, straightSlope, fs);
    m = KneeMemo{beyond.topHz, beyond.topDb, fromHz, straightSlope, fs, knee};
  }
  return m.knee;
}

// The measured level over the whole work grid into `tables` and its Bode phase into `phase`:
// the driver's SPL over the grid and beyond its ends the level the extraction read from the
// impulse (above the grid up to 0.45 x the rate), continued from there by the slope of the last
// half octave read (never rising away from the band, and at most 48 dB per octave). Below the
// work grid the Bode integral continues the level along the line through its points 0 and 44:
// the level read is kept above that line's start and continued by its slope below. Above, the
// level read is taken up to its last point and the continuation on to where the integral ends,
// beyond the work grid as well: at 96 kHz the level is read to 43.2 kHz, past the grid's top, and
// a Chebyshev low-pass's ripple and cliff at 20 kHz lie inside it (continued at the cliff's slope
// from 28 kHz, it lagged the band by 0.9 sample too much); a Bessel low-pass still steepens
// beyond the grid's top (continued there straight, it lagged by 0.6 sample too little). A roll-off
// at or above the grid's top lags the band like a delay, most of that lag coming from the level
// beyond the last point read: where the octave read last shows its knee, the level is continued
// by that knee instead (a fourth-order roll-off at 20 kHz read up to 0.45 x 44.1 kHz is -2.7 dB
// there and falls at 7 dB per octave over the last half octave, 24 above: the straight line left
// out 0.6 sample of its lag).
bool MeasuredLevelPhase(const HbtExtension& fitted, double fs, HilbertBodeTables& tables,
                        std::array<float, kHilbertBodePoints>& phase) {
  const std::span<const float> spl(CurrentDriverRecord->curves.spl_db, kGridPoints);
  if (ExtendAndTransformHbt(fitted, spl, phase, tables) != 0) return false;
  const MeasuredLevelBeyondGrid& beyond = LastMeasuredLevelBeyondGrid();
  const bool read = beyond.rateHz == fs;
  std::vector<double> hz, db;
  if (read)
    for (size_t m = beyond.belowHz.size(); m-- > 0;) {
      hz.push_back(beyond.belowHz[m]);
      db.push_back(beyond.belowDb[m]);
    }
  for (int32_t i = 0; i < kGridPoints; ++i) {
    hz.push_back(FrequencyGrid[i]);
    db.push_back(spl[size_t(i)]);
  }
  // A level read above the grid that lies kFloorDepthDb below the grid's loudest point and
  // falls no further is the measurement's floor (its noise, or its samples' rounding: a
  // band-pass box under a sixth-order roll-off at 12 kHz reaches it at 30 kHz at 96 kHz, and the
  // floor read as level put the place 2.7 samples late), no roll-off. The level is read up to
  // kFloorMarginDb above the floor's mean, where the floor bends it by 0.04 dB at most, and the
  // top octave, the floor's, shows no knee.
  bool floorRead = false;
  if (read) {
    const double loudest = *std::max_element(spl.begin(), spl.end());
    const std::vector<float>& ah = beyond.aboveHz;
    const std::vector<float>& ad = beyond.aboveDb;
    size_t floorStart = ah.size();
    for (size_t m = 0; m < ah.size() && floorStart == ah.size(); ++m) {
      size_t next = m;
      while (next + 1 < ah.size() && ah[next] < ah[m] * kFloorSpanRatio) ++next;
      if (ad[m] < loudest - kFloorDepthDb && next > m &&
          (double{ad[m]} - ad[next]) / std::log2(double{ah[next]} / ah[m]) < kFloorFallDbPerOctave)
        floorStart = m;
    }
    floorRead = floorStart < ah.size();
    double floorDb = 0.0;
    for (size_t m = floorStart; m < ah.size(); ++m) floorDb += ad[m];
    if (floorRead) floorDb /= double(ah.size() - floorStart);
    for (size_t m = 0; m < floorStart && !(floorRead && ad[m] < floorDb + kFloorMarginDb); ++m) {
      hz.push_back(ah[m]);
      db.push_back(ad[m]);
    }
  }
  const double lo = std::max(hz.front(), double{tables.grid[kLowAsymptotePoint]});
  const double hi = hz.back();
  const double rise =
      std::clamp(-FallPerOctave(hz, db, lo, lo * std::sqrt(2.0)), 0.0, kSteepestReadSlope);
  const double fall =
      std::clamp(FallPerOctave(hz, db, hi / std::sqrt(2.0), hi), 0.0, kSteepestReadSlope);
  const auto at = [&](double f) {
    const auto upper = std::lower_bound(hz.begin(), hz.end(), f);
    if (upper == hz.begin()) return db.front();
    if (upper == hz.end()) return db.back();
    const size_t j1 = size_t(upper - hz.begin()), j0 = j1 - 1;
    const double t = std::log(f / hz[j0]) / std::log(hz[j1] / hz[j0]);
    return db[j0] + t * (db[j1] - db[j0]);
  };
  const double loDb = at(lo), hiDb = at(hi);
  const TrebleKnee& knee = KneeOfTheLevelRead(beyond, read && !floorRead, hi, fall, fs);
  const auto levelAt = [&](double f) {
    if (f < lo) return loDb - rise * std::log2(lo / f);
    if (f <= hi) return at(f);
    return hiDb - (knee.taken ? std::min(knee.FallDb(hi, f), kSteepestReadSlope * std::log2(f / hi))
                              : fall * std::log2(f / hi));
  };
  for (size_t k = 0; k < size_t{kHilbertBodePoints}; ++k)
    tables.level[k] = float(levelAt(tables.grid[k]) - fitted.levelOffset);
  // Above the work grid the integral is taken over the continuation itself.
  BodePhaseOnExtendedGrid(tables, BodeIntegralShape{fitted.singularShift, rise / 6.0, 0.0}, phase,
                          [&](double f) { return levelAt(f) - fitted.levelOffset; });
  return true;
}

// The last tail-slope fit's extension and the measured level's Bode phase at `fs` (radians, on
// the work grid); false without a driver or store.
bool FittedAndLevelPhase(double fs, HbtExtension& fitted, HilbertBodeTables& tables,
                         std::array<float, kHilbertBodePoints>& withLevel) {
  if (!FitsStoreReady() || !(fs > 0.0)) return false;
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  return DriverSplExtension(st.lpSlope, st.hpSlope, false, fitted) &&
         MeasuredLevelPhase(fitted, fs, tables, withLevel);
}

}  // namespace

double TailDelaySamples(double fs) {
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  HbtExtension fitted;
  const auto tables = std::make_unique<HilbertBodeTables>();
  std::array<float, kHilbertBodePoints> withTail, withLevel;
  if (!FittedAndLevelPhase(fs, fitted, *tables, withLevel)) return 0.0;
  const std::span<const float> spl(CurrentDriverRecord->curves.spl_db, kGridPoints);
  if (ExtendAndTransformHbt(fitted, spl, withTail, *tables) != 0) return 0.0;
  double lagTimesF = 0.0, fSquared = 0.0;
  for (int32_t i = std::max(st.hpIdx, 0); i < std::min(st.lpIdx, kGridPoints); ++i) {
    const double f = FrequencyGrid[i];
    const size_t k = size_t(i + kFitsFirstGridPoint);
    lagTimesF += (double{withTail[k]} - withLevel[k]) * f;
    fSquared += f * f;
  }
  if (!(fSquared > 0.0)) return 0.0;
  return (lagTimesF / fSquared) / (2.0 * std::numbers::pi) * fs;
}

// Above this share of the rate the level and phase read are a converter's filter's.
constexpr double kReadTopShare = 0.45;

double AboveBandDelaySamples(double fs) {
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  HbtExtension fitted;
  const auto tables = std::make_unique<HilbertBodeTables>();
  std::array<float, kHilbertBodePoints> withLevel;
  if (!FittedAndLevelPhase(fs, fitted, *tables, withLevel)) return 0.0;
  const float* measured = TransferFunctionCurves[kMpUnwrappedPhaseCurve];
  const auto departure = [&](int32_t i) {
    return double{measured[i]} +
           double{withLevel[size_t(i + kFitsFirstGridPoint)]} * 180.0 / std::numbers::pi;
  };
  double sum = 0.0;
  int32_t bins = 0;
  for (int32_t i = std::max(st.hpIdx, 0); i < std::min(st.lpIdx, kGridPoints); ++i, ++bins)
    sum += departure(i);
  const double turn = bins > 0 ? 360.0 * std::round(sum / bins / 360.0) : 0.0;
  double lagTimesF = 0.0, fSquared = 0.0;
  for (int32_t i = std::max(st.lpIdx, 0); i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    if (f > kReadTopShare * fs) break;
    lagTimesF += (departure(i) - turn) * f;
    fSquared += f * f;
  }
  if (!(fSquared > 0.0)) return 0.0;
  return lagTimesF / fSquared / 360.0 * fs;
}

const TrebleKnee& LastTrebleKnee() {
  return g_kneeMemo.knee;
}

}  // namespace kv
