// Driver files as the File menu opens them, in the current and the older size. The input
// edits the file the program itself writes from its defaults (or is the raw file, see
// ImageInput); its second byte answers the range questions. A file that is not loaded
// changes nothing; a loaded one brings no value that is not finite, every Thiele-Small text
// inside its range and a crossover mode of 0 or 1.
#include "data/driver_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "platform/msgbox.h"
#include "records/driver_record_texts.h"
#include "store/global_store.h"

namespace kv::fuzz {
namespace {

struct DriverFixture {
  Regions regions;
  std::vector<uint8_t> image;  // the file the program writes from its defaults
};

DriverFixture& Fixture() {
  static DriverFixture* fixture = [] {
    auto* f = new DriverFixture;
    const std::string path = WorkFolder() + "defaults.WFR";
    {
      // The save packs the live settings into the working state and that into the current
      // record; both are put back, so that making the image changes nothing.
      const KeptProgramState kept;
      if (SaveDriverFile(nullptr, path.c_str()) != 1) std::abort();
    }
    f->image = ReadBaseImage(path, sizeof(DriverRecord));
    f->regions.Add("current driver record", CurrentDriverRecord, sizeof(DriverRecord));
    AddWorkingStateRegions(f->regions);
    return f;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  fixture->regions.TakeBaseline();
  return *fixture;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(driver_file) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  DriverFixture& f = Fixture();
  const ImageInput in = SplitImageInput(data, size);
  // An odd base: the file in the older size.
  const std::vector<uint8_t> file =
      FileOfInput(in, f.image, in.base % 2 == 1 ? size_t(kDriverFileLegacySize) : f.image.size());
  const std::string path = WriteWorkFile("fuzz.WFR", file);
  plat::ClearMessageBoxRecord();
  QueueAnswers(in.answers);
  const int32_t result = OpenDriverFile(nullptr, path.c_str());
  std::string problem;
  if (result != 1) {
    if (const char* changed = f.regions.FirstChanged())
      problem = std::string("a driver file that was not loaded changed the ") + changed + " (" +
                ShownMessages() + ")";
  } else {
    problem = NonFiniteInDriver(*CurrentDriverRecord);
    if (problem.empty()) problem = NonFiniteInWorkingState();
    if (problem.empty()) problem = CheckDriverParameterTexts(CurrentDriverRecord->parameters);
    if (problem.empty()) problem = CheckDriverRecordTexts(*CurrentDriverRecord);
    if (problem.empty()) problem = CheckFilterSelectorTexts(*CurrentDriverRecord);
    if (problem.empty()) problem = CheckOptimizerTargetTexts(*CurrentDriverRecord);
    if (problem.empty() && WorkingCadAutoMode() != 0 && WorkingCadAutoMode() != 1)
      problem = "crossover mode " + std::to_string(WorkingCadAutoMode());
    if (!problem.empty()) problem = "loaded driver file: " + problem;
  }
  plat::ClearMessageBoxRecord();
  f.regions.RestoreBaseline();
  return problem;
}
