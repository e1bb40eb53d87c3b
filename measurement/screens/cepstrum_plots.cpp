/*
 * Paints the two cepstrum windows and carries out the editor's mouse tools. Each plot painter
 * draws frame, grid and labels first and then calls its curve painter, so the traces lie on top.
 * CepstrumEditorMapping turns samples into pixels for painting and pixels into samples for the
 * tools. The three tools share g_drag and the routine Common: a press saves the editor samples to
 * the undo buffer, and the release changes them. The tools work on the linear time scale only, and
 * both plots stay blank until the shared GDI objects exist.
 */
#include "measurement/screens/cepstrum_plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "data/driver_plot_mapping.h"
#include "measurement/processing/cepstrum.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/frequency_plot_painter.h"
#include "numerics/frequency_ranges.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

// State of a mouse drag, shared by the three tools and kept between messages. Positions are client
// pixels of the editor window.
struct DragState {
  int32_t startX = 0, startY = 0, endX = 0, endY = 0;
  // One flag per tool, indexed by the tool constant, which must therefore stay within 0..2. It is
  // set by a press inside the plot and cleared when the tool handles the release.
  bool drag[3] = {false, false, false};
  // Column of the last release that lay on or right of the plot's left edge; the tools return it
  // for messages that finish nothing.
  int32_t lastIndex = 0;
};
DragState g_drag;

void Text(plat::Dc& dc, double x, double y, const std::string& text) {
  dc.TextOut(int32_t(x), int32_t(y), text.c_str());
}

// A value label, left out where it would lie under the title box.
void ValueLabel(plat::Dc& dc, const PlotTitlePlace& title, int32_t x, int32_t y,
                const std::string& text) {
  // The width is measured in the font now selected, so the label font must be chosen before the
  // call.
  if (ClearOfPlotTitle(title, x, y, x + dc.TextExtent(text.c_str()).cx)) Text(dc, x, y, text);
}

// Cuts the text to four characters to fit the narrow label columns: 14.14 becomes "14.1" and
// -14.14 becomes "-14.". Shorter texts are unchanged.
std::string Cut4(const char* format, double v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  text[4] = '\0';
  return text;
}

// Keeps a trace inside the frame, from 19 down to height - 21; with a height of 440, a y of 500
// becomes 419. Infinity and NaN go to the bottom edge, since they cannot be converted to a pixel.
// The inner max keeps the upper bound from falling below 19 in a very low window, which std::clamp
// does not allow.
double Clip(double y, int32_t height) {
  return std::clamp(std::isfinite(y) ? y : double(height - 21), 19.0, double(std::max(19, height - 21)));
}

ClientSize SizeOf(int32_t id) {
  return ChildClientSize[id];
}

double SampleRateValue() {
  return double(MlsRateHz(MlsSettings));
}

// The frame, grid, middle line and title box; tells where the box went.
PlotTitlePlace FramePlot(plat::Dc& dc, int32_t W, int32_t H, int32_t right, const char* title,
                         int32_t titleX) {
  const auto& g = SharedGdiObjects;
  // The plot height is split into 18 divisions: a window 400 high gives 20 pixels each, with the
  // middle line at 20 + 9 * 20 = 200. The scale functions below use the same split, so values and
  // grid lines match.
  const double c = (H - 40) / 18.0;
  const plat::Pen old = dc.SelectPen(g.PenBlue2);
  dc.Rectangle(59, 18, W - right, H - 20);
  for (int32_t k = 1; k <= 17; ++k)
    for (int32_t x = 60; x < W - 21; x += 2) dc.SetPixel(x, int32_t(20 + k * c), kPlotGridGreen);
  dc.SelectPen(g.PenRed1);
  dc.MoveTo(60, int32_t(20 + 9 * c));
  dc.LineTo(W - 20, int32_t(20 + 9 * c));
  dc.SelectPen(g.PenBlue2);
  const plat::Brush oldBrush = dc.SelectBrush(g.BrushYellow);
  // The title is measured in the font selected on entry, so callers change to the small label font
  // only afterwards.
  const PlotTitlePlace place = PlacePlotTitle(W, titleX, dc.TextExtent(title).cx);
  dc.RoundRect(place.boxLeft, 1, place.boxRight, kPlotTitleBoxBottom, 15, 15);
  dc.SelectBrush(oldBrush);
  // Transparent text lets the yellow of the box show behind the letters.
  const plat::BkMode mode = dc.SetBkMode(plat::BkMode::Transparent);
  Text(dc, place.textX, 2, title);
  dc.SetBkMode(mode);
  dc.SelectPen(old);
  return place;
}

}  // namespace

