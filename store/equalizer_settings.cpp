#include "store/equalizer_settings.h"

#include <cstring>

#include "store/global_store.h"

namespace kv {

EqualizerSettingsRecord EqualizerSettings;

void ResetEqualizerSettings() {
  EqualizerSettings = EqualizerSettingsRecord{};
}

// The record is the 54 words in file order: copied whole, floats keep their bits.
void PackEqualizerWords(int32_t (&words)[kEqualizerSettingWords]) {
  std::memcpy(words, &EqualizerSettings, sizeof words);
}

void UnpackEqualizerWords(const int32_t (&words)[kEqualizerSettingWords]) {
  std::memcpy(&EqualizerSettings, words, sizeof words);
}

float* EqualizerDesignCurve(int32_t slot) {
  if (EqualizerCurves == nullptr || slot < 0 || slot >= kEqualizerCurveCount) return nullptr;
  return EqualizerCurves[slot];
}

}  // namespace kv
