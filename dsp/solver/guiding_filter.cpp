#include "dsp/solver/guiding_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "measurement/processing/calibration_curves.h"
#include "store/rosenbrock_search.h"
#include "numerics/analog_filter.h"
#include "numerics/angle_factors.h"
#include "platform/controls.h"
#include "records/driver_record.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv {

namespace {

constexpr double kCurveReference = 90.0;  // curve 9 is in dB re 90 dB

bool StoreReady() {
  return TransferFunctionCurves != nullptr && TransferFunctionCurves[kGuidingLevelCurve] != nullptr &&
         TransferFunctionCurves[kGuidingPhaseCurve] != nullptr;
}

void ApplyVariables(const float* x) {
  AnalogFilterSection* s = CalibrationFilterSettings.sections;
  TransferFunctionTab.level = x[0];
  s[0].cutoff = x[1];
  s[4].cutoff = x[2];
  s[1].gain = x[3];
  s[3].gain = x[4];
}

void ReadVariables(float* x) {
  const AnalogFilterSection* s = CalibrationFilterSettings.sections;
  x[0] = TransferFunctionTab.level;
  x[1] = s[0].cutoff;
  x[2] = s[4].cutoff;
  x[3] = s[1].gain;
  x[4] = s[3].gain;
}

void EvaluateGuidingChain(bool withPhase);

// Curves from the variables in state.x and the error into state.error. The
// fit's trials leave curve 10 alone: nothing shows it before the end point's
// evaluation writes it.
void ComputeError(OptimizerState& state, bool withPhase) {
  ApplyVariables(state.x);
  EvaluateGuidingChain(withPhase);
  const DriverRecord* d = CurrentDriverRecord;
  const float* curve = TransferFunctionCurves[kGuidingLevelCurve];
  const int32_t from = std::max(TransferFunctionTab.fromBin, 0);
  const int32_t to = std::min(TransferFunctionTab.toBin, kGridPoints);
  double sum = 0.0;
  for (int32_t i = from; d != nullptr && i < to; ++i) {
    const double e = double{d->curves.spl_db[i]} - (double{curve[i]} + kCurveReference);
    sum += e * e;
  }
  state.error = float(sum);
}

void SetReadout(plat::Hwnd page, int32_t id, const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  plat::SetDlgItemText(page, id, text);
}

void SetSlopeReadout(plat::Hwnd page, int32_t id, double slope) {
  plat::SetDlgItemText(page, id, GuidingSlopeReadout(slope));
}

void ShowReadouts(plat::Hwnd page, int32_t run, const OptimizerState& state) {
  if (page == nullptr) return;
  const AnalogFilterSection* s = CalibrationFilterSettings.sections;
  char text[64];
  std::snprintf(text, sizeof text, "Count = %d", state.count);
  plat::SetDlgItemText(page, 120, text);
  SetReadout(page, 121, "Error = %.3f", state.error);
  std::snprintf(text, sizeof text, "Run = %d", run);
  plat::SetDlgItemText(page, 129, text);
  SetReadout(page, 123, "Level = %.2f dB", TransferFunctionTab.level);
  SetReadout(page, 124, "HP = %.1f Hz", s[0].cutoff);
  SetReadout(page, 125, "HPV = %.1f Hz", s[1].cutoff);
  SetSlopeReadout(page, 122, s[1].gain);
  SetReadout(page, 126, "LP = %.1f Hz", s[4].cutoff);
  SetReadout(page, 127, "LPV = %.1f Hz", s[3].cutoff);
  SetSlopeReadout(page, 128, s[3].gain);
}

}  // namespace

std::string GuidingSlopeReadout(double slope) {
  // Compared as the stored float: 5.95 and 0.01 themselves are shown.
  const float value = float(slope);
  if (value > 5.95f || value < 0.01f) return "Do Not Use";
  char text[64];
  std::snprintf(text, sizeof text, "SL = %.2f dB", double{value});
  return text;
}

