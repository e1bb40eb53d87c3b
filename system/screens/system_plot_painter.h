// The painter of the "System Frequency Domain" pages: the frame, dotted grid, logarithmic
// frequency axis and value axes of a page kind (the crossover window's frame steps), then every
// shown curve of the kind from SystemPlotHistory with its legend rows: the rings with their
// driver labels and geometry, component and beam legends, the target rings, the saved
// measurement rows, the overlap rings, the compare copies and the power triples. Painting also
// recomputes FrequencyGrid and its pixel columns from the system range codes.
#pragma once

#include <cstdint>

#include "crossover/plots/cad_plot_painter.h"
#include "platform/draw.h"

namespace kv {

// Page kinds 0..8 are CadPageKind's, kPagePower being "Power / Directivity" here.
// Frame, grid, axes and labels of `kind` on the W x H of SystemPlotSize, then
// DrawSystemPlotCurves; returns 0. A window of W <= 80 or H <= 40, or range codes outside 0..7,
// get the frame rectangle only (FrequencyGrid still follows the range, finite).
int32_t PaintSystemPlotFrame(plat::Dc& dc, int32_t kind);
int32_t PaintSystemPlotFrame(plat::Dc& dc, int32_t kind, int32_t width, int32_t height);
// The curves and legends of `kind`; kinds outside 0..8 draw nothing. Returns 0.
int32_t DrawSystemPlotCurves(plat::Dc& dc, int32_t kind);
int32_t DrawSystemPlotCurves(plat::Dc& dc, int32_t kind, int32_t width, int32_t height);

}  // namespace kv
