// The floor mesher on the four preset plans at the four triangle sizes: the time of a whole run
// and per pass, the node count N and the passes. A pass handles every front edge against the
// candidates and their circles: O(front x N^2) in the first pass, windowed later. The House at
// "Fine" against "Typical" is reported as the ratio of the times beside (N_fine / N_typical)^3.
// The same runs drawing every pass into a 760 x 640 memory image beside the runs that draw
// nothing give the cost of the progress picture.
//
// The wedge assembly of 2,496 elements beside LAPACK's Cholesky (spotrf) of the mass matrix it
// builds: as the wedge box and the DEL sweep consume it (the element matrices, kept: ratio) and
// as the mode solve does (dense K and M formed from them: dense_ratio), with the dense form's
// parts: the clearing of K and M (out of the cache, as the assembly meets them, and in it) and
// the element work alone; and one wedge box solve at 36 and 1,296 nodes beside the assembly and a
// cgesv of the same system; 750 box solves at 36 nodes are one enclosure curve.
//
// The 3-D value field of 2,496 wedges (72,072 cubes) painted into a 770 x 640 image beside a
// loop that draws the same rectangles and polygons through the same device context; the mode
// solve at 1,296 nodes (assembly, eigen-solve, list, saved shapes) beside ssygvd of the same K
// and M with their vectors.
//
// The frequency sweep: one point (drives, system matrix, solve, results) at 36 and 1,296 nodes
// beside a bare cgesv of the same system matrix; a whole sweep of 750 points at 36 nodes through
// the worker with the stores and both pictures beside 750 bare cgesv; the response plot's paint.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>
#include <lapacke.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "bench/pair_timing.h"
#include "bench/room_sweep_bench.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "numerics/constants.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "room/del/del_response_plot.h"
#include "room/del/del_sweep.h"
#include "room/del/del_wedge_box.h"
#include "room/del/del_wedge_element.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_cubelets.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_sweep.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "records/room_store.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_mesher.h"
#include "room/del/del_presets.h"
#include "room/del/del_room_modes.h"
#include "room/del/del_views.h"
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
// The triangles of a floor of nx x ny nodes, its squares split in two.
std::vector<std::array<int32_t, 3>> StructuredFloor(int32_t nx, int32_t ny) {
  std::vector<std::array<int32_t, 3>> floor;
  for (int32_t j = 0; j + 1 < ny; ++j)
    for (int32_t i = 0; i + 1 < nx; ++i) {
      const int32_t a = j * nx + i;
      floor.push_back({a, a + 1, a + nx + 1});
      floor.push_back({a, a + nx + 1, a + nx});
    }
  return floor;
}

void StructuredWedges(int32_t nx, int32_t ny, int32_t triangles) {
  const std::vector<std::array<int32_t, 3>> floor = StructuredFloor(nx, ny);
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
  kv::AssembleDelGlobalMatrices();
  std::vector<float> m(size_t(n) * n);
  const auto copyM = [&] {
    for (int32_t i = 0; i < n; ++i)
      std::copy(kv::RoomMatrices.mMatrix[i], kv::RoomMatrices.mMatrix[i] + n, &m[size_t(i) * n]);
  };
  const auto cholesky = [&] {
    benchmark::DoNotOptimize(LAPACKE_spotrf(LAPACK_ROW_MAJOR, 'U', n, m.data(), n));
  };
  // The assembly as the wedge box and the DEL sweep use it (the element matrices, kept, from
  // which they form their systems), and as the mode solve uses it (K and M formed from them),
  // each beside spotrf of the M, in turns.
  kvbench::PairTiming timing, dense;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, copyM, [] { benchmark::DoNotOptimize(kv::AssembleDelElementMatrices()); },
        cholesky);
    dense.Sample(
        1, copyM, [] { benchmark::DoNotOptimize(kv::AssembleDelGlobalMatrices()); }, cholesky);
  }
  timing.Report(state);
  dense.Report(state, "dense_");
  // Of the assembly, the clearing of K and M over n x n alone.
  double clearing = 1e9;
  for (int32_t r = 0; r < 5; ++r)
    clearing = std::min(clearing, kvbench::PairTiming::Time([] {}, [n] {
      for (int32_t i = 0; i < n; ++i) {
        std::fill(kv::RoomMatrices.kMatrix[i], kv::RoomMatrices.kMatrix[i] + n, 0.0f);
        std::fill(kv::RoomMatrices.mMatrix[i], kv::RoomMatrices.mMatrix[i] + n, 0.0f);
      }
      benchmark::ClobberMemory();
    }));
  state.counters["clear_us"] = clearing * 1e6;
  // Where the dense assembly's time goes: the clearing of K and M as the assembly meets them
  // (after the Cholesky of the copy: out of the cache), and the element work alone.
  double coldClearing = 1e9, elementWork = 1e9;
  for (int32_t r = 0; r < 5; ++r) {
    coldClearing = std::min(coldClearing, kvbench::PairTiming::Time(
                                              [&] {
                                                copyM();
                                                cholesky();
                                              },
                                              [n] {
                                                for (int32_t i = 0; i < n; ++i) {
                                                  std::fill(kv::RoomMatrices.kMatrix[i], kv::RoomMatrices.kMatrix[i] + n, 0.0f);
                                                  std::fill(kv::RoomMatrices.mMatrix[i], kv::RoomMatrices.mMatrix[i] + n, 0.0f);
                                                }
                                                benchmark::ClobberMemory();
                                              }));
    elementWork = std::min(elementWork, kvbench::PairTiming::Time([] {},
                                                                  [] {
                                                                    kv::ComputeWedgeElements(
                                                                        kv::DelModel->elementCount);
                                                                    benchmark::ClobberMemory();
                                                                  }));
  }
  kv::AssembleDelGlobalMatrices();
  state.counters["clear_cold_us"] = coldClearing * 1e6;
  state.counters["element_work_us"] = elementWork * 1e6;
  state.counters["elements"] = kv::DelModel->elementCount;
  state.counters["nodes"] = n;
  state.SetLabel(
      "AssembleDelElementMatrices (wedge box, sweep; dense_: AssembleDelGlobalMatrices, modes) "
      "beside spotrf of its M");
}
BENCHMARK(BM_DelAssemblyBesideCholesky)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

