#include "shell/axis_labels.h"

#include <cmath>

namespace kv {

bool AxisLabelRow::Write(int32_t x, const char* text) {
  const int32_t last = x + dc_.TextExtent(text).cx - 1;
  for (const auto& [first, end] : taken_)
    if (x <= end + 1 && first <= last + 1) return false;
  taken_.emplace_back(x, last);
  dc_.TextOut(x, y_, text);
  return true;
}

bool IsDecadeFrequency(double hz) {
  if (!(hz > 0.0)) return false;
  const double e = std::log10(hz);
  return std::abs(e - std::round(e)) < 1e-4;
}

}  // namespace kv
