// Page "TAB_FEM_Mesh" (tab "Mesh" of the FEM container): the element sizes, the node and
// element layers shown on the floor plan, the copy of layer 0 to all layers, the preset
// models, the interior finish, the per-node absorption with "Reset" and its dialog,
// "Enchanced Resolution", "Clear", "Help" and "Print".
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult TAB_FEM_Mesh(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);

constexpr char kFemNodeLayerRangeText[] = "Node Layer Number 0....10";
constexpr char kFemElementLayerRangeText[] = "Element Layer Number 0....9";
constexpr char kFemPlanNotMarkedText[] = "Floor Plan NOT Marked";
constexpr char kFemHelpMissingText[] = "Unable to Locate FEM.CHM File";

}  // namespace kv