void BM_DelWedgeBoxBesideCgesv(benchmark::State& state) {
  kv::RoomNodeLimit = 1350;
  const int32_t nx = int32_t(state.range(0)), ny = int32_t(state.range(1));
  StructuredWedges(nx, ny, 2 * (nx - 1) * (ny - 1));
  const int32_t n = kv::DelModel->nodeCount;
  kv::SetDriverText(*kv::CurrentDriverRecord, kv::kFieldRearQb, "1000");  // the store's own record
  kv::FemSourceMode[1] = kv::kFemMyEnclosure;
  kv::FrequencyGrid[0] = 20.0f;
  std::vector<std::complex<float>> a(size_t(n) * n), b(static_cast<size_t>(n));
  std::vector<lapack_int> pivots(static_cast<size_t>(n));
  // A solve at 36 nodes takes some 20 us: each sample times 200 of them, so that one late
  // wake-up of a loaded machine does not make the figure.
  const int calls = n < 100 ? 200 : 1;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, calls, [] {},
        [calls] {
          for (int c = 0; c < calls; ++c) benchmark::DoNotOptimize(kv::SolveWedgeFemResponse(0));
        },
        [&] {
          for (int c = 0; c < calls; ++c) {
            // The same work by the libraries: assembly, the system formed, cgesv.
            kv::AssembleDelGlobalMatrices();
            const float k = kv::kExactTwoPiF * 20.0f * 0.0029036f,
                        beta = 1.0f / (5000.0f + 0.001f) + 0.0001f;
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
          }
        });
  }
  timing.Report(state);
  state.counters["nodes"] = n;
  state.SetLabel("SolveWedgeFemResponse beside assembly + cgesv");
}
// The wedge box's two meshes: 2 x 2 floor nodes (36 nodes), 16 x 9 (1,296).
void WedgeBoxSizes(benchmark::internal::Benchmark* b) {
  b->Args({2, 2})->Args({16, 9})->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_DelWedgeBoxBesideCgesv)->Apply(WedgeBoxSizes)->Iterations(5);

