// One trial of the crossover optimizer's run in a started program, offscreen, on the 3-way of
// crossover_network.h with ten values picked: unpack, the SPL evaluation of mode 1 ("H-Measured
// SPL+Flt"), the plot's curves into a 1000 x 700 image (the target, the trial's SPL and |Zin|,
// as a run shows them), the value list with its symbols, the combined error; beside one
// SolveCadSplResponse of the same network (ratio = trial / solve; Arg 1 adds the impedance
// constraint, beside one SolveCadSplResponse plus one SolveCadImpedance; Arg 2 is a trial whose
// value list has to draw the schematic's symbols again, as every trial did before the list kept
// track of its picture: the old cost beside the new). Then one SPL evaluation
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

// Arg 0: a trial; 1: with the impedance constraint; 2: a trial whose value list draws the
// schematic's symbols too, as when the schematic was drawn on since the last trial (every trial
// drew them before the list kept track of the picture).
void TrialBesideSolve(benchmark::State& state) {
  const plat::Hwnd list = StartedThreeWay(0);
  const bool constraint = state.range(0) == 1;
  const bool symbols = state.range(0) == 2;
  ChildClientSize[kWinCadOptimizer] = {1000, 700};
  for (const int32_t s : {0, 6, 10}) CrossoverOptimizerCurveSlots[s][750] = 1.0f;
  OptimizerState& search = SharedOptimizerState();
  PackOptimizedValues(search);
  plat::Image image(1000, 700);
  auto dc = plat::MakeImageDc(image);
  kvbench::PairTiming timing;
  int32_t restores = 0;  // two a pair: the trial sees the scroll offset alternate
  for (auto _ : state)
    timing.Iteration(
        state, 1,
        [&] {
          if (symbols) CadScrollOffsets[0] = (++restores / 2) % 2;
        },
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
          if (SolveCadSplResponse(0) != 0) state.SkipWithError("solve");
          if (constraint) SolveCadImpedance();
        });
  timing.Report(state);
  state.counters["variables"] = search.variables;
  CadScrollOffsets[0] = 0;
}
BENCHMARK(TrialBesideSolve)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
  // Trace 0 from the driver's net, of the woofer's kind (the schematic's clearing dropped the
  // 3-way's traces): without a kind the solve refuses the per-trace path.
  CopyFieldText(SystemDriverSlots.node_texts[0], "31");
  CopyFieldText(SystemDriverSlots.node_texts[1], "*");
  SystemDriverSlots.on_flags[0] = 1;
  SystemDriverSlots.driver_kinds[0] = 1;
  SystemDriverSlots.polar_angle_indexes[0] = 37;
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
        [&] {
          if (SolveCadSplResponse(0) != 0) state.SkipWithError("ladder solve");
        });
  timing.Report(state);
  state.counters["elements"] = CadElementCount;
}
BENCHMARK(LadderEvaluation)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return kv::bench_optimizer::RunInStartedProgram(argc, argv);
}
