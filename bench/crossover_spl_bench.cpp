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

// A driver's second-order high-pass response at fs, and polar slots that narrow with
// frequency.
void FillDriverResponse(DriverRecord& d, double fs) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    const double x = f / fs;
    d.curves.spl_real[i] = static_cast<float>(x * x / (1.0 + x * x));
    d.curves.spl_imag[i] = static_cast<float>(x / (1.0 + x * x));
    for (int32_t q = 0; q < kPolarAngles; q++) {
      CadValueRecord& slot = d.circuit.schematic.values[kPolarHorizontalBase + q];
      slot.transfer_real[i] = static_cast<float>(-std::abs(q - 18) * f * 1e-4);
      slot.transfer_imag[i] = static_cast<float>(-std::abs(q - 18) * 2.0);
    }
  }
  CopyFieldText(d.parameters.efficiency, "88");
  d.spl_complex_valid = 1;
}

void SetUpThreeWay() {
  static bool done = false;
  if (done) return;
  done = true;
  StartThreeWayStore();
  FillDriverResponse(*DriverSlotRecords[0], 35.0);
  FillDriverResponse(*DriverSlotRecords[2], 300.0);
  FillDriverResponse(*DriverSlotRecords[3], 1200.0);
  PlaceThreeWayWithDrivers();
  PlotControlOptions.disable_history = 1;
}

void SplSolve750(benchmark::State& state) {
  SetUpThreeWay();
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
  SetUpThreeWay();
  for (auto _ : state) {
    SolveCadImpedance();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ImpedanceSolve750)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