// The system matrix of a sweep point as the DEL sweep and the wedge box form it (from the kept
// element matrices) beside the brick model's former reading the dense K and M that
// AssembleDelGlobalMatrices left; 100 of each per sample at 36 nodes.
void BM_DelSystemFormerBesideDenseFormer(benchmark::State& state) {
  kv::RoomNodeLimit = 1350;
  const int32_t nx = int32_t(state.range(0)), ny = int32_t(state.range(1));
  StructuredWedges(nx, ny, 2 * (nx - 1) * (ny - 1));
  const int32_t n = kv::DelModel->nodeCount;
  kv::AssembleDelGlobalMatrices();
  std::vector<float> absorption(size_t(n), 0.01f);
  const int calls = n < 100 ? 100 : 1;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, calls, [] {},
        [&] {
          for (int c = 0; c < calls; ++c)
            kv::FormWedgeComplexSystem(50.0f, 0.03f, 1.6e-5f, absorption.data(), n,
                                       kv::kDelSystemScale);
          benchmark::ClobberMemory();
        },
        [&] {
          for (int c = 0; c < calls; ++c)
            kv::FormFemComplexSystem(50.0f, 0.03f, 1.6e-5f, absorption.data(), n,
                                     kv::kDelSystemScale);
          benchmark::ClobberMemory();
        });
  }
  timing.Report(state);
  state.counters["nodes"] = n;
  state.SetLabel("FormWedgeComplexSystem beside FormFemComplexSystem");
}
BENCHMARK(BM_DelSystemFormerBesideDenseFormer)->Apply(WedgeBoxSizes)->Iterations(9);

void BM_DelWedgeBoxCurve36(benchmark::State& state) {
  kv::RoomNodeLimit = 1350;
  StructuredWedges(2, 2, 2);
  kv::SetDriverText(*kv::CurrentDriverRecord, kv::kFieldRearQb, "1000");  // the store's own record
  kv::FemSourceMode[1] = kv::kFemMyEnclosure;
  for (int32_t i = 0; i < kv::kGridPoints; ++i) kv::FrequencyGrid[i] = 2.0f + float(i);
  for (auto _ : state)
    for (int32_t i = 0; i < kv::kGridPoints; ++i) benchmark::DoNotOptimize(kv::SolveWedgeFemResponse(i));
  state.SetLabel("750 wedge box solves at 36 nodes: one enclosure curve");
}
BENCHMARK(BM_DelWedgeBoxCurve36)->Iterations(3)->Unit(benchmark::kMillisecond);

// A floor of nx x nx nodes 10 plan units apart whose triangles are repeated up to `triangles`
// in the mesher's tables, built into the eight layers as the mesher builds them.
void FloorWedges(int32_t nx, int32_t triangles) {
  using kv::DelMesh;
  kv::ClearDelMeshCounts();
  for (int32_t k = 0; k < nx * nx; ++k) DelMesh.nodes[k] = {10.0f * float(k % nx), 10.0f * float(k / nx), 0, 0, 0};
  const std::vector<std::array<int32_t, 3>> floor = StructuredFloor(nx, nx);
  DelMesh.state.nodeCount = nx * nx;
  DelMesh.state.triangleCount = triangles;
  for (int32_t t = 0; t < triangles; ++t)
    for (int32_t v = 0; v < 3; ++v) {
      DelMesh.wedges[0][t].node[v] = floor[size_t(t) % floor.size()][size_t(v)];
      DelMesh.wedges[0][t].corner[v] = DelMesh.nodes[DelMesh.wedges[0][t].node[v]];
    }
  kv::BuildDelWedgeMesh();
}

// A floor of 12 x 12 nodes whose 242 triangles are repeated up to 312: 2,496 wedges, 1,296
// nodes; column 0 of the shapes a cosine across x.
void FieldWedges() {
  const int32_t nx = 12;
  FloorWedges(nx, 312);
  for (int32_t i = 0; i < kv::DelModel->nodeCount; ++i)
    kv::RoomMatrices.modeShapes[i][0] = std::cos(3.14159f * float((i % (nx * nx)) % nx) / 11.0f);
  kv::DelModel->modelState = 4;
  kv::DelModel->meshResolution = 2;
  kv::DelModel->frameNodes = 0;
}

struct FieldCube {
  int32_t x, y, band;
};

