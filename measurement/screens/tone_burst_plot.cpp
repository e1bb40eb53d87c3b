// The "CSD Tone Burst" window: the swept burst as 40 slices in the decay
// waterfall's projection, or the response at one frequency against time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "crossover/plots/cad_scales.h"
#include "measurement/processing/csd_decay.h"
#include "measurement/processing/tone_burst.h"
#include "measurement/screens/csd_waterfall.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/time_frequency_plots.h"
#include "numerics/frequency_ranges.h"
#include "records/record_text.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

// The clamp to ±1e6 keeps the cast inside int32_t, where an out-of-range double would be
// undefined; NaN and infinities become 0. The cast truncates toward zero, so 59.9 gives 59.
int32_t PxToneBurstPlot(double v) {
  return std::isfinite(v) ? int32_t(std::clamp(v, -1e6, 1e6)) : 0;
}

// The result divides u in the level mappings, so a scale of 0 or less becomes 1 rather than
// dividing by zero or turning the axis over.
double DbPerDivision(const ToneBurstView& v) {
  return v.dbPerDivision > 0 ? v.dbPerDivision : 1;
}

// The two views use the word resolution differently: the waterfall's `resolution` takes the dB per
// division, while the burst's samples per column go into `burstResolution`.
CsdWaterfallView WaterfallOf(const ToneBurstView& v) {
  CsdWaterfallView w;
  w.width = v.width;
  w.height = v.height;
  w.rateIndex = v.rateIndex;
  w.startCode = v.startCode;
  w.stopCode = v.stopCode;
  w.centre = v.centre;
  w.resolution = v.dbPerDivision;
  w.burstResolution = v.resolution;
  return w;
}

// Slices are drawn in order of time, each lower and further left, so a later one covers those
// behind it. At t = 390 the shift is 70.9 pixels left and 5.9 u down.
void DrawSweep(plat::Dc& dc, const ToneBurstView& v) {
  const auto& g = SharedGdiObjects;
  const CsdProjection p = MakeCsdProjection(WaterfallOf(v));
  const double u = p.u, R = DbPerDivision(v);
  std::vector<plat::Point> outline(kGridPoints);
  const plat::Pen oldPen = dc.CurrentPen();
  for (int32_t slice = 0, c = 0; slice < 40; ++slice, c = c == 36 ? 0 : c + 1) {
    const int32_t t = slice * 10;
    // c runs 0..36 and wraps, so slices 0 and 37 are black. Steps 1..18 take ramp entries 0..17,
    // and steps 19..36 take entries 36 down to 19.
    dc.SelectPen(c == 0 ? g.PenBlack1 : g.ColourRampPens[size_t(c <= 18 ? c - 1 : 55 - c)]);
    const double floor = 25 + 11 * u + t * u / 66;
    for (int32_t j = 0; j < kGridPoints; ++j) {
      const double x = p.Column(j) - 2.0 * t / 11.0;
      // One division of R dB is u pixels high. With centre 90 and R = 5, a stored 0 lies 2 u below
      // the top at t = 0, and -45 lies 9 u lower, exactly on the floor.
      double y = 25 + 2 * u + (u / R) * (v.centre - 90 - v.map[j][t]) + t * u / 66;
      y = std::min(std::max(y, 25.0), floor);
      // A stem from the floor to the level at each grid point fills the slice; the black outline
      // follows once the stems are done, so they cannot overdraw it.
      dc.MoveTo(PxToneBurstPlot(x), PxToneBurstPlot(floor));
      dc.LineTo(PxToneBurstPlot(x), PxToneBurstPlot(y));
      outline[size_t(j)] = {PxToneBurstPlot(x), PxToneBurstPlot(y)};
    }
    dc.SelectPen(g.PenBlack1);
    dc.Polyline(outline.data(), kGridPoints);
  }
  dc.SelectPen(oldPen);
}

}  // namespace

