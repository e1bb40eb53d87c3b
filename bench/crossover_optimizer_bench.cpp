// One trial of the crossover optimizer's run in a started program, offscreen, on the 3-way of
// crossover_network.h with ten values picked: unpack, the SPL evaluation of mode 1 ("H-Measured
// SPL+Flt"), the plot's curves into a 1000 x 700 image (the target, the trial's SPL and |Zin|,
// as a run shows them), the value list with its symbols, the combined error; beside one
// SolveCadSplResponse of the same network (ratio = trial / solve; Arg 1 adds the impedance
// constraint, beside one SolveCadSplResponse plus one SolveCadImpedance). Then one SPL evaluation
// of a 60-element ladder (30 series L-R, 30 shunt C into one driver), for the question whether
// the 750 points of an evaluation should be spread over threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/shutdown.h"
#include "bench/crossover_network.h"
#include "bench/optimizer_program.h"
#include "bench/pair_timing.h"
#include "crossover/optimizer/optimizer_evaluation.h"
#include "crossover/optimizer/optimizer_packing.h"
#include "crossover/plots/cad_optimizer_plot.h"
#include "crossover/schematic/component_value_list.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "platform/app.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/optimizer_state.h"

namespace {

using namespace kv;
using namespace kv::bench_network;
using kv::bench_optimizer::StartedThreeWay;

void TrialBesideSolve(benchmark::State& state) {
  const plat::Hwnd list = StartedThreeWay(0);
  const bool constraint = state.range(0) == 1;
  ChildClientSize[kWinCadOptimizer] = {1000, 700};
  for (const int32_t s : {0, 6, 10}) CrossoverOptimizerCurveSlots[s][750] = 1.0f;
  OptimizerState& search = SharedOptimizerState();
  PackOptimizedValues(search);
  plat::Image image(1000, 700);
  auto dc = plat::MakeImageDc(image);
  kvbench::PairTiming timing;
  for (auto _ : state)
    timing.Iteration(
        state, 1, [] {},
        [&] {
          UnpackOptimizedValues(search);
          SolveCadOptimizerSpl(OptimizerPassKind::Trial);
          if (constraint) SolveCadOptimizerImpedance(OptimizerPassKind::Trial);
          DrawCadOptimizerCurves(*dc);
          DrawComponentValueList(list);
          search.error =
              constraint
                  ? (50.0f * OptimizerWords.trialError + 50.0f * OptimizerWords.zinError) * 0.01f
                  : OptimizerWords.trialError;
        },
        [&] {
          SolveCadSplResponse(0);
          if (constraint) SolveCadImpedance();
        });
  timing.Report(state);
  state.counters["variables"] = search.variables;
}
BENCHMARK(TrialBesideSolve)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The ladder replaces the 3-way (this benchmark runs last).
void LadderEvaluation(benchmark::State& state) {
  StartedThreeWay(0);
  ClearCad();
  Add(kCadInput, -1, 1);
  Add(kCadGround, 0, -1);
  for (int32_t k = 0; k < 30; k++) {
    Add(kCadSeriesLRV, 1 + k, 2 + k, 0.05f, 0.1f);
    Add(kCadCapacitorV, 2 + k, 0, 0, 0, 1.0f);
  }
  CadElements[Add(kCadDriver, 31, 0)]->driver_kind = 1;
  CopyFieldText(SystemDriverSlots.node_texts[0], "31");
  for (int32_t t = 1; t < 3; t++) SystemDriverSlots.on_flags[t] = 0;
  for (int32_t i = 0; i < kCadMaxElements; i++)
    std::memcpy(OptimizerValueRecords[i], CadValueRecords[i], sizeof(CadValueRecord));
  kvbench::PairTiming timing;
  for (auto _ : state)
    timing.Iteration(
        state, 1, [] {},
        [&] {
          if (SolveCadOptimizerSpl(OptimizerPassKind::Initial) != 0) state.SkipWithError("ladder");
        },
        [] { SolveCadSplResponse(0); });
  timing.Report(state);
  state.counters["elements"] = CadElementCount;
}
BENCHMARK(LadderEvaluation)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return kv::bench_optimizer::RunInStartedProgram(argc, argv);
}
