// The brick model's mesh build on "Example 2" (962 elements, 1344 nodes): BuildFemMesh (marks,
// numbering, limits, corners, node coordinates, element node table) beside a plain loop in the
// same run that only reads the three grids (24^3 + 25^3 + 24^3 words) and the 962 x 8 node
// numbers. A search of every corner through the node coordinates would make about 10.3
// million comparisons here; the build finds each corner's node in the grid instead.
//
// The enhanced solid view of "Example 2" (962 elements x 23 cubelets, each a rectangle and two
// polygons) into an 800 x 600 image beside the same rectangles and four-point polygons, with
// the same brushes, drawn straight through plat::Dc; the wire-mesh paint (which builds the
// mesh first) beside the mesh build alone; the double-resolution pressure map at layer 4
// beside the enhanced solid view of the same model.
//
// The assembly of K and M of "Example 2" beside LAPACK's Cholesky (spotrf) of the assembled M;
// one box solve of the enclosure simulations at 315 and 1,320 nodes beside the same assembly
// and system matrix solved by a bare cgesv; and a whole enclosure curve (750 solves) at 315
// nodes.
//
// The frequency sweep: one point (drives, system matrix, solve, results) at 315 and 1,320 nodes
// beside a bare cgesv of the same system matrix; a whole sweep of 750 points at 315 nodes
// through the worker with each point stored and the plot painted on the interface's side,
// beside 750 bare cgesv calls; and the plot's paint with all 13 curves.
#include <complex>
#define lapack_complex_float std::complex<float>
#define lapack_complex_double std::complex<double>
#include <lapacke.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "bench/room_sweep_bench.h"
#include "numerics/constants.h"
#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "platform/window.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_enclosure_solve.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_layer_maps.h"
#include "room/fem/fem_presets.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_sweep.h"
#include "room/fem/fem_solid_views.h"
#include "room/fem/fem_wire_mesh.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

void BM_FemMeshBuildBesideGridRead(benchmark::State& state) {
  kv::LoadFemPresetExample2(nullptr);
  kv::RoomNodeLimit = 1350;
  if (kv::BuildFemMesh() != 0) state.SkipWithError("Example 2 was refused");
  const kv::FemModelRecord& f = *kv::FemModel;
  const int32_t elements = f.elementCount;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {}, [] { benchmark::DoNotOptimize(kv::BuildFemMesh()); },
        [&] {
          int64_t sum = 0;
          for (int32_t v : reinterpret_cast<const int32_t(&)[24 * 24 * 24]>(f.elementGrid)) sum += v;
          for (int32_t v : reinterpret_cast<const int32_t(&)[25 * 25 * 25]>(f.nodeGrid)) sum += v;
          for (int32_t v : reinterpret_cast<const int32_t(&)[24 * 24 * 24]>(f.planMarks)) sum += v;
          for (int32_t e = 0; e < elements; ++e)
            for (int32_t k = 0; k < 8; ++k) sum += kv::RoomMatrices.elementNodes[e][k];
          benchmark::DoNotOptimize(sum);
        });
  }
  timing.Report(state);
  state.counters["elements"] = double(f.elementCount);
  state.counters["nodes"] = double(f.nodeCount);
  state.SetLabel("BuildFemMesh of \"Example 2\" beside a plain read of its grids and node table");
}
BENCHMARK(BM_FemMeshBuildBesideGridRead)->UseManualTime()->Unit(benchmark::kMicrosecond);

// "Example 2" meshed, in enhanced resolution, with a node field spread over every band.
void PrepareFemViewBench() {
  kv::LoadFemPresetExample2(nullptr);
  kv::RoomNodeLimit = 1350;
  kv::BuildFemMesh();
  kv::FemModel->enhancedResolution = 1;
  for (int32_t n = 0; n < kv::FemModel->nodeCount; ++n)
    kv::FemModel->nodeValues[n] = 36.0f * std::sin(0.05f * float(n));
  kv::FemModel->modelState = 2;
  kv::ChildClientSize[kv::kWinFemSolidModel] = {800, 600};
  kv::ChildClientSize[kv::kWinFemWireMesh] = {800, 600};
}

// The shapes a drawing makes, drawn again one by one with their own brushes.
void ReplayShapes(plat::Dc& dc, const std::vector<plat::TracedShape>& shapes) {
  for (const plat::TracedShape& s : shapes) {
    dc.SelectBrush(s.brush);
    if (s.kind == plat::ShapeKind::Rectangle)
      dc.Rectangle(s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y);
    else if (s.kind == plat::ShapeKind::Polygon)
      dc.Polygon(s.points.data(), int32_t(s.points.size()));
  }
}

