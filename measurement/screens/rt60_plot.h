// The picture of "Energy Decay vs. Time" ("Child_58"): frame, dotted grid,
// title box, level and time labels and the shown decay curves with legends.
#pragma once

#include <cstdint>
#include <string>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The mapping of a display point and a level for a client of W x H, with
// c and r the SPL centre and resolution texts' values (atol).
struct EnergyDecayMapping {
  int32_t width = 0, height = 0;
  long centre = 90, resolution = 5;
  int32_t X(int32_t j) const;
  int32_t Y(double level) const;  // clamped into 19..H - 21
};
EnergyDecayMapping CurrentEnergyDecayMapping(int32_t width, int32_t height);

// The level label of grid row i (0..18): "%.0f" of 7r + c - ir, at most 4
// characters; the time label of display point p: "%.1f" ms.
std::string EnergyDecayLevelLabel(int32_t i, long centre, long resolution);
std::string EnergyDecayTimeLabel(int32_t p, int32_t step, double rate);

// Painter of the RT60 window (client size from its window).
void PaintEnergyDecayPlot(plat::Hwnd window, plat::Dc& dc);
void PaintEnergyDecayPlotSized(plat::Dc& dc, int32_t width, int32_t height);
void DrawEnergyDecayCurves(plat::Dc& dc, const EnergyDecayMapping& m);

}  // namespace kv
