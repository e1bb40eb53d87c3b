#include "store/stream_settings.h"

#include "store/preferences.h"

namespace kv {

int32_t StreamRunning = 0;
int32_t WavFileSource = 0;

int32_t SoundCardWordLength() {
  return Preferences.sampleWidth != 0 ? 1 : 0;
}

InputPolarityPair InputPolarity() {
  return {Preferences.referenceChannelSign == -1 ? -1 : 1,
          Preferences.dataChannelSign == -1 ? -1 : 1};
}

int32_t MixerControlMode() {
  return Preferences.mixerControl;
}

int32_t StreamVolume() {
  return Preferences.integerSettings[kDigitalFilterSetting1];
}

void SetStreamVolume(int32_t position) {
  Preferences.integerSettings[kDigitalFilterSetting1] = position;
}

int32_t DspToolsVolume() {
  return Preferences.integerSettings[kPlayerSetting];
}

void SetDspToolsVolume(int32_t position) {
  Preferences.integerSettings[kPlayerSetting] = position;
}

}  // namespace kv
