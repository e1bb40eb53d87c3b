// The time plot painters. Every paint redraws everything from the curve tables; nothing is
// cached. A curve's pen comes from its own words 751..755.
#include "crossover/plots/time_plot_painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/time_curves.h"
#include "crossover/solver/curve_history.h"
#include "data/driver_plot_mapping.h"
#include "records/record_text.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr plat::Colour kGridDot = plat::Rgb(0, 128, 0);
constexpr plat::Pen kFramePen = plat::SolidPen(2, plat::Rgb(0, 0, 192));
constexpr plat::Pen kZeroPen = plat::SolidPen(1, plat::Rgb(192, 0, 0));
constexpr plat::Brush kTitleBrush = plat::SolidBrush(plat::Rgb(255, 255, 64));
constexpr int32_t kOnAxisAngle = 37;
constexpr int32_t kLevelColumnWidth = 48;     // the level labels, from x = 10 to the frame

enum class Window { Cad, System };

void Line(plat::Dc& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

const plat::Font& HelvFont() {
  return SharedGdiObjects.FontHelv;
}

// The legend text of an entry of a 265-byte text table (up to its NUL or the field's end), or
// "" when the table is missing.
std::string_view LegendOf(char** table, int32_t entry) {
  if (table == nullptr || table[entry] == nullptr) return {};
  return FieldText(table[entry], kLegendBytes);
}

// Driver labels of the curve at angle position `position` on the row at y (tag text) with the
// pen sample at `sample_y`.
void DriverLabels(plat::Dc& dc, const float* r, int32_t position, int32_t y, int32_t sample_y) {
  for (int32_t d = 1; d <= kCadTraceSlots; d++) {
    if (r[kTimeDriverFlagWord + d - 1] != 1.0f) continue;
    const int32_t a = TimeCurveAngleTable[d - 1][position];
    char text[32];
    if (a == kOnAxisAngle)
      std::snprintf(text, sizeof text, "D%d OnAxis", d);
    else
      std::snprintf(text, sizeof text, "D%d %ddeg", d, 5 * a - 90);
    dc.TextOut(65 + 68 * (d - 1), y, text);
    Line(dc, 117 + 68 * (d - 1), sample_y, 127 + 68 * (d - 1), sample_y);
  }
}

// One visible curve: its polyline, tag, legend, pen sample and (optionally) driver labels.
struct LegendPlace {
  const char* tag;
  int32_t tag_x;
  int32_t y;  // tag and legend text
  bool has_legend;
  std::string_view legend;
  int32_t sample_y;        // pen sample line
  int32_t angle_position;  // -1: no driver labels
};

// A visible curve's polyline in its own pen, its pixels added to `cover`.
void DrawCurveLine(plat::Dc& dc, const float* r, float t, const TimePlotArea& area,
                   CurveCover& cover) {
  if (r[kTimeVisibleWord] != 1.0f) return;
  const plat::Pen pen = CurveRecordPen(r);
  const plat::Pen old = dc.SelectPen(pen);
  std::vector<plat::Point> points;
  points.reserve(kTimeCurvePoints + 1);
  points.push_back({TimePointColumn(0, area), TimeCurveRow(r[0], t, area)});
  for (int32_t j = 0; j < kTimeCurvePoints; j++)
    points.push_back({TimePointColumn(j, area), TimeCurveRow(r[j], t, area)});
  dc.MoveTo(points[0].x, points[0].y);
  for (size_t j = 1; j < points.size(); j++) dc.LineTo(points[j].x, points[j].y);
  cover.AddPolyline(points.data(), static_cast<int32_t>(points.size()), pen.width);
  dc.SelectPen(old);
}

// The first and last column (exclusive) of the texts of a legend row.
std::pair<int32_t, int32_t> LegendColumns(const plat::Dc& dc, const float* r,
                                          const LegendPlace& place, int32_t w) {
  int32_t left = place.tag_x, right = place.tag_x + dc.TextExtent(place.tag).cx;
  if (place.has_legend) {
    const std::string legend(place.legend);
    right = std::max(right, w - 285 + dc.TextExtent(legend.c_str()).cx);
  }
  if (place.angle_position >= 0) {
    for (int32_t d = 1; d <= kCadTraceSlots; d++) {
      if (r[kTimeDriverFlagWord + d - 1] != 1.0f) continue;
      left = std::min(left, 65 + 68 * (d - 1));
      right = std::max(right, 65 + 68 * (d - 1) + dc.TextExtent("D10 -90deg").cx);
    }
  }
  return {left, right};
}

// A visible curve's legend row: tag, legend, pen sample and (optionally) driver labels, moved
// from the row asked for to the nearest inside the frame where its texts cover no curve and no
// row placed before it.
void DrawLegendRow(plat::Dc& dc, const float* r, LegendPlace place, const TimePlotArea& area,
                   CurveCover& cover) {
  if (r[kTimeVisibleWord] != 1.0f) return;
  const int32_t w = area.width;
  dc.SelectFont(HelvFont());
  const auto [left, right] = LegendColumns(dc, r, place, w);
  const int32_t top =
      PlaceLegendInFrame(cover, left, right, place.y, kLegendRowHeight, area.height);
  place.sample_y += top - place.y;
  place.y = top;
  const plat::Pen old = dc.SelectPen(CurveRecordPen(r));
  dc.TextOut(place.tag_x, place.y, place.tag);
  if (place.has_legend)
    dc.TextOut(w - 285, place.y, place.legend.data(), static_cast<int32_t>(place.legend.size()));
  Line(dc, w - 50, place.sample_y, w - 25, place.sample_y);
  if (place.angle_position >= 0) DriverLabels(dc, r, place.angle_position, place.y, place.sample_y);
  dc.SelectPen(old);
}

// The curves first, then their legend rows.
void DrawCurves(plat::Dc& dc, const std::vector<std::pair<const float*, LegendPlace>>& curves,
                float t, const TimePlotArea& area) {
  CurveCover cover;
  for (const auto& [r, place] : curves) DrawCurveLine(dc, r, t, area, cover);
  for (const auto& [r, place] : curves) DrawLegendRow(dc, r, place, area, cover);
}

// The frame, grid, title and labels of either window.
void PaintFrame(plat::Dc& dc, const TimePlotArea& area) {
  const int32_t w = area.width, h = area.height;
  const plat::Pen old_pen = dc.SelectPen(kFramePen);
  const plat::Brush old_brush = dc.SelectBrush(plat::HollowBrush());
  dc.Rectangle(59, 18, w - 19, h - 20);
  for (int32_t i = 1; i <= 17; i++) {
    const int32_t y = static_cast<int32_t>(20.0f + i * area.dy);
    for (int32_t x = 60; x < w - 20; x += 2) dc.SetPixel(x, y, kGridDot);
  }
  dc.SelectPen(kZeroPen);
  const int32_t y0 = static_cast<int32_t>(20.0f + 9.0f * area.dy);
  Line(dc, 60, y0, w - 20, y0);
  // The time lines inside the frame (the 40 steps run past its right edge).
  for (int32_t i = 0; i < 40; i++) {
    const int32_t x = static_cast<int32_t>(60.0f + 24.0f * i * area.dx / 750.0f);
    if (x >= w - 19) break;
    for (int32_t y = 19; y < h - 22; y += 2) dc.SetPixel(x, y, kGridDot);
  }
  ComputeDriverPlotFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], w, FrequencyGrid,
                                 FrequencyGridColumns);

  dc.SetBkMode(plat::BkMode::Transparent);
  dc.SelectBrush(kTitleBrush);
  dc.SelectPen(kFramePen);
  dc.RoundRect(w / 2 - 120, 1, w / 2 + 135, 21, 15, 15);
  dc.TextOut(w / 2 - 60, 2, "SPL / Volt vs. Time");

  const plat::Font old_font = dc.SelectFont(HelvFont());
  char* frequency = TimeDomainSettings.test_frequency;
  // A number outside the square wave's range is put back to its end; a text that is no number
  // (whole) is left to the pages' refusal. Either paint labels no time.
  double f = 0.0;
  const std::string typed(FieldText(TimeDomainSettings.test_frequency));
  const bool number = ValueTextFault("", typed.c_str(), -DBL_MAX, DBL_MAX, "", &f).empty();
  char text[32];
  if (number && f < kLowestTestFrequencyHz) {
    CopyFieldText(frequency, sizeof TimeDomainSettings.test_frequency, "1.0");
  } else if (number && f > kHighestTestFrequencyHz) {
    CopyFieldText(frequency, sizeof TimeDomainSettings.test_frequency, "2000.0");
  } else if (const int32_t g = TimeScaleFactor(); number && g >= 1) {
    // The unit first; a time label past the frame, or touching one written, is left out. A
    // refused time factor (0) labels no time at all: no axis is known from it.
    AxisLabelRow row(dc, h - 15);
    row.Write(w - 20, "ms");
    for (int32_t i = 0; i < 20; i++) {
      const int32_t x = TimeAxisLabelColumn(i, area);
      if (x >= w - 19) break;
      TimeAxisLabel(i, g, text, sizeof text);
      row.Write(x, text);
    }
  }
  const float t = TimeLevelPerDivision();
  for (int32_t i = 0; i <= 18; i++) {
    TimeLevelLabel(i, t, text, sizeof text);
    FitNumberText(dc, text, kLevelColumnWidth);
    // The label's top 8 pixels above its row, as on the frequency pages: its digits read on it.
    dc.TextOut(10, static_cast<int32_t>(12.0f + i * area.dy), text);
  }
  dc.TextOut(15, h - 15, "[ % ]");
  dc.SelectFont(old_font);
  dc.SelectBrush(old_brush);
  dc.SelectPen(old_pen);
}

