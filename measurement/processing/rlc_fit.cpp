#include "measurement/processing/rlc_fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_settings.h"
#include "numerics/constants.h"
#include "store/rosenbrock_search.h"

namespace kv {

namespace {

constexpr double kMlsLimits[8] = {5000, 5500, 10000, 11000, 19000, 20000, 40000, 90000};
constexpr double kSweepLimits[3] = {19000, 20000, 40000};
// The evaluation's angular frequency factor (the start values use the exact 2 pi).
constexpr double kOmegaFactor = kExactTwoPi;
constexpr float kGoodEnough = 0.1f;
constexpr double kFlatHistory = 1e-10;

constexpr float kBaseStep(int32_t mode) {
  return mode == kRlcInductor ? 1e-5f : 1e-8f;
}

float Modelled(int32_t mode, double x, double r, double f) {
  const double w = kOmegaFactor * f;
  switch (mode) {
    case kRlcResistor: return float(x);
    case kRlcInductor: return float(std::sqrt((w * x) * (w * x) + r * r));
    default: return float(1.0 / (w * x));
  }
}

}  // namespace

double RlcFrequencyLimit(int32_t source, int32_t rateIndex) {
  if (source == 1) return kSweepLimits[std::clamp(rateIndex, 0, 2)];
  return kMlsLimits[std::clamp(rateIndex, 0, 7)];
}

double CurrentRlcFrequencyLimit() {
  return AcquisitionSource == 1 ? RlcFrequencyLimit(1, EssSettings.rateIndex)
                                : RlcFrequencyLimit(0, MlsSettings.sampleRate);
}

int32_t RlcLimitIndex(const float* grid, double limitHz) {
  for (int32_t i = 0; i < kGridPoints; ++i)
    if (double(grid[i]) > limitHz) return i;
  return kGridPoints - 1;
}

bool SetRlcStartValue(int32_t mode, const RlcFitInput& in, RlcFitValues& values) {
  const float* z = in.measured;
  const double twoPi = 2.0 * std::numbers::pi;
  if (mode == kRlcCapacitor) {
    if (!(z[250] > 0.0f)) {
      values.c = 0.0f;
      return false;
    }
    values.c = float(1.0 / (double(z[250]) * twoPi * double(in.grid[250])));
    return true;
  }
  if (!(z[2] > 0.0f && z[5] > 0.0f)) {
    values.r = 0.0f;
    return false;
  }
  values.r = (z[2] + z[5]) / 2.0f;
  if (mode == kRlcResistor) return true;
  const int32_t lim = RlcLimitIndex(in.grid, in.limitHz);
  if (!(z[lim] > 0.0f)) {
    values.l = 0.0f;
    return false;
  }
  values.l = float(double(z[lim]) / (twoPi * double(in.grid[lim])));
  return true;
}

namespace {

// The model at x into the model curve and the work array, and its error
// against the measurement below the limit.
float ModelError(int32_t mode, float x, const RlcFitValues& values, const RlcFitInput& in) {
  double e = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = in.grid[i];
    const float zm = Modelled(mode, x, values.r, f);
    if (in.model != nullptr) in.model[i] = zm;
    if (in.tsModel != nullptr) in.tsModel[i].re = zm;
    if (f < in.limitHz) {
      const double d = double(in.measured[i]) - double(zm);
      e += d * d;
    }
  }
  return float(e);
}

}  // namespace

float EvaluateRlcFitError(int32_t mode, float x, const RlcFitValues& values,
                          const RlcFitInput& in) {
  OptimizerState& s = SharedOptimizerState();
  s.error = ModelError(mode, x, values, in);
  ++s.count;
  if (in.onEvaluation) in.onEvaluation(s.count, s.error);
  return s.error;
}

RlcFitOutcome FitRlcComponent(int32_t mode, RlcFitValues& values, const RlcFitInput& in) {
  OptimizerState& s = SharedOptimizerState();
  s.count = 0;
  if (mode == kRlcResistor) {
    EvaluateRlcFitError(mode, values.r, values, in);
    return RlcFitOutcome::Done;
  }
  if (!s.allocated()) return RlcFitOutcome::NoState;
  float& result = mode == kRlcInductor ? values.l : values.c;
  // One variable, the meter's own bound, history test and base step; a start
  // at or below 0 (no measurement) runs nothing and keeps the value.
  const float step = kBaseStep(mode);
  RosenbrockSettings settings;
  settings.variables = 1;
  settings.initialSteps = &step;
  settings.errorBound = kGoodEnough;
  settings.historyThreshold = kFlatHistory;
  settings.evaluationCap = in.evaluationCap;
  // Each fit starts its own error history: one left by an earlier search (of this page or an
  // optimizer) could look flat at this fit's first stage and end it there, far from the value.
  settings.resetHistory = true;
  if (in.onEvaluation)
    settings.afterEvaluation = [&](const OptimizerState& st) { in.onEvaluation(st.count, st.error); };
  s.x[0] = result;
  const RosenbrockEnd end = RunRosenbrockSearch(s, settings, [&](OptimizerState& st) {
    st.error = ModelError(mode, st.x[0], values, in);
    return 0;
  });
  result = s.x[0];
  // Not one error that was a number is no fit either: said like a search the cap ended.
  return end == RosenbrockEnd::Cap || end == RosenbrockEnd::NonFinite ? RlcFitOutcome::CapReached
                                                                       : RlcFitOutcome::Done;
}

}  // namespace kv
