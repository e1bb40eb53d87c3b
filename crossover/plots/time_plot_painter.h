// The painters of the "CAD Time Domain" and "System Time Domain" windows: frame, dotted grid,
// zero line, title, time and level labels, then every visible time curve of the window's table
// with its legend row and driver labels. The plot geometry is a set of small pure functions; a
// window without a plot area (W <= 80 or H <= 40) draws nothing. Painting also refreshes
// FrequencyGrid from the system range codes and corrects an out-of-range test frequency text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// ---- Geometry -------------------------------------------------------------------------------
// A W x H window: time runs from x = 60 over dx = W - 80; 18 level divisions of dy = (H - 40)
// / 18 with 0 % at y0 = 20 + 9 dy.
struct TimePlotArea {
  int32_t width = 0;
  int32_t height = 0;
  float dx = 0.0f;
  float dy = 0.0f;
  bool HasArea() const { return width > 80 && height > 40; }
};
TimePlotArea MakeTimePlotArea(int32_t width, int32_t height);

// The column of curve sample j: trunc(60 + j dx / 750).
int32_t TimePointColumn(int32_t j, const TimePlotArea& area);
// The level factor k of a level per division t (%): 50 / t, and 50 for t <= 1.
float TimeLevelFactor(float level_per_division);
// The row of value v (1.0 = 100 %): trunc(y0 - 2 dy k v) limited to 19 .. H - 21; a value that
// is not finite lies on H - 21.
int32_t TimeCurveRow(float v, float level_per_division, const TimePlotArea& area);
// Time label i (0..19): "%.2f" of 0.5 i g ms, at column trunc(60 + 48 i dx / 750).
void TimeAxisLabel(int32_t i, int32_t g, char* text, size_t size);
int32_t TimeAxisLabelColumn(int32_t i, const TimePlotArea& area);
// Level label i (0..18): "%.2f" of (9 - i) t; the painter drops the decimals its column has
// no room for.
void TimeLevelLabel(int32_t i, float level_per_division, char* text, size_t size);

// ---- Painters -------------------------------------------------------------------------------
// The whole window on a W x H device context; return 0.
int32_t PaintCadTimePlot(plat::Dc& dc, int32_t width, int32_t height);
int32_t PaintSystemTimePlot(plat::Dc& dc, int32_t width, int32_t height);
// The curves and legends only (called last by the painters); return 0.
int32_t DrawCadTimeLegend(plat::Dc& dc, int32_t width, int32_t height);
int32_t DrawSystemTimeCurves(plat::Dc& dc, int32_t width, int32_t height);

// The child window painters: the window's client size, then the painter above.
void PaintCadTimeWindow(plat::Hwnd window, plat::Dc& dc);
void PaintSystemTimeWindow(plat::Hwnd window, plat::Dc& dc);

// The level of the tag, legend and pen sample rows (tests): the y of the tag text of slot `slot`
// of the crossover window.
int32_t CadTimeLegendRow(int32_t slot, int32_t height);

}  // namespace kv
