// The crossover optimizer's evaluations on the 3-way passive crossover with three drivers, each
// beside the crossover plot's solve of the same network in the same iteration (pair_timing.h):
// the SPL evaluation of a trial beside the driver-loaded SPL solve in mode 1
// ("H-Measured SPL+Flt"), and the input-impedance evaluation beside the impedance solve. The
// ratio counter is evaluation / plot solve, per call of 750 points.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "bench/crossover_network.h"
#include "bench/pair_timing.h"
#include "crossover/optimizer/optimizer_evaluation.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

// The 3-way, its values copied into the optimizer's working copy, a flat target and the whole
// grid as the error region.
void SetUpWorkingCopy() {
  SetUpThreeWayWithResponses();
  static bool done = false;
  if (done) return;
  done = true;
  if (AllocateOptimizerBuffers() != 0) std::abort();
  for (int32_t i = 0; i < kCadMaxElements; i++)
    std::memcpy(OptimizerValueRecords[i], CadValueRecords[i], sizeof(CadValueRecord));
  for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = 0.0f;
  OptimizerWords.optimizeStart = 0;
  OptimizerWords.optimizeEnd = kGridPoints;
}

void TrialSplBesidePlotSpl(benchmark::State& state) {
  SetUpWorkingCopy();
  ResponsePlotMode = kPlotHorizontalMeasured;
  kvbench::PairTiming timing;
  for (auto _ : state)
    timing.Iteration(
        state, 1, [] {},
        [&] {
          if (SolveCadOptimizerSpl(OptimizerPassKind::Trial) != 0) state.SkipWithError("trial");
        },
        [&] {
          if (SolveCadSplResponse(0) != 0) state.SkipWithError("plot");
        });
  timing.Report(state);
  state.counters["elements"] = CadElementCount;
}
BENCHMARK(TrialSplBesidePlotSpl)->UseManualTime()->Unit(benchmark::kMicrosecond);

void ImpedanceBesidePlotImpedance(benchmark::State& state) {
  SetUpWorkingCopy();
  kvbench::PairTiming timing;
  for (auto _ : state)
    timing.Iteration(
        state, 1, [] {},
        [&] {
          if (SolveCadOptimizerImpedance(OptimizerPassKind::Trial) != 0)
            state.SkipWithError("impedance");
        },
        [] { SolveCadImpedance(); });
  timing.Report(state);
}
BENCHMARK(ImpedanceBesidePlotImpedance)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
