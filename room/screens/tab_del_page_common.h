// What the Delaunay model's control pages share: the warning box owned by the frame, drawing
// into one of the model's windows while it is open, the Mesh and Modes pages' "Clear", and the
// messages every page handles alike (the start-up, "Print", the commands, none while a sweep
// runs but those a page lets through, the screen copy on a right click).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// "Kelvanora Message" with the warning icon, owned by the main frame.
void ShowDelMessage(const char* text);
// With the window open: brought to the top, `draw` on its drawing context. False when closed.
bool DrawIntoDelWindow(int32_t windowId, const std::function<void(plat::Dc&)>& draw);
// The grid texts of the record into `RoomElementSize`.
void ParseDelGridSizes();
// "Clear" of the Mesh and Modes pages: the model reset on the floor mesh's picture, the 3-D
// window's axes, `after` (the page shows what the reset wrote), then the reset on the floor
// plan's picture, which comes to the top.
void ClearDelModelFromPage(const std::function<void()>& after);

// "Print" (the main window printed) is handled here; `command` gets the other controls with
// their notification code; while a sweep runs only the control `duringSweep` (0: none)
// reaches it; an edit left goes to `left` (when given).
plat::LResult DelPageMessage(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                             void (*initialise)(plat::Hwnd),
                             void (*command)(plat::Hwnd, int32_t id, uint32_t code),
                             int32_t duringSweep = 0,
                             void (*left)(plat::Hwnd, int32_t) = nullptr);

}  // namespace kv
