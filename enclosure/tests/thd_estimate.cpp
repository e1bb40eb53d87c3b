// The distortion members drawn into pictures of the dialog's sizes: the excursion ramp and the
// THD against the closed forms of the sealed box and the cubic motor, the undistorted motor,
// the collapse of BL, the checks and their messages in their order, the limits of the line,
// horn and dipole members, and one run of every type with its legend line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "enclosure/solver/horn_family.h"
#include "enclosure/solver/tests/enclosure_fixture.h"
#include "enclosure/tests/thd_estimate_support.h"
#include "enclosure/thd_engine.h"
#include "platform/msgbox.h"
#include "shell/shared_gdi.h"
#include "store/preferences.h"

namespace kv {
namespace {

class ThdEstimate : public testing::EnclosureTest {
 protected:
  void SetUp() override {
    EnclosureTest::SetUp();
    if (!SharedGdiObjects.created) CreateSharedGdiObjects();
    ResetThdLegendState();
    design_.Write(Driver());
  }
  int32_t Run(int32_t type) {
    curve_ = plat::Image(840, 340, plat::Rgb(255, 255, 255));
    bar_ = plat::Image(460, 200, plat::Rgb(255, 255, 255));
    auto c = plat::MakeImageDc(curve_);
    auto b = plat::MakeImageDc(bar_);
    return ThdMemberOfType(type)(*c, *b);
  }
  void Text(int32_t field, double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    SetDriverText(Driver(), field, b);
  }
  static std::string LastMessage() {
    const auto& shown = plat::ShownMessageBoxes();
    return shown.empty() ? "" : shown.back().text;
  }
  static int32_t Count(const plat::Image& image, plat::Colour colour) {
    int32_t n = 0;
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) == colour;
    return n;
  }
  testing::ThdSealedDriver design_;
  plat::Image curve_, bar_;
};

constexpr plat::Colour kCurve = plat::Rgb(0, 0, 164);
constexpr plat::Colour kBar = plat::Rgb(255, 60, 60);

TEST_F(ThdEstimate, SealedExcursionAndThdFollowTheClosedForms) {
  ASSERT_EQ(Run(0), 0);
  for (int32_t i : {0, 120, 300, 520, 749}) {
    const double f = FrequencyGrid[i];
    const double x = design_.Excursion(f);
    EXPECT_NEAR(ThdLastRun.excursion[i], x, 2e-3 * x) << f;
    // The leakage of a period written with 3.142 stays below 0.03 %.
    const double thd = design_.Thd(x);
    EXPECT_NEAR(ThdLastRun.thd[i], thd, 0.03 + 2e-3 * thd) << f << " " << x;
  }
  // Some grid point far from the linear range, to show the cubic itself is measured.
  EXPECT_GT(design_.Thd(design_.Excursion(FrequencyGrid[0])), 5.0);
  // The last point's spectrum: only bins 1 and 3 stand out.
  const float* s = ThdLastRun.spectrum;
  for (int32_t m = 2; m < 32; ++m)
    if (m != 3) EXPECT_LT(s[m], 0.002 * s[1] + 1e-6) << m;
}

TEST_F(ThdEstimate, UndistortedMotorLeavesOnlyTheLeakage) {
  PreferencesRecordPtr->volterraFitted[3] = 0.0f;
  ASSERT_EQ(Run(0), 0);
  for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_LT(ThdLastRun.thd[i], 0.05f) << i;
  // The curve runs along the bottom line.
  EXPECT_EQ(curve_.Pixel(400, 309), kCurve);
  // The mechanical model without any shape terms (no gap/coil curve choice, no Xmax) too.
  SetDriverInt(Driver(), kFieldMotorModel, 0);
  SetDriverInt(Driver(), kFieldBlSlope, 3);
  Text(kFieldCoilHeight, 12.0);
  ASSERT_EQ(Run(0), 0);
  EXPECT_LT(ThdLastRun.thd[375], 0.05f);
}

TEST_F(ThdEstimate, CollapsedForceFactorDrawsNoBarsAndTopLineTicks) {
  Text(kFieldBl, 0.005);
  ASSERT_EQ(Run(0), 0);
  EXPECT_TRUE(std::isnan(ThdLastRun.thd[0]));
  EXPECT_EQ(Count(bar_, kBar), 0);
  // Ticks on the top line only: every column 79..830 at y = 10, nothing below.
  for (int32_t x = 80; x <= 829; ++x) ASSERT_EQ(curve_.Pixel(x, 10), kCurve) << x;
  for (int32_t y = 11; y < 311; ++y) ASSERT_NE(curve_.Pixel(400, y), kCurve) << y;
  EXPECT_STREQ(ThdLegendState.rows[0].text, "0 Sealed, 10.00 W");
}

TEST_F(ThdEstimate, BarsOfFundamentalAndThirdHarmonic) {
  ASSERT_EQ(Run(0), 0);
  // The fundamental's bar is 140 pixels high at x 42..51.
  EXPECT_EQ(bar_.Pixel(47, 23), kBar);
  EXPECT_NE(bar_.Pixel(47, 21), kBar);
  const double ratio = ThdLastRun.spectrum[3] / ThdLastRun.spectrum[1];
  const int32_t top = int32_t(162.0 - 140.0 * ratio);
  if (top < 160) EXPECT_EQ(bar_.Pixel(79, top + 1), kBar);
  EXPECT_NE(bar_.Pixel(79, top - 2), kBar);
}

struct Refusal {
  const char* what;
  int32_t configuration;
  double width;
  double x3, y3;  // driver 3 (drivers 1 and 2 at (10, 30) and (30, 30))
  const char* message;
};

TEST_F(ThdEstimate, BaffleChecksInTheirOrder) {
  const Refusal cases[] = {
      {"narrow baffle", 0, 4.0, 20, 10, "Enclosure Geometry Data Error"},
      {"widest baffle", 0, 200.0, 20, 10, nullptr},
      {"too wide", 0, 200.5, 20, 10, "Enclosure Geometry Data Error"},
      {"driver 3 at the edge", 3, 40.0, 2.4, 10, "Driver 3 Geometry Data Error"},
      {"driver 3 on driver 1", 3, 40.0, 10, 30, "Driver's Distance Data Error"},
  };
  for (const Refusal& c : cases) {
    plat::ClearMessageBoxRecord();
    design_.Write(Driver());
    Text(27959, c.width);
    Text(27981, 10.0);
    Text(27992, 30.0);
    Text(28003, 30.0);
    Text(28014, 30.0);
    Text(28025, c.x3);
    Text(28036, c.y3);
    Text(28047, 20.0);
    Text(28058, 50.0);
    SetDriverInt(Driver(), kFieldConfiguration, c.configuration);
    const ThdLegendTable before = ThdLegendState;
    EXPECT_EQ(Run(0), c.message ? 1 : 0) << c.what;
    EXPECT_EQ(LastMessage(), c.message ? c.message : "") << c.what;
    if (c.message) EXPECT_EQ(std::memcmp(&before, &ThdLegendState, sizeof before), 0) << c.what;
  }
  // Both drivers of a pair on one point: the distance before any position.
  plat::ClearMessageBoxRecord();
  design_.Write(Driver());
  SetDriverInt(Driver(), kFieldConfiguration, 1);
  Text(28003, 20.0);
  Text(28014, 30.0);
  EXPECT_EQ(Run(0), 1);
  EXPECT_EQ(LastMessage(), "Driver's Distance Data Error");
  // A rear Qb below 1: silent.
  plat::ClearMessageBoxRecord();
  design_.Write(Driver());
  Text(kFieldRearQb, 0.9);
  EXPECT_EQ(Run(0), 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

struct LimitCase {
  const char* what;
  int32_t type;
  double stuffing, length;
  int32_t result;
  const char* message;
};

TEST_F(ThdEstimate, LimitsOfLinesHornsAndFrames) {
  const LimitCase cases[] = {
      {"line at its limits", 8, 90.0, 5.0, 0, nullptr},
      {"line overstuffed", 8, 90.5, 2.0, 1, "Line Overstuffed or Too Long"},
      {"line too long", 8, 10.0, 5.01, 1, "Line Overstuffed or Too Long"},
      {"line with negative stuffing", 8, -1.0, 2.0, 1, nullptr},
      {"TL-vented at 5 kg/m^3", 10, 5.0, 2.0, 0, nullptr},
      {"TL-vented at 6 kg/m^3", 10, 6.0, 2.0, 1, "Line Overstuffed or Too Long"},
      {"horn of 20 m", 9, 2.0, 20.0, 0, nullptr},
      {"horn of 20.5 m", 9, 2.0, 20.5, 1, "Horn Overstuffed or Too Long"},
      {"U-frame too long", 11, 2.0, 10.5, 1, "Box Overstuffed or Too Long"},
      {"H-frame overstuffed", 12, 91.0, 1.0, 1, "Box Overstuffed or Too Long"},
  };
  for (const LimitCase& c : cases) {
    plat::ClearMessageBoxRecord();
    design_.Write(Driver());
    Text(kFieldLineStuffing, c.stuffing);
    Text(kFieldLineLength, c.length);
    Text(kFieldLineTaper, 1.0);
    Text(kFieldFrontVb, 20.0);
    Text(kFieldFrontQb, 5.0);
    Text(kFieldFrontFb, 40.0);
    Text(kFieldPortQp, 10.0);
    Text(kFieldPortDiameter, 60.0);
    Text(kFieldHornFlare, 0.1);
    Text(kFieldHornThroat, 0.5);
    SetDriverInt(Driver(), kFieldHornType, kHornExponential);
    Text(27688, 0.3);
    Text(27699, 0.4);
    EXPECT_EQ(Run(c.type), c.result) << c.what;
    EXPECT_EQ(LastMessage(), c.message ? c.message : "") << c.what;
  }
}

TEST_F(ThdEstimate, HornRefusals) {
  Text(kFieldLineStuffing, 1.0);
  Text(kFieldLineLength, 3.0);
  Text(kFieldHornFlare, 2.0);
  Text(kFieldHornThroat, 0.5);
  SetDriverInt(Driver(), kFieldHornType, kHornTractrix);
  const ThdLegendTable before = ThdLegendState;
  EXPECT_EQ(Run(9), 0);
  EXPECT_EQ(LastMessage(), "Option Not Implemented In This Release");
  EXPECT_EQ(std::memcmp(&before, &ThdLegendState, sizeof before), 0);
  EXPECT_EQ(Count(curve_, kCurve), 0);
  plat::ClearMessageBoxRecord();
  // A flare that takes the mouth area beyond the number range: refused, not drawn.
  SetDriverInt(Driver(), kFieldHornType, kHornExponential);
  Text(kFieldHornFlare, 60.0);
  Text(kFieldLineLength, 19.0);
  EXPECT_EQ(Run(9), 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // A hyperbolic horn without its cut-off.
  SetDriverInt(Driver(), kFieldHornType, kHornHyperbolic);
  Text(kFieldHornFlare, 0.5);
  Text(kFieldLineLength, 3.0);
  EXPECT_EQ(Run(9), 1);
  Text(kFieldHornF3, 40.0);
  EXPECT_EQ(Run(9), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(ThdEstimate, EveryTypeDrawsItsRunWithItsLegendLine) {
  const char* names[kThdEnclosureTypes] = {
      "Sealed", "Vented",    "BP1",       "BP2",      "BP3",     "BP4",     "BP5",
      "PR",     "T-Line",    "HORN",      "TL-Vented", "U-Dipole", "H-Dipole"};
  const struct {
    int32_t field;
    double value;
  } texts[] = {{kFieldRearFb, 35.0},     {kFieldFrontVb, 20.0},       {kFieldFrontQb, 5.0},
               {kFieldFrontFb, 60.0},    {kFieldPortQp, 10.0},        {kFieldPortDiameter, 60.0},
               {kFieldRadiatorVap, 40.0}, {kFieldRadiatorFp, 25.0},   {kFieldLineLength, 1.5},
               {kFieldLineStuffing, 4.0}, {kFieldLineTaper, 1.0},      {kFieldHornFlare, 1.5},
               {kFieldHornThroat, 0.5},   {27688, 0.3},                {27699, 0.5}};
  for (const auto& t : texts) Text(t.field, t.value);
  SetDriverInt(Driver(), kFieldHornType, kHornExponential);
  for (int32_t type = 0; type < kThdEnclosureTypes; ++type) {
    ASSERT_EQ(Run(type), 0) << type;
    const std::string line = std::to_string(type) + " " + names[type] + ", 10.00 W";
    EXPECT_STREQ(ThdLegendState.rows[type % 11].text, line.c_str())
        << type;
    int32_t finite = 0;
    for (int32_t i = 0; i < kGridPoints; ++i) finite += std::isfinite(ThdLastRun.thd[i]);
    EXPECT_EQ(finite, kGridPoints) << type;
    EXPECT_GT(ThdLastRun.thd[0], 0.0f) << type;
  }
  // The twelfth and thirteenth runs took over the ring's first two lines.
  EXPECT_STREQ(ThdLegendState.rows[0].text, "11 U-Dipole, 10.00 W");
  EXPECT_STREQ(ThdLegendState.rows[1].text, "12 H-Dipole, 10.00 W");
  EXPECT_EQ(ThdLegendState.labelThreshold, 140);
}

}  // namespace
}  // namespace kv