// Times `ours` beside `other`, each drawing into the 800 x 600 image of `dc` and flushed.
template <class Ours, class Other>
void TimeFemDrawingPair(benchmark::State& state, plat::Dc& dc, Ours ours, Other other) {
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          ours();
          dc.Flush();
        },
        [&] {
          other();
          dc.Flush();
        });
  }
  timing.Report(state);
}

void BM_FemSolidViewBesideBareShapes(benchmark::State& state) {
  PrepareFemViewBench();
  plat::Image image(800, 600);
  auto dc = plat::MakeImageDc(image);
  std::vector<plat::TracedShape> shapes;
  plat::TraceShapes(&shapes);
  kv::DrawFemSolidModelPressure(*dc);
  plat::TraceShapes(nullptr);
  TimeFemDrawingPair(
      state, *dc, [&] { kv::DrawFemSolidModelPressure(*dc); }, [&] { ReplayShapes(*dc, shapes); });
  state.counters["shapes"] = double(shapes.size());
  state.SetLabel("enhanced solid view of \"Example 2\" beside its shapes drawn bare");
}
BENCHMARK(BM_FemSolidViewBesideBareShapes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_FemWireMeshPaintBesideMeshBuild(benchmark::State& state) {
  PrepareFemViewBench();
  plat::Image image(800, 600);
  auto dc = plat::MakeImageDc(image);
  TimeFemDrawingPair(
      state, *dc,
      [&] {
        benchmark::DoNotOptimize(kv::BuildFemMeshAndDrawWireModel(*dc, kv::FemMeshReport::Quiet));
      },
      [] { benchmark::DoNotOptimize(kv::BuildFemMesh()); });
  state.SetLabel("wire-mesh paint of \"Example 2\" (mesh build included) beside the build alone");
}
BENCHMARK(BM_FemWireMeshPaintBesideMeshBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_FemLayerMapBesideSolidView(benchmark::State& state) {
  PrepareFemViewBench();
  kv::CopyFieldText(kv::FemModel->pressureLayerText, "4");
  plat::Image image(800, 600);
  auto dc = plat::MakeImageDc(image);
  TimeFemDrawingPair(
      state, *dc, [&] { benchmark::DoNotOptimize(kv::DrawFemPressureLayerMap(*dc)); },
      [&] { kv::DrawFemSolidModelPressure(*dc); });
  state.SetLabel("double-resolution pressure map of \"Example 2\" at layer 4 beside its solid view");
}
BENCHMARK(BM_FemLayerMapBesideSolidView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_FemAssemblyBesideCholeskyOfM(benchmark::State& state) {
  kv::LoadFemPresetExample2(nullptr);
  kv::RoomNodeLimit = 1350;
  if (kv::BuildFemMesh() != 0) state.SkipWithError("Example 2 was refused");
  const int32_t n = kv::FemModel->nodeCount;
  if (kv::AssembleFemGlobalMatrices() != 0) state.SkipWithError("Example 2 did not assemble");
  std::vector<float> m(size_t(n) * n), work;
  for (int32_t i = 0; i < n; ++i)
    std::memcpy(m.data() + size_t(i) * n, kv::RoomMatrices.mMatrix[i], sizeof(float) * n);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [&] { work = m; },
        [] { benchmark::DoNotOptimize(kv::AssembleFemGlobalMatrices()); },
        [&] { LAPACKE_spotrf(LAPACK_COL_MAJOR, 'L', n, work.data(), n); });
  }
  timing.Report(state);
  state.counters["elements"] = double(kv::FemModel->elementCount);
  state.counters["nodes"] = double(n);
  state.SetLabel("assembly of \"Example 2\" beside spotrf of its M");
}
BENCHMARK(BM_FemAssemblyBesideCholeskyOfM)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// A box of columns x rows x layers bricks of 0.1 m with its first four front nodes as the
// speaker, "My Enclosure", Qb 1000.
void PrepareFemBenchBox(int32_t columns, int32_t rows, int32_t layers) {
  kv::InitRoomModelDefaults(0, 0);
  kv::RoomNodeLimit = 1350;
  for (int32_t l = 0; l < layers; ++l)
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < columns; ++c) kv::FemModel->planMarks[l][r][c] = kv::kGridOccupied;
  for (char* t : {kv::FemModel->elementSizeXText, kv::FemModel->elementSizeYText,
                  kv::FemModel->elementSizeZText})
    kv::CopyFieldText(t, 11, "0.1");
  kv::BuildFemMesh();
  const int32_t front[4] = {kv::FemModel->nodeGrid[0][0][0], kv::FemModel->nodeGrid[0][0][1],
                            kv::FemModel->nodeGrid[1][0][0], kv::FemModel->nodeGrid[1][0][1]};
  for (int32_t s = 0; s < 9; ++s)
    kv::CopyFieldText(kv::FemModel->speakerNodeTexts[s], s < 4 ? std::to_string(front[s]) : "*");
  kv::FemSourceMode[0] = kv::kFemMyEnclosure;
  kv::FrequencyGrid[0] = 50.0f;
}

