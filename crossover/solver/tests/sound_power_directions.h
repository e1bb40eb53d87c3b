// The sound power as the standard defines it, for the tests of every solve that reports it:
// the weighted mean of |p|^2 over the 70 distinct directions of the horizontal and vertical
// orbits in 10-degree steps (on axis and the rear once each, every other polar angle in four
// directions), each direction weighted by the table of its angle off axis.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

namespace kv::solver_test {

// The weights of 0..180 degrees off axis in 10-degree steps.
constexpr double kSoundPowerAngleWeights[19] = {
    0.000604486, 0.004730189, 0.008955027, 0.012387354, 0.014989611, 0.016868154, 0.018165962,
    0.019006744, 0.019477787, 0.019629373, 0.019477787, 0.019006744, 0.018165962, 0.016868154,
    0.014989611, 0.012387354, 0.008955027, 0.004730189, 0.000604486};

// `horizontal(j)` and `vertical(j)`: |p|^2 at 10 j degrees (j = 0..35) around each orbit, 0 on
// axis; vertical 0 and 180 degrees are the horizontal orbit's directions and are not read.
inline double SoundPowerOfOrbits(const std::function<double(int32_t)>& horizontal,
                                 const std::function<double(int32_t)>& vertical) {
  double sum = 0.0, weights = 0.0;
  for (int32_t j = 0; j < 36; j++) {
    const double w = kSoundPowerAngleWeights[j <= 18 ? j : 36 - j];
    sum += w * horizontal(j);
    weights += w;
    if (j == 0 || j == 18) continue;
    sum += w * vertical(j);
    weights += w;
  }
  return sum / weights;
}

}  // namespace kv::solver_test
