// The enclosure sketches painted into an image, checked at the coordinates of their drawing
// tables: walls in the box pen, chamber fill, magnet, cone and tube fills, captions, and the
// rule that each sketch clears the area so that only the last one drawn stays.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "enclosure/screens/enclosure_sketches.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "platform/draw.h"

namespace kv::testing {
namespace {

constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);

using Sketch = int32_t (*)(plat::Dc&, int32_t, int32_t);

plat::Image Paint(Sketch sketch, int32_t x, int32_t y) {
  plat::Image image(120, 70, kWhite);
  auto dc = plat::MakeImageDc(image);
  dc->SetBkMode(plat::BkMode::Transparent);
  sketch(*dc, x, y);
  dc->Flush();
  return image;
}

// Whether any pixel of the rectangle has the colour (for captions, whose glyphs vary).
bool Shows(const plat::Image& image, int32_t l, int32_t t, int32_t r, int32_t b, plat::Colour c) {
  for (int32_t y = t; y < b; ++y)
    for (int32_t x = l; x < r; ++x)
      if (image.Pixel(x, y) == c) return true;
  return false;
}

struct Probe {
  int32_t dx, dy;  // from the origin
  plat::Colour colour;
};

// Points inside the shapes of each table row, relative to the origin the pages pass.
TEST(EnclosureSketches, ShapesAtTheirTableCoordinates) {
  const plat::Colour fill = kSketchBoxFill, magnet = kSketchMagnet, cone = kSketchCone,
                     tube = kSketchTube, wall = kSketchBoxPen, yellow = kSketchBackground;
  const struct {
    const char* name;
    Sketch sketch;
    int32_t x, y;
    std::vector<Probe> probes;
  } cases[] = {
      // box (x, y+2)-(x+30, y+50); magnet (15, 8)-(22, 23); upper cone (21,10) (28,4)
      // (28,15) (21,15); lower cone to (28, 25)
      {"sealed", DrawSealedBoxSketch, 35, 5,
       {{5, 10, fill}, {18, 15, magnet}, {25, 12, cone}, {25, 20, cone}, {0, 26, wall},
        {18, 31, fill}, {-5, 26, yellow}, {40, 26, yellow}}},
      // the tube (15, 28)-(30, 34)
      {"vented", DrawVentedBoxSketch, 35, 5, {{20, 31, tube}, {18, 15, magnet}}},
      // radiator polyline (29,28) (25,30) (25,40) (30,42): its vertical stroke at x+25
      {"radiator", DrawPassiveRadiatorSketch, 35, 5, {{25, 35, kBlack}, {20, 35, fill}}},
      // partition (29,27)-(15,27)-(15,38), mouth tube (26, 29)-(30, 48)
      {"line", DrawTLineSketch, 35, 5, {{20, 27, kBlack}, {15, 33, kBlack}, {28, 40, tube}}},
      // flare hexagon filled grey, mouth white, driver lowered by 10
      {"horn", DrawHornSketch, 12, 5,
       {{50, 25, cone}, {70, 25, kWhite}, {18, 25, magnet}, {60, 45, fill}}},
      // frame open to the left from x-21, driver at x+36..x+43
      {"u-dipole", DrawUDipoleSketch, 35, 5,
       {{-21, 2, wall}, {51, 25, wall}, {-21, 30, kBlack}, {39, 25, magnet}, {10, 45, kBlack},
        {10, 30, yellow}}},
      // boards and the baffle at x+21; L dimension to x+18
      {"h-dipole", DrawHDipoleSketch, 35, 5,
       {{21, 40, wall}, {9, 25, magnet}, {0, 45, kBlack}, {30, 45, yellow}}},
      // front chamber (29, 2)-(59, 50), vent (44, 28)-(59, 34)
      {"bp1", DrawBP1Sketch, 15, 5, {{50, 31, tube}, {40, 15, fill}, {7, 31, fill}}},
      {"bp2", DrawBP2Sketch, 15, 5, {{50, 31, tube}, {7, 31, tube}}},
      // the vented sketch's port opens into the front chamber
      {"bp3", DrawBP3Sketch, 15, 5, {{20, 31, tube}, {50, 31, tube}, {40, 15, fill}}},
      // middle chamber square, floor tube (41, 37)-(48, 50), second driver on x+59
      {"bp4", DrawBP4Sketch, 7, 5,
       {{44, 44, tube}, {71, 15, magnet}, {63, 12, cone}, {80, 40, fill}, {7, 31, fill}}},
      {"bp5", DrawBP5Sketch, 7, 5, {{7, 31, tube}, {81, 31, tube}, {44, 44, tube}}},
      // tubes (44, 28)-(59, 34) and (-1, 29)-(3, 48); partition up to (13, 15)
      {"tl-vented", DrawTLVentedSketch, 15, 5,
       {{50, 31, tube}, {1, 40, tube}, {13, 20, kBlack}, {20, 27, kBlack}}},
  };
  for (const auto& c : cases) {
    const plat::Image image = Paint(c.sketch, c.x, c.y);
    for (const Probe& p : c.probes)
      EXPECT_EQ(image.Pixel(c.x + p.dx, c.y + p.dy), p.colour)
          << c.name << " at " << p.dx << ", " << p.dy;
    // Clear: the area (1, 1)-(100, 60) is yellow where nothing is drawn, outside it stays.
    EXPECT_EQ(image.Pixel(97, 57), yellow) << c.name;
    EXPECT_EQ(image.Pixel(105, 65), kWhite) << c.name;
  }
}

// "Rear" at (x+3, y+35) and "Front" at (x+32, y+35): BP1 at (15, 5) shows them at (18, 40) and
// (47, 40); the glyphs are black inside a caption's cell and the chamber fill is around.
TEST(EnclosureSketches, CaptionsOfTheTwoChambers) {
  const plat::Image image = Paint(DrawBP1Sketch, 15, 5);
  EXPECT_TRUE(Shows(image, 18, 40, 30, 48, kBlack));
  EXPECT_TRUE(Shows(image, 47, 40, 60, 48, kBlack));
  EXPECT_FALSE(Shows(image, 18, 32, 30, 39, kBlack));
}

// The pages' sequence: Sealed and BP 4 ticked show only BP 4; the U-dipole frame reaches 21
// pixels left of its origin; nothing ticked leaves the yellow field alone.
TEST(EnclosureSketches, OnlyTheLastSelectedSketchStays) {
  const auto paint = [](std::initializer_list<int32_t> types) {
    int32_t flags[kEnclosureTypeCount] = {};
    for (int32_t t : types) flags[t] = 1;
    plat::Image image(120, 70, kWhite);
    auto dc = plat::MakeImageDc(image);
    DrawEnclosureSketches(*dc, flags);
    dc->Flush();
    return image;
  };
  const plat::Image both = paint({kTypeSealed, kTypeBP4});
  EXPECT_EQ(both, paint({kTypeBP4}));
  // The sealed box at (35, 5) would fill (40, 15); BP 4 at (7, 5) has its middle chamber there.
  EXPECT_EQ(both.Pixel(7 + 71, 5 + 15), kSketchMagnet);
  const plat::Image dipole = paint({kTypeSealed, kTypeUDipole});
  EXPECT_EQ(dipole.Pixel(14, 7), kSketchBoxPen);
  EXPECT_EQ(dipole.Pixel(12, 7), kSketchBackground);
  EXPECT_NE(dipole.Pixel(40, 15), kSketchBoxFill);  // no sealed box under the frame
  const plat::Image none = paint({});
  for (int32_t y = 2; y < 59; y += 7)
    for (int32_t x = 2; x < 99; x += 7) EXPECT_EQ(none.Pixel(x, y), kSketchBackground);
}

}  // namespace
}  // namespace kv::testing
