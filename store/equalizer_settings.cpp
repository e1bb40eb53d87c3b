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

// A block of 54 zeros was never saved from these settings (no way mode is 0): it comes from a
// file written before the equalizer kept them, and reads as the start values rather than tail
// corners of 0 Hz.
void UnpackEqualizerWords(const int32_t (&words)[kEqualizerSettingWords]) {
  bool empty = true;
  for (int32_t word : words) empty = empty && word == 0;
  if (empty)
    ResetEqualizerSettings();
  else
    std::memcpy(&EqualizerSettings, words, sizeof words);
}

float* EqualizerDesignCurves(int32_t slot) {
  if (EqualizerCurves == nullptr || slot < 0 || slot >= kEqualizerCurveCount) return nullptr;
  return EqualizerCurves[slot];
}

}  // namespace kv
