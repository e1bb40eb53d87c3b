#include "room/fem/fem_view_backdrop.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "shell/pixel_coordinate.h"
#include "shell/shared_gdi.h"

namespace kv {
namespace {

constexpr plat::Colour kFemGridDotGreen = plat::Rgb(0, 128, 0);
// Pixels between two column numbers, so that "9" and "10" do not read as "910".
constexpr int32_t kFemGridNumberGap = 2;

int32_t TruncBackdrop(float v) {
  return PixelCoordinate(v);
}

}  // namespace

void DrawFemViewFrame(plat::Dc& dc, int32_t width, int32_t height) {
  const plat::Pen pen = dc.SelectPen(SharedGdiObjects.PenBlue2);
  dc.Rectangle(19, 19, width - 20, height - 20);
  dc.SelectPen(pen);
}

void DrawFemFloorGrid(plat::Dc& dc, int32_t width, int32_t height, float cellH) {
  const plat::Font font = dc.SelectFont(SharedGdiObjects.FontHelv);
  char text[16];
  for (int32_t q = 25; q <= 43; ++q) {
    const int32_t y = TruncBackdrop(float(q) * cellH * 0.4f + 20.0f);
    int32_t x = 510 - 11 * q;
    for (; x < width + 235 - 11 * q; x += 2) dc.SetPixel(x, y, kFemGridDotGreen);
    std::snprintf(text, sizeof text, "%d", 44 - q);
    dc.TextOut(x + 2, y - 6, text);
  }
  const float y0 = 25.0f * cellH * 0.4f + 20.0f;
  const float y1 = 43.0f * cellH * 0.4f + 20.0f;
  const float rowRise = (0.4f / 11.0f) * cellH;
  // In a narrow window the columns stand closer than their numbers are wide: a number that
  // would run into the one before it is left out, so those shown stay readable.
  int32_t numbersEnd = std::numeric_limits<int32_t>::min();
  for (int32_t q = 0; q <= 22; ++q) {
    // The exact quotient, truncated toward zero as C's integer division does.
    const int32_t g = (width - 280) * q / 23;
    for (int32_t y = TruncBackdrop(y0); float(y) < y1; y += 2)
      dc.SetPixel(TruncBackdrop(float(g + 240) - (float(y) - y0) / rowRise), y, kFemGridDotGreen);
    std::snprintf(text, sizeof text, "%d", q + 1);
    if (g + 35 < numbersEnd + kFemGridNumberGap) continue;
    dc.TextOut(g + 35, height - 35, text);
    numbersEnd = g + 35 + dc.TextExtent(text).cx;
  }
  dc.SelectFont(font);
}

void DrawFemViewTitle(plat::Dc& dc, int32_t width, int32_t height, const char* title,
                      int32_t titleOffset) {
  const int32_t half = width / 2;
  const plat::Pen pen = dc.SelectPen(SharedGdiObjects.PenBlue2);
  const plat::Brush brush = dc.SelectBrush(SharedGdiObjects.BrushYellow);
  dc.RoundRect(half - 120, 1, half + 135, 21, 15, 15);
  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Font font = dc.SelectFont(SharedGdiObjects.FontSystem);
  dc.TextOut(half + titleOffset, 2, title);
  dc.TextOut(16, 2, "Z");
  dc.TextOut(width - 15, height - 30, "X");
  dc.SelectFont(font);
  dc.SelectBrush(brush);
  dc.SelectPen(pen);
}

void DrawFemViewNotice(plat::Dc& dc, int32_t width, const char* text) {
  const plat::Font font = dc.SelectFont(SharedGdiObjects.FontSystem);
  const plat::BkMode mode = dc.SetBkMode(plat::BkMode::Transparent);
  const int32_t right = width - 25;
  const int32_t lineHeight = dc.TextExtent("M").cy + 2;
  int32_t y = 25;
  std::string line;
  std::string rest(text);
  // Words are taken one by one; a word too long for a line of its own stands alone.
  while (!rest.empty()) {
    const size_t space = rest.find(' ');
    const std::string word = rest.substr(0, space);
    rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
    const std::string joined = line.empty() ? word : line + " " + word;
    if (!line.empty() && 25 + dc.TextExtent(joined.c_str()).cx > right) {
      dc.TextOut(25, y, line.c_str());
      y += lineHeight;
      line = word;
    } else {
      line = joined;
    }
  }
  if (!line.empty()) dc.TextOut(25, y, line.c_str());
  dc.SetBkMode(mode);
  dc.SelectFont(font);
}

bool FemElementSizesUsable(const float size[3]) {
  for (int32_t i = 0; i < 3; ++i)
    if (!(std::isfinite(size[i]) && size[i] > 0.0f)) return false;
  return true;
}

}  // namespace kv
