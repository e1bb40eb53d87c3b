// How far an optimizer's response ends from its target: the largest |target - response| over
// the error region of OptimizerWords, and the line both network optimizers add to their end
// message when it is more than kOptimizerMissTolerance. The error they minimise sums |dB| and
// has minima of its own besides the one a designer aims at; a run that ends in one of them
// says how far it is and where instead of a bare "Optimisation completed".
#pragma once

#include <cstdint>
#include <string>

namespace kv {

constexpr float kOptimizerMissTolerance = 0.5f;  // dB

struct OptimizerMiss {
  float worst = 0.0f;  // dB, the largest |targetCurve - response| over the error region
  int32_t at = -1;     // its grid point; -1 when nothing in the region is off at all
  bool Off() const { return at >= 0 && worst > kOptimizerMissTolerance; }
};

// `response` in dB on the grid (750 points), against targetCurve; points where either is not a
// number are passed over.
OptimizerMiss OptimizerResponseMiss(const float* response);

// "" when the response lies within kOptimizerMissTolerance of the target over the error
// region, else "\nThe Response Still Lies Up To <dB> dB From The Target (At <f> Hz)".
std::string OptimizerMissLine(const float* response);

}  // namespace kv
