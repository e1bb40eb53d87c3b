/*
 * Lists a room model's absorption rows on a page and edits one of them in a modal dialog. A single
 * set of functions serves both models: TargetOf turns the model kind into pointers to its row
 * texts, its coefficients and its edited-row index. EditNodeAbsorption stores the list's caret row
 * in that index before it opens the dialog, and the dialog procedure reads it back from there.
 * Once the dialog has closed, the list row is rebuilt from the stored text.
 */
#include "room/screens/node_absorption_dialog.h"

#include <string>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_fem_pages.h"
#include "room/fem/room_absorption.h"
#include "room/fem/room_value_texts.h"
#include "room/screens/tab_del_page_common.h"
#include "room/screens/tab_fem_page_common.h"
#include "shell/frame.h"

namespace kv {

// The row being edited, kept outside the dialog because its procedure is passed no row;
// EditNodeAbsorption sets it before the dialog opens.
int32_t FemAbsorptionRow = 0;
int32_t DelAbsorptionRow = 0;

namespace node_absorption_dialog {

// The dialog's caption, which its title follows with the node edited.
constexpr const char* kAbsorptionTitle = "Enter Absorption Coefficient";

// Characters the coefficient's part of a row keeps.
constexpr int32_t kEntryChars = kRoomAbsorptionRowBytes - 7;

// Points at the model's own storage, so a write through it changes the model itself. Only `rows`
// can be null; the other two point at globals.
struct Target {
  char (*rows)[kRoomAbsorptionRows][kRoomAbsorptionRowBytes];
  float (*coefficients)[kRoomAbsorptionRows];
  int32_t* row;
};

// Null rows while the model's record is not allocated.
Target TargetOf(RoomModelKind model) {
  if (model == RoomModelKind::Fem)
    return {FemModel != nullptr ? &FemModel->absorptionRows : nullptr, &FemAbsorptionCoefficients,
            &FemAbsorptionRow};
  return {DelModel != nullptr ? &DelModel->absorptionRows : nullptr, &DelAbsorptionCoefficients,
          &DelAbsorptionRow};
}

bool RowInTable(int32_t row) {
  return row >= 0 && row < kRoomAbsorptionRows;
}

plat::LResult EnterNodeAbsorption(RoomModelKind model, plat::Hwnd dialog, plat::Message message,
                                  plat::WParam wParam) {
  const Target t = TargetOf(model);
  switch (message) {
    case plat::Msg::InitDialog: {
      const plat::Hwnd edit = plat::GetDlgItem(dialog, kAbsorptionEditId);
      if (t.rows != nullptr && RowInTable(*t.row)) {
        // The editable text starts at byte 6 of the row. The size passed shrinks by the same 6, so
        // the read cannot run past the row's end.
        const char(&row)[kRoomAbsorptionRowBytes] = (*t.rows)[*t.row];
        plat::SetDlgItemText(dialog, kAbsorptionEditId,
                             std::string(FieldText(row + 6, sizeof row - 6)));
        // The title names the node the row holds, and shows whole.
        plat::SetWindowText(dialog, std::string(kAbsorptionTitle) + ": Node " +
                                        std::to_string(*t.row));
        plat::WidenToShowTitle(dialog);
      }
      if (edit != nullptr) plat::SetFocus(edit);
      return 0;  // the focus is set here
    }
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      if (id == kAbsorptionDoneId) {
        // A coefficient refused (no number, out of range, more than the row keeps) leaves the
        // row as it was: the edit gets the row's text back and the dialog stays open.
        const std::string text = plat::GetDlgItemText(dialog, kAbsorptionEditId);
        double value = 0.0;
        // One check both judges the text and yields the number: the lambda hands
        // AbsorptionTextFault the address of `value`, which is stored further down only when no
        // fault came back.
        const std::string problem = RoomEditTextFault(
            "Absorption Coefficient", text, kEntryChars,
            [&value](const std::string& t) { return AbsorptionTextFault(t, &value); });
        if (!problem.empty()) {
          if (t.rows != nullptr && RowInTable(*t.row)) {
            const char(&row)[kRoomAbsorptionRowBytes] = (*t.rows)[*t.row];
            plat::SetDlgItemText(dialog, kAbsorptionEditId,
                                 std::string(FieldText(row + 6, sizeof row - 6)));
          }
          ShowDelMessage(problem.c_str());
          return 0;
        }
        // Without a record nothing is stored, yet the dialog still closes.
        if (t.rows != nullptr)
          SetNodeAbsorption(*t.rows, *t.coefficients, *t.row, float(value));
        plat::EndDialog(dialog, 1);
      } else if (id == plat::kIdCancel) {
        plat::EndDialog(dialog, 0);
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace node_absorption_dialog

namespace nad = node_absorption_dialog;

// The dialog procedure's signature has no place for a model, so each model gets its own thin
// procedure that supplies it.
plat::LResult EnterFemNodeAbsorption(plat::Hwnd dialog, plat::Message message,
                                     plat::WParam wParam, plat::LParam) {
  return nad::EnterNodeAbsorption(RoomModelKind::Fem, dialog, message, wParam);
}

plat::LResult EnterDelNodeAbsorption(plat::Hwnd dialog, plat::Message message,
                                     plat::WParam wParam, plat::LParam) {
  return nad::EnterNodeAbsorption(RoomModelKind::Del, dialog, message, wParam);
}

// The list is emptied even when the model has no record, so no stale rows stay on the page.
// Otherwise the coefficients are handed to ParseAbsorptionRows along with the texts just listed.
void ShowNodeAbsorptionRows(plat::Hwnd page, int32_t listId, RoomModelKind model) {
  const nad::Target t = nad::TargetOf(model);
  plat::ListResetContent(page, listId);
  if (t.rows == nullptr) return;
  for (const auto& row : *t.rows) plat::ListAddString(page, listId, std::string(FieldText(row)));
  ParseAbsorptionRows(*t.rows, *t.coefficients);
}

void EditNodeAbsorption(plat::Hwnd page, int32_t listId, RoomModelKind model) {
  const nad::Target t = nad::TargetOf(model);
  const int32_t row = plat::ListGetCaretIndex(page, listId);
  // A caret of -1 (no row) fails the range test too, so the stored index changes only to a row of
  // the table.
  if (t.rows == nullptr || !nad::RowInTable(row)) return;
  *t.row = row;
  // Beside the row it edits.
  if (const plat::Rect at = plat::ListItemScreenRect(page, listId, row); at.Width() > 0)
    plat::OpenNextDialogNear(at);
  plat::DialogBox(FemMatrixDumpingTemplate(), FrameWindow,
                  model == RoomModelKind::Fem ? EnterFemNodeAbsorption : EnterDelNodeAbsorption);
  // Done after a cancel as well, since the dialog's result is not looked at; the row then gets its
  // unchanged text back. Deleting first and inserting at the same index leaves the rows below
  // where they were.
  plat::ListDeleteString(page, listId, row);
  plat::ListInsertString(page, listId, row, std::string(FieldText((*t.rows)[row])));
  plat::ListSetCurSel(page, listId, row);
}

// Without a record the list stays as it is, whereas ShowNodeAbsorptionRows would empty it.
void ResetNodeAbsorption(plat::Hwnd page, int32_t listId, RoomModelKind model) {
  const nad::Target t = nad::TargetOf(model);
  if (t.rows == nullptr) return;
  ResetAbsorptionRows(*t.rows, *t.coefficients);
  ShowNodeAbsorptionRows(page, listId, model);
}

}  // namespace kv
