// The colour marks of the brick model's solid pictures: the 36 bands against the colours they
// must give, the mode and pressure cubelets' scales, the corners of both cubelet sizes worked
// out by hand for a window whose cells are 20 x 20 pixels, and the projection of a node.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "room/fem/fem_cubelets.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"

namespace kv {
namespace fem_cubelets_test {

using plat::Rgb;

// A solid-model window of client 480 x 400: cellW = cellH = 20, b = 200/23, f = 10.
class FemCubeletPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    madeGdi_ = !SharedGdiObjects.created;
    if (madeGdi_) CreateSharedGdiObjects();
    saved_ = ChildClientSize[kWinFemSolidModel];
    ChildClientSize[kWinFemSolidModel] = {480, 400};
  }
  void TearDown() override {
    ChildClientSize[kWinFemSolidModel] = saved_;
    if (madeGdi_) DeleteSharedGdiObjects();
  }
  bool madeGdi_ = false;
  ClientSize saved_{};
};

// The colour ramp's band table: positive bands hold lo <= v < hi, negative ones lo < v <= hi.
struct BandRow {
  float lo, hi;
  plat::Colour colour;
};
constexpr BandRow kPositiveBands[] = {
    {0, 2, Rgb(64, 164, 0)},    {2, 4, Rgb(64, 196, 0)},    {4, 6, Rgb(96, 228, 0)},
    {6, 8, Rgb(128, 255, 0)},   {8, 10, Rgb(164, 255, 0)},  {10, 12, Rgb(196, 255, 0)},
    {12, 14, Rgb(228, 255, 0)}, {14, 16, Rgb(255, 255, 0)}, {16, 18, Rgb(255, 228, 0)},
    {18, 20, Rgb(255, 192, 0)}, {20, 22, Rgb(255, 164, 0)}, {22, 24, Rgb(255, 128, 0)},
    {24, 26, Rgb(255, 96, 0)},  {26, 28, Rgb(255, 64, 0)},  {28, 30, Rgb(255, 32, 0)},
    {30, 32, Rgb(228, 0, 0)},   {32, 34, Rgb(196, 0, 0)},
};
constexpr BandRow kNegativeBands[] = {
    {-2, 0, Rgb(0, 164, 0)},      {-4, -2, Rgb(0, 196, 32)},    {-6, -4, Rgb(0, 212, 64)},
    {-8, -6, Rgb(0, 222, 96)},    {-10, -8, Rgb(0, 232, 128)},  {-12, -10, Rgb(0, 242, 164)},
    {-14, -12, Rgb(0, 255, 196)}, {-16, -14, Rgb(0, 255, 255)}, {-18, -16, Rgb(0, 228, 255)},
    {-20, -18, Rgb(0, 196, 255)}, {-22, -20, Rgb(0, 164, 255)}, {-24, -22, Rgb(0, 128, 255)},
    {-26, -24, Rgb(0, 96, 255)},  {-28, -26, Rgb(0, 64, 255)},  {-30, -28, Rgb(0, 32, 255)},
    {-32, -30, Rgb(0, 0, 228)},   {-34, -32, Rgb(0, 0, 196)},
};
constexpr plat::Colour kOutermostRed = Rgb(128, 0, 0);
constexpr plat::Colour kOutermostBlue = Rgb(0, 0, 128);

plat::Colour BandColour(float v) {
  return ColourRampColour(CubeletColourBands(v));
}

using CubeletCorners = std::vector<std::pair<int32_t, int32_t>>;
CubeletCorners CornersOfShape(const std::vector<plat::Point>& points) {
  CubeletCorners out;
  for (const plat::Point& p : points) out.emplace_back(p.x, p.y);
  return out;
}

float Below(float v) {
  return std::nextafter(v, -std::numeric_limits<float>::infinity());
}
float Above(float v) {
  return std::nextafter(v, std::numeric_limits<float>::infinity());
}

