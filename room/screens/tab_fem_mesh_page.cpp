/*
 * Connects the Mesh page's controls with the FemModel record. FemPageMessage sends start-up to
 * FemMeshInitialise, which fills the controls from the record, commands to FemMeshCommand, and an
 * edit that lost the focus to FemMeshEditLeft. Typed texts go into the record as they pass their
 * checks, and a refused one is reported only when its edit is left or its layer is about to be
 * shown. g_femSizeEditStates carries the size texts from the first key until then. The two layer
 * buttons draw straight onto the floor plan window, if it is open.
 */
#include "room/screens/tab_fem_mesh_page.h"

#include <string>

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_fem_pages.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_floor_plan.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_presets.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_sweep.h"
#include "room/screens/node_absorption_dialog.h"
#include "room/fem/room_value_texts.h"
#include "room/screens/tab_fem_page_common.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr char kFemMeshCaption[] = "Kelvanora Message";
constexpr int32_t kFemMeshEditChars = 7;  // element sizes

// Declared ahead because FemMeshInitialise calls it, while its body needs the states defined
// further down.
void ResetFemSizeEdits();

void FemMeshInitialise(plat::Hwnd dialog) {
  ResetFemSizeEdits();  // a new page: no typing under way
  if (FemModel == nullptr) return;
  const FemModelRecord& f = *FemModel;
  plat::SetDlgItemText(dialog, kIdFemElementSizeX, std::string(FieldText(f.elementSizeXText)));
  plat::SetDlgItemText(dialog, kIdFemElementSizeY, std::string(FieldText(f.elementSizeYText)));
  plat::SetDlgItemText(dialog, kIdFemElementSizeZ, std::string(FieldText(f.elementSizeZText)));
  // Texts kept from earlier typing are dropped before the edits are filled, so a later refusal
  // cannot bring one of them back.
  ResetRoomLayerEdit(dialog, kIdFemNodeLayer);
  ResetRoomLayerEdit(dialog, kIdFemElementLayer);
  plat::SetDlgItemText(dialog, kIdFemNodeLayer, std::string(FieldText(f.nodeLayerText)));
  plat::SetDlgItemText(dialog, kIdFemElementLayer, std::string(FieldText(f.elementLayerText)));
  ShowFemEnhancedFlag(dialog);
  plat::ListResetContent(dialog, kFemMeshLoadModelListId);
  for (const char* row : kFemLoadModelRows) plat::ListAddString(dialog, kFemMeshLoadModelListId, row);
  if (f.loadModel >= 0 && f.loadModel <= kFemUserModelRow)
    plat::ListSetCurSel(dialog, kFemMeshLoadModelListId, f.loadModel);
  plat::ListResetContent(dialog, kFemMeshFinishListId);
  for (const FemInteriorFinishRow& row : kFemInteriorFinishes)
    plat::ListAddString(dialog, kFemMeshFinishListId, row.text);
  // The finish comes from the global FemInteriorFinish, not from the model record as the load
  // model above does.
  plat::ListSetCurSel(dialog, kFemMeshFinishListId, FemInteriorFinish);
  ShowNodeAbsorptionRows(dialog, kFemMeshAbsorptionListId, RoomModelKind::Fem);
  // One byte count serves all three texts, so the X, Y and Z fields must keep the same size.
  ParseRoomElementSize(f.elementSizeXText, f.elementSizeYText, f.elementSizeZText,
                       sizeof f.elementSizeXText);
}

