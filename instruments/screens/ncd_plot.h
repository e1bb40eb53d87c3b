// The non-coherence analyser's pictures: `PaintNcdPlot`, the empty plot with its
// log-frequency grid, level labels of the resolution, NCD labels in per cent,
// legend and title box, and `DrawNcdAuxGraph`, the small graph of the analysis
// window.
#pragma once

#include <array>
#include <cstdint>

#include "instruments/signal/ncd_analysis.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The analyser's axis: f[k] = start (stop / start)^(k / 750) of the system range, drawn at
// x = 40 + k. Its own array: the program's `FrequencyGrid` is left as every other screen builds it.
extern std::array<float, kNcdGridPoints> NcdGrid;
// Rebuilds NcdGrid from the system range codes.
void BuildNcdAxis();

constexpr int32_t kNcdPlotLeft = 40;
constexpr int32_t kNcdPlotBottom = 430;  // y of a curve's value 0
constexpr plat::Colour kNcdReferencePen = plat::Rgb(228, 0, 0);
constexpr plat::Colour kNcdSignalPen = plat::Rgb(255, 228, 0);
constexpr plat::Colour kNcdCurvePen = plat::Rgb(0, 255, 255);
constexpr plat::Colour kNcdFace = plat::Rgb(48, 106, 165);

// The level label of row i (0..14) of a resolution: 6 - 3i, 10 - 5i, 20 - 10i or 40 - 20i.
int32_t NcdLevelLabel(int32_t resolution, int32_t row);

// Paints the empty plot into the window (the axis rebuilt first) with the labels of the
// resolution; returns 0.
int32_t PaintNcdPlot(plat::Hwnd window, int32_t resolution);

// The window's shape (count entries) in the graph window: its face, the dots of its raster and
// the curve from (2, 90) back to the axis after its last entry.
void DrawNcdAuxGraph(plat::Hwnd graph, const float* window, int32_t count);

}  // namespace kv