ToneBurstView CurrentToneBurstView(int32_t width, int32_t height) {
  ToneBurstView v;
  v.width = width;
  v.height = height;
  // The view borrows the global map without copying it, so painting reads whatever the map holds
  // at that moment.
  v.map = ToneBurstMap;
  const CsdPageSettings& s = CsdSettings;
  v.sweep = s.burstSweep;
  v.resolution = s.burstResolution;
  // The burst frequency read whole within the range the preferences keep it in (the widest
  // frequency range); a refused text draws at the page's start-up frequency.
  if (!ValueTextFault("Burst Frequency", s.burstFrequencyText, kRangeStartHz.front(),
                      kRangeStopHz.back(), "Hz", &v.tone)
           .empty())
    v.tone = std::strtod(CsdPageSettings{}.burstFrequencyText, nullptr);
  v.timeScale = s.burstTimeScale;
  v.rateIndex = CsdSourceRateIndex();
  v.startCode = FrequencyRangeCodes[0];
  v.stopCode = FrequencyRangeCodes[1];
  v.centre = int32_t(ScaleWhole(kScaleSplCentre));
  v.dbPerDivision = int32_t(ScaleWhole(kScaleSplResolution));
  return v;
}

plat::Point ToneBurstPoint(const ToneBurstView& v, int32_t t, double level) {
  const double Wt = v.width - 80.0, u = (v.height - 40) / 18.0;
  const double x = 60 + t * Wt / 400;
  // Stored levels lie 90 below the axis labels: with centre 90, a stored 0 falls on division 6,
  // which the painter labels 90.
  double y = 20 + 6 * u + (u / DbPerDivision(v)) * (v.centre - 90 - level);
  y = std::min(std::max(y, 25.0), v.height - 22.0);
  return {PxToneBurstPlot(x), PxToneBurstPlot(y)};
}

void DrawToneBurstCurves(plat::Dc& dc, const ToneBurstView& v) {
  if (v.map == nullptr || !SharedGdiObjects.created) return;
  if (v.sweep == 1) {
    DrawSweep(dc, v);
    return;
  }
  const auto& g = SharedGdiObjects;
  const int32_t idx = ToneBurstGridIndex(FrequencyGrid, v.tone);
  std::vector<plat::Point> points(400);
  auto polyline = [&](int32_t row, const plat::Pen& pen) {
    for (int32_t t = 0; t < 400; ++t) points[size_t(t)] = ToneBurstPoint(v, t, v.map[row][t]);
    const plat::Pen old = dc.SelectPen(pen);
    dc.Polyline(points.data(), 400);
    dc.SelectPen(old);
  };
  // The response at the tone is drawn only when its row's flag entry is exactly 1; the signal row
  // is drawn regardless, and last, so it lies on top.
  if (v.map[idx][kBurstFlagEntry] == 1.0f) polyline(idx, g.PenGreen2);
  polyline(kBurstSignalRow, g.PenBlack1);
}

