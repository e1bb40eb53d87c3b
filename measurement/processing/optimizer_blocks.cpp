#include "measurement/processing/optimizer_blocks.h"

#include "store/global_store.h"

namespace kv {

OptimizerStateView OptimizerState() {
  OptimizerStateView s;
  float* const* v = OptimizerStateVectors;
  if (v[0] == nullptr || OptimizerDirectionMatrix == nullptr || OptimizerMoveMatrix == nullptr)
    return s;
  s.variables = v[0];
  s.stageStart = v[1];
  s.steps = v[2];
  // Blocks 3 and 4 are raw 256-word storage; the marks are whole words.
  s.successMarks = reinterpret_cast<int32_t*>(v[3]);
  s.failureMarks = reinterpret_cast<int32_t*>(v[4]);
  s.projection = v[5];
  s.residual = v[6];
  s.errorHistory = v[7];
  s.directions = OptimizerDirectionMatrix;
  s.moves = OptimizerMoveMatrix;
  return s;
}

}  // namespace kv
