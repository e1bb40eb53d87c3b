// The "ANSI-CTA-2034 Polar SPL Plots" window: the turntable's level rows at one frequency as two
// polar diagrams side by side, "Front Baffle Vertical" on the left and "Front Baffle Horizontal"
// on the right. Each has 13 rings (ring k reads 35 + k s dB, s the SPL resolution), 72 dotted
// rays with their angle labels (0 at the right, 90 at the bottom), a read-out of the level that
// the automatic run measured at its current angle (always from project record 1), and the curve
// of the record PolarDataSource names at the grid point at or below the polar frequency.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The geometry of a W x H window at resolution s: q = (W - 40) / 30 and r = (H - 20) / 20
// pixels per ring pair, the centres (W/4, H/2) and (3W/4, H/2); a level L at angle a degrees
// lies (L - 35) / s half-rings out (levels below 36 dB at the centre).
struct FrontBafflePolarGeometry {
  int32_t width, height;
  float q, r;
  double s;
  int32_t CentreX(bool horizontal) const { return horizontal ? 3 * width / 4 : width / 4; }
  int32_t CentreY() const { return height / 2; }
  plat::Point At(bool horizontal, double level_db, double degrees) const;
};
FrontBafflePolarGeometry FrontBafflePolarGeometryOf(int32_t width, int32_t height);

// The grid point the diagrams show: the last at or below the polar frequency text of project
// record 1 (a text that is no number reads 0 Hz: point 0; above the grid: 749).
int32_t FrontBafflePolarBin();

// The whole window: nothing when the resolution is below 0.1 or no number; otherwise both
// frames and grids, then the horizontal and the vertical curve. Always 0; the pen, brush and
// font selected before are selected after.
int32_t PaintFrontBafflePolarPlots(plat::Dc& dc, int32_t width, int32_t height);
// One diagram's read-out and curve (the curve's pen PolarCurvePenIndex modulo 7; no curve for a
// source naming no record). Angles that hold no measurement are gaps in the curve; a measured
// angle between two gaps is a dot. Always 0.
int32_t DrawFrontBaffleHorizontalPolar(plat::Dc& dc, int32_t width, int32_t height);
int32_t DrawFrontBaffleVerticalPolar(plat::Dc& dc, int32_t width, int32_t height);
// The read-out text of a diagram: "Angle=%ddeg, SPL=%.1fdB, Freq=%.1fHz", or
// "Angle=%ddeg, SPL Not Measured, Freq=%.1fHz" when the run angle's row holds no measurement.
void FrontBafflePolarReadout(bool horizontal, char* text, size_t size);
// The curve pen's colour of an index.
plat::Colour FrontBafflePolarPenColour(int32_t index);
// The child class's painter: the window's client size.
void PaintFrontBafflePolarWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
