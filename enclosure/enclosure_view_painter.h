// Seam of the enclosure screens' views: one painter (time domain, optimizer
// and dipole polar windows), one page procedure for the curve pages of the
// enclosure design window, and the scale dialog "VerticalResolution". Until
// the enclosure screens are built they draw and do nothing. Header-only while
// this folder has no library of its own.
#pragma once

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Painter of the enclosure view windows. Draws nothing yet.
inline void PaintPendingEnclosureView(plat::Hwnd, plat::Dc&) {}
// Page procedure of every "TAB_BOX_Spl" curve page: an empty page yet.
inline plat::LResult PendingEnclosurePageProc(plat::Hwnd, plat::Message, plat::WParam,
                                              plat::LParam) {
  return 0;
}
// The modal scale dialog "VerticalResolution", owned by `owner`. Shows nothing yet.
inline void RunVerticalResolutionDialog(plat::Hwnd) {}

}  // namespace kv
