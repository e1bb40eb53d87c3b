// The painter of the seven pages of the "MLS Frequency Domain" window:
// frame, grid, axis, label columns, resolution shading and every shown curve
// of a page with its legend, on the window's plot size W x H
// (TabPlotArea). Painting recomputes FrequencyGrid and its pixel columns.
// Curve point j is drawn at its own frequency (frequency_plot_mapping.h).
#pragma once

#include <cstdint>

#include "measurement/screens/frequency_plot_mapping.h"
#include "platform/draw.h"

namespace kv {

// The plot size of the window's pages.
struct MlsPlotSize {
  int32_t width;
  int32_t height;
};
MlsPlotSize MlsFrequencyPlotSize();

// The pen of a curve record from its words (base = the first pen word):
// colour (red mod 256, green mod 256, blue mod 256), width, style 0/1
// solid, 2 dotted, 3 dashed (others solid).
plat::Pen MlsRecordPen(const float* penWords);

// Frame, grids, axis and labels of `page` (0..6), then its curves. Returns 0.
int32_t PaintFrequencyDomainPlot(plat::Dc& dc, int32_t page);
// The curves and legends of `page`; pages outside 0..6 draw nothing. Returns 0.
int32_t PaintFrequencyDomainCurves(plat::Dc& dc, int32_t page);
// The grid columns shaded as below the time window's resolution: MlsShadingLimit at the page's
// rate and window width, or 0 (no shading) while the width text is refused.
int32_t MlsShadingWidthLimit();

// One 750-point curve in `pen` on `scale` (values from `values`, or the
// level / phase of the complex pair re, im when `im` is not null).
enum class MlsValueKind : uint8_t { Plain, LevelOfPair, PhaseOfPair };
void DrawMlsCurve(plat::Dc& dc, const float* values, const float* im, MlsValueKind kind,
                  MlsScale scale, const MlsPlotScales& s, MlsPlotSize size, const plat::Pen& pen);
// The value a curve shows at point j (plain, or level / phase of a pair).
double MlsCurveValue(const float* values, const float* im, MlsValueKind kind, int32_t j);

}  // namespace kv
