// Page "TAB_DEL_Mesh" (tab "Mesh" of the Delaunay FEM container): the grid sizes, the floor
// plan's editing mode and insertion point, the mesh resolution, the preset plans, the interior
// finish, the per-node absorption with "Reset" and its dialog, "Calculate Mesh", the node plane
// shown, "Clear" and "Print".
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult TAB_DEL_Mesh(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);

constexpr char kDelNotClosedText[] =
    "Correct SPLG NOT Detected\nOR Modes Are Already Calculated\nClear Screens And Start Again";
constexpr char kDelNodeLayerRangeText[] = "Node Layer Number 0....8";

}  // namespace kv
