// The "TS Frequency Domain" window's plot: the impedance magnitude and phase
// of the Thiele-Small page's captured curves and its model curves over the
// logarithmic frequency axis, with the frame, the grids, the two scales, the
// title and the time-window shading. Point i of a curve lies at its own grid
// frequency, in the column of the MLS frequency plots, so the window's
// read-out and the curves agree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Ohms per division: the integer part of the shared impedance scale text, 1
// where that is 0 or less.
int32_t TsImpedanceScale();

// Rows of a magnitude (ohm, scale S per division) and of a phase (degrees) in
// a plot of height H, truncated and limited to 19 .. H - 21.
int32_t TsMagnitudeRow(double ohms, int32_t scale, int32_t height);
int32_t TsPhaseRow(double degrees, int32_t height);

// The frequency labels of the grid lines at the foot of the plot: text and
// left edge. The painter writes the decades first and leaves out a label that
// would touch one already written.
struct TsAxisLabel {
  int32_t x;
  int32_t y;
  std::string text;
  float frequency;
};
std::vector<TsAxisLabel> TsFrequencyLabels(int32_t startCode, int32_t stopCode, int32_t width,
                                           int32_t height);

// The whole plot into `dc` for a client of width x height; the frame,
// grid, axes, title, scales, shading and then DrawTsImpedanceCurves.
int32_t PaintTsImpedancePlotSized(plat::Dc& dc, int32_t width, int32_t height);
// The curves of TsPlotCurves that are visible, with their legends.
int32_t DrawTsImpedanceCurves(plat::Dc& dc, int32_t width, int32_t height);
// The window's painter: the size of "TS Frequency Domain".
void PaintTsImpedancePlot(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
