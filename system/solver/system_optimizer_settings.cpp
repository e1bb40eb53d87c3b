/*
 * Binds the system optimizer's settings to their fields in WorkingDesign and restores them by
 * copying just those arrays from a default-constructed DesignWorkingState, so the rest of the
 * working design keeps its values; the two working-only numbers are zeroed separately.
 */
#include "system/solver/system_optimizer_settings.h"

#include <cstring>

namespace kv {

SystemOptimizerSettingsNames SystemOptimizerSettings;

void SetDefaultSystemOptimizerSettings() {
  const DesignWorkingState defaults;
  DesignWorkingState& w = WorkingDesign;
  std::memcpy(w.system_target_texts, defaults.system_target_texts, sizeof w.system_target_texts);
  std::memcpy(w.system_ripple_frequencies, defaults.system_ripple_frequencies,
              sizeof w.system_ripple_frequencies);
  std::memcpy(w.system_ripple_values, defaults.system_ripple_values,
              sizeof w.system_ripple_values);
  std::memcpy(w.optimizer_control_texts, defaults.optimizer_control_texts,
              sizeof w.optimizer_control_texts);
  SystemOptimizerSettings.useImportedTarget = 0;
  SystemOptimizerSettings.nextTargetSlot = 0;
}

}  // namespace kv
