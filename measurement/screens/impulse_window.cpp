#include "measurement/screens/impulse_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/page_value_checks.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "numerics/time_windows.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/side_files_state.h"

namespace kv {

namespace {

using plat::Colour;
using plat::Rgb;

constexpr int32_t kViewSamples = 750;
constexpr uint32_t kVkLeft = 0x25;
constexpr uint32_t kVkRight = 0x27;

struct Geometry {
  int32_t w = 0, h = 0;
  double d = 0.0;
  int32_t X(double j) const { return int32_t(60.0 + j * (w - 80) / 750.0); }
  int32_t Clip(double y) const { return int32_t(std::clamp(y, 19.0, double(h - 21))); }
};

Geometry ClientGeometry() {
  const ClientSize& c = ChildClientSize[kWinMlsImpulseResponse];
  Geometry g;
  g.w = c.width;
  g.h = c.height;
  g.d = (g.h - 40) / 18.0;
  return g;
}
Geometry GeometryOf(int32_t w, int32_t h) {
  Geometry g;
  g.w = w;
  g.h = h;
  g.d = (h - 40) / 18.0;
  return g;
}

float Sample(const float* channel, int32_t index) {
  return channel != nullptr && index >= 0 && index < kMlsChannelValues ? channel[index] : 0.0f;
}

// The rate of the acquisition page shown: 0 MLS, 1 ESS; 0 with neither.
double PageRate() {
  if (MeasurementTabPage == nullptr) return 0.0;
  if (MeasurementPageKind == 0) return double(MlsRateHz(MlsSettings));
  if (MeasurementPageKind == 1) return EssRateHz(EssSettings.rateIndex);
  return 0.0;
}

void TimeLabels(plat::Dc& dc, const Geometry& g, double rate) {
  if (!(rate > 0.0)) return;
  const int32_t o = ImpulseViewState.scrollOrigin;
  char text[32];
  for (int32_t k = -50; k <= 700; k += 50) {
    const int32_t x = (k + 51) * (g.w - 80) / 750 + 50;
    if (x <= 50) continue;
    std::snprintf(text, sizeof text, "%.2f", double(o + k) * 1000.0 / rate);
    dc.TextOut(x, g.h - 15, text);
  }
}

plat::Pen RecordPen(const float* words) {
  const Colour c = Rgb(int32_t(words[0]) & 255, int32_t(words[1]) & 255, int32_t(words[2]) & 255);
  const int32_t width = std::max(1, int32_t(words[3]));
  const int32_t style = int32_t(words[4]);
  plat::Pen pen = plat::SolidPen(width, c);
  if (style == 2) pen.style = plat::PenStyle::Dot;
  if (style == 3) pen.style = plat::PenStyle::Dash;
  return pen;
}

void CursorLine(plat::Dc& dc, const Geometry& g, int32_t x) {
  dc.MoveTo(x, 19);
  dc.LineTo(x, g.h - 20);
}

}  // namespace

void MlsImpulseTitle(char* text, size_t size) {
  const ImpulseView& v = ImpulseViewState;
  std::snprintf(text, size, "%s  Ref=%.2f, In=%.2f, Bin=%d, Window=%d, Scroll[%d - %d]",
                "MLS Impulse Response", double(Sample(ImpulseRefChannel, v.windowStart)),
                double(Sample(ImpulseInChannel, v.windowStart)), v.windowStart,
                v.windowEnd - v.windowStart, v.scrollOrigin, v.scrollOrigin + kViewSamples);
}

void SetImpulseWindowTitle() {
  if (plat::Hwnd w = WindowHandle(kWinMlsImpulseResponse)) {
    char text[256];
    MlsImpulseTitle(text, sizeof text);
    plat::SetWindowText(w, text);
  }
}

void AcousticDistanceText(char* text, size_t size) {
  const double rate = PageRate();
  if (!(rate > 0.0)) {
    if (size > 0) text[0] = '\0';
    return;
  }
  // A pulse delay the page refuses gives no distance rather than a wrong one.
  double delayMs = 0.0;
  if (!PulseDelayTextFault(MlsSettings.pulseDelayText, &delayMs).empty()) {
    if (size > 0) text[0] = '\0';
    return;
  }
  const double c = CheckedSpeedOfSound();
  const double t = (ImpulseViewState.windowStart - 52) / rate + delayMs * 0.001;
  std::snprintf(text, size, "Acous. Distance: %.3f cm,  %.4f ms (Incl. Del)", c * 100.0 * t,
                t * 1000.0);
}

void DrawAcousticDistanceMarker(plat::Dc& dc, int32_t width, int32_t height) {
  const Geometry g = GeometryOf(width, height);
  const Colour strip = Rgb(158, 194, 216);
  const plat::Pen oldPen = dc.SelectPen(plat::SolidPen(1, strip));
  const plat::Brush oldBrush = dc.SelectBrush(plat::SolidBrush(strip));
  dc.Rectangle(50, g.h - 19, g.w - 1, g.h - 1);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  TimeLabels(dc, g, PageRate());
  char text[160];
  AcousticDistanceText(text, sizeof text);
  const plat::Brush before = dc.SelectBrush(SharedGdiObjects.BrushYellow);
  dc.SetRop2(plat::Rop2::CopyPen);
  dc.Rectangle(65, g.h - 47, 410, g.h - 27);
  dc.SelectFont(SharedGdiObjects.FontSystem);
  dc.TextOut(70, g.h - 45, text);
  dc.SelectBrush(before);
  dc.SelectFont(oldFont);
  dc.SetBkMode(plat::BkMode::Opaque);
}

void RedrawImpulseDistanceMarker() {
  plat::Hwnd w = WindowHandle(kWinMlsImpulseResponse);
  if (w == nullptr) return;
  if (plat::Dc* dc = plat::GetDc(w)) {
    const Geometry g = ClientGeometry();
    DrawAcousticDistanceMarker(*dc, g.w, g.h);
    plat::ReleaseDc(w, dc);
  }
}

void PaintImpulseTrace(plat::Dc& dc, int32_t width, int32_t height) {
  const Geometry g = GeometryOf(width, height);
  ImpulseView& v = ImpulseViewState;
  const int32_t o = v.scrollOrigin;
  if (o <= v.windowStart && v.windowStart <= o + kViewSamples) {
    const int32_t x = 60 + (v.windowStart - o) * (g.w - 80) / 750;
    const plat::Pen old = dc.SelectPen(SharedGdiObjects.PenBlack1);
    const plat::Rop2 rop = dc.SetRop2(plat::Rop2::Not);
    CursorLine(dc, g, x);
    dc.SetRop2(rop);
    dc.SelectPen(old);
    v.cursorX = x;
  }
  plat::Point points[kViewSamples];
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  struct Trace {
    int32_t slot;
    const char* label;
    int32_t labelY;
    double base;
    double scale;
  };
  const double zoom = std::ldexp(1.0, std::clamp(MlsSettings.impulseZoom, 0, 6));
  const Trace traces[] = {{kRefPreviewSlot, "Ref", 30, 4.0, 0.025},
                          {kInPreviewSlot, "In", 50, 9.0, 0.05 * zoom}};
  for (const Trace& t : traces) {
    const float* r = CurveSlot(t.slot);
    if (r == nullptr || r[kTimeShownWord] != 1.0f) continue;
    const plat::Pen old = dc.SelectPen(RecordPen(r + 753));
    dc.TextOut(g.w - 75, t.labelY, t.label);
    dc.MoveTo(g.w - 50, t.labelY);
    dc.LineTo(g.w - 25, t.labelY);
    for (int32_t j = 0; j < kViewSamples; ++j)
      points[j] = {g.X(j), g.Clip(20.0 + t.base * g.d - t.scale * g.d * double(r[j]))};
    dc.Polyline(points, kViewSamples);
    dc.SelectPen(old);
  }
  dc.SelectFont(oldFont);
  // The window shape and the calibration traces, point by point.
  auto dots = [&](int32_t slot, int32_t shownWord, double base, double scale,
                  const plat::Pen& pen) {
    const float* r = CurveSlot(slot);
    if (r == nullptr) return;
    const plat::Pen old = dc.SelectPen(pen);
    bool started = false;
    for (int32_t j = 0; j < kViewSamples; ++j) {
      if (r[shownWord] != 1.0f) break;
      const int32_t x = g.X(j);
      const int32_t y = g.Clip(20.0 + base * g.d - scale * g.d * double(r[j]));
      if (!started) {
        dc.MoveTo(x, y);
        started = true;
      } else {
        dc.LineTo(x, y);
      }
    }
    dc.SelectPen(old);
  };
  if (MlsSettings.showTimeWindow == 1)
    dots(kTimeWindowSlot, kTimeShownWord, 9.0, 0.048192771, SharedGdiObjects.PenGreen2);
  if (MlsRun.calibrationRunFlag == 1) {
    dots(kCalibrationRefSlot, kShownWord, 5.0, 0.05, SharedGdiObjects.PenDarkGreen1);
    dots(kCalibrationInSlot, kShownWord, 13.0, 0.05, SharedGdiObjects.PenDarkGreen1);
  }
}

void PaintImpulseWindow(plat::Hwnd window, plat::Dc& dc) {
  const Geometry g = ClientGeometry();
  const plat::Pen oldPen = dc.SelectPen(plat::SolidPen(2, Rgb(0, 0, 192)));
  const plat::Brush oldBrush = dc.SelectBrush(plat::HollowBrush());
  dc.Rectangle(59, 18, g.w - 18, g.h - 20);
  dc.SelectBrush(oldBrush);
  const Colour grid = Rgb(0, 128, 0);
  for (int32_t k = 1; k <= 17; ++k) {
    const int32_t y = int32_t(20 + k * g.d);
    for (int32_t x = 60; x < g.w - 20; x += 2) dc.SetPixel(x, y, grid);
  }
  for (int32_t k = 1; k <= 29; ++k) {
    const int32_t x = 60 + k * (g.w - 80) / 30;
    for (int32_t y = 19; y < g.h - 22; y += 2) dc.SetPixel(x, y, grid);
  }
  dc.SelectPen(SharedGdiObjects.PenRed1);
  const int32_t axis = int32_t(20 + 9 * g.d);
  dc.MoveTo(60, axis);
  dc.LineTo(g.w - 20, axis);
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.SelectBrush(SharedGdiObjects.BrushYellow);
  dc.SelectPen(plat::SolidPen(2, Rgb(0, 0, 192)));
  dc.RoundRect(g.w / 2 - 120, 1, g.w / 2 + 135, 21, 15, 15);
  dc.TextOut(g.w / 2 - 80, 2, "Impulse Response vs. Time");
  if (MlsSettings.autoRun == 1) dc.TextOut(65, 20, "Auto Run");
  if (MlsRun.cycleCounter > 1) {
    char text[32];
    std::snprintf(text, sizeof text, "Cycle = %d  ", MlsRun.cycleCounter);
    dc.TextOut(65, 20, text);
  }
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  char text[32];
  for (int32_t k = 0; k <= 18; ++k) {
    std::snprintf(text, sizeof text, "%.0f", 180.0 - 20.0 * k);
    dc.TextOut(30, ValueLabelTop(20 + k * g.d), text,
               std::min<int32_t>(4, int32_t(std::strlen(text))));
  }
  dc.TextOut(3, (g.h - 15) / 2, "DAC");
  // The time labels are written on the distance strip, which covers their row.
  dc.TextOut(g.w - 16, g.h - 35, "ms");
  dc.SelectFont(oldFont);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  char title[256];
  MlsImpulseTitle(title, sizeof title);
  plat::SetWindowText(window, title);
  PaintImpulseTrace(dc, g.w, g.h);
  DrawAcousticDistanceMarker(dc, g.w, g.h);
}

namespace {

// The window width as the width edit holds it, or -1 for a text the width edits refuse.
int32_t MarkerWidth() {
  int32_t width = -1;
  return WindowWidthTextFault(MlsSettings.windowWidthText, kLargestWindowWidth, &width).empty()
             ? width
             : -1;
}
// The end of a window of the edit's width from `start`; `start` itself (no window drawn) for a
// refused width.
int32_t MarkerEnd(int32_t start) {
  const int32_t width = MarkerWidth();
  return width < 0 ? start : start + width;
}

}  // namespace

void RefreshImpulseWindow() {
  const ImpulseView& v = ImpulseViewState;
  const int32_t o = v.scrollOrigin;
  const int32_t width = MarkerWidth();
  // Window B drawn where the transform lays it: a two-sided one reaches back before the start
  // by the lead its transform's length gives, its peak one sample before the start.
  const int64_t lead =
      WindowBLeadSamples(MlsSettings.windowType, MlsSettings.windowWidthText, TimeWindowPoints);
  const int64_t k0 = int64_t(v.windowStart) - o - lead;
  float* ref = CurveSlot(kRefPreviewSlot);
  float* in = CurveSlot(kInPreviewSlot);
  float* shape = CurveSlot(kTimeWindowSlot);
  if (ref != nullptr && in != nullptr && shape != nullptr) {
    std::fill_n(ref, kViewSamples, 0.0f);
    std::fill_n(in, kViewSamples, 0.0f);
    std::fill_n(shape, kViewSamples, 0.0f);
    for (int32_t j = 0; j < kViewSamples; ++j) {
      ref[j] = 0.01f * Sample(ImpulseRefChannel, o + j);
      in[j] = 0.01f * Sample(ImpulseInChannel, o + j);
      shape[j] = j < k0 || width < 0 ? 0.0f : 145.0f * Sample(TimeWindowB, int32_t(j - k0));
    }
  }
  if (plat::Hwnd w = WindowHandle(kWinMlsImpulseResponse)) plat::InvalidateWindow(w, true);
}

void OnImpulseWindowClick(plat::Hwnd window, plat::LParam position, int32_t button) {
  const Geometry g = ClientGeometry();
  const int32_t x = int16_t(plat::LowWord(uint64_t(position)));
  const int32_t y = int16_t(plat::HighWord(uint64_t(position)));
  if (x < 60 || x >= g.w - 18 || y < 20 || y >= g.h - 20 || g.w <= 80) return;
  ImpulseView& v = ImpulseViewState;
  const int32_t bin = 750 * (x - 60) / (g.w - 80);
  const int32_t p = 60 + bin * (g.w - 80) / 750;
  plat::Dc* dc = plat::GetDc(window);
  if (dc != nullptr) {
    const plat::Pen old = dc->SelectPen(SharedGdiObjects.PenBlack1);
    CursorLine(*dc, g, p);
    dc->SelectPen(old);
  }
  if (button == 0) {
    v.cursorX = p;
    v.windowStart = int32_t(750.0 * (x - 60) / (g.w - 80) + v.scrollOrigin);
    v.windowEnd = MarkerEnd(v.windowStart);
    SetImpulseWindowTitle();
    RefreshImpulseWindow();
    if (dc != nullptr) DrawAcousticDistanceMarker(*dc, g.w, g.h);
  } else {
    v.windowEnd = int32_t(750.0 * (x - 60) / (g.w - 80) + v.scrollOrigin);
    if (v.windowStart >= v.windowEnd) v.windowEnd = v.windowStart;
    SetImpulseWindowTitle();
    std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "%d",
                  v.windowEnd - v.windowStart);
    if ((MeasurementPageKind == 0 || MeasurementPageKind == 1) && MeasurementTabPage != nullptr)
      plat::SetDlgItemText(MeasurementTabPage, 10149, MlsSettings.windowWidthText);
  }
  if (dc != nullptr) plat::ReleaseDc(window, dc);
}

void OnImpulseWindowKey(plat::Hwnd window, uint32_t key) {
  ImpulseView& v = ImpulseViewState;
  const int32_t o = v.scrollOrigin;
  if (v.windowStart < o || v.windowStart > o + kViewSamples) return;
  const Geometry g = ClientGeometry();
  plat::Dc* dc = plat::GetDc(window);
  if (key == kVkLeft || key == kVkRight) {
    v.windowStart = key == kVkLeft ? std::max(o, v.windowStart - 1)
                                   : std::min(o + kViewSamples, v.windowStart + 1);
    v.windowEnd = MarkerEnd(v.windowStart);
    v.cursorX = 60 + (v.windowStart - o) * (g.w - 80) / 750;
    if (dc != nullptr) {
      const plat::Pen old = dc->SelectPen(SharedGdiObjects.PenBlack1);
      CursorLine(*dc, g, v.cursorX);
      dc->SelectPen(old);
    }
  }
  SetImpulseWindowTitle();
  RefreshImpulseWindow();
  if (dc != nullptr) {
    DrawAcousticDistanceMarker(*dc, g.w, g.h);
    plat::ReleaseDc(window, dc);
  }
}

}  // namespace kv
