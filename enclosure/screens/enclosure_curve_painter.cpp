/*
 * Paints a whole page of the enclosure curve window, from the frame to the curves.
 * PaintBoxCurvePage draws the frame, grid, middle line and axis labels first, then calls
 * RenderBoxCurves, and adds the proposed-box panel last so that it lies on top. On the way it
 * refills the shared FrequencyGrid and FrequencyGridColumns, from which the page readout takes its
 * frequencies, so a new frequency range counts there only after a paint. The curves use the
 * floored scales, while the axis labels use the unfloored ones.
 */
#include "enclosure/screens/enclosure_curve_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "enclosure/screens/enclosure_curve_legends.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

// The range codes index both tables. The highest start, 200, is below the lowest stop, 500, so
// log10(stop / start) is above 0 for each pairing; new entries must keep this, since the mapping
// divides by it.
constexpr double kStartFrequencies[8] = {1, 2, 5, 10, 20, 50, 100, 200};
constexpr double kStopFrequencies[8] = {500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
constexpr plat::Pen kMiddlePen = plat::SolidPen(1, plat::Rgb(192, 0, 0));

// A stored word as an int: truncated toward zero, 0 when it has no int value.
int32_t WordInt(float v) {
  // The bound of 2e9 lies just inside the int32 range; converting a float beyond that range is
  // undefined.
  return std::isfinite(v) && std::fabs(v) < 2e9f ? int32_t(v) : 0;
}

// Steps by the size of the current decade: 8, 9, 10, 20, 30 and so on. From 10000 upwards the step
// stays at 10000.
double NextGridFrequency(double f) {
  if (f < 10) return f + 1;
  if (f < 100) return f + 10;
  if (f < 1000) return f + 100;
  if (f < 10000) return f + 1000;
  return f + 10000;
}

// Thins out the upper part of each decade, where the log scale crowds the lines: 10, 20, 30, 40,
// 60 and 80 get a label, 50, 70 and 90 do not. Below 10 the start frequency itself is left out
// too.
bool Labelled(double f, double start) {
  if ((start < f && f < 7) || f == 8) return true;
  if ((10 <= f && f < 50) || f == 60 || f == 80) return true;
  if ((100 <= f && f < 500) || f == 600 || f == 800) return true;
  if ((1000 <= f && f < 5000) || f == 6000 || f == 8000) return true;
  return (10000 <= f && f < 50000) || f == 60000 || f == 80000;
}

// A value-axis label cut after its fourth character, and then fitted to the column's width;
// with `right` set its right edge stays at or left of it.
void AxisLabel(plat::Dc& dc, int32_t x, int32_t y, const char* format, double value, int32_t width,
               int32_t right = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  // "-12.5" becomes "-12."; a shorter text keeps its own earlier terminator.
  text[4] = '\0';
  // The font is saved because fitting the text may select another one, which would otherwise carry
  // over to the next label.
  const plat::Font font = dc.CurrentFont();
  const int32_t extent = FitNumberInWidth(dc, text, width);
  if (right > 0) x = std::min(x, right - extent);
  dc.TextOut(x, y, text);
  dc.SelectFont(font);
}

// Five pixels above the grid line of the same index, which PaintBoxCurvePage draws from 20, so
// that the text stands beside its line.
int32_t LabelRow(int32_t s, const BoxPlotArea& a) {
  return int32_t(15.0f + float(s) * a.division);
}

void ValueAxis(plat::Dc& dc, int32_t page, const BoxPlotArea& a) {
  const EnclosureScaleValues s = ReadEnclosureScales(false);
  // Nineteen labels for 18 divisions, both edges included.
  for (int32_t j = 0; j <= 18; j++) {
    char text[8];
    BoxValueAxisLabel(page, j, s, text);
    dc.TextOut(21, LabelRow(j, a), text);
  }
  dc.TextOut(21, a.height - 15, BoxValueAxisCaption(page));
}

void CompareAxes(plat::Dc& dc, const BoxPlotArea& a) {
  // Each row carries one label per quantity. With 5 dB per division and a centre of 90 the dB
  // column runs from 7 * 5 + 90 = 125 at the top down to 35, with the centre value at row 7.
  const EnclosureScaleValues s = ReadEnclosureScales(false);
  const double m = s.groupDelay;
  // Three columns share the 60 pixels left of the frame; a row whose labels would meet the
  // column captions below is left out, and the phase column ends inside the plot area.
  const int32_t captions = a.height - 15;
  const int32_t line = dc.FontAscent() + dc.FontDescent();
  for (int32_t j = 0; j <= 18; j++) {
    const int32_t y = LabelRow(j, a);
    // Rows only move down as j grows, so the first one that meets the captions ends the loop.
    if (y + line > captions + 1) break;
    // The dB, ohm and ms columns 2 pixels apart, so that neighbours read as two numbers.
    AxisLabel(dc, 1, y, "%.0f", 7.0 * s.spl + s.centre - j * double(s.spl), 18);
    AxisLabel(dc, 21, y, "%.1f", (18 - j) * double(s.impedance), 17);
    // Delay resolutions of 1 ms or less need the decimal, or neighbouring rows could show the same
    // number.
    AxisLabel(dc, 40, y, m > 1 ? "%.0f" : "%.1f", 9 * m - j * m, 17);
    // From j = 10 the phase is negative, and the label starts 2 pixels further left to make room
    // for the sign.
    AxisLabel(dc, j <= 9 ? a.width - 16 : a.width - 18, y, "%.0f", 180.0 - 20.0 * j, 22, a.width);
  }
  dc.TextOut(2, captions, "dB");
  dc.TextOut(22, captions, "ohm");
  // Moves right when "ohm" is drawn wide, so that the two captions stay apart.
  dc.TextOut(std::max(42, 22 + dc.TextExtent("ohm").cx + 2), captions, "ms");
  dc.TextOut(std::min(a.width - 14, a.width - dc.TextExtent("deg").cx), captions, "deg");
}

// One visible slot: its pen, legend row and curve on its scale.
void DrawSlot(plat::Dc& dc, int32_t block, int32_t row, bool withTitle, const BoxScale& scale,
              const EnclosureScaleValues& s, const BoxPlotArea& a) {
  const float* slot = EnclosureCurveStore[block];
  // Selected before the legend row, so that the pen sample there looks like the curve.
  const plat::Pen old = dc.SelectPen(SlotPen(slot));
  DrawBoxCurveLegendRow(dc, a, block, row, withTitle);
  dc.MoveTo(BoxPointColumn(0, a), BoxDrawRow(BoxValueRow(scale, slot[0], s, a), a));
  for (int32_t i = 0; i < kGridPoints; i++)
    dc.LineTo(BoxPointColumn(i, a), BoxDrawRow(BoxValueRow(scale, slot[i], s, a), a));
  dc.SelectPen(old);
}

}  // namespace

