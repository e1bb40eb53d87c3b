// The Zoom Window painter. All coordinates are computed in single precision and truncated
// toward zero when drawn; the frequency list is recomputed from the band codes at every paint.
#include "crossover/plots/zoom_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/zoom_grid.h"
#include "records/record_text.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

constexpr plat::Colour kFrameBlue = plat::Rgb(0, 0, 192);
constexpr plat::Colour kCentreRed = plat::Rgb(192, 0, 0);
constexpr plat::Colour kGridGreen = plat::Rgb(0, 128, 0);

struct Geometry {
  int32_t w;
  int32_t h;
  float rs;  // height of one of the 18 divisions
};

Geometry CurrentGeometry() {
  const ClientSize& size = ChildClientSize[kWinZoom];
  return {size.width, size.height, static_cast<float>(size.height - 40) / 18.0f};
}

float Fs() {
  return ZoomBandHz(ZoomRangeCodes.start_code);
}
float Fe() {
  return ZoomBandHz(ZoomRangeCodes.stop_code);
}

// The next frequency of the 1-2-...-9 sequence of each decade.
float NextGridFrequency(float f) {
  if (f < 10.0f) return f + 1.0f;
  if (f < 100.0f) return f + 10.0f;
  if (f < 1000.0f) return f + 100.0f;
  if (f < 10000.0f) return f + 1000.0f;
  return f + 10000.0f;
}

// Whether a frequency of the grid sequence carries a label.
bool Labelled(float f) {
  return f < 7.0f || f == 8.0f || (f >= 10.0f && f < 50.0f) || f == 60.0f || f == 80.0f ||
         (f >= 100.0f && f < 500.0f) || f == 600.0f || (f >= 1000.0f && f < 5000.0f) ||
         f == 6000.0f || f == 8000.0f || (f >= 10000.0f && f < 50000.0f) || f == 60000.0f ||
         f == 80000.0f;
}

void DottedColumn(plat::Dc& dc, int32_t x, const Geometry& g) {
  for (int32_t y = 19; y < g.h - 22; y += 2) dc.SetPixel(x, y, kGridGreen);
}

// A column label cut to its first 4 characters, and then fitted to the column's width; with
// `right` set its right edge stays inside the window.
void Label4(plat::Dc& dc, int32_t x, int32_t y, const char* format, double value, int32_t width,
            int32_t right = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  text[4] = '\0';
  const plat::Font font = dc.CurrentFont();
  const int32_t extent = FitNumberInWidth(dc, text, width);
  if (right > 0) x = std::min(x, right - extent);
  dc.TextOut(x, y, text);
  dc.SelectFont(font);
}

void DrawGrid(plat::Dc& dc, const Geometry& g) {
  for (int32_t j = 1; j <= 17; j++) {
    const int32_t y = static_cast<int32_t>(20.0f + static_cast<float>(j) * g.rs);
    for (int32_t x = 60; x < g.w - 20; x += 2) dc.SetPixel(x, y, kGridGreen);
  }
  if (ZoomRangeCodes.linear == 1) {
    for (int32_t j = 1; j <= 9; j++)
      DottedColumn(dc, static_cast<int32_t>(60.0f + j * 0.1f * static_cast<float>(g.w - 80)), g);
  } else {
    for (float f = Fs(); f < Fe() + 1.0f; f = NextGridFrequency(f))
      DottedColumn(dc, static_cast<int32_t>(ZoomAxisX(f, g.w)), g);
  }
  const int32_t yc = static_cast<int32_t>(20.0f + 9.0f * g.rs);
  const plat::Pen old = dc.SelectPen(plat::SolidPen(1, kCentreRed));
  dc.MoveTo(60, yc);
  dc.LineTo(g.w - 20, yc);
  dc.SelectPen(old);
}

void DrawFrequencyLabels(plat::Dc& dc, const Geometry& g) {
  const plat::Font old = dc.SelectFont(SharedGdiObjects.FontHelv);
  char text[32];
  // The unit and the decades first; a label touching one written is left out.
  AxisLabelRow row(dc, g.h - 15);
  row.Write(g.w - 20, "Hz");
  if (ZoomRangeCodes.linear == 1) {
    for (int32_t j = 1; j <= 9; j++) {
      std::snprintf(text, sizeof text, "%.0f", double(j) * double(Fe() - Fs()) / 10.0);
      row.Write(static_cast<int32_t>(60.0f + j * 0.1f * static_cast<float>(g.w - 80)), text);
    }
  } else {
    for (const bool decades : {true, false}) {
      for (float f = Fs(); f < Fe(); f = NextGridFrequency(f)) {
        if (!Labelled(f) || IsDecadeFrequency(f) != decades) continue;
        if (f < 1000.0f)
          std::snprintf(text, sizeof text, "%.0f", double(f));
        else
          std::snprintf(text, sizeof text, "%.0fk", double(f) / 1000.0);
        row.Write(static_cast<int32_t>(ZoomAxisX(f, g.w) - 1.0f), text);
      }
    }
  }
  dc.SelectFont(old);
}

