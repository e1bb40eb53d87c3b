// Page "TAB_FEM_Modes" (tab "Modes" of the FEM container): an empty page of its template's size
// until the FEM room model is built; its procedure handles nothing yet.
// Header-only until the page is built.
#pragma once

#include "platform/window.h"

namespace kv {

inline plat::LResult TAB_FEM_Modes(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

}  // namespace kv
