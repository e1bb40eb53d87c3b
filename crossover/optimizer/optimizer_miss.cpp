/*
 * Finds where in the error region a response strays furthest from the target curve and words that
 * distance, with its frequency, as a message line, or as an empty string when the miss does not
 * count as off.
 */
#include "crossover/optimizer/optimizer_miss.h"

#include <cmath>
#include <cstdio>

#include "shell/child_window_rules.h"
#include "store/optimizer_state.h"

namespace kv {

OptimizerMiss OptimizerResponseMiss(const float* response) {
  OptimizerMiss miss;
  if (targetCurve == nullptr || response == nullptr) return miss;
  const ErrorRegion region = OptimizerErrorRegion(OptimizerWords);
  for (int32_t k = 0; k < kGridPoints; k++) {
    if (!region.Contains(k)) continue;
    const float off = std::abs(targetCurve[k] - response[k]);
    // The strict comparison keeps the lowest-frequency point among equals.
    if (off > miss.worst) miss.worst = off, miss.at = k;
  }
  return miss;
}

std::string OptimizerMissLine(const float* response) {
  const OptimizerMiss miss = OptimizerResponseMiss(response);
  if (!miss.Off()) return {};
  char text[160];
  std::snprintf(text, sizeof text,
                "\nThe Response Still Lies Up To %.2f dB From The Target (At %.0f Hz)",
                double(miss.worst), double(FrequencyGrid[miss.at]));
  return text;
}

}  // namespace kv
