// The distortion members drawn into pictures of the dialog's sizes: the excursion ramp and the
// THD against the closed forms of the sealed box and the cubic motor, the undistorted motor,
// the collapse of BL, the checks and their messages in their order, the limits of the line,
// horn and dipole members, and one run of every type with its legend line.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>

#include "crossover/solver/circuit_transfer.h"
#include "enclosure/solver/enclosure_services.h"
#include "enclosure/solver/horn_family.h"
#include "enclosure/solver/tests/enclosure_fixture.h"
#include "enclosure/solver/tests/piston_fixture.h"
#include "enclosure/screens/tests/thd_estimate_support.h"
#include "enclosure/screens/thd_engine.h"
#include "numerics/constants.h"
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
  // Valid texts of every type: a rear tuning of 35 Hz; a front chamber of 20 l (Qb 5, tuned
  // 60 Hz) with a 60 mm port (Qp 10); a radiator of Vap 40 l tuned 25 Hz; lines and horns of
  // 1.5 m at the given stuffing, of the cone's area; horns of flare 1.5 and throat 0.5 Sd;
  // dipole frames 0.3 m wide with an H-frame first channel of 0.5 m.
  void SetEveryBox(double stuffing) {
    const struct {
      int32_t field;
      double value;
    } texts[] = {{kFieldRearFb, 35.0},
                 {kFieldFrontVb, 20.0},
                 {kFieldFrontQb, 5.0},
                 {kFieldFrontFb, 60.0},
                 {kFieldPortQp, 10.0},
                 {kFieldPortDiameter, 60.0},
                 {kFieldRadiatorVap, 40.0},
                 {kFieldRadiatorFp, 25.0},
                 {kFieldLineLength, 1.5},
                 {kFieldLineStuffing, stuffing},
                 {kFieldLineTaper, 1.0},
                 {kFieldHornFlare, 1.5},
                 {kFieldHornThroat, 0.5},
                 {27688, 0.3},
                 {27699, 0.5}};
    for (const auto& t : texts) Text(t.field, t.value);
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

constexpr plat::Colour kEstimateCurve = plat::Rgb(0, 0, 164);
constexpr plat::Colour kEstimateBar = plat::Rgb(255, 60, 60);

TEST_F(ThdEstimate, SealedExcursionAndThdFollowTheClosedForms) {
  ASSERT_EQ(Run(0), 0);
  for (int32_t i : {0, 120, 300, 520, 749}) {
    const double f = FrequencyGrid[i];
    const double x = design_.Excursion(f);
    EXPECT_NEAR(ThdLastRun.excursion[i], x, 2e-3 * x) << f;
    const double thd = design_.Thd(x);
    EXPECT_NEAR(ThdLastRun.thd[i], thd, 0.03 + 2e-3 * thd) << f << " " << x;
  }
  // Some grid point far from the linear range, to show the cubic itself is measured.
  EXPECT_GT(design_.Thd(design_.Excursion(FrequencyGrid[0])), 5.0);
  // The last point's spectrum: only bins 1 and 3 stand out.
  const float* s = ThdLastRun.spectrum;
  for (int32_t m = 2; m < 32; ++m)
    if (m != 3) {
      EXPECT_LT(s[m], 0.002 * s[1] + 1e-6) << m;
    }
}

TEST_F(ThdEstimate, UndistortedMotorLeavesOnlyTheLeakage) {
  PreferencesRecordPtr->volterraFitted[3] = 0.0f;
  ASSERT_EQ(Run(0), 0);
  for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_LT(ThdLastRun.thd[i], 0.05f) << i;
  // The curve runs along the bottom line.
  EXPECT_EQ(curve_.Pixel(400, 309), kEstimateCurve);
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
  EXPECT_EQ(Count(bar_, kEstimateBar), 0);
  // Ticks on the top line only: every column 79..830 at y = 10, nothing below.
  for (int32_t x = 80; x <= 829; ++x) ASSERT_EQ(curve_.Pixel(x, 10), kEstimateCurve) << x;
  for (int32_t y = 11; y < 311; ++y) ASSERT_NE(curve_.Pixel(400, y), kEstimateCurve) << y;
  EXPECT_STREQ(ThdLegendState.rows[0].text, "0 Sealed, 10.00 W");
}

TEST_F(ThdEstimate, BarsOfFundamentalAndThirdHarmonic) {
  ASSERT_EQ(Run(0), 0);
  // The fundamental's bar is 140 pixels high at x 42..51.
  EXPECT_EQ(bar_.Pixel(47, 23), kEstimateBar);
  EXPECT_NE(bar_.Pixel(47, 21), kEstimateBar);
  const double ratio = ThdLastRun.spectrum[3] / ThdLastRun.spectrum[1];
  const int32_t top = int32_t(162.0 - 140.0 * ratio);
  if (top < 160) {
    EXPECT_EQ(bar_.Pixel(79, top + 1), kEstimateBar);
  }
  EXPECT_NE(bar_.Pixel(79, top - 2), kEstimateBar);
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
    if (c.message) {
      EXPECT_EQ(std::memcmp(&before, &ThdLegendState, sizeof before), 0) << c.what;
    }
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

// A driver text the estimate needs and lacks is named by its label; nothing is drawn.
TEST_F(ThdEstimate, MissingDriverDataIsNamed) {
  const struct {
    const char* what;
    int32_t type;
    int32_t field;
    double value;
    const char* message;
  } cases[] = {
      {"sealed without gap height", 0, kFieldGapHeight, 0.0,
       "THD Not Estimated:\nMagnetic Gap Height Must Be Above 0"},
      {"vented without coil height", 1, kFieldCoilHeight, -2.0,
       "THD Not Estimated:\nVoice Coil Height Must Be Above 0"},
      {"H-frame without Re", 12, kFieldRe, 0.0, "THD Not Estimated:\nDC Resistance Re Must Be Above 0"},
      {"BP1 without Fs", 2, kFieldFs, 0.0, "THD Not Estimated:\nFree Air Res. Fs Must Be Above 0"},
      {"sealed with Rg below 0", 0, kFieldRg, -0.5, "THD Not Estimated:\nRg Must Not Be Below 0"},
  };
  for (const auto& c : cases) {
    plat::ClearMessageBoxRecord();
    design_.Write(Driver());
    SetEveryBox(2.0);
    Text(c.field, c.value);
    const ThdLegendTable before = ThdLegendState;
    EXPECT_EQ(Run(c.type), 1) << c.what;
    EXPECT_EQ(LastMessage(), c.message) << c.what;
    EXPECT_EQ(std::memcmp(&before, &ThdLegendState, sizeof before), 0) << c.what;
  }
  // Both heights and the mass gone: one message names all three.
  plat::ClearMessageBoxRecord();
  design_.Write(Driver());
  Text(kFieldGapHeight, 0.0);
  Text(kFieldCoilHeight, 0.0);
  Text(kFieldMms, 0.0);
  EXPECT_EQ(Run(0), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(LastMessage(),
            "THD Not Estimated:\nDynamic Mass, Magnetic Gap Height, Voice Coil Height Must Each "
            "Be Above 0");
}

// The estimate heats the coil where the driver gives thermal data. Data given in part, without
// a value the heat needs, is named and refused rather than run cold; Rvc and the efficiency at
// 0 are not needed, and the hot coil (Re up by (1 + sqrt 5) / 2 at 100 W into 6 ohm, k 0.004,
// Rtot 2.5 K/W) draws less current from the same voltage: less excursion.
TEST_F(ThdEstimate, ThermalDataGivenInPartIsNamed) {
  Text(kFieldPin, 100.0);
  ASSERT_EQ(Run(0), 0);
  const float cold = ThdLastRun.excursion[0];
  Text(kFieldRtot, 2.5);
  Text(kFieldZmin, design_.re);
  Text(kFieldKtmp, 0.0);
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(Run(0), 1);
  EXPECT_EQ(LastMessage(), "Temperature Data Error (Resistance Increase Ktmp Not Given)");
  Text(kFieldKtmp, 0.004);
  Text(kFieldRvc, 0.0);
  Text(kFieldEfficiency, 0.0);
  plat::ClearMessageBoxRecord();
  ASSERT_EQ(Run(0), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_LT(ThdLastRun.excursion[0], 0.9f * cold);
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
      {"H-frame at its limits", 12, 90.0, 10.0, 0, nullptr},
      {"U-frame without stuffing", 11, 0.0, 2.0, 0, nullptr},
      {"U-frame with negative stuffing", 11, -1.0, 2.0, 1, nullptr},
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
  EXPECT_EQ(Count(curve_, kEstimateCurve), 0);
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
  const char* names[kThdEnclosureTypes] = {"Sealed",    "Vented",   "BP1",     "BP2",    "BP3",
                                           "BP4",       "BP5",      "PR",      "T-Line", "HORN",
                                           "TL-Vented", "U-Dipole", "H-Dipole"};
  SetEveryBox(4.0);
  SetDriverInt(Driver(), kFieldHornType, kHornExponential);
  for (int32_t type = 0; type < kThdEnclosureTypes; ++type) {
    ASSERT_EQ(Run(type), 0) << type;
    const std::string line = std::to_string(type) + " " + names[type] + ", 10.00 W";
    EXPECT_STREQ(ThdLegendState.rows[type % 11].text, line.c_str()) << type;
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

// The drivers of a configuration share the box: each real cone moves as the single driver in
// its share of the box at its own share of the power (all of it in parallel, a quarter in
// series), times the mutual coupling sqrt(1 + sin u / u), u = w d / 344, of each pair of
// neighbours (20 cm to driver 2, 25 cm to driver 3).
TEST_F(ThdEstimate, DriversOfAConfigurationAreEachTheSingleDriverInItsShare) {
  const struct {
    const char* name;
    int32_t configuration;
    double box, pin;
    bool third;
  } rows[] = {{"parallel pair", 1, 0.5, 1.0, false},
              {"series pair", 2, 0.5, 0.25, false},
              {"four in series-parallel", 3, 0.25, 0.25, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    design_.Write(Driver());
    Text(28003, 20.0);
    Text(28014, 50.0);
    Text(28025, 20.0);
    Text(28036, 5.0);
    Text(28047, 30.0);
    Text(28058, 40.0);
    SetDriverInt(Driver(), kFieldConfiguration, row.configuration);
    ASSERT_EQ(Run(0), 0);
    testing::ThdSealedDriver single = design_;
    single.vbLitres *= row.box;
    single.pin *= row.pin;
    for (int32_t i : {50, 400, 700}) {
      const double f = FrequencyGrid[i];
      auto coupling = [f](double d) {
        const double u = 2.0 * 3.14159265358979 * f * d / 344.0;
        return std::sqrt(1.0 + std::sin(u) / u);
      };
      const double x =
          single.Excursion(f) * coupling(0.2) * (row.third ? coupling(0.25) : 1.0);
      // The equivalent cone's radiation term counts once where each real cone has its own:
      // a few tenths of a per cent.
      EXPECT_NEAR(ThdLastRun.excursion[i], x, 5e-3 * x) << f;
    }
  }
}

// The crossover factor scales every pass's step; a solver that fails leaves the flat factor.
TEST_F(ThdEstimate, CrossoverFactorScalesTheExcursion) {
  SetDriverInt(Driver(), kFieldCrossoverOn, 1);
  EnclosureServices.solveCircuitResponse = [] {
    for (int32_t i = 0; i < kGridPoints; ++i) CircuitTransferBuffer[i] = {0.3f, -0.4f};
    return 0;
  };
  ASSERT_EQ(Run(0), 0);
  const double x = design_.Excursion(FrequencyGrid[300]);
  EXPECT_NEAR(ThdLastRun.excursion[300], 0.5 * x, 1e-3 * x);
  EnclosureServices.solveCircuitResponse = [] { return 1; };
  ASSERT_EQ(Run(0), 0);
  EXPECT_NEAR(ThdLastRun.excursion[300], x, 2e-3 * x);
}

// An empty line is lossless: Zin = Z0 (Zr + j Z0 tan kl) / (Z0 + j Zr tan kl), Z0 = rho c / S,
// closed by the baffled piston (rho c / S) (1 - 2 J1(2ka) / 2ka + j 2 H1(2ka) / 2ka).
TEST_F(ThdEstimate, EmptyTransmissionLineIsTheLosslessLine) {
  Text(kFieldLineStuffing, 0.0);
  Text(kFieldLineLength, 2.0);
  Text(kFieldLineTaper, 0.8);
  ASSERT_EQ(Run(8), 0);
  const double pi = 3.14159265358979, rho = 1.18, c = 344.0;
  const double sd = pi * 0.1 * 0.1, s = 0.8 * sd, a = std::sqrt(s / pi);
  const double mas = 0.030 / (sd * sd), cas = 0.050 / (rho * c * c),
               ws = 1.0 / std::sqrt(mas * cas);
  const double rt = 6.5, bl = 10.0;
  for (int32_t i : {100, 350, 600}) {
    const double f = FrequencyGrid[i], w = 2.0 * pi * f, k = w / c;
    const std::complex<double> j(0.0, 1.0);
    const std::complex<double> zr = kv::piston_fixture::PistonImpedance(rho * c, k, a, s);
    const double z0 = rho * c / s, t = std::tan(k * 2.0);
    const std::complex<double> zl = z0 * (zr + j * z0 * t) / (z0 + j * zr * t);
    const double ra = ws * mas / 5.0 + bl * bl / (sd * sd * rt) + rho * ws * ws / (2.0 * pi * c);
    const std::complex<double> z = std::complex<double>(ra, w * mas - 1.0 / (w * cas)) + zl;
    const double x =
        1000.0 * std::sqrt(2.0) * std::sqrt(10.0 * rt) * bl / (rt * sd) / (std::abs(z) * sd * w);
    EXPECT_NEAR(ThdLastRun.excursion[i], x, 3e-3 * x) << f;
  }
}

struct SilentCase {
  const char* what;
  int32_t type;
  int32_t field;
  double value;
  int32_t result;
};

// Checks that differ between the members, none with a message.
TEST_F(ThdEstimate, MemberChecksWithoutMessages) {
  const SilentCase cases[] = {
      {"vented with rear Qb 0.5", 1, kFieldRearQb, 0.5, 0},
      {"passive radiator with rear Qb 0.5", 7, kFieldRearQb, 0.5, 0},
      {"BP2 without its rear tuning", 3, kFieldRearFb, 0.0, 1},
      {"BP1 needs no rear tuning", 2, kFieldRearFb, 0.0, 0},
      {"conical horn without flare", 9, kFieldHornFlare, 0.0, 1},
      {"H-frame channel as long as the frame", 12, 27699, 1.5, 1},
      {"TL-vented without any port size", 10, kFieldDualPortDiameter, 0.0, 1},
      {"TL-vented on the second port size", 10, kFieldDualPortDiameter, 50.0, 0},
      {"band-pass without gap and coil heights", 5, kFieldGapHeight, 0.0, 0},
  };
  for (const SilentCase& c : cases) {
    plat::ClearMessageBoxRecord();
    design_.Write(Driver());
    SetEveryBox(2.0);
    SetDriverInt(Driver(), kFieldHornType, kHornConical);
    Text(kFieldPortDiameter, c.type == 10 ? 0.0 : 60.0);
    Text(c.field, c.value);
    EXPECT_EQ(Run(c.type), c.result) << c.what;
    EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << c.what;
  }
}

// The second port-size text stands for a port 1.414 times its size: 50 there is a 70.7 mm port.
TEST_F(ThdEstimate, SecondPortSizeIsScaledBySqrtTwo) {
  Text(kFieldRearFb, 35.0);
  Text(kFieldPortQp, 10.0);
  Text(kFieldPortDiameter, 70.7);
  ASSERT_EQ(Run(1), 0);
  const ThdRunRecord direct = ThdLastRun;
  Text(kFieldPortDiameter, 0.0);
  Text(kFieldDualPortDiameter, 50.0);
  ASSERT_EQ(Run(1), 0);
  for (int32_t i : {0, 200, 400, 749})
    EXPECT_NEAR(ThdLastRun.excursion[i], direct.excursion[i], 1e-5f * direct.excursion[i]) << i;
}

// The mechanical motor of an underhung coil (gap 8 mm, coil 8 mm) with the progressive
// compliance of Xmax 5 mm: the waveform of 100 passes climbing to the closed-form excursion,
// each sample shaped by v (1 - F1 A^P1) / (1 + F2 A^P2) (1 - F3 A^P3) / (1 + F4 A^P4), and a
// direct DFT of samples 1..64 with the program's sums.
TEST_F(ThdEstimate, MechanicalMotorShapesTheWaveform) {
  SetDriverInt(Driver(), kFieldMotorModel, 0);
  SetDriverInt(Driver(), kFieldCasType, 0);
  SetDriverInt(Driver(), kFieldCasSlope, 0);
  Text(kFieldXmax, 5.0);
  ASSERT_EQ(Run(0), 0);
  // The terms by the motor geometry: u = 0.15 hc + (hg - hc) / 2 = 1.2 mm for hg = hc = 8.
  const double u = 1.2, root = std::sqrt(u + 2.0), rootX = std::sqrt(5.0 + 10.0);
  const double p1 = 4.0 / root, p2 = 15.0 / root, f1 = 0.025 / (u * u), f2 = 0.00005 / u;
  const double p3 = 5.0 / rootX, p4 = 15.0 / rootX, f3 = 0.001 / 5.0, f4 = f3;
  for (int32_t i : {0, 60, 200}) {
    const double x = design_.Excursion(FrequencyGrid[i]);
    double wave[65] = {};
    for (int p = 1; p <= 100; ++p) {
      const double xp = x * p / 100.0;
      for (int n = 0; n <= 64; ++n) {
        const double v = xp * std::sin(n * 2.0 * kv::kExactPi / 64.0), a = std::fabs(v);
        wave[n] += 0.2 * v * (1.0 - f1 * std::pow(a, p1)) / (1.0 + f2 * std::pow(a, p2)) *
                   (1.0 - f3 * std::pow(a, p3)) / (1.0 + f4 * std::pow(a, p4));
      }
    }
    double bin[32];
    for (int m = 0; m < 32; ++m) {
      std::complex<double> sum;
      for (int k = 0; k < 64; ++k)
        sum += wave[k + 1] * std::polar(1.0, -2.0 * testing::kTestPi * m * k / 64.0);
      bin[m] = std::norm(sum);
    }
    double num = 0.0, den = 0.0;
    for (int m = 2; m <= 30; ++m) num += bin[m];
    for (int m = 1; m <= 29; ++m) den += bin[m];
    const double thd = 100.0 * std::sqrt(num / den);
    EXPECT_GT(thd, 0.5) << i;
    EXPECT_NEAR(ThdLastRun.thd[i], thd, 0.01 + 5e-3 * thd) << i << " x " << x;
  }
}

}  // namespace
}  // namespace kv