namespace {

void EvaluateGuidingChain(bool withPhase) {
  if (!StoreReady()) return;
  const AnalogFilterSections& chain = CalibrationFilterSettings;
  float* level = TransferFunctionCurves[kGuidingLevelCurve];
  float* phase = TransferFunctionCurves[kGuidingPhaseCurve];
  const float offset = float(double{TransferFunctionTab.level} - kCurveReference);
  // The product, section after section over the whole grid (each point's
  // factors still in the order 0..4): the running products stay in memory
  // instead of being saved around every call of the evaluator. The arrays
  // are the user-interface thread's.
  static double re[kGridPoints], im[kGridPoints];
  std::fill_n(re, kGridPoints, 1.0);
  std::fill_n(im, kGridPoints, 0.0);
  for (int32_t k = 0; k < 5; ++k) {
    const AnalogFilterSection s = chain.sections[k];
    for (int32_t i = 0; i < kGridPoints; ++i) {
      float h[2];
      EvaluateAnalogFilterResponse(h, FrequencyGrid[i], s.family, s.configuration, s.cutoff, k,
                                   chain);
      const double r = re[i] * h[0] - im[i] * h[1];
      im[i] = re[i] * h[1] + im[i] * h[0];
      re[i] = r;
    }
  }
  // The curves are single precision: so are their logarithm and angle, the
  // dearest part of an evaluation after the sections.
  for (int32_t i = 0; i < kGridPoints; ++i)
    level[i] = 10.0f * std::log10(float(re[i] * re[i] + im[i] * im[i] + 1e-10)) + offset;
  if (withPhase)
    for (int32_t i = 0; i < kGridPoints; ++i)
      phase[i] = float(kCurveDegreesPerRadian) *
                 std::atan2(float(-im[i]), re[i] == 0.0 ? 1e-8f : float(re[i]));
}

}  // namespace

void EvaluateGuidingFilterCurves() {
  EvaluateGuidingChain(true);
}

int32_t EvaluateGuidingFilter(plat::Hwnd page, int32_t run) {
  OptimizerState& state = SharedOptimizerState();
  if (!StoreReady() || !state.allocated()) return 1;
  ComputeError(state, true);
  ++state.count;
  ShowReadouts(page, run, state);
  return 0;
}

int32_t RunGuidingFilterOptimizer(plat::Hwnd page, int32_t run) {
  OptimizerState& state = SharedOptimizerState();
  if (!StoreReady() || !state.allocated()) return 1;
  ReadVariables(state.x);
  for (const int32_t slope : {3, 4}) state.x[slope] = std::clamp(state.x[slope], 0.01f, kGuidingSlopeLimit);
  static const float kSteps[kGuidingVariables] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  RosenbrockSettings settings;
  settings.variables = kGuidingVariables;
  settings.initialSteps = kSteps;
  // A target the chain can represent is met to a fraction of a hundredth of a dB: the bound
  // sits below what the fit must reach, and a target it cannot represent ends converged.
  settings.errorBound = kGuidingErrorBound;
  settings.evaluationCap = kFitEvaluationCap;
  settings.resetHistory = true;
  settings.stepGrowth = 3.0f;
  // The fit starts from the default sections, far from most drivers, over an error with
  // several basins: every stage begins with the full start steps, which carry it across them
  // (steps sized by the last move leave it in the nearest one).
  settings.stepsFromLastMove = false;
  // Directions turned by Gram-Schmidt: the simple turn (each new direction freed of the one
  // before it only) leaves the five directions nearly dependent along the fit's long valleys.
  settings.rotation = RosenbrockRotation::GramSchmidt;
  // Level and the cut-offs above 0; the two slopes where their read-outs show them (up to 6
  // dB/oct): a slope beyond that is "Do Not Use", and the fit would otherwise bend the
  // variable-slope sections outside the fit range to any value at all.
  settings.trialAllowed = [](const OptimizerState& s) {
    return s.x[0] > 0.0f && s.x[1] > 0.0f && s.x[2] > 0.0f && s.x[3] > 0.0f &&
           s.x[3] <= kGuidingSlopeLimit && s.x[4] > 0.0f && s.x[4] <= kGuidingSlopeLimit;
  };
  settings.afterEvaluation = [page, run](const OptimizerState& s) { ShowReadouts(page, run, s); };
  // The end point is evaluated here, with its phase.
  settings.finalEvaluation = false;
  const RosenbrockEnd end = RunRosenbrockSearch(state, settings, [](OptimizerState& s) {
    ComputeError(s, false);
    return 0;
  });
  GuidingFilterFitEnd = end;
  if (end == RosenbrockEnd::NotPositive || end == RosenbrockEnd::NoState) return 1;
  return EvaluateGuidingFilter(page, run);
}

}  // namespace kv
