// The "ANSI-CTA-2034 CSD Horizontal Plots" and "... Vertical Plots" windows: per paint the view
// that CtaMapStyle chooses of the plane's turntable level rows in the record PolarDataSource
// names. 0 "CSD": a perspective box and the angle waterfall in it, one filled slice per measured
// angle from -180 degrees at the back to +180 at the front; 1 "XY": the angle-by-frequency box
// with the colour scale's legend and the level map. The two windows are one painter with the
// plane as a parameter.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The level rows (75 rows of 758 levels in dB, row r at turntable angle 5r degrees) of a plane
// in source 0..6 (0 the current driver, 1..5 the driver slots, 6 project record 1); null for a
// source out of range or a missing record.
const float (*CtaLevelRows(bool horizontal, int32_t source))[758];

// The whole window on a W x H plot: 0, or 1 when the "XY" view refused the level texts (the
// message shown once per change of them, frame and title drawn, no legend). Any other view word
// draws nothing. The shared grid is rewritten on the view's frequency axis. The pen, brush and
// font selected before are selected after.
int32_t PaintCta2034Plot(plat::Dc& dc, int32_t width, int32_t height, bool horizontal);
inline int32_t PaintCta2034HorizontalPlot(plat::Dc& dc, int32_t width, int32_t height) {
  return PaintCta2034Plot(dc, width, height, true);
}
inline int32_t PaintCta2034VerticalPlot(plat::Dc& dc, int32_t width, int32_t height) {
  return PaintCta2034Plot(dc, width, height, false);
}
// The child classes' painters: the window's plot size.
void PaintCta2034HorizontalWindow(plat::Hwnd window, plat::Dc& dc);
void PaintCta2034VerticalWindow(plat::Hwnd window, plat::Dc& dc);

// The waterfall alone: per slice (38 in 10-degree steps, 74 in 5-degree steps, by the stride
// flag; none for any other flag or a source naming no record; none for an angle whose row holds
// no measurement, TurntableRowMeasured) a vertical fill line per grid
// point from the slice's base line up to its level in the slice's ramp pen, then the black
// outline through the 750 level points. Levels use the scale's centre and resolution (whole dB;
// a resolution of 0 reads 1) and are held between y = 20 and the base line before the slice's
// shift. Always 0; the pen selected before is selected after.
int32_t PaintCtaCsdWaterfall(plat::Dc& dc, int32_t width, int32_t height, bool horizontal);
inline int32_t PaintHorizontalCsdWaterfall(plat::Dc& dc, int32_t width, int32_t height) {
  return PaintCtaCsdWaterfall(dc, width, height, true);
}
inline int32_t PaintVerticalCsdWaterfall(plat::Dc& dc, int32_t width, int32_t height) {
  return PaintCtaCsdWaterfall(dc, width, height, false);
}

// The XY view's level map: per slot of the stride flag's layout (none for another flag or a
// source naming no record; none for a slot whose row holds no measurement) a strip of sub-rows
// 0.75 pixel apart interpolated toward the next angle of the layout (after 360 degrees the one
// after 0; the strip stays at its own level when that angle holds no measurement), each cell a 4 x 2 rectangle centred on its
// grid point in the colour of its level band (37 bands above the base, one step wide; levels at
// or below the base or not finite are not painted, the higher band shows where cells overlap),
// nothing at or below H - 22; then the dotted rows and frequency columns and the frame over
// them. 1 (nothing drawn) when the base level or the step is out of range, else 0. The pen, brush
// and font selected before are selected after; the background mode is left transparent.
int32_t PaintCtaDirectivityMap(plat::Dc& dc, int32_t width, int32_t height, bool horizontal);
inline int32_t PaintHorizontalDirectivityMap(plat::Dc& dc, int32_t width, int32_t height) {
  return PaintCtaDirectivityMap(dc, width, height, true);
}
inline int32_t PaintVerticalDirectivityMap(plat::Dc& dc, int32_t width, int32_t height) {
  return PaintCtaDirectivityMap(dc, width, height, false);
}
// The map's cells alone, by the current texts, stride flag and source (nothing where the map
// would draw no cells).
void PaintCtaDirectivityMapCells(plat::Dc& dc, int32_t width, int32_t height, bool horizontal);
// The ramp entry of level band c (0 the lowest): the key's colour of the band.
int32_t CtaBandRampEntry(int32_t band);

// The waterfall's slices in drawing order: position p from the back, the row read and the ramp
// entry of its pen. Count 38 (stride flag 1) or 74 (flag 0); 0 for any other flag.
struct CtaSlice {
  int32_t position;
  int32_t row;
  int32_t ramp;
};
int32_t CtaSliceCount(int32_t stride_flag);
CtaSlice CtaSliceAt(int32_t stride_flag, int32_t pass);

}  // namespace kv
