#include "store/digital_filter_settings.h"

#include "platform/audio.h"
#include "store/preferences.h"

namespace kv {

float DriverDelayMs[kDigitalFilterSettingSlots] = {};
float DriverOutputLink[kDigitalFilterSettingSlots] = {};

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

float StreamSampleRateHz() {
  return static_cast<float>(plat::SampleRateOfIndex(StreamSampleRateIndex()));
}

}  // namespace kv
