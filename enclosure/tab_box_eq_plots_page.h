// Page "TAB_BOX_EQ_Plots" (tab "Equalizer" of the enclosure container): an empty page of its
// template's size until the enclosure design screen is built; its procedure handles nothing yet.
// Header-only until the page is built.
#pragma once

#include "platform/window.h"

namespace kv {

inline plat::LResult TAB_BOX_EQ_Plots(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

}  // namespace kv
