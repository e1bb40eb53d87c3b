// The Volterra screen's picture: the measured fundamental and harmonics F1..F5
// of the current driver over a logarithmic frequency axis with SPL and THD
// scales, three frames for BL(x), K(x) and Le(x), and the names and units of
// the fifteen model parameters beside their edits; and the final-values view
// that the fits end with: F1..F3 at the model's 6 px/dB, the air-stiffness
// arithmetic and the driver's own stiffness with the box's terms removed.
//
// The picture lives in a plot window of its own, wide enough for the names
// and units right of the plot area. Grid point i of the Volterra grid is
// column 80 + i; measured levels lie at 3 px/dB (0 dB at row 601) here and at
// 6 px/dB (0 dB at row 1098) in the final-values view.
#pragma once

#include <cstdint>

#include "measurement/processing/volterra_model.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kVolterraPlotWidth = 1000;
constexpr int32_t kVolterraPlotHeight = 690;
constexpr const char* kVolterraPlotClass = "VolterraPlot";

// The plot window at (x, y) of the dialog's client area; it repaints the whole
// picture, with the curves as the last PaintVolterraPlots asked, and passes
// the mouse to the dialog in the dialog's coordinates.
plat::Hwnd MakeVolterraPlotWindow(plat::Hwnd dialog, int32_t x, int32_t y);

// Repaints the whole picture; with a non-zero flag also the legend and the
// measured curves. Returns 0.
int32_t PaintVolterraPlots(plat::Hwnd plot, int32_t curvesFlag);

// Draws over the current picture: F1..F3 at 6 px/dB, the legend and the side
// panel of air stiffnesses and final values (empty when Vas or Vb is not
// positive). Returns 0.
int32_t ShowVolterraFinalValues(plat::Dc& dc);

// The model curves in the final pens, then ShowVolterraFinalValues. Returns 0.
int32_t PlotVolterraModelFinal(plat::Dc& dc);

// The rounded legend box 85, 13 to 230, 55 with the names of F1..F5 in their colours.
void DrawVolterraLegend(plat::Dc& dc);
// The plot area 79, 10 to 831, 431 filled and outlined in the current pen, with its dotted
// level and frequency lines; nothing outside it.
void DrawVolterraPlotArea(plat::Dc& dc);

// The THD label of row k (0..14) for a THD scale code; null for a code
// outside 0..3.
const char* VolterraThdLabel(int32_t code, int32_t row);

}  // namespace kv
