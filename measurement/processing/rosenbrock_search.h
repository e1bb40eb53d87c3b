// The rotating-coordinate search over the shared OptimizerState, used by the
// voice-coil fits, the component meter and the guiding filter: steps along n
// orthogonal directions, growing a step that lowers the error (doubling it,
// unless the caller says otherwise) and reversing and halving one that does
// not; once every direction has failed after a success, the directions turn
// towards the stage's moves (by the caller's rotation). A stage that did not move at all restarts the search from its
// point with doubled steps. The search ends when the error falls below the
// caller's bound, when the error history flattens, or at an evaluation cap; it
// always leaves the best point found in x.
#pragma once

#include <cstdint>
#include <functional>

#include "store/optimizer_state.h"

namespace kv {

// How the directions turn towards a stage's move.
enum class RosenbrockRotation : int32_t {
  // Every new direction orthogonalised against all earlier ones; a direction
  // that did not move keeps an old direction.
  GramSchmidt,
  // Row j of the move (x - x0 in its components j..n-1) with only the
  // previous new direction projected out; a zero length anywhere restarts the
  // stage from the axes with doubled steps.
  PreviousOnly,
};

// What a caller decides; the search itself is the same for every caller.
struct RosenbrockSettings {
  int32_t variables = 4;
  const float* initialSteps = nullptr;  // `variables` values, doubled at every restart
  float errorBound = 1.0f;              // an error below it ends the search
  double historyThreshold = 1e-7;
  int32_t evaluationCap = 20000;
  // True: the history starts at (1, 10, 100). False: it keeps what the last
  // search of any user left in the shared state.
  bool resetHistory = true;
  float stepGrowth = 2.0f;  // the factor of a step that lowered the error
  RosenbrockRotation rotation = RosenbrockRotation::GramSchmidt;
  // Whether a point may be evaluated; a trial it refuses counts as no
  // improvement, a start point it refuses ends the search as NotPositive.
  // Null: every variable above 0.
  std::function<bool(const OptimizerState&)> trialAllowed;
  // After every counted evaluation, with the count already raised.
  std::function<void(const OptimizerState&)> afterEvaluation;
};

enum class RosenbrockEnd : int32_t {
  ErrorBound,   // an error below the bound
  History,      // (h0 - h1)^2 + (h1 - h2)^2 below the threshold
  Cap,          // the evaluation cap was reached
  NotPositive,  // a start value <= 0: nothing ran
  NoState,      // the optimizer buffers are not allocated: nothing ran
};

// `evaluate` computes the error of state.x into state.error and returns 0,
// or returns 1 (refused) and leaves state.error as it was; the search counts
// the evaluations that were not refused in state.count. A NaN error counts as
// a failure of its step. The start point is state.x[0 .. variables - 1].
// After the search state.x holds the best point, evaluated once more.
RosenbrockEnd RunRosenbrockSearch(OptimizerState& state, const RosenbrockSettings& settings,
                                  const std::function<int32_t(OptimizerState&)>& evaluate);

constexpr int32_t kFitEvaluationCap = 20000;

}  // namespace kv
