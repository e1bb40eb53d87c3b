// Set-up of the file choosers of the room models ("*.FEM" and "*.DEL").
// Called once when the frame is created; defined with the readers and writers of the files.
#pragma once

#include "platform/window.h"

namespace kv {

void SetFemFileFilter(plat::Hwnd owner);
void SetDelFileFilter(plat::Hwnd owner);

}  // namespace kv
