// Page "TAB_MLS_Turntable" (tab "MLS Turntable" of the measurement container): an empty page of its
// template's size until the turntable measurement is built; its procedure handles nothing yet.
// Header-only until the page is built.
#pragma once

#include "platform/window.h"

namespace kv {

inline plat::LResult TAB_MLS_Turntable(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

}  // namespace kv
