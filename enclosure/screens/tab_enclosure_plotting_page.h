// Page "TAB_Enclosure_Plotting" (tab "Transfer Functions" of the enclosure container): the
// curve switches, "Include Le", the type switches with their sketch, the arrangement pair, the
// family parameter with its start and stop, the time-domain frequency and option; "Plot" runs
// the enclosure simulations (and the time responses), "Clear" empties the curve store,
// "Pulse" and the second "Clear" the time curves.
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult TAB_Enclosure_Plotting(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);

}  // namespace kv
