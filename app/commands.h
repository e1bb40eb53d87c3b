// The frame's menu commands: one action per command id of the menu "EditBox".
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// Runs the action of command `id` for the frame; the caller then passes the
// command on to the default frame procedure, whatever the action did.
void RunFrameCommand(plat::Hwnd frame, int32_t id);

}  // namespace kv