// A higher time zoom squeezes more samples into the same width. In a window 832 wide, one column
// is one pixel at zt 0, and at zt 2 column 400 lies at 60 + 100 = 160.
double CepstrumEditorMapping::XOfColumn(int32_t i) const {
  return 60.0 + i * (width - 80) / 752.0 / double(1 << zt);
}
// Zero lies on the middle line, and 1.0 is 25 divisions high, doubled with each step of za. With
// divisions of 20 pixels and za 0, a value of 0.1 lies at 200 - 50 = 150.
double CepstrumEditorMapping::YOfValue(double v) const {
  const double c = Division();
  return 20 + 9 * c - 25.0 * double(1 << za) * c * v;
}
// Gives the sample within the visible part, without the scroll. In a window 830 wide, x = 160
// gives 100 at zt 0 and 200 at zt 1; x = 50 gives -10, so the tools must test for a negative
// result.
int32_t CepstrumEditorMapping::ColumnOfX(int32_t x) const {
  return int32_t((x - 60) * 750.0 / double(width - 80) * double(1 << zt));
}
// Undoes YOfValue: with divisions of 20 pixels and za 0, y = 150 gives 50 / 500 = 0.1.
double CepstrumEditorMapping::ValueOfY(int32_t y) const {
  const double c = Division();
  return (20 + 9 * c - y) / (25.0 * double(1 << za) * c);
}

// Built anew for each paint and mouse message, so it follows the window size and the settings. The
// clamps keep the zooms within the range the shifts can take.
CepstrumEditorMapping CurrentCepstrumEditorMapping() {
  const ClientSize size = SizeOf(kWinCepstrumEditor);
  const CepstrumSettingsRecord& s = CepstrumSettings;
  return {size.width, size.height, std::clamp(s.amplitudeZoom, 0, 6), std::clamp(s.timeZoom, 0, 5),
          std::clamp(CepstrumEditState.scrollOrigin, 0, 700)};
}

// Division 7 stands for centre - 90, and r is the step of one division, with 1 in place of 0 to
// avoid dividing by zero. With H 400, centre 90 and r 5, a value of 0 lies at 160 and a value of
// 10 at 120, the line labelled 100.
double CepstrumLevelY(double v, int32_t H, double centre, double r) {
  const double c = (H - 40) / 18.0;
  return 20 + 7 * c + (c / (r != 0 ? r : 1.0)) * (centre - 90 - v);
}

// One division is 20 units and zero lies on the middle line, so 180 reaches the top of the plot.
double CepstrumPhaseY(double v, int32_t H) {
  const double c = (H - 40) / 18.0;
  return 20 + 9 * c - 0.05 * c * v;
}

