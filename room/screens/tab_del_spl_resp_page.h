// Page "TAB_DEL_SPL_Resp" (tab "Fr/Response" of the Delaunay FEM container): the nine speaker
// nodes with their delays, the microphone node (each node's plane drawn in the 3-D window), the
// source of the sweep, "Log Scale", "Calculate Frequency Response" with "Abort", "Clear" and
// "Print". While the sweep runs only "Abort" acts; the page's other controls are disabled.
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult TAB_DEL_SPL_Resp(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);

}  // namespace kv
