// The rotating-coordinate search over the shared OptimizerState, used by the
// voice-coil fits and the component meter: steps along n orthogonal
// directions, doubling a step that lowers the error and reversing and halving
// one that does not; once every direction has failed after a success, the
// directions turn towards the stage's moves, orthogonalised by Gram-Schmidt
// against all earlier directions (a direction that did not move keeps an old
// direction). A stage that did not move at all restarts the search from its
// point with doubled steps. The search ends when the error falls below the
// caller's bound, when the error history flattens, or at an evaluation cap; it
// always leaves the best point found in x.
#pragma once

#include <cstdint>
#include <functional>

#include "store/optimizer_state.h"

namespace kv {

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
