// The "Spectrogram Frequency-Time" window: the STFT map with frequency across
// and time downward, the 37-step legend on the left.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "measurement/processing/csd_decay.h"
#include "measurement/screens/time_frequency_plots.h"
#include "numerics/frequency_ranges.h"
#include "records/plot_scale_texts.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

int32_t Px(double v) {
  // Converting a double outside the integer's range is undefined, so the value is limited first,
  // and one that is not finite becomes 0.
  return std::isfinite(v) ? int32_t(std::clamp(v, -1e6, 1e6)) : 0;
}

}  // namespace

// Shared with the wavelet plot: the ticks, their labels and the dotted grid.
std::vector<double> MapTickFrequencies(double start, double stop) {
  std::vector<double> ticks;
  // Each tick advances by the size of its decade: from 20 they run 30, 40 and so on to 100, then
  // 200, 300 up to 1000. The extra 1 Hz lets the stop frequency itself in.
  for (double f = start; f < stop + 1.0;) {
    ticks.push_back(f);
    f += f < 10 ? 1 : f < 100 ? 10 : f < 1000 ? 100 : f < 10000 ? 1000 : 10000;
  }
  return ticks;
}

std::string MapTickLabel(double f) {
  // The text stays empty for ticks that get a grid line but no label, such as 7, 9, 50, 70 and 90
  // and their multiples in the higher decades, where labels would crowd.
  char text[32] = "";
  if (f < 7 || f == 8 || (f >= 10 && f < 50) || f == 60 || f == 80 || (f >= 100 && f < 500) ||
      f == 600)
    std::snprintf(text, sizeof text, "%.0f", f);
  else if ((f >= 1000 && f < 5000) || f == 6000 || f == 8000 || (f >= 10000 && f < 50000) ||
           f == 60000 || f == 80000)
    std::snprintf(text, sizeof text, "%.0fk", f / 1000.0);
  return text;
}

// Fills the grid and its pixel columns for a map window of width W.
void ComputeMapGrid(const MapAxis& m) {
  float x = 60.0f;
  // x advances before it is used, so point 0 lies one step inside the left edge at 60. The power
  // of ten turns the axis mapping round, from column back to frequency. Both arrays are shared, so
  // each paint of a map sets them anew for their other readers too.
  for (int32_t i = 0; i < kGridPoints; ++i) {
    x += float(m.Wt / 750.0);
    FrequencyGrid[i] = float(std::pow(10.0, (x - m.b) / m.a));
    FrequencyGridColumns[i] = int32_t(x);
  }
}

int32_t MapLabelStep(const plat::Dc& dc, int32_t count, double pitch) {
  // The step the font needs is raised until it divides the count, so that the last row gets a
  // label as well: for 36 rows a step of 5 becomes 6. The result is at most the count, which
  // leaves the first and last labels.
  int32_t step = AxisLabelRowStep(dc, float(pitch));
  while (step < count && count % step != 0) ++step;
  return std::min(step, std::max(count, 1));
}

void DrawMapFrequencyRow(plat::Dc& dc, const MapAxis& m, const std::vector<double>& ticks,
                         double stop, int32_t y, int32_t hzX) {
  // The order decides who gets the room, as the row drops labels that would touch earlier ones:
  // first the unit, then the decades, then the ticks between them. The stop frequency is left out.
  AxisLabelRow row(dc, y);
  row.Write(hzX, "Hz");
  for (const bool decades : {true, false})
    for (double f : ticks)
      if (f < stop && IsDecadeFrequency(f) == decades) {
        const std::string label = MapTickLabel(f);
        if (!label.empty()) row.Write(Px(m.XOf(f) - 1), label.c_str());
      }
}

int32_t MapTitleX(const plat::Dc& dc, int32_t wanted, int32_t width, int32_t leftEnd,
                  int32_t rightStart) {
  const int32_t gap = std::max<int32_t>(3, dc.TextExtent(" ").cx);
  // The left limit wins over the right one: with a gap of 5, a left end of 120 and a title 200
  // wide, a wanted 100 becomes 125, and it stays there even if the right limit is 320.
  int32_t x = std::max(wanted, leftEnd + gap);
  if (x + width + gap > rightStart) x = std::max(leftEnd + gap, rightStart - gap - width);
  return x;
}

plat::Rect MapTitleBox(int32_t width, int32_t leftEnd, int32_t rightStart) {
  constexpr int32_t kGap = 3;
  // At width 800 with a left end of 80 the box spans 250 to 555; at width 300 both limits bite and
  // it spans 83 to 297. The right edge is kept at least one pixel beyond the left.
  const int32_t left = std::max(width / 2 - 150, leftEnd + kGap);
  const int32_t right = std::max(left + 1, std::min(width / 2 + 155, rightStart - kGap));
  return {left, 1, right, 21};
}

