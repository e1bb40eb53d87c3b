#include "measurement/processing/rlc_fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/optimizer_blocks.h"

namespace kv {

namespace {

constexpr double kMlsLimits[8] = {5000, 5500, 10000, 11000, 19000, 20000, 40000, 90000};
constexpr double kSweepLimits[3] = {19000, 20000, 40000};
// The evaluation's angular frequency factor (the start values use the exact 2 pi).
constexpr double kOmegaFactor = 6.284;
constexpr float kGoodEnough = 0.1f;
constexpr double kFlatHistory = 1e-10;

constexpr double kBaseStep(int32_t mode) {
  return mode == kRlcInductor ? 1e-5 : 1e-8;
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

float EvaluateRlcFitError(int32_t mode, float x, const RlcFitValues& values,
                          const RlcFitInput& in) {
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
  OptimizerScalars.trialError = float(e);
  ++OptimizerScalars.trialCount;
  if (in.onEvaluation) in.onEvaluation(OptimizerScalars.trialCount, float(e));
  return float(e);
}

RlcFitOutcome FitRlcComponent(int32_t mode, RlcFitValues& values, const RlcFitInput& in) {
  OptimizerWords& w = OptimizerScalars;
  w.trialCount = 0;
  if (mode == kRlcResistor) {
    EvaluateRlcFitError(mode, values.r, values, in);
    return RlcFitOutcome::Done;
  }
  const OptimizerStateView s = OptimizerState();
  if (!s.valid()) return RlcFitOutcome::NoState;
  float& result = mode == kRlcInductor ? values.l : values.c;
  w.variableCount = 1;
  float& x = s.variables[0];
  float& x0 = s.stageStart[0];
  float& step = s.steps[0];
  float& d = s.directions[0][0];
  float& move = s.moves[0][0];
  int32_t& success = s.successMarks[0];
  int32_t& failure = s.failureMarks[0];
  float* h = s.errorHistory;
  float& best = w.searchBestError;
  const double base = kBaseStep(mode);
  double scale = 1.0;
  x = result;
  const auto evaluate = [&](float at) { return EvaluateRlcFitError(mode, at, values, in); };
  // Trials at x <= 0 are not evaluated, so the trials are bounded as well.
  int64_t trials = 0;
  const auto capped = [&] {
    return w.trialCount >= in.evaluationCap || ++trials > 4 * int64_t(in.evaluationCap);
  };
  bool atCap = false;
  for (bool restart = true; restart && !atCap;) {
    restart = false;
    best = 0.0f;
    d = 1.0f;
    success = failure = 0;
    const float e0 = evaluate(x);
    if (e0 < kGoodEnough) break;
    if (std::isnan(e0)) {  // nothing can improve on a NaN
      atCap = true;
      break;
    }
    best = e0;
    bool finished = false;
    while (!finished) {  // one stage
      x0 = x;
      step = float(scale * base);
      while (failure == 0) {
        if (capped()) {
          atCap = true;
          break;
        }
        x = x + step * d;
        float e = best;
        if (x > 0.0f) {
          e = evaluate(x);
          if (e < kGoodEnough) {
            finished = true;
            break;
          }
          h[0] = h[1];
          h[1] = h[2];
          h[2] = e;
          const double a = double(h[0]) - h[1], b = double(h[1]) - h[2];
          if (a * a + b * b < kFlatHistory) {
            finished = true;
            break;
          }
        }
        if (e < best) {
          best = e;
          step = 2.0f * step;
          success = 1;
        } else {
          x = x - step * d;
          step = -0.5f * step;
          // A NaN error ends the stage like a failure after a success.
          if (success != 0 || std::isnan(e)) failure = 1;
        }
      }
      if (finished || atCap) break;
      move = x - x0;
      if (move == 0.0f) {
        scale *= 2.0;
        restart = true;
        break;
      }
      d = move > 0.0f ? 1.0f : -1.0f;
      success = failure = 0;
    }
  }
  result = x;
  evaluate(x);
  return atCap ? RlcFitOutcome::CapReached : RlcFitOutcome::Done;
}

}  // namespace kv
