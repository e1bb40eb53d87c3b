// The crossover optimizer's drawing per trial in a started program, offscreen, each beside one
// SPL evaluation (SolveCadOptimizerSpl, mode 1 "H-Measured SPL+Flt") of the 3-way with its
// drivers in the same iteration (pair_timing.h; ratio = drawing / evaluation): the twelve curve
// slots of the "CAD Optimizer" plot drawn into a 1000 x 700 image, and the component value list
// with ten lines, as a trial draws it (the 3-way with 1 Mohm resistors across its input until 40
// elements have a symbol; the symbols are drawn into the schematic window by the first call only,
// since the calls change no pick: bench_crossover_optimizer_bench's Arg 2 times a trial that
// draws them).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/shutdown.h"
#include "app/startup.h"
#include "bench/crossover_network.h"
#include "bench/optimizer_program.h"
#include "bench/pair_timing.h"
#include "crossover/optimizer/optimizer_evaluation.h"
#include "crossover/plots/cad_optimizer_plot.h"
#include "crossover/schematic/component_value_list.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace {

using namespace kv;
using namespace kv::bench_network;
using kv::bench_optimizer::StartedThreeWay;

void Evaluate(benchmark::State& state) {
  if (SolveCadOptimizerSpl(OptimizerPassKind::Initial) != 0) state.SkipWithError("evaluation");
}

void CurvesBesideEvaluation(benchmark::State& state) {
  StartedThreeWay(40);
  const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
  if (plot != nullptr) plat::DestroyWindow(plot);  // its size must not change the one set here
  plat::PumpMessages();
  ChildClientSize[kWinCadOptimizer] = {1000, 700};
  for (int32_t s = 0; s <= 11; s++) {
    for (int32_t j = 0; j < kGridPoints; j++)
      CrossoverOptimizerCurveSlots[s][j] =
          (s < 9 ? 0.0f : 20.0f) + 10.0f * std::sin(0.02f * float(j) + float(s));
    // Arg 0: all twelve; 1: the 1-pixel slots only (without 7, 8 and 11); 2: what a search
    // shows while it runs (the target, the trial's SPL and |Zin|).
    const bool shown = state.range(0) == 0   ? true
                       : state.range(0) == 1 ? s != 7 && s != 8 && s != 11
                                             : s == 0 || s == 6 || s == 10;
    CrossoverOptimizerCurveSlots[s][750] = shown ? 1.0f : 0.0f;
  }
  plat::Image image(1000, 700);
  auto dc = plat::MakeImageDc(image);
  kvbench::PairTiming timing;
  for (auto _ : state)
    timing.Iteration(
        state, 1, [] {},
        [&] {
          DrawCadOptimizerCurves(*dc);
          dc->Flush();
        },
        [&] { Evaluate(state); });
  timing.Report(state);
}
BENCHMARK(CurvesBesideEvaluation)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void ValueListBesideEvaluation(benchmark::State& state) {
  const plat::Hwnd list = StartedThreeWay(40);
  if (list == nullptr || WindowHandle(kWinCadEditor) == nullptr) {
    state.SkipWithError("no value-list or schematic window");
    return;
  }
  kvbench::PairTiming timing;
  for (auto _ : state)
    timing.Iteration(
        state, 1, [] {}, [&] { DrawComponentValueList(list); }, [&] { Evaluate(state); });
  timing.Report(state);
  state.counters["elements"] = CadElementCount;
}
BENCHMARK(ValueListBesideEvaluation)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return kv::bench_optimizer::RunInStartedProgram(argc, argv);
}
