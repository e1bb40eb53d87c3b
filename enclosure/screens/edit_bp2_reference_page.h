// Page "EditBP2Reference" (tab "BP2" of the enclosure optimizer): the reference alignment, the
// proposed box, and the Reference, Optimise and Abort buttons
// (enclosure/enclosure_optimizer_pages.cpp).
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult EditBP2Reference(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);

}  // namespace kv