double EnclosureStartFrequency() {
  const int32_t code = FrequencyRangeCodes[2];
  // A code outside the table falls back to 2 Hz here, and to 2000 Hz for the stop frequency.
  return code >= 0 && code < 8 ? kStartFrequencies[code] : kStartFrequencies[1];
}

double EnclosureStopFrequency() {
  const int32_t code = FrequencyRangeCodes[3];
  return code >= 0 && code < 8 ? kStopFrequencies[code] : kStopFrequencies[2];
}

plat::Pen SlotPen(const float* slot) {
  // Keeps the low 8 bits of a colour word, so any stored number gives a valid component: 300
  // becomes 44 and -1 becomes 255.
  const auto byte = [&](int32_t n) { return uint32_t(WordInt(slot[kSlotPenWord + n])) & 255u; };
  const int32_t style = WordInt(slot[kSlotPenWord + 4]);
  plat::Pen pen =
      plat::SolidPen(WordInt(slot[kSlotPenWord + 3]), plat::Rgb(byte(0), byte(1), byte(2)));
  // Stored widths are held to 0..64, and a style other than 2 or 3 leaves the pen solid.
  if (pen.width < 0) pen.width = 0;
  if (pen.width > 64) pen.width = 64;
  if (style == 2) pen.style = plat::PenStyle::Dot;
  if (style == 3) pen.style = plat::PenStyle::Dash;
  return pen;
}

