// The frequency axis, its grid and labels and the curve rows are the driver plot's mappings;
// the level rows put 0 dB on grid line 7 whatever the reference level, which only names the
// lines.
#include "dsp/screens/design_plot_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/driver_plot_curves.h"
#include "data/driver_plot_mapping.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr plat::Colour kFrameBlue = plat::Rgb(0, 0, 192);
constexpr plat::Colour kGridGreen = plat::Rgb(0, 128, 0);
constexpr plat::Colour kCentreRed = plat::Rgb(192, 0, 0);
constexpr plat::Colour kTitleYellow = plat::Rgb(255, 255, 64);
constexpr int32_t kGridFrequencyCapacity = 128;
constexpr int32_t kLevelColumnX = 3;
constexpr int32_t kPhaseColumnX = 30;

void DrawGrid(plat::Dc& dc, const DesignPlotGeometry& g, const DriverPlotAxis& axis) {
  for (int32_t i = 1; i <= 17; i++) {
    const int32_t y = DriverPlotGridRow(i, g.h);
    for (int32_t x = 60; x < g.w - 20; x += 2) dc.SetPixel(x, y, kGridGreen);
  }
  ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], g.w);
  float lines[kGridFrequencyCapacity];
  const int32_t count = DriverPlotGridFrequencies(axis, lines, kGridFrequencyCapacity);
  for (int32_t n = 0; n < count; n++) {
    const int32_t x = static_cast<int32_t>(DriverPlotFrequencyColumn(axis, lines[n]));
    for (int32_t y = 19; y < g.h - 22; y += 2) dc.SetPixel(x, y, kGridGreen);
  }
  const int32_t yc = DriverPlotGridRow(kDriverPlotZeroPhaseLine, g.h);
  const plat::Pen old = dc.SelectPen(plat::SolidPen(1, kCentreRed));
  dc.MoveTo(60, yc);
  dc.LineTo(g.w - 20, yc);
  dc.SelectPen(old);
}

void DrawTitle(plat::Dc& dc, const DesignPlotGeometry& g) {
  const int32_t half = g.w / 2;
  const plat::Pen old_pen = dc.SelectPen(plat::SolidPen(2, kFrameBlue));
  const plat::Brush old_brush = dc.SelectBrush(plat::SolidBrush(kTitleYellow));
  dc.RoundRect(half - 120, 1, half + 135, 21, 15, 15);
  dc.TextOut(half - 80, 2, "SPL / Phase vs. Frequency");
  dc.SelectBrush(old_brush);
  dc.SelectPen(old_pen);
}

void DrawLabels(plat::Dc& dc, const DesignPlotGeometry& g, const DriverPlotAxis& axis,
                double reference, double resolution, FrequencyLabelEnd end, bool thin) {
  const plat::Font old = dc.SelectFont(SharedGdiObjects.FontHelv);
  char text[32];
  float lines[kGridFrequencyCapacity];
  const int32_t count = DriverPlotGridFrequencies(axis, lines, kGridFrequencyCapacity);
  const float last = end == FrequencyLabelEnd::ThroughStop ? axis.stop + 1.0f : axis.stop;
  if (thin) {
    // The unit and the decades first; a label touching one written is left out.
    AxisLabelRow row(dc, g.h - 15);
    row.Write(g.w - 20, "Hz");
    for (const bool decades : {true, false})
      for (int32_t n = 0; n < count && lines[n] < last; n++)
        if (IsDecadeFrequency(lines[n]) == decades &&
            DriverPlotFrequencyLabel(lines[n], text, sizeof text))
          row.Write(static_cast<int32_t>(DriverPlotFrequencyColumn(axis, lines[n])) - 1, text);
  } else {
    for (int32_t n = 0; n < count && lines[n] < last; n++)
      if (DriverPlotFrequencyLabel(lines[n], text, sizeof text))
        dc.TextOut(static_cast<int32_t>(DriverPlotFrequencyColumn(axis, lines[n])) - 1, g.h - 15,
                   text);
    dc.TextOut(g.w - 20, g.h - 15, "Hz");
  }
  // Thinned: rows too close for a text line each are labelled every step-th row. The level and
  // phase columns are laid out as the driver plot's: the phase column moves right for a wide
  // level, and the fonts make up what room is still missing.
  const int32_t step = thin ? AxisLabelRowStep(dc, g.d) : 1;
  std::vector<MarginLabelColumn> columns(2);
  columns[0].unit = "dB";
  columns[0].x = kLevelColumnX;
  columns[1].unit = "deg";
  columns[1].x = kPhaseColumnX;
  std::vector<int32_t> rows;
  for (int32_t i = 0; i <= kDriverPlotDivisions; i += step) {
    rows.push_back(static_cast<int32_t>(static_cast<float>(i) * g.d + 10.0f));
    DriverPlotSplLabel(i, static_cast<float>(reference), static_cast<float>(resolution), text,
                       sizeof text);
    columns[0].texts.push_back(text);
    DriverPlotPhaseLabel(i, text, sizeof text);
    columns[1].texts.push_back(text);
  }
  LayOutMarginLabelColumns(dc, columns);
  for (const MarginLabelColumn& column : columns) {
    DrawMarginLabelColumn(dc, column, rows.data());
    dc.TextOut(column.x, g.h - 15, column.unit.c_str());
  }
  dc.SelectFont(old);
}

}  // namespace

