// The frame of the two finite-element process controls ("FEM Process Control", "Delaunay FEM
// Process Control"): their tab control whole in the client, whatever frame the desktop draws.
#pragma once

#include "platform/window.h"

namespace kv {

// The container's size is an outer size, made for a frame of the usual measures; a desktop whose
// title bar is taller leaves a shorter client, and the bottom of `tabs` (a control of
// `container`) would be cut. Called on each resize: where the client does not hold the tab
// control with one pixel to spare below and right of it (as above it), the frame grows by what
// is missing, as far as the room below the frame's menu bar allows, and stays inside that room.
// Does nothing where the client holds it; a resize while it grows the frame is looked at by its
// next pass (at most three).
void GrowFrameToHoldTabs(plat::Hwnd container, plat::Hwnd tabs);

}  // namespace kv
