// Start-up of the program: window classes, usable screen extents, the frame,
// the base directory, every allocation and default in its fixed order, the
// preferences file and the last-file menu texts; then the message loop.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// The step code of the room models' allocation at start-up (0: everything was taken). The
// room commands refuse to open their screens on anything else, with this message.
extern int32_t RoomModelAllocationCode;
constexpr const char* kRoomAllocationMessage = "FEM Memory Allocation %d Error";

// Registers "Frame" and the 54 child classes "Child_1".."Child_72" in the
// fixed order.
void RegisterWindowClasses();

// Number of child classes and their names in registration order.
int32_t ChildClassCount();
const char* ChildClassName(int32_t index);

// Steps of start-up from the class registration to the shown frame with its
// driver-editor container; the message loop is not entered. Returns the frame.
// The toolkit must be started.
plat::Hwnd StartKelvanora(plat::ShowCommand show = plat::kShowNormal);

// The whole program: starts the toolkit, runs StartKelvanora and the message
// loop, and returns the loop's exit code.
int RunKelvanora(int argc, char** argv);

}  // namespace kv
