// The balloon sweep of the "Polar Plots" dialog: 32,761 directions (181 x 181) at one grid point
// on the 3-way, the network prepared and solved once and the listening-point factors and the
// slot sum per direction. Mode 0 with POINT and with PISTON (81 points per driver and
// direction), mode 4 on the default baffle with N = 0, each with the "Front 3D Rotation" view
// closed and open (redrawn once per row of 181 directions). Beside it, one row of 181
// directions timed both ways in the same iteration (kelvanora_us the sweep's way, library_us one
// full single-bin solve per direction, which repeats the netlist check, the preparation and the
// network solution every time); every run first checks that both ways give the same levels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "bench/offscreen_main.h"
#include "baffle/front_panel_state.h"
#include "bench/pair_timing.h"
#include "bench/system_sweep_setup.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/app.h"
#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/screens/balloon_sweep.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_power_at_bin.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

constexpr int32_t kBin = 400;

// A plain 640 x 480 window standing for the "Front 3D Rotation" view, or none.
void SetFrontView(bool open) {
  static plat::Hwnd window = nullptr;
  if (window == nullptr) {
    plat::WindowClass c;
    c.name = "KvBenchFront";
    c.proc = plat::DefWindowProc;
    plat::RegisterClass(c);
    window = plat::CreateWindow("KvBenchFront", "Front 3D Rotation", plat::kStyleVisible, 0, 0, 640,
                                480, nullptr);
  }
  WindowHandleTable[kWinFrontRotation] = open ? window : nullptr;
}

// Args: 0 mode 0 POINT, 1 mode 0 PISTON, 4 mode 4; then 0 front view closed, 1 open.
void BalloonSweep(benchmark::State& state) {
  SetUpThreeWaySweeps();
  const int32_t arg = int32_t(state.range(0));
  ResponsePlotMode = arg == 4 ? kPlotOffAxisFiltered : kPlotCrossoverOnly;
  SourceModel() = arg == 1 ? 1 : 0;
  ListeningVertical() = ListeningHorizontal() = 90;
  SetFrontView(state.range(1) == 1);
  if (arg == 4) ApplyListeningGeometryToDrivers(1);
  static BalloonGrid grid;
  for (auto _ : state)
    if (SweepBalloonDirections(kBin, grid, nullptr) != BalloonSweepOutcome::Done)
      state.SkipWithError("refused");
  if (arg == 4) ApplyListeningGeometryToDrivers(0);
  SetFrontView(false);
  state.counters["directions"] = double(kBalloonAngles * kBalloonAngles);
}
BENCHMARK(BalloonSweep)
    ->ArgsProduct({{0, 1, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// One row of 181 directions (vertical angle 45) both ways.
void RowPrepared(float* levels) {
  SystemBinSolve solve;
  if (solve.Prepare(kBin) != 0) std::abort();
  for (int32_t h = 0; h < kBalloonAngles; h++) {
    ListeningHorizontal() = h;
    levels[h] = solve.PowerAt();
  }
}
void RowSolvedPerDirection(float* levels) {
  for (int32_t h = 0; h < kBalloonAngles; h++) {
    ListeningHorizontal() = h;
    levels[h] = SolveSystemPowerAtBin(0, kBin);
  }
}
void RowBesideSolvePerDirection(benchmark::State& state) {
  SetUpThreeWaySweeps();
  const int32_t arg = int32_t(state.range(0));
  ResponsePlotMode = arg == 4 ? kPlotOffAxisFiltered : kPlotCrossoverOnly;
  SourceModel() = arg == 1 ? 1 : 0;
  SetFrontView(false);
  ListeningVertical() = 45;
  if (arg == 4) ApplyListeningGeometryToDrivers(1);
  static float a[kBalloonAngles], b[kBalloonAngles];
  RowPrepared(a);
  RowSolvedPerDirection(b);
  for (int32_t h = 0; h < kBalloonAngles; h++)
    if (a[h] != b[h]) state.SkipWithError("the two ways differ");
  kvbench::PairTiming timing;
  for (auto _ : state)
    timing.Iteration(state, 1, [] {}, [] { RowPrepared(a); }, [] { RowSolvedPerDirection(b); });
  timing.Report(state);
  if (arg == 4) ApplyListeningGeometryToDrivers(0);
  ListeningVertical() = ListeningHorizontal() = 90;
}
BENCHMARK(RowBesideSolvePerDirection)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
