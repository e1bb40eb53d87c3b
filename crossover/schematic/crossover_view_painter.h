// What the schematic window's procedure needs of the schematic beside its painter: the
// schematic's input handler, the component value list and the shared scale dialog "CAD_Scales".
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Mouse input of the schematic window (moves, presses, double clicks, right button), by
// CadEditorMode (cad_edit_input.cpp).
void HandleCadSchematicInput(plat::Message message, plat::LParam lParam);
// Sets the input-state flags of the schematic handler to 0 and removes an unfinished paste.
void ClearCadSchematicInputState();
// Redraws the component value list laid over static `controlId` of an optimizer page, and the
// optimisable symbols of the schematic (component_value_list.cpp).
void DrawComponentValueList(plat::Hwnd page, int32_t controlId);
// The modal scale dialog "CAD_Scales", owned by `owner` (cad_scales.cpp).
void RunCadScalesDialog(plat::Hwnd owner);

}  // namespace kv
