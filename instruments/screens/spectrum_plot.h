// The spectrum analyser's plot: `DrawSpectrumPlot`, the background, grid and
// labels that every screen plotting on the analyser's axis paints first (a
// log-frequency grid, or a grid in warped frequency when the analyser runs
// warped), and the small picture of the analyser's time window.
#pragma once

#include <array>
#include <cstdint>

#include "instruments/signal/spectrum_analysis.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The analyser's axis: 751 frequencies spaced evenly in log frequency over the
// system range, one pixel column each from the plot's left edge. Its own
// array: the program's `FrequencyGrid` is left as
// every other screen builds it.
extern std::array<float, kSpectrumPoints> SpectrumGrid;

// Rebuilds SpectrumGrid from the system range codes.
void BuildSpectrumAxis();

// Paints the plot into the window's client area (the range from the system
// codes, the dB labels of the analyser's dB index, the warped grid while its
// warped mode is on) and rebuilds SpectrumGrid. Returns 0.
int32_t DrawSpectrumPlot(plat::Hwnd window);

// The preview of `window` (m values, and 0 for the two points past its end)
// on the preview control's window: its face, the dots of its raster and the
// window's curve from (2, 90).
void DrawSpectrumWindowPreview(plat::Hwnd preview, const float* window, int32_t m);
// The preview's polyline: its first corner, then the window's m values and the
// two zeros after them, spread over 110 pixels and 30 pixels tall; returns the
// count written (m + 3).
int32_t SpectrumPreviewPoints(const float* window, int32_t m, plat::Point* points);

}  // namespace kv
