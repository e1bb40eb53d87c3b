// Page "TAB_FEM_Freq" (tab "SPL @ Fo" of the FEM container): an empty page of its template's size
// until the FEM room model is built; its procedure handles nothing yet.
// Header-only until the page is built.
#pragma once

#include "platform/window.h"

namespace kv {

inline plat::LResult TAB_FEM_Freq(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

}  // namespace kv
