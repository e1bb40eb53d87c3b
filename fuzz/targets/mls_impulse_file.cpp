// The MLS impulse file "*.RES" as the page's import checks it: the input's
// first byte picks one of the four recognised sizes (or, above 3, takes the
// input as a whole file of its own size) and the rest is the slot tail. A
// refused file must leave the content untouched; an accepted one must hold
// indices within their lists and finite numbers, and what the writer makes of
// it must read back alike.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "measurement/processing/mls_files.h"

KV_FUZZ_TARGET(mls_impulse_file) {
  using namespace kv;
  if (size == 0) return std::string();
  constexpr size_t kSizes[4] = {kImpulseFileLong16, kImpulseFileShort16, kImpulseFileLong24,
                                kImpulseFileShort24};
  std::vector<uint8_t> image;
  if (data[0] < 4) {
    const size_t total = kSizes[data[0]];
    const size_t n = data[0] < 2 ? kImpulseRecording16 : kImpulseRecording24;
    image.assign(total, 0);
    std::memcpy(image.data() + n, data + 1, std::min(size - 1, total - n));
  } else {
    image.assign(data, data + size);
  }
  ImpulseFileContent c;
  c.sampleRate = -9;
  if (!ParseImpulseFile(image.data(), image.size(), &c))
    return c.sampleRate == -9 ? std::string() : std::string("a refused file wrote its content");
  if (c.sampleRate < 0 || c.sampleRate > 7) return "rate " + std::to_string(c.sampleRate);
  if (c.length < 0 || c.length > 5) return "length " + std::to_string(c.length);
  if (c.formatSlot != 0 && c.formatSlot != 1) return "format " + std::to_string(c.formatSlot);
  if (!std::isfinite(c.referenceResistor) || !std::isfinite(c.zinCalibrationFactor))
    return std::string("a number that is not finite");
  if (c.recordingBytes + (c.longLayout ? 28 : 8) != image.size())
    return std::string("a layout that does not fill the file");
  MlsAcquisitionSettings s;
  s.sampleRate = c.sampleRate;
  s.length = c.length;
  std::vector<uint8_t> written(kImpulseFileLargest);
  const size_t n = FormatImpulseFile(image.data(), c.format24, s, written.data());
  ImpulseFileContent again;
  if (!ParseImpulseFile(written.data(), n, &again) || again.sampleRate != c.sampleRate ||
      again.length != c.length || again.format24 != c.format24)
    return std::string("the written file did not read back");
  return std::string();
}
