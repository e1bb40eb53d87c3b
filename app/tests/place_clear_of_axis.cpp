// The program's placement of a window over a plot, on small rooms whose best places are found by
// trying every place: from asked places near and far, on every side of the plot and outside the
// room, the place chosen covers none of the axis where any place covers none (else the least of
// it), then the least of the plot, and is the nearest such place to the one asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "shell/program_placement.h"

namespace kv::place_clear_of_axis_test {
namespace {

int64_t Covered(const plat::Rect& a, const plat::Rect& b) {
  const int32_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const int32_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? int64_t(w) * h : 0;
}

std::string Text(const plat::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// The best of every place in the room at whole pixels: the least cover of the axis, then of the
// plot, then the distance to the place asked (a window larger than the room: at its top left).
std::tuple<int64_t, int64_t, int32_t> BestOfEveryPlace(const plat::Rect& asked,
                                                       const plat::Rect& room,
                                                       const plat::Rect& axis,
                                                       const plat::Rect& plot) {
  const int32_t w = asked.Width(), h = asked.Height();
  std::tuple<int64_t, int64_t, int32_t> best{INT64_MAX, INT64_MAX, INT32_MAX};
  for (int32_t y = room.top; y <= std::max(room.top, room.bottom - h); ++y)
    for (int32_t x = room.left; x <= std::max(room.left, room.right - w); ++x) {
      const plat::Rect at{x, y, x + w, y + h};
      best = std::min(best, std::tuple(Covered(at, axis), Covered(at, plot),
                                       std::abs(x - asked.left) + std::abs(y - asked.top)));
    }
  return best;
}

TEST(PlaceClearOfAxis, FindsTheBestPlaceFromEveryStart) {
  const plat::Rect room{0, 20, 320, 240};
  // A plot at the room's top left, its axis along its bottom; one in the middle; one that fills
  // the room's width, so that a window must stand above or below it.
  const struct {
    const char* what;
    plat::Rect plot, axis;
    int32_t width, height;
  } layouts[] = {
      {"plot at the top left", {0, 20, 200, 150}, {0, 136, 200, 150}, 150, 80},
      {"plot in the middle", {60, 60, 260, 200}, {60, 186, 260, 200}, 120, 70},
      {"plot across the room", {0, 20, 320, 170}, {0, 156, 320, 170}, 200, 100},
      {"window wider than the room", {0, 20, 200, 150}, {0, 136, 200, 150}, 340, 60},
      {"no room clear of the axis", {0, 20, 320, 200}, {0, 100, 320, 200}, 200, 150},
      {"plot with no axis", {40, 40, 240, 180}, {}, 150, 80},
  };
  // Near and far, on each side of the plot and in each corner, inside the room and outside it.
  const plat::Point starts[] = {{0, 20},    {150, 100}, {10, 130},  {300, 20},
                                {300, 230}, {0, 230},   {170, 200}, {-200, -90},
                                {500, 400}, {-40, 600}, {700, -50}, {160, 130}};
  for (const auto& l : layouts)
    for (const plat::Point s : starts) {
      const plat::Rect asked{s.x, s.y, s.x + l.width, s.y + l.height};
      const plat::Point at = PlaceClearOfAxis(asked, room, l.axis, l.plot);
      const plat::Rect placed{at.x, at.y, at.x + l.width, at.y + l.height};
      const std::string where =
          std::string(l.what) + ", asked at " + Text(asked) + ": " + Text(placed);
      const auto [axis, plot, distance] = BestOfEveryPlace(asked, room, l.axis, l.plot);
      EXPECT_EQ(Covered(placed, l.axis), axis) << where;
      EXPECT_EQ(Covered(placed, l.plot), plot) << where;
      EXPECT_EQ(std::abs(at.x - s.x) + std::abs(at.y - s.y), distance) << where;
      EXPECT_GE(placed.left, room.left) << where;
      EXPECT_GE(placed.top, room.top) << where;
      if (l.width <= room.Width()) {
        EXPECT_LE(placed.right, room.right) << where;
      }
      if (l.height <= room.Height()) {
        EXPECT_LE(placed.bottom, room.bottom) << where;
      }
    }
}

// A window that serves several windows (a dialog and the plots it draws into, which may overlap
// one another) covers the least of them together: each place's cover is the sum over the plots.
TEST(PlaceClearOfAxis, CoversTheLeastOfSeveralPlotsTogether) {
  const plat::Rect room{0, 20, 320, 240};
  const struct {
    const char* what;
    std::vector<plat::Rect> plots;
    plat::Rect axis;
    int32_t width, height;
  } layouts[] = {
      // A large plot at the left, a view beside it, overlapping it a little.
      {"plot and view side by side", {{20, 20, 180, 230}, {170, 20, 320, 150}}, {}, 150, 120},
      // Two plots across the room, one below the other: no place is clear of both.
      {"two plots across the room", {{0, 20, 320, 120}, {0, 110, 320, 240}}, {}, 200, 100},
      // Three windows, the first with its axis.
      {"three windows, the first with an axis",
       {{0, 20, 160, 130}, {160, 20, 320, 130}, {80, 130, 240, 240}},
       {0, 116, 160, 130},
       140,
       90},
  };
  const plat::Point starts[] = {{0, 20},   {150, 100},  {300, 230}, {-200, -90},
                                {500, 400}, {-40, 600}, {160, 130}, {90, 60}};
  for (const auto& l : layouts)
    for (const plat::Point s : starts) {
      const plat::Rect asked{s.x, s.y, s.x + l.width, s.y + l.height};
      const plat::Point at = PlaceClearOfAxis(asked, room, l.axis, l.plots);
      const plat::Rect placed{at.x, at.y, at.x + l.width, at.y + l.height};
      const auto cover = [&](const plat::Rect& r) {
        int64_t sum = 0;
        for (const plat::Rect& p : l.plots) sum += Covered(r, p);
        return sum;
      };
      std::tuple<int64_t, int64_t, int32_t> best{INT64_MAX, INT64_MAX, INT32_MAX};
      for (int32_t y = room.top; y + l.height <= room.bottom; ++y)
        for (int32_t x = room.left; x + l.width <= room.right; ++x) {
          const plat::Rect r{x, y, x + l.width, y + l.height};
          best = std::min(best, std::tuple(Covered(r, l.axis), cover(r),
                                           std::abs(x - s.x) + std::abs(y - s.y)));
        }
      const std::string where =
          std::string(l.what) + ", asked at " + Text(asked) + ": " + Text(placed);
      EXPECT_EQ(Covered(placed, l.axis), std::get<0>(best)) << where;
      EXPECT_EQ(cover(placed), std::get<1>(best)) << where;
      EXPECT_EQ(std::abs(at.x - s.x) + std::abs(at.y - s.y), std::get<2>(best)) << where;
    }
}

}  // namespace
}  // namespace kv::place_clear_of_axis_test
