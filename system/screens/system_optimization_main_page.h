// Page "SystemOptimization_Main" (tab "Optimization" of the system optimizer container): an empty
// page of its template's size until the system optimizer is built; its procedure only lays
// the component value list over its static 1400. Header-only until the page is built.
#pragma once

#include "crossover/schematic/component_value_list.h"
#include "platform/window.h"

namespace kv {

inline plat::LResult SystemOptimization_Main(plat::Hwnd page, plat::Message message, plat::WParam,
                                             plat::LParam) {
  // The value list lies over static 1400 once the template has it.
  if (message == plat::Msg::InitDialog)
    MakeComponentValueListWindow(page, kComponentValueListStatic);
  return 0;
}

}  // namespace kv
