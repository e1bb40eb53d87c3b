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

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_sums.h"
#include "baffle/front_panel_state.h"
#include "bench/crossover_network.h"
#include "bench/pair_timing.h"
#include "bench/system_drivers.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "data/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_history.h"
#include "system/solver/system_power_at_bin.h"
#include "system/solver/system_response.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

constexpr int32_t kBin = 400;
constexpr int32_t kAngles = 180;

void SetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  StartThreeWayStore();
  FillSystemDriver(*DriverSlotRecords[0], 35.0);
  FillSystemDriver(*DriverSlotRecords[2], 300.0);
  FillSystemDriver(*DriverSlotRecords[3], 1200.0);
  PlaceThreeWayWithDrivers();
  PlotControlOptions.disable_history = 1;
  SystemDisableHistory = 1;
  CadNodeCount = 64;
  InstallDriverPathFactorHooks({ComputeDriverDirectResponse, ComputeDriverDiffractedResponse});
  const char* sizes[3] = {"20.0", "10.0", "2.5"};
  const int32_t kinds[3] = {1, 3, 4};
  const float y[3] = {200.0f, 450.0f, 650.0f};
  for (int32_t s = 0; s < 3; s++) {
    CopyFieldText(DriverSlotRecords[kinds[s] - 1]->parameters.diameter, sizes[s]);
    SlotPlacementOf(s)->x = 250.0f;
    SlotPlacementOf(s)->y = y[s];
  }
  ListeningDistanceMm() = 2000;
  AcousticDelayMode() = 1;
  SetDefaultBaffleRecord();
  ResetDiffractionOptions();
  SetPistonSegments(0);
  if (PrepareBaffleEdges() != 0) std::abort();
  for (int32_t i = 0; i < kGridPoints; i++) DiffractionFrequencyTable[i] = FrequencyGrid[i];
}

// The sweep pair as the dialog's sweeps run it: one preparation per plane.
void SweepPair(float* levels) {
  for (int32_t plane = 0; plane < 2; plane++) {
    SystemBinSolve solve;
    if (solve.Prepare(kBin) != 0) std::abort();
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
      levels[plane * kAngles + j] = SolveSystemPowerAtBin(0, kBin);
    }
    swept = 90;
  }
}

// Arg: 0 mode 0 POINT, 1 mode 0 PISTON, 4 mode 4 (the drivers divided by the diffraction at the
// listening point around the run, as the sweeps do).
void SweepPairBesideCallPerDirection(benchmark::State& state) {
  SetUp();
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
  SetUp();
  ResponsePlotMode = kPlotHorizontalMeasured;
  for (auto _ : state)
    if (SolveSystemResponse(0) != 0) state.SkipWithError("solve");
}
BENCHMARK(ResponseSolveMode1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
