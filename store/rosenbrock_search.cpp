#include "store/rosenbrock_search.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/window.h"

namespace kv {

namespace {

struct Search {
  OptimizerState& s;
  const RosenbrockSettings& settings;
  const std::function<int32_t(OptimizerState&)>& evaluate;
  int32_t n;
  int64_t attempts = 0;  // steps tried, evaluated or not

  // The evaluations the trials and restarts may take: the cap less the one the final
  // evaluation at the best point keeps back, so that a capped search ends on the cap exactly.
  int32_t TrialCap() const {
    return settings.evaluationCap - (settings.finalEvaluation ? 1 : 0);
  }
  bool CapReached() const {
    return s.count >= TrialCap() || attempts >= 50 * int64_t(settings.evaluationCap);
  }
  // Whether the cap leaves room for a fresh start: its evaluation and one sweep of trials.
  bool RoomForFreshStart() const { return int64_t(s.count) + 1 + n <= TrialCap(); }

  int32_t nonFiniteRun = 0;  // trial errors in a row that were not numbers

  // One evaluation: what `evaluate` returned; a done one is counted and reported.
  int32_t Evaluate() {
    const int32_t r = evaluate(s);
    if (r != kEvaluationDone) return r;
    ++s.count;
    if (settings.afterEvaluation) settings.afterEvaluation(s);
    return r;
  }

  float StartStep(int32_t i) const {
    return settings.initialSteps != nullptr ? settings.initialSteps[i] : settings.baseStep;
  }

  // The directions are unit vectors in units of the variables' start steps (each start step
  // over the largest one; 1 for a variable whose start step is 0), so that turning them mixes
  // variables of different sizes by their steps rather than by their raw values: a move of one
  // step along a variable measured in millions weighs as much as one along a variable measured
  // in thousandths. With one start step for every variable the units are all exactly 1.
  float unit[kOptimizerMaxVariables] = {};

  void SetUnits() {
    float largest = 0.0f;
    for (int32_t j = 0; j < n; ++j) largest = std::max(largest, std::fabs(StartStep(j)));
    for (int32_t j = 0; j < n; ++j) {
      const float u = largest > 0.0f ? std::fabs(StartStep(j)) / largest : 0.0f;
      unit[j] = u > 0.0f ? u : 1.0f;
    }
  }

  // The history of the best error: shifted at the end of every stage, flat when the last two
  // stages together lowered it by less than the threshold relative to its value. Trial errors
  // never enter it, so a run of equal trial errors is no reason to stop.
  bool BestErrorFlat() {
    s.history[0] = s.history[1];
    s.history[1] = s.history[2];
    s.history[2] = s.best;
    const double d1 = double(s.history[0]) - s.history[1];
    const double d2 = double(s.history[1]) - s.history[2];
    const double h = s.history[2];
    return d1 * d1 + d2 * d2 < settings.historyThreshold * h * h;
  }

  // Direction i's step, along every variable, below the step tolerance relative to that
  // variable (or to the variable's start step, for a variable at or near 0).
  bool StepBelowTolerance(int32_t i) const {
    if (!(settings.stepTolerance > 0.0)) return false;
    for (int32_t j = 0; j < n; ++j) {
      const double limit =
          settings.stepTolerance * std::max(std::fabs(double(s.x[j])), std::fabs(double(StartStep(j))));
      if (std::fabs(double(s.step[i] * s.direction[i][j] * unit[j])) > limit) return false;
    }
    return true;
  }

  bool StepsBelowTolerance() const {
    for (int32_t i = 0; i < n; ++i)
      if (!StepBelowTolerance(i)) return false;
    return true;
  }

  // A direction has done its part in the stage once it failed after a success. With stages
  // begun at steps sized by the last move, also when its step shrank below the tolerance
  // without one (a variable held at a limit, or a direction the error no longer changes along
  // at any step the variables resolve): stages that begin near the tolerance meet such
  // directions all the time, and one of them would keep a stage going for as long as any
  // other direction still finds a rounding's gain.
  bool DirectionSpent(int32_t i) const {
    if (s.failure[i] == 1) return true;
    return settings.stepsFromLastMove && s.success[i] == 0 && StepBelowTolerance(i);
  }

  // The next stage's start steps, as a fraction of the start steps: 0.35 of the stage's
  // largest move along any variable (relative to that variable's start step), no more than the
  // start steps and no less than 0.001 of them. Steps that begin near the length the search is
  // moving at save the halvings from the full start step down to it at every stage once the
  // search closes in on a minimum; a stage begun short that finds nothing is run again with
  // the full steps before the search may end.
  float StageStepFactor(float scale) const {
    double largest = 0.0;
    for (int32_t j = 0; j < n; ++j) {
      const double start = std::fabs(double(scale) * StartStep(j));
      if (start > 0.0) largest = std::max(largest, std::fabs(double(s.x[j]) - s.x0[j]) / start);
    }
    return float(std::clamp(0.35 * largest, 0.001, 1.0));
  }

