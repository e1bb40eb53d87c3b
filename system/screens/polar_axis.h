// What the angle-by-frequency plots share (the polar views' stack and map, the turntable's
// CTA-2034 windows): the logarithmic frequency axis with its grid lines and labels, which also
// rewrites the shared grid for the plot it is drawn in; the perspective box of the stacked views
// (back wall, left wall, floor) and the flat box of the maps; the legend of the colour scale and
// the title box. Coordinates are single-precision values truncated toward zero.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "system/screens/polar_bands.h"

namespace kv {

inline constexpr plat::Colour kPolarGridGreen = plat::Rgb(0, 128, 0);
inline constexpr plat::Colour kPolarFrameBlue = plat::Rgb(0, 0, 192);
inline constexpr plat::Colour kPolarRedLine = plat::Rgb(192, 0, 0);
inline constexpr plat::Colour kPolarTitleYellow = plat::Rgb(255, 255, 64);

// The frequency axis from the system range codes (a code out of range reads as the nearest):
// X(f) = x0 + k (log10 f - log10 fs), k the pixels per tenfold step (0 when the span is empty).
struct PolarFrequencyAxis {
  double fs, fe, x0, k;
  double X(double f) const;
};
PolarFrequencyAxis PolarAxisOf(double x0, double span);
// The same axis, and the shared grid rewritten on it: point i at x0 + (i + 1) span / 750, its
// frequency fs (fe / fs)^((i + 1) / 750) and its column trunc(x). Nothing is written when the
// span is empty.
PolarFrequencyAxis RecomputePolarGrid(double x0, double span);

// The grid-line frequencies from fs while f < below: steps of 1, 10, 100, 1000 and 10000 Hz.
double PolarTickStep(double t);
template <typename Each>
void ForEachPolarTick(const PolarFrequencyAxis& axis, double below, Each each) {
  if (axis.k <= 0.0) return;
  for (double t = axis.fs; t < below; t += PolarTickStep(t)) each(t);
}
// The label of grid frequency t ("%.0f", or "%.0fk" from 1 kHz), false for a line without one;
// `stack` leaves out a start below 7 Hz.
bool PolarTickLabel(double t, double fs, bool stack, char* text, size_t size);
// The labels of the grid frequencies below `below` at X(t) + dx and row y in the selected font,
// then "Hz" at units_x; a label that would run into another or into the unit is left out, the
// decades' labels kept first (a wide window has room for all).
void PolarAxisLabels(plat::Dc& dc, const PolarFrequencyAxis& axis, double below, int32_t dx,
                     int32_t y, bool stack, int32_t units_x);

// Dotted grid: pixels of kPolarGridGreen at every second x from x0 while x < x1 (a row), or at
// every second y from y0 while y < y1 (a column).
void PolarDotRow(plat::Dc& dc, int32_t y, int32_t x0, int32_t x1);
void PolarDotColumn(plat::Dc& dc, int32_t x, int32_t y0, double y1);
// Text cut to its first `chars` characters.
void PolarTextCut(plat::Dc& dc, int32_t x, int32_t y, const char* text, int32_t chars);
// The yellow title box centred on the plot with the title at W/2 + dx in the system font.
void PolarTitleBox(plat::Dc& dc, int32_t w, const char* title, int32_t dx);

// The stacked views' box on a W x H plot with row height q: frame (2, 18)-(W - 5, H - 20), the
// back wall's 12 rows, the left wall's lines and front edge, the floor's rows, the frequency
// lines over wall and floor, the red base line, then the frequency labels under the front
// (the start below 7 Hz left out, the stop labelled) and "Hz" where 100 kHz stands. The axis
// runs from 80 over `span` pixels (the caller's width, at least 1) and the shared grid is
// rewritten on it. Background mode transparent afterwards; pen and font as they were.
PolarFrequencyAxis PaintPolarStackBox(plat::Dc& dc, int32_t w, int32_t h, float q, double span);
// The level labels of the back wall: for row n = 0..10 "%.0f" of centre + (2 - n) resolution cut
// to four characters, then "dB" (after the top row's label where that is wide), in the selected
// font; none above the frame's top line.
void PaintPolarStackLevels(plat::Dc& dc, int32_t w, float q, long centre, long resolution);

// The maps' box: frame (59, 18)-(W - 19, H - 20), rows 1..17, the frequency lines, the red
// 0-degree line at row 9, the frequency labels (the start labelled, the stop not) with "Hz" at
// W - 20, then the 19 angle labels first_angle + j angle_step at (41, j q + 12) and "deg" in
// angle_font. The
// axis from 60 over W - 80 pixels, the shared grid rewritten on it. Pen and font as they were.
PolarFrequencyAxis PaintPolarMapBox(plat::Dc& dc, int32_t w, int32_t h, float q,
                                    int32_t first_angle, int32_t angle_step,
                                    const plat::Font& angle_font);

// The colour scale's legend at the left: per row p (0..36, the top first) the row's lower level
// ("%.1f" cut to four characters, five normalised) at (1, p q / 2 + 12) and a box (25, y)-(40,
// y + 10) in ramp entry LegendColourOrder(p), then "dB" at (1, 1). Where the rows stand closer
// than a line of text only every second (third, ...) row is labelled, the lowest always.
void PaintPolarLegend(plat::Dc& dc, float q, const PolarBandScale& scale);

}  // namespace kv
