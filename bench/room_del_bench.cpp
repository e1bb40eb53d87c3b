// The floor mesher on the four preset plans at the four triangle sizes: the time of a whole run
// and per pass, the node count N and the passes. A pass handles every front edge against the
// candidates and their circles: O(front x N^2) in the first pass, windowed later. The House at
// "Fine" against "Typical" is reported as the ratio of the times beside (N_fine / N_typical)^3.
// The same runs drawing every pass into a 760 x 640 memory image beside the runs that draw
// nothing give the cost of the progress picture.
//
// The wedge assembly of 2,496 elements beside LAPACK's Cholesky (spotrf) of the mass matrix it
// builds, and one wedge box solve at 36 and 1,296 nodes beside the assembly and a cgesv of the
// same system; 750 box solves at 36 nodes are one enclosure curve.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>
#include <lapacke.h>

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "bench/pair_timing.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "room/del/del_wedge_box.h"
#include "room/del/del_wedge_element.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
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
  // The best of each over the iterations, the two in turns, so that the load of the machine
  // weighs on both alike.
  double drawn = 1e9, bare = 1e9;
  for (auto _ : state) {
    const double b = RunOnce(row, 2, nullptr);
    const double d = RunOnce(row, 2, dc.get());
    bare = std::min(bare, b);
    drawn = std::min(drawn, d);
    state.SetIterationTime(d);
  }
  state.counters["drawn_over_bare"] = drawn / bare;
  state.SetLabel(kv::kDelLoadModelRows[row]);
}
BENCHMARK(BM_DelMesherDrawingBesideNone)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// A structured floor of nx x ny nodes (0.1 m apart), its squares split in two, the first
// `triangles` of them (repeated when more are asked than there are) through eight layers of
// 0.1 m, written as the mesher writes them.
void StructuredWedges(int32_t nx, int32_t ny, int32_t triangles) {
  std::vector<std::array<int32_t, 3>> floor;
  for (int32_t j = 0; j + 1 < ny; ++j)
    for (int32_t i = 0; i + 1 < nx; ++i) {
      const int32_t a = j * nx + i;
      floor.push_back({a, a + 1, a + nx + 1});
      floor.push_back({a, a + nx + 1, a + nx});
    }
  const int32_t n = nx * ny;
  for (int32_t l = 0; l < 8; ++l)
    for (int32_t t = 0; t < triangles; ++t) {
      const auto& tri = floor[size_t(t) % floor.size()];
      const int32_t e = l * triangles + t;
      for (int32_t v = 0; v < 6; ++v) {
        const int32_t k = tri[size_t(v % 3)], plane = l + v / 3;
        kv::RoomMatrices.elementNodes[e][v] = plane * n + k;
        kv::RoomMatrices.elementCorners[e][3 * v] = 0.1f * float(k % nx);
        kv::RoomMatrices.elementCorners[e][3 * v + 1] = 0.1f * float(k / nx);
        kv::RoomMatrices.elementCorners[e][3 * v + 2] = 0.1f * float(plane);
      }
    }
  kv::DelModelRecord& d = *kv::DelModel;
  d.elementCount = 8 * triangles;
  d.nodeCount = 9 * n;
  kv::CopyFieldText(d.gridSizeXText, "0.1");
  kv::CopyFieldText(d.gridSizeYText, "0.1");
  kv::CopyFieldText(d.gridSizeZText, "0.1");
  for (int32_t k = 0; k < 9; ++k) kv::CopyFieldText(d.speakerNodeTexts[k], k < 4 ? std::to_string(k).c_str() : "*");
}

