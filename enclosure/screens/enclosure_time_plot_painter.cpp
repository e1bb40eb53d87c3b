/*
 * Paints a time plot in percent: grid, zero line, title and axis labels first, then the visible
 * curves over them. The frame routine and the curve routine derive their geometry from the same
 * helper, so labels, grid and traces agree for a given client size. Scale settings are read from
 * the current driver record at each paint, and painting can also write a corrected frequency text
 * back to that record. The frame routine ends by calling the curve routine, which can also run
 * alone over an existing frame.
 */
#include "enclosure/screens/enclosure_time_plot_painter.h"

#include <cmath>
#include <cstdio>

#include "enclosure/screens/enclosure_curve_legends.h"
#include "enclosure/screens/enclosure_curve_painter.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

// Indexed by curve buffer number, so the order must match EnclosureTimeCurves.
const char* const kEnclosureTimeLegends[14] = {"Sel", "Ven", "BP1", "BP2", "BP3", "BP4", "BP5",
                                               "PR",  "LT",  "Hor", "TLV", "U-D", "H-D", "Test"};

namespace {

constexpr plat::Pen kRedPen = plat::SolidPen(1, plat::Rgb(192, 0, 0));

// Without a driver record every setting reads as 0, so callers must cope with 0.
double Setting(int32_t field) {
  return CurrentDriverRecord != nullptr ? DriverTextValue(*CurrentDriverRecord, field) : 0.0;
}

struct TimeArea {
  int32_t w, h;
  double wp, sy, y0;
};
// The height is split into 18 divisions with zero on the ninth: a height of 400 gives sy = 20 and
// y0 = 200. At a width of 830, wp is 750, one pixel per sample.
TimeArea MakeArea(int32_t width, int32_t height) {
  const double sy = (height - 40) / 18.0;
  return {width, height, double(width - 80), sy, 20.0 + 9.0 * sy};
}

// NaN goes to the bottom row, and clamping comes before the cast because converting NaN or an
// out-of-range double to an integer is undefined.
int32_t LimitRow(double y, int32_t h) {
  if (std::isnan(y) || y > h - 21) return h - 21;
  return y < 19.0 ? 19 : int32_t(y);
}

}  // namespace

// With 10 percent per division, i = 0 gives "90.0", i = 9 gives "0.00" and i = 18 gives "-90.".
void TimeLevelLabel(int32_t i, double percent, char text[8]) {
  char full[64];
  std::snprintf(full, sizeof full, "%.2f", 9.0 * percent - i * percent);
  std::snprintf(text, 8, "%.4s", full);
}

