// The outline editor's mapping between pixels of the calculator dialog and
// centimetres of the baffle. The drawing area's client origin sits at dialog
// pixel (301, 5) by design, so the dialog's and the area's mappings coincide;
// the functions take the origin the dialog really has, and with (301, 5) they
// give X = (px - 305) / s, Y = (815 - py) / s and back px = s X + 305,
// py = 815 - s Y (s = drawScale, pixels per cm).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace kv {

inline constexpr plat::Point kBaffleAreaOrigin{301, 5};

struct BaffleCm {
  float x = 0.0f;
  float y = 0.0f;
};

// Dialog client pixel to baffle cm.
inline BaffleCm BaffleFromDialogPixel(int32_t px, int32_t py, plat::Point origin, float scale) {
  return {float(px - origin.x - 4) / scale, float(810 - (py - origin.y)) / scale};
}

// Baffle cm to the dialog client pixel the cursor is put on (truncated).
inline plat::Point DialogPixelOfBaffle(float x, float y, plat::Point origin, float scale) {
  return {int32_t(scale * x + float(origin.x + 4)), int32_t(float(origin.y + 810) - scale * y)};
}

// Where the left button and moves edit: 305 <= px < 909, 2 <= py < 816 for the
// designed origin.
inline bool InBaffleEditArea(int32_t px, int32_t py, plat::Point origin) {
  const int32_t ax = px - origin.x, ay = py - origin.y;
  return ax >= 4 && ax < 608 && ay >= -3 && ay < 811;
}

// Where the right button opens the node entry: px >= 301.
inline bool InBaffleRightClickArea(int32_t px, plat::Point origin) {
  return px >= origin.x;
}

}  // namespace kv
