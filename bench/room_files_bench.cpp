// The FEM and DEL model files read, checked and applied beside the bare whole-file read of the
// same bytes, and written beside the bare atomic write, timed in the same iteration. Full
// models: a FEM block of 1,000 elements on 1,331 nodes, a DEL mesh of 312 triangles on 1,350
// nodes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "platform/file_io.h"
#include "records/room_store.h"
#include "room/fem/fem_mesh.h"
#include "room/del/room_model_files.h"
#include "store/preferences.h"

namespace {

using namespace kv;

// Empty until main stores the mkdtemp folder in it, so RoomFilesPath gives usable paths only after
// that.
std::string g_roomFilesFolder;

std::string RoomFilesPath(const char* name) {
  return g_roomFilesFolder + "/" + name;
}

// Marking all 10 x 10 x 10 plan cells occupied gives the 1,000 elements. Neighbouring cells share
// corners, so the nodes number 11 x 11 x 11 = 1,331.
void MakeFullFemModel() {
  InitRoomModelDefaults(0, 0);
  for (int l = 0; l < 10; ++l)
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 10; ++c) FemModel->planMarks[l][r][c] = kGridOccupied;
  // Set before the mesh is built and large enough for its 1,331 nodes; main passes the same 1,350
  // to AllocateRoomModels.
  RoomNodeLimit = 1350;
  BuildFemMesh(FemMeshReport::Quiet);
}

// 312 triangles of a fan over the floor, every node number below 1,350.
void MakeFullDelModel() {
  // Only the fields assigned below change; the rest of the record stays as it was.
  DelModelRecord& d = *DelModel;
  d.floorPointCount = 3;
  // The points come out as {0, 0, 0, 0}, {1, 0, 10, 0} and {2, 5, 20, 50}: the float pair is ten
  // times the integer pair, and the three do not lie on one line.
  for (int i = 0; i < 3; ++i)
    d.floorPoints[i] = {i, i == 2 ? 5 : 0, float(10 * i), float(i == 2 ? 50 : 0)};
  d.elementCount = 8 * 312;
  d.nodeCount = 1350;
  // Rows of 24 unit cells, 13 rows in all, with one right triangle in each cell so that none
  // overlap. Triangle 25 has x = 1, y = 1 and corners (1, 1), (2, 1), (1, 2).
  for (int t = 0; t < 312; ++t) {
    const float x = float(t % 24), y = float(t / 24);
    const float tri[6] = {x, y, x + 1, y, x, y + 1};
    for (int k = 0; k < 6; ++k) d.floorTriangles[t][k] = tri[k];
  }
  // Node numbers run on from element to element and wrap at 1,350: element 224 ends at node 1,349
  // and element 225 starts again at 0. As 1,350 is a multiple of 6, the wrap never falls inside an
  // element.
  for (int e = 0; e < 8 * 312; ++e)
    for (int v = 0; v < 6; ++v) d.wedgeNodes[e][v] = float((e * 6 + v) % 1350);
  d.modelState = 3;
}

template <bool kFem>
void BM_ReadCheckApply(benchmark::State& state) {
  const std::string path = RoomFilesPath(kFem ? "full.FEM" : "full.DEL");
  const size_t size = kFem ? sizeof(FemModelRecord) : sizeof(DelModelRecord);
  // Allocated once outside the loop, so the bare read is not charged for memory.
  std::vector<char> buffer(size);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          benchmark::DoNotOptimize(kFem ? ReadFemFile(nullptr, path.c_str())
                                        : ReadDelFile(nullptr, path.c_str()));
        },
        [&] { benchmark::DoNotOptimize(plat::ReadWholeFile(path.c_str(), buffer.data(), size)); });
  }
  timing.Report(state);
}
// With manual time the library reports the time set for the iteration, not the loop's wall clock,
// which would cover both halves of the pair.
BENCHMARK(BM_ReadCheckApply<true>)
    ->Name("FemFileReadCheckApply")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadCheckApply<false>)
    ->Name("DelFileReadCheckApply")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

template <bool kFem>
void BM_Write(benchmark::State& state) {
  // Separate targets keep the two writers from replacing each other's file, and full.FEM and
  // full.DEL stay untouched for the read benchmarks.
  const std::string ours = RoomFilesPath(kFem ? "ours.FEM" : "ours.DEL");
  const std::string bare = RoomFilesPath(kFem ? "bare.FEM" : "bare.DEL");
  const void* record =
      kFem ? static_cast<const void*>(FemModel) : static_cast<const void*>(DelModel);
  const size_t size = kFem ? sizeof(FemModelRecord) : sizeof(DelModelRecord);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          benchmark::DoNotOptimize(kFem ? WriteFemFile(nullptr, ours.c_str())
                                        : WriteDelFile(nullptr, ours.c_str()));
        },
        [&] { benchmark::DoNotOptimize(plat::WriteWholeFileAtomic(bare.c_str(), record, size)); });
  }
  timing.Report(state);
}
BENCHMARK(BM_Write<true>)->Name("FemFileWrite")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write<false>)->Name("DelFileWrite")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/kv_room_files_XXXXXX";
  // mkdtemp replaces the X's in place, so pattern has to be a writable array.
  if (::mkdtemp(pattern) == nullptr) return 1;
  g_roomFilesFolder = pattern;
  if (AllocateRoomModels(kRoomElementCapacity, 1350) != 0) return 1;
  MakeFullFemModel();
  MakeFullDelModel();
  // The files are written and read back once before timing; a result other than 1 ends the program
  // instead of letting a failing path be timed.
  if (WriteFemFile(nullptr, RoomFilesPath("full.FEM").c_str()) != 1) return 1;
  if (WriteDelFile(nullptr, RoomFilesPath("full.DEL").c_str()) != 1) return 1;
  if (ReadFemFile(nullptr, RoomFilesPath("full.FEM").c_str()) != 1) return 1;
  if (ReadDelFile(nullptr, RoomFilesPath("full.DEL").c_str()) != 1) return 1;
  const int result = RunOffscreenBenchmarks(argc, argv);
  FreeRoomModels(kRoomElementCapacity, 1350);
  std::filesystem::remove_all(g_roomFilesFolder);
  return result;
}
