// The rotating-coordinate search over the shared OptimizerState: steps along
// n orthogonal directions, doubling a step that lowers the error and reversing
// and halving one that does not; once every direction has failed after a
// success, the directions turn towards the stage's moves, orthogonalised by
// Gram-Schmidt against all earlier directions (a direction that did not move
// keeps an old direction). The search ends when the error falls below 1, when
// the error history flattens, or at an evaluation cap; it always leaves the
// best point found in x.
#pragma once

#include <cstdint>
#include <functional>

#include "measurement/processing/optimizer_state.h"

namespace kv {

struct RosenbrockSettings {
  int32_t variables = 4;
  const float* initialSteps = nullptr;  // `variables` values
  double historyThreshold = 1e-7;
  int32_t evaluationCap = 20000;
};

enum class RosenbrockEnd : int32_t {
  ErrorBound,   // an error below 1.0
  History,      // (h0 - h1)^2 + (h1 - h2)^2 below the threshold
  Cap,          // the evaluation cap was reached
  NotPositive,  // a start value <= 0: nothing ran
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
