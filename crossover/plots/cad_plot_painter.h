// The painter of the "CAD Frequency Domain " pages: the frame, dotted grid, logarithmic
// frequency axis and value axes of a page kind, then every shown curve of the kind from the
// crossover curve history with its legend rows (and, when ticked, the saved measurement curves of
// the first project record). Painting also recomputes FrequencyGrid and its
// pixel columns from the system range codes. A page without a plot area (W <= 80 or H <= 40)
// draws nothing. The painter only draws what plot_mapping.h returns.
#pragma once

#include <cstdint>

#include "crossover/plots/plot_mapping.h"
#include "data/driver_plot_mapping.h"
#include "platform/draw.h"

namespace kv {

class CurveCover;

// Page kinds, the tab order of the window.
enum CadPageKind : int32_t {
  kPageSpl = 0,
  kPagePhase,
  kPageZin,
  kPageZinPhase,
  kPageGroupDelay,
  kPageOverlap,
  kPageCompare,
  kPagePower,
  kPagePpdr,
  kCadPageCount
};

// Frame, grid, axes and labels of `kind` on a W x H page, then DrawCadCurves; returns 0.
int32_t PaintCadPlotFrame(plat::Dc& dc, int32_t kind, int32_t width, int32_t height);
// The curves and legend rows of `kind`; kinds outside 0..8 draw nothing. Returns 0.
int32_t DrawCadCurves(plat::Dc& dc, int32_t kind, int32_t width, int32_t height);

// The pen of a curve record: colour from words 751..753 (truncated, masked to 8 bits), width
// 754, style 755 (0 or 1 solid, 2 dotted, 3 dashed; any other word draws solid).
plat::Pen CurveRecordPen(const float* record);
// The quantity a compare kind (1..6) maps as; Spl for anything else.
CadQuantity CompareKindQuantity(int32_t kind);
// The highlight of a clicked curve: solid, 2 px, magenta.
constexpr plat::Colour kHighlightColour = plat::Rgb(255, 0, 255);
// Draws `record` as a polyline with the highlight pen: point i at (CadPointColumn(i), the
// limited row of its value).
void DrawHighlightedCurve(plat::Dc& dc, const float* record, CadQuantity quantity, int32_t plotMode,
                          const CadScaleValues& scales, const CadPlotArea& area);

// ---- Steps the crossover and system frequency windows share ------------------------------
// The legend and label fonts: "Helv" (6 x 4) and "Arial" (12 x 5), weight 100.
extern const plat::Font kCadHelvFont;
extern const plat::Font kCadArialFont;

// Which lines a page's frame draws besides the dotted grid: the power page's 20 dotted rows
// from y = 30 instead of 17 from y = 20, the red centre line on row 9, the blue quarter lines on
// rows 2, 6, 10 and 14.
struct CadFrameLines {
  bool power_rows;
  bool centre_line;
  bool quarter_lines;
};
// The lines the frame of page `kind` draws (the system pages draw no power rows).
CadFrameLines CadPageFrameLines(int32_t kind);
// The solid lines of `lines` added to `cover` as rules: the legend blocks placed after them
// prefer rows clear of them (the dotted grid may be crossed).
void CoverCadFrameLines(CurveCover& cover, const CadPlotArea& area, const CadFrameLines& lines);
// The frame rectangle, the dotted rows and frequency columns, the lines asked for and the
// frequency labels with "Hz" of a page with a plot area; recomputes FrequencyGrid and its pixel
// columns from the system range codes. Every pen and font it selects is restored; the
// background mode is left transparent.
void PaintCadFrameGrid(plat::Dc& dc, const CadPlotArea& area, const CadFrameLines& lines);
// The frequency labels of `axis` one pixel left of their lines on the row H - 15, after "Hz" at
// W - 20 and the decades; a label that would touch one written is left out.
void DrawCadFrequencyLabels(plat::Dc& dc, int32_t width, int32_t height,
                            const DriverPlotAxis& axis);
// The yellow title box from W/2 - 120 to W/2 + 135 and the title of SharedPlotKind in the system
// font; both keep off the value columns where the window is narrow.
void DrawCadPlotTitle(plat::Dc& dc, int32_t width);
// Row of the value-axis label of grid row i: trunc(12 + i q), its top 8 pixels above the row.
int32_t CadAxisLabelRow(int32_t i, const CadPlotArea& area);
// The value-axis labels of grid rows 0..18 at column x, in the font selected: level (the
// whole-number parts of the centre and resolution texts), phase (rows 10..18 at `xLower`) and
// impedance.
void DrawCadSplAxis(plat::Dc& dc, int32_t x, const CadPlotArea& area);
void DrawCadPhaseAxis(plat::Dc& dc, int32_t x, int32_t xLower, const CadPlotArea& area);
void DrawCadImpedanceAxis(plat::Dc& dc, int32_t x, const CadPlotArea& area,
                          const CadScaleValues& scales);
// The value columns of the Overlap and Compare pages: dB, ohm and ms left of the frame, each
// label cut by its decimals to its column, and the phase column ending inside the plot area.
void DrawCadOverlapValueAxes(plat::Dc& dc, const CadPlotArea& a, const CadScaleValues& scales);
// The dB, ohm and ms columns that share the 60 pixels left of the frame (Overlap, Compare and
// the Zoom window): where each starts and how wide its labels may be, so that 2 pixels stand
// between neighbours and numbers in the next column do not read as one ("180" and "9.0" as
// "1809.0").
struct CadValueColumn {
  int32_t x;
  int32_t width;
};
inline constexpr CadValueColumn kCadDbColumn{1, 18};
inline constexpr CadValueColumn kCadOhmColumn{21, 17};
inline constexpr CadValueColumn kCadMsColumn{40, 17};
// Their heads "dB", "ohm" and "ms" on the top line, each clear of the one before.
void DrawCadValueColumnHeads(plat::Dc& dc);
// One curve as a polyline through its 750 points with `pen`: point i at (CadPointColumn(i), the
// limited row of values[i]); the previous pen is restored.
void DrawCadCurve(plat::Dc& dc, const float* values, CadQuantity quantity, int32_t plotMode,
                  const CadScaleValues& scales, const CadPlotArea& area, const plat::Pen& pen);
// The pixels DrawCadCurve draws for `values` with a pen `penWidth` wide, added to `cover`.
void CoverCadCurve(CurveCover& cover, const float* values, CadQuantity quantity, int32_t plotMode,
                   const CadScaleValues& scales, const CadPlotArea& area, int32_t penWidth);

}  // namespace kv
