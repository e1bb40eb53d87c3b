// The sweep capture file "*.ESS" as the sweep page reads it: the input is the
// file's 28-byte slot tail (a longer input is the whole file). A refused file
// must leave the page's settings as they were; an accepted one must give
// indices within their lists and finite numbers.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "measurement/processing/ess_file.h"
#include "measurement/processing/ess_settings.h"

KV_FUZZ_TARGET(ess_file) {
  using namespace kv;
  std::vector<uint8_t> image;
  if (size <= 28) {
    image.assign(kEssFileBytes, 0);
    std::memcpy(image.data() + kEssFileSlotsOffset, data, size);
  } else {
    image.assign(data, data + size);
  }
  EssFileSlots slots;
  slots.rateIndex = -5;
  if (!ParseEssFile(image.data(), image.size(), &slots))
    return slots.rateIndex == -5 ? std::string() : std::string("a refused file wrote its slots");
  if (slots.rateIndex < 0 || slots.rateIndex > 2) return "rate " + std::to_string(slots.rateIndex);
  if (slots.lengthIndex < 0 || slots.lengthIndex > 2)
    return "length " + std::to_string(slots.lengthIndex);
  if (slots.format24 != 0 && slots.format24 != 1) return "format " + std::to_string(slots.format24);
  if (!std::isfinite(slots.referenceResistor) || !std::isfinite(slots.zinCalibrationFactor))
    return std::string("a number that is not finite");
  // What the reader accepts, the writer writes back the same way.
  uint8_t tail[28];
  FormatEssFileSlots(slots, tail);
  EssFileSlots again;
  std::memcpy(image.data() + kEssFileSlotsOffset, tail, sizeof tail);
  if (!ParseEssFile(image.data(), kEssFileBytes, &again) || again.rateIndex != slots.rateIndex ||
      again.lengthIndex != slots.lengthIndex || again.format24 != slots.format24)
    return std::string("the written slots did not read back");
  return std::string();
}