void DrawCepstrumSplPlot(plat::Hwnd, plat::Dc& dc) {
  if (!SharedGdiObjects.created) return;
  const ClientSize size = SizeOf(kWinCepstrumAnalysis);
  const int32_t W = size.width, H = size.height;
  const double c = (H - 40) / 18.0;
  const PlotTitlePlace title = FramePlot(dc, W, H, 19, "SPL vs. Frequency", -50);
  const double start = RangeStartHz(FrequencyRangeCodes[0]), stop = RangeStopHz(FrequencyRangeCodes[1]);
  // `d` is the width of one decade and `x0` the offset that puts the start frequency at 60. For 20
  // Hz to 20 kHz in a window 830 wide, d is 250 and 200 Hz lies at 60 + 250 = 310.
  const double d = (W - 80) / std::log10(stop / start), x0 = 60 - std::log10(start) * d;
  // Refills the global grid for the present range and width on each paint; the page's commands
  // hand the same grid to the processing.
  ComputeDriverPlotFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], W, FrequencyGrid,
                                 FrequencyGridColumns);
  struct FrequencyLabel {
    int32_t x;
    std::string text;
    bool decade;
  };
  std::vector<FrequencyLabel> labels;
  // The margin of 1 Hz lets the stop frequency itself get its line.
  for (double f = start; f < stop + 1.0;) {
    const double xf = std::log10(f) * d + x0;
    for (int32_t y = 19; y < H - 23; y += 2) dc.SetPixel(int32_t(xf), y, kPlotGridGreen);
    // Every step gets a grid line, but only the listed frequencies get a text: 40 and 60 do, 50
    // and 70 do not.
    const int32_t v = int32_t(f);
    char label[16] = "";
    if ((v >= 1 && v <= 6) || v == 8 || v == 10 || v == 20 || v == 30 || v == 40 || v == 60 ||
        v == 80 || v == 100 || v == 200 || v == 300 || v == 400 || v == 600 || v == 800)
      std::snprintf(label, sizeof label, "%.0f", f);
    else if ((v >= 1000 && v <= 4000) || v == 6000 || v == 8000 || (v >= 10000 && v <= 40000) ||
             v == 60000 || v == 80000)
      std::snprintf(label, sizeof label, "%.0fk", f / 1000.0);
    if (label[0] != '\0') labels.push_back({int32_t(xf - 1), label, IsDecadeFrequency(f)});
    // The step grows with the decade, so the lines run 80, 90, 100, 200.
    f += f < 10 ? 1 : f < 100 ? 10 : f < 1000 ? 100 : f < 10000 ? 1000 : 10000;
  }
  // The labels in the small label font: the units first, then the decades, then the lines
  // between them; a frequency label that would touch one already written is left out.
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  AxisLabelRow row(dc, H - 15);
  row.Write(3, "dB");
  row.Write(30, "rad");
  row.Write(W - 20, "Hz");
  for (const bool decades : {true, false})
    for (const FrequencyLabel& l : labels)
      if (l.decade == decades) row.Write(l.x, l.text.c_str());
  const double C = ScaleWhole(kScaleSplCentre), r = ScaleWhole(kScaleSplResolution);
  for (int32_t k = 0; k <= 18; ++k) {
    // With a centre of 90 and a resolution of 5 the labels run from 125 at the top to 35 at the
    // bottom, with the centre itself at division 7.
    ValueLabel(dc, title, 3, ValueLabelTop(20 + k * c), Cut4("%.0f", 7 * r + C - k * r));
    ValueLabel(dc, title, 28, ValueLabelTop(20 + k * c), Cut4("%.2f", 4.5 * M_PI - k * M_PI / 2));
  }
  dc.SelectFont(oldFont);
  DrawCepstrumSplCurves(dc, W, H);
}

void DrawCepstrumSplCurves(plat::Dc& dc, int32_t W, int32_t H) {
  if (CepstrumCurves == nullptr) return;
  const double C = ScaleWhole(kScaleSplCentre), r = ScaleWhole(kScaleSplResolution);
  const plat::Pen old = dc.CurrentPen();
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);  // the legends' font
  for (int32_t n = 0; n < kCepstrumCurveCount; ++n) {
    // Each curve's array holds its points and also its display data: the word at kShownWord is 1
    // when the curve is shown, and the pen description starts right after it.
    const float* v = CepstrumCurves[n];
    if (v[kShownWord] != 1.0f) continue;
    dc.SelectPen(MlsRecordPen(v + kShownWord + 1));
    // The legend's place depends on the curve's number, so a hidden curve leaves its line empty
    // and the others do not move.
    const int32_t yn = 25 + 20 * n;
    Text(dc, W - 75, yn, kCepstrumLegends[n]);
    dc.MoveTo(W - 50, yn);
    dc.LineTo(W - 25, yn);
    // Curves 0 and 4 are drawn on the level scale, the rest on the phase scale.
    const bool level = n == 0 || n == 4;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double y = Clip(level ? CepstrumLevelY(v[i], H, C, r) : CepstrumPhaseY(v[i], H), H);
      // Each point at the column of its own frequency, as on every frequency plot.
      const int32_t x = MlsPointColumn(i, W);
      if (i == 0)
        dc.MoveTo(x, int32_t(y));
      else
        dc.LineTo(x, int32_t(y));
    }
  }
  dc.SelectFont(oldFont);
  dc.SelectPen(old);
}

