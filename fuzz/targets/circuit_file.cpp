// Circuit files (".cir") as "Open Circuit" reads them into the working schematic. The input
// edits the image of a small divider (or is the raw file, see ImageInput). A refused file
// leaves every working table, count and slot as it was; a loaded one holds an element list
// the solvers and the editor agree on, pins and wire ends on the plane, finite values, and
// passes the checks the driver and project files apply when the user saves next.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "store/cad_store.h"
#include "crossover/solver/circuit_file.h"
#include "data/driver_file.h"
#include "fuzz/harness.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv::fuzz {
namespace {

// What a later save of a driver file would carry, through the checks its reader applies.
std::string RefusedBySaveAndReopen() {
  auto image = std::make_unique<CircuitImage>();
  PackCircuitFileImage(*image);
  std::string fault = CheckSchematicContent(image->schematic);
  if (fault.empty()) fault = CheckFiniteSchematicValues(image->schematic);
  return fault;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(circuit_file) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  CircuitSession& f = DividerCircuitSession();
  const ImageInput in = SplitImageInput(data, size);
  const std::string path = WriteWorkFile("fuzz.cir", FileOfInput(in, f.image));
  plat::ClearMessageBoxRecord();
  const int32_t result = ReadCircuitFile(nullptr, path.c_str());
  std::string problem;
  if (result != 1) {
    if (const char* changed = f.regions.FirstChanged())
      problem = std::string("a circuit file that was not read changed the ") + changed;
  } else {
    problem = WorkingSchematicFault();
    for (int32_t i = 0; problem.empty() && i < kCadMaxElements; ++i)
      problem = NonFiniteIn("value record", reinterpret_cast<const float*>(CadValueRecords[i]),
                            kCadValueFloats);
    if (problem.empty()) {
      const std::string refused = RefusedBySaveAndReopen();
      if (!refused.empty()) problem = "the next driver file would be refused: " + refused;
    }
    if (!problem.empty()) problem = "read circuit file: " + problem;
  }
  plat::ClearMessageBoxRecord();
  f.regions.RestoreBaseline();
  return problem;
}
