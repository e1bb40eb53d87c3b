#include "room/screens/tab_del_mesh_page.h"

#include <cstdio>
#include <string>

#include "platform/controls.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_del_pages.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesher.h"
#include "room/del/del_numbering.h"
#include "room/del/del_presets.h"
#include "room/del/del_views.h"
#include "room/fem/fem_assembly.h"
#include "room/screens/node_absorption_dialog.h"
#include "room/screens/tab_del_page_common.h"
#include "room/fem/room_value_texts.h"
#include "room/screens/tab_fem_page_common.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace tab_del_mesh_page {

constexpr int32_t kEditChars = 7;  // grid sizes, insertion point
constexpr int32_t kEditModeIds[3] = {kDelMeshAddNodeId, kDelMeshDeleteNodeId,
                                     kDelMeshInsertNodeId};
constexpr float kEditModes[3] = {kDelAddNode, kDelDeleteNode, kDelInsertNode};

// The grid texts and the resolution as the record has them (a preset or a reset wrote them).
void ShowGridAndResolution(plat::Hwnd dialog) {
  const DelModelRecord& d = *DelModel;
  plat::SetDlgItemText(dialog, kDelMeshGridXId, std::string(FieldText(d.gridSizeXText)));
  plat::SetDlgItemText(dialog, kDelMeshGridYId, std::string(FieldText(d.gridSizeYText)));
  plat::SetDlgItemText(dialog, kDelMeshGridZId, std::string(FieldText(d.gridSizeZText)));
  if (d.meshResolution >= 0 && d.meshResolution < 4)
    plat::ListSetCurSel(dialog, kDelMeshResolutionListId, d.meshResolution);
}

void ShowEditMode(plat::Hwnd dialog) {
  for (int32_t k = 0; k < 3; ++k)
    plat::CheckDlgButton(dialog, kEditModeIds[k], DelModel->nodeEditMode == kEditModes[k]);
}

// The grid size edits' typing, none under way when the page starts.
RoomSizeEditState g_gridEditStates[3];
// The last "Insert After Node" text that passed its check: what a refused text gives way to.
std::string g_insertAccepted;

std::string InsertAfterCheck(const std::string& text) {
  return DelInsertAfterTextFault(text);
}

// The insertion point as the record has it (a reset, a preset or a file set it), accepted.
void ShowInsertionPoint(plat::Hwnd dialog) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", DelModel->insertAfterNode);
  g_insertAccepted = text;
  plat::SetDlgItemText(dialog, kDelMeshInsertAfterId, text);
}

void Initialise(plat::Hwnd dialog) {
  for (RoomSizeEditState& state : g_gridEditStates) state = RoomSizeEditState{};
  DelModelRecord& d = *DelModel;
  plat::ListResetContent(dialog, kDelMeshResolutionListId);
  for (const char* row : kDelMeshResolutionRows)
    plat::ListAddString(dialog, kDelMeshResolutionListId, row);
  ShowGridAndResolution(dialog);
  ShowNodeAbsorptionRows(dialog, kDelMeshAbsorptionListId, RoomModelKind::Del);
  plat::ListResetContent(dialog, kDelMeshFinishListId);
  for (const FemInteriorFinishRow& row : kFemInteriorFinishes)
    plat::ListAddString(dialog, kDelMeshFinishListId, row.text);
  plat::ListSetCurSel(dialog, kDelMeshFinishListId, FemInteriorFinish);
  plat::ListResetContent(dialog, kDelMeshLoadModelListId);
  for (const char* row : kDelLoadModelRows) plat::ListAddString(dialog, kDelMeshLoadModelListId, row);
  if (d.loadModel >= 0 && d.loadModel < kDelPresetCount)
    plat::ListSetCurSel(dialog, kDelMeshLoadModelListId, d.loadModel);
  ParseDelGridSizes();
  ShowEditMode(dialog);
  ShowInsertionPoint(dialog);
  ResetRoomLayerEdit(dialog, kDelMeshNodeLayerId);
  plat::SetDlgItemText(dialog, kDelMeshNodeLayerId, std::string(FieldText(d.layerText)));
}

