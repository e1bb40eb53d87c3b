// What the brick model's control pages share: "Enchanced Resolution", "Print", the text of an
// edit cut to the characters its field keeps, and the Mesh and Modes pages' "Clear".
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace kv {

// "Enchanced Resolution" (the flag toggled, the box set, the solid view repainted) and
// "Print" (the frame printed): true when `id` was one of them.
bool HandleFemPageCommon(plat::Hwnd page, int32_t id);
// The page's "Enchanced Resolution" box as the record has it.
void ShowFemEnhancedFlag(plat::Hwnd page);
// The edit's text, at most `chars` characters.
std::string FemPageEditText(plat::Hwnd page, int32_t id, int32_t chars);
// The level and impedance buffers 0-9 emptied, their axis word -1 (never swept).
void ClearFemResponseCurves();
// "Clear" of the Mesh and Modes pages: with the solid-model window open the model cleared,
// then the curves; the four windows repainted.
void ClearFemModelFromPage();

// The messages the Mesh, Modes and "SPL @ Fo" pages handle alike: the page's own start-up,
// its commands (none while there is no model or a sweep runs) and the screen copy on a
// right click. `command` gets the control and its notification code.
plat::LResult FemPageMessage(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                             void (*initialise)(plat::Hwnd),
                             void (*command)(plat::Hwnd, int32_t id, uint32_t code));

}  // namespace kv