DesignPlotGeometry MakeDesignPlotGeometry(int32_t width, int32_t height) {
  return {width, height, DriverPlotDivision(height)};
}

void PaintDesignPlotFrame(plat::Dc& dc, const DesignPlotGeometry& g, double reference,
                          double resolution, FrequencyLabelEnd labels, LabelThinning thinning) {
  const DriverPlotAxis axis =
      MakeDriverPlotAxis(FrequencyRangeCodes[0], FrequencyRangeCodes[1], g.w);
  const plat::Pen old = dc.SelectPen(plat::SolidPen(2, kFrameBlue));
  dc.Rectangle(59, 18, g.w - 19, g.h - 20);
  dc.SelectPen(old);
  DrawGrid(dc, g, axis);
  dc.SetBkMode(plat::BkMode::Transparent);
  DrawTitle(dc, g);
  DrawLabels(dc, g, axis, reference, resolution, labels, thinning == LabelThinning::Thin);
}

plat::Size DesignPlotSizeForLabels(plat::Dc& dc) {
  const plat::Font old = dc.SelectFont(SharedGdiObjects.FontHelv);
  // Columns scale with the width: pixels per decade k, the stop at 60 + k log10(stop / start).
  const DriverPlotAxis axis =
      MakeDriverPlotAxis(FrequencyRangeCodes[0], FrequencyRangeCodes[1], 1080);
  float lines[kGridFrequencyCapacity];
  const int32_t count = DriverPlotGridFrequencies(axis, lines, kGridFrequencyCapacity);
  const int32_t gap = std::max<int32_t>(3, dc.TextExtent(" ").cx);
  double k = 0.0;  // the least pixels per decade
  char text[32];
  float previous = 0.0f;
  int32_t previousWidth = 0;
  for (int32_t n = 0; n < count && lines[n] < axis.stop; n++) {
    if (!DriverPlotFrequencyLabel(lines[n], text, sizeof text)) continue;
    if (previousWidth > 0)
      k = std::max(k, double(previousWidth + gap + 1) / std::log10(double(lines[n]) / previous));
    previous = lines[n];
    previousWidth = dc.TextExtent(text).cx;
  }
  // The last label clear of "Hz", which starts at the stop's column.
  if (previousWidth > 0 && previous < axis.stop)
    k = std::max(k, double(previousWidth + gap + 1) / std::log10(double(axis.stop) / previous));
  const double decades = std::log10(double(axis.stop) / double(axis.start));
  const int32_t width = 80 + 2 + static_cast<int32_t>(std::ceil(k * decades));
  // 18 divisions of at least a text line each between y = 20 and h - 20.
  const int32_t line = dc.TextExtent("0").cy;
  dc.SelectFont(old);
  return {width, 40 + 18 * (line + 1) + 1};
}

void DrawDesignCurve(plat::Dc& dc, const DesignPlotGeometry& g, const float* values, bool level,
                     float resolution, const plat::Pen& pen, int32_t count) {
  const int32_t n = std::clamp(count, 0, kGridPoints);
  if (n < 2) return;
  plat::Point points[kGridPoints];
  for (int32_t i = 0; i < n; i++) {
    points[i].x = static_cast<int32_t>(DriverPlotPointColumn(i, g.w));
    points[i].y = level ? DriverPlotSplRow(values[i], 0.0f, resolution, g.h)
                        : DriverPlotPhaseRow(values[i], g.h);
  }
  const plat::Pen old = dc.SelectPen(pen);
  dc.Polyline(points, n);
  dc.SelectPen(old);
}

}  // namespace kv
