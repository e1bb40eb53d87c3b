/*
 * Draws the energy decay window from the shared EnergyDecayCurves, the SPL scale and the RT60 time
 * scale. The painter takes the stored client size, builds an EnergyDecayMapping from it, draws
 * frame, grid, title and labels, and lays the shown curves over them last. Grid, labels and
 * mapping each work out positions from the same margins, 80 pixels in width and 40 in height, so a
 * change to one has to be made in all of them.
 */
#include "measurement/screens/rt60_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "crossover/plots/cad_scales.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/rt60.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/frequency_plot_painter.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

void Rt60Text(plat::Dc& dc, int32_t x, int32_t y, const char* text) {
  dc.TextOut(x, y, text);
}

}  // namespace

std::string EnergyDecayLevelLabel(int32_t i, long c, long r) {
  char text[32];
  // With centre 90 and resolution 5 the top row reads 35 + 90 = 125 and row 18 reads 35; the
  // centre itself stands at row 7.
  std::snprintf(text, sizeof text, "%.0f", double(7 * r + c - i * r));
  text[4] = '\0';
  return text;
}

std::string EnergyDecayTimeLabel(int32_t p, int32_t step, double rate) {
  char text[32];
  // Display point 160 at a step of 1 and 48000 Hz gives 160000 / 48000, shown as "3.3".
  std::snprintf(text, sizeof text, "%.1f", p * step * 1000.0 / rate);
  return text;
}

int32_t EnergyDecayMapping::X(int32_t j) const {
  // The frame's width stands for 750 display points: at a width of 830 each takes one pixel, and
  // point 0 lies at 60.
  return int32_t(j * (width - 80) / 750.0 + 60);
}

int32_t EnergyDecayMapping::Y(double v) const {
  const double c0 = (height - 40) / 18.0;
  // A resolution of 0 would divide by zero below, so 1 stands in for it.
  const double r = resolution != 0 ? double(resolution) : 1.0;
  // At height 400, centre 90 and resolution 5 a row is 20 pixels: level 0 lies at 340, and every 5
  // more moves it up one row, so 80 reaches 20.
  const double y = 20 + 16 * c0 + (c0 / r) * (double(centre) - 90) - (c0 / r) * v;
  // In a very low client the bottom would fall above the top, which std::clamp does not allow; the
  // maximum prevents that.
  const double top = 19, bottom = std::max(19, height - 21);
  // A level that is not finite is drawn at the bottom, as it has no valid conversion to a pixel.
  return int32_t(std::clamp(std::isfinite(y) ? y : bottom, top, bottom));
}

EnergyDecayMapping CurrentEnergyDecayMapping(int32_t width, int32_t height) {
  EnergyDecayMapping m;
  m.width = width;
  m.height = height;
  m.centre = ScaleWhole(kScaleSplCentre);
  m.resolution = ScaleWhole(kScaleSplResolution);
  return m;
}

void PaintEnergyDecayPlot(plat::Hwnd, plat::Dc& dc) {
  const ClientSize size = ChildClientSize[kWinRt60];
  PaintEnergyDecayPlotSized(dc, size.width, size.height);
}

void PaintEnergyDecayPlotSized(plat::Dc& dc, int32_t W, int32_t H) {
  if (!SharedGdiObjects.created) return;
  const EnergyDecayMapping m = CurrentEnergyDecayMapping(W, H);
  const plat::Pen old = dc.SelectPen(SharedGdiObjects.PenBlack1);
  dc.Rectangle(59, 18, W - 19, H - 20);
  for (int32_t i = 1; i <= 17; ++i) {
    const int32_t y = int32_t(i * (H - 40) / 18.0 + 20);
    for (int32_t x = 60; x < W - 21; x += 2) dc.SetPixel(x, y, kPlotGridGreen);
  }
  for (int32_t i = 0; i <= 37; ++i) {
    // The lines are 20 display points apart, so the time labels, 40 points apart, belong to every
    // second line.
    const int32_t x = int32_t(i * (W - 80) / 37.5 + 60);
    for (int32_t y = 19; y < H - 23; y += 2) dc.SetPixel(x, y, kPlotGridGreen);
  }
  const char* titleText = "Energy Decay vs. Time";
  const PlotTitlePlace title = PlacePlotTitle(W, -80, dc.TextExtent(titleText).cx);
  dc.RoundRect(title.boxLeft, 1, title.boxRight, kPlotTitleBoxBottom, 15, 15);
  Rt60Text(dc, title.textX, 2, titleText);
  // The labels in the small label font: the level labels on their rows; the units, then the
  // time labels that keep clear of them and of each other.
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  const long c = m.centre, r = m.resolution;
  for (int32_t i = 0; i <= 18; ++i) {
    const std::string label = EnergyDecayLevelLabel(i, c, r);
    const int32_t top = ValueLabelTop(i * (H - 40) / 18.0 + 20);
    if (ClearOfPlotTitle(title, 23, top, 23 + dc.TextExtent(label.c_str()).cx))
      Rt60Text(dc, 23, top, label.c_str());
  }
  AxisLabelRow row(dc, H - 15);
  row.Write(23, "dB");
  row.Write(W - 20, "ms");
  const int32_t step = Rt60Step(Rt60Settings.timeScaleIndex);
  const double rate = double(MlsRateHz(MlsSettings));
  for (int32_t p = 0; p <= 720; p += 40)
    row.Write(int32_t(p * (W - 80) / 750.0 + 50), EnergyDecayTimeLabel(p, step, rate).c_str());
  dc.SelectFont(oldFont);
  dc.SelectPen(old);
  DrawEnergyDecayCurves(dc, m);
}

void DrawEnergyDecayCurves(plat::Dc& dc, const EnergyDecayMapping& m) {
  if (EnergyDecayCurves == nullptr) return;
  const plat::Pen old = dc.CurrentPen();
  for (int32_t k = 0; k < kRt60CurveCount; ++k) {
    const float* v = EnergyDecayCurves[k];
    // A curve is drawn only when its flag is exactly 1; a hidden one leaves its legend row empty,
    // since the row follows from k.
    if (v[kShownWord] != 1.0f) continue;
    dc.SelectPen(MlsRecordPen(v + kShownWord + 1));
    Rt60Text(dc, m.width - 110, 25 + 20 * k, kRt60Legends[k]);
    dc.MoveTo(m.width - 50, 30 + 20 * k);
    dc.LineTo(m.width - 25, 30 + 20 * k);
    for (int32_t j = 0; j < kRt60Points; ++j) {
      if (j == 0)
        dc.MoveTo(m.X(j), m.Y(v[j]));
      else
        dc.LineTo(m.X(j), m.Y(v[j]));
    }
  }
  dc.SelectPen(old);
}

}  // namespace kv
