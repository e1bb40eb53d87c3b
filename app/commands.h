// The frame's menu commands: one action per command id of the menu "EditBox".
// Commands whose screens are not built yet do nothing.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// Runs the action of command `id` for the frame; the caller then passes the
// command on to the default frame procedure, whatever the action did.
void RunFrameCommand(plat::Hwnd frame, int32_t id);

// The window work of the file commands, for their handlers to call once the
// file part has gone on (the question answered Yes, the file read):
// "New": every group closed and the driver editor container opened.
void ShowScreensAfterNew();
// "Open Driver File" and "Last Driver File": the groups and single windows
// that do not show a loaded driver closed; the schematic window repainted
// when it is open, else the driver editor container opened; the component
// list of an open frequency-plot page refilled.
void ShowScreensAfterDriverLoad();
// Opening a project: every group closed and the component list refilled.
void ShowScreensAfterProjectOpen();
// The component list (list box 202) of the shown page, when it is a
// frequency-plot page, refilled with the 256 component labels.
void RefreshComponentList();

}  // namespace kv
