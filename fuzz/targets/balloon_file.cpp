// Balloon files as "Import Balloon Data" reads them. The input edits a balloon image of a
// flat 90 dB response with the current range codes (base 0: 5-degree steps, base 1:
// 10-degree steps) or is the raw file (see ImageInput); bit 0 of its second byte turns
// "Use For CAD" on. A refused file changes nothing; a converted one writes only finite
// values into the driver and the first project.
#include <cstring>
#include <string>
#include <vector>

#include "data/directivity_balloon.h"
#include "data/project_file.h"
#include "fuzz/harness.h"
#include "platform/msgbox.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv::fuzz {
namespace {

struct BalloonFixture {
  Regions regions;
  std::vector<uint8_t> image[2];
};

BalloonFixture& Fixture() {
  static BalloonFixture* fixture = [] {
    auto* f = new BalloonFixture;
    for (int32_t stride = 0; stride < 2; ++stride) {
      std::vector<uint8_t>& image = f->image[stride];
      image.assign(size_t(kBalloonFileSize), 0);
      const ComplexFloat flat{1.0f, 0.0f};  // 90 dB
      for (int64_t row = 0; row < kBalloonRows; ++row)
        for (int64_t i = 0; i < kBalloonRowPairs; ++i)
          std::memcpy(image.data() + row * kBalloonRowBytes + i * 8, &flat, sizeof flat);
      BalloonTrailer trailer{};
      trailer.sample_rate_index = 5.0f;
      trailer.system_start_code = FrequencyRangeCodes[0];
      trailer.system_stop_code = FrequencyRangeCodes[1];
      trailer.stride_word = stride;
      std::memcpy(image.data() + kBalloonTrailerOffset, &trailer, sizeof trailer);
    }
    f->regions.Add("current driver record", CurrentDriverRecord, sizeof(DriverRecord));
    f->regions.Add("first project record", ProjectSlotRecord(0), sizeof(ProjectRecord));
    f->regions.Add("balloon buffer", BalloonBuffer, size_t(kBalloonBufferSize));
    f->regions.AddObject("frequency range codes", FrequencyRangeCodes);
    f->regions.AddObject("time window type", MeasurementTimeWindowType);
    f->regions.AddObject("sample rate index", SampleRateIndex);
    f->regions.AddObject("smoothing index", SmoothingIndex);
    f->regions.AddObject("stride flag", TurntableStrideFlag);
    return f;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  fixture->regions.TakeBaseline();
  return *fixture;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(balloon_file) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  BalloonFixture& f = Fixture();
  const ImageInput in = SplitImageInput(data, size);
  const std::vector<uint8_t> file = FileOfInput(in, f.image[in.base % 2]);
  const std::string path = WriteWorkFile("fuzz.BAL", file);
  plat::ClearMessageBoxRecord();
  const int32_t use_for_cad = TurntableUseForCad;
  TurntableUseForCad = in.answers & 1;
  ReadBalloonFile(nullptr, path.c_str());
  TurntableUseForCad = use_for_cad;
  std::string problem;
  if (!plat::ShownMessageBoxes().empty()) {  // refused: its message is the only report
    if (const char* changed = f.regions.FirstChanged())
      problem = std::string("a refused balloon file changed the ") + changed + " (" +
                ShownMessages() + ")";
  } else {
    problem = NonFiniteInDriver(*CurrentDriverRecord);
    if (problem.empty()) problem = NonFiniteInProject(*ProjectSlotRecord(0));
    if (!problem.empty()) problem = "converted balloon file: " + problem;
  }
  plat::ClearMessageBoxRecord();
  f.regions.RestoreBaseline();
  return problem;
}
