// The settings file "*.MES": 272 bytes (a shorter input is padded with the
// default record's bytes). A refused record must leave the settings as they
// were; an accepted one must give indices within their lists, texts that
// fit their fields and finite numbers, and pack back to the same words.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/harness.h"
#include "measurement/processing/mls_files.h"

KV_FUZZ_TARGET(mls_settings_file) {
  using namespace kv;
  uint8_t bytes[kMeasurementSettingsBytes];
  PackMeasurementSettings(MlsAcquisitionSettings{}, MeasurementSettingsExtra{}, bytes);
  const size_t taken = std::min(size, sizeof bytes);
  std::memcpy(bytes, data, taken);
  const size_t claimed = size > sizeof bytes ? size : sizeof bytes;
  MlsAcquisitionSettings s;
  s.sampleRate = -3;
  MeasurementSettingsExtra e;
  if (!UnpackMeasurementSettings(bytes, claimed, &s, &e))
    return s.sampleRate == -3 ? std::string() : std::string("a refused record was applied");
  if (s.sampleRate < 0 || s.sampleRate > 7 || s.length < 0 || s.length > 5 || s.smoothing < 0 ||
      s.smoothing > 5 || s.windowType < 0 || s.windowType > 9 || s.impulseZoom < 0 ||
      s.impulseZoom > 6 || s.cycleCount < 1 || s.cycleCount > 10 || s.matchedFilterMode < 0 ||
      s.matchedFilterMode > 3)
    return std::string("an index outside its list");
  if (!std::isfinite(s.zinCalibrationFactor) || !std::isfinite(e.delayReadMs) ||
      !std::isfinite(e.inImpulseMaximum))
    return std::string("a number that is not finite");
  for (const char* t : {s.windowWidthText, s.pulseDelayText, s.leadResistanceText})
    if (std::strlen(t) >= size_t(kMlsTextSize)) return std::string("a text beyond its field");
  uint8_t again[kMeasurementSettingsBytes];
  PackMeasurementSettings(s, e, again);
  // The ints come back as they were.
  for (size_t offset : {size_t(8), size_t(12), size_t(28), size_t(56), size_t(104)})
    if (std::memcmp(again + offset, bytes + offset, 4) != 0)
      return "word at " + std::to_string(offset) + " changed";
  return std::string();
}
