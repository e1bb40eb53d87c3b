// What the shell's window procedures of the front views use: the tilt window's painter, the
// 3-D scene and its drawing, the balloon, the slot bookkeeping and the views' angles.
#pragma once

#include "baffle/directivity_balloon_painter.h"
#include "baffle/front_panel_drawing.h"
#include "baffle/front_panel_state.h"
#include "baffle/front_scene.h"
#include "baffle/rotation_view_painter.h"
#include "platform/draw.h"

namespace kv {

// The slot bookkeeping of the 3-D window's creation; the device context is not needed.
inline int32_t RefreshSlotDrivers(plat::Dc&) {
  return RefreshSlotDrivers();
}

}  // namespace kv
