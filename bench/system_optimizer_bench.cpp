// The system optimizer's evaluations on the 3-way passive crossover of the system solver's
// bench, each timed beside the system solve it stands on in the same iteration (kelvanora_us
// the evaluation, library_us the twin): an SPL trial over an optimise range of 300 points
// beside the system summation over the same points, a phase-difference trial over 50 points
// beside the summation over them, and the input impedance beside the system plot's; one whole
// trial of the search with "Phase Constr" (SPL over 300 points, phase over 50, the drawing and
// the combined error) beside the summation over the same 350 points; and the flat target with
// its three ripples beside 750 x 3 ripple levels.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/crossover_network.h"
#include "bench/pair_timing.h"
#include "bench/system_drivers.h"
#include "crossover/networks/optimization_target.h"
#include "platform/draw.h"
#include "system/screens/system_optimizer_run.h"
#include "system/solver/system_optimizer_settings.h"
#include "system/solver/system_optimizer_target.h"
#include "shell/child_window_rules.h"
#include "crossover/solver/cad_plot_settings.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "system/solver/system_history.h"
#include "system/solver/system_impedance.h"
#include "system/solver/system_network.h"
#include "system/solver/system_optimizer_evaluation.h"
#include "system/solver/system_response.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

ComplexPair g_bench_h[kGridPoints];

void SetUpSystemOptimizer() {
  static bool done = false;
  if (done) return;
  done = true;
  StartSystemThreeWay();
  if (AllocateOptimizerBuffers() != 0) std::abort();
  for (int32_t i = 0; i < kCadMaxElements; i++)
    std::memcpy(OptimizerValueRecords[i], CadValueRecords[i], sizeof(CadValueRecord));
  ResponsePlotMode = kPlotHorizontalMeasured;
  OptimizerWords.optimizeStart = 200;
  OptimizerWords.optimizeEnd = 500;
  OptimizerWords.excludeStart = 300;
  OptimizerWords.excludeEnd = 320;
  OptimizerWords.phaseStart = 300;
  OptimizerWords.phaseEnd = 350;
  OptimizerWords.phaseDriver1 = 1;
  OptimizerWords.phaseDriver2 = 2;
}

// The system summation over [first, end) on the evaluation's own network.
int32_t SumOver(int32_t first, int32_t end) {
  if (PrepareSystemNetwork(SystemNetworkUse::OptimizerResponse) != 0) return 1;
  return SumSystemResponse(ResponsePlotMode, first, end, g_bench_h);
}

void Pair(benchmark::State& state, int32_t (*ours)(), int32_t (*twin)()) {
  if (ours() != 0 || twin() != 0) state.SkipWithError("solve");
  TimeSystemPair(state, ours, twin);
}

void SplTrialBesideSum(benchmark::State& state) {
  SetUpSystemOptimizer();
  Pair(
      state, [] { return SolveSystemOptimizerSpl(OptimizerPassKind::Trial); },
      [] { return SumOver(200, 500); });
}
BENCHMARK(SplTrialBesideSum)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PhaseTrialBesideSum(benchmark::State& state) {
  SetUpSystemOptimizer();
  Pair(
      state, [] { return SolveSystemPhaseDifference(OptimizerPassKind::Trial); },
      [] { return SumOver(300, 350); });
}
BENCHMARK(PhaseTrialBesideSum)->UseManualTime()->Unit(benchmark::kMicrosecond);

void ImpedanceBesideSystemImpedance(benchmark::State& state) {
  SetUpSystemOptimizer();
  Pair(
      state, [] { return SolveSystemOptimizerImpedance(OptimizerPassKind::Initial); },
      [] { return SolveSystemImpedance(1); });
}
BENCHMARK(ImpedanceBesideSystemImpedance)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One trial of the search with "Phase Constr" on, beside the system summation over the 300 SPL
// and the 50 phase points.
void TrialBesideSum(benchmark::State& state) {
  SetUpSystemOptimizer();
  OptimizerSettings.conjugateOn = 1;
  static plat::Image image(1000, 700);
  static std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  Pair(
      state,
      [] {
        EvaluateSystemOptimizerTrial(*dc, nullptr);
        return 0;
      },
      [] { return SumOver(200, 500) | SumOver(300, 350); });
  OptimizerSettings.conjugateOn = 0;
}
BENCHMARK(TrialBesideSum)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The flat target with three ripples (each with a lift) beside 750 x 3 ripple levels.
double g_bench_ripples = 0.0;
int32_t RippleLevels() {
  double sum = 0.0;
  for (int32_t k = 0; k < kGridPoints; k++)
    for (int32_t r = 0; r < 3; r++)
      sum += TargetRippleDb(FrequencyGrid[k], 380.0 * (r + 1), 0.8818, 1.1323);
  g_bench_ripples = sum;
  return 0;
}
void TargetBesideRipples(benchmark::State& state) {
  SetUpSystemOptimizer();
  for (int32_t r = 0; r < 3; r++) {
    SystemOptimizerSettings.rippleNumeratorQ(r) = 0.8818f;
    SystemOptimizerSettings.rippleDenominatorQ(r) = 1.1323f;
  }
  Pair(state, [] { return BuildSystemTarget(); }, RippleLevels);
}
BENCHMARK(TargetBesideRipples)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
