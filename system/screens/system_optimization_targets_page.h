// Page "SystemOptimization_Targets" (tab "Targets" of "System Optimization Control"): the
// optimise, exclude, shape and phase ranges of the system optimizer, its level offset, roll-off,
// phase target and driver pair, the imported target; "Target" adds one target to the ring of
// the "System CAD Optimizer" plot, "Add Ripples" opens the ripple dialog, "Clear" empties the
// plot. Opening the tab gives the schematic's values to the optimizer's value sets.
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult SystemOptimization_Targets(plat::Hwnd page, plat::Message message,
                                         plat::WParam wParam, plat::LParam lParam);

// The ripple dialog "Add Ripples" of the system optimizer (modal, owner the frame).
plat::LResult AddRipplesSystemProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam);

}  // namespace kv
