// Seam of the enclosure screens' views not built yet: one painter for the dipole
// polar windows, which draws nothing until those screens are built.
#pragma once

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Painter of the enclosure view windows not built yet. Draws nothing.
inline void PaintPendingEnclosureView(plat::Hwnd, plat::Dc&) {}

}  // namespace kv