  bool Orthonormal() const {
    for (int32_t i = 0; i < n; ++i)
      for (int32_t k = 0; k <= i; ++k) {
        double dot = 0.0;
        for (int32_t j = 0; j < n; ++j) dot += double(s.direction[i][j]) * s.direction[k][j];
        if (std::fabs(dot - (i == k ? 1.0 : 0.0)) > 1e-3) return false;
      }
    return true;
  }

  bool Allowed() const {
    if (settings.trialAllowed) return settings.trialAllowed(s);
    for (int32_t j = 0; j < n; ++j)
      if (!(s.x[j] > 0.0f)) return false;
    return true;
  }

  // The simple turn: row j of the move holds x - x0 in components j..n-1;
  // each row less its part along the previous new direction, normalised.
  // False when any length is exactly 0.
  bool RotatePreviousOnly() {
    for (int32_t j = 0; j < n; ++j)
      for (int32_t k = 0; k < n; ++k) s.move[j][k] = k >= j ? (s.x[k] - s.x0[k]) / unit[k] : 0.0f;
    static double fresh[kOptimizerMaxVariables][kOptimizerMaxVariables];
    for (int32_t j = 0; j < n; ++j) {
      double v[kOptimizerMaxVariables];
      for (int32_t k = 0; k < n; ++k) v[k] = s.move[j][k];
      if (j > 0) {
        double dot = 0.0;
        for (int32_t k = 0; k < n; ++k) dot += v[k] * fresh[j - 1][k];
        for (int32_t k = 0; k < n; ++k) v[k] -= dot * fresh[j - 1][k];
      }
      double length2 = 0.0;
      for (int32_t k = 0; k < n; ++k) length2 += v[k] * v[k];
      if (length2 == 0.0 || !std::isfinite(length2)) return false;
      const double length = std::sqrt(length2);
      for (int32_t k = 0; k < n; ++k) fresh[j][k] = v[k] / length;
    }
    for (int32_t j = 0; j < n; ++j)
      for (int32_t k = 0; k < n; ++k) s.direction[j][k] = float(fresh[j][k]);
    return true;
  }

  void Begin() {
    s.best = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
      std::fill_n(s.move[i], n, 0.0f);
      std::fill_n(s.direction[i], n, 0.0f);
      s.direction[i][i] = 1.0f;
      s.success[i] = 0;
      s.failure[i] = 0;
    }
  }

