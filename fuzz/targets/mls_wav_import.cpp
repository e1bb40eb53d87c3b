// The WAV step of the MLS import: the input as a file through the platform's
// reader; what it accepts must fit the In array from index 50 and give
// values within the 16-bit scale.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "measurement/processing/mls_import.h"
#include "platform/wav.h"

KV_FUZZ_TARGET(mls_wav_import) {
  using namespace kv;
  kv::fuzz::StartProgramStores();
  const std::string path = kv::fuzz::WriteWorkFile("mls_import.wav", data, size);
  plat::WavFile* file = nullptr;
  plat::WavInfo info;
  if (plat::WavOpenRead(path, &file, &info) != plat::WavResult::Ok) return std::string();
  const int32_t channels = info.format.channels;
  if (channels != 1 && channels != 2) {
    plat::WavClose(file);
    return "channels " + std::to_string(channels);
  }
  if (info.frames < 0 || info.frames > kWavImportMaxValues) {
    plat::WavClose(file);
    return std::string();  // refused by the import with its message
  }
  std::vector<int32_t> samples(size_t(std::max<int64_t>(info.frames, 1)) * size_t(channels));
  const int64_t frames = plat::WavReadFrames32(file, samples.data(), info.frames);
  plat::WavClose(file);
  if (frames > info.frames) return std::string("more frames than the header holds");
  for (int64_t k = 0; k < frames * channels; ++k) {
    const double v = double(samples[size_t(k)]) / 65536.0;
    if (!(std::fabs(v) <= 32768.0)) return std::string("a value beyond the 16-bit scale");
  }
  return std::string();
}
