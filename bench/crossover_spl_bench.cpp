// The driver-loaded SPL solve (SolveCadSplResponse) of a 3-way passive crossover with three
// drivers at all 750 grid points, per plot: on-axis ("H-Measured SPL+Flt"), a +/- 30 degree
// listening window (13 polar slots per driver and point), and the impedance solve that follows
// every plot. Reported per solve of 750 points.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/crossover_network.h"
#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

void SplSolve750(benchmark::State& state) {
  SetUpThreeWayWithResponses();
  ResponsePlotMode = static_cast<int32_t>(state.range(0));
  ListeningWindowIndex = 6;
  for (auto _ : state) {
    if (SolveCadSplResponse(1) != 0) state.SkipWithError("solve");
    benchmark::ClobberMemory();
  }
  state.counters["elements"] = CadElementCount;
}
BENCHMARK(SplSolve750)
    ->Arg(kPlotHorizontalMeasured)
    ->Arg(kPlotHorizontalWindow)
    ->Unit(benchmark::kMicrosecond);

void ImpedanceSolve750(benchmark::State& state) {
  SetUpThreeWayWithResponses();
  for (auto _ : state) {
    SolveCadImpedance();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ImpedanceSolve750)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
