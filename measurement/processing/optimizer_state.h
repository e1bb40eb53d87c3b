// The program's one search state of the rotating-coordinate (Rosenbrock)
// searches: up to 256 variables with their step lengths and marks, the
// direction and move matrices, two work vectors, the three-value error
// history, the current and best error and the evaluation count. Every fitting
// tool that runs such a search uses this state and overwrites what an earlier
// search left in it.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kOptimizerMaxVariables = 256;

struct OptimizerState {
  float x[kOptimizerMaxVariables];     // the variables
  float x0[kOptimizerMaxVariables];    // the variables at the start of the stage
  float step[kOptimizerMaxVariables];  // step lengths along the directions
  int32_t success[kOptimizerMaxVariables];
  int32_t failure[kOptimizerMaxVariables];
  float direction[kOptimizerMaxVariables][kOptimizerMaxVariables];  // rows are directions
  float move[kOptimizerMaxVariables][kOptimizerMaxVariables];
  float work1[kOptimizerMaxVariables];
  float work2[kOptimizerMaxVariables];
  float history[3];
  float error;  // of the last evaluation
  float best;
  int32_t variables;
  int32_t count;  // evaluations of the running or last search
};

// The program-wide state (user-interface thread only).
OptimizerState& SharedOptimizerState();

}  // namespace kv
