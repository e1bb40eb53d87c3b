// The large-signal paths checked for their values: the force factor, the compliance and the
// port's loss that follow the excursion, integrated here over the drive ramp of the members (each of 100
// passes adds a hundredth of the excursion the driver's circuit gives with the force factor
// and compliance reached so far), and the hot voice coil of the thermal model worked by hand,
// which lowers the level at the same voltage by the current the hotter coil no longer draws.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "enclosure/solver/tests/enclosure_fixture.h"
#include "enclosure/solver/vented_family.h"

namespace kv::testing {
namespace enclosure_large_signal {

using cd = std::complex<double>;

// The vented design's cone mechanics with the suspension's compliance cms in place of its
// own (the box and port as the fixture writes them).
cd MechanicsWithCompliance(const VentedDesign& v, double w, double cms) {
  const cd j(0.0, 1.0);
  return VentedConeMechanics(v, w) - 1.0 / (j * w * v.Cms()) + 1.0 / (j * w * cms);
}

// The ramp of the passes at w: x (mm, peak) grown by a hundredth of the circuit's excursion
// with the force factor and compliance `motor` gives at the x reached.
double RampExcursion(const VentedDesign& v, double w,
                     const std::function<void(double x, double& bl, double& cms)>& motor) {
  const double e = std::sqrt(2.0 * v.pin * v.re);  // V, peak
  double x = 0.0, bl = v.Bl(), cms = v.Cms();
  for (int32_t k = 0; k < 100; ++k) {
    const cd u = e * bl / v.re / (MechanicsWithCompliance(v, w, cms) + bl * bl / v.re);
    x += 0.01 * 1000.0 * std::abs(u) / w;
    motor(x, bl, cms);
    if (bl < 0.01 || !(cms > 0.0)) break;
  }
  return x;
}

class LargeSignalTest : public EnclosureTest {
 protected:
  void SetUp() override {
    EnclosureTest::SetUp();
    design_.qms = 1000.0;  // the suspension's loss would follow the compliance
    design_.ql = 7.0;
    design_.qp = 20.0;
    design_.pin = 100.0;
    SetVented(design_);
  }
  // The cone excursion of the vented member at the bins checked.
  std::vector<float> Excursion() {
    EXPECT_EQ(ComputeVentedConeCurves(0), 0);
    return LastCurve(kKindConeExcursion);
  }
  VentedDesign design_;
};

const int32_t kLargeSignalBins[] = {150, 250, 330, 420};  // about 8, 20, 42 and 100 Hz

TEST_F(LargeSignalTest, ForceFactorAndComplianceFollowTheExcursionOfTheRamp) {
  // The polynomial motor: BL (1 + b1 x + b2 x^2), Cms (1 - k1 x - k2 x^2), x in mm.
  const struct {
    const char* name;
    float b1, b2, k1, k2;
    bool bl, cas;
  } rows[] = {
      {"BL(x)", -0.03f, -0.002f, 0.0f, 0.0f, true, false},
      {"Cas(x)", 0.0f, 0.0f, 0.03f, 0.001f, false, true},
  };
  const std::vector<float> linear = Excursion();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PreferencesRecordPtr->volterraFitted[0] = row.b1;
    PreferencesRecordPtr->volterraFitted[1] = row.b2;
    PreferencesRecordPtr->volterraFitted[2] = row.k1;
    PreferencesRecordPtr->volterraFitted[3] = row.k2;
    SetDriverInt(Driver(), kFieldMotorModel, 1);
    SetDriverInt(Driver(), kFieldIncludeBl, row.bl ? 1 : 0);
    SetDriverInt(Driver(), kFieldIncludeCas, row.cas ? 1 : 0);
    const std::vector<float> x = Excursion();
    bool changed = false;
    for (int32_t i : kLargeSignalBins) {
      const double w = 2.0 * kTestPi * FrequencyGrid[i];
      const double truth = RampExcursion(design_, w, [&](double xm, double& bl, double& cms) {
        if (row.bl) bl = design_.Bl() * (1.0 + row.b1 * xm + row.b2 * xm * xm);
        if (row.cas) cms = design_.Cms() * (1.0 - row.k1 * xm - row.k2 * xm * xm);
      });
      EXPECT_NEAR(x[i], truth, 5e-3 * truth) << "f " << FrequencyGrid[i];
      changed = changed || std::abs(x[i] - linear[i]) > 0.1 * linear[i];
    }
    EXPECT_TRUE(changed) << "the motor hardly acts at these bins";
  }
}

TEST_F(LargeSignalTest, HotCoilDrawsLessCurrentFromTheSameVoltage) {
  // The thermal model by hand: k T^2 + (Zmin / Re) T = Rtot V^2 / Re with V^2 = Pin Zmin. With
  // k 0.004, Zmin = Re = 6 ohm, Pin 100 W and Rtot 2.5 K/W: 0.004 T^2 + T = 250, so
  // T = (sqrt(5) - 1) / 0.008 = 154.5 K and Re grows by 1 + k T = (1 + sqrt(5)) / 2. A magnet
  // of the default type keeps its flux, so BL stays.
  DriverRecord& r = Driver();
  Text(r, kFieldKtmp, 0.004);
  Text(r, kFieldRtot, 2.5);
  Text(r, kFieldRmt, 1.0);
  Text(r, kFieldRvc, 1.0);
  Text(r, kFieldEfficiency, 90.0);
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const std::vector<float> cold = LastCurve(kKindSystemSpl);
  SetDriverInt(r, kFieldIncludeTemperature, 1);
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const std::vector<float> hot = LastCurve(kKindSystemSpl);
  const double heat = (1.0 + std::sqrt(5.0)) / 2.0;
  const double reHot = design_.re * heat, bl = design_.Bl();
  for (int32_t i = 100; i < kGridPoints; i += 80) {
    const double w = 2.0 * kTestPi * FrequencyGrid[i];
    // The radiated share of the cone's flow is the box's alone: the level moves with the
    // cone's velocity, e BL / Re behind the mechanics and the damping BL^2 / Re.
    const cd z = VentedConeMechanics(design_, w);
    const double ratio = std::abs((bl / reHot) / (z + bl * bl / reHot)) /
                         std::abs((bl / design_.re) / (z + bl * bl / design_.re));
    ASSERT_NEAR(hot[i] - cold[i], 20.0 * std::log10(ratio), 0.01) << "f " << FrequencyGrid[i];
  }
  // In the pass band the loss is nearly the full 20 log10(1.618) = 4.18 dB.
  EXPECT_LT(hot[kGridPoints - 1] - cold[kGridPoints - 1], -3.9);
}

// "Include Temperature" with each thermal value at 0 (not given) in turn: a value the heat does
// not need (Rvc; the efficiency, a level the members do not read; Rmt of a magnet that keeps
// its flux) leaves the same hot coil as above, 4.18 dB down in the pass band; a value it needs
// is named and the run refused, where the coil used to run cold without a word.
TEST_F(LargeSignalTest, EveryThermalValueAtZeroInTurnHeatsOrIsNamed) {
  DriverRecord& r = Driver();
  const auto full = [&r] {
    Text(r, kFieldKtmp, 0.004);
    Text(r, kFieldRtot, 2.5);
    Text(r, kFieldRmt, 1.0);
    Text(r, kFieldRvc, 1.0);
    Text(r, kFieldEfficiency, 90.0);
    CopyFieldText(DriverField(r, kFieldMagnetType), kMagnetTypeBytes, "Default");
  };
  full();
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const std::vector<float> cold = LastCurve(kKindSystemSpl);
  SetDriverInt(r, kFieldIncludeTemperature, 1);
  const double heat = (1.0 + std::sqrt(5.0)) / 2.0;
  const struct {
    const char* name;
    int32_t field;
    const char* magnet;
    const char* refusal;  // null: heated
  } rows[] = {
      {"Rvc", kFieldRvc, "Default", nullptr},
      {"efficiency", kFieldEfficiency, "Default", nullptr},
      {"Rmt, default magnet", kFieldRmt, "Default", nullptr},
      {"Rmt, Alnico magnet", kFieldRmt, "Alnico 5",
       "Temperature Data Error (Thermal Resistance Rmt Not Given)"},
      {"Rtot", kFieldRtot, "Default", "Temperature Data Error (Thermal Resistance Rtot Not Given)"},
      {"Ktmp", kFieldKtmp, "Default", "Temperature Data Error (Resistance Increase Ktmp Not Given)"},
      {"Zmin", kFieldZmin, "Default", "Temperature Data Error (Minimum Impedance Zmin Not Given)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    full();
    CopyFieldText(DriverField(r, kFieldMagnetType), kMagnetTypeBytes, row.magnet);
    const std::string zmin = DriverField(r, kFieldZmin);
    Text(r, row.field, 0.0);
    plat::ClearMessageBoxRecord();
    const int32_t next = EnclosureNextSlot[kKindSystemSpl];
    if (row.refusal != nullptr) {
      EXPECT_EQ(ComputeVentedResponseCurves(0), 1);
      EXPECT_EQ(Shown(), std::vector<std::string>{row.refusal});
      EXPECT_EQ(EnclosureNextSlot[kKindSystemSpl], next);  // no curve
    } else {
      ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
      EXPECT_TRUE(Shown().empty());
      const std::vector<float> hot = LastCurve(kKindSystemSpl);
      const double w = 2.0 * kTestPi * FrequencyGrid[kGridPoints - 1];
      const cd z = VentedConeMechanics(design_, w);
      const double bl = design_.Bl(), reHot = design_.re * heat;
      const double ratio = std::abs((bl / reHot) / (z + bl * bl / reHot)) /
                           std::abs((bl / design_.re) / (z + bl * bl / design_.re));
      EXPECT_NEAR(hot[kGridPoints - 1] - cold[kGridPoints - 1], 20.0 * std::log10(ratio), 0.01);
    }
    CopyFieldText(DriverField(r, kFieldZmin), kDriverTextBytes, zmin);
  }
}

TEST_F(LargeSignalTest, PortLossFollowsTheAirSpeedOfTheRamp) {
  // The port's air speed v (m/s, peak) grows over the passes as the excursion does, a
  // hundredth of the circuit's U_port / Sv each pass, and the port follows it:
  // Rap = sqrt(8 nu rho wb) (Lv / (2 rv) + v) / Sv + Rap0, Map = Map0 (v^3 + 500) /
  // (1.2 v^3 + 500), nu = 1.56e-5 m^2/s, Lv the port length of its tuning with the end
  // corrections: c^2 Sv / (4 pi^2 fb^2 Vb) - 0.7311 dv + rv / 2. A 50 mm port at 100 W.
  // A parallel pair in the same box shares it and its one port: each driver is a single one
  // in half the box driving half the port's area (its Rap0, Map0 and Rap twice the whole
  // port's), the port as long as the whole box's tuning makes it, its air speed the two
  // drivers' flow over the whole area.
  const double dv = 0.05, rv = dv / 2.0, sv = kTestPi * rv * rv;
  const struct {
    const char* name;
    int32_t configuration;
    double share;  // each driver's share of the box and of the port's area
  } rows[] = {{"single", 0, 1.0}, {"parallel pair", 1, 0.5}};
  Text(Driver(), kFieldPortDiameter, 1000.0 * dv);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetDriverInt(Driver(), kFieldConfiguration, row.configuration);
    SetDriverInt(Driver(), kFieldIncludePortZ, 0);
    const std::vector<float> linear = Excursion();
    SetDriverInt(Driver(), kFieldIncludePortZ, 1);
    const std::vector<float> x = Excursion();
    const VentedDesign& v = design_;
    const double sd = v.Sd(), bl = v.Bl(), fb = v.Fb(), wb = 2.0 * kTestPi * fb;
    const double vb = v.VbLitres() * 0.001, cab = row.share * vb / (kRho * kC * kC);
    const double ral = v.ql / (wb * cab), rap0 = 1.0 / (wb * cab * v.qp);
    const double map0 = 1.0 / (wb * wb * cab);
    const double lv = kC * kC * sv / (4.0 * kTestPi * kTestPi * fb * fb * vb) - 0.7311 * dv + 0.5 * rv;
    const double viscous = std::sqrt(8.0 * 1.56e-5 * kRho * wb);
    const double pg = std::sqrt(v.pin * v.re) * bl / (v.re * sd);  // Pa, RMS
    const cd j(0.0, 1.0);
    bool changed = false;
    for (int32_t i : {250, 294, 330}) {
      const double w = 2.0 * kTestPi * FrequencyGrid[i];
      const cd za = (2.0 * kTestPi * v.fs * v.Mms() / v.qms + j * w * v.Mms() +
                     1.0 / (j * w * v.Cms()) + bl * bl / v.re) /
                    (sd * sd);
      const cd zb = ral / (1.0 + j * w * cab * ral);
      double speed = 0.0, truth = 0.0, rap = rap0, map = map0;
      for (int32_t k = 0; k < 100; ++k) {
        const cd zp0 = rap + j * w * map;
        const double flow = std::abs(pg * zb / (za * (zb + zp0) + zb * zp0)) / row.share;
        speed += 0.01 * std::sqrt(2.0) * flow / sv;
        rap = viscous * (lv / (2.0 * rv) + speed) / (row.share * sv) + rap0;
        const double s3 = speed * speed * speed;
        map = map0 * (s3 + 500.0) / (1.2 * s3 + 500.0);
        const cd zp = rap + j * w * map;
        const cd cone = pg * (zb + zp) / (za * (zb + zp) + zb * zp);
        truth += 0.01 * std::sqrt(2.0) * 1000.0 * std::abs(cone) / (w * sd);
      }
      EXPECT_NEAR(x[i], truth, 5e-3 * truth) << "f " << FrequencyGrid[i];
      changed = changed || std::abs(x[i] - linear[i]) > 0.1 * linear[i];
    }
    EXPECT_TRUE(changed) << "the port's loss hardly acts at these bins";
  }
}

}  // namespace enclosure_large_signal
}  // namespace kv::testing