// The cubes of column 0 in the painter's order, for the bare loop.
std::vector<FieldCube> FieldCubes() {
  using kv::DelMesh;
  std::vector<FieldCube> cubes;
  const auto value = [](int32_t node) { return kv::RoomMatrices.modeShapes[node][0]; };
  const auto seven = [&](const kv::DelMeshNode* c, float z, const float (&w)[3], int32_t base) {
    const float px[7] = {(c[0].x + c[1].x + c[2].x) / 3, (c[2].x + c[0].x) / 2, c[2].x, (c[1].x + c[2].x) / 2,
                         c[1].x, (c[0].x + c[1].x) / 2, c[0].x};
    const float py[7] = {(c[0].y + c[1].y + c[2].y) / 3, (c[2].y + c[0].y) / 2, c[2].y, (c[1].y + c[2].y) / 2,
                         c[1].y, (c[0].y + c[1].y) / 2, c[0].y};
    const float pv[7] = {(w[0] + w[1] + w[2]) / 3, (w[2] + w[0]) / 2, w[2], (w[1] + w[2]) / 2, w[1],
                         (w[0] + w[1]) / 2, w[0]};
    for (int32_t i = 0; i < 7; ++i) {
      const plat::Point p = kv::ProjectDelPoint(px[i], py[i], z, base);
      cubes.push_back({p.x, p.y, kv::CubeletColourBands(36.0f * pv[i])});
    }
  };
  const int32_t bases[4] = {600, 592, 585, 577};
  const int32_t triangles = DelMesh.state.triangleCount;
  for (int32_t layer = 0; layer < 8; ++layer)
    for (int32_t s = 0; s < 4; ++s)
      for (int32_t t = triangles - 1; t >= 0; --t) {
        const kv::DelWedgeRecord& w = DelMesh.wedges[layer][t];
        float v[3];
        for (int32_t k = 0; k < 3; ++k) {
          const float b = value(w.node[k]), top = value(w.node[k + 3]), m = (b + top) / 2;
          v[k] = s == 0 ? b : s == 1 ? (m + b) / 2 : s == 2 ? m : (m + top) / 2;
        }
        seven(w.corner, 10.0f * float(layer), v, bases[s]);
      }
  for (int32_t t = 0; t < triangles; ++t) {
    const kv::DelWedgeRecord& w = DelMesh.wedges[7][t];
    const float v[3] = {value(w.node[3]), value(w.node[4]), value(w.node[5])};
    seven(w.corner + 3, 80.0f, v, 600);
  }
  return cubes;
}

void BM_DelValueFieldBesideBareDrawing(benchmark::State& state) {
  kv::RoomNodeLimit = 1350;
  FieldWedges();
  const std::vector<FieldCube> cubes = FieldCubes();
  plat::Image image(770, 640);
  auto dc = plat::MakeImageDc(image);
  const kv::SharedGdiSet& g = kv::SharedGdiObjects;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [&] { dc->Flush(); },
        [&] {
          benchmark::DoNotOptimize(kv::ProjectRoomMesh3d(*dc, 0));
          dc->Flush();
        },
        [&] {
          kv::PaintDel3dAxes(*dc);
          for (const FieldCube& c : cubes) {
            const plat::Brush brush = dc->SelectBrush(g.ColourRampBrushes[size_t(c.band)]);
            const plat::Pen pen = dc->SelectPen(g.ColourRampPens[size_t(std::min(c.band, 36))]);
            dc->Rectangle(c.x - 3, c.y - 3, c.x + 4, c.y + 3);
            const plat::Point side[4] = {{c.x + 3, c.y - 3}, {c.x + 7, c.y - 7}, {c.x + 7, c.y - 2}, {c.x + 3, c.y + 2}};
            const plat::Point top[4] = {{c.x - 3, c.y - 3}, {c.x + 1, c.y - 7}, {c.x + 7, c.y - 7}, {c.x + 3, c.y - 3}};
            dc->Polygon(side, 4);
            dc->Polygon(top, 4);
            dc->SelectBrush(brush);
            dc->SelectPen(pen);
          }
          dc->Flush();
        });
  }
  timing.Report(state);
  state.counters["wedges"] = kv::DelModel->elementCount;
  state.counters["cubes"] = double(cubes.size());
  state.SetLabel("ProjectRoomMesh3d beside the same cubes drawn bare");
}
BENCHMARK(BM_DelValueFieldBesideBareDrawing)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DelModesBesideSsygvd(benchmark::State& state) {
  kv::RoomNodeLimit = 1350;
  StructuredWedges(12, 12, 242);  // 144 floor nodes, 1,296 in all; 1,936 wedges
  const int32_t n = kv::DelModel->nodeCount;
  kv::AssembleDelGlobalMatrices();
  const size_t order = size_t(n);
  std::vector<float> k0(order * order), m0(order * order), k(order * order), m(order * order), w(order);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      k0[size_t(i) * order + size_t(j)] = kv::RoomMatrices.kMatrix[i][j];
      m0[size_t(i) * order + size_t(j)] = kv::RoomMatrices.mMatrix[i][j];
    }
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          k = k0;
          m = m0;
        },
        [] { benchmark::DoNotOptimize(kv::ComputeDelRoomModes(nullptr)); },
        [&] {
          benchmark::DoNotOptimize(
              LAPACKE_ssygvd(LAPACK_ROW_MAJOR, 1, 'V', 'L', n, k.data(), n, m.data(), n, w.data()));
        });
  }
  timing.Report(state);
  state.counters["nodes"] = n;
  state.SetLabel("ComputeDelRoomModes (assembly to saved shapes) beside ssygvd with vectors");
}
BENCHMARK(BM_DelModesBesideSsygvd)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The DEL sweep's job on a floor of nx x nx nodes (2 x 2: 36 nodes; 12 x 12 with its 242
// triangles: 1,296), "Flat", "Hard finish", slot 1 at node 0, the microphone at the last node.
kv::FemSweepJob DelBenchSweepJob(int32_t nx) {
  kv::CopyFieldText(kv::DelModel->gridSizeXText, "0.2");
  kv::CopyFieldText(kv::DelModel->gridSizeYText, "0.2");
  kv::CopyFieldText(kv::DelModel->gridSizeZText, "0.125");
  FloorWedges(nx, 2 * (nx - 1) * (nx - 1));
  kv::DelModel->mikeNode = kv::DelModel->nodeCount - 1;
  for (int32_t k = 0; k < 9; ++k) kv::CopyFieldText(kv::DelModel->speakerNodeTexts[k], k == 0 ? "0" : "*");
  kv::FemSourceMode[1] = 0;
  kv::FemInteriorFinish = 2;
  kv::AssembleDelGlobalMatrices();
  kv::LoadDelAbsorptionCoefficients();
  kv::FemSpeakerSlots slots{};
  kv::ReadFemSpeakerSlots(&kv::DelModel->speakerNodeTexts[0][0], sizeof kv::DelModel->speakerNodeTexts[0],
                          kv::DelModel->nodeCount,
                          kv::FemSpeakerMessages{nullptr, kv::FemMessageOwner::Frame, kv::FemMessageOwner::Frame},
                          slots);
  kv::RoomFrequencyGrid grid;
  for (int32_t i = 0; i < kv::kGridPoints; ++i) grid.frequency[size_t(i)] = 10.0f + float(i) * 0.25f;
  return kv::MakeDelSweepJob(grid, slots);
}

