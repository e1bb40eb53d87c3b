// Wavelet files as "Open Wavelet File" reads them. The input edits the file the program
// writes from its start-up state (or is the raw file, see ImageInput). A refused file
// changes nothing; a read one brings only finite map values.
#include <cstring>
#include <string>
#include <vector>

#include "data/side_files_wavelet.h"
#include "fuzz/harness.h"
#include "platform/msgbox.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv::fuzz {
namespace {

struct WaveletFixture {
  Regions regions;
  std::vector<uint8_t> image;
};

WaveletFixture& Fixture() {
  static WaveletFixture* fixture = [] {
    auto* f = new WaveletFixture;
    const std::vector<uint8_t> saved(WaveletFileImage, WaveletFileImage + kWaveletFileImageSize);
    const std::string path = WorkFolder() + "defaults.wvl";
    if (WriteWaveletFile(nullptr, path.c_str()) != 1) std::abort();
    std::memcpy(WaveletFileImage, saved.data(), saved.size());
    f->image = ReadBaseImage(path, size_t(kWaveletFileImageSize));
    f->regions.Add("wavelet file image", WaveletFileImage, size_t(kWaveletFileImageSize));
    for (int32_t r = 0; r < kWaveletRows; ++r)
      f->regions.Add("wavelet map row", WaveletResultMap[r], sizeof(float) * kWaveletRowFloats);
    f->regions.AddObject("wavelet settings", WaveletSettings);
    f->regions.AddObject("sample rate index", SampleRateIndex);
    f->regions.AddObject("frequency range codes", FrequencyRangeCodes);
    return f;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  fixture->regions.TakeBaseline();
  return *fixture;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(wavelet_file) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  WaveletFixture& f = Fixture();
  const ImageInput in = SplitImageInput(data, size);
  const std::vector<uint8_t> file = FileOfInput(in, f.image);
  const std::string path = WriteWorkFile("fuzz.wvl", file);
  plat::ClearMessageBoxRecord();
  ReadWaveletFile(nullptr, path.c_str());
  std::string problem;
  if (MessageShown("NOT Recognized") || MessageShown(path.c_str())) {
    if (const char* changed = f.regions.FirstChanged())
      problem = std::string("a refused wavelet file changed the ") + changed;
  } else {
    for (int32_t r = 0; problem.empty() && r < kWaveletRows; ++r)
      problem = NonFiniteIn("wavelet map value", WaveletResultMap[r], kWaveletStoredValues);
    if (!problem.empty()) problem = "read wavelet file: " + problem;
  }
  plat::ClearMessageBoxRecord();
  f.regions.RestoreBaseline();
  return problem;
}
