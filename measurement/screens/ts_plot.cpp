/*
 * Draws an impedance plot of variable size: a border around 18 equal horizontal divisions, with
 * ohms and degrees sharing the same rows. One painter lays down the frame, grids, labels, title
 * and shading and then hands over to the curve drawing, so the curves lie on top. The curves come
 * from the shared TsPlotCurves slots, where one word of a slot tells whether it is shown; scale
 * and frequency range are read from shared settings at each paint. Nothing is drawn until the
 * shared pens and fonts exist.
 */
#include "measurement/screens/ts_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "crossover/plots/cad_scales.h"
#include "data/driver_plot_mapping.h"
#include "records/driver_record.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/ts_analysis.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/frequency_plot_painter.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using plat::Rgb;

constexpr plat::Colour kShadeGrey = Rgb(128, 128, 128);

// Pixels per division: 20 rows stay free above and below, so a height of 400 gives 360 / 18 = 20.
double Division(int32_t height) {
  return (height - 40) / 18.0;
}

// The NaN test comes first because std::clamp would hand a NaN on, and converting that to an
// integer is undefined. Limiting before the conversion keeps infinite and huge values in range
// too. The height must be at least 40, or the lower limit passes the upper one.
int32_t Clamp(double y, int32_t height) {
  if (std::isnan(y)) return height - 21;
  return int32_t(std::clamp(y, 19.0, double(height - 21)));
}

void TextTsPlot(plat::Dc& dc, int32_t x, int32_t y, const char* text) {
  dc.TextOut(x, y, text);
}

// The frequencies of the vertical grid lines below the stop frequency.
int32_t GridLines(const DriverPlotAxis& axis, float* out, int32_t capacity) {
  float all[128];
  const int32_t count = DriverPlotGridFrequencies(axis, all, 128);
  int32_t n = 0;
  // Strictly below the stop, so a line at the stop frequency itself is left out, and its label
  // with it.
  for (int32_t i = 0; i < count && n < capacity; ++i)
    if (all[i] < axis.stop) out[n++] = all[i];
  return n;
}

struct Legend {
  int32_t slot;
  bool phase;
  const char* text;
  int32_t textY;
};
// Even slots are drawn as magnitudes and odd ones as phases; the legend rows lie 20 pixels apart.
constexpr Legend kLegends[6] = {{0, false, "Zin", 25},  {1, true, "ZPh", 45},
                                {2, false, "Zin", 65},  {3, true, "ZPh", 85},
                                {4, false, "Zin", 105}, {5, true, "ZPh", 125}};

void Curve(plat::Dc& dc, const float* values, bool phase, int32_t scale, int32_t w, int32_t h,
           const plat::Pen& pen) {
  plat::Point points[kGridPoints];
  for (int32_t i = 0; i < kGridPoints; ++i)
    points[i] = {MlsPointColumn(i, w),
                 phase ? TsPhaseRow(values[i], h) : TsMagnitudeRow(values[i], scale, h)};
  const plat::Pen old = dc.SelectPen(pen);
  dc.Polyline(points, kGridPoints);
  dc.SelectPen(old);
}

}  // namespace

int32_t TsImpedanceScale() {
  return int32_t(ScaleWhole(kScaleImpedance));
}

// Zero ohms lies 20 pixels above the bottom. At height 400 and 10 ohms per division, 50 ohms are
// 50 * 20 / 10 = 100 pixels up, at row 280; 0 ohms gives row 380 and is held at 379. A scale below
// 1 counts as 1, which rules out a division by zero.
int32_t TsMagnitudeRow(double ohms, int32_t scale, int32_t height) {
  return Clamp(height - 20 - ohms * Division(height) / std::max(scale, 1), height);
}

// Zero degrees is the centre line, nine divisions down, and a division is 20 degrees: at height
// 400, 90 degrees give 200 - 90 = row 110.
int32_t TsPhaseRow(double degrees, int32_t height) {
  const double u = Division(height);
  return Clamp(20 + 9 * u - 0.05 * u * degrees, height);
}

std::vector<TsAxisLabel> TsFrequencyLabels(int32_t startCode, int32_t stopCode, int32_t width,
                                           int32_t height) {
  const DriverPlotAxis axis = MakeDriverPlotAxis(startCode, stopCode, width);
  float lines[128];
  const int32_t count = GridLines(axis, lines, 128);
  std::vector<TsAxisLabel> out;
  for (int32_t i = 0; i < count; ++i) {
    char text[32];
    // A grid line without a label text keeps its dots and is skipped here.
    if (!DriverPlotFrequencyLabel(lines[i], text, sizeof text)) continue;
    const float x = DriverPlotFrequencyColumn(axis, lines[i]);
    out.push_back({int32_t(x - 1), height - 15, text, lines[i]});
  }
  return out;
}