TEST(FemCubeletBands, EveryBandHoldsItsEdgesAsThePartSays) {
  for (const BandRow& b : kPositiveBands) {
    if (b.lo > 0) {
      EXPECT_EQ(BandColour(b.lo), b.colour) << b.lo;
    }
    EXPECT_EQ(BandColour(Above(b.lo)), b.colour) << b.lo;
    EXPECT_EQ(BandColour(Below(b.hi)), b.colour) << b.hi;
    EXPECT_EQ(BandColour(0.5f * (b.lo + b.hi)), b.colour) << b.lo;
  }
  for (const BandRow& b : kNegativeBands) {
    EXPECT_EQ(BandColour(b.hi), b.colour) << b.hi;
    EXPECT_EQ(BandColour(Below(b.hi)), b.colour) << b.hi;
    EXPECT_EQ(BandColour(Above(b.lo)), b.colour) << b.lo;
  }
  // Zero belongs to the band below it; the outer colours hold beyond +-34.
  EXPECT_EQ(BandColour(0.0f), Rgb(0, 164, 0));
  EXPECT_EQ(BandColour(-0.0f), Rgb(0, 164, 0));
  for (float v : {34.0f, Above(34.0f), 36.0f, 1.0e6f, std::numeric_limits<float>::infinity()})
    EXPECT_EQ(BandColour(v), kOutermostRed) << v;
  EXPECT_EQ(BandColour(Below(34.0f)), Rgb(196, 0, 0));
  for (float v : {-34.0f, Below(-34.0f), -36.0f, -1.0e6f, -std::numeric_limits<float>::infinity()})
    EXPECT_EQ(BandColour(v), kOutermostBlue) << v;
  EXPECT_EQ(BandColour(Above(-34.0f)), Rgb(0, 0, 196));
  // Plain green (18) takes no band; a broken result shows black.
  EXPECT_EQ(BandColour(std::numeric_limits<float>::quiet_NaN()), Rgb(0, 0, 0));
  EXPECT_EQ(CubeletColourBands(-std::numeric_limits<float>::quiet_NaN()), 37);
}

// The colour of the front face of one large cubelet drawn at (200, 300).
plat::Colour FrontFaceColour(bool mode, float value) {
  plat::Image image(480, 400);
  auto dc = plat::MakeImageDc(image);
  if (mode)
    DrawModeCubelet(*dc, value, 200, 300, kLargeCubelet);
  else
    DrawPressureCubelet(*dc, value, 200, 300, kLargeCubelet);
  dc->Flush();
  return image.Pixel(200, 296);
}

