// Page "TAB_FEM_Freq" (tab "SPL @ Fo" of the FEM container): the pressure field at one
// frequency ("Calculate Pressure at:" with its frequency in Hz), the pressure layer map of
// "Show Layer....", "Enchanced Resolution", "Clear" and "Print".
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult TAB_FEM_Freq(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);

}  // namespace kv
