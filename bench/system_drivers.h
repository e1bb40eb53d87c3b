// The driver records the system benchmarks solve with: the crossover benchmarks' response of
// corner fs (horizontal polar slots, 88 dB) and turntable sets that fall off with the angle.
#pragma once

#include <cmath>
#include <cstdlib>

#include "bench/crossover_network.h"
#include "store/global_store.h"

namespace kv::bench_network {

inline void FillSystemDriver(DriverRecord& d, double fs) {
  FillDriverResponse(d, fs);
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    for (int32_t row = 0; row < kTurntableAngleSlots; row++) {
      const float level = static_cast<float>(std::pow(10.0, -std::abs(row - 36) * f * 2e-6));
      d.turntable.horizontal_complex[row][i] = {level, 0.1f};
      d.turntable.vertical_complex[row][i] = {level, -0.1f};
    }
  }
}

}  // namespace kv::bench_network
