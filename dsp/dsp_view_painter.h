// Seam of the digital filter, equalizer, transfer-function and room-correction
// views: one painter and the room-correction cursor. Until those screens are
// built they draw nothing and report no cursor. Header-only while this folder
// has no library of its own.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Painter of the DSP view windows. Draws nothing yet.
inline void PaintPendingDspView(plat::Hwnd, plat::Dc&) {}
// Room-correction cursor by key: the cursor bin, or -1 when there is none.
inline int32_t DrawRoomCorrectionCursorA(uint32_t) {
  return -1;
}
// Room-correction cursor following the mouse.
inline void DrawRoomCorrectionCursorB(plat::Message, plat::LParam) {}

}  // namespace kv