  // Turns the directions towards the stage's move: row i of the move matrix
  // is the move along directions i .. n - 1 (work1 holds the move along each
  // direction), so row 0 is the whole move x - x0. The rows are
  // orthogonalised by Gram-Schmidt against all earlier new directions; a row
  // that adds nothing (a direction that did not move) is replaced by the
  // first old direction that still adds something. False when the stage did
  // not move at all.
  bool Rotate() {
    for (int32_t i = n - 1; i >= 0; --i)
      for (int32_t j = 0; j < n; ++j)
        s.move[i][j] = s.work1[i] * s.direction[i][j] + (i + 1 < n ? s.move[i + 1][j] : 0.0f);
    double total = 0.0;
    for (int32_t j = 0; j < n; ++j) total += double(s.move[0][j]) * s.move[0][j];
    if (!(total > 0.0) || !std::isfinite(total)) return false;
    static double old[kOptimizerMaxVariables][kOptimizerMaxVariables];
    static double fresh[kOptimizerMaxVariables][kOptimizerMaxVariables];
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) old[i][j] = s.direction[i][j];
    int32_t made = 0;
    // Candidates: the n move rows, then the n old directions.
    for (int32_t c = 0; c < 2 * n && made < n; ++c) {
      double v[kOptimizerMaxVariables];
      for (int32_t j = 0; j < n; ++j) v[j] = c < n ? double(s.move[c][j]) : old[c - n][j];
      double length = 0.0;
      for (int32_t j = 0; j < n; ++j) length += v[j] * v[j];
      length = std::sqrt(length);
      if (!(length > 0.0) || !std::isfinite(length)) continue;
      for (int32_t k = 0; k < made; ++k) {
        double dot = 0.0;
        for (int32_t j = 0; j < n; ++j) dot += v[j] * fresh[k][j];
        for (int32_t j = 0; j < n; ++j) v[j] -= dot * fresh[k][j];
      }
      double norm = 0.0;
      for (int32_t j = 0; j < n; ++j) norm += v[j] * v[j];
      norm = std::sqrt(norm);
      if (!(norm > 1e-6 * length)) continue;
      for (int32_t j = 0; j < n; ++j) fresh[made][j] = v[j] / norm;
      ++made;
    }
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) s.direction[i][j] = float(fresh[i][j]);
    return true;
  }

  RosenbrockEnd Run() {
    const float restartBound = settings.restartErrorBound.value_or(settings.errorBound);
    float scale = 1.0f;
    int32_t freshStarts = settings.freshStarts;
    // A converged search starts afresh from its best point (the axes, the start steps) while
    // it has fresh starts left and the last one still lowered the best error. One the cap
    // leaves no room for is not begun: the search ends converged, and says that it tried none.
    bool noRoom = false;
    const auto settled = [&](float startBest) {
      if (freshStarts <= 0 || !(s.best < startBest * (1.0f - 1e-5f))) return true;
      if (!RoomForFreshStart()) {
        noRoom = true;
        return true;
      }
      --freshStarts;
      scale = 1.0f;
      s.history[0] = 1.0f;
      s.history[1] = 10.0f;
      s.history[2] = 100.0f;
      return false;
    };
    bool first = true;
    for (;;) {  // restart: evaluated where the variables stand
      // Every restart after the first is evaluated within the cap like a trial.
      if (!first && CapReached()) return RosenbrockEnd::Cap;
      first = false;
      Begin();
      if (Evaluate() == kEvaluationStop) return RosenbrockEnd::Stopped;
      if (settings.afterRestart) settings.afterRestart(s);
      if (s.error < restartBound) return RosenbrockEnd::ErrorBound;
      s.best = std::isfinite(s.error) ? s.error : FLT_MAX;
      const float startBest = s.best;
      // The stage's start steps relative to the start steps: 1 after a restart, then sized by
      // the last stage's move (StageStepFactor).
      float stageFactor = 1.0f;
      for (;;) {  // stage
        for (int32_t i = 0; i < n; ++i) {
          s.x0[i] = s.x[i];
          s.step[i] = scale * stageFactor * StartStep(i) / unit[i];
          s.work1[i] = 0.0f;
        }
        bool allFailed = false;
        bool stageSucceeded = false;
        bool backToTheAxes = false;
        bool fullSteps = false;
        while (!allFailed) {  // sweep
          bool sweepSucceeded = false;
          for (int32_t i = 0; i < n; ++i) {
            if (CapReached()) return RosenbrockEnd::Cap;
            ++attempts;
            // The point before the trial, so that a failed trial is taken
            // back exactly rather than to the rounding of x + s - s.
            std::copy_n(s.x, n, s.work2);
            for (int32_t j = 0; j < n; ++j) s.x[j] += s.step[i] * s.direction[i][j] * unit[j];
            float e = s.best;
            if (Allowed()) {
              const int32_t r = Evaluate();
              if (r == kEvaluationStop) {
                std::copy_n(s.work2, n, s.x);
                return RosenbrockEnd::Stopped;
              }
              if (r == kEvaluationDone) {
                e = s.error;
                // Each end below keeps the better of the trial and the point before it.
                auto end = [&](RosenbrockEnd why) {
                  if (e < s.best)
                    s.best = e;
                  else
                    std::copy_n(s.work2, n, s.x);
                  return why;
                };
                if (e < settings.errorBound) return end(RosenbrockEnd::ErrorBound);
                if (std::isfinite(e)) {
                  nonFiniteRun = 0;
                } else if (settings.nonFiniteLimit > 0 &&
                           ++nonFiniteRun >= settings.nonFiniteLimit) {
                  return end(RosenbrockEnd::NonFinite);
                }
                if (settings.abortRequested && settings.abortRequested())
                  return end(RosenbrockEnd::Aborted);
              }
            }
            if (e < s.best) {
              s.best = e;
              s.work1[i] += s.step[i];
              s.step[i] *= settings.stepGrowth;
              s.success[i] = 1;
              sweepSucceeded = stageSucceeded = true;
            } else {
              std::copy_n(s.work2, n, s.x);
              s.step[i] *= settings.stepFailure;
              if (s.success[i] == 1) s.failure[i] = 1;
            }
          }
          // Steps shrunk to the tolerance without a success: a coordinate set that never
          // improved on the stage's start has converged; one that did is spent (its
          // remaining directions cannot improve at any step the variables resolve) and turns
          // towards its move like a stage whose every direction failed.
          // Only an orthonormal set proves a minimum: a set turned by the simple rule may
          // leave a direction out, and the search goes back to the axes to try it.
          if (!sweepSucceeded && StepsBelowTolerance()) {
            if (stageSucceeded) break;
            // Not one error was a number: nothing converged.
            if (s.best == FLT_MAX) return RosenbrockEnd::NonFinite;
            // Only a stage that began with the full start steps proves anything.
            if (stageFactor < 1.0f) {
              fullSteps = true;
              break;
            }
            if (Orthonormal() && settled(startBest))
              return noRoom ? RosenbrockEnd::ConvergedNoRoom : RosenbrockEnd::Converged;
            backToTheAxes = true;
            break;
          }
          allFailed = true;
          for (int32_t i = 0; i < n && allFailed; ++i) allFailed = DirectionSpent(i);
        }
        if (backToTheAxes) break;
        if (fullSteps) {
          // A stage begun with shortened steps found nothing: the same directions again with
          // the full start steps before the search may say it has converged.
          stageFactor = 1.0f;
          for (int32_t i = 0; i < n; ++i) s.success[i] = s.failure[i] = 0;
          continue;
        }
        if (BestErrorFlat()) {
          if (settled(startBest))
            return noRoom ? RosenbrockEnd::ConvergedNoRoom : RosenbrockEnd::History;
          break;
        }
        // Every direction succeeded, yet the stage may have come back to its
        // start (to rounding): start again from here with longer steps.
        const bool turned = settings.rotation == RosenbrockRotation::PreviousOnly
                                ? RotatePreviousOnly()
                                : Rotate();
        if (!turned) {
          scale *= 2.0f;
          break;
        }
        for (int32_t i = 0; i < n; ++i) s.success[i] = s.failure[i] = 0;
        stageFactor = settings.stepsFromLastMove ? StageStepFactor(scale) : 1.0f;
      }
    }
  }
};

}  // namespace

