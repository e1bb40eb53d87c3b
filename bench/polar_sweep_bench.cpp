// The sweeps at Fo of the "Polar Plots" dialog: one sweep pair (180 vertical and 180 horizontal
// directions at one grid point) on the 3-way, the network prepared and solved once per sweep and
// the factors and the slot sum per direction, timed beside the one-call-per-direction way in the
// same iteration (kelvanora_us the sweep pair, library_us the 360 independent calls, which
// repeat the netlist check, the preparation and the network solution every time). Mode 0 with
// POINT and PISTON, mode 4 on the default baffle with N = 0; and, for the aim of two response
// solves, one 750-point mode-1 response solve. Every run first checks that both ways give the
// same levels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "baffle/front_panel_state.h"
#include "bench/pair_timing.h"
#include "bench/system_sweep_setup.h"
#include "crossover/solver/cad_plot_settings.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_power_at_bin.h"
#include "system/solver/system_response.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

constexpr int32_t kPolarSweepBin = 400;
constexpr int32_t kAngles = 180;

// The sweep pair as the dialog's sweeps run it: one preparation per plane.
void SweepPair(float* levels) {
  for (int32_t plane = 0; plane < 2; plane++) {
    SystemBinSolve solve;
    if (solve.Prepare(kPolarSweepBin) != 0) std::abort();
    int32_t& swept = plane == 0 ? ListeningVertical() : ListeningHorizontal();
    for (int32_t j = 0; j < kAngles; j++) {
      swept = j;
      levels[plane * kAngles + j] = solve.PowerAt();
    }
    swept = 90;
  }
}
// One independent call per direction.
void CallPerDirection(float* levels) {
  for (int32_t plane = 0; plane < 2; plane++) {
    int32_t& swept = plane == 0 ? ListeningVertical() : ListeningHorizontal();
    for (int32_t j = 0; j < kAngles; j++) {
      swept = j;
      levels[plane * kAngles + j] = SolveSystemPowerAtBin(0, kPolarSweepBin);
    }
    swept = 90;
  }
}

// Arg: 0 mode 0 POINT, 1 mode 0 PISTON, 4 mode 4 (the drivers divided by the diffraction at the
// listening point around the run, as the sweeps do).
void SweepPairBesideCallPerDirection(benchmark::State& state) {
  SetUpThreeWaySweeps();
  const int32_t arg = int32_t(state.range(0));
  ResponsePlotMode = arg == 4 ? kPlotOffAxisFiltered : kPlotCrossoverOnly;
  SourceModel() = arg == 1 ? 1 : 0;
  ListeningVertical() = ListeningHorizontal() = 90;
  if (arg == 4) ApplyListeningGeometryToDrivers(1);
  static float a[2 * kAngles], b[2 * kAngles];
  SweepPair(a);
  CallPerDirection(b);
  for (int32_t k = 0; k < 2 * kAngles; k++)
    if (a[k] != b[k]) state.SkipWithError("the two ways differ");
  kvbench::PairTiming timing;
  for (auto _ : state)
    timing.Iteration(state, 1, [] {}, [] { SweepPair(a); }, [] { CallPerDirection(b); });
  timing.Report(state);
  if (arg == 4) ApplyListeningGeometryToDrivers(0);
}
BENCHMARK(SweepPairBesideCallPerDirection)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The measure of the aim: one 750-point response solve in mode 1.
void ResponseSolveMode1(benchmark::State& state) {
  SetUpThreeWaySweeps();
  ResponsePlotMode = kPlotHorizontalMeasured;
  for (auto _ : state)
    if (SolveSystemResponse(0) != 0) state.SkipWithError("solve");
}
BENCHMARK(ResponseSolveMode1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
