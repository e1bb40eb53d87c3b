#include "measurement/processing/blcas_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "store/global_store.h"
#include "store/preferences.h"
#include "store/rosenbrock_search.h"

namespace kv {

double (*BlCasToneFrequency)() = nullptr;
int32_t BlCasFitRangeHits = 0;

namespace {

bool ValidType(int32_t type) { return type >= 1 && type <= kBlCasPairCount; }

// Bit 0 when `bl`, bit 1 when `cas` lies beyond the pair's range; the sign rule of the
// quadratic and quartic pairs (their ranges end at 0) is no news.
int32_t RangeHits(const BlCasPairRow& row, float bl, float cas) {
  const auto beyond = [&row](float v) {
    return v < row.range.low || (v > row.range.high && row.range.high != 0.0f);
  };
  return (beyond(bl) ? 1 : 0) | (beyond(cas) ? 2 : 0);
}

// One trial of `terms`; the status shows `type`'s pair; `count` raises BlCasFitCounter for
// flag 0 (the search counts its own).
int32_t RunTermsTrial(const BlCasSink& sink, const BlCasModelTerms& terms, int32_t flag,
                      int32_t type, bool count) {
  OptimizerState& state = SharedOptimizerState();
  if (!state.allocated()) return 1;
  BlCasDriver d;
  BlCasRunSettings settings;
  double dt = 0.0;
  if (PrepareBlCasRun(sink, 344.0, d, settings, dt) != 0) return 1;
  const double f = BlCasToneFrequency != nullptr ? BlCasToneFrequency() : 1000.0;

  BlCasMotor motor;
  motor.terms.model = 2;
  motor.terms.blCas = terms;
  motor.bl0 = float(d.bl);
  motor.cas0 = float(d.c0);  // free air: the suspension alone
  motor.withBl = motor.withCas = true;
  motor.blFloor = -std::numeric_limits<double>::infinity();
  motor.casFloor = kBlCasFitCasFloor;
  const BlCasIntegrator run(d, motor, settings.nonlinearVin, f, dt);
  float record[kBlCasRecordSteps];
  if (!RecordBlCasRun(run, settings.systemGain, kBlCasFitVelocityLimit, record)) {
    sink.Warn(kReduceTimeStepText);
    return 1;
  }
  const float* measured = BlCasMeasuredExcursion();
  float aligned[kBlCasRecordLength];
  // The trial's crossing where the measured record has its own: compared a step or so apart,
  // the records differ by more than the distortion the terms are fitted to.
  AlignBlCasTrial(record, aligned,
                  measured != nullptr ? BlCasRecordCrossing(measured) : kBlCasTrialCrossing);
  float* simulated = BlCasSimulatedExcursion();
  if (simulated != nullptr) std::copy_n(aligned, kBlCasRecordLength, simulated);
  if (BlCasCurves != nullptr) std::copy_n(aligned, kBlCasRecordLength, BlCasCurves[kBlCasFitSlot]);
  if (sink.fitStatus) sink.fitStatus(0, type);
  if (flag != 0) return 0;
  float error = 0.0f;
  for (int32_t k = 0; k < kBlCasRecordLength; ++k) {
    const float e = (measured != nullptr ? measured[k] : 0.0f) - aligned[k];
    error += e * e;
  }
  state.error = error;
  if (count) ++state.count;
  return 0;
}

// One trial of the pair of `type` from the search's variables, the other terms BlCasModel's.
int32_t RunFitTrial(const BlCasSink& sink, int32_t flag, int32_t type, bool count) {
  OptimizerState& state = SharedOptimizerState();
  if (!ValidType(type) || !state.allocated()) return 1;
  BlCasModelTerms terms = BlCasModel();
  terms.*kBlCasPairs[type].bl = state.x[0];
  terms.*kBlCasPairs[type].cas = state.x[1];
  return RunTermsTrial(sink, terms, flag, type, count);
}

// The eight terms in the order of the pairs' rows (BL term, Cas term for types 1..4), each in
// units of its pair's base step.
void TermsFromVariables(const float* x, BlCasModelTerms& terms) {
  for (int32_t type = 1; type <= kBlCasPairCount; ++type) {
    const BlCasPairRow& row = kBlCasPairs[type];
    terms.*row.bl = x[2 * (type - 1)] * row.baseStep;
    terms.*row.cas = x[2 * (type - 1) + 1] * row.baseStep;
  }
}

// All eight terms searched at once from BlCasModel: the pairs fitted one at a time creep along
// the valleys in which the terms of different pairs trade against each other (the quadratic
// against the quartic, BL(x)'s against Cas(x)'s), where turned directions over all of them go
// straight. Runs from the best point until one gains less than the round gain; the terms end
// at the best point. Returns 1 after a trial's message.
int32_t FitBlCasTermsTogether(const BlCasSink& sink, BlCasModelFit& fit) {
  OptimizerState& state = SharedOptimizerState();
  if (!state.allocated()) return 1;
  const BlCasModelTerms start = BlCasModel();
  for (int32_t type = 1; type <= kBlCasPairCount; ++type) {
    const BlCasPairRow& row = kBlCasPairs[type];
    state.x[2 * (type - 1)] = start.*row.bl / row.baseStep;
    state.x[2 * (type - 1) + 1] = start.*row.cas / row.baseStep;
  }
  RosenbrockSettings settings;
  settings.variables = 2 * kBlCasPairCount;
  settings.baseStep = 1.0f;
  settings.errorBound = kBlCasFitTrialBound;
  settings.historyThreshold = 0.0;  // the step rule below ends a run
  settings.nonFiniteLimit = kBlCasFitNonFiniteLimit;
  settings.stepGrowth = kBlCasFitStepGrowth;
  settings.stepFailure = -0.5f;
  settings.finalEvaluation = false;
  settings.startMustBeAllowed = false;
  settings.trialAllowed = [&fit](const OptimizerState& s) {
    BlCasModelTerms t;
    TermsFromVariables(s.x, t);
    bool inside = true;
    for (int32_t type = 1; type <= kBlCasPairCount; ++type) {
      const BlCasPairRow& row = kBlCasPairs[type];
      fit.held[type] |= RangeHits(row, t.*row.bl, t.*row.cas);
      inside = inside && row.range.Holds(t.*row.bl) && row.range.Holds(t.*row.cas);
    }
    return inside;
  };
  bool settled = false, failed = false;
  int32_t evaluations = 0;
  double before = std::numeric_limits<double>::infinity(), best = before;
  for (;;) {
    settled = false;
    settings.evaluationCap = kFitEvaluationCap - evaluations;
    const RosenbrockEnd end = RunRosenbrockSearch(state, settings, [&](OptimizerState& s) {
      if (s.count > 0) {
        float longest = 0.0f;
        for (int32_t k = 0; k < settings.variables; ++k) longest = std::max(longest, std::fabs(s.step[k]));
        if (longest < kBlCasFitStepTolerance) {
          settled = true;
          return kEvaluationStop;
        }
      }
      BlCasModelTerms t;
      TermsFromVariables(s.x, t);
      if (RunTermsTrial(sink, t, 0, 0, false) != 0) {
        failed = true;
        return kEvaluationStop;
      }
      best = std::min(best, double(s.error));
      return kEvaluationDone;
    });
    evaluations += state.count;
    if (failed) return 1;
    if (end == RosenbrockEnd::NonFinite) {
      sink.Warn(kReduceTimeStepText);
      return 1;
    }
    if (end == RosenbrockEnd::Cap || evaluations >= kFitEvaluationCap) {
      if (sink.status) sink.status(kBlCasFitCapText);
      break;
    }
    if (!settled || !(best < before * (1.0 - kBlCasFitRoundGain))) break;
    before = best;
  }
  BlCasModelTerms fitted;
  TermsFromVariables(state.x, fitted);
  SetBlCasModel(fitted);
  fit.error = best;
  return 0;
}

}  // namespace

double BlCasRecordCrossing(const float* record) {
  for (int32_t j = 1; j <= 3; ++j) {
    const double a = record[j - 1], b = record[j];
    if (a < 0.0 && b >= 0.0) return (j - 1) + a / (a - b);
  }
  return kBlCasTrialCrossing;
}

void AlignBlCasTrial(const float* samples, float* out, double crossingAt) {
  int32_t j = 0;
  for (int32_t k = 1; k < kBlCasRecordLength && j == 0; ++k)
    if (samples[k - 1] < 0.0f && samples[k] > 0.0f) j = k;
  if (j == 0) {
    std::copy_n(samples, kBlCasRecordLength, out);
    return;
  }
  const double a = samples[j - 1], b = samples[j];
  const double crossing = (j - 1) + a / (a - b);
  const double start = crossing - crossingAt;
  for (int32_t k = 0; k < kBlCasRecordLength; ++k) {
    const double t = start + k;
    const int32_t i = std::clamp(int32_t(std::floor(t)), 0, kBlCasRecordSteps - 2);
    const double w = t - i;
    out[k] = float(samples[i] * (1.0 - w) + samples[i + 1] * w);
  }
}

std::string BlCasFitRangeText(int32_t type, bool cas) {
  if (!ValidType(type)) return {};
  const BlCasPairRow& row = kBlCasPairs[type];
  char text[96];
  std::snprintf(text, sizeof text, "The Fit Held %s Within Its Range (%g .. %g)",
                cas ? row.casName : row.blName, double(row.range.low), double(row.range.high));
  return text;
}

int32_t ComputeBlCasFitError(const BlCasSink& sink, int32_t flag, int32_t type) {
  return RunFitTrial(sink, flag, type, true);
}

int32_t FitBlCasPair(const BlCasSink& sink, int32_t type) {
  OptimizerState& state = SharedOptimizerState();
  if (!ValidType(type) || !state.allocated()) return 1;
  const BlCasPairRow& row = kBlCasPairs[type];
  RosenbrockSettings settings;
  settings.variables = 2;
  settings.baseStep = row.baseStep;
  settings.errorBound = kBlCasFitTrialBound;
  settings.restartErrorBound = kBlCasFitRestartBound;
  settings.historyThreshold = kBlCasFitHistoryBound;
  settings.evaluationCap = kFitEvaluationCap;
  settings.nonFiniteLimit = kBlCasFitNonFiniteLimit;
  settings.stepGrowth = kBlCasFitStepGrowth;
  settings.stepFailure = -0.5f;
  settings.finalEvaluation = false;
  settings.startMustBeAllowed = false;
  BlCasFitRangeHits = 0;
  settings.trialAllowed = [&row](const OptimizerState& s) {
    BlCasFitRangeHits |= RangeHits(row, s.x[0], s.x[1]);
    return row.range.Holds(s.x[0]) && row.range.Holds(s.x[1]);
  };
  settings.afterRestart = [&sink](const OptimizerState&) {
    if (sink.fitStatus) sink.fitStatus(1, 0);
  };
  const RosenbrockEnd end = RunRosenbrockSearch(state, settings, [&](OptimizerState&) {
    return RunFitTrial(sink, 0, type, false) != 0 ? kEvaluationStop : kEvaluationDone;
  });
  switch (end) {
    case RosenbrockEnd::Stopped:
    case RosenbrockEnd::NoState:
      return 1;
    case RosenbrockEnd::NonFinite:
      sink.Warn(kReduceTimeStepText);
      return 1;
    case RosenbrockEnd::Cap:
      if (sink.status) sink.status(kBlCasFitCapText);
      break;
    default:
      break;
  }
  return RunFitTrial(sink, 1, type, false);
}

void SetBlCasModel(const BlCasModelTerms& terms) {
  if (PreferencesRecordPtr == nullptr) return;
  const std::pair<int32_t, float> words[] = {{3, terms.a1},  {5, terms.a2},  {9, terms.a4},
                                             {11, terms.as}, {14, terms.b1}, {16, terms.b2},
                                             {20, terms.b4}, {22, terms.bs}};
  for (const auto& [word, value] : words)
    std::memcpy(&PreferencesRecordPtr->blCasModelWords[word], &value, sizeof value);
}

BlCasModelFit FitBlCasModel(const BlCasSink& sink) {
  BlCasModelFit fit;
  double before = std::numeric_limits<double>::infinity();
  for (int32_t round = 0; round < kBlCasFitRoundLimit; ++round) {
    for (const int32_t type : kBlCasFitOrder) {
      const BlCasPairRow& row = kBlCasPairs[type];
      BlCasModelTerms terms = BlCasModel();
      BlCasFitPair()[0] = terms.*row.bl;
      BlCasFitPair()[1] = terms.*row.cas;
      const int32_t failed = FitBlCasPair(sink, type);
      fit.held[type] |= BlCasFitRangeHits;
      if (round == 0 && type == kBlCasFitOrder[0] && failed != 0) {
        fit.failed = 1;
        return fit;
      }
      terms.*row.bl = BlCasFitPair()[0];
      terms.*row.cas = BlCasFitPair()[1];
      SetBlCasModel(terms);
    }
    ++fit.rounds;
    fit.error = SharedOptimizerState().best;
    if (round + 1 >= kBlCasFitRounds && !(fit.error < before * (1.0 - kBlCasFitRoundGain))) break;
    before = fit.error;
  }
  FitBlCasTermsTogether(sink, fit);
  const BlCasModelTerms terms = BlCasModel();
  BlCasFitPair()[0] = terms.as;
  BlCasFitPair()[1] = terms.bs;
  RunFitTrial(sink, 1, 1, false);  // slot 19 and the plot show the fitted terms
  return fit;
}

}  // namespace kv
