// The system solves of a 3-way passive crossover with three drivers, each timed beside its
// crossover twin in the same iteration (kelvanora_us the system solve, library_us the twin):
// the response on axis ("H-Measured SPL+Flt") and in a +/- 30 degree window, the impedance,
// the sound power against one on-axis response solve (the 37 directions per point reuse one
// network solution), the three-slot multiplot against one response-and-impedance pair, and the
// response off axis with diffraction ("Off-Axis SPL+Dif+Flt") on the default baffle with one
// diffraction point per driver (N = 0), beside the crossover's solve with the same factors.
#include <benchmark/benchmark.h>

#include <cmath>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_sums.h"
#include "baffle/front_panel_state.h"
#include "bench/crossover_network.h"
#include "bench/pair_timing.h"
#include "bench/system_drivers.h"
#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_ansi.h"
#include "system/solver/system_history.h"
#include "system/solver/system_impedance.h"
#include "system/solver/system_per_driver.h"
#include "system/solver/system_response.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

void SetUpThreeWaySystemSolver() {
  static bool done = false;
  if (done) return;
  done = true;
  StartSystemThreeWay();
}

void PairSystemSolver(benchmark::State& state, int32_t (*ours)(), int32_t (*twin)()) {
  TimeSystemPair(state, ours, twin);
}

void SystemResponseBesideTwin(benchmark::State& state) {
  SetUpThreeWaySystemSolver();
  ResponsePlotMode = static_cast<int32_t>(state.range(0));
  ListeningWindowIndex = 6;
  if (SolveSystemResponse(1) != 0) state.SkipWithError("solve");
  PairSystemSolver(state, [] { return SolveSystemResponse(1); }, [] { return SolveCadSplResponse(1); });
}
BENCHMARK(SystemResponseBesideTwin)
    ->Arg(kPlotHorizontalMeasured)
    ->Arg(kPlotHorizontalWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void SystemImpedanceBesideTwin(benchmark::State& state) {
  SetUpThreeWaySystemSolver();
  PairSystemSolver(state, [] { return SolveSystemImpedance(1); }, [] { return SolveCadImpedance(); });
}
BENCHMARK(SystemImpedanceBesideTwin)->UseManualTime()->Unit(benchmark::kMicrosecond);

void SoundPowerBesideOneResponse(benchmark::State& state) {
  SetUpThreeWaySystemSolver();
  ResponsePlotMode = kPlotAnsiSoundPower;
  if (SolveSystemAnsiAverages(1) != 0) state.SkipWithError("solve");
  PairSystemSolver(
      state, [] { return SolveSystemAnsiAverages(1); },
      [] {
        ResponsePlotMode = kPlotHorizontalMeasured;
        const int32_t r = SolveSystemResponse(1);
        ResponsePlotMode = kPlotAnsiSoundPower;
        return r;
      });
}
BENCHMARK(SoundPowerBesideOneResponse)->UseManualTime()->Unit(benchmark::kMicrosecond);

void MultiplotBesideOnePair(benchmark::State& state) {
  SetUpThreeWaySystemSolver();
  ResponsePlotMode = kPlotHorizontalMeasured;
  SystemExcludeSystem = 1;  // the three slots alone
  PairSystemSolver(
      state, [] { return SolveSystemPerDriver(1); },
      [] { return SolveSystemResponse(1) | SolveSystemImpedance(1); });
}
BENCHMARK(MultiplotBesideOnePair)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The three slots at 20, 45 and 65 cm up the middle of the default 50 x 80 cm baffle, heard
// 15 degrees off both axes at 2 m; the listening-point factors installed as the program does.
void SystemOffAxisBesideTwin(benchmark::State& state) {
  SetUpThreeWaySystemSolver();
  const float y[3] = {200.0f, 450.0f, 650.0f};
  for (int32_t s = 0; s < 3; s++) {
    SlotPlacementOf(s)->x = 250.0f;
    SlotPlacementOf(s)->y = y[s];
  }
  ListeningVertical() = 105;
  ListeningHorizontal() = 105;
  ListeningDistanceMm() = 2000;
  SetDefaultBaffleRecord();
  ResetDiffractionOptions();
  SetPistonSegments(0);
  if (PrepareBaffleEdges() != 0) state.SkipWithError("baffle");
  for (int32_t i = 0; i < kGridPoints; i++) DiffractionFrequencyTable[i] = FrequencyGrid[i];
  const DriverPathFactorHooks saved = InstalledDriverPathFactorHooks();
  InstallDriverPathFactorHooks({ComputeDriverDirectResponse, ComputeDriverDiffractedResponse});
  ResponsePlotMode = kPlotOffAxisFiltered;
  if (SolveSystemResponse(1) != 0 || SolveCadSplResponse(1) != 0) state.SkipWithError("solve");
  PairSystemSolver(state, [] { return SolveSystemResponse(1); }, [] { return SolveCadSplResponse(1); });
  InstallDriverPathFactorHooks(saved);
  ResponsePlotMode = kPlotHorizontalMeasured;
}
BENCHMARK(SystemOffAxisBesideTwin)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