int32_t PaintTsImpedancePlotSized(plat::Dc& dc, int32_t w, int32_t h) {
  if (!SharedGdiObjects.created) return 0;
  const auto& g = SharedGdiObjects;
  const double u = Division(h);
  // Frame.
  plat::Pen oldPen = dc.SelectPen(g.PenBlue2);
  dc.Rectangle(59, 18, w - 19, h - 20);
  dc.SetBkMode(plat::BkMode::Transparent);
  // Horizontal grid.
  for (int32_t k = 1; k <= 17; ++k)
    for (int32_t x = 60; x < w - 20; x += 2) dc.SetPixel(x, int32_t(20 + k * u), kPlotGridGreen);
  // Frequency axis, the grid of this width, the vertical grid and the labels.
  const int32_t startCode = FrequencyRangeCodes[0], stopCode = FrequencyRangeCodes[1];
  // Overwrites the shared grid and column tables, so after a paint they belong to the width
  // painted last.
  ComputeDriverPlotFrequencyGrid(startCode, stopCode, w, FrequencyGrid, FrequencyGridColumns);
  const DriverPlotAxis axis = MakeDriverPlotAxis(startCode, stopCode, w);
  float lines[128];
  const int32_t count = GridLines(axis, lines, 128);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = int32_t(DriverPlotFrequencyColumn(axis, lines[i]));
    for (int32_t y = 19; y < h - 22; y += 2) dc.SetPixel(x, y, kPlotGridGreen);
  }
  // "Hz" first, then the decades, then the lines between them; a label that
  // would touch one already written is left out.
  dc.SelectFont(g.FontHelv);
  AxisLabelRow row(dc, h - 15);
  row.Write(w - 20, "Hz");
  const std::vector<TsAxisLabel> labels = TsFrequencyLabels(startCode, stopCode, w, h);
  for (const bool decades : {true, false})
    for (const TsAxisLabel& l : labels)
      if (IsDecadeFrequency(l.frequency) == decades) row.Write(l.x, l.text.c_str());
  // Centre line.
  dc.SelectPen(g.PenRed1);
  dc.MoveTo(60, int32_t(20 + 9 * u));
  dc.LineTo(w - 20, int32_t(20 + 9 * u));
  // Title.
  dc.SelectPen(g.PenBlue2);
  const plat::Brush oldBrush = dc.SelectBrush(g.BrushYellow);
  dc.RoundRect(w / 2 - 120, 1, w / 2 + 135, 21, 15, 15);
  dc.SelectBrush(oldBrush);
  dc.SelectFont(g.FontSystem);
  TextTsPlot(dc, w / 2 - 100, 2, "Impedance / Phase vs. Frequency");
  // The two scales.
  dc.SelectFont(g.FontHelv);
  const int32_t scale = TsImpedanceScale();
  // Both scales use the same rows: ohms fall from 18 times the scale to 0 while degrees run from
  // 180 to -180, whose text just fits the four characters kept.
  for (int32_t k = 0; k <= 18; ++k) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", double((18 - k) * scale));
    text[4] = '\0';
    TextTsPlot(dc, 3, ValueLabelTop(20 + k * u), text);
    std::snprintf(text, sizeof text, "%.0f", double(180 - 20 * k));
    text[4] = '\0';
    TextTsPlot(dc, 30, ValueLabelTop(20 + k * u), text);
  }
  TextTsPlot(dc, 3, h - 15, "ohm");
  TextTsPlot(dc, 30, h - 15, "deg");
  // The columns below the impulse window's resolution limit.
  if (CurrentDriverRecord != nullptr &&
      CurrentDriverRecord->measurement_page_texts.settings.switches[5] == 1) {
    // The limit counts columns of a plot 750 wide, stretched here to w - 80: at w = 455, column
    // 100 lands at 60 + 50 = 110. The shading precedes the curves so that it does not cover them.
    const int32_t n = MlsShadingWidthLimit();
    for (int32_t j = 0; j < n; j += 2) {
      const int32_t x = int32_t(60 + j * (w - 80) / 750.0);
      for (int32_t y = 19; y < h - 22; y += 2) dc.SetPixel(x, y, kShadeGrey);
    }
  }
  dc.SelectPen(oldPen);
  return DrawTsImpedanceCurves(dc, w, h);
}

int32_t DrawTsImpedanceCurves(plat::Dc& dc, int32_t w, int32_t h) {
  if (!SharedGdiObjects.created) return 0;
  const int32_t scale = TsImpedanceScale();
  dc.SelectFont(SharedGdiObjects.FontHelv);
  for (const Legend& l : kLegends) {
    const float* slot = TsPlotCurves[l.slot];
    // Only a flag of exactly 1 shows the curve. The pen record starts at word 751 of the same
    // slot, so a change of the slot layout has to change that offset too.
    if (slot[kTsVisibleWord] != 1.0f) continue;
    const plat::Pen pen = MlsRecordPen(slot + 751);
    Curve(dc, slot, l.phase, scale, w, h, pen);
    TextTsPlot(dc, w - 75, l.textY, l.text);
    const plat::Pen old = dc.SelectPen(pen);
    dc.MoveTo(w - 50, l.textY + 5);
    dc.LineTo(w - 25, l.textY + 5);
    dc.SelectPen(old);
  }
  // The model curves go over the captured ones, in fixed pens and without a legend.
  if (TsPlotCurves[kTsModelMagnitudeSlot][kTsVisibleWord] == 1.0f)
    Curve(dc, TsPlotCurves[kTsModelMagnitudeSlot], false, scale, w, h,
          SharedGdiObjects.PenDarkRed2);
  if (TsPlotCurves[kTsModelPhaseSlot][kTsVisibleWord] == 1.0f)
    Curve(dc, TsPlotCurves[kTsModelPhaseSlot], true, scale, w, h, SharedGdiObjects.PenDarkGreen1);
  return 0;
}

// The size comes from the shared table of client sizes; the window handed in is not consulted.
void PaintTsImpedancePlot(plat::Hwnd, plat::Dc& dc) {
  const ClientSize size = ChildClientSize[kWinTsFrequencyDomain];
  PaintTsImpedancePlotSized(dc, size.width, size.height);
}

}  // namespace kv