int32_t Paint(plat::Dc& dc, int32_t width, int32_t height, Window which) {
  const TimePlotArea area = MakeTimePlotArea(width, height);
  if (!area.HasArea()) return 0;
  PaintFrame(dc, area);
  return which == Window::Cad ? DrawCadTimeLegend(dc, width, height)
                              : DrawSystemTimeCurves(dc, width, height);
}

}  // namespace

TimePlotArea MakeTimePlotArea(int32_t width, int32_t height) {
  TimePlotArea a;
  a.width = width;
  a.height = height;
  a.dx = static_cast<float>(width - 80);
  a.dy = static_cast<float>(height - 40) / 18.0f;
  return a;
}

int32_t TimePointColumn(int32_t j, const TimePlotArea& area) {
  return static_cast<int32_t>(60.0f + j * area.dx / 750.0f);
}

float TimeLevelFactor(float t) {
  return t > 1.0f ? 50.0f / t : 50.0f;
}

int32_t TimeCurveRow(float v, float t, const TimePlotArea& area) {
  const float y0 = 20.0f + 9.0f * area.dy;
  const float y = y0 - 2.0f * area.dy * TimeLevelFactor(t) * v;
  const float top = 19.0f, bottom = static_cast<float>(area.height - 21);
  if (!std::isfinite(y) || y > bottom) return area.height - 21;
  if (y < top) return 19;
  return static_cast<int32_t>(y);
}

