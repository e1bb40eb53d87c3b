// Seam of the room screens' views (image method, FEM and Delaunay models):
// one painter and the floor-plan editing handlers. Until the room models'
// screens are built they draw and do nothing.
#pragma once

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Painter of every room view window. Draws nothing yet.
void PaintPendingRoomView(plat::Hwnd window, plat::Dc& dc);
// Marks or clears the FEM floor-plan cell under the pointer.
void MarkFloorPlanCellAtCursor(plat::Message message, plat::LParam lParam);
// Edits the Delaunay floor plan with the mouse.
void EditFloorPlan(plat::Message message, plat::LParam lParam);

}  // namespace kv