int32_t BoxFrequencyLabels(double start, double stop, const BoxPlotArea& a,
                           BoxFrequencyLabel* labels, int32_t capacity) {
  // k is the pixels per decade and b puts the start frequency at column 60. From 20 to 20000 Hz
  // over a span of 600, k is 200 and 200 Hz falls at column 260. PaintBoxCurvePage uses the same
  // mapping for its vertical lines, so both must change together.
  const double k = double(a.span) / std::log10(stop / start);
  const double b = 60.0 - std::log10(start) * k;
  int32_t count = 0;
  for (double f = start; f < stop && count < capacity; f = NextGridFrequency(f)) {
    const double fx = std::log10(f) * k + b;
    // Labels at or right of the frame's inner edge are dropped, and a dropped label takes no place
    // in the array.
    if (!Labelled(f, start) || !(fx < a.width - 20)) continue;
    BoxFrequencyLabel& l = labels[count++];
    l.x = int32_t(fx - 1.0);
    l.hz = f;
    if (f >= 1000)
      std::snprintf(l.text, sizeof l.text, "%.0fk", f / 1000.0);
    else
      std::snprintf(l.text, sizeof l.text, "%.0f", f);
  }
  return count;
}

void BoxValueAxisLabel(int32_t page, int32_t j, const EnclosureScaleValues& s, char text[8]) {
  // A page outside 0..20 is treated as page 0, so the table is never read out of bounds.
  const BoxPageRow& row = kBoxPages[page < 0 || page > 20 ? 0 : page];
  const double r = ScaleResolution(row.scale, s);
  const char* format = "%.0f";
  double v = 0;
  switch (row.scale.form) {
    case BoxScaleForm::Level:
      v = 7 * r + s.centre - j * r;
      break;
    case BoxScaleForm::Eq:
      v = 7 * r - j * r;
      break;
    case BoxScaleForm::Phase:
      // Phase always runs from 180 down to -180, whatever the resolutions are.
      v = 180 - 20 * j;
      break;
    case BoxScaleForm::Delay:
      v = 9 * r - j * r;
      format = "%.2f";
      break;
    case BoxScaleForm::Magnitude:
      v = (18 - j) * r;
      format = row.labelFormat;
      break;
  }
  char full[64];
  std::snprintf(full, sizeof full, format, v);
  // At most four characters are copied, which fits the caller's 8 bytes; 12.50 becomes "12.5".
  std::snprintf(text, 8, "%.4s", full);
}

const char* BoxValueAxisCaption(int32_t page) {
  const BoxPageRow& row = kBoxPages[page < 0 || page > 20 ? 0 : page];
  switch (row.scale.form) {
    case BoxScaleForm::Level:
    case BoxScaleForm::Eq:
      return "dB";
    case BoxScaleForm::Phase:
      return "Deg";
    case BoxScaleForm::Delay:
      return "ms";
    case BoxScaleForm::Magnitude:
      break;
  }
  // Magnitude covers several quantities, so the unit comes from the page's own row.
  return row.unit;
}

