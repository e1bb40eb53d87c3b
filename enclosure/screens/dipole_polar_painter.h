// The "Dipole Box Polar Plots" window: a frame, fifteen level rings at 5 dB steps from 40 dB
// (ring n stands for 40 + 5 n dB), the axes and 45-degree diagonals, scale and angle labels, a
// sketch of the driver in the centre (its cone opening towards 0 degrees, on the right), and
// one trace per visible run of DipolePolarStore, H-frame runs first, then U-frame runs over
// them. Angles grow clockwise on the screen. A level of 40 dB or less is drawn at the centre.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The plot geometry of a client area of W x H pixels: sx = (W - 40) / 30 and
// sy = (H - 40) / 30 pixels per ring step around the centre (W / 2, H / 2).
struct DipolePolarGeometry {
  int32_t width = 0, height = 0;
  double sx = 0.0, sy = 0.0;
  int32_t cx = 0, cy = 0;
};
DipolePolarGeometry MakeDipolePolarGeometry(int32_t width, int32_t height);
// The pixel of level `db` at whole degree `angle`.
plat::Point DipolePolarPoint(const DipolePolarGeometry& g, int32_t angle, float db);

// The whole window (ending with the traces) and the traces alone, on a client area of the
// given size; both return 0.
int32_t PaintDipolePolarWindowAt(plat::Dc& dc, int32_t width, int32_t height);
int32_t PaintDipolePolarCurvesAt(plat::Dc& dc, int32_t width, int32_t height);
// The same on the window's kept client size.
int32_t PaintDipolePolarWindow(plat::Dc& dc);
int32_t PaintDipolePolarCurves(plat::Dc& dc);
// The window's painter.
void PaintDipolePolarChild(plat::Hwnd window, plat::Dc& dc);
// The traces drawn straight over the open window's picture (after a dipole type's curves).
void DrawDipolePolarTraces();

}  // namespace kv
