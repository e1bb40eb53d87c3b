// Target files as the optimizers' "Load Target" reads them: the input is the file. A file
// that is not read leaves the scratch buffer as it was; a read one puts 750 finite pairs
// there.
#include "data/target_file.h"

#include <string>

#include "fuzz/harness.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv::fuzz {
namespace {

Regions& TargetRegions() {
  static Regions* regions = [] {
    auto* r = new Regions;
    r->Add("complex scratch buffer", ComplexScratchBuffer, sizeof(ComplexPair) * 2049);
    return r;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  regions->TakeBaseline();
  return *regions;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(target_file) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  Regions& regions = TargetRegions();
  const std::string path = WriteWorkFile("fuzz.TRG", data, size);
  plat::ClearMessageBoxRecord();
  const int32_t result = ReadTargetText(nullptr, path.c_str());
  std::string problem;
  if (result != 1) {
    if (const char* changed = regions.FirstChanged())
      problem = std::string("a target file that was not read changed the ") + changed;
  } else {
    problem = NonFiniteIn("target pair", reinterpret_cast<const float*>(ComplexScratchBuffer),
                          2 * kCurveTextPoints);
    if (!problem.empty()) problem = "read target file: " + problem;
  }
  plat::ClearMessageBoxRecord();
  regions.RestoreBaseline();
  return problem;
}
