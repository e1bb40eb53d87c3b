// The group editor: all R, L and C values of the group selected with the group box, replaced
// in one step from one of three columns of typed or imported values, and put back as they were
// when the dialog opened. A right click on a selected element of the schematic opens it.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "resources/dialog_group_component.h"

namespace kv {

constexpr int32_t kGroupColumnTextBytes = 40;  // 39 characters and the NUL

// The value rows of one element type, in row order: the value-record parameters (0 R ohm,
// 1 L mH, 2 C uF). Types without R, L or C values have none.
struct GroupValueRows {
  int32_t count;
  int32_t parameters[3];
};
GroupValueRows GroupValueRowsOfType(int32_t type);

// The row's label, "R=%f ohm", "L=%f mH" or "C=%f uF" by parameter.
void FormatGroupRowLabel(char* text, int32_t capacity, int32_t parameter, float value);

// The rows of the selected elements (field 9 = 1), in list order.
int32_t CountGroupValueRows();

// The editor's program-wide state. The row count and the saved values describe the group as
// it was when the dialog opened; the column texts outlive the dialog (empty at start-up).
struct GroupEditorRecord {
  int32_t last_row;  // rows - 1; -1 when the group has no value rows
  float saved_values[kGroupEditRows];
  char column_texts[kGroupEditColumns][kGroupEditRows][kGroupColumnTextBytes];
};
extern GroupEditorRecord GroupEditor;

// Empties the three columns and forgets the group (start-up state).
void ResetGroupEditor();

// "Import GroupN" runs the built-in filter selector and its generator, which stand above the
// schematic; start-up installs them. Without them the import does nothing.
struct GroupImportSteps {
  intptr_t (*choose_filter)(plat::Hwnd owner) = nullptr;  // the selector; kIdOk to go on
  int32_t (*generate)(plat::Hwnd owner, bool group_editor) = nullptr;
};
void InstallGroupImportSteps(const GroupImportSteps& steps);

// Opens "EditGroupComponent" modally over the schematic window `owner`, with the editor in
// group editing (mode 11) while it runs. A group with more value rows than the dialog's twelve
// is refused with "Too Many Values In Group" and its selection cleared, and nothing else
// changes. Returns the dialog's result (1 through "Exit"), or 0 after the refusal.
intptr_t OpenGroupComponentEditor(plat::Hwnd owner);

// Refusal of a group with more than twelve value rows (warning, title "Kelvanora Message").
inline constexpr const char* kGroupTooManyRows =
    "Too Many Values In Group\nThe Group Editor Takes 12 Component Values";

// The dialog procedure.
plat::LResult EditGroupComponent(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam);

}  // namespace kv
