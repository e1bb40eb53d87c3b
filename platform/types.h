// Small value types shared by every header of the platform layer: integer
// points and rectangles in pixels, and colours as 0x00BBGGRR words.
#pragma once

#include <cstdint>

namespace plat {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

// Right and bottom are exclusive, as for every rectangle the painters use.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
};

constexpr bool Overlaps(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
constexpr bool Contains(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
// Empty (or inverted) where the two do not overlap.
constexpr Rect Intersection(const Rect& a, const Rect& b) {
  return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
          a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}
// The pixels the two have in common.
constexpr int64_t OverlapArea(const Rect& a, const Rect& b) {
  const Rect c = Intersection(a, b);
  return c.Width() > 0 && c.Height() > 0 ? int64_t(c.Width()) * c.Height() : 0;
}

using Colour = uint32_t;  // 0x00BBGGRR

constexpr Colour Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr uint32_t RedOf(Colour c) {
  return c & 0xFFu;
}
constexpr uint32_t GreenOf(Colour c) {
  return (c >> 8) & 0xFFu;
}
constexpr uint32_t BlueOf(Colour c) {
  return (c >> 16) & 0xFFu;
}

}  // namespace plat
