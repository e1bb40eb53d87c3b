// Seam of the system screens' views: one painter (time domain, optimizer and
// polar windows) and one page procedure for the pages of the system
// frequency-domain window. Until the system screens are built they draw and do
// nothing. Header-only while this folder has no library of its own.
#pragma once

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Painter of the system view windows. Draws nothing yet.
inline void PaintPendingSystemView(plat::Hwnd, plat::Dc&) {}
// Page procedure of every "TAB_CAD_Spl" page of the system window: empty yet.
inline plat::LResult PendingSystemPageProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

}  // namespace kv