// The models: 6 x 4 x 8 bricks (315 nodes) and 10 x 11 x 9 (1,320 nodes).
void BM_FemBoxSolveBesideAssemblyAndCgesv(benchmark::State& state) {
  const bool large = state.range(0) == 1320;
  if (large)
    PrepareFemBenchBox(10, 11, 9);
  else
    PrepareFemBenchBox(6, 4, 8);
  const int32_t n = kv::FemModel->nodeCount;
  std::vector<std::complex<float>> a(static_cast<size_t>(n) * n), b(static_cast<size_t>(n));
  std::vector<lapack_int> ipiv(static_cast<size_t>(n));
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [] { benchmark::DoNotOptimize(kv::SolveFemEnclosureAtFrequency(0)); },
        [&] {
          kv::AssembleFemMatrices(kv::FemMessageOwner::Frame);
          kv::FormFemSystemMatrix(kv::FemDamping::Enclosure, 50.0f, 0.00035f, n);
          for (int32_t i = 0; i < n; ++i) {
            const kv::ComplexPair* row = kv::RoomMatrices.complexMatrix[i];
            for (int32_t j = 0; j < n; ++j) a[size_t(j) * n + i] = {row[j].re, row[j].im};
            b[size_t(i)] = {kv::RoomMatrices.sourceVector[i], 0.0f};
          }
          LAPACKE_cgesv(LAPACK_COL_MAJOR, n, 1, a.data(), n, ipiv.data(), b.data(), n);
          benchmark::DoNotOptimize(b[0]);
        });
  }
  timing.Report(state);
  state.counters["nodes"] = double(n);
  state.SetLabel("one box solve beside assembly, system matrix and a bare cgesv");
}
BENCHMARK(BM_FemBoxSolveBesideAssemblyAndCgesv)
    ->Arg(315)
    ->Arg(1320)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A whole curve's solves at 315 nodes: the 750 bins of the grid, one after the other.
void BM_FemBoxWholeCurve315(benchmark::State& state) {
  PrepareFemBenchBox(6, 4, 8);
  for (int32_t i = 0; i < kv::kGridPoints; ++i) kv::FrequencyGrid[i] = 10.0f + float(i);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kv::kGridPoints; ++i)
      benchmark::DoNotOptimize(kv::SolveFemEnclosureAtFrequency(i));
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["nodes"] = double(kv::FemModel->nodeCount);
  state.SetLabel("750 box solves at 315 nodes: one enclosure curve");
}
BENCHMARK(BM_FemBoxWholeCurve315)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The sweep's job on the bench box, in "Flat" mode with the same four drives and "Hard finish".
kv::FemSweepJob FemBenchSweepJob() {
  kv::FemSourceMode[0] = 0;
  kv::AssembleFemGlobalMatrices();
  kv::FemSweepJob job;
  job.n = kv::FemModel->nodeCount;
  for (int32_t k = 0; k < 9; ++k) job.slots.node[k] = kv::kFemNoSpeaker;
  for (int32_t k = 0; k < 4; ++k) {
    job.slots.node[k] = std::atoi(kv::FemModel->speakerNodeTexts[k]);
    job.slots.sign[k] = 1.0f;
  }
  job.slots.count = 4;
  job.finishA = kv::kFemInteriorFinishes[2].a;
  job.finishB = kv::kFemInteriorFinishes[2].b;
  job.absorption.assign(size_t(job.n), 0.001f);
  job.mikeNode = job.n - 1;
  for (int32_t i = 0; i < kv::kGridPoints; ++i) job.frequency[size_t(i)] = 10.0f + float(i) * 0.25f;
  return job;
}

