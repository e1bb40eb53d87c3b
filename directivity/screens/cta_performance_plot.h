// The "ANSI-CTA-2034 Performance SPL Plots" window: a log-frequency frame with the level scale
// (centre and resolution of the SPL scale texts, whole dB), the angle scale and the directivity
// index scale, then the curves of the chosen group (`CtaDisplaySelection`) of the record that
// PolarDataSource names, each with its legend, and the group's result rows written back into
// that record.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

struct CtaCurveSet;

// Where the curves stand on a W x H plot with centre C and resolution D (dB per division):
// grid point i at its frame column trunc(60 + (i + 1)(W - 80) / 750); a level L at
// 20 + dy (7 + (C - L) / D), a directivity index at 20 + dy (18 - DI / 2) whatever the centre,
// dy = (H - 40) / 18; y held between 19 and H - 21 (a value that is no number at H - 21).
struct CtaPlotMapping {
  int32_t width, height;
  float dy, pw;
  long centre, resolution;
  int32_t X(int32_t point) const;
  int32_t LevelY(float level_db) const;
  int32_t IndexY(float di_db) const;
};
// The mapping of the current scale texts (a resolution below 1 reads 1).
CtaPlotMapping CtaPlotMappingOf(int32_t width, int32_t height);

// The frame in its order (rectangle, rows, grid and columns, middle line, title, frequency,
// level, angle and index labels; the shared grid rewritten for the system range), then the
// curves. Returns 0; the pen, brush and font selected before are selected after.
int32_t PaintCta2034PerformancePlot(plat::Dc& dc, int32_t width, int32_t height);
// The group's curves of the chosen record, computed, stored into its result rows and drawn with
// their legends (nothing for a group out of 0..3 or a source naming no record), up to where the
// record's data end (CtaDataEnd). A curve that needs an angle holding no measurement keeps its
// legend but is not drawn; the notes naming what each such curve lacks stand under the curves
// from x = kCtaNoteX, a line the font's height + 2 apart, the last at H - 40; a note that would
// pass W - 23 is broken between words, its further lines kCtaNoteIndent further in. Returns 0.
int32_t DrawCta2034Curves(plat::Dc& dc, int32_t width, int32_t height);
inline constexpr int32_t kCtaNoteX = 65;
inline constexpr int32_t kCtaNoteIndent = 10;
// The child class's painter: the window's client size.
void PaintCta2034PerformanceWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