// The grid, title and labels come before the curves, which therefore lie over them. A sweep takes
// its frame from the waterfall painter instead.
void PaintToneBurstView(plat::Dc& dc, const ToneBurstView& v) {
  if (!SharedGdiObjects.created) return;
  if (v.sweep == 1) {
    PaintWaterfallFrame(dc, WaterfallOf(v), true);
    DrawToneBurstCurves(dc, v);
    return;
  }
  const auto& g = SharedGdiObjects;
  const double W = v.width, H = v.height, Wt = W - 80, u = (H - 40) / 18.0;
  const double R = DbPerDivision(v), fs = CsdRateHz(v.rateIndex);
  const plat::Pen oldPen = dc.SelectPen(g.PenBlue2);
  const plat::Font oldFont = dc.CurrentFont();
  dc.Rectangle(59, 18, v.width - 19, v.height - 20);
  for (int32_t k = 1; k <= 17; ++k)
    for (int32_t x = 60; x < W - 20; x += 2)
      dc.SetPixel(x, PxToneBurstPlot(k * u + 20), kPlotGridGreen);
  auto vertical = [&](double x) {
    for (int32_t y = 19; y < H - 22; y += 2) dc.SetPixel(PxToneBurstPlot(x), y, kPlotGridGreen);
  };
  if (v.timeScale == 1) {
    for (int32_t k = 0; k <= 37; ++k) vertical(60 + k * Wt / 37.5);
  } else {
    const double a = v.resolution * 48000.0 * 330.5 / fs;
    for (int32_t k = 0;; k += 20) {
      const double x = 60 + k * Wt / a;
      vertical(x);
      // Testing after drawing gives at least one line even in a very narrow window, and the
      // negated comparison also ends the loop on a NaN.
      if (!(x < W - 40)) break;
    }
  }
  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Brush oldBrush = dc.SelectBrush(g.BrushYellow);
  const char* titleText = "ToneBurst Response vs. Time";
  const PlotTitlePlace title = PlacePlotTitle(v.width, -80, dc.TextExtent(titleText).cx);
  dc.RoundRect(title.boxLeft, 1, title.boxRight, kPlotTitleBoxBottom, 15, 15);
  dc.TextOut(title.textX, 2, titleText);
  dc.SelectFont(g.FontHelv);
  char text[64];
  for (int32_t l = 0; l <= 18; ++l) {
    // The labels fall by R per division from centre + 6 R to centre - 12 R, such as 120 to 30 for
    // centre 90 and R = 5.
    std::snprintf(text, sizeof text, "%.0f", v.centre + 6 * R - l * R);
    text[4] = '\0';
    const int32_t top = ValueLabelTop(l * u + 20);
    if (ClearOfPlotTitle(title, 23, top, 23 + dc.TextExtent(text).cx)) dc.TextOut(23, top, text);
  }
  // The units first, then the time labels that keep clear of them and of each other.
  AxisLabelRow row(dc, v.height - 15);
  row.Write(23, "dB");
  if (v.timeScale == 1) {
    row.Write(v.width - 20, "ms");
    for (int32_t n = 0; n <= 720; n += 40) {
      // 8/15 is 400 columns over 750 axis units. At 4 samples per column and 48 kHz, n = 40 reads
      // 1.78 ms, and labels fall on every second grid line.
      std::snprintf(text, sizeof text, "%.2f", v.resolution * n * (8.0 / 15.0) * 1000.0 / fs);
      row.Write(PxToneBurstPlot(50 + n * Wt / 750), text);
    }
  } else {
    row.Write(v.width - 35, "period");
    const double fp = fs / 48000.0;
    for (int32_t k = 0;; k += 20) {
      const double x = 50 + k * Wt / 330;
      // Time counted in periods of the typed tone: 1000 Hz, 4 samples per column and 48 kHz give
      // 2.00 at k = 20.
      std::snprintf(text, sizeof text, "%.2f", v.tone * v.resolution * k / (40000.0 * fp));
      row.Write(PxToneBurstPlot(x), text);
      if (!(x < W - 60)) break;
    }
  }
  dc.SelectBrush(oldBrush);
  dc.SelectFont(oldFont);
  dc.SelectPen(oldPen);
  DrawToneBurstCurves(dc, v);
}

void PaintToneBurst(plat::Hwnd window, plat::Dc& dc) {
  const ClientSize size = ChildClientSize[kWinCsdToneBurst];
  const ToneBurstView v = CurrentToneBurstView(size.width, size.height);
  PaintToneBurstView(dc, v);
  if (v.sweep != 1 && window != nullptr) {
    char title[96];
    // The title names the grid frequency whose row is plotted, which can differ from the typed
    // one.
    std::snprintf(title, sizeof title, "%s, Burst at: %.1f Hz ", "CSD Tone Burst",
                  double(FrequencyGrid[ToneBurstGridIndex(FrequencyGrid, v.tone)]));
    plat::SetWindowText(window, title);
  }
}

}  // namespace kv