TEST_F(FemCubeletPicture, ModeValuesAreSpreadOverTheBandsAndPressuresAreNot) {
  struct Case {
    bool mode;
    float value;
    plat::Colour colour;
  };
  const Case cases[] = {
      {true, 0.0f, Rgb(0, 164, 0)},    {true, 0.01f, Rgb(64, 164, 0)},
      {true, 0.95f, kOutermostRed},    {true, 1.0f, kOutermostRed},
      {true, -1.0f, kOutermostBlue},   {true, -0.5f, Rgb(0, 196, 255)},  // -18: band -20 < v <= -18
      {false, 2.0f, Rgb(64, 196, 0)},  {false, -2.0f, Rgb(0, 196, 32)},
      {false, 34.0f, kOutermostRed},   {false, 500.0f, kOutermostRed},
      {false, -36.0f, kOutermostBlue}, {false, 0.5f, Rgb(64, 164, 0)},
      {false, std::numeric_limits<float>::quiet_NaN(), Rgb(0, 0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FrontFaceColour(c.mode, c.value), c.colour) << (c.mode ? "mode " : "pressure ") << c.value;
}

// Corners by hand for the anchor (100, 200), cellW = cellH = 20:
// small: k cellW = 2.667, h1 cellH = 5, h2 cellH = 8.889, h3 cellH = 3.333, s = 4, t = 5;
// large: k cellW = 4.444, h1 cellH = 8, h2 cellH = 13.793, h3 cellH = 5.970, s = 6, t = 7.
TEST_F(FemCubeletPicture, CubeletFacesStandWhereTheirFormulasPutThem) {
  struct Case {
    int32_t size;
    CubeletCorners front, right, top;
  };
  const Case cases[] = {
      {kSmallCubelet,
       {{97, 200}, {102, 195}},
       {{101, 195}, {106, 191}, {106, 196}, {101, 199}},
       {{97, 195}, {102, 191}, {106, 191}, {101, 195}}},
      {kLargeCubelet,
       {{95, 200}, {104, 192}},
       {{103, 192}, {110, 186}, {110, 194}, {103, 199}},
       {{95, 192}, {102, 186}, {110, 186}, {103, 192}}},
      {7,  // any size but 1 is large
       {{95, 200}, {104, 192}},
       {{103, 192}, {110, 186}, {110, 194}, {103, 199}},
       {{95, 192}, {102, 186}, {110, 186}, {103, 192}}},
  };
  for (const Case& c : cases) {
    plat::Image image(480, 400);
    auto dc = plat::MakeImageDc(image);
    dc->SelectPen(plat::SolidPen(1, Rgb(0, 0, 0)));
    const plat::Brush before = dc->SelectBrush(plat::SolidBrush(Rgb(1, 2, 3)));
    std::vector<plat::TracedShape> shapes;
    plat::TraceShapes(&shapes);
    DrawPressureCubelet(*dc, 3.0f, 100, 200, c.size);
    plat::TraceShapes(nullptr);
    ASSERT_EQ(shapes.size(), 3u) << c.size;
    EXPECT_EQ(shapes[0].kind, plat::ShapeKind::Rectangle);
    EXPECT_EQ(CornersOfShape(shapes[0].points), c.front) << c.size;
    EXPECT_EQ(shapes[1].kind, plat::ShapeKind::Polygon);
    EXPECT_EQ(CornersOfShape(shapes[1].points), c.right) << c.size;
    EXPECT_EQ(shapes[2].kind, plat::ShapeKind::Polygon);
    EXPECT_EQ(CornersOfShape(shapes[2].points), c.top) << c.size;
    for (const plat::TracedShape& s : shapes) {
      EXPECT_EQ(s.brush.colour, Rgb(64, 196, 0));
      EXPECT_EQ(s.pen.colour, Rgb(0, 0, 0));  // the outline is the pen selected
    }
    EXPECT_EQ(dc->CurrentBrush(), plat::SolidBrush(Rgb(1, 2, 3)));  // brush restored
    dc->SelectBrush(before);
  }
}

TEST(FemSolidProjection, NodesGoRightWithColumnsAndRowsAndUpWithRowsAndLayers) {
  // W 510, H 400: b = 10, e = 100/9, cellH = 20 (8 up per row), f = 10, a = 366.67.
  const FemSolidGeometry g = FemSolidGeometryOf(510, 400);
  const float size[3] = {0.5f, 0.55f, 0.25f};
  struct Case {
    int32_t c, r, l;
    float cx, d;
    plat::Point at;
  };
  const Case cases[] = {
      {0, 0, 0, 40, 0, {40, 366}},        {1, 0, 0, 40, 0, {50, 366}},
      {0, 1, 0, 40, 0, {51, 358}},        {0, 0, 1, 40, 0, {40, 356}},
      {2, 1, 4, 40, 0, {71, 318}},        // 20 + 40 + 11.1; 366.67 - 8 - 40
      {0, 3, 0, 40, 0, {73, 342}},        // 40 + 33.3; 366.67 - 24 (the rise of three rows)
      {1, 1, 1, 45, -5, {66, 343}},       // T(10 + 45 + 11) ; T(366.67 - 5 - 8) - 10
      {0, 0, 0, 40.7f, 2.5f, {40, 369}},  // each sum truncated at the end
  };
  for (const Case& c : cases) {
    const float xyz[3] = {float(c.c) * size[0], float(c.r) * size[1], float(c.l) * size[2]};
    const plat::Point p = SolidModelProjection(g, size, xyz, c.cx, c.d);
    EXPECT_EQ(p.x, c.at.x) << c.c << "," << c.r << "," << c.l;
    EXPECT_EQ(p.y, c.at.y) << c.c << "," << c.r << "," << c.l;
  }
}

// Sizes the model refuses can still meet the paint through a path not yet guarded (and huge
// coordinates through a tiny size): every position is held within a million pixels of the
// origin before it becomes an integer, and a NaN lands at 0, never an undefined conversion.
TEST(FemSolidProjection, PositionsFarOffOrNotANumberAreHeldBeforeTheConversion) {
  const FemSolidGeometry g = FemSolidGeometryOf(510, 400);
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float size[3];
    float xyz[3];
  };
  const Case cases[] = {
      {{1e-38f, 1e-38f, 1e-38f}, {1.0f, 1.0f, 1.0f}},    // +Inf pixels right and up
      {{1e-38f, 1e-38f, 1e-38f}, {-1.0f, -1.0f, -1.0f}},  // -Inf
      {{0.5f, 0.5f, 0.5f}, {1e38f, -1e38f, 3e38f}},       // finite, far beyond int
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},            // 0 / 0
      {{inf, inf, inf}, {inf, inf, inf}},                  // Inf / Inf
  };
  for (const Case& c : cases) {
    const plat::Point p = SolidModelProjection(g, c.size, c.xyz, 40.0f, 0.0f);
    EXPECT_LE(std::abs(p.x), 3'000'000);
    EXPECT_LE(std::abs(p.y), 3'000'000);
  }
}

}  // namespace fem_cubelets_test
}  // namespace kv