// "Load Model": the preset drawn on the floor plan, which must be open.
void LoadModel(plat::Hwnd dialog, int32_t row) {
  if (row < 0 || row >= kDelPresetCount) return;
  DelModel->loadModel = row;
  if (!IsOpen(kWinDelaunayFloorPlan)) return;
  BringToTop(kWinDelaunayFloorPlan);
  SelectDelLoadModel(row);
  ShowGridAndResolution(dialog);
  ShowInsertionPoint(dialog);
}

void CalculateMesh(plat::Hwnd dialog) {
  DelModelRecord& d = *DelModel;
  if (!IsOpen(kWinDelaunayFloorMesh)) return;
  int32_t refused = 0;
  DrawIntoDelWindow(kWinDelaunayFloorMesh, [&](plat::Dc& dc) {
    if (d.modelState != 2 && d.modelState != 3) {
      refused = 1;
      ShowDelMessage(kDelNotClosedText);
      return;
    }
    if (CheckFloorPlanBoundary() != 0 || MeshFloorPlanDelaunay(&dc) != 0) {
      refused = 2;
      d.modelState = 2;
    }
  });
  if (refused != 0) return;
  d.modelState = 3;
  d.nodeEditMode = 0.0f;
  ShowEditMode(dialog);
  const int32_t plane = DelLayerTextPlane();
  if (plane >= 0 && plane < kDelPlanes)
    DrawIntoDelWindow(kWinDelaunayModes, [plane](plat::Dc& dc) { PaintRoomModes(dc, plane); });
}

void NodesInLayer() {
  const int32_t plane = DelLayerTextPlane();
  if (plane < 0 || plane >= kDelPlanes) {
    ShowDelMessage(kDelNodeLayerRangeText);
    return;
  }
  DrawIntoDelWindow(kWinDelaunayFloorMesh, [](plat::Dc& dc) { PaintFloorMesh(dc); });
  DrawIntoDelWindow(kWinDelaunayModes, [plane](plat::Dc& dc) { PaintRoomModes(dc, plane); });
}

// The three grid size edits: the field each writes and the name its refusal gives.
struct GridEdit {
  int32_t id;
  const char* what;
  char* (*field)(DelModelRecord&);
};
constexpr size_t kGridFieldBytes = sizeof DelModelRecord::gridSizeXText;
constexpr GridEdit kGridEdits[] = {
    {kDelMeshGridXId, "Grid Size X", [](DelModelRecord& d) { return d.gridSizeXText; }},
    {kDelMeshGridYId, "Grid Size Y", [](DelModelRecord& d) { return d.gridSizeYText; }},
    {kDelMeshGridZId, "Grid Size Z", [](DelModelRecord& d) { return d.gridSizeZText; }},
};
RoomSizeEditState& GridEditStateOf(int32_t id) {
  return g_gridEditStates[id == kDelMeshGridYId ? 1 : id == kDelMeshGridZId ? 2 : 0];
}
const GridEdit& GridEditOf(int32_t id) {
  for (const GridEdit& e : kGridEdits)
    if (e.id == id) return e;
  return kGridEdits[0];
}

// The node plane's edit left, or read before a command, holding a text longer than a plane's:
// the refusal, the record's text back in the edit. True when refused.
bool RefuseNodeLayerEdit(plat::Hwnd dialog) {
  DelModelRecord& d = *DelModel;
  const std::string problem =
      LeaveRoomLayerEdit(dialog, kDelMeshNodeLayerId, "Node Layer", d.layerText, sizeof d.layerText);
  if (!problem.empty()) ShowDelMessage(problem.c_str());
  return !problem.empty();
}

