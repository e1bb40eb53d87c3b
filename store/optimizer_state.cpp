/*
 * Binds the optimizer searches' shared state to the store's buffers and supplies the error measure
 * that trials are scored by. A trial's error sums curve differences over a region derived from
 * OptimizerWords, so the grid ranges must be set before a trial is recorded.
 */
#include "store/optimizer_state.h"

#include <cstring>

#include <algorithm>
#include <cmath>

#include "store/global_store.h"

namespace kv {

OptimizerState& SharedOptimizerState() {
  static OptimizerState state;
  // The block pointers are reloaded on each call, so they follow a reallocation, while the scalar
  // words in the static object persist between calls.
  float* const* v = OptimizerStateVectors;
  state.x = v[0];
  state.x0 = v[1];
  state.step = v[2];
  // Blocks 3 and 4 are raw 256-word storage; the marks are whole words.
  state.success = reinterpret_cast<int32_t*>(v[3]);
  state.failure = reinterpret_cast<int32_t*>(v[4]);
  state.work1 = v[5];
  state.work2 = v[6];
  state.history = v[7];
  state.direction = OptimizerDirectionMatrix;
  state.move = OptimizerMoveMatrix;
  return state;
}

OptimizerEvaluationWords OptimizerWords;
OptimizerSettingsRecord OptimizerSettings;

void SetDefaultOptimizerWords() {
  OptimizerWords = OptimizerEvaluationWords{};
  OptimizerSettings = OptimizerSettingsRecord{};
}

ErrorRegion OptimizerErrorRegion(const OptimizerEvaluationWords& w) {
  const int32_t begin = std::max(w.optimizeStart, 0);
  const int32_t end = std::min(w.optimizeEnd, kGridPoints);
  const bool inside = w.optimizeStart < w.excludeStart && w.optimizeStart < w.excludeEnd &&
                      w.excludeStart < w.optimizeEnd && w.excludeEnd < w.optimizeEnd;
  if (!inside) return {begin, end, 0, 0};
  // Optimise 100..600 with exclude 200..300 gives [100, 200) and [300, 600). The clamps keep both
  // parts on the grid; a part whose end falls below its begin contains nothing.
  return {begin, std::min(w.excludeStart, end), std::max(w.excludeEnd, begin), end};
}

void RecordTrialSplError() {
  const ErrorRegion region = OptimizerErrorRegion(OptimizerWords);
  float error = 0.0f;
  // With either curve missing the error stays 0, yet the trial is still counted.
  if (targetCurve != nullptr && responseCurve != nullptr)
    for (int32_t k = 0; k < kGridPoints; k++)
      if (region.Contains(k)) error += std::abs(targetCurve[k] - responseCurve[k]);
  OptimizerWords.trialError = error;
  OptimizerWords.trialCount++;
}

void CopyOptimizerValueSet(CadValueRecord** to, CadValueRecord* const* from) {
  if (to == nullptr || from == nullptr) return;
  // Only the outer tables are tested above, so every row pointer must already be valid.
  for (int32_t i = 0; i < kCadMaxElements; i++) std::memcpy(to[i], from[i], sizeof(CadValueRecord));
}

}  // namespace kv
