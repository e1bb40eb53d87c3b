// "VerticalResolution": the modal dialog of the enclosure plots' vertical scales, the
// time-domain stimulus and scales, the input power, the polar offset and three simulation
// switches, all fields of the current driver record. The texts are written on "Done" (the SPL
// resolution raised to 1.0 dB when below, and copied into the preferences); the switches and
// the stimulus take effect when clicked, so "Cancel" keeps them.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

plat::LResult VerticalResolutionProc(plat::Hwnd dialog, plat::Message message,
                                     plat::WParam wParam, plat::LParam lParam);
// Runs the dialog owned by `owner`; 1 after "Done", 2 after "Cancel".
intptr_t RunVerticalResolution(plat::Hwnd owner);
// The same for the openers that ignore the result (right clicks, command 309).
void RunVerticalResolutionDialog(plat::Hwnd owner);

}  // namespace kv
