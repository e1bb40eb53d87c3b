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