RosenbrockEnd RunRosenbrockSearch(OptimizerState& state, const RosenbrockSettings& settings,
                                  const std::function<int32_t(OptimizerState&)>& evaluate) {
  if (!state.allocated()) return RosenbrockEnd::NoState;
  const int32_t n = std::clamp(settings.variables, 1, kOptimizerMaxVariables);
  state.variables = n;
  state.count = 0;
  if (settings.resetHistory) {
    state.history[0] = 1.0f;
    state.history[1] = 10.0f;
    state.history[2] = 100.0f;
  }
  Search search{state, settings, evaluate, n};
  search.SetUnits();
  if (settings.startMustBeAllowed && !search.Allowed()) return RosenbrockEnd::NotPositive;
  // A cap that leaves no evaluation evaluates nothing.
  if (settings.evaluationCap < 1) return RosenbrockEnd::Cap;
  const RosenbrockEnd end = search.Run();
  // The best point is in x: a failed step is always taken back. The final evaluation is the
  // one the trials kept back; a cap of one evaluation is spent on the start, which is then x.
  if (settings.finalEvaluation && end != RosenbrockEnd::Stopped &&
      state.count < settings.evaluationCap)
    search.Evaluate();
  return end;
}

RosenbrockEnd RunPumpedSearch(const OptimizerRunFlags& flags, OptimizerState& state,
                              RosenbrockSettings settings,
                              const std::function<int32_t(OptimizerState&)>& evaluate) {
  settings.abortRequested = [&flags] {
    if (plat::PumpMessages()) *flags.quit = true;
    return *flags.abortRequested || *flags.quit;
  };
  *flags.running = true;
  *flags.abortRequested = false;
  *flags.quit = false;
  RosenbrockEnd end;
  {
    const plat::ComputationScope computing;  // a close of the program waits for the stop
    end = RunRosenbrockSearch(state, settings, evaluate);
  }
  *flags.running = false;
  *flags.abortRequested = false;
  return end;
}

RosenbrockSettings NetworkOptimizerSearchSettings(int32_t variables, float baseStep) {
  RosenbrockSettings settings;
  settings.variables = variables;
  settings.baseStep = baseStep;
  settings.errorBound = 1.0f;
  settings.historyThreshold = kNetworkOptimizerFlatness;
  settings.stepTolerance = kNetworkOptimizerStepTolerance;
  settings.freshStarts = kNetworkOptimizerFreshStarts;
  settings.evaluationCap = kFitEvaluationCap;
  settings.resetHistory = true;
  settings.stepGrowth = 3.0f;
  settings.stepFailure = -0.5f;
  settings.rotation = RosenbrockRotation::GramSchmidt;
  settings.finalEvaluation = true;
  return settings;
}

std::string OptimizerRunEndText(RosenbrockEnd end, int32_t trials) {
  if (end == RosenbrockEnd::ConvergedNoRoom)
    return "Optimisation Converged After " + std::to_string(trials) + kOptimizerNoRoomLine +
           kOptimizerTryEscapeLine;
  if (end != RosenbrockEnd::Cap) return "Optimisation completed";
  return "Optimisation Stopped After " + std::to_string(trials) +
         " Trials Without Converging\nOptimize Again To Go On From Here";
}

}  // namespace kv
