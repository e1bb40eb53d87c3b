// Set-up of the file choosers of the room models ("*.FEM" and "*.DEL").
// Called once when the frame is created.
#pragma once

#include "platform/window.h"

namespace kv {

void SetFemFileFilter(plat::Hwnd owner);
void SetDelFileFilter(plat::Hwnd owner);

}  // namespace kv
