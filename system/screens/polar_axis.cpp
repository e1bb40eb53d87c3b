/*
 * Paints what surrounds an angle-by-frequency plot: frames, dotted grids, axis labels, the legend
 * and the title. Each box painter first has RecomputePolarGrid rewrite the shared frequency grid
 * and its columns for its own axis, then walks the same axis for grid lines and labels and returns
 * it to the caller. Since that grid is global, the box painted last decides what it holds. The
 * level labels and the legend take the row height q as an argument and line up with a box only
 * when given the same q.
 */
#include "system/screens/polar_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "crossover/plots/cad_plot_painter.h"
#include "numerics/frequency_ranges.h"
#include "shell/child_window_rules.h"
#include "shell/pixel_coordinate.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kPolarAxisPoints = 750;

int32_t PolarAxisTrunc(double v) {
  return PixelCoordinate(v);
}

}  // namespace

// Needs f above zero because of the logarithm. With x0 = 80, fs = 10 and k = 200, 1000 Hz stands
// two decades on, at 80 + 400 = 480.
double PolarFrequencyAxis::X(double f) const {
  return x0 + k * (std::log10(f) - std::log10(fs));
}

PolarFrequencyAxis PolarAxisOf(double x0, double span) {
  const double fs = RangeStartHz(FrequencyRangeCodes[0]), fe = RangeStopHz(FrequencyRangeCodes[1]);
  // A span of 900 pixels from 10 Hz to 10 kHz covers three decades and gives k = 300. A span of
  // zero or less gives k = 0, which the grid rewrite and the tick walk both take as nothing to do.
  return {fs, fe, x0, span > 0.0 ? span / std::log10(fe / fs) : 0.0};
}

PolarFrequencyAxis RecomputePolarGrid(double x0, double span) {
  const PolarFrequencyAxis axis = PolarAxisOf(x0, span);
  // Leaving here avoids the division by k below; the shared grid then still belongs to the plot
  // drawn before.
  if (axis.k <= 0.0) return axis;
  for (int32_t i = 0; i < kPolarAxisPoints; i++) {
    // Counting from i + 1 puts the first point one step right of x0 and the last exactly on x0 +
    // span, the stop frequency. The next line is the inverse of X(), so point and column belong
    // together.
    const double xi = x0 + (i + 1) * span / kPolarAxisPoints;
    FrequencyGrid[i] = float(std::pow(10.0, (xi - x0) / axis.k + std::log10(axis.fs)));
    FrequencyGridColumns[i] = PolarAxisTrunc(xi);
  }
  return axis;
}

double PolarTickStep(double t) {
  // The step follows the tick reached so far, so a walk from 20 gives 20, 30 and so on to 100,
  // then 200, 300.
  return t < 10 ? 1 : t < 100 ? 10 : t < 1000 ? 100 : t < 10000 ? 1000 : 10000;
}

// Labels thin out toward the end of a decade, where logarithmic lines crowd: of 10 to 90 only 10,
// 20, 30, 40, 60 and 80 get one. On false the buffer is left unwritten, so the result must be
// tested before the text is used.
bool PolarTickLabel(double t, double fs, bool stack, char* text, size_t size) {
  const bool plain = (t < 7 && (!stack || t > fs)) || t == 8 || (t >= 10 && t < 50) || t == 60 ||
                     t == 80 || (t >= 100 && t < 500) || t == 600;
  const bool kilo = (t >= 1000 && t < 5000) || t == 6000 || t == 8000 ||
                    (t >= 10000 && t < 50000) || t == 60000 || t == 80000;
  if (plain)
    std::snprintf(text, size, "%.0f", t);
  else if (kilo)
    std::snprintf(text, size, "%.0fk", t / 1000.0);
  return plain || kilo;
}

