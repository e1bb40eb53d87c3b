// The equalizer's design solve with four switched-on outputs on the 3-way of
// crossover_network.h at 48 kHz, beside what it is made of, timed in the same iteration so that
// the machine's load falls on all alike: the 750-point sweep of the network, four Bode
// integrals on the work grid and one FIR design of the four links. The ratio of the solve to
// that sum is the solve's own overhead (equalizing, display curves, bins).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/crossover_network.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "dsp/solver/equalizer_solve.h"
#include "dsp/solver/fir_design.h"
#include "numerics/minimum_phase.h"
#include "store/digital_filter_settings.h"
#include "store/equalizer_settings.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

constexpr int32_t kEqBenchRate48k = 5;

void SetUpEqualizedThreeWay() {
  static bool done = false;
  if (done) return;
  done = true;
  SetUpThreeWayWithResponses();
  AllocateMeasurementBuffers();
  FrequencyRangeCodes[0] = 4;
  FrequencyRangeCodes[1] = 5;
  for (DriverRecord* d : {DriverSlotRecords[0], DriverSlotRecords[2], DriverSlotRecords[3]})
    for (int32_t i = 0; i < kGridPoints; i++)
      d->curves.spl_db[i] = static_cast<float>(
          88.0 + 10.0 * std::log10(double(d->curves.spl_real[i]) * d->curves.spl_real[i] +
                                   double(d->curves.spl_imag[i]) * d->curves.spl_imag[i]));
  // A fourth output: the tweeter's node again.
  CopyFieldText(SystemDriverSlots.node_texts[6], "9");
  CopyFieldText(SystemDriverSlots.node_texts[7], "*");
  SystemDriverSlots.on_flags[3] = 1;
  SystemDriverSlots.driver_kinds[3] = 4;
  SetStreamSampleRateIndex(kEqBenchRate48k);
  ResetEqualizerSettings();
  for (int32_t d = 0; d < 4; d++) EqualizerSettings.output_link[d] = float(d + 1);
  EqualizerSettings.delay_ms[2] = 0.1f;
}

void EqualizerDesignSolve(benchmark::State& state) {
  SetUpEqualizedThreeWay();
  for (auto _ : state) {
    if (SolveEqualizerNetwork() != 0) state.SkipWithError("solve");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(EqualizerDesignSolve)->Unit(benchmark::kMillisecond);

// The solve against the sum of its parts, as medians of the same iterations.
void SolveAgainstItsParts(benchmark::State& state) {
  SetUpEqualizedThreeWay();
  NetworkVariant v;
  v.drivers_are_branches = true;
  v.branch_currents = false;
  v.driver_load_ohms = 8.0;
  std::array<float, kHilbertBodePoints> phase;
  std::vector<double> solve, parts, ratio;
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SolveEqualizerNetwork();
    const auto t1 = Clock::now();
    ParseTraceNodeTexts();
    BuildNetworkModel(v);
    for (int32_t i = 0; i < kGridPoints; i++) benchmark::DoNotOptimize(SolveNetworkAtBin(i));
    for (int32_t n = 0; n < 4; n++)
      BodePhaseOnExtendedGrid(HbtWorkGrid.tables, BodeIntegralShape{0.08f, 2.0, 2.0}, phase);
    BuildPartitionedFirFilters(nullptr, 0, EqualizerSettings.output_link);
    const auto t2 = Clock::now();
    solve.push_back(seconds(t0, t1) * 1e3);
    parts.push_back(seconds(t1, t2) * 1e3);
    ratio.push_back(seconds(t0, t1) / seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t2));
  }
  auto median = [](std::vector<double> x) {
    std::nth_element(x.begin(), x.begin() + x.size() / 2, x.end());
    return x[x.size() / 2];
  };
  state.counters["solve_ms"] = median(solve);
  state.counters["parts_ms"] = median(parts);
  state.counters["ratio"] = median(ratio);
}
BENCHMARK(SolveAgainstItsParts)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
