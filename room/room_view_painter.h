// Seam of the room screens' views (FEM and Delaunay models) that are not built
// yet: one painter that draws nothing.
#pragma once

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Painter of every room view window. Draws nothing yet.
void PaintPendingRoomView(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
