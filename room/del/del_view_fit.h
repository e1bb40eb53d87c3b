// The floor mesh and 3-D views of the DEL model are laid out on a picture of kDelViewWidth x
// kDelViewHeight pixels (the floor plan's frame and the oblique projection both fit it); a
// window of another size shows them stretched or shrunk to its client area, each axis on its
// own, as the brick model's views are. Marks (node circles, cubes, grid squares) and texts keep
// their size in pixels: only where they stand follows the fit.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/types.h"

namespace kv {

constexpr int32_t kDelViewWidth = 770;
constexpr int32_t kDelViewHeight = 640;

struct DelViewFit {
  int32_t width = kDelViewWidth;  // of the target, pixels
  int32_t height = kDelViewHeight;
  // The pixel of layout point (x, y): x width / kDelViewWidth and y height / kDelViewHeight,
  // each truncated.
  plat::Point At(int32_t x, int32_t y) const {
    return {int32_t(int64_t(x) * width / kDelViewWidth),
            int32_t(int64_t(y) * height / kDelViewHeight)};
  }
  plat::Point At(const plat::Point& p) const { return At(p.x, p.y); }
};

// The fit of a target `width` x `height` pixels; a target of no size keeps the layout's.
inline DelViewFit DelViewFitOf(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return {};
  return {width, height};
}

// The fit of what `dc` draws on: a window's client area, or an image.
inline DelViewFit DelViewFitOf(const plat::Dc& dc) {
  const plat::Size size = dc.DeviceSize();
  return DelViewFitOf(size.cx, size.cy);
}

}  // namespace kv