void TimeAxisLabel(int32_t i, int32_t g, char* text, size_t size) {
  std::snprintf(text, size, "%.2f", 0.5 * i * g);
}

int32_t TimeAxisLabelColumn(int32_t i, const TimePlotArea& area) {
  return static_cast<int32_t>(60.0f + 48.0f * i * area.dx / 750.0f);
}

void TimeLevelLabel(int32_t i, float t, char* text, size_t size) {
  std::snprintf(text, size, "%.2f", (9 - i) * static_cast<double>(t));
}

int32_t CadTimeLegendRow(int32_t slot, int32_t height) {
  if (slot < kTimeNodalBase) return 25 + 15 * slot;
  if (slot < kCadTestSlot) return 15 * slot - 50;
  if (slot == kCadTestSlot) return height / 2;
  return 15 * slot + height - 410;
}

int32_t PaintCadTimePlot(plat::Dc& dc, int32_t width, int32_t height) {
  return Paint(dc, width, height, Window::Cad);
}

int32_t PaintSystemTimePlot(plat::Dc& dc, int32_t width, int32_t height) {
  return Paint(dc, width, height, Window::System);
}

int32_t DrawCadTimeLegend(plat::Dc& dc, int32_t width, int32_t height) {
  const TimePlotArea area = MakeTimePlotArea(width, height);
  if (!area.HasArea() || CadTimeCurves == nullptr) return 0;
  const float t = TimeLevelPerDivision();
  const int32_t w = width, h = height;
  dc.SetBkMode(plat::BkMode::Opaque);
  std::vector<std::pair<const float*, LegendPlace>> curves;
  for (int32_t i = kTimeFftBase; i < kTimeFftBase + kTimeRingSize; i++)
    curves.push_back({CadTimeCurve(i),
                      {"FFT", w - 310, 25 + 15 * i, true,
                       FieldText(CadTimeCurveLegends[i], kTimeLegendBytes), 30 + 15 * i, i}});
  for (int32_t i = kTimeNodalBase; i < kTimeNodalBase + kTimeRingSize; i++)
    curves.push_back({CadTimeCurve(i),
                      {"MNM", w - 310, 15 * i - 50, true,
                       FieldText(CadTimeCurveLegends[i], kTimeLegendBytes), 15 * i - 45, i}});
  curves.push_back({CadTimeCurve(kCadTestSlot), {"Test", w - 75, h / 2, false, {}, h / 2 + 5, -1}});
  for (int32_t i = kTimeSumFftBase; i < kTimeSumFftBase + kTimeRingSize; i++)
    curves.push_back({CadTimeCurve(i),
                      {"SFFT", w - 320, 15 * i + h - 410, true, LegendOf(CadCurveLegends, i - 16),
                       15 * i + h - 405, -1}});
  for (int32_t i = kTimeSumNodalBase; i < kTimeSumNodalBase + kTimeRingSize; i++)
    curves.push_back({CadTimeCurve(i),
                      {"SMNM", w - 320, 15 * i + h - 410, true, LegendOf(CadCurveLegends, i - 21),
                       15 * i + h - 405, -1}});
  DrawCurves(dc, curves, t, area);
  dc.SetBkMode(plat::BkMode::Transparent);
  return 0;
}

