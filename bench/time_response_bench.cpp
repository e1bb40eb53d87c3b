// The crossover time responses of a 3-way passive crossover into resistive loads (21 elements,
// 9 nets): the direct time-step simulation per run at time scale factors 1 and 5 (15,000 and
// 75,000 steps) and the frequency route (one solve of 750 points and two 16384-point FFTs).
#include <benchmark/benchmark.h>

#include "bench/crossover_network.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/plots/time_curves.h"
#include "crossover/plots/time_response.h"
#include "crossover/plots/time_step_sim.h"
#include "crossover/solver/cad_plot_settings.h"
#include "records/record_text.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

void SetUpThreeWayTimeResponse() {
  static bool done = false;
  if (done) return;
  done = true;
  StartThreeWayStore();
  Add(kCadInput, -1, 1);
  Add(kCadGround, 0, -1);
  Add(kCadSeriesLRV, 1, 2, 0.2f, 2.2f);  // woofer: fourth-order low-pass, Zobel, load
  Add(kCadCapacitorV, 2, 0, 0, 0, 22.0f);
  Add(kCadSeriesLRV, 2, 3, 0.15f, 1.0f);
  Add(kCadCapacitorV, 3, 0, 0, 0, 10.0f);
  Add(kCadSeriesRCV, 3, 0, 5.6f, 0, 33.0f);
  Add(kCadResistorV, 3, 0, 6.0f);
  Add(kCadCapacitorH, 1, 4, 0, 0, 33.0f);  // midrange: band-pass, L-pad, notch, load
  Add(kCadSeriesLRV, 4, 0, 0.3f, 1.8f);
  Add(kCadSeriesLRH, 4, 5, 0.2f, 0.6f);
  Add(kCadCapacitorV, 5, 0, 0, 0, 6.8f);
  Add(kCadResistorH, 5, 6, 2.2f);
  Add(kCadSeriesLRCV, 6, 0, 3.0f, 0.5f, 47.0f);
  Add(kCadResistorV, 6, 0, 8.0f);
  Add(kCadCapacitorH, 1, 7, 0, 0, 6.8f);  // tweeter: third-order high-pass, L-pad, load
  Add(kCadSeriesLRV, 7, 0, 0.1f, 0.25f);
  Add(kCadCapacitorH, 7, 8, 0, 0, 10.0f);
  Add(kCadResistorH, 8, 9, 3.3f);
  Add(kCadSeriesRCV, 9, 0, 4.7f, 0, 2.7f);
  Add(kCadResistorV, 9, 0, 6.0f);
  const char* from[3] = {"3", "6", "9"};
  for (int32_t t = 0; t < 3; t++) {
    CopyFieldText(SystemDriverSlots.node_texts[2 * t], from[t]);
    CopyFieldText(SystemDriverSlots.node_texts[2 * t + 1], "*");
    SystemDriverSlots.on_flags[t] = 1;
  }
  ResponsePlotMode = kPlotCrossoverOnly;
  TimeTestSignal = TimeTestSignalRecord{0, 0, 1};
}

void NodalSimulation(benchmark::State& state) {
  SetUpThreeWayTimeResponse();
  CopyFieldText(ScaleText(kScaleTimeFactor), 11, state.range(0) == 1 ? "1" : "5");
  for (auto _ : state) {
    ClearTimeStores();
    if (SimulateCadTimeDomain() != 0) state.SkipWithError("simulation");
    benchmark::ClobberMemory();
  }
  state.counters["steps"] = SimRunSteps(static_cast<int32_t>(state.range(0)));
}
BENCHMARK(NodalSimulation)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void FftRoute(benchmark::State& state) {
  SetUpThreeWayTimeResponse();
  CopyFieldText(ScaleText(kScaleTimeFactor), 11, "2");
  for (auto _ : state) {
    ClearTimeStores();
    if (RunCadTimeResponse() != 0) state.SkipWithError("fft route");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FftRoute)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
