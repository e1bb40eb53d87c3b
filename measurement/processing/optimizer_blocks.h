// The program-wide search state of the rotating-direction searches (the
// crossover and system optimizers and the model fits), laid over the store's
// optimizer blocks (AllocateOptimizerBuffers): the eight 256-word vectors and
// the two 256 x 256 matrices, plus the few scalar words every search keeps.
// A search owns the state from its start to its return; nothing is reset
// between users except what each search sets itself.
#pragma once

#include <cstdint>

namespace kv {

struct OptimizerStateView {
  float* variables = nullptr;   // the search point x
  float* stageStart = nullptr;  // x at the start of the current stage
  float* steps = nullptr;       // the signed step of each direction
  int32_t* successMarks = nullptr;
  int32_t* failureMarks = nullptr;
  float* projection = nullptr;    // work vectors of the direction rotation
  float* residual = nullptr;
  float* errorHistory = nullptr;  // h0 (oldest), h1, h2 (newest)
  float** directions = nullptr;   // row i: unit vector of direction i
  float** moves = nullptr;        // row i: the total move of the last stage
  bool valid() const { return variables != nullptr && directions != nullptr && moves != nullptr; }
};

struct OptimizerWords {
  int32_t variableCount = 0;
  float trialError = 0.0f;       // the current error of the fitting loops
  float searchBestError = 0.0f;  // the best error of the fitting loops
  int32_t trialCount = 0;        // evaluations of the run
};
inline OptimizerWords OptimizerScalars;

// The blocks of the store (all null while the optimizer buffers are not allocated).
OptimizerStateView OptimizerState();

}  // namespace kv
