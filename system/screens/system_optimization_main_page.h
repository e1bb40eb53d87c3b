// Page "SystemOptimization_Main" (tab "Optimization" of "System Optimization Control"): the option
// row, the component numbers picked in a list (double click) and shown with their values beside
// it, the base step, the impedance constraint ("Zin [ohm] Constr"), the phase constraint ("Phase
// Constr") and their common weight; "OPTIMIZE" runs the system optimizer into the "System CAD
// Optimizer" window, "Abort" ends the run, "Old Val", "New Val" and "Accept New Values" switch
// the schematic between the values before and after it. The page keeps nothing of its own but
// the value-list window: its settings are the shared optimizer settings, so leaving and
// reopening the tab shows them as they stand. While a run lasts only "Abort" acts.
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult SystemOptimization_Main(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);

// The message of "OPTIMIZE" while the "System CAD Optimizer" window is closed.
inline constexpr const char* kSystemOptimizerWindowMissing =
    "Please Open System Optimization Window";

}  // namespace kv