void DrawScaleColumns(plat::Dc& dc, const Geometry& g) {
  const plat::Font old = dc.SelectFont(SharedGdiObjects.FontArial);
  // The labels read the centre and the dB and ohm resolutions as whole numbers. Three columns
  // share the 60 pixels left of the frame; where the rows stand closer than a text line, every
  // second (or third) row is labelled.
  const double c = std::trunc(ScaleNumber(kScaleSplCentre));
  const double r = std::trunc(ScaleNumber(kScaleSplResolution));
  const double s = std::trunc(ScaleNumber(kScaleImpedance));
  const double t = ScaleNumber(kScaleGroupDelay);
  const int32_t step = AxisLabelRowStep(dc, g.rs);
  for (int32_t j = 0; j <= 18; j += step) {
    const int32_t y = static_cast<int32_t>(12.0f + static_cast<float>(j) * g.rs);
    Label4(dc, kCadDbColumn.x, y, "%.0f", 7.0 * r + c - j * r, kCadDbColumn.width);
    Label4(dc, kCadOhmColumn.x, y, "%.0f", (18 - j) * s, kCadOhmColumn.width);
    Label4(dc, kCadMsColumn.x, y, t > 1.0 ? "%.0f" : "%.1f", 9.0 * t - j * t, kCadMsColumn.width);
    Label4(dc, j <= 9 ? g.w - 16 : g.w - 18, y, "%.0f", 180.0 - 20.0 * j, 20, g.w);
  }
  DrawCadValueColumnHeads(dc);
  dc.TextOut(std::min(g.w - 16, g.w - dc.TextExtent("deg").cx), 1, "deg");
  dc.SelectFont(old);
}

plat::Pen CurvePen(const float* curve) {
  const int32_t style = static_cast<int32_t>(curve[kCurvePenWord + 4]);
  const int32_t width = static_cast<int32_t>(curve[kCurvePenWord + 3]);
  auto channel = [&](int32_t k) {
    return static_cast<uint32_t>(static_cast<int32_t>(curve[kCurvePenWord + k])) & 0xFFu;
  };
  const plat::Colour colour = plat::Rgb(channel(0), channel(1), channel(2));
  // Style words outside 0..3 draw solid.
  const plat::PenStyle pen_style = style == 2   ? plat::PenStyle::Dot
                                   : style == 3 ? plat::PenStyle::Dash
                                                : plat::PenStyle::Solid;
  return plat::Pen{pen_style, width, colour};
}

struct SlotLegend {
  int32_t slot;
  const char* label;
  int32_t y;
};
constexpr SlotLegend kLegends[kZoomSlotCount] = {{kZoomSplSlot, "SPL", 25},
                                                 {kZoomPhaseSlot, "PH", 45},
                                                 {kZoomImpedanceSlot, "Zin", 65},
                                                 {kZoomImpedancePhaseSlot, "ZPH", 85},
                                                 {kZoomGroupDelaySlot, "GDL", 105}};

