// The driver outline models against the coordinates worked out by hand from the ring
// formulas: circles C(r, z) of radius r D at depth z D with the point order of each builder,
// rounded rectangles for ribbons, second rings scaled about the slot centre; the bands a build
// must leave alone; the ribbon test per kind. Tolerance 0.001.
#include "baffle/driver_outline_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "baffle/tests/front_panel_fixture.h"

namespace kv {
namespace {

using testing::FrontPanelRecords;
// Tight enough to tell the rounded factors from plain fractions: with a 15 radius, 0.667 gives
// 10.005 where 2/3 would give 10.
constexpr float kTol = 0.001f;
// Added to a first-ring index it gives the point at the same turn on the second ring, so kSecond +
// 8 pairs with 8.
constexpr int32_t kSecond = kOutlineRingPoints;  // index of a second-ring point

struct PointCase {
  const char* what;
  int32_t band;
  int32_t index;  // 0..63
  float x, y, z;
};

// The arrays are indexed by band, then slot, then point. The checks are non-fatal, so one wrong
// coordinate does not hide the others, and c.what names the point that failed.
void ExpectPoints(int32_t slot, std::initializer_list<PointCase> cases) {
  for (const PointCase& c : cases) {
    const OutlineBandArrays& a = SlotOutlineGeometry.outlineBand[c.band];
    EXPECT_NEAR(a.x[slot][c.index], c.x, kTol) << c.what;
    EXPECT_NEAR(a.y[slot][c.index], c.y, kTol) << c.what;
    EXPECT_NEAR(a.z[slot][c.index], c.z, kTol) << c.what;
  }
}

// Radius of a ring about the axis x = cx, y = cy, at every one of its 32 points.
void ExpectRingRadius(int32_t slot, int32_t band, int32_t first, float cx, float cy, float r) {
  // Pass 0 or kSecond as first, since the loop runs on for one whole ring. Depth is not looked at,
  // so z needs its own point case.
  const OutlineBandArrays& a = SlotOutlineGeometry.outlineBand[band];
  for (int32_t i = first; i < first + kOutlineRingPoints; ++i)
    EXPECT_NEAR(std::hypot(a.x[slot][i] - cx, a.y[slot][i] - cy), r, kTol)
        << "band " << band << " point " << i;
}

class OutlineGeometryTest : public FrontPanelRecords {};

// Kind 1 is the woofer. With D = 30 the flange rim is 1.2 x 30 = 36 and its inner edge 0.833 x 36
// = 29.988. The ring starts at -x and a quarter turn is 8 points.
TEST_F(OutlineGeometryTest, WooferFlatRingsFollowTheCircleFormula) {
  SlotOutlineGeometry.outlineSize[2] = 30.0f;
  EXPECT_EQ(BuildDriverOutline(1, 2), 0);
  EXPECT_EQ(SlotOutlineGeometry.ringPointCount, 32);
  ExpectPoints(2, {
                      {"cone rim, point 0 at -D", 4, 0, -30.0f, 0.0f, 0.0f},
                      {"cone rim, point 8 a quarter turn on", 4, 8, 0.0f, -30.0f, 0.0f},
                      {"cone rim, point 16 opposite", 4, 16, 30.0f, 0.0f, 0.0f},
                      {"cone neck: D/3 at 0.4 D", 4, kSecond, -10.0f, 0.0f, 12.0f},
                      {"flange inner edge 0.833 x 1.2 D", 7, kSecond, -29.988f, 0.0f, 0.0f},
                      {"flange rim front at -0.05 D", 8, kSecond, -36.0f, 0.0f, -1.5f},
                      {"dust cap of a woofer: 0.4 D at D/3", 5, 0, -12.0f, 0.0f, 10.0f},
                      {"rear cap at 0.8 D", 2, kSecond, -10.0f, 0.0f, 24.0f},
                  });
  ExpectRingRadius(2, 3, kSecond, 0.0f, 0.0f, 7.995f);  // magnet face x 0.533
}

// Kind 6 is the port. With D = 2 the rear ring lies at 2 x 2 = 4, and the flange's inner edge at
// 0.833 x 1.2 x 2 = 1.9992.
TEST_F(OutlineGeometryTest, PortIsATubeTwoDiametersDeepAndAFlange) {
  SlotOutlineGeometry.outlineSize[0] = 2.0f;
  // Bands a port does not build keep what they held.
  SlotOutlineGeometry.outlineBand[3].x[0][5] = 123.0f;
  BuildDriverOutline(6, 0);
  ExpectPoints(0, {{"tube rear", 0, 0, -2.0f, 0.0f, 4.0f},
                   {"tube front", 0, kSecond, -2.0f, 0.0f, 0.0f},
                   {"flange front face inner", 9, kSecond, -1.9992f, 0.0f, -0.1f}});
  EXPECT_EQ(SlotOutlineGeometry.outlineBand[3].x[0][5], 123.0f);
  // Nothing here clears the arrays, so the zeros expected below also depend on the slot being zero
  // before the build. Band 3 is left out because it holds the marker.
  for (int32_t band = 1; band <= 6; ++band)
    if (band != 3) {
      for (int32_t i = 0; i < kOutlineBandPoints; ++i)
        EXPECT_EQ(SlotOutlineGeometry.outlineBand[band].z[0][i], 0.0f) << band;
    }
}

// The corner radius is D / 2 = 5 and the extensions are added on each side: x reaches 5 + 2 = 7
// and y reaches 5 + 4 = 9. Unlike the round rings, point 0 is on the right. The rear face has no
// width at its bottom point and half the height, 9 / 2 = 4.5.
TEST_F(OutlineGeometryTest, RibbonOutlineIsARoundedRectangleWithStraightExtensions) {
  SetDriverText(Driver(0).parameters.ribbon_width, "2");
  SetDriverText(Driver(0).parameters.ribbon_height, "6");  // Wr = 2, Hr = 4
  SlotOutlineGeometry.outlineSize[1] = 10.0f;
  SlotOutlineGeometry.outlineBand[5].y[1][3] = 7.5f;  // not a ribbon band
  BuildDriverOutline(0, 1);
  ExpectPoints(1, {{"right side, lower end", 0, 0, 7.0f, -4.0f, 5.0f},
                   {"bottom", 0, 8, 0.0f, -9.0f, 5.0f},
                   {"left side, upper end", 0, 16, -7.0f, 4.0f, 5.0f},
                   {"top", 0, 24, 0.0f, 9.0f, 5.0f},
                   {"rear face closes on the centre line", 0, kSecond + 8, 0.0f, -4.5f, 5.0f}});
  EXPECT_EQ(SlotOutlineGeometry.outlineBand[5].y[1][3], 7.5f);
}

TEST_F(OutlineGeometryTest, RibbonTestPerKind) {
  struct Case {
    int32_t kind;
    int32_t record;  // which record holds the texts
    const char* width;
    const char* height;
    bool ribbon;
    // Expected extensions, compared just for the rows that are ribbons.
    float wr, hr;
  };
  const Case cases[] = {
      {4, 4, "2", "6", true, 1.0f, 3.0f},  // tweeter: both halved
      {3, 3, "2", "6", true, 2.0f, 4.0f},  // midrange: width, 2/3 height
      {5, 5, "0.01", "0.01", true, 0.005f, 0.005f},
      {4, 4, "5", "0.0", false, 0.0f, 0.0f},  // one size missing
      {3, 3, "-2", "6", false, 0.0f, 0.0f},
      {5, 5, "abc", "6", false, 0.0f, 0.0f},  // not a number reads 0
      {1, 1, "2", "6", false, 0.0f, 0.0f},    // woofer and upper bass are never ribbons
      {2, 2, "2", "6", false, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SetDriverText(Driver(c.record).parameters.ribbon_width, c.width);
    SetDriverText(Driver(c.record).parameters.ribbon_height, c.height);
    // Negative start values make an extension that was never written fail the comparison below.
    float wr = -1.0f, hr = -1.0f;
    EXPECT_EQ(RibbonExtensions(c.kind, &wr, &hr), c.ribbon) << c.kind << " " << c.width;
    if (c.ribbon) {
      EXPECT_NEAR(wr, c.wr, 1e-6f);
      EXPECT_NEAR(hr, c.hr, 1e-6f);
    }
    // Cleared so that a later row cannot pass or fail on sizes left in another driver's record.
    SetDriverText(Driver(c.record).parameters.ribbon_width, "0.0");
    SetDriverText(Driver(c.record).parameters.ribbon_height, "0.0");
  }
}

TEST_F(OutlineGeometryTest, KindOutsideTheListWritesNothing) {
  SlotOutlineGeometry.outlineSize[0] = 30.0f;
  // Zeroed so that the 32 expected below must come from these calls: an unknown kind still sets
  // the ring's point count, though it builds no points.
  SlotOutlineGeometry.ringPointCount = 0;
  for (int32_t kind : {7, -1}) {
    EXPECT_EQ(BuildDriverOutline(kind, 0), 0);
    EXPECT_EQ(BuildSceneDriverOutline(kind, 0, 1.0f, 2.0f, 3.0f), 0);
  }
  EXPECT_EQ(SlotOutlineGeometry.ringPointCount, 32);
  for (int32_t band = 0; band < kOutlineBands; ++band)
    EXPECT_EQ(SlotOutlineGeometry.outlineBand[band].x[0][0], 0.0f);
}

// For a round driver the scene takes x0 - x, -y0 + y and z0 + z of the flat outline. The neck's
// flat (-10, 0, 12) thus becomes (20, -20, 17).
TEST_F(OutlineGeometryTest, SceneOutlineIsPlacedAtTheSlotWithDownwardY) {
  SlotOutlineGeometry.outlineSize[4] = 30.0f;
  BuildSceneDriverOutline(1, 4, 10.0f, 20.0f, 5.0f);
  ExpectPoints(4, {{"cone rim point 0, mirrored in x", 4, 0, 40.0f, -20.0f, 5.0f},
                   {"cone rim point 8", 4, 8, 10.0f, -50.0f, 5.0f},
                   {"cone neck scaled about the centre", 4, kSecond, 20.0f, -20.0f, 17.0f},
                   {"flange rim", 8, 0, 46.0f, -20.0f, 5.0f},
                   {"flange rim front", 8, kSecond, 46.0f, -20.0f, 3.5f},
                   {"magnet face x 0.667 (flat x 0.533)", 3, kSecond, 20.005f, -20.0f, 20.0f}});
}

TEST_F(OutlineGeometryTest, SceneSecondRingsOfTheirOwnProportions) {
  SlotOutlineGeometry.outlineSize[0] = 30.0f;
  // The dome's inner zone has radius 0.3 D = 9. Its tip is 0.05 x 9 = 0.45 wide and lies 0.05 x 30
  // = 1.5 beyond -4.5, at -6.
  BuildSceneDriverOutline(4, 0, 0.0f, 0.0f, 0.0f);
  ExpectPoints(0, {{"tweeter dome inner zone", 5, 0, 9.0f, 0.0f, -4.5f},
                   {"tweeter dome tip, 0.05 D further out", 5, kSecond, 0.45f, 0.0f, -6.0f}});
  SlotOutlineGeometry.outlineSize[1] = 30.0f;
  // Kind 0 gets a round dust cap here, where the test sets no ribbon sizes; with both sizes in
  // record 0 the same kind becomes a rounded rectangle.
  BuildSceneDriverOutline(0, 1, 0.0f, 0.0f, 0.0f);
  ExpectPoints(1, {{"dust cap tip x 0.05", 6, kSecond, 0.45f, 0.0f, 1.8f}});
  SlotOutlineGeometry.outlineSize[2] = 2.0f;
  BuildSceneDriverOutline(6, 2, 1.0f, 2.0f, 3.0f);
  ExpectPoints(2, {{"port tube rear", 0, 0, 3.0f, -2.0f, 7.0f},
                   {"port tube front", 0, kSecond, 3.0f, -2.0f, 3.0f}});
}

// Ribbons keep the sign of x, unlike the round drivers: flat point 0 at (7, -4, 5) moves to (10 +
// 7, -20 - 4, 5 + 5) = (17, -24, 10).
TEST_F(OutlineGeometryTest, SceneRibbonAtTheCentreEqualsTheFlatRibbonMoved) {
  SetDriverText(Driver(0).parameters.ribbon_width, "2");
  SetDriverText(Driver(0).parameters.ribbon_height, "6");
  SlotOutlineGeometry.outlineSize[3] = 10.0f;
  BuildSceneDriverOutline(0, 3, 10.0f, 20.0f, 5.0f);
  ExpectPoints(3, {{"point 0", 0, 0, 17.0f, -24.0f, 10.0f},
                   {"point 8", 0, 8, 10.0f, -29.0f, 10.0f},
                   {"point 16", 0, 16, 3.0f, -16.0f, 10.0f},
                   {"point 24", 0, 24, 10.0f, -11.0f, 10.0f},
                   {"rear face on x = x0", 0, kSecond + 8, 10.0f, -24.5f, 10.0f},
                   {"rear face top", 0, kSecond + 24, 10.0f, -15.5f, 10.0f}});
}

}  // namespace
}  // namespace kv