void BM_DelAssemblyBesideCholesky(benchmark::State& state) {
  kv::RoomNodeLimit = 1350;
  StructuredWedges(15, 10, 312);  // 150 floor nodes, 1,350 in all; 2,496 wedges
  const int32_t n = kv::DelModel->nodeCount;
  std::vector<float> m(size_t(n) * n);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          for (int32_t i = 0; i < n; ++i)
            std::copy(kv::RoomMatrices.mMatrix[i], kv::RoomMatrices.mMatrix[i] + n, &m[size_t(i) * n]);
        },
        [] { benchmark::DoNotOptimize(kv::AssembleDelGlobalMatrices()); },
        [&] { benchmark::DoNotOptimize(LAPACKE_spotrf(LAPACK_ROW_MAJOR, 'U', n, m.data(), n)); });
  }
  timing.Report(state);
  state.counters["elements"] = kv::DelModel->elementCount;
  state.counters["nodes"] = n;
  state.SetLabel("AssembleDelGlobalMatrices beside spotrf of its M");
}
BENCHMARK(BM_DelAssemblyBesideCholesky)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DelWedgeBoxBesideCgesv(benchmark::State& state) {
  kv::RoomNodeLimit = 1350;
  const int32_t nx = int32_t(state.range(0)), ny = int32_t(state.range(1));
  StructuredWedges(nx, ny, 2 * (nx - 1) * (ny - 1));
  const int32_t n = kv::DelModel->nodeCount;
  static kv::DriverRecord record{};
  kv::CurrentDriverRecord = &record;
  kv::SetDriverText(record, kv::kFieldRearQb, "1000");
  kv::FemSourceMode[1] = kv::kFemMyEnclosure;
  kv::FrequencyGrid[0] = 20.0f;
  std::vector<std::complex<float>> a(size_t(n) * n), b(static_cast<size_t>(n));
  std::vector<lapack_int> pivots(static_cast<size_t>(n));
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {}, [] { benchmark::DoNotOptimize(kv::SolveWedgeFemResponse(0)); },
        [&] {
          // The same work by the libraries: assembly, the system formed, cgesv.
          kv::AssembleDelGlobalMatrices();
          const float k = 6.284f * 20.0f * 0.0029036f, beta = 1.0f / (5000.0f + 0.001f) + 0.0001f;
          for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < n; ++j) {
              const float kij = kv::RoomMatrices.kMatrix[i][j], mij = kv::RoomMatrices.mMatrix[i][j];
              a[size_t(i) * n + j] = {4.5f * (kij - k * k * mij), 4.5f * (beta * kij + 1e-5f * mij)};
            }
          for (int32_t i = 0; i < n; ++i) b[size_t(i)] = i < 4 ? 1.0f : 0.0f;
          benchmark::DoNotOptimize(LAPACKE_cgesv(LAPACK_ROW_MAJOR, n, 1,
                                                 reinterpret_cast<lapack_complex_float*>(a.data()), n,
                                                 pivots.data(),
                                                 reinterpret_cast<lapack_complex_float*>(b.data()), 1));
        });
  }
  timing.Report(state);
  state.counters["nodes"] = n;
  state.SetLabel("SolveWedgeFemResponse beside assembly + cgesv");
}
BENCHMARK(BM_DelWedgeBoxBesideCgesv)
    ->Args({2, 2})
    ->Args({16, 9})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_DelWedgeBoxCurve36(benchmark::State& state) {
  kv::RoomNodeLimit = 1350;
  StructuredWedges(2, 2, 2);
  static kv::DriverRecord record{};
  kv::CurrentDriverRecord = &record;
  kv::SetDriverText(record, kv::kFieldRearQb, "1000");
  kv::FemSourceMode[1] = kv::kFemMyEnclosure;
  for (int32_t i = 0; i < kv::kGridPoints; ++i) kv::FrequencyGrid[i] = 2.0f + float(i);
  for (auto _ : state)
    for (int32_t i = 0; i < kv::kGridPoints; ++i) benchmark::DoNotOptimize(kv::SolveWedgeFemResponse(i));
  state.SetLabel("750 wedge box solves at 36 nodes: one enclosure curve");
}
BENCHMARK(BM_DelWedgeBoxCurve36)->Iterations(3)->Unit(benchmark::kMillisecond);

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
