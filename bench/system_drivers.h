// The driver records the system benchmarks solve with: the crossover benchmarks' response of
// corner fs (horizontal polar slots, 88 dB) and turntable sets that fall off with the angle.
#pragma once

#include <cmath>
#include <cstdlib>

#include "bench/crossover_network.h"
#include "bench/pair_timing.h"
#include "crossover/solver/cad_plot_settings.h"
#include "store/global_store.h"
#include "system/solver/system_history.h"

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

// The 3-way of the system benchmarks: the store started, the system drivers in slots 1, 3 and
// 4, the schematic placed and both histories off.
inline void StartSystemThreeWay() {
  StartThreeWayStore();
  FillSystemDriver(*DriverSlotRecords[0], 35.0);
  FillSystemDriver(*DriverSlotRecords[2], 300.0);
  FillSystemDriver(*DriverSlotRecords[3], 1200.0);
  PlaceThreeWayWithDrivers();
  PlotControlOptions.disable_history = 1;
  SystemDisableHistory = 1;
  CadNodeCount = 64;
}

// Times a system solve beside its twin in each iteration (kelvanora_us, library_us, ratio).
inline void TimeSystemPair(benchmark::State& state, int32_t (*ours)(), int32_t (*twin)()) {
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {}, [&] { benchmark::DoNotOptimize(ours()); },
        [&] { benchmark::DoNotOptimize(twin()); });
  }
  timing.Report(state);
}

}  // namespace kv::bench_network
