// The members of the line box with a vented front chamber in their linear limit against the
// analogous circuit of the test (the port's pipe-resonance branch with its +1/(w Cv) term,
// as the models have it): system level, the port's and the terminus's particle velocity,
// the input impedance; the isobaric pair that keeps Le, the inductance that the terminus
// curves ignore, and the legends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "enclosure/solver/tests/line_fixture.h"
#include "enclosure/solver/tl_vented_family.h"

namespace kv::testing {
namespace {

class TlVentedFamilyTest : public LineBoxTest {
 protected:
  VentedDesign Woofer() {
    VentedDesign v;
    v.fs = 30.0;
    v.qms = 5.0;
    v.qes = 0.4 * v.qms / (v.qms - 0.4);
    return v;
  }
  // Driver, chamber and line of one design.
  void Set(const VentedDesign& v, const FrontChamber& f, const LineDesign& l) {
    SetVented(v);
    SetFront(f);
    SetLine(l);
  }
};

double Db(cd p) {
  return 10.0 * std::log10(std::norm(p));
}

int32_t Bin(double f) {
  int32_t k = 0;
  while (k + 1 < kGridPoints && FrequencyGrid[k + 1] <= f) ++k;
  return k;
}

TEST_F(TlVentedFamilyTest, ResponseFollowsTheAnalogousCircuit) {
  const struct {
    FrontChamber front;
    LineDesign line;
  } rows[] = {
      {{40.0, 1000.0, 40.0, 1000.0, 100.0}, {1.5, 0.0, 1.0}},
      {{25.0, 7.0, 55.0, 20.0, 70.0}, {2.0, 0.0, 0.5}},
      {{60.0, 10.0, 35.0, 30.0, 100.0}, {1.2, 3.0, 1.5}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.front.fb);
    const VentedDesign v = Woofer();
    Set(v, row.front, row.line);
    ASSERT_EQ(ComputeTlVentedResponseCurves(0), 0);
    std::vector<double> truth(kGridPoints);
    for (int32_t i = 0; i < kGridPoints; ++i) {
      // The response member's line runs on the base 344.4 m/s.
      const CircuitFlows u =
          TlVentedFlows(v, row.line, row.front, 344.4, kModelTwoPi * FrequencyGrid[i]);
      truth[i] = Db(double(FrequencyGrid[i]) * (u.port - u.terminus));
    }
    EXPECT_LT(WorstShapeError(LastCurve(kKindSystemSpl), truth, Bin(200.0)), 0.1);
  }
  EXPECT_EQ(LastLegend(kKindSystemSpl),
            "TL Vented SPL  Front V=60.0Lt, Front Q=10.0, Front F=35.0Hz");
  EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 11);
}

TEST_F(TlVentedFamilyTest, PortAndTerminusVelocitiesAndChamberPressureFollowTheCircuit) {
  const FrontChamber f{30.0, 8.0, 45.0, 25.0, 80.0};
  const LineDesign l{1.6, 2.0, 0.7};
  const VentedDesign v = Woofer();
  Set(v, f, l);
  ASSERT_EQ(ComputeTlVentedFrontVentCurves(1), 0);
  const std::vector<float> port = LastCurve(kKindFrontVentVelocity);
  ASSERT_EQ(ComputeTlVentedFrontVentCurves(3), 0);
  const std::vector<float> chamber = LastCurve(kKindFrontBoxPressure);
  ASSERT_EQ(ComputeTlVentedRearVentCurves(1), 0);
  const std::vector<float> terminus = LastCurve(kKindRearVentVelocity);
  // Ten passes' worth of pg U / S: the air velocity of each opening, whatever the coil's Re.
  const double sd = ModelSd(v), rv = f.portMm * 0.0005;
  const double sv = kModelPi * rv * rv, area = l.taper * sd;
  const double pg = std::sqrt(0.01 * v.pin * v.re) * v.Bl() / (v.re * sd);
  for (int32_t i = 0; i < kGridPoints; i += 9) {
    const CircuitFlows u = TlVentedFlows(v, l, f, 344.0, kModelTwoPi * FrequencyGrid[i]);
    const double up = 1.414 * 10.0 * pg * std::abs(u.port) / sv;
    const double ut = 1.414 * 10.0 * pg * std::abs(u.terminus) / area;
    ASSERT_NEAR(port[i], up, 0.005 * up) << FrequencyGrid[i];
    ASSERT_NEAR(terminus[i], ut, 0.005 * ut) << FrequencyGrid[i];
    // The chamber (adiabatic compliance with its leak across) holds the flow the cone puts
    // in less what the port lets out; kPa, peak.
    const double w = kModelTwoPi * FrequencyGrid[i];
    const double cab = f.litres * 0.001 / (kRho * kC * kC);
    const double rab = f.q / (kModelTwoPi * f.fb * cab);
    const cd zb = rab / cd(1.0, w * cab * rab);
    const double p = 1.414 * 10.0 * pg * std::abs(zb * (u.cone - u.port)) / 1000.0;
    ASSERT_NEAR(chamber[i], p, 0.005 * p) << FrequencyGrid[i];
  }
  EXPECT_EQ(LastLegend(kKindRearVentVelocity),
            "TL Vented ReVenVel Front V=30.0Lt, Front Q=8.0, Front F=45.0Hz");
}

TEST_F(TlVentedFamilyTest, ImpedanceIsTheDriverLoadedByChamberPortAndLine) {
  const FrontChamber f{30.0, 8.0, 45.0, 25.0, 80.0};
  const LineDesign l{1.6, 0.5, 0.7};
  const VentedDesign v = Woofer();
  Set(v, f, l);
  ASSERT_EQ(ComputeTlVentedImpedanceCurves(0), 0);
  const std::vector<float> z = LastCurve(kKindZin);
  const double sd = ModelSd(v), bl = v.Bl();
  const double c = 344.0 - 2.4 * l.stuffing;
  const double mas = v.Mms() / (sd * sd), cas = v.vasLitres * 0.001 / (kRho * c * c);
  for (int32_t i = 0; i < kGridPoints; i += 7) {
    const double w = kModelTwoPi * FrequencyGrid[i];
    // The whole acoustic load is what the circuit's cone branch sees besides the driver.
    const cd load = 1.0 / TlVentedFlows(v, l, f, 344.0, w).cone - DriverBranch(v, c, w);
    const cd suspension(std::sqrt(mas / cas) / v.qms, w * mas - 1.0 / (w * cas));
    const cd zin = v.re + bl * bl / (sd * sd * (suspension + load));
    ASSERT_NEAR(z[i], std::abs(zin), 0.01 * std::abs(zin)) << FrequencyGrid[i];
  }
  EXPECT_EQ(LastLegend(kKindZin), "TL Vented Zin Front V=30.0Lt, Front Q=8.0, Front F=45.0Hz");
}

TEST_F(TlVentedFamilyTest, IsobaricPairHalvesReAndLe) {
  // An isobaric pair (Vas halved, Mms doubled, Re and Le halved: the compound driver)
  // radiates 1.4142 times the pressure of the one driver so described: 3.01 dB at every bin,
  // with the inductance in (the L-R model left without its Ze: the coil is Re + j w Le).
  const FrontChamber f{30.0, 8.0, 45.0, 25.0, 80.0};
  const LineDesign l{1.6, 2.0, 0.7};
  VentedDesign v = Woofer();
  Set(v, f, l);
  Text(Driver(), kFieldModelZe10k, 0.0);
  Text(Driver(), kFieldLe, 2.5);
  SetDriverInt(Driver(), kFieldIncludeLe, 1);
  SetDriverInt(Driver(), kFieldIsobaric, 1);
  ASSERT_EQ(ComputeTlVentedResponseCurves(0), 0);
  const std::vector<float> pair = LastCurve(kKindSystemSpl);
  SetDriverInt(Driver(), kFieldIsobaric, 0);
  Text(Driver(), kFieldVas, 0.5 * v.vasLitres);
  Text(Driver(), kFieldMms, 2.0 * v.Mms() * 1000.0);
  Text(Driver(), kFieldRe, 0.5 * v.re);
  Text(Driver(), kFieldLe, 1.25);
  ASSERT_EQ(ComputeTlVentedResponseCurves(0), 0);
  const std::vector<float> one = LastCurve(kKindSystemSpl);
  for (int32_t i = 0; i < kGridPoints; ++i)
    ASSERT_NEAR(pair[i] - one[i], 20.0 * std::log10(1.4142), 2e-3) << FrequencyGrid[i];
}

TEST_F(TlVentedFamilyTest, InductanceReachesThePortButNotTheTerminus) {
  const struct {
    int32_t (*member)(int32_t);
    int32_t kind;
    bool changes;
  } rows[] = {
      {ComputeTlVentedFrontVentCurves, kKindFrontVentSpl, true},
      {ComputeTlVentedRearVentCurves, kKindRearVentSpl, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    Set(Woofer(), FrontChamber{}, LineDesign{});
    Text(Driver(), kFieldModelZe10k, 0.0);  // the L-R model incomplete: the coil Re + j w Le
    Text(Driver(), kFieldLe, 3.0);
    SetDriverInt(Driver(), kFieldIncludeLe, 0);
    ASSERT_EQ(row.member(2), 0);
    const std::vector<float> without = LastCurve(row.kind);
    SetDriverInt(Driver(), kFieldIncludeLe, 1);
    ASSERT_EQ(row.member(2), 0);
    const std::vector<float> with = LastCurve(row.kind);
    // 3 mH against 6 ohm: -3 dB of the coil's current near 320 Hz, -10 dB at 1 kHz.
    const int32_t k = Bin(1000.0);
    if (row.changes)
      EXPECT_LT(with[k] - without[k], -8.0);
    else
      EXPECT_EQ(with, without);
  }
}

TEST_F(TlVentedFamilyTest, ConfigurationScalesChamberAndLineAndLegend) {
  // "2 Drivers-Parallel": each driver simulates half the chamber (284 litres print as 142.0)
  // and half the line's area. The cone excursion is the single driver's in a box of half the
  // chamber and a line of half the taper.
  Set(Woofer(), FrontChamber{284.0, 10.0, 30.0, 30.0, 100.0}, LineDesign{1.5, 1.0, 2.0});
  SetDriverInt(Driver(), kFieldConfiguration, 1);
  ASSERT_EQ(ComputeTlVentedConeCurves(0), 0);
  EXPECT_EQ(LastLegend(kKindConeExcursion),
            "TL Vented ConeEx Front V=142.0Lt, Front Q=10.0, Front F=30.0Hz");
  const std::vector<float> share = LastCurve(kKindConeExcursion);
  SetDriverInt(Driver(), kFieldConfiguration, 0);
  SetFront({142.0, 10.0, 30.0, 30.0, 100.0});
  SetLine({1.5, 1.0, 1.0});
  ASSERT_EQ(ComputeTlVentedConeCurves(0), 0);
  const std::vector<float> single = LastCurve(kKindConeExcursion);
  for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_NEAR(share[i], single[i], 1e-4 * single[i]);
}

}  // namespace
}  // namespace kv::testing