void BM_FemSweepPointBesideCgesv(benchmark::State& state) {
  if (state.range(0) == 1320)
    PrepareFemBenchBox(10, 11, 9);
  else
    PrepareFemBenchBox(6, 4, 8);
  kvbench::TimeSweepPointBesideCgesv(state, FemBenchSweepJob(),
                                     "one sweep point beside a bare cgesv of its system matrix");
}
BENCHMARK(BM_FemSweepPointBesideCgesv)
    ->Arg(315)
    ->Arg(1320)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_FemSweepWhole315BesideBareCgesv(benchmark::State& state) {
  PrepareFemBenchBox(6, 4, 8);
  const auto job = std::make_shared<kv::FemSweepJob>(FemBenchSweepJob());
  const int32_t n = job->n;
  kv::ChildClientSize[kv::kWinFemFrequencyResponse] = {880, 440};
  plat::Image image(880, 440);
  kvbench::RoomSweepBareSolve bareSolve(n);
  double bare = 0.0, sweep = 0.0;
  for (auto _ : state) {
    // The worker, each point stored and the plot painted once per batch of points taken.
    kv::RoomSweepModel model;
    model.solve = [job](int32_t i, kv::RoomSweepPoint& out) {
      return kv::SolveFemSweepPoint(*job, i, out);
    };
    bool dirty = false;
    model.store = [&](const kv::RoomSweepPoint& p, bool) {
      for (int32_t k = 0; k < kv::kRoomSweepCurves; ++k)
        if (p.written[k]) kv::FemResponseCurves[k][p.index] = p.curves[k];
      dirty = true;
    };
    const auto start = std::chrono::steady_clock::now();
    kv::StartRoomSweep(std::move(model), kv::kGridPoints);
    while (kv::RoomSweepActive()) {
      plat::PumpMessages();
      if (dirty) {
        kvbench::TimedImagePaint(image, kv::PaintFemResponsePlot);
        dirty = false;
      }
    }
    sweep = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto bareStart = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kv::kGridPoints; ++i) {
      kv::FormFemComplexSystem(job->frequency[size_t(i)], job->finishA,
                               job->finishB / (kv::kExactTwoPiF * job->frequency[size_t(i)]),
                               job->absorption.data(), n);
      bareSolve();
    }
    bare = std::chrono::duration<double>(std::chrono::steady_clock::now() - bareStart).count();
    state.SetIterationTime(sweep);
  }
  state.counters["bare_ms"] = bare * 1e3;
  state.counters["ratio"] = sweep / bare;
  state.SetLabel("750-point sweep at 315 nodes (worker, stores, plot) beside 750 bare cgesv");
}
BENCHMARK(BM_FemSweepWhole315BesideBareCgesv)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_FemResponsePlotPaint13Curves(benchmark::State& state) {
  kv::ChildClientSize[kv::kWinFemFrequencyResponse] = {880, 440};
  kv::FemSourceMode[0] = 0;
  for (int32_t k = 0; k < 13; ++k)
    for (int32_t i = 0; i < kv::kGridPoints; ++i)
      kv::FemResponseCurves[k][i] = float(-20.0 + 15.0 * std::sin(0.01 * i + k));
  plat::Image image(880, 440);
  for (auto _ : state) state.SetIterationTime(kvbench::TimedImagePaint(image, kv::PaintFemResponsePlot));
  state.SetLabel("the FEM response plot with its 13 curves, 880 x 440");
}
BENCHMARK(BM_FemResponsePlotPaint13Curves)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (kv::AllocateRoomModels(kv::kRoomElementCapacity, 1350) != 0) return 1;
  if (kv::AllocateGlobalBuffers() != 0) return 1;
  kv::InitRoomModelDefaults(0, 0);
  // The store's own driver record, so that releasing the store gives back what it took.
  std::memset(kv::CurrentDriverRecord, 0, sizeof(kv::DriverRecord));
  kv::SetDriverText(*kv::CurrentDriverRecord, kv::kFieldRearQb, "1000");
  kv::CreateSharedGdiObjects();
  const int result = RunOffscreenBenchmarks(argc, argv);
  kv::DeleteSharedGdiObjects();
  kv::FreeGlobalBuffers();
  kv::FreeRoomModels(kv::kRoomElementCapacity, 1350);
  return result;
}
