// Control blocks shared by the converter templates: the file statistics group, the correction
// factors group, the format corrections of the column converters, and the joining of blocks
// into one control table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/dialog.h"
#include "resources/dialog_import_column.h"

namespace kv {

// Joins blocks of controls, in order, into one table.
template <size_t... N>
constexpr std::array<plat::ControlDef, (N + ...)> JoinControls(
    const std::array<plat::ControlDef, N>&... blocks) {
  std::array<plat::ControlDef, (N + ...)> joined{};
  size_t at = 0;
  auto append = [&](const auto& block) {
    for (const plat::ControlDef& c : block) joined[at++] = c;
  };
  (append(blocks), ...);
  return joined;
}

// The statistics group (58 high) at (x, y): length, frequency, magnitude and phase readouts,
// each with its label on the left and its unit on the right, 11 units apart.
constexpr std::array<plat::ControlDef, 13> ImportStatisticsControls(const char* caption, int16_t x,
                                                                    int16_t y, int16_t width) {
  using plat::ControlKind;
  using plat::kCtlBorder;
  return {{
      {ControlKind::GroupBox, -1, caption, x, y, width, 58},
      {ControlKind::Static, -1, "Length:", int16_t(x + 4), int16_t(y + 10), 74, 9},
      {ControlKind::Static, kImportLengthReadout, "", int16_t(x + 80), int16_t(y + 9), 40, 10,
       kCtlBorder},
      {ControlKind::Static, -1, "[bytes]", int16_t(x + 122), int16_t(y + 10), 32, 9},
      {ControlKind::Static, -1, "Frequency:", int16_t(x + 4), int16_t(y + 21), 74, 9},
      {ControlKind::Static, kImportFrequencyReadout, "", int16_t(x + 80), int16_t(y + 20), 40, 10,
       kCtlBorder},
      {ControlKind::Static, -1, "[Hz].", int16_t(x + 122), int16_t(y + 21), 32, 9},
      {ControlKind::Static, -1, "Amplitude/Impedance:", int16_t(x + 4), int16_t(y + 32), 74, 9},
      {ControlKind::Static, kImportMagnitudeReadout, "", int16_t(x + 80), int16_t(y + 31), 40, 10,
       kCtlBorder},
      {ControlKind::Static, -1, "[dB/ohm].", int16_t(x + 122), int16_t(y + 32), 32, 9},
      {ControlKind::Static, -1, "Phase:", int16_t(x + 4), int16_t(y + 43), 74, 9},
      {ControlKind::Static, kImportPhaseReadout, "", int16_t(x + 80), int16_t(y + 42), 40, 10,
       kCtlBorder},
      {ControlKind::Static, -1, "[Deg].", int16_t(x + 122), int16_t(y + 43), 32, 9},
  }};
}

// The correction factors group (46 high) at (x, y): delay, scale and efficiency edits, each
// with its label on the left and its unit on the right, 11 units apart.
constexpr std::array<plat::ControlDef, 10> ImportCorrectionControls(int16_t x, int16_t y,
                                                                    int16_t width) {
  using plat::ControlKind;
  return {{
      {ControlKind::GroupBox, -1, "Correction Factors", x, y, width, 46},
      {ControlKind::Static, -1, "Delay:", int16_t(x + 4), int16_t(y + 10), 36, 9},
      {ControlKind::Edit, kImportDelayEdit, "", int16_t(x + 42), int16_t(y + 9), 40, 10},
      {ControlKind::Static, -1, "[ms],1m->2.907ms", int16_t(x + 84), int16_t(y + 10), 70, 9},
      {ControlKind::Static, -1, "Scale:", int16_t(x + 4), int16_t(y + 21), 36, 9},
      {ControlKind::Edit, kImportScaleEdit, "", int16_t(x + 42), int16_t(y + 20), 40, 10},
      {ControlKind::Static, -1, "[dB]", int16_t(x + 84), int16_t(y + 21), 70, 9},
      {ControlKind::Static, -1, "Efficiency:", int16_t(x + 4), int16_t(y + 32), 36, 9},
      {ControlKind::Edit, kImportEfficiencyEdit, "", int16_t(x + 42), int16_t(y + 31), 40, 10},
      {ControlKind::Static, -1, "[dB]", int16_t(x + 84), int16_t(y + 32), 70, 9},
  }};
}

// The layout of a column converter up to its Amplitude button: the preview, the statistics
// and correction groups on its right, the format corrections (erase lines, the five column
// choices, the column count) below them, and the Amplitude button under the preview.
constexpr std::array<plat::ControlDef, 36> ImportColumnLayout(const char* statistics_caption) {
  using plat::ControlKind;
  constexpr std::array<plat::ControlDef, 1> kPreview{{
      {ControlKind::Static, kImportPreviewStatic, "", 4, 4, 311, 149},
  }};
  constexpr std::array<plat::ControlDef, 12> kFormatAndAmplitude{{
      {ControlKind::GroupBox, -1, "Imported Data Format Corrections ", 320, 110, 156, 64},
      {ControlKind::Static, -1, "Erase Lines:", 324, 120, 60, 9},
      {ControlKind::Edit, kImportEraseLinesEdit, "", 386, 119, 30, 10},
      {ControlKind::Static, -1, "Include Column:", 324, 133, 60, 9},
      {ControlKind::CheckBox, kImportIncludeColumn1, "1", 386, 132, 17, 10},
      {ControlKind::CheckBox, kImportIncludeColumn1 + 1, "2", 404, 132, 17, 10},
      {ControlKind::CheckBox, kImportIncludeColumn1 + 2, "3", 422, 132, 17, 10},
      {ControlKind::CheckBox, kImportIncludeColumn1 + 3, "4", 440, 132, 17, 10},
      {ControlKind::CheckBox, kImportIncludeColumn1 + 4, "5", 458, 132, 17, 10},
      {ControlKind::Static, -1, "Total Number of Columns (2...5)", 324, 147, 110, 9},
      {ControlKind::Edit, kImportTotalColumnsEdit, "", 436, 146, 30, 10},
      {ControlKind::Button, kImportAmplitudeButton, "Amplitude", 4, 158, 60, 14},
  }};
  return JoinControls(kPreview, ImportStatisticsControls(statistics_caption, 320, 2, 156),
                      ImportCorrectionControls(320, 62, 156), kFormatAndAmplitude);
}

}  // namespace kv