// A layer text names a layer only when it reads as a whole number ("x" names none).
bool FemMeshLayerIsNumber(const char* text, size_t bytes) {
  const std::string t(FieldText(text, bytes));
  // Skips leading spaces and one sign, then lets the next character decide: "  -2" stops at '-',
  // moves on to '2' and passes, while "x", "-" and an empty text fail.
  size_t i = t.find_first_not_of(' ');
  if (i != std::string::npos && (t[i] == '-' || t[i] == '+')) ++i;
  return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

// Draws on the floor plan's picture while the window is open.
template <typename Draw>
void FemMeshDrawOnPlan(Draw draw) {
  // With the window closed, or without a device context, `draw` is not called and nothing is
  // reported. The drawing is immediate, with no repaint requested, and the context is released
  // once `draw` returns.
  if (!IsOpen(kWinFemFloorPlan)) return;
  const plat::Hwnd window = WindowHandle(kWinFemFloorPlan);
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return;
  draw(*dc);
  plat::ReleaseDc(window, dc);
}

// The message appears both when the file is missing and when the viewer cannot open it. The name
// is joined on directly, so BaseDirectory has to end with its separator.
void FemMeshHelp(plat::Hwnd dialog) {
  const std::string path = std::string(BaseDirectory) + "FEM.CHM";
  if (plat::HelpFileExists(path) && plat::OpenWithViewer(path)) return;
  plat::MessageBox(dialog, kFemHelpMissingText, "", plat::MbIcon::None, plat::MbButtons::Ok);
}

// The three element size edits: the field each writes and the name its refusal gives.
struct FemSizeEdit {
  int32_t id;
  const char* what;
  // A function instead of a pointer to the text: the record is reached through FemModel at run
  // time, so the constant table can only say how to find the field in it.
  char* (*field)(FemModelRecord&);
};
// Taken from the X field but used for Y and Z as well; a change to the size of one field has to be
// made to all three.
constexpr size_t kFemSizeFieldBytes = sizeof FemModelRecord::elementSizeXText;
constexpr FemSizeEdit kFemSizeEdits[] = {
    {kIdFemElementSizeX, "Element Size X", [](FemModelRecord& f) { return f.elementSizeXText; }},
    {kIdFemElementSizeY, "Element Size Y", [](FemModelRecord& f) { return f.elementSizeYText; }},
    {kIdFemElementSizeZ, "Element Size Z", [](FemModelRecord& f) { return f.elementSizeZText; }},
};
RoomSizeEditState g_femSizeEditStates[3];
// Slots 0, 1 and 2 belong to X, Y and Z. An id that is neither Y nor Z lands on slot 0, so callers
// pass only the three size ids.
RoomSizeEditState& FemSizeEditStateOf(int32_t id) {
  return g_femSizeEditStates[id == kIdFemElementSizeY ? 1 : id == kIdFemElementSizeZ ? 2 : 0];
}
void ResetFemSizeEdits() {
  for (RoomSizeEditState& state : g_femSizeEditStates) state = RoomSizeEditState{};
}
// An unknown id falls back to the X row, which would write into the X field; callers therefore
// sort out other ids first.
const FemSizeEdit& FemSizeEditOf(int32_t id) {
  for (const FemSizeEdit& e : kFemSizeEdits)
    if (e.id == id) return e;
  return kFemSizeEdits[0];
}

// A layer edit left, or read before "Show", holding a text longer than a layer's: the refusal,
// the record's text back in the edit. True when refused.
bool RefuseMeshLayerEdit(plat::Hwnd dialog, int32_t id) {
  FemModelRecord& f = *FemModel;
  const bool node = id == kIdFemNodeLayer;
  return RefuseFemLayerEdit(dialog, id, node ? "Node Layer" : "Element Layer",
                            node ? f.nodeLayerText : f.elementLayerText,
                            node ? sizeof f.nodeLayerText : sizeof f.elementLayerText);
}

// A size edit left holding a size out of range: the refusal, the record's text back in the edit.
void FemMeshEditLeft(plat::Hwnd dialog, int32_t id) {
  if (id == kIdFemNodeLayer || id == kIdFemElementLayer) {
    RefuseMeshLayerEdit(dialog, id);
    return;
  }
  // Controls other than the edits can report a lost focus here too; without this test
  // FemSizeEditOf would treat them as the X size.
  if (id != kIdFemElementSizeX && id != kIdFemElementSizeY && id != kIdFemElementSizeZ) return;
  const FemSizeEdit& e = FemSizeEditOf(id);
  // By the time this returns, edit and record already hold the earlier text again, so only the
  // message is left to do.
  const std::string problem = LeaveRoomSizeEdit(dialog, id, kFemMeshEditChars, e.what,
                                                e.field(*FemModel), kFemSizeFieldBytes,
                                                FemSizeEditStateOf(id));
  if (!problem.empty())
    ShowFemMessage(FemMessageOwner::SolidModel, kFemMeshCaption, problem.c_str());
}

// Uses FemModel without a null test: RoomPageMessage drops commands while there is no model.
void FemMeshCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  FemModelRecord& f = *FemModel;
  switch (id) {
    case kIdFemElementSizeX:
    case kIdFemElementSizeY:
    case kIdFemElementSizeZ: {
      const FemSizeEdit& e = FemSizeEditOf(id);
      // A size that fails its check is passed over silently here, because the user may still be in
      // the middle of the number; FemMeshEditLeft reports it.
      TakeRoomSizeEdit(dialog, id, kFemMeshEditChars, e.field(f), kFemSizeFieldBytes,
                       FemSizeEditStateOf(id));
      return;
    }
    case kIdFemNodeLayer:
      TakeRoomLayerEdit(dialog, id, f.nodeLayerText, sizeof f.nodeLayerText);
      return;
    case kIdFemElementLayer:
      TakeRoomLayerEdit(dialog, id, f.elementLayerText, sizeof f.elementLayerText);
      return;
    case kFemMeshNodeLayerShowId:
      // Comes first because a refusal puts the earlier text back into the record, and the tests
      // below read that record.
      if (RefuseMeshLayerEdit(dialog, kIdFemNodeLayer)) return;
      if (FemNodeLayer() < 0 || !FemMeshLayerIsNumber(f.nodeLayerText, sizeof f.nodeLayerText)) {
        ShowFemMessage(FemMessageOwner::SolidModel, kFemMeshCaption, kFemNodeLayerRangeText);
        return;
      }
      // Tested before the numbering, so that nothing is numbered when there is no window to draw
      // on.
      if (!IsOpen(kWinFemFloorPlan)) return;
      NumberFemElementsAndNodes();
      FemMeshDrawOnPlan([](plat::Dc& dc) { DrawFemNodeLayer(dc); });
      return;
    case kFemMeshElementLayerShowId:
      if (RefuseMeshLayerEdit(dialog, kIdFemElementLayer)) return;
      if (FemElementLayer() < 0 ||
          !FemMeshLayerIsNumber(f.elementLayerText, sizeof f.elementLayerText)) {
        ShowFemMessage(FemMessageOwner::SolidModel, kFemMeshCaption, kFemElementLayerRangeText);
        return;
      }
      FemMeshDrawOnPlan([](plat::Dc& dc) {
        DrawFloorPlanLayer(dc);
        DrawElementLayerGrid(dc);
      });
      return;
    case kFemMeshCopyLayersId:
      if (f.modelState == 0) {
        ShowFemMessage(FemMessageOwner::SolidModel, kFemMeshCaption, kFemPlanNotMarkedText);
        return;
      }
      CopyFemLayerZeroToAll();
      // Layer 9 is the last element layer of the range 0 to 9. The edit and the record are both
      // set, so they agree without relying on the edit's change notification.
      plat::SetDlgItemText(dialog, kIdFemElementLayer, "9");
      CopyFieldText(f.elementLayerText, "9");
      return;
    case kFemMeshLoadModelListId:
      // A single click only moves the caret; loading a preset takes a double click. A negative row
      // means there is no row to load.
      if (code == plat::Notification::DblClk) {
        const int32_t row = plat::ListGetCaretIndex(dialog, id);
        if (row >= 0) SelectFemLoadModel(row, dialog);
      }
      return;
    case kFemMeshFinishListId: {
      const int32_t row = plat::ListGetCaretIndex(dialog, id);
      // Any notification from this list takes the caret row, so one click is enough. Only rows 0
      // to 4 are accepted, and the global keeps its value otherwise.
      if (row >= 0 && row < 5) FemInteriorFinish = row;
      return;
    }
    case kFemMeshAbsorptionListId:
      if (code == plat::Notification::DblClk)
        EditNodeAbsorption(dialog, kFemMeshAbsorptionListId, RoomModelKind::Fem);
      return;
    case kFemMeshAbsorptionResetId:
      ResetNodeAbsorption(dialog, kFemMeshAbsorptionListId, RoomModelKind::Fem);
      return;
    case kFemPageClearId:
      ClearFemModelFromPage();
      return;
    case kFemMeshHelpId:
      FemMeshHelp(dialog);
      return;
    default:
      HandleFemPageCommon(dialog, id);
      return;
  }
}

}  // namespace

plat::LResult TAB_FEM_Mesh(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam) {
  return FemPageMessage(dialog, message, wParam, FemMeshInitialise, FemMeshCommand,
                        FemMeshEditLeft);
}

}  // namespace kv
