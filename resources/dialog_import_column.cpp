// The "ImportImpBox", "ImportLmsBox" and "ImportClioBox" templates: one layout, differing
// in the statistics group's caption and the Thiele-Small button (none for IMP).
#include "resources/dialog_import_column.h"

#include <array>
#include <span>

namespace kv {

namespace {

using plat::ControlDef;
using plat::ControlKind;
using plat::kCtlBorder;

constexpr size_t kCommonControls = 39;
using ColumnControls = std::array<ControlDef, kCommonControls + 1>;

// The common controls, then the Thiele-Small button (id 0 when the member has none).
constexpr ColumnControls MakeControls(const char* statistics_group, int32_t thiele_small_id,
                                      const char* thiele_small_text) {
  return ColumnControls{{
      {ControlKind::Static, kImportPreviewStatic, "", 4, 4, 311, 149},
      {ControlKind::GroupBox, -1, statistics_group, 320, 2, 156, 58},
      {ControlKind::Static, -1, "Length:", 324, 12, 74, 9},
      {ControlKind::Static, kImportLengthReadout, "", 400, 11, 40, 10, kCtlBorder},
      {ControlKind::Static, -1, "[bytes]", 442, 12, 32, 9},
      {ControlKind::Static, -1, "Frequency:", 324, 23, 74, 9},
      {ControlKind::Static, kImportFrequencyReadout, "", 400, 22, 40, 10, kCtlBorder},
      {ControlKind::Static, -1, "[Hz].", 442, 23, 32, 9},
      {ControlKind::Static, -1, "Amplitude/Impedance:", 324, 34, 74, 9},
      {ControlKind::Static, kImportMagnitudeReadout, "", 400, 33, 40, 10, kCtlBorder},
      {ControlKind::Static, -1, "[dB/ohm].", 442, 34, 32, 9},
      {ControlKind::Static, -1, "Phase:", 324, 45, 74, 9},
      {ControlKind::Static, kImportPhaseReadout, "", 400, 44, 40, 10, kCtlBorder},
      {ControlKind::Static, -1, "[Deg].", 442, 45, 32, 9},
      {ControlKind::GroupBox, -1, "Correction Factors", 320, 62, 156, 46},
      {ControlKind::Static, -1, "Delay:", 324, 72, 36, 9},
      {ControlKind::Edit, kImportDelayEdit, "", 362, 71, 40, 10},
      {ControlKind::Static, -1, "[ms],1m->2.907ms", 404, 72, 70, 9},
      {ControlKind::Static, -1, "Scale:", 324, 83, 36, 9},
      {ControlKind::Edit, kImportScaleEdit, "", 362, 82, 40, 10},
      {ControlKind::Static, -1, "[dB]", 404, 83, 70, 9},
      {ControlKind::Static, -1, "Efficiency:", 324, 94, 36, 9},
      {ControlKind::Edit, kImportEfficiencyEdit, "", 362, 93, 40, 10},
      {ControlKind::Static, -1, "[dB]", 404, 94, 70, 9},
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
      {ControlKind::Button, kImportImpedanceButton, "Impedance", 68, 158, 60, 14},
      {ControlKind::Button, kImportPrintButton, "Print", 246, 158, 34, 14},
      {ControlKind::Button, plat::kIdCancel, "Cancel", 282, 158, 34, 14},
      {ControlKind::Button, thiele_small_id, thiele_small_text, 132, 158, 110, 14},
  }};
}

constexpr ColumnControls kImpControls = MakeControls("IMP File Statistics", 0, "");
constexpr ColumnControls kLmsControls = MakeControls(
    "LMS / LAUD File Statistics", kImportLmsThieleSmallButton, "Import Small/Thiele From LMS");
constexpr ColumnControls kClioControls = MakeControls(
    "CLIO/MLSSA File Statistics", kImportClioThieleSmallButton, "Import Small/Thiele From CLIO");

plat::DialogTemplate ColumnTemplate(const char* name, const char* caption,
                                    std::span<const ControlDef> controls) {
  return plat::DialogTemplate{name, caption,           20,      20, 480, 177, "Times New Roman",
                              10,   plat::kDlgSysMenu, controls};
}

}  // namespace

const plat::DialogTemplate& ImportImpTemplate() {
  static const plat::DialogTemplate kTemplate =
      ColumnTemplate("ImportImpBox", "IMP File Converter",
                     std::span<const ControlDef>(kImpControls.data(), kCommonControls));
  return kTemplate;
}

const plat::DialogTemplate& ImportLmsTemplate() {
  static const plat::DialogTemplate kTemplate =
      ColumnTemplate("ImportLmsBox", "LMS & LAUD File Converter", kLmsControls);
  return kTemplate;
}

const plat::DialogTemplate& ImportClioTemplate() {
  static const plat::DialogTemplate kTemplate =
      ColumnTemplate("ImportClioBox", "CLIO/MLSSA File Converter", kClioControls);
  return kTemplate;
}

}  // namespace kv
