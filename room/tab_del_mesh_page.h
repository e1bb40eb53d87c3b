// Page "TAB_DEL_Mesh" (tab "Mesh" of the Delaunay FEM container): an empty page of its template's
// size until the Delaunay room model is built; its procedure handles nothing yet. Header-only until
// the page is built.
#pragma once

#include "platform/window.h"

namespace kv {

inline plat::LResult TAB_DEL_Mesh(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

}  // namespace kv
