// Set-up of the file chooser of the circuit files ("*.cir"). Called once when
// the frame is created.
#pragma once

#include "platform/window.h"

namespace kv {

void InitCircuitFileDialog(plat::Hwnd owner);

}  // namespace kv
