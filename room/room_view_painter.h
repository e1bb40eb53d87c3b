// Seam of the room screens' views (image method, FEM and Delaunay models):
// one painter and the Delaunay floor-plan editing handler. Until the room models'
// screens are built they draw and do nothing.
#pragma once

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Painter of every room view window. Draws nothing yet.
void PaintPendingRoomView(plat::Hwnd window, plat::Dc& dc);
// Edits the Delaunay floor plan with the mouse.
void EditFloorPlan(plat::Message message, plat::LParam lParam);

}  // namespace kv
