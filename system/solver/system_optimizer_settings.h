// The system optimizer's settings under their own names. The texts and ripple Q values are the
// fields of WorkingDesign that project files carry, so a loaded project is what the target page
// shows and the evaluations read; useImportedTarget and nextTargetSlot are working values only.
#pragma once

#include <cstdint>

#include "data/driver_file.h"

namespace kv {

constexpr int32_t kSystemOptimizerSettingText = 11;  // bytes of every text field
using SystemOptimizerText = char[kSystemOptimizerSettingText];

struct SystemOptimizerSettingsNames {
  SystemOptimizerText& optimizeFromText = WorkingDesign.system_target_texts[2];
  SystemOptimizerText& optimizeToText = WorkingDesign.system_target_texts[3];
  SystemOptimizerText& shapeFromText = WorkingDesign.system_target_texts[4];
  SystemOptimizerText& shapeToText = WorkingDesign.system_target_texts[5];
  SystemOptimizerText& rollOffText = WorkingDesign.system_target_texts[6];
  SystemOptimizerText& attenuationText = WorkingDesign.system_target_texts[7];
  SystemOptimizerText& excludeFromText = WorkingDesign.system_target_texts[8];
  SystemOptimizerText& excludeToText = WorkingDesign.system_target_texts[9];
  // "Zin [ohm] Constr": the lowest allowed |Zin| of the system's input, ohm, as typed.
  SystemOptimizerText& systemZinLimitText = WorkingDesign.system_target_texts[10];
  SystemOptimizerText& phaseFromText = WorkingDesign.optimizer_control_texts[0];
  SystemOptimizerText& phaseToText = WorkingDesign.optimizer_control_texts[1];
  SystemOptimizerText& phaseTargetText = WorkingDesign.optimizer_control_texts[2];
  SystemOptimizerText& driver1Text = WorkingDesign.optimizer_control_texts[3];
  SystemOptimizerText& driver2Text = WorkingDesign.optimizer_control_texts[4];
  // The ripples' centre texts (12-byte fields in the files; edited to 9 characters).
  char (&rippleFrequencyText)[3][12] = WorkingDesign.system_ripple_frequencies;
  // The ripples' Q pairs: [r][0] the numerator Q, [r][1] the denominator Q.
  float (&rippleQ)[3][2] = WorkingDesign.system_ripple_values;
  float& rippleNumeratorQ(int32_t r) { return rippleQ[r][0]; }
  float& rippleDenominatorQ(int32_t r) { return rippleQ[r][1]; }

  int32_t useImportedTarget = 0;  // 1: the targets come from the last imported target file
  int32_t nextTargetSlot = 0;     // 0..4: the ring position of the plot's target slots
};
extern SystemOptimizerSettingsNames SystemOptimizerSettings;

// The settings back to their start-up values (the fields above in WorkingDesign included).
void SetDefaultSystemOptimizerSettings();

}  // namespace kv
