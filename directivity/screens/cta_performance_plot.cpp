/*
 * Draws level and directivity-index curves over a frequency frame with three vertical scales. A
 * paint goes from the window's stored size to the frame and then the curves, and both stages build
 * their geometry with CtaPlotMappingOf, so grid, labels and curves agree as long as width, height
 * and scale texts are the same. The curves are computed anew on each paint from the record
 * PolarDataSource selects, and their result rows go back into that record, so painting changes
 * data as well as pixels.
 */
#include "directivity/screens/cta_performance_plot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "data/driver_file.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/processing/cta_performance.h"
#include "platform/dc_selections.h"
#include "shell/child_window_rules.h"
#include "shell/pixel_coordinate.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/screens/polar_axis.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {

namespace {

using plat::Dc;

int32_t PerfTrunc(double v) {
  return PixelCoordinate(v);
}

// Writes 19 labels, one per grid line from the top down. With first 180 and step 20, i = 9 reads 0
// and i = 18 reads -180.
void PerfLabelColumn(Dc& dc, int32_t x, float dy, int32_t top, long first, long step,
                     const char* unit, int32_t unit_x, int32_t unit_y) {
  for (int32_t i = 0; i <= 18; i++) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", double(first - long(i) * step));
    PolarTextCut(dc, x, PerfTrunc(float(i) * dy + float(top)), text, 4);
  }
  dc.TextOut(unit_x, unit_y, unit);
}

void PaintPerformanceFrame(Dc& dc, const CtaPlotMapping& m) {
  const int32_t w = m.width, h = m.height;
  const plat::Pen old_pen = dc.SelectPen(plat::SolidPen(2, plat::Rgb(0, 0, 164)));
  const plat::Brush old_brush = dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
  dc.Rectangle(59, 18, w - 19, h - 20);
  dc.SelectBrush(old_brush);
  // Rows 0 and 18 fall on the frame's own edges, so only the 17 between them are dotted.
  for (int32_t i = 1; i <= 17; i++) PolarDotRow(dc, PerfTrunc(20.0f + float(i) * m.dy), 60, w - 20);
  const PolarFrequencyAxis axis = RecomputePolarGrid(60.0, double(m.pw));
  ForEachPolarTick(axis, axis.fe + 1,
                   [&](double f) { PolarDotColumn(dc, PerfTrunc(axis.X(f)), 19, h - 22); });
  // The pen this call replaces is the blue frame pen, so its result is dropped; old_pen still
  // holds the caller's.
  dc.SelectPen(plat::SolidPen(1, plat::Rgb(192, 0, 0)));
  const int32_t middle = PerfTrunc(9.0f * m.dy + 20.0f);
  dc.MoveTo(60, middle);
  dc.LineTo(w - 20, middle);
  dc.SelectPen(old_pen);
  PolarTitleBox(dc, w, "ANSI Performance vs. Frequency", -100);
  const plat::Font old_font = dc.SelectFont(kCadHelvFont);
  PolarAxisLabels(dc, axis, axis.fe + 1, -1, h - 15, false, w - 20);
  // The top of 10 starts each label 10 pixels above its grid line, whose rows begin at 20. The
  // first label, centre + 7 resolutions, matches the level LevelY puts at y = 20.
  PerfLabelColumn(dc, 3, m.dy, 10, m.centre + 7 * m.resolution, m.resolution, "dB", 3, h - 15);
  PerfLabelColumn(dc, 30, m.dy, 10, 180, 20, "deg", 30, h - 15);
  PerfLabelColumn(dc, w - 17, m.dy, 12, 36, 2, "DI[dB]", w - 30, 2);
  dc.SelectFont(old_font);
  dc.SetBkMode(plat::BkMode::Opaque);
}

}  // namespace

// At width 830 pw is 750, so point 0 lands on 61 and point 749 on 810, the frame's right end at
// width - 20.
int32_t CtaPlotMapping::X(int32_t point) const {
  return PerfTrunc(60.0 + double(point + 1) * double(pw) / 750.0);
}

namespace {
int32_t PerfClampY(float y, int32_t height) {
  // NaN is tested by name because it fails both comparisons and would otherwise reach the pixel
  // conversion.
  if (std::isnan(y) || y > float(height - 21)) return height - 21;
  if (y < 19.0f) return 19;
  return PerfTrunc(y);
}
}  // namespace

// With height 400, centre 90 and resolution 5, dy is 20: a level of 90 gives 160 and 80 gives 200.
int32_t CtaPlotMapping::LevelY(float level_db) const {
  return PerfClampY(20.0f + dy * (7.0f + float(centre - level_db) / float(resolution)), height);
}

int32_t CtaPlotMapping::IndexY(float di_db) const {
  return PerfClampY(20.0f + dy * (18.0f - di_db / 2.0f), height);
}

