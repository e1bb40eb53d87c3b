// The value labels of the schematic: each component's designator and value beside its symbol.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/circuit_image.h"
#include "platform/draw.h"

namespace kv {

// Draws, on the schematic window's freshly painted context, each element's values in
// engineering units with their designators ("Comp Values" on) or the designators alone (only
// for elements whose pin 1 lies left of the client width minus 260 after scrolling), then
// rebuilds the component labels, copies them into the palette's list (1003) and puts
// "Elem: %d Cmp: %d" into its caption when the palette exists. An element's lines keep their
// offsets unless one of them would cross a wire; then they move together to the nearest place
// just above, below, left or right of the symbol where none crosses a wire or lies on a symbol
// (and stay when there is no such place). Returns the component count
// (the count that guards placement). Leaves the black pen selected and the font, text colour
// (black) and background mode (opaque) restored.
int32_t DrawCircuitValueLabels(plat::Dc& dc);

// One line of an element's label: its text and where its top-left corner sits relative to
// the element's pin 1.
struct ValueLabelText {
  int32_t dx = 0;
  int32_t dy = 0;
  std::string text;
};
// The lines DrawCircuitValueLabels draws for element `e` with values `p`, its components
// numbered from `first`, in value mode or designator mode; empty texts are left out.
std::vector<ValueLabelText> ElementValueLabels(const CadElementRecord& e, const float* p,
                                               int32_t first, bool values);
// The font the labels are drawn in.
plat::Font ValueLabelFont();

}  // namespace kv
