// Page "SystemOptimization_Targets" (tab "Targets" of the system optimizer container): an empty
// page of its template's size until the system optimizer is built; its procedure handles nothing
// yet. Header-only until the page is built.
#pragma once

#include "platform/window.h"

namespace kv {

inline plat::LResult SystemOptimization_Targets(plat::Hwnd, plat::Message, plat::WParam,
                                                plat::LParam) {
  return 0;
}

}  // namespace kv