// The legend of the maps: 37 colour boxes from the top, the values beside them where their lines
// fit.
void DrawMapLegend(plat::Dc& dc, double base, double inc, double u, int32_t boxLeft,
                   size_t cut, const char* header, int32_t headerX) {
  const auto& g = SharedGdiObjects;
  // This font is still selected on return, so the caller has to select its own again before
  // writing more.
  dc.SelectFont(g.FontArial);
  const int32_t step = MapLabelStep(dc, 36, u);
  char text[64];
  for (int32_t k = 0; k <= 36; ++k) {
    const int32_t y = Px(k * u + 12);
    if (k % step == 0) {
      // Values fall from top to bottom: base 50 and increment 1 give 86.0 at the first box and
      // 50.0 at the last.
      std::snprintf(text, sizeof text, "%.1f", base + 36.0 * inc - k * inc);
      text[std::min(cut, sizeof text - 1)] = '\0';
      dc.TextOut(1, y, text);
    }
    const int32_t entry = DisplayStepRampEntry(k);
    const plat::Pen oldPen = dc.SelectPen(g.ColourRampPens[size_t(entry)]);
    const plat::Brush oldBrush = dc.SelectBrush(g.ColourRampBrushes[size_t(entry)]);
    dc.Rectangle(boxLeft, y, boxLeft + 15, y + 10);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
  }
  dc.TextOut(headerX, 1, header);
}

namespace {

// A map is drawn only from a base and an increment inside their ranges.
bool ScalesDrawable(const StftView& v) {
  using plot_scales::kStftBase, plot_scales::kStftIncrement;
  // A base or increment that is not a number fails these comparisons and is refused as well.
  return v.base >= kStftBase.low && v.base <= kStftBase.high && v.increment >= kStftIncrement.low &&
         v.increment <= kStftIncrement.high;
}

}  // namespace

// Gathers the shared settings into one view, so that the drawing functions below take map, scales
// and ranges from their argument.
StftView CurrentStftView(int32_t width, int32_t height) {
  StftView v;
  v.width = width;
  v.height = height;
  v.map = StftCurves;
  // A refused text is drawn at the page's start-up value.
  const CsdPageSettings initial;
  v.base = PlotScaleTextValue(plot_scales::kStftBase, CsdSettings.stftBaseText,
                              std::strtod(initial.stftBaseText, nullptr));
  v.increment = PlotScaleTextValue(plot_scales::kStftIncrement, CsdSettings.stftIncrementText,
                                   std::strtod(initial.stftIncrementText, nullptr));
  v.timeStepIndex = CsdSettings.stftTimeStepIndex;
  v.rateIndex = CsdSourceRateIndex();
  v.startCode = FrequencyRangeCodes[0];
  v.stopCode = FrequencyRangeCodes[1];
  return v;
}

std::vector<BandCell> StftCells(const StftView& v) {
  std::vector<BandCell> cells;
  if (v.map == nullptr || !ScalesDrawable(v))
    return cells;
  const MapAxis m = MakeMapAxis(v.width, v.startCode, v.stopCode);
  // Map rows are half a legend row apart: at height 400, u is 10 and row i lies at 20 + 5i.
  const double u = (v.height - 40) / 36.0, lo = v.base - 90.0;
  // These are half the cell's sides and grow with the window, so that neighbouring cells still
  // cover the wider spacing.
  const int32_t cw = v.width / 650 + 1, ch = v.height / 300 + 1;
  auto add = [&](double x, double y, double value) {
    if (!(y < v.height - 25)) return;
    // A negative band adds no cell, and the background shows through there.
    const int32_t band = ColourBandOf(value, lo, v.increment);
    if (band >= 0) cells.push_back({Px(x - cw), Px(y - ch), Px(x + cw), Px(y + ch), band});
  };
  // Row 0 has no row before it and enters only as the partner of row 1.
  for (int32_t i = 1; i <= 73; ++i) {
    const double yi = 20 + i * u / 2, yp = 20 + (i - 1) * u / 2;
    // Three rows are interpolated between two map rows, at a quarter, a half and three quarters of
    // the way. With 60 before and 80 now they get 65, 70 and 75.
    const double ya = (yi + yp) / 2, yb = (ya + yp) / 2, yc = (ya + yi) / 2;
    for (int32_t j = 0; j <= 746; ++j) {
      const double x = m.Column(j);
      const double value = v.map[i][j], before = v.map[i - 1][j];
      const double va = (value + before) / 2;
      add(x, yi, value);
      add(x, ya, va);
      add(x, yb, (va + before) / 2);
      add(x, yc, (va + value) / 2);
    }
  }
  return cells;
}