void BM_DelSweepPointBesideCgesv(benchmark::State& state) {
  kv::RoomNodeLimit = 1350;
  const kv::FemSweepJob job = DelBenchSweepJob(int32_t(state.range(0)));
  kvbench::TimeSweepPointBesideCgesv(state, job,
                                     "one DEL sweep point beside a bare cgesv of its system matrix");
}
BENCHMARK(BM_DelSweepPointBesideCgesv)
    ->Arg(2)
    ->Arg(12)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Where a whole sweep's time goes: the worker's point solves, and the interface thread's stores
// with the shows (both windows' pictures).
struct DelSweepBenchParts {
  double solving = 0.0, storing = 0.0, painting = 0.0;
  int32_t shows = 0;
};

// A point of the whole-sweep benchmark stored as the DEL sweep stores it, both windows' pictures
// painted when the sweep shows it (the plot, and column 0 of the shapes in the 3-D view).
void StoreBenchPoint(const kv::RoomSweepPoint& p, bool latest, plat::Image& plot, plat::Image& view,
                     DelSweepBenchParts& parts) {
  for (int32_t k = 0; k < kv::kRoomSweepCurves; ++k)
    if (p.written[k]) kv::DelResponseCurves[k][p.index] = p.curves[k];
  if (p.written[0]) kv::DelModel->responseCurve[p.index] = p.curves[0];
  if (!latest) return;
  for (size_t i = 0; i < p.nodeValues.size(); ++i) {
    kv::DelModel->nodeValues[i] = p.nodeValues[i];
    kv::RoomMatrices.modeShapes[i][0] = p.nodeValues[i];
  }
  parts.painting += kvbench::TimedImagePaint(plot, kv::PaintDel3dResponse);
  parts.painting += kvbench::TimedImagePaint(view, [](plat::Dc& dc) { kv::ProjectRoomMesh3d(dc, 0); });
  ++parts.shows;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole sweep at 36 nodes through the worker and the program's message loop, each point
// stored as the DEL sweep stores them and both windows' pictures painted whenever the sweep
// shows a point, beside 750 bare cgesv calls of the same systems. On a loaded machine a sweep
// and its bare twin rarely meet the same load: besides the last pair, the best of each over the
// iterations (best_ratio), and the last sweep's parts: its solves (solve_ms, on the worker), its
// stores with the shows (store_ms, on the interface thread) and the shows' paints (show_ms).
void BM_DelSweepWhole36BesideBareCgesv(benchmark::State& state) {
  kv::RoomNodeLimit = 1350;
  const auto job = std::make_shared<kv::FemSweepJob>(DelBenchSweepJob(2));
  const int32_t n = job->n;
  kv::ChildClientSize[kv::kWinDelaunayFrequencyResponse] = {880, 440};
  kv::DelModel->modelState = 4;
  plat::Image plot(880, 440), view(770, 640);
  kvbench::RoomSweepBareSolve bareSolve(n);
  double bare = 0.0, sweep = 0.0, bestSweep = 1e9, bestBare = 1e9;
  DelSweepBenchParts parts;
  for (auto _ : state) {
    parts = {};
    kv::RoomSweepModel model;
    model.solve = [job, &parts](int32_t i, kv::RoomSweepPoint& out) {
      const auto t0 = std::chrono::steady_clock::now();
      const bool ok = kv::SolveFemSweepPoint(*job, i, out);
      parts.solving += SecondsSince(t0);
      return ok;
    };
    model.store = [&](const kv::RoomSweepPoint& p, bool latest) {
      const auto t0 = std::chrono::steady_clock::now();
      StoreBenchPoint(p, latest, plot, view, parts);
      parts.storing += SecondsSince(t0);
    };
    // The program's own loop, waiting for the worker's messages, until the sweep's end.
    model.finish = [](kv::RoomSweepEnd) { plat::PostQuit(0); };
    const auto start = std::chrono::steady_clock::now();
    kv::StartRoomSweep(std::move(model), kv::kGridPoints);
    plat::RunMessageLoop();
    sweep = SecondsSince(start);
    const auto bareStart = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kv::kGridPoints; ++i) {
      const float f = job->frequency[size_t(i)];
      job->formSystem(f, job->finishA, job->finishB / (kv::kExactTwoPiF * f),
                      job->absorption.data(), n, kv::kDelSystemScale);
      bareSolve();
    }
    bare = SecondsSince(bareStart);
    state.SetIterationTime(sweep);
    bestSweep = std::min(bestSweep, sweep);
    bestBare = std::min(bestBare, bare);
  }
  state.counters["bare_ms"] = bare * 1e3;
  state.counters["ratio"] = sweep / bare;
  state.counters["best_ratio"] = bestSweep / bestBare;
  state.counters["solve_ms"] = parts.solving * 1e3;
  state.counters["store_ms"] = parts.storing * 1e3;
  state.counters["shows"] = parts.shows;
  state.counters["show_ms"] = parts.shows > 0 ? parts.painting * 1e3 / parts.shows : 0.0;
  state.SetLabel("750-point DEL sweep at 36 nodes (worker, stores, both pictures) beside 750 bare cgesv");
}
BENCHMARK(BM_DelSweepWhole36BesideBareCgesv)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

