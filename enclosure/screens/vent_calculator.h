// Dialog "VentCalculator" (caption "Vent/PR Calculator"): sizes single, double, square, quad
// and flared vents and a passive radiator for the rear (Vb1, Fb1) or front (Vb2, Fb2) box of
// the current driver record, whose texts it edits in place; with a sketch of the vent kinds
// and a plot of the port impedance Z(v). " Example " fills a worked example and calculates.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// Runs the dialog modally; returns 0.
int32_t ShowVentCalculator(plat::Hwnd owner);

// The dialog procedure; it reacts to the control id alone, whatever the notification.
plat::LResult VentCalculator(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam);

// Draws the vent kinds into the window (the sketch frame); returns 0.
int32_t DrawVentSketch(plat::Hwnd window);

// Draws the port impedance plot of box 0 (Vb1, Fb1) or 1 (Vb2, Fb2) into the window (the plot
// frame); returns 0. The plot maps Z (ohm or H) to y = 270 - 53 log10 Z and the velocity v
// (m/s) to x = 152.5 + 112.5 log10 v.
int32_t PlotPortImpedance(plat::Hwnd window, int32_t box);

// The row of a value on the plot: 2 above the top, 270 for values at or below the bottom, for
// values <= 0 and for undefined values.
int32_t PortPlotRow(double value);

}  // namespace kv