int32_t PaintBoxCurvePage(plat::Dc& dc, int32_t page, int32_t width, int32_t height) {
  const BoxPlotArea a = MakeBoxPlotArea(width, height);
  const int32_t w = width, h = height;

  plat::Pen old = dc.SelectPen(kBoxFramePen);
  dc.Rectangle(60, 19, w - 19, h - 20);
  dc.SelectPen(old);

  // Only the 17 inner lines are drawn, since the frame forms the two outer ones. Setting every
  // second pixel makes them dotted.
  for (int32_t j = 1; j <= 17; j++) {
    const int32_t y = int32_t(20.0f + float(j) * a.division);
    for (int32_t x = 60; x < w - 20; x += 2) dc.SetPixel(x, y, kPlotGridGreen);
  }

  const double start = EnclosureStartFrequency(), stop = EnclosureStopFrequency();
  const double k = double(a.span) / std::log10(stop / start);
  const double b = 60.0 - std::log10(start) * k;

  // The shared grid: f[i] = start (stop/start)^((i + 1)/750), the columns of the running x.
  float x = 60.0f;
  for (int32_t i = 0; i < kGridPoints; i++) {
    // x advances before it is stored, so point 0 lies one step right of the frame and point 749
    // carries the stop frequency itself.
    x += a.span / 750.0f;
    FrequencyGrid[i] = float(start * std::pow(stop / start, double(i + 1) / kGridPoints));
    FrequencyGridColumns[i] = int32_t(x);
  }

  // The added 1 lets the line at the stop frequency be drawn as well.
  for (double f = start; f < stop + 1; f = NextGridFrequency(f)) {
    const int32_t column = int32_t(std::log10(f) * k + b);
    for (int32_t y = 19; y < h - 22; y += 2) dc.SetPixel(column, y, kPlotGridGreen);
  }

  old = dc.SelectPen(kMiddlePen);
  // The ninth of 18 divisions is the middle of the plot, which is 0 degrees on a phase page.
  const int32_t y9 = int32_t(20.0f + 9.0f * a.division);
  dc.MoveTo(60, y9);
  dc.LineTo(w - 20, y9);
  dc.SelectPen(old);

  dc.SetBkMode(plat::BkMode::Transparent);
  plat::Font oldFont = dc.SelectFont(BoxLabelFont());
  BoxFrequencyLabel labels[64];
  const int32_t count = BoxFrequencyLabels(start, stop, a, labels, 64);
  AxisLabelRow row(dc, h - 15);
  // On the Compare page "Hz" ends at the frame's right edge, clear of the "deg" caption.
  row.Write(page == kEnclosureComparePage ? std::min(w - 29, w - 22 - dc.TextExtent("Hz").cx)
                                          : w - 29,
            "Hz");
  for (const bool decades : {true, false})
    for (int32_t n = 0; n < count; n++)
      if (IsDecadeFrequency(labels[n].hz) == decades) row.Write(labels[n].x, labels[n].text);
  dc.SelectFont(oldFont);

  if (page >= 0 && page < kEnclosureComparePage) {
    oldFont = dc.SelectFont(BoxLabelFont());
    ValueAxis(dc, page, a);
    dc.SelectFont(oldFont);
  } else if (page == kEnclosureComparePage) {
    dc.SelectFont(BoxCompareFont());
    CompareAxes(dc, a);
  }

  RenderBoxCurves(dc, page, a);
  DrawProposedBoxLegend(dc);
  return 0;
}

int32_t PaintBoxCurveWindow(plat::Dc& dc, int32_t page) {
  const ClientSize& c = TabPlotArea[kWinEnclosureDesign];
  return PaintBoxCurvePage(dc, page, c.width, c.height);
}

int32_t RenderBoxCurves(plat::Dc& dc, int32_t page, const BoxPlotArea& a) {
  // Before the curve store exists, the page shows only its frame, grid and axes.
  if (page < 0 || page > kEnclosureComparePage || EnclosureCurveStore == nullptr) return 0;
  const EnclosureScaleValues s = ReadEnclosureScales(true);
  dc.SetBkMode(plat::BkMode::Opaque);
  const plat::Font oldFont = dc.SelectFont(BoxLabelFont());
  const int32_t kind = kBoxPages[page].kind;
  for (int32_t row = 0; row < kEnclosureSlotsPerKind; row++) {
    // The slots of all kinds lie in one array, five per kind: kind 3, row 2 is block 17.
    const int32_t block = kind * kEnclosureSlotsPerKind + row;
    const float* slot = EnclosureCurveStore[block];
    if (slot[kSlotVisibleWord] != 1.0f) continue;
    if (page == kEnclosureComparePage) {
      const float word = slot[kSlotCompareWord];
      BoxScale scale;
      // A copy whose code is a fraction, NaN or unknown has no scale to be drawn on and is
      // skipped.
      if (word != std::trunc(word) || !CompareCodeScale(WordInt(word), &scale)) continue;
      // On the Compare page only copies with code 1 show their title.
      DrawSlot(dc, block, row, WordInt(word) == 1, scale, s, a);
      continue;
    }
    DrawSlot(dc, block, row, true, kBoxPages[page].scale, s, a);
    // Drawn along with a visible curve, so an empty page has no limit line.
    if (page == kConeExcursionPage) DrawXmaxMarker(dc, a, s.excursion);
  }
  dc.SelectFont(oldFont);
  return 0;
}

}  // namespace kv
