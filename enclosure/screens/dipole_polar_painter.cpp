#include "enclosure/screens/dipole_polar_painter.h"

#include <cmath>

#include "enclosure/solver/dipole_polar_runs.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "numerics/angle_factors.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kRings = 15;
constexpr float kCentreLevel = 40.0f;  // dB at the centre
constexpr double kPixelsPerDb = 0.2;   // ring steps per dB
constexpr plat::Colour kDriverBlue = plat::Rgb(0, 0, 196);

// The pen of a run's words 751..755: red, green, blue, width, style (0 or 1 solid, 2 dotted,
// 3 dashed; anything else solid too).
plat::Pen RunPen(const float* run) {
  const auto byte = [](float v) { return uint8_t(int32_t(v)); };
  plat::Pen pen = plat::SolidPen(
      int32_t(run[kSlotPenWord + 3]),
      plat::Rgb(byte(run[kSlotPenWord]), byte(run[kSlotPenWord + 1]), byte(run[kSlotPenWord + 2])));
  const int32_t style = int32_t(run[kSlotPenWord + 4]);
  if (style == 2) pen.style = plat::PenStyle::Dot;
  if (style == 3) pen.style = plat::PenStyle::Dash;
  return pen;
}

}  // namespace

DipolePolarGeometry MakeDipolePolarGeometry(int32_t width, int32_t height) {
  DipolePolarGeometry g;
  g.width = width;
  g.height = height;
  g.sx = (width - 40) / 30.0;
  g.sy = (height - 40) / 30.0;
  g.cx = width / 2;
  g.cy = height / 2;
  return g;
}

plat::Point DipolePolarPoint(const DipolePolarGeometry& g, int32_t angle, float db) {
  const double theta = angle / kCurveDegreesPerRadian;
  double r = double(db) - double(kCentreLevel);
  if (!(r > 0.0)) r = 0.0;
  return {int32_t(g.cx + std::cos(theta) * r * kPixelsPerDb * g.sx),
          int32_t(g.cy + std::sin(theta) * r * kPixelsPerDb * g.sy)};
}

int32_t PaintDipolePolarWindowAt(plat::Dc& dc, int32_t width, int32_t height) {
  const DipolePolarGeometry g = MakeDipolePolarGeometry(width, height);
  const SharedGdiSet& gdi = SharedGdiObjects;
  const int32_t wc = width, hc = height, cx = g.cx, cy = g.cy;
  const double sx = g.sx, sy = g.sy;
  const auto px = [](double v) { return int32_t(v); };

  const plat::Pen oldPen = dc.SelectPen(gdi.PenNavy2);
  dc.Rectangle(10, 10, wc - 10, hc - 10);

  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Opaque);
  const plat::Font oldFont = dc.SelectFont(gdi.FontHelv);
  dc.SelectPen(gdi.PenDarkGreen1);
  for (int32_t n = kRings; n >= 1; --n)
    dc.Ellipse(px(cx - n * sx), px(cy - n * sy), px(cx + n * sx), px(cy + n * sy));

  dc.SelectPen(gdi.PenBlack1);
  dc.MoveTo(10, cy);
  dc.LineTo(wc - 10, cy);
  dc.MoveTo(cx, 10);
  dc.LineTo(cx, hc - 10);
  dc.MoveTo(px(wc - 10 - 4 * sx), px(4 * sy + 10));
  dc.LineTo(px(4 * sx + 10), px(hc - 10 - 4 * sy));
  dc.MoveTo(px(4 * sx + 10), px(4 * sy + 10));
  dc.LineTo(px(wc - 10 - 4 * sx), px(hc - 10 - 4 * sy));

  static constexpr const char* kLevels[8] = {"40", "50", "60", "70", "80", "90", "100", "[dB]"};
  const int32_t labelRow = px(16 * sy + 12);
  // "[dB]" first; a level whose text would touch it or the level before it is left out.
  AxisLabelRow levels(dc, labelRow);
  levels.Write(px(cx + 14 * sx), kLevels[7]);
  for (int32_t k = 0; k < 7; ++k) levels.Write(px(cx + 2 * k * sx), kLevels[k]);
  dc.TextOut(px(wc - 5 * sx), px(cy - 12 * sy), "315");
  dc.TextOut(px(wc - 5 * sx), px(cy + 11 * sy), "+45");
  dc.TextOut(px(3 * sx), px(4 * sy), "225");
  dc.TextOut(px(3 * sx), px(hc - 5 * sy), "135");

  const plat::Brush oldBrush = dc.SelectBrush(plat::SolidBrush(kDriverBlue));
  dc.RoundRect(cx - 5, cy - 7, cx + 2, cy + 8, 2, 2);
  dc.SelectBrush(gdi.BrushGrey);
  const plat::Point upper[4] = {{cx + 1, cy - 5}, {cx + 8, cy - 11}, {cx + 8, cy}, {cx + 1, cy}};
  const plat::Point lower[4] = {{cx + 1, cy}, {cx + 8, cy}, {cx + 8, cy + 10}, {cx + 1, cy + 4}};
  dc.Polygon(upper, 4);
  dc.Polygon(lower, 4);

  dc.SelectBrush(oldBrush);
  dc.SelectFont(oldFont);
  dc.SetBkMode(oldMode);
  dc.SelectPen(oldPen);
  return PaintDipolePolarCurvesAt(dc, width, height);
}

int32_t PaintDipolePolarCurvesAt(plat::Dc& dc, int32_t width, int32_t height) {
  if (DipolePolarStore == nullptr) return 0;
  const DipolePolarGeometry g = MakeDipolePolarGeometry(width, height);
  for (int32_t b = 0; b < 2 * kDipoleRunsPerFrame; ++b) {
    const float* run = DipolePolarStore[b];
    if (run[kSlotVisibleWord] != 1.0f) continue;
    const plat::Pen oldPen = dc.SelectPen(RunPen(run));
    for (int32_t n = 0; n < kDipolePolarAngles; ++n) {
      const plat::Point p = DipolePolarPoint(g, n, run[n]);
      if (n == 0)
        dc.MoveTo(p.x, p.y);
      else
        dc.LineTo(p.x, p.y);
    }
    dc.SelectPen(oldPen);
  }
  return 0;
}

int32_t PaintDipolePolarWindow(plat::Dc& dc) {
  const ClientSize& c = ChildClientSize[kWinDipolePolar];
  return PaintDipolePolarWindowAt(dc, c.width, c.height);
}

int32_t PaintDipolePolarCurves(plat::Dc& dc) {
  const ClientSize& c = ChildClientSize[kWinDipolePolar];
  return PaintDipolePolarCurvesAt(dc, c.width, c.height);
}

void PaintDipolePolarChild(plat::Hwnd, plat::Dc& dc) {
  PaintDipolePolarWindow(dc);
}

void DrawDipolePolarTraces() {
  const plat::Hwnd window = WindowHandle(kWinDipolePolar);
  if (window == nullptr) return;
  if (plat::Dc* dc = plat::GetDc(window)) {
    PaintDipolePolarCurves(*dc);
    plat::ReleaseDc(window, dc);
  }
}

}  // namespace kv
