// The system optimizer's drawing per trial in a started program, offscreen, beside one SPL trial
// of the system (SolveSystemOptimizerSpl over an optimise range of 300 points) of the 3-way with
// its system drivers in the same iteration (pair_timing.h; ratio = drawing / evaluation): the
// fourteen curve slots of the "System CAD Optimizer" plot drawn into a 1000 x 700 image.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/crossover_network.h"
#include "bench/optimizer_program.h"
#include "bench/pair_timing.h"
#include "bench/system_drivers.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "system/screens/system_optimizer_plot.h"
#include "system/solver/system_optimizer_evaluation.h"

namespace {

using namespace kv;
using namespace kv::bench_network;
using kv::bench_optimizer::StartedThreeWay;

void SystemCurvesBesideTrial(benchmark::State& state) {
  StartedThreeWay(0);
  FillSystemDriver(*DriverSlotRecords[0], 35.0);
  FillSystemDriver(*DriverSlotRecords[2], 300.0);
  FillSystemDriver(*DriverSlotRecords[3], 1200.0);
  PlaceThreeWayWithDrivers();
  for (int32_t i = 0; i < kCadMaxElements; i++)
    std::memcpy(OptimizerValueRecords[i], CadValueRecords[i], sizeof(CadValueRecord));
  OptimizerWords.optimizeStart = 200;
  OptimizerWords.optimizeEnd = 500;
  OptimizerWords.phaseStart = 300;
  OptimizerWords.phaseEnd = 350;
  ResponsePlotMode = kPlotHorizontalMeasured;
  if (SolveSystemOptimizerSpl(OptimizerPassKind::Trial) != 0) {
    state.SkipWithError("system SPL trial");
    return;
  }
  ChildClientSize[kWinSystemCadOptimizer] = {1000, 700};
  for (int32_t s = 0; s < kSystemOptimizerDrawnSlots; s++) {
    const float base = s < 8 ? 0.0f : s < 11 ? 20.0f : -45.0f;
    for (int32_t j = 0; j < kGridPoints; j++)
      SystemOptimizerCurveSlots[s][j] = base + 10.0f * std::sin(0.02f * float(j) + float(s));
    SystemOptimizerCurveSlots[s][kSystemOptimizerFlagWord] = 1.0f;
  }
  plat::Image image(1000, 700);
  auto dc = plat::MakeImageDc(image);
  kvbench::PairTiming timing;
  for (auto _ : state)
    timing.Iteration(
        state, 1, [] {},
        [&] {
          DrawSystemOptimizerCurves(*dc);
          dc->Flush();
        },
        [&] { SolveSystemOptimizerSpl(OptimizerPassKind::Trial); });
  timing.Report(state);
}
BENCHMARK(SystemCurvesBesideTrial)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return kv::bench_optimizer::RunInStartedProgram(argc, argv);
}
