// A painter's position in pixels as the integer a drawing call takes. The painters truncate
// toward zero; a value the integer cannot hold (an infinite level, a curve of 1e30 dB, not a
// number) has no such conversion (int32_t(v) is undefined there), so every painter that turns
// a computed float into a pixel goes through this one rule.
#pragma once

#include <cstdint>

namespace kv {

// Pixels further out than this lie far outside any window; a position is held here, so that
// the drawing calls' own sums with it stay inside the integer's range.
constexpr double kPixelCoordinateLimit = 1 << 20;

// v truncated toward zero, held within +-kPixelCoordinateLimit; not a number gives 0.
constexpr int32_t PixelCoordinate(double v) {
  if (!(v == v)) return 0;
  if (v > kPixelCoordinateLimit) return int32_t(kPixelCoordinateLimit);
  if (v < -kPixelCoordinateLimit) return -int32_t(kPixelCoordinateLimit);
  return int32_t(v);
}

}  // namespace kv
