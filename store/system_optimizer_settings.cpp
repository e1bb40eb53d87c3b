#include "store/system_optimizer_settings.h"

namespace kv {

SystemOptimizerSettingsRecord SystemOptimizerSettings;

void SetDefaultSystemOptimizerSettings() {
  SystemOptimizerSettings = SystemOptimizerSettingsRecord{};
}

}  // namespace kv