void BM_DelResponsePlotPaint(benchmark::State& state) {
  kv::ChildClientSize[kv::kWinDelaunayFrequencyResponse] = {880, 440};
  for (int32_t k = 0; k < kv::kRoomSweepCurves; ++k)
    for (int32_t i = 0; i < kv::kGridPoints; ++i)
      kv::DelResponseCurves[k][i] = float(k) - 20.0f + 10.0f * std::sin(0.01f * float(i * (k + 1)));
  plat::Image image(880, 440);
  for (auto _ : state) state.SetIterationTime(kvbench::TimedImagePaint(image, kv::PaintDel3dResponse));
  state.SetLabel("Delaunay 3D Frequency Response plot, 880 x 440, 13 curves");
}
BENCHMARK(BM_DelResponsePlotPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::StartApplication(argc, argv);
  // Refusals of the larger plans answer their boxes at once.
  plat::SetTestMode(true);
  kv::CreateSharedGdiObjects();
  if (kv::AllocateRoomModels(kv::kRoomElementCapacity, 1350) != 0) return 1;
  if (kv::AllocateGlobalBuffers() != 0) return 1;  // the curve stores
  kv::InitRoomModelDefaults(0, 0);
  kv::SetDelMeshPassHookForTest([](int32_t) { ++g_passes; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kv::FreeGlobalBuffers();
  kv::FreeRoomModels(kv::kRoomElementCapacity, 1350);
  plat::StopApplication();
  return 0;
}
