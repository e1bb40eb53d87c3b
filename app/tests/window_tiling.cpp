// Windows of given sizes shared out side by side in a room: each layout checked against one
// worked out by hand, and refused where a window would keep too little of itself.
#include "shell/window_tiling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::window_tiling_test {
namespace {

std::string Describe(const plat::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

struct TilingCase {
  const char* what;
  std::vector<plat::Point> sizes;
  plat::Rect room;
  int64_t keptArea;
  std::vector<plat::Rect> rects;
};

TEST(WindowTiling, LayoutsKeepTheMostAreaTheRoomAllows) {
  const TilingCase cases[] = {
      // One above the other: 600 of the 700 px, nothing narrowed.
      {"two stacked at their sizes",
       {{400, 300}, {400, 300}},
       {10, 20, 610, 720},
       240000,
       {{10, 20, 410, 320}, {10, 320, 410, 620}}},
      // Stacked they need 600 of 500 px. Side by side each narrows to 350 (300 x 350 x 2 =
      // 210,000); in two rows each would lower to 250 (400 x 250 x 2 = 200,000).
      {"two side by side, narrowed",
       {{400, 300}, {400, 300}},
       {0, 0, 700, 500},
       210000,
       {{0, 0, 350, 300}, {350, 0, 700, 300}}},
      // The same turned: in two rows each lowers to 350 (210,000); side by side each would narrow
      // to 250 (200,000).
      {"two in rows, lowered",
       {{300, 400}, {300, 400}},
       {0, 0, 500, 700},
       210000,
       {{0, 0, 300, 350}, {0, 350, 300, 700}}},
      // The decay page's windows beside the control on a 1280 x 800 screen: the three small ones
      // in a 300 px column (750 of 779 px), the two wide ones above each other in the 550 px
      // left (2 x 550 x 350 + 62,500 + 2 x 75,000 = 597,500). Three rows would lower all of
      // them to 264 px (582,100); any third column narrows the wide ones below 60 %.
      {"the decay page in 850 x 779",
       {{650, 350}, {750, 350}, {250, 250}, {300, 250}, {300, 250}},
       {0, 0, 850, 779},
       597500,
       {{0, 0, 550, 350},
        {0, 350, 550, 700},
        {550, 0, 800, 250},
        {550, 250, 850, 500},
        {550, 500, 850, 750}}},
      // A window is never made larger than it is.
      {"one small window in a large room",
       {{100, 80}},
       {0, 0, 1000, 1000},
       8000,
       {{0, 0, 100, 80}}},
  };
  for (const TilingCase& c : cases) {
    const TiledLayout layout = TileInRoom(c.sizes, c.room);
    ASSERT_TRUE(layout.found) << c.what;
    EXPECT_EQ(layout.keptArea, c.keptArea) << c.what;
    ASSERT_EQ(layout.rects.size(), c.rects.size()) << c.what;
    for (size_t i = 0; i < c.rects.size(); ++i)
      EXPECT_EQ(Describe(layout.rects[i]), Describe(c.rects[i])) << c.what << ", window " << i;
  }
}

TEST(WindowTiling, RefusesWhereAWindowWouldKeepTooLittleOfItself) {
  const struct {
    const char* what;
    std::vector<plat::Point> sizes;
    plat::Rect room;
  } cases[] = {
      // 500 of 1000 px wide is half, less than the 60 % a window keeps.
      {"a window twice as wide as the room", {{1000, 300}}, {0, 0, 500, 500}},
      // Three 400-px windows in 600 x 600: in columns 200 px each, in rows 200 px each.
      {"three squares in a room for one and a half",
       {{400, 400}, {400, 400}, {400, 400}},
       {0, 0, 600, 600}},
      {"no windows", {}, {0, 0, 800, 600}},
      {"an empty room", {{100, 100}}, {0, 0, 0, 600}},
      {"a window of no size", {{0, 100}}, {0, 0, 800, 600}},
      {"more windows than are weighed", std::vector<plat::Point>(9, {10, 10}), {0, 0, 800, 600}},
  };
  for (const auto& c : cases) {
    const TiledLayout layout = TileInRoom(c.sizes, c.room);
    EXPECT_FALSE(layout.found) << c.what;
    EXPECT_TRUE(layout.rects.empty()) << c.what;
  }
}

}  // namespace
}  // namespace kv::window_tiling_test
