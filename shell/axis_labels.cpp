#include "shell/axis_labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {

int32_t AxisLabelRow::Gap() const {
  return std::max<int32_t>(3, dc_.TextExtent(" ").cx);
}

bool AxisLabelRow::Write(int32_t x, const char* text) {
  const int32_t last = x + dc_.TextExtent(text).cx - 1;
  const int32_t gap = Gap();
  for (const auto& [first, end] : taken_)
    if (x <= end + gap && first <= last + gap) return false;
  taken_.emplace_back(x, last);
  dc_.TextOut(x, y_, text);
  return true;
}

bool FitNumberText(const plat::Dc& dc, char* text, int32_t width) {
  const char* point = std::strchr(text, '.');
  size_t length = std::strlen(text);
  while (dc.TextExtent(text).cx > width) {
    if (point == nullptr || length <= static_cast<size_t>(point - text)) return false;
    text[--length] = '\0';
  }
  return true;
}

int32_t FitNumberInWidth(plat::Dc& dc, char* text, int32_t width) {
  if (FitNumberText(dc, text, width)) return dc.TextExtent(text).cx;
  plat::Font font = dc.CurrentFont();
  if (font.system == 0) {
    if (font.width <= 0) font.width = dc.FontAverageWidth();
    while (font.width > 2 && dc.TextExtent(text).cx > width) {
      --font.width;
      dc.SelectFont(font);
    }
  }
  return dc.TextExtent(text).cx;
}

int32_t AxisLabelRowStep(const plat::Dc& dc, float pitch) {
  const int32_t line = dc.FontAscent() + dc.FontDescent();
  int32_t step = 1;
  while (pitch > 0.0f && static_cast<float>(step) * pitch < static_cast<float>(line)) step++;
  return step;
}

bool IsDecadeFrequency(double hz) {
  if (!(hz > 0.0)) return false;
  const double e = std::log10(hz);
  return std::abs(e - std::round(e)) < 1e-6;  // float rounding, not a neighbouring line
}

}  // namespace kv
