// The schematic window's mouse editing: HandleCadSchematicInput (declared with the crossover
// view seam) dispatches on CadEditorMode. A right click opens the group editor on a selected
// element, otherwise the value dialog through the hook that the value-dialog code installs.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// The value dialog of element `element` (EditComponentValue), owned by the schematic window;
// null = none installed. A selected element opens the group editor instead.
extern void (*CadValueEditorHook)(int32_t element);

// Ends a paste, move or group drag that has not been released (a palette button, the window
// closing): the preview slots past the counts are cleared and the flags dropped.
void AbandonCadEditorDrag();

// The row of `element`'s first entry in a page's component list: the component numbers of the
// elements before it, a filter module right of the editor's client area counting none.
int32_t CadComponentListRow(int32_t element);

}  // namespace kv
