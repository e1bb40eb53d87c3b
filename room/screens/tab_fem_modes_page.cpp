/*
 * Runs the room mode calculation from the Modes page and lets the user view its results. The list
 * is filled from the record's modeRows, and the row at the caret is turned into SelectedFemMode,
 * which is drawn at once into the solid-model window. The layer edit feeds the record's
 * modeLayerText, checked again before the layer map is shown. FemPageMessage does the dispatching
 * and keeps commands away while there is no model or a sweep runs.
 */
#include "room/screens/tab_fem_modes_page.h"

#include <string>

#include "platform/controls.h"
#include "platform/draw.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_fem_pages.h"
#include "room/fem/fem_layer_maps.h"
#include "room/fem/fem_room_solves.h"
#include "room/fem/fem_solid_views.h"
#include "room/fem/room_sweep.h"
#include "room/fem/room_text_rows.h"
#include "room/screens/mode_list_caret.h"
#include "room/fem/room_value_texts.h"
#include "room/screens/tab_fem_page_common.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

// The layer edit left, or read before "Show", holding a text longer than a layer's: the
// refusal, the record's text back in the edit. True when refused.
bool RefuseModeLayerEdit(plat::Hwnd dialog) {
  // Safe to dereference only because edits left and commands reach the page when a model exists.
  FemModelRecord& f = *FemModel;
  return RefuseFemLayerEdit(dialog, kFemModesLayerEditId, "Mode Layer", f.modeLayerText,
                            sizeof f.modeLayerText);
}

void FemModesEditLeft(plat::Hwnd dialog, int32_t id) {
  if (id == kFemModesLayerEditId) RefuseModeLayerEdit(dialog);
}

void FemModesInitialise(plat::Hwnd dialog) {
  if (FemModel == nullptr) return;
  FemModelRecord& f = *FemModel;
  plat::ListResetContent(dialog, kFemModesListId);
  // Filled from the record, so the rows it already holds appear again whenever the page is opened.
  for (const auto& row : f.modeRows) plat::ListAddString(dialog, kFemModesListId, std::string(FieldText(row)));
  ResetRoomLayerEdit(dialog, kFemModesLayerEditId);
  plat::SetDlgItemText(dialog, kFemModesLayerEditId, std::string(FieldText(f.modeLayerText)));
  ShowFemEnhancedFlag(dialog);
}

// The mode of the caret row, drawn into the solid-model window now.
void FemModesShowRow(plat::Hwnd dialog, uint32_t code) {
  // The notification code goes along so that ModeListCaretRow can decide whether this event picks
  // a row; a negative result leaves the selection and the drawing as they were.
  const int32_t row = ModeListCaretRow(dialog, kFemModesListId, FemModel->modeRows, kRoomModeRows, code);
  if (row < 0) return;
  // Set before the window test, so the choice is kept even when the solid-model window is closed.
  SelectedFemMode = ModeRowIndex(FemModel->modeRows[row]);
  if (!IsOpen(kWinFemSolidModel)) return;
  const plat::Hwnd window = WindowHandle(kWinFemSolidModel);
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return;
  // Drawn directly into the window's context, without waiting for a repaint; the context is
  // released right after.
  DrawFemSolidModelModes(*dc, SelectedFemMode);
  plat::ReleaseDc(window, dc);
}

void FemModesCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  FemModelRecord& f = *FemModel;
  switch (id) {
    case kFemModesCalculateId:
      CalculateFemRoomModes(dialog);
      return;
    case kFemModesListId:
      FemModesShowRow(dialog, code);
      return;
    case kFemModesLayerEditId:
      TakeRoomLayerEdit(dialog, id, f.modeLayerText, sizeof f.modeLayerText);
      return;
    case kFemModesLayerShowId:
      // An overlong text stops here with its message, and the map is not shown until the user
      // presses the button again.
      if (RefuseModeLayerEdit(dialog)) return;
      ShowFemModeLayerMap();
      return;
    case kFemPageClearId:
      ClearFemModelFromPage();
      return;
    default:
      HandleFemPageCommon(dialog, id);
      return;
  }
}

}  // namespace

plat::LResult TAB_FEM_Modes(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam) {
  return FemPageMessage(dialog, message, wParam, FemModesInitialise,
                        [](plat::Hwnd page, int32_t id, uint32_t code) { FemModesCommand(page, id, code); },
                        FemModesEditLeft);
}

}  // namespace kv