// The shown slots' curves first, then each legend (label and pen sample) on the row nearest its
// own where the label covers no curve and no legend placed before it.
void DrawGroup(plat::Dc& dc, const Geometry& g, const int32_t* boxes) {
  CurveCover cover;
  std::vector<plat::Point> points(kGridPoints);
  for (int32_t b = 0; b < kZoomSlotCount; b++) {
    const SlotLegend& legend = kLegends[b];
    const float* curve = CadCurve(legend.slot);
    if (boxes[b] != 1 || curve[kCurveValidWord] != 1.0f) continue;
    for (int32_t j = 0; j < kGridPoints; j++) {
      float y = ZoomCurveRow(legend.slot, curve[j], g.h);
      if (!std::isfinite(y)) y = static_cast<float>(g.h - 21);
      y = std::fmax(19.0f, std::fmin(y, static_cast<float>(g.h - 21)));
      points[j] = {ZoomPointColumn(j, g.w), static_cast<int32_t>(y)};
    }
    const plat::Pen pen = CurvePen(curve);
    const plat::Pen old_pen = dc.SelectPen(pen);
    dc.MoveTo(points[0].x, points[0].y);
    for (int32_t j = 1; j < kGridPoints; j++) dc.LineTo(points[j].x, points[j].y);
    dc.SelectPen(old_pen);
    cover.AddPolyline(points.data(), kGridPoints, pen.width);
  }
  const plat::Font old_font = dc.SelectFont(SharedGdiObjects.FontHelv);
  for (int32_t b = 0; b < kZoomSlotCount; b++) {
    const SlotLegend& legend = kLegends[b];
    const float* curve = CadCurve(legend.slot);
    if (boxes[b] != 1 || curve[kCurveValidWord] != 1.0f) continue;
    const int32_t left = g.w - 75, right = left + dc.TextExtent(legend.label).cx;
    const int32_t y = PlaceLegendInFrame(cover, left, right, legend.y, kLegendRowHeight, g.h);
    const plat::Pen old_pen = dc.SelectPen(CurvePen(curve));
    dc.TextOut(left, y, legend.label);
    dc.MoveTo(g.w - 50, y);
    dc.LineTo(g.w - 25, y);
    dc.SelectPen(old_pen);
  }
  dc.SelectFont(old_font);
}

}  // namespace

float ZoomAxisX(float f_hz, int32_t width) {
  const float span = static_cast<float>(width - 80);
  if (ZoomRangeCodes.linear == 1) return 60.0f + span * f_hz / (Fe() - Fs());
  const float ppd = span / std::log10(Fe() / Fs());
  const float x0 = 60.0f - std::log10(Fs()) * ppd;
  return x0 + ppd * std::log10(f_hz);
}

int32_t ZoomPointColumn(int32_t j, int32_t width) {
  return static_cast<int32_t>(60.0f +
                              static_cast<float>(j) * static_cast<float>(width - 80) / 750.0f);
}

float ZoomCurveRow(int32_t slot, float v, int32_t height) {
  const float rs = static_cast<float>(height - 40) / 18.0f;
  const float c = static_cast<float>(ScaleNumber(kScaleSplCentre));
  const float r = static_cast<float>(ScaleNumber(kScaleSplResolution));
  const float s = static_cast<float>(ScaleNumber(kScaleImpedance));
  const float t = static_cast<float>(ScaleNumber(kScaleGroupDelay));
  switch (slot) {
    case kZoomSplSlot: {
      const int32_t mode = static_cast<int32_t>(CadCurve(kZoomSplSlot)[kCurvePlotModeWord]);
      const float y = 20.0f + 7.0f * rs - (rs / r) * v;
      return mode == 0 || mode == 2 ? y : y + (rs / r) * (c - 90.0f);
    }
    case kZoomPhaseSlot:
    case kZoomImpedancePhaseSlot:
      return 20.0f + 9.0f * rs - 0.05f * rs * v;
    case kZoomImpedanceSlot:
      return static_cast<float>(height - 20) - (rs / s) * v;
    default:
      return 20.0f + 9.0f * rs - (rs / t) * v;
  }
}

int32_t PaintZoomPlot(plat::Dc& dc) {
  if (!ZoomBandValid()) return 1;
  UpdateZoomFrequencyGrid();
  const Geometry g = CurrentGeometry();
  const plat::Pen old_pen = dc.SelectPen(plat::SolidPen(2, kFrameBlue));
  dc.Rectangle(59, 18, g.w - 19, g.h - 20);
  dc.SelectPen(old_pen);
  DrawGrid(dc, g);
  dc.SetBkMode(plat::BkMode::Transparent);
  DrawCadPlotTitle(dc, g.w);
  DrawFrequencyLabels(dc, g);
  DrawScaleColumns(dc, g);
  dc.SetBkMode(plat::BkMode::Opaque);
  DrawZoomCurves(dc);
  return 0;
}

int32_t DrawZoomCurves(plat::Dc& dc) {
  if (CadCurveHistory == nullptr) return 0;
  const Geometry g = CurrentGeometry();
  dc.SetBkMode(plat::BkMode::Opaque);
  if (IsOpen(kWinCadPlotControl)) DrawGroup(dc, g, OverlapCurveFlags);
  if (IsOpen(kWinSystemPlotControl)) DrawGroup(dc, g, SystemOverlapCurveFlags);
  return 0;
}

void PaintZoomWindow(plat::Hwnd, plat::Dc& dc) {
  PaintZoomPlot(dc);
}

}  // namespace kv
