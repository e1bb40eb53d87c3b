// Seam of the front-panel and baffle views: one painter (tilt window and
// diffraction plot), the two 3-D rotation drawings and the front panel's
// scene and delay-list steps, with the rotation windows' view angles. Until
// the baffle screens are built they draw and do nothing. Header-only while
// this folder has no library of its own.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Angles of a 3-D view, 0..180 with 90 head-on, and its zoom.
struct RotationViewState {
  int32_t horizontal = 90;
  int32_t vertical = 90;
  int32_t zoom = 0;
};
inline RotationViewState FrontViewState;
inline RotationViewState BalloonViewState;

// Painter of the tilt and diffraction windows. Draws nothing yet.
inline void PaintPendingBaffleView(plat::Hwnd, plat::Dc&) {}

// Builds the 3-D front scene; 1 when there is a scene to draw (none yet).
inline int32_t BuildFront3DScene() {
  return 0;
}
inline void UpdateSlotDelayList() {}
inline void RefreshSlotDrivers(plat::Dc&) {}
// The two rotation drawings: window, angles relative to head-on, tilt, centre
// and scale. They draw on the window themselves.
inline void DrawFront3DRotation(plat::Hwnd, int32_t, int32_t, int32_t, float, float, float) {}
inline void DrawDirectivityBalloon(plat::Hwnd, int32_t, int32_t, int32_t, float, float, float) {}

}  // namespace kv