void PolarAxisLabels(plat::Dc& dc, const PolarFrequencyAxis& axis, double below, int32_t dx,
                     int32_t y, bool stack, int32_t units_x) {
  constexpr int32_t kLabelGap = 3;  // blank pixels kept between two labels
  // The unit's columns are taken before any label is tried, so a label gives way to "Hz" and not
  // the other way round. Widths are measured in the font selected at the call, which must be the
  // one meant for the labels.
  std::vector<std::pair<int32_t, int32_t>> taken = {
      {units_x, units_x + dc.TextExtent("Hz").cx}};  // first and end columns
  auto free = [&](int32_t x, int32_t end) {
    // With a label on columns 100 to 120, a new one starting at 122 is refused and one starting at
    // 123 fits.
    for (const auto& [first, last] : taken)
      if (x < last + kLabelGap && first < end + kLabelGap) return false;
    return true;
  };
  // The tenfold steps first, so that where lines stand too close for their texts the decades
  // keep theirs.
  for (const bool decades : {true, false})
    ForEachPolarTick(axis, below, [&](double t) {
      const double decade = std::log10(t);
      // The tolerance absorbs rounding in log10. Each tick passes this test in exactly one of the
      // two rounds, so none is drawn twice.
      if ((std::fabs(decade - std::round(decade)) < 1e-9) != decades) return;
      char text[16];
      if (!PolarTickLabel(t, axis.fs, stack, text, sizeof text)) return;
      const int32_t x = PolarAxisTrunc(axis.X(t)) + dx, end = x + dc.TextExtent(text).cx;
      if (!free(x, end)) return;
      dc.TextOut(x, y, text);
      taken.emplace_back(x, end);
    });
  dc.TextOut(units_x, y, "Hz");
}

void PolarDotRow(plat::Dc& dc, int32_t y, int32_t x0, int32_t x1) {
  for (int32_t x = x0; x < x1; x += 2) dc.SetPixel(x, y, kPolarGridGreen);
}
// The end is a double so that fractional floor and wall edges can be passed unrounded: with y1 =
// 300.5 row 300 may still get a dot.
void PolarDotColumn(plat::Dc& dc, int32_t x, int32_t y0, double y1) {
  for (int32_t y = y0; y < y1; y += 2) dc.SetPixel(x, y, kPolarGridGreen);
}

void PolarTextCut(plat::Dc& dc, int32_t x, int32_t y, const char* text, int32_t chars) {
  // The minimum keeps a short text from being read past its end. Cutting does not round: "-12.5"
  // cut to four characters shows "-12.".
  dc.TextOut(x, y, text, std::min<int32_t>(int32_t(std::strlen(text)), chars));
}

void PolarTitleBox(plat::Dc& dc, int32_t w, const char* title, int32_t dx) {
  const plat::Pen old_pen = dc.SelectPen(plat::SolidPen(2, kPolarFrameBlue));
  const plat::Brush old_brush = dc.SelectBrush(plat::SolidBrush(kPolarTitleYellow));
  dc.RoundRect(w / 2 - 150, 1, w / 2 + 155, 21, 15, 15);
  const plat::Font old = dc.SelectFont(plat::SystemFont());
  // The transparent background mode stays set after the return; only font, brush and pen are put
  // back.
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.TextOut(w / 2 + dx, 2, title);
  dc.SelectFont(old);
  dc.SelectBrush(old_brush);
  dc.SelectPen(old_pen);
}