void DrawCepstrumTimePlot(plat::Hwnd, plat::Dc& dc) {
  if (!SharedGdiObjects.created) return;
  const CepstrumEditorMapping m = CurrentCepstrumEditorMapping();
  const int32_t W = m.width, H = m.height;
  const double c = m.Division(), R = SampleRateValue();
  const PlotTitlePlace title = FramePlot(dc, W, H, 18, "Cepstrum Response vs. Time", -80);
  // The labels in the small label font: "ms" first, then the time labels that keep clear of it
  // and of each other.
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  AxisLabelRow row(dc, H - 15);
  row.Write(W - 20, "ms");
  if (CepstrumSettings.logScale == 1) {
    // Logarithmic axis: sample 1 lies at x = 120 and sample 131072 at W - 20.
    const double span = std::log(131072.0);
    for (double v = 1, step = 1; v < 131072; v += step) {
      // Raises the step at each power of ten, so the lines run 8, 9, 10, 20, 30.
      if (v >= step * 10) step *= 10;
      const double x = 120 + std::log(v) * (W - 140) / span;
      for (int32_t y = 19; y < H - 23; y += 2) dc.SetPixel(int32_t(x), y, kPlotGridGreen);
      const int32_t iv = int32_t(v);
      const char* format = iv == 1 || iv == 4 ? "%f" : iv == 10 || iv == 40 ? "%.4f"
                           : (iv == 100 || iv == 400 || iv == 1000 || iv == 4000 || iv == 10000 || iv == 40000) ? "%.2f"
                                                                                                            : nullptr;
      if (format != nullptr) {
        char label[32];
        // Turns a sample number into milliseconds: at 48000 Hz, sample 4000 reads 83.33.
        std::snprintf(label, sizeof label, format, v * 1000.0 / R);
        row.Write(int32_t(x - 1), label);
      }
    }
  } else {
    for (int32_t i = 1; i <= 29; ++i) {
      const int32_t x = int32_t(i * (W - 80) / 30.0 + 60);
      for (int32_t y = 19; y < H - 23; y += 2) dc.SetPixel(x, y, kPlotGridGreen);
    }
    for (int32_t o = 0; o <= 700; o += 50) {
      const int32_t x = int32_t(o * (W - 80) / 752.0 + 35 + (W - 80) / 30.0);
      if (x <= 50) continue;
      char label[32];
      std::snprintf(label, sizeof label, "%.2f", 500.0 * double(1 << m.zt) * (o + 750.0 * m.scroll) / R);
      row.Write(x, label);
    }
  }
  for (int32_t k = 0; k <= 18; ++k)
    ValueLabel(dc, title, 30, ValueLabelTop(20 + k * c), Cut4("%.0f", 180.0 - 20 * k));
  dc.SelectFont(oldFont);
  DrawCepstrumTimeCurve(dc, m);
}

void DrawCepstrumTimeCurve(plat::Dc& dc, const CepstrumEditorMapping& m) {
  const CepstrumBuffers b = StoreCepstrumBuffers();
  if (!b.valid() || !SharedGdiObjects.created) return;
  const plat::Pen old = dc.CurrentPen();
  // One scroll step is 750 samples, so step 2 starts at sample 1500.
  const int64_t first = 750 * int64_t(m.scroll);
  for (int32_t trace = 0; trace < 2; ++trace) {
    const std::span<const float> v = trace == 0 ? b.editor : b.reference;
    dc.SelectPen(trace == 0 ? SharedGdiObjects.PenDarkRed2 : SharedGdiObjects.PenBlack1);
    for (int32_t i = 0; i < m.Columns(); ++i) {
      const int64_t at = first + i;
      // Past the end of the record the trace continues at zero instead of reading outside the
      // buffer.
      const double value = at < kCepstrumSamples ? v[size_t(at)] : 0.0;
      const int32_t x = int32_t(m.XOfColumn(i)), y = int32_t(Clip(m.YOfValue(value), m.height));
      if (i == 0)
        dc.MoveTo(x, y);
      else
        dc.LineTo(x, y);
    }
  }
  dc.SelectPen(old);
}

