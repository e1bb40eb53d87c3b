// The program's one search state of the rotating-coordinate searches (the
// crossover and system optimizers and the model fits of the measurement
// screens), laid over the optimizer blocks that AllocateOptimizerBuffers takes
// at start-up: the eight 256-word vectors and the two 256 x 256 matrices, plus
// the few scalar words every search keeps. A search owns the state from its
// start to its return; nothing is reset between users except what each search
// sets itself, so an earlier search's error history is still there when the
// next one starts.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kOptimizerMaxVariables = 256;

struct OptimizerState {
  // The blocks (null while the optimizer buffers are not allocated).
  float* x = nullptr;       // the variables
  float* x0 = nullptr;      // the variables at the start of the stage
  float* step = nullptr;    // the signed step along each direction
  int32_t* success = nullptr;
  int32_t* failure = nullptr;
  float* work1 = nullptr;
  float* work2 = nullptr;
  float* history = nullptr;     // h0 (oldest), h1, h2 (newest); 256 words, 3 used
  float** direction = nullptr;  // row i: unit vector of direction i
  float** move = nullptr;       // row i: the move of the last stage along directions i..
  // The scalar words.
  float error = 0.0f;  // of the last evaluation
  float best = 0.0f;
  int32_t variables = 0;
  int32_t count = 0;  // evaluations of the running or last search

  bool allocated() const { return x != nullptr && direction != nullptr && move != nullptr; }
};

// The program-wide state (user-interface thread only), its blocks pointed at
// the store's optimizer buffers as they stand.
OptimizerState& SharedOptimizerState();

}  // namespace kv