PolarFrequencyAxis PaintPolarStackBox(plat::Dc& dc, int32_t w, int32_t h, float q, double span) {
  const plat::Pen old_pen = dc.SelectPen(plat::SolidPen(2, kPolarFrameBlue));
  const plat::Brush old_brush = dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
  dc.Rectangle(2, 18, w - 5, h - 20);
  dc.SelectBrush(old_brush);
  // The back wall ends at row 11 and the floor's front edge is at row 17. With q = 20 these are y
  // = 245 and y = 365.
  const float yfl = 11.0f * q + 25.0f, yend = 17.0f * q + 25.0f;
  for (int32_t n = 0; n <= 11; n++)
    PolarDotRow(dc, PolarAxisTrunc(25.0f + float(n) * q), 80, w - 45);
  // Each left-wall line runs 12 pixels left per row height going down, from x = 80 at the back to
  // x = 8 at the front six rows lower. Line n is the same slant raised by n rows.
  for (int32_t n = 0; n <= 11; n++)
    for (int32_t y = PolarAxisTrunc(yfl); y < yend; y += 2)
      dc.SetPixel(PolarAxisTrunc(80.0f - (float(y) - yfl) * 12.0f / q),
                  PolarAxisTrunc(float(y) - float(n) * q), kPolarGridGreen);
  PolarDotColumn(dc, 7, PolarAxisTrunc(6.0f * q + 25.0f), yend);
  // Both ends move 12 pixels left per row, so each floor row keeps a width of w - 125: row 11 runs
  // from 80 to w - 45, row 17 from 8 to w - 117. The frequency lines reach the right edge when
  // span is that same width.
  for (int32_t i = 11; i <= 17; i++)
    PolarDotRow(dc, PolarAxisTrunc(float(i) * q + 25.0f), 212 - 12 * i, w + 87 - 12 * i);
  const PolarFrequencyAxis axis = RecomputePolarGrid(80.0, span);
  // The tick walk stops before its limit, so the extra 1 Hz lets a tick on the stop frequency
  // itself be drawn.
  ForEachPolarTick(axis, axis.fe + 1, [&](double t) {
    const double x = axis.X(t);
    PolarDotColumn(dc, PolarAxisTrunc(x), 25, yfl);
    for (int32_t y = PolarAxisTrunc(yfl); y < yend; y += 2)
      dc.SetPixel(PolarAxisTrunc(x - (float(y) - yfl) * 12.0f / q), y, kPolarGridGreen);
  });
  dc.SelectPen(plat::SolidPen(1, kPolarRedLine));
  dc.MoveTo(80, PolarAxisTrunc(yfl));
  dc.LineTo(w - 45, PolarAxisTrunc(yfl));
  dc.SelectPen(old_pen);
  const plat::Font old_font = dc.SelectFont(kCadHelvFont);
  dc.SetBkMode(plat::BkMode::Transparent);
  // Six floor rows at 12 pixels shift the front ends 72 pixels left of the back wall, and the
  // labels go 78 left to stand under them. Without an axis neither labels nor unit are drawn.
  if (axis.k > 0.0)
    PolarAxisLabels(dc, axis, axis.fe + 1, -78, h - 15, true,
                    PolarAxisTrunc(axis.X(100000.0)) - 75);
  dc.SelectFont(old_font);
  return axis;
}

void PaintPolarStackLevels(plat::Dc& dc, int32_t w, float q, long centre, long resolution) {
  constexpr int32_t kBelowFrameTop = 20;  // the first text row clear of the frame's top line
  dc.SetBkMode(plat::BkMode::Transparent);
  int32_t top_end = w - 41;  // where the top row's label ends: "dB" shares its line
  for (int32_t n = 0; n <= 10; n++) {
    char text[32];
    // With centre 80 and resolution 10 the top row reads 100, row 2 reads 80 and row 10 reads 0.
    std::snprintf(text, sizeof text, "%.0f", double(centre) + double(2 - n) * double(resolution));
    const int32_t chars = std::min<int32_t>(int32_t(std::strlen(text)), 4);
    if (n == 0) top_end += dc.TextExtent(text, chars).cx;
    PolarTextCut(dc, w - 41, std::max(PolarAxisTrunc(float(n) * q + 19.0f), kBelowFrameTop), text,
                 4);
  }
  // The unit normally stands at w - 22; a top label 25 pixels wide ends at w - 16 and pushes it to
  // w - 13.
  dc.TextOut(std::max(w - 22, top_end + 3), kBelowFrameTop, "dB");
}

