// The settings of the system optimizer's control page that its evaluations read.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kSystemOptimizerSettingText = 11;
struct SystemOptimizerSettingsRecord {
  // "Zin [ohm] Constr": the lowest allowed |Zin| of the system's input, ohm, as typed.
  char systemZinLimitText[kSystemOptimizerSettingText] = "4.15";
};
extern SystemOptimizerSettingsRecord SystemOptimizerSettings;

// The record back to its defaults (start-up and tests).
void SetDefaultSystemOptimizerSettings();

}  // namespace kv
