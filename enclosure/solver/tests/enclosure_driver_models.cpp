// The driver models the members read: the mechanical motor's coefficients, the hot voice coil
// at the simulated power and the voice-coil impedance models' entries, against values worked
// out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "enclosure/solver/motor_nonlinearity.h"
#include "enclosure/solver/tests/enclosure_fixture.h"
#include "enclosure/solver/voice_coil_models.h"

namespace kv::testing {
namespace {

class DriverModelsTest : public EnclosureTest {};

struct MotorRow {
  const char* name;
  double hg, hc, xmax;
  int32_t blSlope, casSlope, casType;
  double m[10];  // hg, hc, m2..m9
};

const MotorRow kMotorRows[] = {
    // Overhung 6 / 12, "Medium": o = 3, r = 2; Xmax 4, "Progressive" "Medium".
    {"overhung",
     6,
     12,
     4,
     1,
     1,
     0,
     {6, 12, 14 / std::sqrt(13.0), 15.5 / std::sqrt(13.0), 0.001 / 3, 0.001 / 3,
      5 / std::sqrt(14.0), 16 / std::sqrt(14.0), 0.00025, 0.00025}},
    // Underhung 10 / 6: u = 0.9 + 2 = 2.9; "Regressive" "Steep".
    {"underhung",
     10,
     6,
     4,
     3,
     2,
     2,
     {10, 6, 4 / std::sqrt(4.9), 15 / std::sqrt(4.9), 0.025 / 8.41, 0.00005 / 2.9,
      5 / std::sqrt(14.0), 11 / std::sqrt(14.0), 0.00025, 0.00025}},
    // Equal heights take the underhung terms with u = 0.15 hc.
    {"equal",
     8,
     8,
     0,
     0,
     0,
     0,
     {8, 8, 4 / std::sqrt(3.2), 15 / std::sqrt(3.2), 0.025 / 1.44, 0.00005 / 1.2, 0, 0, 0, 0}},
    // "Future Use" with an overhung coil and the "Default" Cas type: linear terms.
    {"future use", 6, 12, 4, 3, 1, 3, {6, 12, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"no heights",
     0,
     12,
     4,
     1,
     1,
     1,
     {0, 12, 0, 0, 0, 0, 5 / std::sqrt(14.0), 13 / std::sqrt(14.0), 0.00025, 0.00025}},
};

void SetMotor(DriverRecord& r, const MotorRow& row) {
  Text(r, kFieldGapHeight, row.hg);
  Text(r, kFieldCoilHeight, row.hc);
  Text(r, kFieldXmax, row.xmax);
  SetDriverInt(r, kFieldBlSlope, row.blSlope);
  SetDriverInt(r, kFieldCasSlope, row.casSlope);
  SetDriverInt(r, kFieldCasType, row.casType);
}

TEST_F(DriverModelsTest, MotorCoefficientsByGeometryAndShape) {
  for (const MotorRow& row : kMotorRows) {
    SCOPED_TRACE(row.name);
    // Every row comes after a driver with terms in every group: none of them may survive.
    SetMotor(Driver(), kMotorRows[0]);
    ASSERT_EQ(ComputeMotorNonlinearity(), 0);
    SetMotor(Driver(), row);
    ASSERT_EQ(ComputeMotorNonlinearity(), 0);
    for (int32_t k = 0; k < kMotorCoefficientCount; ++k)
      EXPECT_NEAR(MotorNonlinearityCoefficients[k], row.m[k], 1e-6 * std::fabs(row.m[k]) + 1e-9)
          << "coefficient " << k;
  }
}

TEST_F(DriverModelsTest, LinearTermsLeaveForceFactorAndComplianceAlone) {
  SetMotor(Driver(), kMotorRows[3]);
  ComputeMotorNonlinearity();
  const MotorModelTerms t = CurrentMotorModelTerms(0);
  for (float x : {0.0f, 1.0f, 7.5f}) {
    EXPECT_FLOAT_EQ(MotorForceFactor(t, 8.0f, x, 0.0f), 8.0f);
    EXPECT_FLOAT_EQ(MotorCompliance(t, 2e-6f, x, 0.0f), 2e-6f);
  }
}

// Model 2's compliance against hand values: a quartic at or below 0 is the plain
// exp(B4 d^4 + B2 d^2 + B1 d); a positive quartic with a negative quadratic follows it up to
// the turning point d^2 = -B2 / (2 B4) and stays at its least, exp(-B2^2 / (4 B4)), beyond it,
// so the compliance never rises again further out. The shift BS moves d = x - BS.
TEST_F(DriverModelsTest, ExponentialModelHoldsAPositiveQuarticAtItsTurningPoint) {
  MotorModelTerms t;
  t.model = 2;
  t.blCas = BlCasModelTerms{};
  const struct {
    float b1, b2, b4, bs, x;
    double relative;  // Cas(x) / C0 by hand
  } kCases[] = {
      {0.0f, -0.02f, -0.0005f, 0.0f, 3.0f, std::exp(-0.18 - 0.0405)},
      {0.01f, -0.02f, 0.0f, 1.0f, -1.0f, std::exp(-0.08 - 0.02)},
      // B2 -0.015, B4 1.125e-4: the turning point at d^2 = 66.67 (8.165 mm), the least
      // exp(-0.015^2 / 4.5e-4) = exp(-0.5).
      {0.0f, -0.015f, 1.125e-4f, 0.0f, 4.0f, std::exp(-0.24 + 0.0288)},
      {0.0f, -0.015f, 1.125e-4f, 0.0f, 8.0f, std::exp(-0.96 + 0.4608)},
      {0.0f, -0.015f, 1.125e-4f, 0.0f, 12.0f, std::exp(-0.5)},
      {0.0f, -0.015f, 1.125e-4f, 0.0f, -20.0f, std::exp(-0.5)},
      {0.0f, -0.015f, 1.125e-4f, 2.0f, 14.0f, std::exp(-0.5)},
  };
  for (const auto& c : kCases) {
    t.blCas.b1 = c.b1;
    t.blCas.b2 = c.b2;
    t.blCas.b4 = c.b4;
    t.blCas.bs = c.bs;
    EXPECT_NEAR(MotorCompliance(t, 2e-6f, c.x, 0.0f), 2e-6 * c.relative, 2e-6 * 1e-5)
        << c.b4 << " at " << c.x;
  }
  // Falling all the way out: never above its value nearer the rest position.
  t.blCas.b1 = 0.0f;
  t.blCas.bs = 0.0f;
  float last = 2e-6f;
  for (float x = 0.0f; x <= 30.0f; x += 0.25f) {
    const float c = MotorCompliance(t, 2e-6f, x, 0.0f);
    EXPECT_LE(c, last) << x;
    last = c;
  }
}

struct HeatRow {
  const char* name;
  int32_t configuration;
  const char* magnet;
  double v;   // drive voltage the coil sees: sqrt(Pin Zmin), Pin per driver
  double t2;  // magnet rise solving k T2^2 + a T2 = Rmt V^2 / Re
  double g;
};

TEST_F(DriverModelsTest, HotCoilAtTheSimulatedPower) {
  // Re 4, Zmin 4 (a = 1), k 0.004, Rtot 2, Rmt 0.5, Pin 100 W.
  const HeatRow rows[] = {
      {"single Alnico", 0, "Alnico 5", 20.0, 0.0, 0.175},
      {"series pair, each driver a quarter", 2, "Ceramic 5", 10.0, 0.0, 0.023},
      {"four drivers", 3, "Crumax 355", 10.0, 0.0, 0.11},
      {"parallel pair", 1, "Default", 20.0, 0.0, 0.0},
  };
  for (const HeatRow& row : rows) {
    SCOPED_TRACE(row.name);
    DriverRecord& r = Driver();
    Text(r, kFieldRe, 4.0);
    Text(r, kFieldQes, 0.4);
    Text(r, kFieldBl, 10.0);
    Text(r, kFieldEfficiency, 90.0);
    Text(r, kFieldRvc, 1.5);
    Text(r, kFieldRmt, 0.5);
    Text(r, kFieldRtot, 2.0);
    Text(r, kFieldKtmp, 0.004);
    Text(r, kFieldZmin, 4.0);
    Text(r, kFieldPin, 100.0);
    CopyFieldText(DriverField(r, kFieldMagnetType), kMagnetTypeBytes, row.magnet);
    SetDriverInt(r, kFieldConfiguration, row.configuration);
    ASSERT_EQ(ComputePowerCompression(), 0);
    const double k = 0.004, a = 1.0, re = 4.0;
    const double t1 = (PowerCompressionResult.reHot / re - 1.0) / k;
    EXPECT_NEAR(k * t1 * t1 + a * t1, 2.0 * row.v * row.v / re, 1e-3 * row.v * row.v);
    // The magnet's rise by the quadratic formula worked here.
    const double c = 0.5 * row.v * row.v / re;
    const double t2 = (-a + std::sqrt(a * a + 4.0 * k * c)) / (2.0 * k);
    const double flux = 1.0 - 0.01 * row.g * t2;
    EXPECT_NEAR(PowerCompressionResult.blHot, 10.0 * flux, 1e-4);
    EXPECT_NEAR(PowerCompressionResult.qesHot, (1.0 + k * t1) * 0.4 / (flux * flux), 1e-4);
    EXPECT_NEAR(PowerCompressionResult.levelDb,
                90.0 + 10.0 * std::log10(t1 / ((1.0 + k * t1) * 2.0)) - 20.0 * std::log10(flux),
                1e-3);
  }
}

// From the least drive Pin takes (a microwatt) up to 100 W the coil's rise is the positive root
// of k T^2 + a T = Rtot V^2 / Re by the quadratic formula in double, which tends to Rtot Pin (the ohmic heat
// through the thermal resistance) as the drive vanishes; the level at Pin is the 1 W
// sensitivity plus 10 log10 Pin there, never the -inf of a rise lost to cancellation.
TEST_F(DriverModelsTest, ASmallDriveHeatsTheCoilByItsThermalResistance) {
  // Re 4, Zmin 6 (a = 1.5), k 0.004, Rtot 2, Rmt 0.5, 90 dB at 1 W.
  DriverRecord& r = Driver();
  for (const auto& [field, value] :
       {std::pair{kFieldRe, 4.0}, {kFieldQes, 0.4}, {kFieldBl, 10.0}, {kFieldEfficiency, 90.0},
        {kFieldRvc, 1.5}, {kFieldRmt, 0.5}, {kFieldRtot, 2.0}, {kFieldKtmp, 0.004},
        {kFieldZmin, 6.0}})
    Text(r, field, value);
  const double k = 0.004, a = 1.5, re = 4.0, rtot = 2.0;
  for (const double pin : {1e-6, 1e-4, 0.01, 1.0, 100.0}) {
    SCOPED_TRACE(pin);
    Text(r, kFieldPin, pin);
    VoiceCoilHeat h;
    ASSERT_EQ(HeatVoiceCoil(r, ThermalModelOptions{}, h), 0);
    const double c = rtot * pin * 6.0 / re;
    const double t1 = (-a + std::sqrt(a * a + 4.0 * k * c)) / (2.0 * k);
    EXPECT_NEAR(h.coilRise, t1, 1e-5 * t1);
    if (pin <= 1e-4) {
      EXPECT_NEAR(h.coilRise, rtot * pin, 1e-3 * rtot * pin);
      EXPECT_NEAR(h.hot.levelDb, 90.0 + 10.0 * std::log10(pin), 1e-3);
    }
    EXPECT_TRUE(std::isfinite(h.hot.levelDb));
  }
}

// The heat needs Pin, Zmin, Ktmp, Rtot and Re, and Rmt where the magnet's flux falls with its
// temperature: each missing one is named and nothing is written. Rvc, the efficiency (only the
// level's), Qes (only the hot Qe's) and Rmt of a default magnet are not needed: the coil heats.
TEST_F(DriverModelsTest, PowerCompressionNeedsWhatTheHeatNeeds) {
  DriverRecord& r = Driver();
  const struct {
    int32_t missing;
    const char* magnet;
    const char* named;  // null: heated
  } rows[] = {
      {kFieldPin, "Default", "Input Power Pin"},
      {kFieldZmin, "Default", "Minimum Impedance Zmin"},
      {kFieldKtmp, "Default", "Resistance Increase Ktmp"},
      {kFieldRtot, "Default", "Thermal Resistance Rtot"},
      {kFieldRe, "Default", "DC Resistance Re"},
      {kFieldRmt, "Alnico 5", "Thermal Resistance Rmt"},
      {kFieldRmt, "Default", nullptr},
      {kFieldRvc, "Alnico 5", nullptr},
      {kFieldEfficiency, "Alnico 5", nullptr},
      {kFieldQes, "Alnico 5", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.missing << " " << row.magnet);
    for (int32_t f : {kFieldRe, kFieldQes, kFieldBl, kFieldEfficiency, kFieldRvc, kFieldRmt,
                      kFieldRtot, kFieldKtmp, kFieldZmin, kFieldPin})
      Text(r, f, 1.0);
    CopyFieldText(DriverField(r, kFieldMagnetType), kMagnetTypeBytes, row.magnet);
    PowerCompressionResult = {1.0f, 2.0f, 3.0f, 4.0f};
    Text(r, row.missing, 0.0);
    const char* named = MissingThermalValue(r, ThermalModelOptions{});
    if (row.named != nullptr) {
      ASSERT_NE(named, nullptr);
      EXPECT_STREQ(named, row.named);
      EXPECT_EQ(ComputePowerCompression(), 3);
      EXPECT_EQ(PowerCompressionResult.reHot, 2.0f);
      continue;
    }
    EXPECT_EQ(named, nullptr);
    ASSERT_EQ(ComputePowerCompression(), 0);
    // Pin 1 W into Zmin 1 ohm, Re 1, k 1, Rtot 1: T^2 + T = 1, T = (sqrt 5 - 1) / 2, and Re
    // grows by 1 + T.
    EXPECT_NEAR(PowerCompressionResult.reHot, (1.0 + std::sqrt(5.0)) / 2.0, 1e-5);
  }
  // The analyser shows the level, the hot Qe, the magnet's rise and BL: it needs them all.
  Text(r, kFieldEfficiency, 0.0);
  EXPECT_STREQ(MissingThermalValue(r, ThermalModelOptions{true, true}), "Efficiency 1W/1m");
}

struct DriverCoilRow {
  const char* name;
  int32_t model;
  int32_t emptyOffset;  // a text or float set to 0, or 0 for none
  bool emptyIsFloat;
  int32_t expected;
};

TEST_F(DriverModelsTest, ImpedanceModelEntriesComplete) {
  const DriverCoilRow rows[] = {
      {"L-R complete", kCoilExpandedLR, 0, false, 0},
      {"L-R with R3 at 0 %", kCoilExpandedLR, kFieldModelR1 + 44, false, 1},
      {"motor impedance complete", kCoilMotorImpedance, 0, false, 0},
      {"motor impedance with Xi 0", kCoilMotorImpedance, kFieldModelKr + 33, false, 1},
      // The semi-inductance model stands on its own values, not on the motor terms.
      {"semi-inductance without motor terms", kCoilSemiInductance, kFieldModelKr, false, 0},
      {"semi-inductance with Rss 0", kCoilSemiInductance, kFieldSemiRss, true, 1},
      {"semi-inductance with Ke 0", kCoilSemiInductance, kFieldSemiKe, true, 1},
  };
  for (const DriverCoilRow& row : rows) {
    SCOPED_TRACE(row.name);
    VentedDesign v;
    SetVented(v);
    DriverRecord& r = Driver();
    for (int32_t n = 0; n < 4; ++n) Text(r, kFieldModelKr + 11 * n, 0.5 + n);
    SetDriverInt(r, kFieldVoiceCoilModel, row.model);
    if (row.emptyOffset != 0) {
      if (row.emptyIsFloat)
        SetDriverFloat(r, row.emptyOffset, 0.0f);
      else
        Text(r, row.emptyOffset, 0.0);
    }
    EXPECT_EQ(ComputeSemiInductanceModel(), row.expected);
  }
}

TEST_F(DriverModelsTest, LrSectionsScaleWithTheWiring) {
  // Le(1kHz) 0.8 mH, Ze(10kHz) 6 ohm, sections 10 %, 20 %, 30 %, 40 % of each.
  const struct {
    int32_t configuration, isobaric;
    double factor;
  } rows[] = {{0, 0, 1.0}, {1, 0, 0.5}, {2, 0, 2.0}, {3, 0, 1.0}, {2, 1, 1.0}};
  for (const auto& row : rows) {
    DriverRecord& r = Driver();
    SetDriverInt(r, kFieldVoiceCoilModel, kCoilExpandedLR);
    SetDriverInt(r, kFieldConfiguration, row.configuration);
    SetDriverInt(r, kFieldIsobaric, row.isobaric);
    Text(r, kFieldModelLe1k, 0.8);
    Text(r, kFieldModelZe10k, 6.0);
    for (int32_t n = 0; n < 4; ++n) {
      Text(r, kFieldModelR1 + 22 * n, 10.0 * (n + 1));
      Text(r, kFieldModelL1 + 22 * n, 10.0 * (n + 1));
    }
    ASSERT_EQ(ComputeSemiInductanceModel(), 0);
    for (int32_t n = 0; n < 4; ++n) {
      EXPECT_NEAR(SemiInductanceCoefficients[n], 0.6 * (n + 1) * row.factor, 1e-5);
      EXPECT_NEAR(SemiInductanceCoefficients[4 + n], 0.00008 * (n + 1) * row.factor, 1e-9);
    }
  }
}

}  // namespace
}  // namespace kv::testing