PolarFrequencyAxis PaintPolarMapBox(plat::Dc& dc, int32_t w, int32_t h, float q,
                                    int32_t first_angle, int32_t angle_step,
                                    const plat::Font& angle_font) {
  const plat::Pen old_pen = dc.SelectPen(plat::SolidPen(2, kPolarFrameBlue));
  const plat::Brush old_brush = dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
  dc.Rectangle(59, 18, w - 19, h - 20);
  dc.SelectBrush(old_brush);
  for (int32_t n = 1; n <= 17; n++) PolarDotRow(dc, PolarAxisTrunc(float(n) * q + 20.0f), 60, w - 20);
  const PolarFrequencyAxis axis = RecomputePolarGrid(60.0, w - 80.0);
  ForEachPolarTick(axis, axis.fe + 1,
                   [&](double t) { PolarDotColumn(dc, PolarAxisTrunc(axis.X(t)), 19, h - 22); });
  dc.SelectPen(plat::SolidPen(1, kPolarRedLine));
  // Row 9 is the middle of the 19 angles and reads 0 when first_angle is -9 times angle_step, as
  // with 90 and -10.
  dc.MoveTo(60, PolarAxisTrunc(9.0f * q + 20.0f));
  dc.LineTo(w - 20, PolarAxisTrunc(9.0f * q + 20.0f));
  dc.SelectPen(old_pen);
  const plat::Font old_font = dc.SelectFont(kCadHelvFont);
  dc.SetBkMode(plat::BkMode::Transparent);
  // The limit is fe without the extra 1 Hz because the stop frequency falls on column 60 + (w -
  // 80) = w - 20, the place of the unit.
  PolarAxisLabels(dc, axis, axis.fe, -1, h - 15, false, w - 20);
  dc.SelectFont(angle_font);
  for (int32_t row = 0; row <= 18; row++) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f", double(first_angle + angle_step * row));
    PolarTextCut(dc, 41, PolarAxisTrunc(float(row) * q + 12.0f), text, 4);
  }
  dc.TextOut(41, 1, "deg");
  dc.SelectFont(old_font);
  return axis;
}

void PaintPolarLegend(plat::Dc& dc, float q, const PolarBandScale& s) {
  const plat::Font old = dc.SelectFont(kCadArialFont);
  const plat::Pen old_pen = dc.CurrentPen();
  const plat::Brush old_brush = dc.CurrentBrush();
  // Every `every`-th row keeps its label where a line of text is taller than a row.
  const float line = float(std::max(dc.TextExtent("0").cy - 1, 1));
  // Finds the smallest row step whose labels stand at least one line apart: rows 8 pixels apart
  // and a line of 13 give 2. The cap at the band count ends the search even when q is 0.
  int32_t every = 1;
  while (float(every) * q / 2.0f < line && every < kPolarBandCount) every++;
  for (int32_t row = 0; row < kPolarBandCount; row++) {
    const int32_t y = PolarAxisTrunc(float(row) * q / 2.0f + 12.0f);
    // Counting from row 36 upward is what keeps the lowest label for whatever step was found.
    if ((36 - row) % every == 0) {
      char text[32];
      // With step 2, row 30 reads -60.0 when normalised, or 62.0 on a base of 50. The minus sign
      // is why normalised labels may use five characters.
      const float value =
          s.normalised ? -float(row) * s.step : s.base + float(36 - row) * s.step;
      std::snprintf(text, sizeof text, "%.1f", double(value));
      PolarTextCut(dc, 1, y, text, s.normalised ? 5 : 4);
    }
    dc.SelectPen(plat::SolidPen(1, ColourRampColour(LegendColourOrder(row))));
    dc.SelectBrush(plat::SolidBrush(ColourRampColour(LegendColourOrder(row))));
    dc.Rectangle(25, y, 40, y + 10);
  }
  dc.SelectPen(old_pen);
  dc.SelectBrush(old_brush);
  dc.SelectFont(kCadHelvFont);
  dc.TextOut(1, 1, "dB");
  dc.SelectFont(old);
}

}  // namespace kv
