// The driver records the system benchmarks solve with: a second-order high-pass response of
// corner fs, horizontal polar slots and turntable sets that fall off with the angle, 88 dB.
#pragma once

#include <cmath>
#include <cstdlib>

#include "records/record_text.h"
#include "store/global_store.h"

namespace kv::bench_network {

inline void FillSystemDriver(DriverRecord& d, double fs) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    const double x = f / fs;
    d.curves.spl_real[i] = static_cast<float>(x * x / (1.0 + x * x));
    d.curves.spl_imag[i] = static_cast<float>(x / (1.0 + x * x));
    for (int32_t q = 0; q < kPolarAngles; q++) {
      CadValueRecord& slot = d.circuit.schematic.values[kPolarHorizontalBase + q];
      slot.transfer_real[i] = static_cast<float>(-std::abs(q - 18) * f * 1e-4);
      slot.transfer_imag[i] = static_cast<float>(-std::abs(q - 18) * 2.0);
    }
    for (int32_t row = 0; row < kTurntableAngleSlots; row++) {
      const float level = static_cast<float>(std::pow(10.0, -std::abs(row - 36) * f * 2e-6));
      d.turntable.horizontal_complex[row][i] = {level, 0.1f};
      d.turntable.vertical_complex[row][i] = {level, -0.1f};
    }
  }
  CopyFieldText(d.parameters.efficiency, "88");
  d.spl_complex_valid = 1;
}

}  // namespace kv::bench_network
