// The "ImportImpBox", "ImportLmsBox" and "ImportClioBox" templates: one layout, differing
// in the statistics group's caption and the Thiele-Small button (none for IMP).
#include "resources/dialog_import_column.h"

#include <array>
#include <span>

#include "resources/dialog_import_layout.h"

namespace kv {

namespace dialog_import_column {

using plat::ControlDef;
using plat::ControlKind;

// Produces three converter dialogs from one layout, with the control tables fixed at compile time.
// A table holds the 36 shared controls, then Impedance, Print and Cancel, which makes the 39
// counted here, and the Thiele-Small button in the last slot. The IMP template uses only the first
// 39, so that button must stay last.
constexpr size_t kCommonControls = 39;
using ColumnControls = std::array<ControlDef, kCommonControls + 1>;

// The common controls, then the Thiele-Small button (id 0 when the member has none).
constexpr ColumnControls MakeControls(const char* statistics_group, int32_t thiele_small_id,
                                      const char* thiele_small_text) {
  // The joined size must equal kCommonControls + 1, so a control added to the shared layout stops
  // the build until the constant is raised.
  return JoinControls(
      ImportColumnLayout(statistics_group),
      std::array<ControlDef, 4>{{
          {ControlKind::Button, kImportImpedanceButton, "Impedance", 68, 158, 60, 14},
          {ControlKind::Button, kImportPrintButton, "Print", 246, 158, 34, 14},
          {ControlKind::Button, plat::kIdCancel, "Cancel", 282, 158, 34, 14},
          {ControlKind::Button, thiele_small_id, thiele_small_text, 132, 158, 110, 14},
      }});
}

// The last entry, with id 0 and no text, only fills the array; ImportImpTemplate leaves it out.
constexpr ColumnControls kImpControls = MakeControls("IMP File Statistics", 0, "");
constexpr ColumnControls kLmsControls = MakeControls(
    "LMS / LAUD File Statistics", kImportLmsThieleSmallButton, "Import Small/Thiele From LMS");
constexpr ColumnControls kClioControls = MakeControls(
    "CLIO/MLSSA File Statistics", kImportClioThieleSmallButton, "Import Small/Thiele From CLIO");

// The span refers to the table without copying it, so the table must outlive the template; the
// ones passed here are namespace constants.
plat::DialogTemplate ColumnTemplate(const char* name, const char* caption,
                                    std::span<const ControlDef> controls) {
  return plat::DialogTemplate{name, caption,           20,      20, 480, 177, "Times New Roman",
                              10,   plat::kDlgSysMenu, controls};
}

}  // namespace dialog_import_column

const plat::DialogTemplate& ImportImpTemplate() {
  // Passing the array itself would include the 40th entry and put a blank button at x = 132. The
  // gap there, between Impedance and Print, stays empty instead.
  static const plat::DialogTemplate kTemplate = dialog_import_column::ColumnTemplate(
      "ImportImpBox", "IMP File Converter",
      std::span<const plat::ControlDef>(dialog_import_column::kImpControls.data(),
                                        dialog_import_column::kCommonControls));
  return kTemplate;
}

const plat::DialogTemplate& ImportLmsTemplate() {
  static const plat::DialogTemplate kTemplate = dialog_import_column::ColumnTemplate(
      "ImportLmsBox", "LMS & LAUD File Converter", dialog_import_column::kLmsControls);
  return kTemplate;
}

const plat::DialogTemplate& ImportClioTemplate() {
  static const plat::DialogTemplate kTemplate = dialog_import_column::ColumnTemplate(
      "ImportClioBox", "CLIO/MLSSA File Converter", dialog_import_column::kClioControls);
  return kTemplate;
}

}  // namespace kv
