// The "Saved SPL Target" import of a super-component: the input is the target file the
// chooser answers with. A refused file leaves the element's table and the optimiser's imported
// target (the shared scratch pairs) as they were; an accepted one puts a finite table there.
#include <string>

#include "store/cad_store.h"
#include "crossover/schematic/target_import.h"
#include "fuzz/harness.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv::fuzz {
namespace {

constexpr int32_t kElement = 3;

Regions& ImportRegions() {
  static Regions* regions = [] {
    auto* r = new Regions;
    for (int32_t k = 0; k < 2049; ++k) ComplexScratchBuffer[k] = {-6.0f, 45.0f};
    r->Add("complex scratch buffer", ComplexScratchBuffer, sizeof(ComplexPair) * 2049);
    r->Add("element table", CadValueRecords[kElement], sizeof(CadValueRecord));
    return r;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  regions->TakeBaseline();
  return *regions;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(super_target_import) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  Regions& regions = ImportRegions();
  const std::string path = WriteWorkFile("fuzz.TRG", data, size);
  plat::ClearMessageBoxRecord();
  plat::ClearFileDialogRecord();
  plat::QueueFileAnswer(path);
  const int32_t result = ImportSuperComponentTarget(kElement, nullptr);
  std::string problem;
  if (result != 1) {
    if (const char* changed = regions.FirstChanged())
      problem = std::string("a refused target import changed the ") + changed;
  } else {
    problem = NonFiniteIn("element table", CadValueRecords[kElement]->transfer_real,
                          2 * kCadGridPoints);
    if (problem.empty())
      problem = NonFiniteIn("target pair", reinterpret_cast<const float*>(ComplexScratchBuffer),
                            2 * kCadGridPoints);
    if (!problem.empty()) problem = "imported target: " + problem;
  }
  plat::ClearMessageBoxRecord();
  plat::ClearFileDialogRecord();
  regions.RestoreBaseline();
  return problem;
}
