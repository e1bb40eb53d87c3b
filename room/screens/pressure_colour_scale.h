// The colour legend of the pressure maps (`DrawPressureColourScale`): 36
// cells of 20 x 10 pixels at x = 10..30 from y = 10 to 370 (shorter in a short window), dark red
// through yellow to green and on through cyan to dark blue, with three labels at x = 35. Drawn by
// the two finite-element containers on every paint. Header-only: the shell draws it without the
// room library depending on the shell's drawing objects.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/draw.h"
#include "shell/shared_gdi.h"

namespace kv {

constexpr int32_t kPressureScaleCells = 36;

// Ramp entry of legend cell k (0 at the top): k for 0..17, 54 - k for 18..35
// (entry 18, plain green, is not used).
constexpr int32_t PressureScaleRampIndex(int32_t cell) {
  return cell < 18 ? cell : 54 - cell;
}

// The small "Helv" font of the shared objects (the same font when they are
// not made).
inline plat::Font PressureScaleFont() {
  if (SharedGdiObjects.created) return SharedGdiObjects.FontHelv;
  plat::Font f{};
  std::snprintf(f.face, sizeof f.face, "%s", "Helv");
  f.height = 6;
  f.width = 4;
  f.weight = 100;
  return f;
}

// Mode 0 labels "1.0", "0.0", "-1.0"; mode 1 "1.0dB", "0.0dB", "-1.0dB".
// Ends with an opaque background mode. Returns 0. In a window whose client is `height` rows high
// (0: room enough) where the 36 cells of 10 rows and the bottom label would not stand whole (a
// desktop's frame takes more of the container than its size allows for), the cells are as many
// rows as the client holds, down to 4, and the labels stand beside the top, middle and bottom
// cells.
inline int32_t DrawPressureColourScale(plat::Dc& dc, int32_t mode, int32_t height = 0) {
  const int32_t cell = height > 0 ? std::clamp((height - 20) / kPressureScaleCells, 4, 10) : 10;
  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Font oldFont = dc.SelectFont(PressureScaleFont());
  const plat::Pen oldPen = dc.SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
  const plat::Brush oldBrush = dc.SelectBrush(plat::HollowBrush());
  for (int32_t k = 0; k < kPressureScaleCells; ++k) {
    const int32_t top = 10 + cell * k;
    dc.SelectBrush(plat::SolidBrush(ColourRampColour(PressureScaleRampIndex(k))));
    dc.Rectangle(10, top, 30, top + cell);
  }
  const bool decibels = mode == 1;
  dc.TextOut(35, 10, decibels ? "1.0dB" : "1.0");
  dc.TextOut(35, 10 + 17 * cell, decibels ? "0.0dB" : "0.0");
  dc.TextOut(35, 10 + 35 * cell, decibels ? "-1.0dB" : "-1.0");
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  dc.SelectFont(oldFont);
  dc.SetBkMode(plat::BkMode::Opaque);
  return 0;
}

}  // namespace kv
