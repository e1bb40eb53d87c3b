// The THD/IMD analyser's distortion plot and its dB strip: `DrawThdImdPlot`
// ("THD vs. Frequency" or "IMD vs. Frequency": background, grid, title and
// axes in its full paint, then always the smoothed percentage, the spectrum,
// the component curves with their legend strokes, the percentage text and the
// level texts) and `DrawThdPlotDbLabels`. They read the curve store's rows,
// the analyser's settings and axis, and the plot scale.
#pragma once

#include <array>
#include <cstdint>

#include "instruments/signal/thd_analysis.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The analyser's axis: f[i] = start (stop / start)^(i / 750) of the system range. Its own array:
// the program's `FrequencyGrid` is left as every other screen builds it.
extern std::array<float, kThdAxisPoints> ThdGrid;
void BuildThdAxis();
// Grid points in the axis's first octave (the smoothing widths' base).
extern int32_t ThdAxisPointsPerOctave;

// The distortion plot's off-screen copy of its background (751 x 351).
extern plat::Image ThdDistortionImage;

constexpr int32_t kThdPlotWidth = 751, kThdPlotRows = 351;

// The dB labels left of the distortion plot: "%.0f" of (4S + R) - rS - 110 at (3, 25r + 3),
// "dB" at (3, 363). Returns 0.
int32_t DrawThdPlotDbLabels(plat::Hwnd window, int32_t unused);
// The distortion plot; `full` 1 paints background, grid, title, axes and labels first (and keeps
// the background in ThdDistortionImage). Returns 0.
int32_t DrawThdImdPlot(plat::Hwnd window, int32_t full);

// The voltage plot's off-screen copy of its background (751 x 200).
extern plat::Image ThdVoltageImage;
constexpr int32_t kThdVoltageRows = 200;

// The input-voltage plot: `full` 1 paints background, grid, baselines and title (kept in
// ThdVoltageImage) and the level labels left of it on the parent dialog; always the two traces
// of rows 20 and 21 of the auxiliary rows. Returns 0.
int32_t DrawInputVoltagePlot(plat::Hwnd window, int32_t full);
// The time labels under the voltage plot: "%.2f" ms of every 40th trace pixel (every tenth frame
// below 100 Hz) and "ms". Returns 0.
int32_t DrawThdVoltageLabels(plat::Hwnd window, int32_t unused);

// A row's pen from its words 751..755: colour, width, style (0 or 1 solid, 2 dotted, 3 dashed).
plat::Pen ThdRowPen(const float* row);

}  // namespace kv