namespace {

bool Inside(int32_t x, int32_t y, const CepstrumEditorMapping& m) {
  return x > 59 && x < m.width - 19 && y > 19 && y < m.height - 20;
}

// The editor plot repainted at once, with a line from the start point to (x, y).
void RepaintWithLine(int32_t x, int32_t y) {
  plat::Hwnd w = WindowHandle(kWinCepstrumEditor);
  if (w == nullptr) return;
  plat::Dc* dc = plat::GetDc(w);
  if (dc == nullptr) return;
  // This paints outside the normal paint cycle, so the background must be cleared here, or the
  // lines of earlier mouse moves would stay visible.
  dc->FillRect(plat::Rect{0, 0, SizeOf(kWinCepstrumEditor).width, SizeOf(kWinCepstrumEditor).height},
               BackgroundBrush);
  DrawCepstrumTimePlot(w, *dc);
  const plat::Pen old = dc->SelectPen(SharedGdiObjects.PenBlack1);
  dc->MoveTo(g_drag.startX, g_drag.startY);
  dc->LineTo(x, y);
  dc->SelectPen(old);
  plat::ReleaseDc(w, dc);
}

// The common part of the tools: button-down and mouse-move. True when the
// message was a button-up (to be handled by the tool).
bool Common(int32_t tool, plat::Message message, plat::LParam lParam, int32_t* x, int32_t* y,
            const CepstrumEditorMapping& m, const CepstrumBuffers& b) {
  *x = int16_t(plat::LowWord(plat::WParam(lParam)));
  *y = int16_t(plat::HighWord(plat::WParam(lParam)));
  if (message == plat::Msg::LButtonDown) {
    if (Inside(*x, *y, m)) {
      g_drag.startX = *x;
      g_drag.startY = *y;
      // Saved at the press, before anything changes, so one "Undo" takes back one whole drag. The
      // moving average also reads this copy as its source.
      std::copy(b.editor.begin(), b.editor.end(), b.undo.begin());
      g_drag.drag[tool] = true;
    }
    return false;
  }
  if (message == plat::Msg::MouseMove) {
    // While the pointer is outside the plot, the last position inside is kept and the drag goes
    // on.
    if (g_drag.drag[tool] && Inside(*x, *y, m)) {
      g_drag.endX = *x;
      g_drag.endY = *y;
      if (tool == kToolLineDraw) RepaintWithLine(*x, *y);
    }
    return false;
  }
  return message == plat::Msg::LButtonUp;
}

void RepaintEditorCepstrumPlots() {
  RepaintChild(kWinCepstrumEditor);
}

}  // namespace

// On release, replaces the editor samples from the cursor to the end of the record with the
// reference; those before the cursor stay. The drag must have begun inside the plot.
int32_t CepstrumToolCopyFromCursor(plat::Message message, plat::LParam lParam) {
  const CepstrumBuffers b = StoreCepstrumBuffers();
  if (CepstrumSettings.logScale == 1 || !b.valid()) return g_drag.lastIndex;
  const CepstrumEditorMapping m = CurrentCepstrumEditorMapping();
  int32_t x = 0, y = 0;
  if (!Common(kToolReference, message, lParam, &x, &y, m, b)) return g_drag.lastIndex;
  const int32_t i = m.ColumnOfX(x);
  if (i < 0) {  // left of the plot: nothing to copy
    g_drag.drag[kToolReference] = false;
    return g_drag.lastIndex;
  }
  // The cursor's column is counted from the scroll position: column 100 at scroll step 2 starts
  // the copy at sample 1600.
  if (g_drag.drag[kToolReference])
    for (int64_t n = 750 * int64_t(m.scroll) + i; n < kCepstrumSamples; ++n)
      b.editor[size_t(n)] = b.reference[size_t(n)];
  RepaintEditorCepstrumPlots();
  g_drag.drag[kToolReference] = false;
  g_drag.lastIndex = i;
  return i;
}

