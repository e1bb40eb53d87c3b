// The painter of the "Driver Transfer Function" window ("Child_5"): the
// driver plot's frame, grid and frequency axis over the system range, the
// level (plot kind 1) or impedance (plot kind 2) labels with the phase labels
// beside them, the right-hand labels and the visible work curves of the
// transfer-function tab. Painting rebuilds FrequencyGrid and its pixel
// columns for the window's width.
#pragma once

#include <cstdint>
#include <string>

#include "data/driver_plot_curves.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The scales a plot of the work curves reads from the shared plot-scale texts
// (the crossover's plots share them), each by its kind: the labels show whole
// decibels, so the reference level and the dB per division are whole numbers;
// the ohms per division a decimal number. A text its kind refuses is drawn at
// the row's start-up value, never cut to what the labels can show.
DriverPlotScales WorkPlotScales(int32_t width, int32_t height);
// The refusal of the first of those texts its kind refuses ("" when all stand).
std::string WorkPlotScaleFault();
// The scales of the "Driver Transfer Function" window: its client size and
// WorkPlotScales.
DriverPlotScales TransferFunctionPlotScales();

// The row of value v of work curve `curve` (the guiding filter's level,
// curve 9, is kept in dB re 90 dB and drawn at v + 90), limited to 19..H-21.
int32_t TransferFunctionCurveRow(int32_t curve, float v, const DriverPlotScales& scales);

// Everything: frame, grid, title and labels of SharedPlotKind, then the
// curves. Result 0.
int32_t PaintDriverTransferFunctionPlot(plat::Dc& dc);
// The visible curves only (0..13, then 16..37; 14 and 15 never), each point
// at its own column, into whatever the device context holds. Result 0.
int32_t DrawTransferFunctionCurves(plat::Dc& dc);
// The same two on any plot of the work curves: its scales (client size
// included) and its plot kind.
int32_t PaintWorkCurvePlot(plat::Dc& dc, const DriverPlotScales& scales, int32_t kind);
int32_t DrawWorkCurves(plat::Dc& dc, const DriverPlotScales& scales);
// The window class's painter.
void PaintTransferFunctionWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
