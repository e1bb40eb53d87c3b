/*
 * Carries what the Delaunay pages share: the warning box, drawing into a model window, parsing the
 * grid sizes, clearing and message handling. Each drawing context taken here is released in the
 * same function, after the drawing. Page messages go on to `RoomPageMessage` with the page's own
 * handlers, "Print" being taken out on the way.
 */
#include "room/screens/tab_del_page_common.h"

#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/room_store.h"
#include "resources/dialog_del_pages.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_views.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_sweep.h"
#include "room/screens/tab_fem_page_common.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {

void ShowDelMessage(const char* text) {
  plat::MessageBox(FrameWindow, text, kRoomPageCaption, plat::MbIcon::Warning, plat::MbButtons::Ok);
}

bool DrawIntoDelWindow(int32_t windowId, const std::function<void(plat::Dc&)>& draw) {
  if (!IsOpen(windowId)) return false;
  BringToTop(windowId);
  const plat::Hwnd window = WindowHandle(windowId);
  plat::Dc* dc = plat::GetDc(window);
  // True reports that the window was open, not that `draw` ran: without a context the window has
  // still been raised.
  if (dc == nullptr) return true;
  draw(*dc);
  plat::ReleaseDc(window, dc);
  return true;
}

void ParseDelGridSizes() {
  if (DelModel == nullptr) return;
  const DelModelRecord& d = *DelModel;
  // The X field's size is passed for all three texts, so the three fields must keep equal lengths.
  ParseRoomElementSize(d.gridSizeXText, d.gridSizeYText, d.gridSizeZText, sizeof d.gridSizeXText);
}

namespace {

// The model reset, drawing the empty frame on window `windowId`'s picture while it is open: the
// floor plan's at its own size, the floor mesh's fitted to the window.
void ResetDelModelOn(int32_t windowId) {
  const plat::Hwnd window = IsOpen(windowId) ? WindowHandle(windowId) : nullptr;
  plat::Dc* dc = window != nullptr ? plat::GetDc(window) : nullptr;
  const bool plan = windowId == kWinDelaunayFloorPlan;
  // The reset runs even with the window closed, then with a null context. The floor mesh is
  // painted after it, so the picture shows the reset model.
  ResetDelModel(plan ? dc : nullptr);
  if (dc != nullptr && !plan) PaintFloorMesh(*dc);
  if (dc != nullptr) plat::ReleaseDc(window, dc);
}

}  // namespace

void ClearDelModelFromPage(const std::function<void()>& after) {
  ResetDelModelOn(kWinDelaunayFloorMesh);
  DrawIntoDelWindow(kWinDelaunayModes, [](plat::Dc& dc) { PaintDel3dAxes(dc); });
  // Runs between the two resets, so whatever `after` writes into the record is still followed by
  // the second one.
  after();
  ResetDelModelOn(kWinDelaunayFloorPlan);
  if (IsOpen(kWinDelaunayFloorPlan)) BringToTop(kWinDelaunayFloorPlan);
}

plat::LResult DelPageMessage(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                             void (*initialise)(plat::Hwnd),
                             void (*command)(plat::Hwnd, int32_t id, uint32_t code),
                             int32_t duringSweep, void (*left)(plat::Hwnd, int32_t)) {
  return RoomPageMessage(
      page, message, wParam, DelModel != nullptr, initialise,
      [command](plat::Hwnd p, int32_t id, uint32_t code) {
        if (id == kDelPagePrintId)
          PrintRoomPage(p);
        else
          command(p, id, code);
      },
      duringSweep, left);
}

}  // namespace kv