int32_t DrawSystemTimeCurves(plat::Dc& dc, int32_t width, int32_t height) {
  const TimePlotArea area = MakeTimePlotArea(width, height);
  if (!area.HasArea() || SystemTimeCurves == nullptr) return 0;
  const float t = TimeLevelPerDivision();
  const int32_t w = width, h = height;
  dc.SetBkMode(plat::BkMode::Opaque);
  std::vector<std::pair<const float*, LegendPlace>> curves;
  for (int32_t i = 0; i < kSystemTestSlot; i++)
    curves.push_back({SystemTimeCurve(i),
                      {"FFT", w - 310, 25 + 15 * i, true, LegendOf(SystemComponentLegends, i),
                       30 + 15 * i, i}});
  curves.push_back(
      {SystemTimeCurve(kSystemTestSlot), {"Test", w - 75, h / 2, false, {}, h / 2 + 5, -1}});
  DrawCurves(dc, curves, t, area);
  dc.SetBkMode(plat::BkMode::Transparent);
  return 0;
}

void PaintCadTimeWindow(plat::Hwnd window, plat::Dc& dc) {
  const plat::Rect r = plat::GetClientRect(window);
  PaintCadTimePlot(dc, r.right - r.left, r.bottom - r.top);
}

void PaintSystemTimeWindow(plat::Hwnd window, plat::Dc& dc) {
  const plat::Rect r = plat::GetClientRect(window);
  PaintSystemTimePlot(dc, r.right - r.left, r.bottom - r.top);
}

}  // namespace kv
