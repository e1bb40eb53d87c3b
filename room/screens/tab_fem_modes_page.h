// Page "TAB_FEM_Modes" (tab "Modes" of the FEM container): "Calculate Room Modes" with the list
// of the modes found, a click on a row drawing that mode into the solid-model window, the mode
// layer map of "Show Layer....", "Enchanced Resolution", "Clear" and "Print".
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult TAB_FEM_Modes(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam);

}  // namespace kv
