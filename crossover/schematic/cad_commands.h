// The frame's "Clear CAD" (701) and "Clear All Data" (702) commands: each asks its question,
// then clears the schematic (and, for 702, every driver and project record), repaints the
// schematic window, refills the trace slots and re-initialises an open node page.
#pragma once

#include "platform/window.h"

namespace kv {

void ClearCadCommand(plat::Hwnd frame);      // 701
void ClearAllDataCommand(plat::Hwnd frame);  // 702

// After the schematic was replaced, cleared or kept by a command: the schematic window
// repainted (its labels, the palette's caption and list, the plot controls' tweak lists and
// the trace slots with it; the labels rebuilt when it is closed), the palette's buttons, an
// open node page, component list and optimization page refilled, and the replaced-schematic
// step run.
void ShowSchematicAsHeld();

}  // namespace kv
