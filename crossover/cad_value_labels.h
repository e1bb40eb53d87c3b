// The value labels of the schematic: each component's designator and value beside its symbol.
#pragma once

#include <cstdint>

#include "platform/draw.h"

namespace kv {

// Draws, on the schematic window's freshly painted context, each element's values in
// engineering units with their designators ("Comp Values" on) or the designators alone (only
// for elements whose pin 1 lies left of the client width minus 260 after scrolling), then
// rebuilds the component labels, copies them into the palette's list (1003) and puts
// "Elem: %d Cmp: %d" into its caption when the palette exists. Returns the component count
// (the count that guards placement). Leaves the black pen selected and the font, text colour
// (black) and background mode (opaque) restored.
int32_t DrawCircuitValueLabels(plat::Dc& dc);

}  // namespace kv
