// Page "SystemEnterNode" (tab "Nodes" of the system plot control and of the system optimizer
// container): the crossover "Nodes" page over the same SystemDriverSlots. Its own steps: every
// opening refreshes the first three parameters of the value backup, a kind or ON change
// refreshes the open front views, and "Help" opens "Nodes.CHM" (or "NODES.CHM").
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult SystemEnterNode(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);

}  // namespace kv
