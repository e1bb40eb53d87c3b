// The system's listening-point factors and its network at one grid point, beside the figures
// they are measured against, in one run: the direct factor per call (POINT, the 81-point circle,
// the 25-point ribbon); the geometry step dividing three switched-on drivers at 750 points on
// the default 50 x 80 cm baffle (N = 0 and N = 3), next to the diffraction calculator's on-axis
// run with the centre point (one driver, 750 frequencies, 64 elements); and the system network
// over 750 points of the 3-way, next to the crossover's SolveCadSplResponse of the same netlist.
#include <benchmark/benchmark.h>

#include <cmath>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_runs.h"
#include "baffle/diffraction_sums.h"
#include "baffle/front_panel_state.h"
#include "bench/crossover_network.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "records/record_text.h"
#include "store/global_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_network.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

// The 3-way, its drivers' responses and sizes, three slots on the baffle, the listening point
// 15 degrees off both axes at 2 m, the baffle prepared and the diffraction table on the grid.
void SetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  StartThreeWayStore();
  PlaceThreeWayWithDrivers();
  PlotControlOptions.disable_history = 1;
  for (const int32_t k : {0, 1, 3, 4, 5}) {
    DriverRecord& d = k == 0 ? *CurrentDriverRecord : *DriverSlotRecords[k - 1];
    for (int32_t i = 0; i < kGridPoints; i++) {
      d.curves.spl_real[i] = 1.0f;
      d.curves.spl_imag[i] = 0.1f;
    }
    d.spl_complex_valid = 1;
    CopyFieldText(d.parameters.efficiency, "88");
    CopyFieldText(d.parameters.diameter, k == 1 ? "20.0" : k == 3 ? "10.0" : "2.5");
  }
  // A ribbon on the super tweeter's record (slot 4, not switched on): the three switched-on
  // drivers are round, each one grid point at N = 0 as the calculator's centre-point run.
  CopyFieldText(DriverSlotRecords[4]->parameters.ribbon_width, "1.0");
  CopyFieldText(DriverSlotRecords[4]->parameters.ribbon_height, "10.0");
  const float y[4] = {200.0f, 450.0f, 650.0f, 700.0f};
  for (int32_t s = 0; s < 4; s++) {
    SlotPlacementOf(s)->x = 250.0f;
    SlotPlacementOf(s)->y = y[s];
  }
  ListeningVertical() = 105;
  ListeningHorizontal() = 105;
  ListeningDistanceMm() = 2000;
  SetDefaultBaffleRecord();
  ResetDiffractionOptions();
  if (PrepareBaffleEdges() != 0) std::abort();
  for (int32_t i = 0; i < kGridPoints; i++) DiffractionFrequencyTable[i] = FrequencyGrid[i];
  // The calculator's run: a 20 cm driver 1 m in front, 20 Hz .. 20 kHz.
  CurrentDriverRecord->mic_distance = 100.0f;
  FrequencyRangeCodes[0] = 4;
  FrequencyRangeCodes[1] = 5;
}

// Arg 0 POINT, 1 the circle (the woofer), 2 the ribbon (the super tweeter record, kind 5).
void DirectFactor(benchmark::State& state) {
  SetUp();
  const int32_t model = int32_t(state.range(0));
  SourceModel() = model == 0 ? 0 : 1;
  const int32_t slot = model == 2 ? 4 : 1, kind = model == 2 ? 5 : 1;
  float f = 20.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeDriverDirectResponse(f, slot, kind));
    f = f < 20000.0f ? f * 1.01f : 20.0f;
  }
  SourceModel() = 0;
}
BENCHMARK(DirectFactor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

// The divide of the geometry step (the multiply after it puts the copies back, untimed).
void ApplyListeningGeometry(benchmark::State& state) {
  SetUp();
  SetPistonSegments(int32_t(state.range(0)));
  DiffractionOptions.directivity = 0;
  for (auto _ : state) {
    ApplyListeningGeometryToDrivers(1);
    state.PauseTiming();
    ApplyListeningGeometryToDrivers(0);
    state.ResumeTiming();
  }
  SetPistonSegments(0);
}
BENCHMARK(ApplyListeningGeometry)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// The reference: the calculator's on-axis run with the centre point (row 0).
void DiffractionOnAxisRun(benchmark::State& state) {
  SetUp();
  SetPistonSegments(0);
  for (auto _ : state) benchmark::DoNotOptimize(RunDiffractionPlot(nullptr));
}
BENCHMARK(DiffractionOnAxisRun)->Unit(benchmark::kMillisecond);

// The system network over the 750 points, reading the three slots' voltages.
void SystemNetwork750(benchmark::State& state) {
  SetUp();
  for (auto _ : state) {
    if (PrepareSystemNetwork() != 0) state.SkipWithError("prepare");
    for (int32_t i = 0; i < kGridPoints; i++) {
      if (SolveNetworkAtGridPoint(i) != kBinSolved) state.SkipWithError("solve");
      for (int32_t k = 1; k <= 3; k++) benchmark::DoNotOptimize(SlotTraceVoltage(k));
    }
  }
}
BENCHMARK(SystemNetwork750)->Unit(benchmark::kMicrosecond);

// The reference: the crossover's driver-loaded solve of the same netlist, on axis.
void CadSplSolve750(benchmark::State& state) {
  SetUp();
  ResponsePlotMode = kPlotHorizontalMeasured;
  for (auto _ : state) {
    if (SolveCadSplResponse(1) != 0) state.SkipWithError("solve");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(CadSplSolve750)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