int32_t DrawStftCells(plat::Dc& dc, const StftView& v) {
  // The result is 1 when the scales are refused and 0 otherwise, also for a view without a map,
  // which yields no cells.
  if (!ScalesDrawable(v)) return 1;
  PaintBandCells(dc, StftCells(v), v.width, v.height);
  return 0;
}

void PaintStftView(plat::Dc& dc, const StftView& v) {
  if (!SharedGdiObjects.created) return;
  const auto& g = SharedGdiObjects;
  const double W = v.width, H = v.height, u = (H - 40) / 36.0;
  const MapAxis m = MakeMapAxis(v.width, v.startCode, v.stopCode);
  const double start = RangeStartHz(v.startCode), stop = RangeStopHz(v.stopCode);
  const plat::Pen oldPen = dc.SelectPen(g.PenBlue2);
  // The frame is filled with the colour of the key's lowest box, so places without a cell look
  // like the bottom of the scale.
  const plat::Brush oldBrush = dc.SelectBrush(g.ColourRampBrushes[size_t(DisplayStepRampEntry(36))]);
  const plat::Font oldFont = dc.CurrentFont();
  dc.Rectangle(60, 19, v.width - 19, v.height - 23);
  const std::vector<double> ticks = MapTickFrequencies(start, stop);
  // Called twice: once under the map, so that the grid is there even when no cells are drawn, and
  // again after the cells have covered it.
  auto grid = [&] {
    for (int32_t k = 1; k <= 35; ++k)
      for (int32_t x = 60; x < W - 20; x += 2) dc.SetPixel(x, Px(k * u + 20), kPlotGridGreen);
    for (double f : ticks)
      for (int32_t y = 20; y < H - 24; y += 2) dc.SetPixel(Px(m.XOf(f)), y, kPlotGridGreen);
  };
  ComputeMapGrid(m);
  grid();
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.SelectFont(g.FontHelv);
  DrawMapFrequencyRow(dc, m, ticks, stop, Px(H - 15), v.width - 20);
  // The key's colour boxes, then the time column right of them; "ms" heads it on the top row,
  // and the title box stands right of the column, off the key's top value.
  constexpr int32_t kKeyBoxLeft = 25, kTimeX = kKeyBoxLeft + 15 + 3;
  // Time labels are 2u apart, which is four map rows, and a factor of 1000 turns seconds into
  // milliseconds: 12 samples a row at 48000 Hz give 1.0 ms between labels.
  const double step = 4000.0 * CsdTimeStepSamples(v.timeStepIndex) / CsdRateHz(v.rateIndex);
  // The widest time text is measured while FontHelv is selected, the font the column is later
  // written in. This has to come before the title box, whose left edge depends on it.
  int32_t timeEnd = kTimeX + dc.TextExtent("ms").cx;
  char text[64];
  for (int32_t k = 0; k <= 18; ++k) {
    std::snprintf(text, sizeof text, "%.1f", k * step);
    text[4] = '\0';
    timeEnd = std::max(timeEnd, kTimeX + dc.TextExtent(text).cx);
  }
  const plat::Rect box = MapTitleBox(v.width, timeEnd, v.width);
  dc.SelectBrush(g.BrushYellow);
  dc.RoundRect(box.left, box.top, box.right, box.bottom, 15, 15);
  dc.SelectFont(g.FontSystem);
  const char* title = "STFT Spectrum vs. Frequency";
  dc.TextOut(MapTitleX(dc, v.width / 2 - 100, dc.TextExtent(title).cx, box.left, box.right), 2,
             title);
  DrawMapLegend(dc, v.base, v.increment, u, kKeyBoxLeft, 4, "dB", 1);
  dc.SelectFont(g.FontHelv);
  // The column has 18 intervals of 2u each; where they are too low for the font, labels are left
  // out evenly and the last one stays.
  const int32_t every = MapLabelStep(dc, 18, 2 * u);
  for (int32_t k = 0; k <= 18; k += every) {
    std::snprintf(text, sizeof text, "%.1f", k * step);
    text[4] = '\0';
    dc.TextOut(kTimeX, Px(2 * k * u + 14), text);
  }
  dc.TextOut(kTimeX, 1, "ms");
  dc.SetBkMode(plat::BkMode::Opaque);
  // The cells come after the texts and are followed by the second grid, which would otherwise be
  // hidden beneath them.
  DrawStftCells(dc, v);
  grid();
  dc.SelectFont(oldFont);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void PaintStftSpectrogram(plat::Hwnd, plat::Dc& dc) {
  const ClientSize size = ChildClientSize[kWinSpectrogram];
  PaintStftView(dc, CurrentStftView(size.width, size.height));
}

}  // namespace kv
