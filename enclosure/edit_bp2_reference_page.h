// Page "EditBP2Reference" (tab "BP2" of the enclosure optimizer): an empty page of its template's
// size until the enclosure alignment optimizer is built; its procedure handles nothing yet.
// Header-only until the page is built.
#pragma once

#include "platform/window.h"

namespace kv {

inline plat::LResult EditBP2Reference(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

}  // namespace kv
