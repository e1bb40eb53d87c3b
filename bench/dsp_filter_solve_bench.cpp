// The digital filter's design solve on the 3-way of crossover_network.h at 48 kHz (bins
// 0..4095, the grid's 20 Hz .. 20 kHz needing no more), beside the crossover's sweep of the
// same network at its 750 grid points: the time per bin against the time per grid point. The
// whole redesign (solve, design curves, FIR design of four links) is what a delay edit costs
// while a stream runs; DesignOnly is the FIR design of the same bins alone, so that the solve's
// share is Redesign minus DesignOnly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/crossover_network.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "dsp/solver/digital_filter_solve.h"
#include "dsp/solver/fir_design.h"
#include "store/digital_filter_settings.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

constexpr int32_t kRate48k = 5;

void SetUpThreeWayDspFilterSolve() {
  static bool done = false;
  if (done) return;
  done = true;
  StartThreeWayStore();
  AllocateMeasurementBuffers();
  PlaceThreeWayWithDrivers();
  SetStreamSampleRateIndex(kRate48k);
  ResetDigitalFilterSettings();
  for (int32_t d = 0; d < 3; d++) DriverOutputLink[d] = float(d + 1);
  DriverDelayMs[2] = 0.1f;
}

void Sweep750(benchmark::State& state) {
  SetUpThreeWayDspFilterSolve();
  ParseTraceNodeTexts();
  NetworkVariant v;
  v.drivers_are_branches = true;
  v.branch_currents = false;
  if (BuildNetworkModel(v) != kNetworkBuilt) state.SkipWithError("build");
  for (auto _ : state) {
    for (int32_t i = 0; i < kGridPoints; i++) benchmark::DoNotOptimize(SolveNetworkAtBin(i));
    benchmark::ClobberMemory();
  }
  state.counters["us_per_point"] = benchmark::Counter(
      double(kGridPoints), benchmark::Counter::kIsIterationInvariantRate |
                               benchmark::Counter::kInvert);
}
BENCHMARK(Sweep750)->Unit(benchmark::kMicrosecond);

void Redesign(benchmark::State& state) {
  SetUpThreeWayDspFilterSolve();
  const int32_t bins = LastDesignBin(StreamSampleRateHz() / 8192.0f) + 1;
  for (auto _ : state) {
    if (SolveDigitalFilterNetwork(nullptr, nullptr) != 0) state.SkipWithError("solve");
    benchmark::ClobberMemory();
  }
  state.counters["bins"] = bins;
}
BENCHMARK(Redesign)->Unit(benchmark::kMicrosecond);

void DesignOnly(benchmark::State& state) {
  SetUpThreeWayDspFilterSolve();
  SolveDigitalFilterNetwork(nullptr, nullptr);
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildPartitionedFirFilters(nullptr, 0, DriverOutputLink));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DesignOnly)->Unit(benchmark::kMicrosecond);

// The three timed in turn in every iteration, so that the machine's load falls on all alike:
// the sweep's time per grid point, the design solve's time per bin (the redesign less its FIR
// design), their ratio and the whole redesign, as medians.
void PerBinAgainstSweep(benchmark::State& state) {
  SetUpThreeWayDspFilterSolve();
  const int32_t bins = LastDesignBin(StreamSampleRateHz() / 8192.0f) + 1;
  NetworkVariant v;
  v.drivers_are_branches = true;
  v.branch_currents = false;
  std::vector<double> per_point, per_bin, ratio, redesign;
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  for (auto _ : state) {
    ParseTraceNodeTexts();
    BuildNetworkModel(v);
    const auto t0 = Clock::now();
    for (int32_t i = 0; i < kGridPoints; i++) benchmark::DoNotOptimize(SolveNetworkAtBin(i));
    const auto t1 = Clock::now();
    SolveDigitalFilterNetwork(nullptr, nullptr);
    const auto t2 = Clock::now();
    BuildPartitionedFirFilters(nullptr, 0, DriverOutputLink);
    const auto t3 = Clock::now();
    const double point = seconds(t0, t1) / kGridPoints;
    const double bin = (seconds(t1, t2) - seconds(t2, t3)) / bins;
    per_point.push_back(point * 1e6);
    per_bin.push_back(bin * 1e6);
    ratio.push_back(bin / point);
    redesign.push_back(seconds(t1, t2) * 1e3);
    state.SetIterationTime(seconds(t0, t3));
  }
  auto median = [](std::vector<double> x) {
    std::nth_element(x.begin(), x.begin() + x.size() / 2, x.end());
    return x[x.size() / 2];
  };
  state.counters["sweep_us_per_point"] = median(per_point);
  state.counters["design_us_per_bin"] = median(per_bin);
  state.counters["ratio"] = median(ratio);
  state.counters["redesign_ms"] = median(redesign);
}
BENCHMARK(PerBinAgainstSweep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The system solve: the same set-up (netlist check, super-components, build) and 750 points.
void SystemSolve(benchmark::State& state) {
  SetUpThreeWayDspFilterSolve();
  for (auto _ : state) {
    if (SolveDigitalFilterNetworkAlt() != 0) state.SkipWithError("solve");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SystemSolve)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
