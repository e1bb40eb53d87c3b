/*
 * Turns the caret of a mode list into a row that holds a mode, walking up over unused rows, and
 * answers in two passes when the caret stands past the last mode.
 */
#include "room/screens/mode_list_caret.h"

#include "platform/controls.h"

namespace kv {

int32_t ModeListCaretRow(plat::Hwnd dialog, int32_t listId, const char (*rows)[kModeRowBytes],
                         int32_t rowCount, uint32_t code) {
  int32_t row = plat::ListGetCaretIndex(dialog, listId);
  if (row < 0 || row >= rowCount) return -1;
  if (ModeRowUsed(rows[row])) return row;
  while (row > 0 && !ModeRowUsed(rows[row])) --row;
  if (!ModeRowUsed(rows[row])) return -1;
  // With modes in rows 0 to 3 and the caret on 9, the first pass posts and returns -1; the posted
  // one walks to 3 again, selects it and returns 3.
  if (code != kSelectLastModeCode) {
    plat::PostMessage(dialog, plat::Msg::Command, plat::MakeWParam(uint32_t(listId), kSelectLastModeCode));
    return -1;
  }
  plat::ListSetCurSel(dialog, listId, row);
  return row;
}

}  // namespace kv
