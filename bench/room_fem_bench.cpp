// The brick model's mesh build on "Example 2" (962 elements, 1344 nodes): BuildFemMesh (marks,
// numbering, limits, corners, node coordinates, element node table) beside a plain loop in the
// same run that only reads the three grids (24^3 + 25^3 + 24^3 words) and the 962 x 8 node
// numbers. A search of every corner through the node coordinates would make about 10.3
// million comparisons here; the build finds each corner's node in the grid instead.
#include <cstdint>

#include "bench/pair_timing.h"
#include "records/room_store.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_presets.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (kv::AllocateRoomModels(kv::kRoomElementCapacity, 1350) != 0) return 1;
  kv::InitRoomModelDefaults(0, 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kv::FreeRoomModels(kv::kRoomElementCapacity, 1350);
  return 0;
}
