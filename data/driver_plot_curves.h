// The painters of the driver editor plot ("Child_4", "Driver Editor"): the
// frame, grid and labels, the SPL and impedance views of the current driver
// record with their overlays, and the two refreshes that rebuild the complex
// curves from level and phase. Each draws at once into the device context it
// is given, sized by the window's client size; geometry comes from
// driver_plot_mapping.h. Every painter returns 0 unless said otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/driver_record.h"
#include "platform/draw.h"

namespace kv {

// Overlays of PaintDriverSplCurve.
enum DriverSplOverlay : int32_t {
  kSplOverlayNone = 0,
  kSplOverlayPhase = 1,             // the SPL phase, 2 px green
  kSplOverlayMinusDiffraction = 2,  // the latest diffraction level, as "-Diffract" applied it
  kSplOverlayPlusDiffraction = 3,   // the same, mirrored, as "+Diffract" applied it
  kSplOverlayDipMarker = 4,         // a line at the selected dip/peak section's frequency
};

// What the mappings need: the plot window's client size and the three scale
// texts of the record (reference level dB at byte 28796, dB per division at
// 28807, ohms per division at 28829).
struct DriverPlotScales {
  int32_t width;
  int32_t height;
  float reference;
  float dbStep;
  float ohmStep;
};
DriverPlotScales DriverPlotScalesOf(const DriverRecord& record, int32_t width, int32_t height);
// The scales of the current record on the "Driver Editor" window's client size.
DriverPlotScales CurrentDriverPlotScales();

// Frame, grid, title and axis labels of the view of the current record's
// DriverPlotMode; recomputes FrequencyGrid and its pixel columns.
int32_t PaintDriverPlotGrid(plat::Dc& dc);

// The kinds of a driver plot's frame: level or impedance on the left axis.
constexpr int32_t kDriverPlotKindSpl = 1;        // "SPL / Phase vs. Frequency", dB labels
constexpr int32_t kDriverPlotKindImpedance = 2;  // "Impedance / Phase vs. Frequency", ohm labels
// The same frame, grid and frequency axis for any plot of the driver's
// geometry, on the scales given: the title and the level and phase labels of
// `kind`, none of either for another kind. Recomputes FrequencyGrid and its
// pixel columns for the scales' width.
void PaintDriverPlotFrame(plat::Dc& dc, const DriverPlotScales& scales, int32_t kind);

// The window's paint: grid; SPL or impedance magnitude by DriverPlotMode,
// with its phase when the record holds an imported measurement; then the
// window title "Driver Editor".
int32_t PaintDriverEditorPlot(plat::Dc& dc);

// SPL view (DriverPlotMode = 0): grid, SPL magnitude, then the overlay of
// `mode` (DriverSplOverlay; other values draw none).
int32_t PaintDriverSplCurve(plat::Dc& dc, int32_t mode);

// Impedance view (DriverPlotMode = 1): grid and impedance magnitude only.
int32_t PaintDriverImpedanceCurve(plat::Dc& dc);

// SPL view from the complex SPL relative to the efficiency level: stores the
// SPL real and imaginary curves (SplComplexValid = 1), draws the level they
// give and their phase. With an efficiency text not above 50 dB: "Efficiency
// Error" (owner the plot window), nothing changed, result 1.
int32_t RefreshEditorAfterImport(plat::Dc& dc);

// Impedance view from the complex impedance: stores the impedance real and
// imaginary curves (ImpedanceComplexValid = 1), draws their magnitude and phase.
int32_t PaintDriverComplexImpedance(plat::Dc& dc);

// ---- The label columns left of a plot's frame ----------------------------------------------
// The driver plot, the design plots and the optimizers' plots write their value labels in
// columns between the window's left edge and the frame (whose 2-pixel line lies at 58..59).
// A column: its texts (one per labelled grid row) and its unit, where it stands when the columns
// before it leave it the room, and (laid out) where it stands and how wide its texts may be.
struct MarginLabelColumn {
  std::vector<std::string> texts;
  std::string unit;
  int32_t x = 0;     // where it stands by default; laid out, where it stands
  int32_t room = 0;  // laid out: the pixels its texts may take
};
constexpr int32_t kMarginLabelEnd = 57;  // the first column no label reaches
constexpr int32_t kMarginLabelGap = 2;   // pixels between neighbouring columns
// Lays out `columns`, left to right, in the font selected in dc, each `gap` pixels clear of the
// one before and the last ending before `end`. Where every column's widest text (or unit) fits
// so, a column stands at its default place unless the one before needs the room, and then moves
// right just so far, never so far that the columns after it no longer fit. Where they cannot all
// fit, the first keeps its place and the room left is shared in proportion to the widths, so
// that each column's font is narrowed by the same share (DrawMarginLabelColumn narrows it).
void LayOutMarginLabelColumns(const plat::Dc& dc, std::vector<MarginLabelColumn>& columns,
                              int32_t end = kMarginLabelEnd, int32_t gap = kMarginLabelGap);
// Writes a laid-out column's texts from its x, text i at row rows[i], in the font selected
// narrowed a pixel at a time until the widest fits the column's room; the font selected before
// comes back. The unit is the caller's to write.
void DrawMarginLabelColumn(plat::Dc& dc, const MarginLabelColumn& column, const int32_t* rows);

// Single curve points, as the cursor editing paints them: a dot of `pen` at
// bin `bin` of the SPL (impedance) curve's mapped row, at pixel column `column`.
void PaintDriverCurvePoint(plat::Dc& dc, const DriverPlotScales& scales, bool impedance,
                           float value, float column, const plat::Pen& pen);

}  // namespace kv