CtaPlotMapping CtaPlotMappingOf(int32_t width, int32_t height) {
  CtaPlotMapping m;
  m.width = width;
  m.height = height;
  m.dy = float(height - 40) / 18.0f;
  m.pw = float(width - 80);
  m.centre = ScaleWhole(kScaleSplCentre);
  m.resolution = ScaleWhole(kScaleSplResolution);
  return m;
}

int32_t DrawCta2034Curves(plat::Dc& dc, int32_t width, int32_t height) {
  dc.SetBkMode(plat::BkMode::Opaque);
  TurntablePolarData* data = CtaSourceData(PolarDataSource);
  const int32_t group = CtaDisplaySelection();
  if (data == nullptr || group < 0 || group >= kCtaGroupCount) {
    dc.SetBkMode(plat::BkMode::Transparent);
    return 0;
  }
  // One set serves all calls, so this function must not be entered again while it is drawing.
  static CtaCurveSet set;
  ComputeCta2034Curves(*data, group, set);
  StoreCtaResultRows(set, *data);
  const CtaPlotMapping m = CtaPlotMappingOf(width, height);
  const plat::Pen old_pen = dc.CurrentPen();
  const plat::Font old_font = dc.SelectFont(kCadHelvFont);
  // The curves end where the data end (a run's Nyquist frequency), not at the grid's.
  const int32_t end = CtaDataEnd(*data);
  // The loop below writes the first `end` entries unchecked, so CtaDataEnd must not exceed
  // kCtaCurvePoints.
  std::vector<plat::Point> points(kCtaCurvePoints);
  for (int32_t c = 0; c < set.count; c++) {
    const CtaCurve& curve = set.curves[c];
    const plat::Pen pen = plat::SolidPen(curve.width, curve.colour);
    // Incomplete curves use up a legend row too, so each curve keeps its place whichever others
    // are drawn.
    const int32_t y = 25 + 15 * c;
    dc.TextOut(65, y, curve.legend);
    if (!curve.complete) continue;
    dc.SelectPen(pen);
    dc.MoveTo(160, y + 5);
    dc.LineTo(180, y + 5);
    for (int32_t i = 0; i < end; i++)
      points[size_t(i)] = {m.X(i), curve.directivity ? m.IndexY(curve.values[i])
                                                     : m.LevelY(curve.values[i])};
    dc.Polyline(points.data(), end);
    dc.SelectPen(old_pen);
  }
  // What the curves left out lack, the last line at H - 40: a note too long for the frame is
  // broken between words, its further lines indented.
  struct NoteLine {
    std::string text;
    int32_t x;
  };
  std::vector<NoteLine> lines;
  const int32_t right = width - 23;
  for (int32_t c = 0; c < set.count; c++) {
    if (set.curves[c].complete) continue;
    std::string rest = set.curves[c].lacks;
    int32_t x = kCtaNoteX;
    while (!rest.empty()) {
      // `cut` ends as the last space whose preceding text still fits. If none does, it stays npos
      // and the whole rest goes out as one line, which also ends the loop.
      size_t cut = std::string::npos;
      if (x + dc.TextExtent(rest.c_str()).cx > right)
        for (size_t at = rest.find(' '); at != std::string::npos; at = rest.find(' ', at + 1)) {
          if (x + dc.TextExtent(rest.c_str(), int32_t(at)).cx > right) break;
          cut = at;
        }
      lines.push_back({rest.substr(0, cut), x});
      rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
      x = kCtaNoteX + kCtaNoteIndent;
    }
  }
  // Measured while kCadHelvFont is still selected, since the notes are drawn in it.
  const int32_t step = dc.TextExtent("0").cy + 2;
  const plat::Colour old_colour = dc.SetTextColour(plat::Rgb(192, 0, 0));
  // Three lines with a step of 16 at height 400 stand at 328, 344 and 360.
  int32_t y = height - 40 - step * (int32_t(lines.size()) - 1);
  for (const NoteLine& line : lines) {
    dc.TextOut(line.x, y, line.text.c_str());
    y += step;
  }
  dc.SetTextColour(old_colour);
  dc.SelectFont(old_font);
  dc.SetBkMode(plat::BkMode::Transparent);
  return 0;
}

int32_t PaintCta2034PerformancePlot(plat::Dc& dc, int32_t width, int32_t height) {
  const plat::KeptSelections kept(dc);
  // The frame must come first: its filled white rectangle would cover the curves.
  PaintPerformanceFrame(dc, CtaPlotMappingOf(width, height));
  DrawCta2034Curves(dc, width, height);
  return 0;
}

void PaintCta2034PerformanceWindow(plat::Hwnd, plat::Dc& dc) {
  // The size comes from the stored entry for kWinPerformanceSpl, not from the window passed in.
  const ClientSize& s = ChildClientSize[kWinPerformanceSpl];
  PaintCta2034PerformancePlot(dc, s.width, s.height);
}

}  // namespace kv