// A grid edit left holding a size out of range: the refusal, the record's text back in the edit.
// The insertion point left holding a refused text: the refusal, its last accepted text back.
void EditLeft(plat::Hwnd dialog, int32_t id) {
  if (id == kDelMeshNodeLayerId) {
    RefuseNodeLayerEdit(dialog);
    return;
  }
  if (id == kDelMeshInsertAfterId) {
    const std::string problem = RefuseRoomCheckedEdit(dialog, id, kEditChars, "Insert After Node",
                                                      InsertAfterCheck, g_insertAccepted);
    if (!problem.empty()) ShowDelMessage(problem.c_str());
    return;
  }
  if (id != kDelMeshGridXId && id != kDelMeshGridYId && id != kDelMeshGridZId) return;
  const GridEdit& e = GridEditOf(id);
  const std::string problem = LeaveRoomSizeEdit(dialog, id, kEditChars, e.what,
                                                e.field(*DelModel), kGridFieldBytes,
                                                GridEditStateOf(id));
  if (!problem.empty()) {
    ParseDelGridSizes();
    ShowDelMessage(problem.c_str());
  }
}

void Command(plat::Hwnd dialog, int32_t id, uint32_t code) {
  DelModelRecord& d = *DelModel;
  for (int32_t k = 0; k < 3; ++k) {
    if (id != kEditModeIds[k]) continue;
    d.nodeEditMode = kEditModes[k];
    ShowEditMode(dialog);
    return;
  }
  switch (id) {
    case kDelMeshGridXId:
    case kDelMeshGridYId:
    case kDelMeshGridZId:
      TakeRoomSizeEdit(dialog, id, kEditChars, GridEditOf(id).field(d), kGridFieldBytes,
                       GridEditStateOf(id));
      ParseDelGridSizes();
      return;
    case kDelMeshInsertAfterId:
      // Stored only while the whole text passes: a click on the plan inserts after the last
      // point accepted.
      if (TakeRoomCheckedEdit(dialog, id, kEditChars, InsertAfterCheck, g_insertAccepted))
        DelInsertAfterTextFault(g_insertAccepted, &d.insertAfterNode);
      return;
    case kDelMeshNodeLayerId:
      TakeRoomLayerEdit(dialog, id, d.layerText, sizeof d.layerText);
      return;
    case kDelMeshResolutionListId: {
      const int32_t row = plat::ListGetCaretIndex(dialog, id);
      if (row >= 0 && row < 4) d.meshResolution = row;
      return;
    }
    case kDelMeshFinishListId: {
      const int32_t row = plat::ListGetCaretIndex(dialog, id);
      if (row >= 0 && row < 5) FemInteriorFinish = row;
      return;
    }
    case kDelMeshLoadModelListId:
      // A pick loads the plan; a double click loads the picked row again (after "Clear").
      if (code == plat::Notification::SelChange || code == plat::Notification::DblClk)
        LoadModel(dialog, plat::ListGetCaretIndex(dialog, id));
      return;
    case kDelMeshCalculateId:
      if (RefuseNodeLayerEdit(dialog)) return;
      CalculateMesh(dialog);
      return;
    case kDelMeshNodeLayerShowId:
      if (RefuseNodeLayerEdit(dialog)) return;
      NodesInLayer();
      return;
    case kDelPageClearId:
      ClearDelModelFromPage([dialog] {
        ShowGridAndResolution(dialog);
        ShowInsertionPoint(dialog);
      });
      return;
    case kDelMeshAbsorptionListId:
      if (code == plat::Notification::DblClk)
        EditNodeAbsorption(dialog, kDelMeshAbsorptionListId, RoomModelKind::Del);
      return;
    case kDelMeshAbsorptionResetId:
      ResetNodeAbsorption(dialog, kDelMeshAbsorptionListId, RoomModelKind::Del);
      return;
    default:
      return;
  }
}

}  // namespace tab_del_mesh_page

plat::LResult TAB_DEL_Mesh(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam) {
  return DelPageMessage(dialog, message, wParam, tab_del_mesh_page::Initialise,
                        tab_del_mesh_page::Command, 0, tab_del_mesh_page::EditLeft);
}

}  // namespace kv
