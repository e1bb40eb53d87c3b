// Page "TransferFunction" (tab "Hilbert-Bode Transform" of the driver editor container): an empty
// page of its template's size until the minimum-phase tools is built; its procedure handles nothing
// yet. Header-only until the page is built.
#pragma once

#include "platform/window.h"

namespace kv {

inline plat::LResult TransferFunction(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

}  // namespace kv
