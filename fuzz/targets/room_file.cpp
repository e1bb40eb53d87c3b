// Room-correction files as "Open Room File" reads them. The input edits the file the
// program writes from its start-up record (or is the raw file, see ImageInput). A file not
// loaded leaves the record as it was; a loaded one holds only finite values.
#include <cstring>
#include <string>
#include <vector>

#include "data/side_files_room.h"
#include "fuzz/harness.h"
#include "platform/msgbox.h"
#include "records/room_store.h"

namespace kv::fuzz {
namespace {

struct RoomFixture {
  Regions regions;
  std::vector<uint8_t> image;
};

RoomFixture& Fixture() {
  static RoomFixture* fixture = [] {
    auto* f = new RoomFixture;
    const std::string path = WorkFolder() + "defaults.cor";
    if (WriteRoomCorrectionFile(nullptr, path.c_str()) != 1) std::abort();
    f->image = ReadBaseImage(path, size_t(kRoomCorrectionFileSize));
    f->regions.Add("room-correction record", RoomCorrection, sizeof(RoomCorrectionRecord));
    return f;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  fixture->regions.TakeBaseline();
  return *fixture;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(room_file) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  RoomFixture& f = Fixture();
  const ImageInput in = SplitImageInput(data, size);
  const std::vector<uint8_t> file = FileOfInput(in, f.image);
  const std::string path = WriteWorkFile("fuzz.cor", file);
  plat::ClearMessageBoxRecord();
  const int32_t result = ReadRoomCorrectionFile(nullptr, path.c_str());
  std::string problem;
  if (result != 1) {
    if (const char* changed = f.regions.FirstChanged())
      problem = std::string("a room file that was not loaded changed the ") + changed;
  } else {
    const RoomCorrectionRecord& r = *RoomCorrection;
    problem = NonFiniteIn("curve value", &r.curves[0][0], sizeof r.curves / sizeof(float));
    if (problem.empty())
      problem =
          NonFiniteIn("tail setting", &r.tails[0].highPassSlope, sizeof r.tails / (sizeof(float)));
    if (problem.empty()) problem = NonFiniteIn("delay", r.delayMs, 2);
    if (problem.empty()) problem = NonFiniteIn("roll-off setting", &r.rollOffFromHz, 3);
    if (!problem.empty()) problem = "loaded room file: " + problem;
  }
  plat::ClearMessageBoxRecord();
  f.regions.RestoreBaseline();
  return problem;
}
