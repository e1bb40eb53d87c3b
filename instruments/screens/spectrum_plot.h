// The spectrum analyser's plot: `DrawSpectrumPlot`, the background, grid and
// labels every screen that plots on the analyser's axis paints first (the
// linear log-frequency grid, or the warped grid while the analyser's "Warped
// FFT" is on), and the preview of the analyser's time window.
#pragma once

#include <array>
#include <cstdint>

#include "instruments/signal/spectrum_analysis.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The analyser's axis: f[i] = start (stop / start)^(i / 750) of the system range,
// drawn at x = 40 + i. Its own array: the program's `FrequencyGrid` is left as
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
// The polyline of the preview: (2, 90), then (2 + 110 i / m, trunc(90 - 30 w[i]))
// for i = 0..m+1; returns the count written (m + 3).
int32_t SpectrumPreviewPoints(const float* window, int32_t m, plat::Point* points);

}  // namespace kv
