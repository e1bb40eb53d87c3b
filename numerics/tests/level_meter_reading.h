// A level meter read from a picture as a user reads it: the segments of one column found by
// walking up its middle from the bottom, each the run of rows between two black border rows,
// with the colour inside; the lit count a level gives by the meter's rule.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numerics/soundcard/level_meter.h"
#include "platform/draw.h"

namespace kv::testing {

inline constexpr plat::Colour kMeterBorder = plat::Rgb(0, 0, 0);
inline constexpr plat::Colour kMeterUnlit = plat::Rgb(255, 255, 255);

// A segment as seen: the rows inside its borders (bottom exclusive) and the colour there.
struct SeenSegment {
  int32_t top = 0, bottom = 0;
  plat::Colour colour = kMeterUnlit;
};

// The segments, bottom first, of the column whose left border is at x = `left` in `image`, the
// meter's client spanning rows `top` to `bottom` (exclusive): the rows under the meter and above
// it are anything but a border or a segment's inside.
inline std::vector<SeenSegment> MeterColumn(const plat::Image& image, int32_t left, int32_t top,
                                            int32_t bottom) {
  std::vector<SeenSegment> seen;
  const int32_t x = left + 6;
  int32_t y = bottom - 1;
  while (y >= top && image.Pixel(x, y) != kMeterBorder) --y;  // the free rows under the meter
  while (y >= top && image.Pixel(x, y) == kMeterBorder) {
    int32_t inside = y;
    while (inside - 1 >= top && image.Pixel(x, inside - 1) != kMeterBorder) --inside;
    if (inside == y || inside - 1 < top) break;  // the top border, or no border above: the end
    const plat::Colour colour = image.Pixel(x, y - 1);
    bool even = true;  // one colour all through, framed by the column's side borders
    for (int32_t r = inside; r < y; ++r)
      even = even && image.Pixel(x, r) == colour && image.Pixel(left, r) == kMeterBorder &&
             image.Pixel(left + 12, r) == kMeterBorder;
    if (!even) break;
    seen.push_back({inside, y, colour});
    y = inside - 1;
  }
  return seen;
}

// The lit count of a column as seen; the column must show all 18 segments, lit without a hole
// from the bottom, each in its ramp colour.
inline int LitSegments(const std::vector<SeenSegment>& seen) {
  EXPECT_EQ(seen.size(), size_t(kLevelMeterSegments)) << "segments seen";
  int lit = 0;
  bool unlitSeen = false;
  for (size_t k = 0; k < seen.size(); ++k) {
    if (seen[k].colour == kMeterUnlit) {
      unlitSeen = true;
      continue;
    }
    EXPECT_FALSE(unlitSeen) << "segment " << k << " lit above an unlit one";
    EXPECT_EQ(seen[k].colour, LevelMeterSegmentColour(int32_t(k))) << "segment " << k;
    ++lit;
  }
  return lit;
}

// The lit count a level gives: nothing below 0, then one segment per two units from the bottom
// (a level of 0 lights the bottom one), all 18 from 34 up.
inline int ExpectedLitSegments(double level) {
  if (!(level >= 0.0)) return 0;
  return std::min(kLevelMeterSegments, int(std::floor(level / 2.0)) + 1);
}

}  // namespace kv::testing
