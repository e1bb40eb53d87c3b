// The settings file "*.MES": 272 bytes (a shorter input is padded with the
// default record's bytes). A refused record must leave the settings and the
// extras byte for byte as they were and say why; an accepted one must give switches of 0 or 1, indices
// within their lists, texts that fit their fields and read whole as numbers
// within the ranges the page's edits take, and pack back to the same words.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/harness.h"
#include "measurement/processing/mls_files.h"
#include "platform/audio.h"

namespace {

// "" when `text` is one finite number in [lo, hi] (above lo when `aboveLo`), whole when `whole`.
std::string Within(const char* name, const char* text, double lo, double hi, bool aboveLo = false,
                   bool whole = false) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(v) || v < lo || v > hi ||
      (aboveLo && v == lo) || (whole && v != std::trunc(v)))
    return std::string(name) + " \"" + text + "\" taken outside its range";
  return {};
}

}  // namespace

KV_FUZZ_TARGET(mls_settings_file) {
  using namespace kv;
  uint8_t bytes[kMeasurementSettingsBytes];
  PackMeasurementSettings(MlsAcquisitionSettings{}, MeasurementSettingsExtra{}, bytes);
  const size_t taken = std::min(size, sizeof bytes);
  std::memcpy(bytes, data, taken);
  const size_t claimed = size > sizeof bytes ? size : sizeof bytes;
  // Settings and extras unlike the defaults and the file in every word, their padding too, so
  // that a refusal which writes any byte of either shows.
  MlsAcquisitionSettings s;
  MeasurementSettingsExtra e;
  std::memset(static_cast<void*>(&s), 0xA5, sizeof s);
  std::memset(static_cast<void*>(&e), 0xA5, sizeof e);
  unsigned char settingsBefore[sizeof s], extraBefore[sizeof e];
  std::memcpy(settingsBefore, static_cast<const void*>(&s), sizeof s);
  std::memcpy(extraBefore, static_cast<const void*>(&e), sizeof e);
  std::string fault;
  if (!UnpackMeasurementSettings(bytes, claimed, &s, &e, &fault)) {
    if (std::memcmp(settingsBefore, static_cast<const void*>(&s), sizeof s) != 0)
      return std::string("a refused record changed the settings");
    if (std::memcmp(extraBefore, static_cast<const void*>(&e), sizeof e) != 0)
      return std::string("a refused record changed the delay read or the In maximum");
    if (claimed == sizeof bytes && fault.empty()) return std::string("a record refused unsaid");
    return std::string();
  }
  if (s.sampleRate < 0 || s.sampleRate > 7 || s.length < 0 || s.length > 5 || s.smoothing < 0 ||
      s.smoothing > 5 || s.windowType < 0 || s.windowType > 9 || s.impulseZoom < 0 ||
      s.impulseZoom > 6 || s.cycleCount < 1 || s.cycleCount > 10 || s.matchedFilterMode < 0 ||
      s.matchedFilterMode > 3 || s.outputLevel < 0 || s.outputLevel > 100)
    return std::string("an index outside its list");
  for (int32_t flag : {s.autoRun, s.mikeCalibrationOn, s.preampCalibrationOn, s.saveAsSystem,
                       s.useSavedBuffer, s.channelCalibrationMode, s.bothChannels,
                       s.showTimeWindow, s.showPhase, s.showGroupDelay, s.frontWindowOn,
                       s.matchedFilterActive, s.matchedFilterCad, e.delayReadOn})
    if (flag != 0 && flag != 1) return std::string("a switch other than 0 or 1");
  if (!std::isfinite(s.zinCalibrationFactor) || !std::isfinite(e.delayReadMs) ||
      !std::isfinite(e.inImpulseMaximum))
    return std::string("a number that is not finite");
  for (const char* t : {s.windowWidthText, s.frontWindowText, s.windowTimeText, s.pulseDelayText,
                        s.preEmphasisText, s.addDbText, s.longWindowText, s.shortWindowText,
                        s.referenceResistorText, s.filterCutoffText, s.filterQText,
                        s.filterSlopeText, s.leadResistanceText})
    if (strnlen(t, kMlsTextSize) >= size_t(kMlsTextSize))
      return std::string("a text beyond its field");
  // The variable windows fit the record's own sequence at its own rate.
  const double rate = double(plat::kSampleRates[size_t(s.sampleRate)]);
  const double recordMs = double((1 << (s.length + 13)) - 1) * 1000.0 / rate;
  char factor[32], delay[32], maximum[32];
  std::snprintf(factor, sizeof factor, "%.9g", double(s.zinCalibrationFactor));
  std::snprintf(delay, sizeof delay, "%.9g", double(e.delayReadMs));
  std::snprintf(maximum, sizeof maximum, "%.9g", double(e.inImpulseMaximum));
  for (const std::string& problem :
       {Within("width", s.windowWidthText, 16, 262143),
        Within("front window", s.frontWindowText, 0, 64, false, true),
        Within("pulse delay", s.pulseDelayText, -99.999999, 999.999999),
        Within("pre-emphasis", s.preEmphasisText, 0, 20000),
        Within("add dB", s.addDbText, -200, 200),
        Within("long window", s.longWindowText, 1, std::min(500.0, recordMs), true),
        Within("short window", s.shortWindowText, 1, std::min(50.0, recordMs), true),
        Within("resistor", s.referenceResistorText, 0.1, 10000),
        Within("cutoff", s.filterCutoffText, 5, 1000), Within("Q", s.filterQText, 0.25, 2),
        Within("slope", s.filterSlopeText, 1, 6),
        Within("lead resistance", s.leadResistanceText, 0, 1000),
        Within("Zin factor", factor, 0.5, 2), Within("delay read", delay, 0, 500),
        Within("In maximum", maximum, 0, 3.5e38)})
    if (!problem.empty()) return problem;
  uint8_t again[kMeasurementSettingsBytes];
  PackMeasurementSettings(s, e, again);
  // The ints come back as they were (the three reserved words are never read).
  for (size_t offset = 0; offset < 108; offset += 4)
    if (offset != 16 && offset != 72 && offset != 92 &&
        std::memcmp(again + offset, bytes + offset, 4) != 0)
      return "word at " + std::to_string(offset) + " changed";
  return std::string();
}
