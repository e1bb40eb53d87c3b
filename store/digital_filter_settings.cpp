/*
 * Holds the digital filter settings as globals and converts them to and from a flat run of 32-bit
 * words. Pack and unpack share one word layout, so both must change together. The stream rate
 * index lives in Preferences instead.
 */
#include "store/digital_filter_settings.h"

#include <cmath>
#include <cstring>

#include "platform/audio.h"
#include "store/preferences.h"

namespace kv {

float DriverDelayMs[kDigitalFilterSettingSlots] = {};
float DriverOutputLink[kDigitalFilterSettingSlots] = {};
int32_t DigitalFilterWayMode = 5;
DigitalFilterPlotChoice DigitalFilterPlot;

int32_t DigitalFilterChannelCount(int32_t wayMode) {
  // Two sides times the ways per side: mode 7 is 2x4, so 8; mode 5 takes the fallback 4.
  return wayMode == 6 ? 6 : wayMode == 7 ? 8 : 4;
}

void PackDigitalFilterSelections(int32_t words[kDigitalFilterSelectionWords]) {
  words[0] = DigitalFilterWayMode;
  words[1] = DigitalFilterPlot.amplitude;
  words[2] = DigitalFilterPlot.phase;
  // Delays fill words 3..7 and links 8..12, bits unchanged.
  std::memcpy(words + 3, DriverDelayMs, sizeof DriverDelayMs);
  std::memcpy(words + 3 + kDigitalFilterSettingSlots, DriverOutputLink, sizeof DriverOutputLink);
}

void UnpackDigitalFilterSelections(const int32_t words[kDigitalFilterSelectionWords]) {
  // A rejected way mode does not stop the remaining words from being applied.
  if (words[0] >= 5 && words[0] <= 7) DigitalFilterWayMode = words[0];
  DigitalFilterPlot.amplitude = words[1] != 0 ? 1 : 0;
  DigitalFilterPlot.phase = words[2] != 0 ? 1 : 0;
  for (int32_t d = 0; d < kDigitalFilterSettingSlots; d++) {
    float delay, link;
    std::memcpy(&delay, words + 3 + d, sizeof delay);
    std::memcpy(&link, words + 3 + kDigitalFilterSettingSlots + d, sizeof link);
    DriverDelayMs[d] = std::isfinite(delay) ? delay : 0.0f;
    DriverOutputLink[d] = std::isfinite(link) ? link : 0.0f;
  }
}

// Way mode and plot choice stay as they are.
void ResetDigitalFilterSettings() {
  for (int32_t d = 0; d < kDigitalFilterSettingSlots; d++) {
    DriverDelayMs[d] = 0.0f;
    DriverOutputLink[d] = 0.0f;
  }
}

int32_t StreamSampleRateIndex() {
  return Preferences.integerSettings[kDigitalFilterSetting2];
}

void SetStreamSampleRateIndex(int32_t index) {
  Preferences.integerSettings[kDigitalFilterSetting2] = index;
}

// Looked up on each call, so a new index takes effect at once.
float StreamSampleRateHz() {
  return static_cast<float>(plat::SampleRateOfIndex(StreamSampleRateIndex()));
}

}  // namespace kv
