// The floor mesher on the four preset plans at the four triangle sizes: the time of a whole run
// and per pass, the node count N and the passes. A pass handles every front edge against the
// candidates and their circles: O(front x N^2) in the first pass, windowed later. The House at
// "Fine" against "Typical" is reported as the ratio of the times beside (N_fine / N_typical)^3.
// The same runs drawing every pass into a 760 x 640 memory image beside the runs that draw
// nothing give the cost of the progress picture.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>
#include "platform/app.h"
#include "platform/draw.h"
#include "records/room_store.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_mesher.h"
#include "room/del/del_presets.h"
#include "shell/shared_gdi.h"
#include "store/preferences.h"

namespace {

int32_t g_passes = 0;

// One run on preset `row` at `resolution`; seconds.
double RunOnce(int32_t row, int32_t resolution, plat::Dc* dc) {
  kv::SelectDelLoadModel(row);
  kv::DelModel->meshResolution = resolution;
  if (kv::CheckFloorPlanBoundary() != 0) return -1.0;
  g_passes = 0;
  const auto start = std::chrono::steady_clock::now();
  kv::MeshFloorPlanDelaunay(dc);
  const auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(stop - start).count();
}

void BM_DelMesher(benchmark::State& state) {
  const int32_t row = int32_t(state.range(0)), resolution = int32_t(state.range(1));
  kv::RoomNodeLimit = 1350;
  for (auto _ : state) state.SetIterationTime(RunOnce(row, resolution, nullptr));
  state.counters["N"] = double(kv::DelMesh.state.nodeCount);
  state.counters["T"] = double(kv::DelMesh.state.triangleCount);
  state.counters["passes"] = double(g_passes);
  const double seconds = RunOnce(row, resolution, nullptr);
  state.counters["ms_per_pass"] = g_passes > 0 ? seconds * 1e3 / g_passes : 0.0;
  state.SetLabel(kv::kDelLoadModelRows[row]);
}
BENCHMARK(BM_DelMesher)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DelMesherHouseFineBesideTypical(benchmark::State& state) {
  kv::RoomNodeLimit = 1350;
  double fine = 0.0, typical = 0.0;
  int32_t nFine = 0, nTypical = 0;
  for (auto _ : state) {
    typical = RunOnce(1, 1, nullptr);
    nTypical = kv::DelMesh.state.nodeCount;
    fine = RunOnce(1, 3, nullptr);
    nFine = kv::DelMesh.state.nodeCount;
    state.SetIterationTime(fine);
  }
  const double cube = double(nFine) * nFine * nFine / (double(nTypical) * nTypical * nTypical);
  state.counters["N_fine"] = nFine;
  state.counters["N_typical"] = nTypical;
  state.counters["time_ratio"] = fine / typical;
  state.counters["N_ratio_cubed"] = cube;
  state.counters["ratio_over_aim"] = (fine / typical) / (1.5 * cube);
}
BENCHMARK(BM_DelMesherHouseFineBesideTypical)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DelMesherDrawingBesideNone(benchmark::State& state) {
  const int32_t row = int32_t(state.range(0));
  kv::RoomNodeLimit = 1350;
  plat::Image image(760, 640);
  auto dc = plat::MakeImageDc(image);
  double drawn = 0.0, bare = 0.0;
  for (auto _ : state) {
    const double d = RunOnce(row, 2, dc.get());
    bare += RunOnce(row, 2, nullptr);
    drawn += d;
    state.SetIterationTime(d);
  }
  state.counters["drawn_over_bare"] = drawn / bare;
  state.SetLabel(kv::kDelLoadModelRows[row]);
}
BENCHMARK(BM_DelMesherDrawingBesideNone)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::StartApplication(argc, argv);
  // Refusals of the larger plans answer their boxes at once.
  plat::SetTestMode(true);
  kv::CreateSharedGdiObjects();
  if (kv::AllocateRoomModels(kv::kRoomElementCapacity, 1350) != 0) return 1;
  kv::InitRoomModelDefaults(0, 0);
  kv::SetDelMeshPassHookForTest([](int32_t) { ++g_passes; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kv::FreeRoomModels(kv::kRoomElementCapacity, 1350);
  plat::StopApplication();
  return 0;
}
