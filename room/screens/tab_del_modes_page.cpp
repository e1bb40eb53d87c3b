/*
 * Solves the Delaunay model's room modes, lists them and draws the picked one in the 3-D window.
 * `DelPageMessage` is handed `Initialise` and `Command`, and `Command` picks the action by control
 * id. `modelState` sets the order: a solve is accepted only at 3, a row is drawn only at 4.
 * `DelSelectedMode` ties list and picture together: a pick stores it, and each refill of the list
 * looks for its row.
 */
#include "room/screens/tab_del_modes_page.h"

#include <string>

#include "platform/controls.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_del_pages.h"
#include "room/del/del_room_modes.h"
#include "room/del/del_views.h"
#include "room/del/del_wedge_element.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_text_rows.h"
#include "room/screens/mode_list_caret.h"
#include "room/screens/tab_del_page_common.h"
#include "shell/window_blocks.h"

namespace kv {
namespace tab_del_modes_page {

// The record's 100 rows into the list, the row of `DelSelectedMode` selected.
void ShowModeRows(plat::Hwnd dialog) {
  const DelModelRecord& d = *DelModel;
  plat::ListResetContent(dialog, kDelModesListId);
  int32_t selected = -1;
  for (int32_t r = 0; r < kRoomModeRows; ++r) {
    plat::ListAddString(dialog, kDelModesListId, std::string(FieldText(d.modeRows[r])));
    // The first used row with the selected index wins. `r` is the list position, while
    // `ModeRowIndex` gives the mode the row stands for, so the two are compared through the row's
    // text.
    if (selected < 0 && ModeRowUsed(d.modeRows[r]) && ModeRowIndex(d.modeRows[r]) == DelSelectedMode)
      selected = r;
  }
  if (selected >= 0) plat::ListSetCurSel(dialog, kDelModesListId, selected);
}

void Initialise(plat::Hwnd dialog) {
  ShowModeRows(dialog);
  plat::CheckDlgButton(dialog, kDelModesFrameNodesId, DelModel->frameNodes == 1);
  ParseDelGridSizes();
  if (IsOpen(kWinDelaunayModes)) {
    BringToTop(kWinDelaunayModes);
    InvalidateIfOpen(kWinDelaunayModes);
  }
}

void CalculateModes(plat::Hwnd dialog) {
  DelModelRecord& d = *DelModel;
  // The sizes of this model's grid texts (the brick model's pages share the floats).
  ParseDelGridSizes();
  // Negated as a whole so that a NaN size is refused like zero or a negative one; three `<= 0`
  // tests would let NaN through.
  if (!(RoomElementSize[0] > 0.0f && RoomElementSize[1] > 0.0f && RoomElementSize[2] > 0.0f)) {
    ShowDelMessage(kDelGridInvalid);
    return;
  }
  if (!IsOpen(kWinDelaunayModes)) return;
  // The Mesh page's `CalculateMesh` leaves 3 on success. State 4 is refused here too, so a solved
  // model must be cleared and meshed again first.
  if (d.modelState != 3) {
    ShowDelMessage(kDelNoMeshText);
    return;
  }
  SolveRoomModes(dialog);
  d.nodeEditMode = 0.0f;
}

// The mode of the caret row drawn, once modes exist.
void ShowRowMode(plat::Hwnd dialog, uint32_t code) {
  const DelModelRecord& d = *DelModel;
  if (d.modelState != 4) return;
  const int32_t row = ModeListCaretRow(dialog, kDelModesListId, d.modeRows, kRoomModeRows, code);
  if (row < 0) return;
  // Stored before drawing, since the capture-less lambda below reads the global.
  DelSelectedMode = ModeRowIndex(d.modeRows[row]);
  DrawIntoDelWindow(kWinDelaunayModes,
                    [](plat::Dc& dc) { ProjectRoomMesh3d(dc, DelSelectedMode); });
}

void Command(plat::Hwnd dialog, int32_t id, uint32_t code) {
  DelModelRecord& d = *DelModel;
  switch (id) {
    case kDelModesCalculateId:
      CalculateModes(dialog);
      return;
    case kDelModesListId:
      ShowRowMode(dialog, code);
      return;
    case kDelModesFrameNodesId:
      d.frameNodes = d.frameNodes == 1 ? 0 : 1;
      plat::CheckDlgButton(dialog, id, d.frameNodes == 1);
      InvalidateIfOpen(kWinDelaunayModes);
      return;
    case kDelPageClearId:
      // The rows are overwritten before the list is refilled, otherwise it would show the old
      // modes again.
      ClearDelModelFromPage([dialog] {
        FillTexts(DelModel->modeRows, "***");
        ShowModeRows(dialog);
      });
      return;
    default:
      return;
  }
}

}  // namespace tab_del_modes_page

plat::LResult TAB_DEL_Modes(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam) {
  return DelPageMessage(dialog, message, wParam, tab_del_modes_page::Initialise,
                        tab_del_modes_page::Command);
}

}  // namespace kv
