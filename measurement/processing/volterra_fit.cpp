#include "measurement/processing/volterra_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "measurement/processing/volterra_sweep.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "records/volterra_parameter_ranges.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "store/rosenbrock_search.h"

namespace kv {

VolterraFitState VolterraFit;
float VolterraFitTarget[kVolterraGridPoints] = {};
float VolterraModelLevels[kVolterraGridPoints] = {};

namespace {

constexpr VolterraFitVariable kVolterraF2Variables[3] = {
    {kVolterraB1, "%.2f", 10181, 1.0f},
    {kVolterraL1, "%.4f", 10187, 0.01f},
    {kVolterraK1, "%.1f", 10184, 1.0f},
};
constexpr VolterraFitVariable kVolterraF3Variables[3] = {
    {kVolterraK2, "%.1f", 10185, 1000.0f},
    {kVolterraB2, "%.2f", 10182, 10.0f},
    {kVolterraL2, "%.2f", 10188, 1.0f},
};

// The read-out formats, in the order counter, error, b1, b2, k1, k2, l1, l2: the
// second-harmonic ones end in blanks that overwrite a longer earlier text.
constexpr const char* kVolterraF2Readouts[8] = {
    "Counter = %d   ", "Error = %.1f  ", "b1 = %.2f   ", "b2 = %.2f   ",
    "k1 = %.2f   ",    "k2 = %.1f   ",   "l1 = %.4f   ", "l2 = %.2f   "};
constexpr const char* kVolterraF3Readouts[8] = {"Counter = %d", "Error = %.1f", "b1 = %.2f",
                                                   "b2 = %.2f",    "k1 = %.2f",    "k2 = %.1f",
                                                   "l1 = %.4f",    "l2 = %.2f"};
constexpr int32_t kVolterraReadoutX = 680;
constexpr int32_t kVolterraReadoutY0 = 120;
constexpr int32_t kVolterraReadoutDy = 15;

float& VolterraFitValueOfSlot(VolterraModelValues& v, VolterraTextSlot slot) {
  switch (slot) {
    case kVolterraB1:
      return v.b1;
    case kVolterraL1:
      return v.l1;
    case kVolterraK1:
      return v.k1;
    case kVolterraK2:
      return v.k2;
    case kVolterraB2:
      return v.b2;
    case kVolterraL2:
    default:
      return v.l2;
  }
}

const float* VolterraFitMeasured(VolterraFitKind kind) {
  return VolterraMeasuredCurve(kind == VolterraFitKind::Second ? 1 : 2);
}

// Right edge of the text each read-out row holds on the plot, so that a shorter text can clear
// what the longer one before it left (the third harmonic's formats have no trailing blanks, and
// the second harmonic's few blanks do not cover every shortening).
int32_t g_volterraReadoutRight[8] = {};

// `fresh`: the picture under the read-outs has just been repainted, so no earlier text is left.
void DrawVolterraReadouts(VolterraFitKind kind, plat::Dc& dc, const VolterraModelValues& v,
                          bool fresh) {
  const char* const* formats =
      kind == VolterraFitKind::Second ? kVolterraF2Readouts : kVolterraF3Readouts;
  const double values[8] = {0.0, VolterraFit.currentError, v.b1, v.b2, v.k1, v.k2, v.l1, v.l2};
  const plat::Colour background = dc.SetBkColour(plat::Rgb(255, 255, 255));
  dc.SetBkColour(background);
  char text[64];
  for (int32_t k = 0; k < 8; ++k) {
    if (k == 0)
      std::snprintf(text, sizeof text, formats[0], VolterraFit.counter);
    else
      std::snprintf(text, sizeof text, formats[k], values[k]);
    const int32_t y = kVolterraReadoutY0 + kVolterraReadoutDy * k;
    dc.TextOut(kVolterraReadoutX, y, text);
    const plat::Size extent = dc.TextExtent(text);
    const int32_t right = kVolterraReadoutX + extent.cx;
    if (!fresh && right < g_volterraReadoutRight[k])
      dc.FillRect(plat::Rect{right, y, g_volterraReadoutRight[k], y + extent.cy},
                  plat::SolidBrush(background));
    g_volterraReadoutRight[k] = right;
  }
}

}  // namespace

const VolterraFitVariable* VolterraFitVariables(VolterraFitKind kind) {
  return kind == VolterraFitKind::Second ? kVolterraF2Variables : kVolterraF3Variables;
}

void ReadVolterraFitVariables(VolterraFitKind kind, float* values) {
  const VolterraTexts* texts = VolterraWorkingTexts();
  for (int32_t k = 0; k < 3; ++k) {
    const VolterraFitVariable& var = VolterraFitVariables(kind)[k];
    double v = 0.0;
    if (texts != nullptr) {
      const std::string text(FieldText((*texts)[var.slot], kVolterraTextBytes));
      if (!VolterraParameterTextFault(var.slot, text.c_str(), &v).empty()) v = 0.0;
    }
    values[k] = float(v);
  }
}

std::string VolterraFitValuesFault(VolterraFitKind kind, const float* values) {
  for (int32_t k = 0; k < 3; ++k) {
    const VolterraFitVariable& var = VolterraFitVariables(kind)[k];
    char text[64];
    const int32_t n = std::snprintf(text, sizeof text, var.format, double(values[k]));
    std::string fault = VolterraParameterTextFault(var.slot, text);
    // A text longer than the field would be written cut: named by its value.
    if (fault.empty() && n >= kVolterraTextBytes) {
      std::snprintf(text, sizeof text, "%g", double(values[k]));
      const VolterraParameterRange& r = kVolterraParameterRanges[var.slot];
      fault = VolterraRangeTextFault(r, "");
      fault.insert(std::strlen(r.name) + 1, text);
    }
    if (!fault.empty()) return fault;
  }
  return {};
}

void WriteVolterraFitVariables(VolterraFitKind kind, const float* values) {
  VolterraTexts* texts = VolterraWorkingTexts();
  if (texts == nullptr) return;
  for (int32_t k = 0; k < 3; ++k) {
    const VolterraFitVariable& var = VolterraFitVariables(kind)[k];
    std::snprintf((*texts)[var.slot], kVolterraTextBytes, var.format, double(values[k]));
  }
}

void BuildVolterraFitTarget(VolterraFitKind kind) {
  const float* measured = VolterraFitMeasured(kind);
  const float* grid = VolterraFrequencyGrid();
  for (int32_t i = 0; i < kVolterraGridPoints; ++i)
    VolterraFitTarget[i] = VolterraSlopeCorrectionDb(grid, i, 1e-11f) +
                           (measured != nullptr ? measured[i] : 0.0f) - kVolterraFitTargetDb;
}

int32_t StepVolterraFit(VolterraFitKind kind, plat::Dc& dc, const float* variables, int32_t from,
                        int32_t to, bool final) {
  const VolterraTexts* texts = VolterraWorkingTexts();
  VolterraModel model = texts != nullptr ? VolterraModelFromTexts(*texts) : VolterraModel{};
  for (int32_t k = 0; k < 3; ++k)
    VolterraFitValueOfSlot(model.values, VolterraFitVariables(kind)[k].slot) = variables[k];
  const bool second = kind == VolterraFitKind::Second;
  const VolterraCurveStyle style =
      second ? VolterraSecondHarmonicFitStyle(final) : VolterraThirdHarmonicFitStyle(final);
  const VolterraDrawing drawing = VolterraWorkingDrawing();
  static VolterraModelPowers powers;
  DrawVolterraModelCurves(dc, style, model, drawing, &powers);
  const float c = second ? style.c2 : style.c3;
  const float* drawn = second ? powers.p2 : powers.p3;
  for (int32_t i = 0; i < powers.count; ++i)
    VolterraModelLevels[i] = 10.0f * std::log10(drawn[i] + c) + drawing.offset;
  // The fit range beyond the drawn points is computed all the same (nothing is drawn there).
  const int32_t first = std::clamp(from, 0, kVolterraGridPoints);
  const int32_t end = std::clamp(to, 0, kVolterraGridPoints);
  for (int32_t i = std::max(first, powers.count); i < end; ++i) {
    const VolterraHarmonicPowers h = VolterraHarmonicPowersAt(model.values, model.eg, drawing.grid[i]);
    VolterraModelLevels[i] = 10.0f * std::log10((second ? h.p2 : h.p3) + c) + drawing.offset;
  }
  double error = 0.0;
  for (int32_t i = first; i < end; ++i) {
    const double d = double(VolterraFitTarget[i]) - double(VolterraModelLevels[i]);
    error += d * d;
  }
  VolterraFit.currentError = error;
  ++VolterraFit.counter;
  DrawVolterraReadouts(kind, dc, model.values, final);
  return 0;
}

int32_t StepVolterraSecondHarmonicFit(plat::Dc& dc, int32_t from, int32_t to, int32_t final) {
  const OptimizerState& state = SharedOptimizerState();
  if (!state.allocated()) return 0;
  return StepVolterraFit(VolterraFitKind::Second, dc, state.x, from, to, final != 0);
}

int32_t StepVolterraThirdHarmonicFit(plat::Dc& dc, int32_t from, int32_t to, int32_t final) {
  const OptimizerState& state = SharedOptimizerState();
  if (!state.allocated()) return 0;
  return StepVolterraFit(VolterraFitKind::Third, dc, state.x, from, to, final != 0);
}

bool VolterraFitRangeMeasured(VolterraFitKind kind, int32_t from, int32_t to) {
  if (CurrentDriverRecord == nullptr) return false;
  const float* measured = CurrentDriverRecord->volterra_curves[kind == VolterraFitKind::Second ? 1 : 2];
  const int32_t first = std::clamp(from, 0, kVolterraGridPoints);
  const int32_t end = std::clamp(to, 0, kVolterraGridPoints);
  for (int32_t i = first; i < end; ++i)
    if (measured[i] != 0.0f) return true;
  return false;
}

VolterraFitEnd RunVolterraFitSearch(VolterraFitKind kind, plat::Dc& dc, int32_t from, int32_t to,
                                    const VolterraFitHooks& hooks) {
  OptimizerState& state = SharedOptimizerState();
  if (!state.allocated()) return VolterraFitEnd::NoState;
  if (!VolterraFitRangeMeasured(kind, from, to)) return VolterraFitEnd::NoMeasuredPoint;
  float start[3];
  ReadVolterraFitVariables(kind, start);
  // The search moves each variable in units of its start value's size (of the kind's step over
  // the start fraction when it starts at 0): b1 of 82 and k1 of -6067, or k2 of 9e6 and l2 of
  // 10, then step alike, and the turned directions follow the valley instead of one variable.
  float unit[3], steps[3];
  for (int32_t k = 0; k < 3; ++k) {
    const float typed = std::fabs(start[k]);
    unit[k] = std::isfinite(typed) && typed > 0.0f
                  ? typed
                  : VolterraFitVariables(kind)[k].step / kVolterraFitStartStep;
    state.x[k] = start[k] / unit[k];
    steps[k] = kVolterraFitStartStep;
  }
  const auto values = [&unit](const float* x, float* v) {
    for (int32_t k = 0; k < 3; ++k) v[k] = x[k] * unit[k];
  };
  VolterraFit.bestError = 0.0;
  BuildVolterraFitTarget(kind);
  RosenbrockSettings s;
  s.variables = 3;
  s.initialSteps = steps;
  s.errorBound = kVolterraFitErrorBound;
  s.historyThreshold = 0.0;  // the step rule below ends a run
  s.resetHistory = true;
  s.stepGrowth = 3.0f;
  s.stepFailure = -0.5f;
  s.rotation = RosenbrockRotation::PreviousOnly;
  s.finalEvaluation = false;
  s.startMustBeAllowed = false;
  // The units are positive, so the signs of the scaled variables are those of the values.
  if (kind == VolterraFitKind::Third)
    s.trialAllowed = [](const OptimizerState& st) { return st.x[0] >= 0.0f && st.x[1] <= 0.0f; };
  else
    s.trialAllowed = [](const OptimizerState&) { return true; };
  s.afterRestart = [kind](const OptimizerState&) { BuildVolterraFitTarget(kind); };
  if (hooks.aborted) s.abortRequested = hooks.aborted;
  bool first = true, settled = false;
  const auto evaluate = [&](OptimizerState& st) {
    // A run has settled when every step has shrunk below the tolerance (in units of its
    // variable) while the trials still fail: it ends at its best point.
    if (st.count > 0) {
      float longest = 0.0f;
      for (int32_t k = 0; k < 3; ++k) longest = std::max(longest, std::fabs(st.step[k]));
      if (longest < kVolterraFitStepTolerance) {
        settled = true;
        return kEvaluationStop;
      }
    }
    float v[3];
    values(st.x, v);
    StepVolterraFit(kind, dc, v, from, to, false);
    const double e = VolterraFit.currentError;
    st.error = float(e);
    if (first || e < VolterraFit.bestError) VolterraFit.bestError = e;
    first = false;
    if (hooks.afterEvaluation) hooks.afterEvaluation(VolterraFit);
    return kEvaluationDone;
  };
  // Runs from the best point, with fresh directions and steps, until one gains less than the
  // restart gain: a run whose steps shrank in a narrow bend of the valley goes on from there.
  int32_t evaluations = 0;
  VolterraFitEnd result = VolterraFitEnd::Finished;
  double before = std::numeric_limits<double>::infinity();
  for (;;) {
    settled = false;
    s.evaluationCap = kFitEvaluationCap - evaluations;
    const RosenbrockEnd end = RunRosenbrockSearch(state, s, evaluate);
    evaluations += state.count;
    if (end == RosenbrockEnd::Aborted) {
      result = VolterraFitEnd::Aborted;
      break;
    }
    if (end == RosenbrockEnd::NoState) return VolterraFitEnd::NoState;
    if (end == RosenbrockEnd::Cap || evaluations >= kFitEvaluationCap) {
      result = VolterraFitEnd::NotConverged;
      break;
    }
    const double best = VolterraFit.bestError;
    if (!settled || !(best < before * (1.0 - kVolterraFitRestartGain))) break;
    before = best;
  }
  float v[3];
  values(state.x, v);
  std::copy_n(v, 3, state.x);
  if (result == VolterraFitEnd::Finished && !VolterraFitValuesFault(kind, v).empty())
    return VolterraFitEnd::OutsideRange;
  return result;
}

}  // namespace kv
