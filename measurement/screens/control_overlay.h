// Panes the measurement pages paint themselves (the sweep page's level meter
// and progress strip, the decay page's impulse preview): a window of its own
// class laid over a placeholder control of the page's dialog.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// A window procedure that paints with `Paint` (after validating the window)
// and leaves every other message to the default.
template <void (*Paint)(plat::Hwnd)>
plat::LResult PaintOnlyProc(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  if (m == plat::Msg::Paint) {
    plat::BeginPaint(w);
    plat::EndPaint(w);
    Paint(w);
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

// A visible child of `page` of class `className` (registered on first use;
// a second registration is refused, harmlessly) over the window rectangle
// of the page's control `controlId`.
plat::Hwnd OverlayControl(plat::Hwnd page, int32_t controlId, const char* className,
                          plat::WndProc proc);

}  // namespace kv
