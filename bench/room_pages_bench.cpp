// The Mesh pages of both room models made from their templates (their 1,350 absorption rows
// with the coefficients parsed, the other lists, the texts) beside the 1,350 insertions of the
// same rows into the same list alone (ratio; wanted at or below 1.5), and beside the same
// template made with a procedure that does nothing, then the 1,350 insertions (bare_ratio: what
// the page's own start-up adds to the controls the toolkit has to make anyway).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_del_pages.h"
#include "resources/dialog_fem_pages.h"
#include "room/screens/tab_del_mesh_page.h"
#include "room/screens/tab_fem_mesh_page.h"
#include "store/global_store.h"

namespace {

plat::LResult HostProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

// The page made and destroyed, beside the bare list filled with its rows.
void TimePageBesideList(benchmark::State& state, const plat::DialogTemplate& page,
                        plat::WndProc proc, int32_t listId,
                        const char (&rows)[kv::kRoomAbsorptionRows][kv::kRoomAbsorptionRowBytes]) {
  const plat::Hwnd host = plat::CreateDialog(kv::FemMatrixDumpingTemplate(), nullptr, HostProc);
  const plat::Hwnd filled = plat::CreateDialog(page, host, HostProc);
  std::vector<std::string> texts;
  for (const auto& row : rows) texts.emplace_back(kv::FieldText(row));
  kvbench::PairTiming timing;
  std::vector<double> bare;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          const plat::Hwnd p = plat::CreateDialog(page, host, proc);
          plat::DestroyWindow(p);
        },
        [&] {
          plat::ListResetContent(filled, listId);
          for (const std::string& t : texts) plat::ListAddString(filled, listId, t);
        });
    bare.push_back(kvbench::PairTiming::Time([] {}, [&] {
      const plat::Hwnd p = plat::CreateDialog(page, host, HostProc);
      for (const std::string& t : texts) plat::ListAddString(p, listId, t);
      plat::DestroyWindow(p);
    }));
  }
  timing.Report(state);
  std::nth_element(bare.begin(), bare.begin() + bare.size() / 2, bare.end());
  state.counters["bare_page_rows_us"] = bare[bare.size() / 2] * 1e6;
  state.counters["bare_ratio"] =
      state.counters["kelvanora_us"] / state.counters["bare_page_rows_us"];
  plat::DestroyWindow(filled);
  plat::DestroyWindow(host);
}

void BM_FemMeshPageBesideItsListInsertions(benchmark::State& state) {
  TimePageBesideList(state, kv::FemMeshPageTemplate(), kv::TAB_FEM_Mesh,
                     kv::kFemMeshAbsorptionListId, kv::FemModel->absorptionRows);
  state.SetLabel("TAB_FEM_Mesh made (1350 absorption rows) beside the 1350 insertions alone");
}
BENCHMARK(BM_FemMeshPageBesideItsListInsertions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_DelMeshPageBesideItsListInsertions(benchmark::State& state) {
  TimePageBesideList(state, kv::DelMeshPageTemplate(), kv::TAB_DEL_Mesh,
                     kv::kDelMeshAbsorptionListId, kv::DelModel->absorptionRows);
  state.SetLabel("TAB_DEL_Mesh made (1350 absorption rows) beside the 1350 insertions alone");
}
BENCHMARK(BM_DelMeshPageBesideItsListInsertions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (kv::AllocateRoomModels(kv::kRoomElementCapacity, 1350) != 0) return 1;
  if (kv::AllocateGlobalBuffers() != 0) return 1;
  kv::InitRoomModelDefaults(0, 0);
  const int result = RunOffscreenBenchmarks(argc, argv);
  kv::FreeGlobalBuffers();
  kv::FreeRoomModels(kv::kRoomElementCapacity, 1350);
  return result;
}
