// Page "TAB_DEL_Modes" (tab "Modes" of the Delaunay FEM container): "Calculate Room Modes" of
// the meshed model, the mode list whose click draws that mode's field in the 3-D window,
// "Frame Nodes ?", "Clear" and "Print".
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult TAB_DEL_Modes(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam);

constexpr char kDelNoMeshText[] =
    "Mesh NOT Detected\nOR Modes Are Already Calculated\nClear Screens And Start Again";

}  // namespace kv
