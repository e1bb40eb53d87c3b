// Project files as the File menu opens them, in the current and the older size, with the
// five driver files they name. The input edits the file the program writes from its
// defaults (base 0: its drivers are five valid files of the working folder, named by their
// full paths; base 1: the older size; base 2: no driver paths; or the raw file, see
// ImageInput); its second byte answers the questions. A project refused, or refused because
// of one of its drivers, changes nothing; a loaded one brings no value that is not finite, no
// placement a driver record's reader would refuse and no number text outside its range.
#include "data/project_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "data/driver_file.h"
#include "fuzz/harness.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv::fuzz {
namespace {

constexpr const char* kDriverNames[kDriverSlotCount] = {"w.WFR", "u.UBA", "m.MRD", "t.TWE",
                                                        "s.STW"};

struct ProjectFixture {
  Regions regions;
  std::vector<uint8_t> image;         // five valid drivers named
  std::vector<uint8_t> legacy_image;  // the older layout of the same project
  std::vector<uint8_t> no_drivers;    // no driver paths
};

ProjectFixture& Fixture() {
  static ProjectFixture* fixture = [] {
    auto* f = new ProjectFixture;
    const std::string path = WorkFolder() + "defaults.HIF";
    {
      // The saves pack the live settings into the working state and that into the current
      // driver and the active project; all is put back, so that making the images changes
      // nothing.
      const KeptProgramState kept;
      for (const char* name : kDriverNames)
        if (SaveDriverFile(nullptr, (WorkFolder() + name).c_str()) != 1) std::abort();
      if (SaveProjectFile(nullptr, path.c_str()) != 1) std::abort();
    }
    f->image = ReadBaseImage(path, sizeof(ProjectRecord));

    auto* record = reinterpret_cast<ProjectRecord*>(f->image.data());
    f->no_drivers = f->image;
    for (int32_t kind = 0; kind < kDriverSlotCount; ++kind) {
      char* named = ProjectDriverPath(*record, kind);
      const std::string driver = WorkFolder() + kDriverNames[kind];
      std::memset(named, 0, kProjectPathBytes);
      std::memcpy(named, driver.data(), driver.size());
      std::memset(ProjectDriverPath(*reinterpret_cast<ProjectRecord*>(f->no_drivers.data()), kind),
                  0, kProjectPathBytes);
    }
    // The older layout: the shared part, then the placements where the turntable data begins.
    f->legacy_image.assign(f->image.begin(), f->image.begin() + kProjectLegacyPlacementOffset);
    const auto* placements = reinterpret_cast<const uint8_t*>(record->placements);
    f->legacy_image.insert(f->legacy_image.end(), placements,
                           placements + sizeof(SlotPlacement) * kSlotPlacementCount);

    for (int32_t s = 0; s < 3; ++s)
      f->regions.Add("project slot record", ProjectSlotRecord(s), sizeof(ProjectRecord));
    for (DriverRecord* d : DriverSlotRecords)
      f->regions.Add("driver slot record", d, sizeof(DriverRecord));
    AddWorkingStateRegions(f->regions);
    return f;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  fixture->regions.TakeBaseline();
  return *fixture;
}

// True when the messages say the project was refused for one of its drivers (nothing applied).
bool RefusedForADriver() {
  for (const auto& box : plat::ShownMessageBoxes()) {
    if (box.text.find(" File is NOT Recognized") != std::string::npos) return true;
    if (box.buttons == plat::MbButtons::YesNo && box.answer != plat::kAnswerYes &&
        box.text.find("File Frequency Range Mismatch") != std::string::npos)
      return true;
  }
  return false;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(project_file) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  ProjectFixture& f = Fixture();
  const ImageInput in = SplitImageInput(data, size);
  const std::vector<uint8_t>* const bases[3] = {&f.image, &f.legacy_image, &f.no_drivers};
  const std::vector<uint8_t> file = FileOfInput(in, *bases[in.base % 3]);
  const std::string path = WriteWorkFile("fuzz.HIF", file);
  plat::ClearMessageBoxRecord();
  QueueAnswers(in.answers);
  const int32_t result = OpenProjectFile(nullptr, path.c_str());
  std::string problem;
  if (result == 2 || (result == 0 && RefusedForADriver())) {
    if (const char* changed = f.regions.FirstChanged())
      problem = std::string("a refused project file changed the ") + changed + " (" +
                ShownMessages() + ")";
  } else {
    for (int32_t s = 0; problem.empty() && s < 3; ++s)
      problem = NonFiniteInProject(*ProjectSlotRecord(s));
    for (DriverRecord* d : DriverSlotRecords)
      if (problem.empty()) problem = NonFiniteInDriver(*d);
    if (problem.empty()) problem = NonFiniteInWorkingState();
    // A slot's placement becomes its driver's mounting position: the driver reader's bounds.
    for (int32_t i = 0; problem.empty() && i < kSlotPlacementCount; ++i) {
      const SlotPlacement& p = *SlotPlacements[i];
      const float cm[3] = {p.x / 10.0f, p.y / 10.0f, p.z / 10.0f};
      problem = CheckMountingPosition(cm);
    }
    // Every text a calculation reads as a number is one inside its range, in every slot.
    for (int32_t s = 0; problem.empty() && s < 3; ++s)
      problem = CheckProjectNumberTexts(*ProjectSlotRecord(s), true);
    if (problem.empty() && WorkingCadAutoMode() != 0 && WorkingCadAutoMode() != 1)
      problem = "crossover mode " + std::to_string(WorkingCadAutoMode());
    if (!problem.empty()) problem = "loaded project file: " + problem;
  }
  plat::ClearMessageBoxRecord();
  f.regions.RestoreBaseline();
  return problem;
}
