// Seam of the system screens' views not built yet (optimizer and polar windows): one painter
// that draws nothing. Header-only.
#pragma once

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Painter of the system view windows. Draws nothing yet.
inline void PaintPendingSystemView(plat::Hwnd, plat::Dc&) {}

}  // namespace kv
