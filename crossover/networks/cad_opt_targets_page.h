// Page "CAD_Opt_Targets" (tab "Targets" of both plot controls): the reference and the target's
// shape in the target settings; "Plot Target" draws the target into the target rings of the
// crossover and system frequency windows that are open, over the whole grid, "Add Ripples" opens
// the ripple dialog, "Clear" empties both windows' targets, "Select Scales" the scale dialog.
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult CAD_Opt_Targets(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);

}  // namespace kv
