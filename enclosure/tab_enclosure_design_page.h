// Page "TAB_Enclosure_Design" (tab "Enclosure" of the enclosure container): an empty page of its
// template's size until the enclosure design screen is built; its procedure handles nothing yet.
// Header-only until the page is built.
#pragma once

#include "platform/window.h"

namespace kv {

inline plat::LResult TAB_Enclosure_Design(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

}  // namespace kv
