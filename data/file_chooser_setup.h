// Set-up of the file choosers of the driver, project and room-correction
// files: each fills its chooser record (filters, default extension, buffers)
// for the frame. Called once when the frame is created.
#pragma once

#include "platform/window.h"

namespace kv {

void SetDriverFileFilter(plat::Hwnd owner);
void SetProjectFileFilter(plat::Hwnd owner);
void SetRoomFileFilter(plat::Hwnd owner);

}  // namespace kv
