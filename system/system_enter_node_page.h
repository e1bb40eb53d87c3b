// Page "SystemEnterNode" (tab "Nodes" of the system plot control and of the system optimizer
// container): an empty page of its template's size until the system plots is built; its procedure
// handles nothing yet. Header-only until the page is built.
#pragma once

#include "platform/window.h"

namespace kv {

inline plat::LResult SystemEnterNode(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

}  // namespace kv
