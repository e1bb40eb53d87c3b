// "EditGroupComponent": the selected elements' R, L and C values row by row, three columns of
// replacement values (typed, or imported from a built-in filter design through the paste
// buffer), "Use GroupN" to apply a column, "Restore" to put back the values found on opening.
// Every row index stays within the dialog's twelve rows; larger groups are refused on opening.
#include "crossover/schematic/group_component_editor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "crossover/schematic/cad_edit_ops.h"
#include "crossover/schematic/component_value_dialogs.h"
#include "store/cad_store.h"
#include "records/component_value_ranges.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"

namespace kv {

GroupEditorRecord GroupEditor{-1, {}, {}};

namespace {

GroupImportSteps ImportSteps;

constexpr int32_t kParamR = 0;
constexpr int32_t kParamL = 1;
constexpr int32_t kParamC = 2;
constexpr int32_t kLabelBytes = 80;  // "%f" of the largest float and its unit

// Calls visit(element, parameter, row) for every value row of the selected elements in list
// order, rows counted from 0; stops after `rows` rows.
template <typename Visit>
void ForEachSelectedRow(int32_t rows, Visit visit) {
  int32_t row = 0;
  const int32_t count = std::clamp(CadElementCount, 0, kCadMaxElements);
  for (int32_t e = 0; e < count && row < rows; ++e) {
    if (CadElements[e]->selected != 1) continue;
    const GroupValueRows of = GroupValueRowsOfType(CadElements[e]->type);
    for (int32_t i = 0; i < of.count && row < rows; ++i) visit(e, of.parameters[i], row++);
  }
}

int32_t GroupRows() {
  return std::clamp(GroupEditor.last_row + 1, 0, kGroupEditRows);
}

void ShowRowLabel(plat::Hwnd dialog, int32_t row, int32_t parameter, float value) {
  char text[kLabelBytes];
  FormatGroupRowLabel(text, kLabelBytes, parameter, value);
  plat::SetDlgItemText(dialog, kGroupCurrentValue + row, text);
}

// The edit of `id` as (column, row); false for any other control.
bool ColumnEditOf(int32_t id, int32_t* column, int32_t* row) {
  const int32_t k = (id - kGroupColumnEdit) / 100;
  const int32_t r = (id - kGroupColumnEdit) % 100;
  if (id < kGroupColumnEdit || k >= kGroupEditColumns || r >= kGroupEditRows) return false;
  *column = k;
  *row = r;
  return true;
}

// The column texts accepted when their edits were last left (or the dialog opened).
std::string KeptColumnTexts[kGroupEditColumns][kGroupEditRows];

// The range of row `row`'s value (the parameter of its element's type); null for a row below
// the group's, which no value takes from.
const ComponentValueRange* RowRange(int32_t row) {
  const ComponentValueRange* range = nullptr;
  ForEachSelectedRow(GroupRows(), [&](int32_t e, int32_t parameter, int32_t r) {
    if (r == row) range = ComponentValueRangeOf(CadElements[e]->type, parameter);
  });
  return range;
}

// "" when `text` may stand in row `row`'s column edit, else its refusal: a value of the group
// in its range, any other row one number a 32-bit float holds ("Data Error").
std::string ColumnTextFault(int32_t row, const std::string& text) {
  if (const ComponentValueRange* range = RowRange(row))
    return ComponentValueTextFault(*range, text);
  float value = 0.0f;
  return ComponentValueText(text, &value) ? "" : kComponentValueRefused;
}

// The same for a cell being typed or left: a blank cell may stand (a column is filled row by
// row); "Use" refuses it where its row's range holds no 0.
std::string CellTextFault(int32_t row, const std::string& text, bool use) {
  // A text longer than the column text keeps is refused whole, never kept cut.
  const ComponentValueRange* range = RowRange(row);
  const std::string longer = TextLengthFault(range != nullptr ? range->name : "Value", text,
                                             size_t(kGroupColumnTextBytes - 1));
  if (!use && text.find_first_not_of(" \t") == std::string::npos) return longer;
  const std::string fault = ColumnTextFault(row, text);
  return fault.empty() ? longer : fault;
}

// A keystroke in the edit of (column, row): its whole text goes into the column text when it
// passes; otherwise the column text stays as it was.
void TakeColumnEdit(plat::Hwnd dialog, int32_t column, int32_t row) {
  const std::string typed = plat::GetDlgItemText(dialog, GroupColumnEditId(column, row));
  if (CellTextFault(row, typed, false).empty())
    CopyFieldText(GroupEditor.column_texts[column][row], kGroupColumnTextBytes, typed);
  else if (typed.size() >= size_t(kGroupColumnTextBytes))  // never a part of a text too long
    CopyFieldText(GroupEditor.column_texts[column][row], kGroupColumnTextBytes,
                  KeptColumnTexts[column][row]);
}

// The edit of (column, row) left, or read before "Use": a text that passes becomes the kept
// text; another is refused with its message and the kept text goes back whole into the edit
// and the column. True when refused.
bool RefuseColumnEdit(plat::Hwnd dialog, int32_t column, int32_t row, bool use) {
  const int32_t id = GroupColumnEditId(column, row);
  const std::string typed = plat::GetDlgItemText(dialog, id);
  const std::string fault = CellTextFault(row, typed, use);
  if (fault.empty()) {
    KeptColumnTexts[column][row] = typed;
    return false;
  }
  WarnUser(dialog, fault);
  const std::string& kept = KeptColumnTexts[column][row];
  CopyFieldText(GroupEditor.column_texts[column][row], kGroupColumnTextBytes, kept);
  plat::SetDlgItemText(dialog, id, kept);
  return true;
}

// The value of a column text (accepted as it was stored) as a 32-bit float.
float ColumnValue(const char* text) {
  float value = 0.0f;
  ComponentValueText(std::string(FieldText(text, kGroupColumnTextBytes)), &value);
  return value;
}

void Open(plat::Hwnd dialog) {
  int32_t rows = 0;
  ForEachSelectedRow(kGroupEditRows, [&](int32_t e, int32_t parameter, int32_t row) {
    const float value = CadValueRecords[e]->parameters[parameter];
    ShowRowLabel(dialog, row, parameter, value);
    GroupEditor.saved_values[row] = value;
    rows = row + 1;
  });
  GroupEditor.last_row = rows - 1;
  for (int32_t r = 0; r < kGroupEditRows; ++r)
    for (int32_t k = 0; k < kGroupEditColumns; ++k) {
      // Setting the edit notifies as typing does, which writes the column text back.
      const int32_t id = GroupColumnEditId(k, r);
      plat::SetDlgItemText(dialog, id, std::string(FieldText(GroupEditor.column_texts[k][r])));
      KeptColumnTexts[k][r] = plat::GetDlgItemText(dialog, id);
    }
  plat::SetFocus(plat::GetDlgItem(dialog, GroupColumnEditId(0, 0)));
}

// "Import GroupN": the selector, the generator of its alignment into the paste buffer, then
// the buffer's R, L and C values by element type into the column, as many rows as the group
// has; rows the buffer has no value for keep their text.
void Import(plat::Hwnd dialog, int32_t column) {
  if (ImportSteps.choose_filter == nullptr || ImportSteps.generate == nullptr) return;
  const intptr_t chosen = ImportSteps.choose_filter(FrameWindow);
  plat::UpdateWindow(FrameWindow);
  if (chosen != plat::kIdOk) return;
  ImportSteps.generate(dialog, true);
  const int32_t rows = GroupRows();
  const int32_t count = std::clamp(CadPasteBuffer.element_count, 0, kCadMaxElements);
  int32_t row = 0;
  for (int32_t e = 0; e < count && row < rows; ++e) {
    const GroupValueRows of = GroupValueRowsOfType(CadPasteBuffer.elements[e].type);
    for (int32_t i = 0; i < of.count && row < rows; ++i, ++row) {
      char* text = GroupEditor.column_texts[column][row];
      FormatFieldText(text, kGroupColumnTextBytes, "%f",
                      double(CadPasteBuffer.values[e].parameters[of.parameters[i]]));
      const int32_t id = GroupColumnEditId(column, row);
      plat::SetDlgItemText(dialog, id, std::string(FieldText(text, kGroupColumnTextBytes)));
      KeptColumnTexts[column][row] = plat::GetDlgItemText(dialog, id);
    }
  }
}

// "Use GroupN": each row's parameter takes the number of the column's edit at once; a column
// with a refused text changes nothing.
void Use(plat::Hwnd dialog, int32_t column) {
  for (int32_t row = 0; row < GroupRows(); ++row)
    if (RefuseColumnEdit(dialog, column, row, true)) return;
  ForEachSelectedRow(GroupRows(), [&](int32_t e, int32_t parameter, int32_t row) {
    const float value = ColumnValue(GroupEditor.column_texts[column][row]);
    CadValueRecords[e]->parameters[parameter] = value;
    ShowRowLabel(dialog, row, parameter, value);
  });
}

void Restore(plat::Hwnd dialog) {
  ForEachSelectedRow(GroupRows(), [&](int32_t e, int32_t parameter, int32_t row) {
    CadValueRecords[e]->parameters[parameter] = GroupEditor.saved_values[row];
    ShowRowLabel(dialog, row, parameter, GroupEditor.saved_values[row]);
  });
}

}  // namespace

GroupValueRows GroupValueRowsOfType(int32_t type) {
  switch (type) {
    case kCadResistorV:
    case kCadResistorH:
      return {1, {kParamR}};
    case kCadCapacitorV:
    case kCadCapacitorH:
      return {1, {kParamC}};
    case kCadSeriesLRV:
    case kCadSeriesLRH:
    case kCadParallelRLH:
    case kCadParallelRLV:
      return {2, {kParamR, kParamL}};
    case kCadSeriesRCV:
    case kCadParallelRCH:
    case kCadSeriesRCH:
    case kCadParallelRCV:
      return {2, {kParamC, kParamR}};
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      return {3, {kParamC, kParamL, kParamR}};
    default:
      return {0, {}};
  }
}

void FormatGroupRowLabel(char* text, int32_t capacity, int32_t parameter, float value) {
  const char* format = parameter == kParamC   ? "C=%f uF"
                       : parameter == kParamL ? "L=%f mH"
                                              : "R=%f ohm";
  FormatFieldText(text, size_t(std::max(capacity, 0)), format, double(value));
}

int32_t CountGroupValueRows() {
  int32_t rows = 0;
  const int32_t count = std::clamp(CadElementCount, 0, kCadMaxElements);
  for (int32_t e = 0; e < count; ++e)
    if (CadElements[e]->selected == 1) rows += GroupValueRowsOfType(CadElements[e]->type).count;
  return rows;
}

void ResetGroupEditor() {
  GroupEditor = GroupEditorRecord{-1, {}, {}};
}

plat::LResult EditGroupComponent(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      Open(dialog);
      return 0;  // the focus is set
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Close:
      return 1;  // only "Exit" ends the dialog
    case plat::Msg::Command: {
      const auto id = static_cast<int32_t>(plat::LowWord(wParam));
      int32_t column = 0;
      int32_t row = 0;
      if (ColumnEditOf(id, &column, &row)) {
        if (plat::HighWord(wParam) == plat::Notification::KillFocus) {
          RefuseColumnEdit(dialog, column, row, false);
          return 1;
        }
        plat::EnableDlgItem(dialog, id, true);
        TakeColumnEdit(dialog, column, row);
      } else if (id >= kGroupImport && id < kGroupImport + kGroupEditColumns) {
        Import(dialog, id - kGroupImport);
      } else if (id >= kGroupUse && id < kGroupUse + kGroupEditColumns) {
        Use(dialog, id - kGroupUse);
      } else if (id == kGroupRestore) {
        Restore(dialog);
      } else if (id == kGroupExit) {
        ClearCadSelectionMarks();
        plat::EndDialog(dialog, 1);
      }
      return 1;  // Escape (kIdCancel) does nothing
    }
    default:
      return 0;
  }
}

intptr_t OpenGroupComponentEditor(plat::Hwnd owner) {
  if (CountGroupValueRows() > kGroupEditRows) {
    WarnUser(owner, kGroupTooManyRows);
    ClearCadSelectionMarks();
    return 0;
  }
  // The filter generators read only element rows and values into the paste buffer while the
  // editor is in group editing; any other mode would let them replace the schematic.
  CadEditorMode = kCadModeGroupMove;
  return plat::DialogBox(EditGroupComponentTemplate(), owner, EditGroupComponent);
}

void InstallGroupImportSteps(const GroupImportSteps& steps) {
  ImportSteps = steps;
}

}  // namespace kv