// On release, writes a straight line into the editor samples between the press point and the
// release point.
int32_t CepstrumToolLineDraw(plat::Message message, plat::LParam lParam) {
  const CepstrumBuffers b = StoreCepstrumBuffers();
  if (CepstrumSettings.logScale == 1 || !b.valid()) return g_drag.lastIndex;
  const CepstrumEditorMapping m = CurrentCepstrumEditorMapping();
  int32_t x = 0, y = 0;
  if (!Common(kToolLineDraw, message, lParam, &x, &y, m, b)) return g_drag.lastIndex;
  const int32_t i2 = m.ColumnOfX(x);
  if (!g_drag.drag[kToolLineDraw] || i2 < 0) {
    g_drag.drag[kToolLineDraw] = false;
    if (i2 >= 0) g_drag.lastIndex = i2;
    return g_drag.lastIndex;
  }
  const int32_t i1 = m.ColumnOfX(g_drag.startX);
  const double u1 = m.ValueOfY(g_drag.startY), u2 = m.ValueOfY(y);
  // Change of value per sample: from 0.2 at column 100 to 0.1 at column 110 it is -0.01, so column
  // 105 gets 0.15. Ends in the same column would divide by zero, so the plain difference is taken.
  const double slope = std::abs(i2 - i1) < 1 ? u2 - u1 : (u2 - u1) / (i2 - i1);
  const int64_t base = 750 * int64_t(m.scroll);
  // Drops points outside the record, because a scrolled view or a release right of the plot can
  // lie beyond the last sample.
  const auto put = [&b](int64_t at, double v) {
    if (at >= 0 && at < kCepstrumSamples) b.editor[size_t(at)] = float(v);
  };
  for (int32_t j = i1; j < i2; ++j) put(base + j, u1 + (j - i1) * slope);
  put(base + i1, u1);
  // Written last, so the release point wins when both ends fall in one column.
  put(base + i2, u2);
  RepaintWithLine(x, y);
  g_drag.drag[kToolLineDraw] = false;
  g_drag.lastIndex = i2;
  return i2;
}

// On release, smooths the samples from the cursor onwards with a moving average of twice the set
// width.
int32_t CepstrumToolSmoothFromCursor(plat::Message message, plat::LParam lParam) {
  const CepstrumBuffers b = StoreCepstrumBuffers();
  if (CepstrumSettings.logScale == 1 || !b.valid()) return g_drag.lastIndex;
  const CepstrumEditorMapping m = CurrentCepstrumEditorMapping();
  int32_t x = 0, y = 0;
  if (!Common(kToolMovingAverage, message, lParam, &x, &y, m, b)) return g_drag.lastIndex;
  const int32_t i = m.ColumnOfX(x);
  if (i < 0) {
    g_drag.drag[kToolMovingAverage] = false;
    return g_drag.lastIndex;
  }
  const int32_t w = CepstrumSettings.averageWidth;
  // A width below 1 is refused by the page; here it simply does nothing.
  if (g_drag.drag[kToolMovingAverage] && w >= 1 && i - w > 0) {
    // Stopping w samples before the end keeps the window inside the record; those last samples
    // stay unsmoothed.
    for (int64_t n = 750 * int64_t(m.scroll) + i; n < kCepstrumSamples - w; ++n) {
      double sum = 0.0;
      // Reads the copy saved at the press, so values already smoothed do not feed into the next
      // ones. With w = 2, sample 10 becomes the mean of samples 8 to 11.
      for (int64_t k = n - w; k < n + w; ++k) sum += b.undo[size_t(k)];
      b.editor[size_t(n)] = float(sum / (2.0 * w));
    }
  }
  RepaintEditorCepstrumPlots();
  g_drag.drag[kToolMovingAverage] = false;
  g_drag.lastIndex = i;
  return i;
}

}  // namespace kv
