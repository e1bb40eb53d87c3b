/*
 * Registers a window class, then creates a visible child window of it on a dialog page, sized and
 * placed by the rectangle of one of the page's controls.
 */
#include "measurement/screens/control_overlay.h"

#include "platform/dialog.h"

namespace kv {

plat::Hwnd OverlayControl(plat::Hwnd page, int32_t controlId, const char* className,
                          plat::WndProc proc) {
  plat::WindowClass wc;
  wc.name = className;
  wc.proc = proc;
  plat::RegisterClass(wc);
  const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(page, controlId));
  return plat::CreateWindow(className, "", plat::kStyleVisible, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, page);
}

}  // namespace kv
