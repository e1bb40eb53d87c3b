// The target settings' start values and the repair of a file's selections.
#include "data/optimizer_target_settings.h"

#include <cstring>

#include "records/record_text.h"

namespace kv {

// Resets the target part of WorkingDesign from a freshly built DesignWorkingState, and separately
// puts out-of-range list selections back to their start values.
void SetDefaultOptimizerTargetSettings() {
  const DesignWorkingState start{};
  CopyField(WorkingDesign.optimizer_target_texts, start.optimizer_target_texts);
  // Only the Qo text is reset here; the other filter designer texts keep their values.
  CopyText(WorkingDesign.filter_designer_texts[3], start.filter_designer_texts[3]);
  CopyField(WorkingDesign.target_selections, start.target_selections);
  CopyText(WorkingDesign.optimizer_text_a, start.optimizer_text_a);
  CopyField(WorkingDesign.ripple_frequencies, start.ripple_frequencies);
  std::memcpy(WorkingDesign.ripple_values, start.ripple_values, sizeof start.ripple_values);
}

void RepairOptimizerTargetSelections() {
  // Both references alias WorkingDesign.target_selections, so assigning repairs the working state
  // itself: alignment 16 becomes 3, filter type 47 becomes 1.
  int32_t& alignment = OptimizerTargetSettings.alignment;
  int32_t& type = OptimizerTargetSettings.filterType;
  if (alignment < 0 || alignment >= kTargetAlignmentCount) alignment = kTargetStartAlignment;
  if (type < 0 || type >= kTargetFilterTypeCount) type = kTargetStartFilterType;
}

}  // namespace kv