int32_t DrawTimeDomainPlotFrameAt(plat::Dc& dc, int32_t width, int32_t height) {
  const TimeArea a = MakeArea(width, height);
  const int32_t wc = width, hc = height;
  plat::Pen oldPen = dc.SelectPen(kBoxFramePen);
  dc.Rectangle(59, 18, wc - 19, hc - 20);
  dc.SelectPen(oldPen);

  for (int32_t i = 1; i <= 17; i++) {
    const int32_t y = int32_t(i * a.sy + 20.0);
    for (int32_t x = 60; x < wc - 20; x += 2) dc.SetPixel(x, y, kPlotGridGreen);
  }
  oldPen = dc.SelectPen(kRedPen);
  dc.MoveTo(60, int32_t(a.y0));
  dc.LineTo(wc - 20, int32_t(a.y0));
  dc.SelectPen(oldPen);
  for (int32_t i = 0; i < 40; i++) {
    const int32_t x = int32_t(60.0 + 24.0 * i * a.wp / 750.0);
    for (int32_t y = 19; y < hc - 22; y += 2) dc.SetPixel(x, y, kPlotGridGreen);
  }

  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Brush oldBrush = dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 64)));
  oldPen = dc.SelectPen(kBoxFramePen);
  const int32_t half = wc / 2;
  dc.RoundRect(half - 120, 1, half + 135, 21, 15, 15);
  dc.TextOut(half - 60, 2, "SPL / Volt vs. Time");
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);

  const plat::Font oldFont = dc.SelectFont(BoxLabelFont());
  const double f = Setting(kFieldTimePolarFrequency);
  // The negated comparison also catches NaN. Time labels are written only when no correction was
  // needed.
  const char* correction = !(f >= 1.0) ? "1.0" : (f > 2000.0 ? "2000.0" : nullptr);
  if (correction != nullptr) {
    if (CurrentDriverRecord != nullptr)
      SetDriverText(*CurrentDriverRecord, kFieldTimePolarFrequency, correction);
  } else {
    // "ms" first; a time label is written where it starts on the plot, ends inside the window
    // and keeps clear of "ms" and the label before it.
    AxisLabelRow row(dc, hc - 15);
    row.Write(wc - 20, "ms");
    const double d = Setting(kFieldTimeScaleFactor);
    for (int32_t i = 0; i < 20; i++) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", 0.5 * i * d);
      // A label step is 48 samples, twice the 24 of the vertical grid, so labels fall on every
      // second line.
      const int32_t x = int32_t(60.0 + 48.0 * i * a.wp / 750.0);
      if (x > wc - 20 || x + dc.TextExtent(text).cx > wc) break;
      row.Write(x, text);
    }
  }
  const double p = Setting(kFieldTimePercentPerDivision);
  for (int32_t i = 0; i <= 18; i++) {
    char text[8];
    TimeLevelLabel(i, p, text);
    dc.TextOut(10, int32_t(i * a.sy + 10.0), text);
  }
  dc.TextOut(15, hc - 15, "[ % ]");
  dc.SelectFont(oldFont);
  return DrawTimeDomainCurvesAt(dc, width, height);
}

int32_t DrawTimeDomainCurvesAt(plat::Dc& dc, int32_t width, int32_t height) {
  if (EnclosureTimeCurves == nullptr) return 0;
  const TimeArea a = MakeArea(width, height);
  const double p = Setting(kFieldTimePercentPerDivision);
  // A full-scale sample of 1.0 spans 100 / p divisions. With p = 10 and sy = 20, a sample of 0.5
  // lies 100 pixels above y0, level with the 50 label. The fixed 50 keeps p = 0 out of the
  // division.
  const double c = p <= 1.0 ? 50.0 : 50.0 / p;
  dc.SetBkMode(plat::BkMode::Opaque);
  for (int32_t b = 0; b < 14; b++) {
    const float* curve = EnclosureTimeCurves[b];
    if (curve[kSlotVisibleWord] != 1.0f) continue;
    const plat::Pen oldPen = dc.SelectPen(SlotPen(curve));
    const plat::Font oldFont = dc.SelectFont(BoxLabelFont());
    // The row depends on b, so a legend keeps its place when other curves are hidden.
    dc.TextOut(width - 75, 15 * b + 25, kEnclosureTimeLegends[b]);
    dc.MoveTo(width - 50, 15 * b + 30);
    dc.LineTo(width - 25, 15 * b + 30);
    for (int32_t j = 0; j < 750; j++) {
      const int32_t x = int32_t(60.0 + j * a.wp / 750.0);
      const int32_t y = LimitRow(a.y0 - 2.0 * a.sy * c * curve[j], height);
      // Moves off the legend stroke, which would otherwise be joined to the trace.
      if (j == 0) dc.MoveTo(x, y);
      dc.LineTo(x, y);
    }
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
  }
  return 0;
}

int32_t DrawTimeDomainPlotFrame(plat::Dc& dc) {
  const ClientSize& c = ChildClientSize[kWinEnclosureTimeDomain];
  return DrawTimeDomainPlotFrameAt(dc, c.width, c.height);
}

int32_t DrawTimeDomainCurves(plat::Dc& dc) {
  const ClientSize& c = ChildClientSize[kWinEnclosureTimeDomain];
  return DrawTimeDomainCurvesAt(dc, c.width, c.height);
}

// Calling DrawTimeDomainCurves here as well would draw the curves twice.
void PaintEnclosureTimeDomainWindow(plat::Hwnd, plat::Dc& dc) {
  DrawTimeDomainPlotFrame(dc);
}

}  // namespace kv
