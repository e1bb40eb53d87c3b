// The crossover plots' mappings against hand computation on a 580 x 400 page (q = 20): the
// value rows of every quantity, truncation and limits, the pointer index and its edges, the
// group delay and power labels, and the agreement of the Watt read-out with the power axis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "crossover/plots/plot_mapping.h"
#include "platform/testing/param_names.h"

namespace kv {
namespace {

constexpr int32_t kCadPlotMappingW = 580;  // W - 80 = 500
constexpr int32_t kCadPlotMappingH = 400;  // q = 20
const CadPlotArea kArea = MakeCadPlotArea(kCadPlotMappingW, kCadPlotMappingH);

CadScaleValues Scales(float centre, float resolution, float z, float g, float p) {
  CadScaleValues s;
  s.centre = centre;
  s.resolution = resolution;
  s.impedance = z;
  s.groupDelay = g;
  s.power = p;
  return s;
}

struct RowCase {
  const char* name;
  CadQuantity quantity;
  float value;
  int32_t mode;
  CadScaleValues scales;
  float exact;  // hand computation with q = 20
};

class CadRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(CadRows, ExactRowFollowsTheQuantitysScale) {
  const RowCase& c = GetParam();
  EXPECT_NEAR(CadCurveRowExact(c.quantity, c.value, c.mode, c.scales, kArea), c.exact, 1e-3f);
  const int32_t limited = c.exact < 19.0f ? 19 : (c.exact > 379.0f ? 379 : int32_t(c.exact));
  EXPECT_EQ(CadCurveRow(c.quantity, c.value, c.mode, c.scales, kArea), limited);
}

const CadScaleValues kDefault = Scales(90, 5, 10, 1, 1);
INSTANTIATE_TEST_SUITE_P(
    Quantities, CadRows,
    ::testing::Values(
        // Relative SPL (modes 0 and 2): 20 + 140 - 4 v.
        RowCase{"RelativeSplMode0", CadQuantity::Spl, -10.0f, 0, kDefault, 200.0f},
        RowCase{"RelativeSplMode2", CadQuantity::Spl, 5.0f, 2, kDefault, 140.0f},
        // Absolute SPL stored minus 90: the centre 90 on row 7, 85 dB one division lower.
        RowCase{"AbsoluteSplOnCentre", CadQuantity::Spl, 0.0f, 1, kDefault, 160.0f},
        RowCase{"AbsoluteSplCentre80", CadQuantity::Spl, -5.0f, 7, Scales(80, 5, 10, 1, 1), 140.0f},
        RowCase{"HalfDbCentreShiftsTheCurve", CadQuantity::Spl, 0.0f, 1, Scales(90.5f, 5, 10, 1, 1),
                162.0f},
        RowCase{"TargetIgnoresTheModeWord", CadQuantity::TargetSpl, 2.5f, 0, kDefault, 150.0f},
        // Phase: 20 degrees a division, 0 on row 9.
        RowCase{"Phase", CadQuantity::Phase, -90.0f, 0, kDefault, 290.0f},
        // Impedance from the bottom edge: 380 - 2 v.
        RowCase{"Impedance", CadQuantity::Impedance, 8.0f, 0, kDefault, 364.0f},
        RowCase{"GroupDelay", CadQuantity::GroupDelay, 0.5f, 0, Scales(90, 5, 10, 0.25f, 1),
                160.0f},
        // PPDR stored x 20: 380 - 4 v.
        RowCase{"Ppdr", CadQuantity::Ppdr, 20.0f, 0, kDefault, 300.0f},
        // Power: 30 + 350 - (20 / P) v.
        RowCase{"Power", CadQuantity::Power, 10.0f, 0, Scales(90, 5, 10, 1, 2), 280.0f},
        RowCase{"PowerScaleZeroActsAsTenth", CadQuantity::Power, 1.0f, 0, Scales(90, 5, 10, 1, 0),
                180.0f},
        // Limits: far above on 19, far below on H - 21.
        RowCase{"FarAbove", CadQuantity::Impedance, 1000.0f, 0, kDefault, -1620.0f},
        RowCase{"PhaseFarUp", CadQuantity::Phase, 1000.0f, 0, kDefault, -800.0f},
        RowCase{"BelowBottom", CadQuantity::Phase, -400.0f, 0, kDefault, 600.0f},
        RowCase{"TruncatesTowardZero", CadQuantity::Impedance, 5.3f, 0, kDefault, 369.4f}),
    [](const auto& info) { return plat::testing::CaseNameOf(info.param.name); });

TEST(CadPlotMapping, ZeroResolutionPutsTheCurveOnTheBottomRow) {
  EXPECT_EQ(CadCurveRow(CadQuantity::Spl, 3.0f, 0, Scales(90, 0, 10, 1, 1), kArea), 379);
  EXPECT_EQ(CadCurveRow(CadQuantity::GroupDelay, 0.0f, 0, Scales(90, 5, 10, 0, 1), kArea), 379);
}

// Point i at its own frequency: the column table's trunc(60 + (i + 1) 500 / 750).
TEST(CadPlotMapping, PointColumnsSpanThePlot) {
  EXPECT_EQ(CadPointColumn(0, kArea), 60);     // 60.67
  EXPECT_EQ(CadPointColumn(375, kArea), 310);  // 60 + 376 x 500 / 750 = 310.67
  EXPECT_EQ(CadPointColumn(749, kArea), 560);  // the stop frequency on the right edge
}

// The index drawn at the pointer's column: ceil((x - 60) 750 / 500) - 1.
TEST(CadPlotMapping, PointerIndexAndItsEdges) {
  EXPECT_EQ(CadPlotIndexAt(60, 20, kArea), 0);
  EXPECT_EQ(CadPlotIndexAt(310, 200, kArea), 374);  // ceil(375) - 1; point 374 at 310.0
  EXPECT_EQ(CadPlotIndexAt(559, 379, kArea), 748);  // ceil(748.5) - 1
  EXPECT_EQ(CadPlotIndexAt(560, 100, kArea), 749);  // the right edge holds the last point
  EXPECT_EQ(CadPlotIndexAt(60, 19, kArea), -1);     // above the plot
  EXPECT_EQ(CadPlotIndexAt(60, 380, kArea), -1);    // y = H - 20
  EXPECT_EQ(CadPlotIndexAt(561, 100, kArea), -1);   // index 751
  EXPECT_EQ(CadPlotIndexAt(50, 100, kArea), -1);    // left of the plot
  // Every point's own column gives it back.
  for (int32_t i = 0; i < 750; i += 3)
    EXPECT_EQ(CadPlotIndexAt(CadPointColumn(i, kArea), 200, kArea),
              i == 0 ? 0 : i - (CadPointColumn(i - 1, kArea) == CadPointColumn(i, kArea)))
        << i;
}

TEST(CadPlotMapping, NoPlotAreaLeavesNoPointerInside) {
  for (const auto& [w, h] :
       {std::pair{80, 400}, std::pair{60, 400}, std::pair{580, 40}, std::pair{0, 0}}) {
    const CadPlotArea a = MakeCadPlotArea(w, h);
    EXPECT_FALSE(a.HasArea()) << w << " x " << h;
    EXPECT_EQ(CadPlotIndexAt(60, 25, a), -1) << w << " x " << h;
  }
  EXPECT_TRUE(MakeCadPlotArea(81, 41).HasArea());
}

TEST(CadPlotMapping, GroupDelayLabelsAreWholeAboveOneMillisecond) {
  char text[16];
  const struct {
    int32_t row;
    float g;
    const char* want;
  } cases[] = {{0, 2.0f, "18"},      {9, 2.0f, "0"},    {18, 2.0f, "-18"},  {0, 1.0f, "9.00"},
               {18, 0.25f, "-2.25"}, {0, 12.5f, "112"}, {18, 12.5f, "-112"}};
  for (const auto& c : cases) {
    GroupDelayAxisLabel(c.row, c.g, text, sizeof text);
    EXPECT_STREQ(text, c.want) << c.row << " " << c.g;
  }
}

TEST(CadPlotMapping, PowerLabelsUseTheTypedScale) {
  char text[16];
  PowerAxisLabel(10, 1.0f, text, sizeof text);
  EXPECT_STREQ(text, "1.00");
  PowerAxisLabel(3, 2.0f, text, sizeof text);
  EXPECT_STREQ(text, "0.60");
  for (int32_t i = 0; i <= 10; i++) {  // a scale of 0 labels every row 0.00
    PowerAxisLabel(i, 0.0f, text, sizeof text);
    EXPECT_STREQ(text, "0.00");
  }
}

// The Watt read-out and the power axis agree: two curve values Watts w1 and w2 apart (by the
// read-out) lie as far apart as the axis puts w1 and w2: (5/3) q per P / 10 W.
TEST(CadPlotMapping, WattReadoutMatchesThePowerAxis) {
  for (float p : {0.5f, 1.0f, 4.0f}) {
    const CadScaleValues s = Scales(90, 5, 10, 1, p);
    const float v1 = 2.0f, v2 = 7.0f;
    const float dy = CadCurveRowExact(CadQuantity::Power, v1, 0, s, kArea) -
                     CadCurveRowExact(CadQuantity::Power, v2, 0, s, kArea);
    const float watts = (v2 - v1) * kPowerWattPerUnit;
    const float axis = watts / (p / 10.0f) * (5.0f / 3.0f) * kArea.q;
    EXPECT_NEAR(dy, axis, 1e-3f) << p;
  }
  // The stored figure is 16.65 x the power in Watt: the axis reads within 0.1 % of it.
  EXPECT_NEAR(kPowerWattPerUnit, 1.0f / 16.65f, 1e-4f);
}

}  // namespace
}  // namespace kv
