// The passive-radiator members against the analogous circuit of the driver in a closed box
// with a radiator branch (Rap, Map, Cap in series) written here: the level of the cone and
// radiators together with its notch at the radiators' own resonance Fp, the input impedance
// with its minimum at the box-radiator tuning Fp sqrt(1 + N Vap / Vb); the legends, and the
// texts each member refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "enclosure/solver/passive_radiator_family.h"
#include "enclosure/solver/tests/enclosure_fixture.h"

namespace kv::testing {
namespace {

using Complex = std::complex<double>;

struct RadiatorDesign {
  VentedDesign driver;
  int32_t count = 1;
  double fp = 20.0;
  double qp = 100.0;
  double vapLitres = 40.0;
  double diameterCm = 30.0;
};

class PassiveRadiatorTest : public EnclosureTest {
 protected:
  void SetRadiator(const RadiatorDesign& d) {
    SetVented(d.driver);
    SetDriverInt(Driver(), kFieldRadiatorCount, d.count);
    Text(Driver(), kFieldRadiatorFp, d.fp);
    Text(Driver(), kFieldPortQp, d.qp);
    Text(Driver(), kFieldRadiatorVap, d.vapLitres);
    Text(Driver(), kFieldRadiatorDiameter, d.diameterCm);
  }
};

// The circuit at f: the cone's acoustic branch behind a pressure source e Bl / (Re Sd), the
// box (Cab with its loss Rab = QL / (ws Cab) in parallel) and the radiators in parallel.
struct RadiatorCircuit {
  Complex ud;       // cone volume velocity
  Complex output;   // volume velocity the cone and radiators radiate together
  Complex zin;      // electrical input impedance
};

RadiatorCircuit SolveRadiator(const RadiatorDesign& d, double f) {
  const VentedDesign& v = d.driver;
  const Complex j(0.0, 1.0);
  const double w = 2.0 * kTestPi * f, ws = 2.0 * kTestPi * v.fs, wp = 2.0 * kTestPi * d.fp;
  const double sd = v.Sd();
  const double mas = v.Mms() / (sd * sd), cas = v.Cms() * sd * sd;
  const double ras = ws * mas / v.qms;
  const double bl = v.Bl();
  const double cab = v.VbLitres() * 0.001 / (kRho * kC * kC);
  const double rab = v.ql / (ws * cab);
  const double cap = d.count * d.vapLitres * 0.001 / (kRho * kC * kC);
  const double map = 1.0 / (wp * wp * cap), rap = 1.0 / (wp * cap * d.qp);
  const Complex zb = rab / (1.0 + j * w * cab * rab);
  const Complex zp = rap + j * w * map + 1.0 / (j * w * cap);
  const Complex zpar = zb * zp / (zb + zp);
  const Complex zcone = ras + j * w * mas + 1.0 / (j * w * cas);
  const double e = 1.0;
  RadiatorCircuit c;
  c.ud = e * bl / (v.re * sd) / (zcone + bl * bl / (v.re * sd * sd) + zpar);
  c.output = c.ud * zp / (zb + zp);
  c.zin = v.re + (bl / sd) * (bl / sd) / (zcone + zpar);
  return c;
}

RadiatorDesign Design(int32_t count) {
  RadiatorDesign d;
  d.driver.fs = 30.0;
  d.driver.qms = 5.0;
  d.driver.qes = 0.45;
  d.driver.alpha = 2.0;  // Vb 50 litres
  d.driver.ql = 1000.0;
  d.count = count;
  return d;
}

int32_t Extreme(const std::vector<float>& curve, double lo, double hi, bool maximum) {
  int32_t best = -1;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    if (FrequencyGrid[i] < lo || FrequencyGrid[i] > hi) continue;
    if (best < 0 || (maximum ? curve[i] > curve[best] : curve[i] < curve[best])) best = i;
  }
  return best;
}

TEST_F(PassiveRadiatorTest, LevelFollowsTheCircuitWithItsNotchAtTheRadiatorResonance) {
  for (int32_t count : {1, 2}) {
    SCOPED_TRACE(count);
    const RadiatorDesign d = Design(count);
    SetRadiator(d);
    ASSERT_EQ(ComputePassiveRadiatorResponseCurves(0), 0);
    const std::vector<float> spl = LastCurve(kKindSystemSpl);
    auto level = [&](int32_t i) {
      return 20.0 * std::log10(FrequencyGrid[i] * std::abs(SolveRadiator(d, FrequencyGrid[i]).output));
    };
    const double top = spl[kGridPoints - 1], topTruth = level(kGridPoints - 1);
    double worst = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double truth = level(i) - topTruth;
      if (truth < -30.0) continue;  // the notch's floor and the far low end are float noise
      worst = std::max(worst, std::fabs((spl[i] - top) - truth));
    }
    EXPECT_LT(worst, 0.2);
    // Two radiators double Cap and halve Map and Rap: the notch stays at Fp.
    const double step = std::log(double(FrequencyGrid[1]) / FrequencyGrid[0]);
    const int32_t notch = Extreme(spl, 0.5 * d.fp, 1.5 * d.fp, false);
    EXPECT_LE(std::fabs(std::log(FrequencyGrid[notch] / d.fp)), step);
    EXPECT_EQ(LastLegend(kKindSystemSpl), "PassRad SPL  Rear V=50.0Lt, Rear Q=1000.0, Fp=20.0Hz");
  }
}

TEST_F(PassiveRadiatorTest, ImpedanceFollowsTheCircuitWithItsMinimumAtTheBoxTuning) {
  for (int32_t count : {1, 2}) {
    SCOPED_TRACE(count);
    const RadiatorDesign d = Design(count);
    SetRadiator(d);
    ASSERT_EQ(ComputePassiveRadiatorImpedanceCurves(0), 0);
    const std::vector<float> z = LastCurve(kKindZin);
    for (int32_t i = 0; i < kGridPoints; i += 7) {
      const double truth = std::abs(SolveRadiator(d, FrequencyGrid[i]).zin);
      ASSERT_NEAR(z[i], truth, 0.01 * truth + 0.05) << "bin " << i;
    }
    // The radiator mass against the box and radiator compliances in series; the driver's
    // losses move the minimum of |Z| by about a grid step from the lossless tuning.
    const double tuning = d.fp * std::sqrt(1.0 + count * d.vapLitres / d.driver.VbLitres());
    const double step = std::log(double(FrequencyGrid[1]) / FrequencyGrid[0]);
    const int32_t minimum = Extreme(z, 0.7 * tuning, 1.3 * tuning, false);
    EXPECT_LE(std::fabs(std::log(FrequencyGrid[minimum] / tuning)), 2.0 * step);
    std::vector<float> circuit(kGridPoints);
    for (int32_t i = 0; i < kGridPoints; ++i)
      circuit[i] = float(std::abs(SolveRadiator(d, FrequencyGrid[i]).zin));
    EXPECT_NEAR(minimum, Extreme(circuit, 0.7 * tuning, 1.3 * tuning, false), 1);
    EXPECT_EQ(LastLegend(kKindZin), "PassRad Zin Rear V=50.0Lt, Rear Q=1000.0, Fp=20.0Hz");
  }
}

TEST_F(PassiveRadiatorTest, TheBoxTuningTextIsNotRead) {
  const RadiatorDesign d = Design(1);
  SetRadiator(d);
  ASSERT_EQ(ComputePassiveRadiatorDiaphragmCurves(1), 0);
  const std::vector<float> first = LastCurve(kKindRearVentVelocity);
  Text(Driver(), kFieldRearFb, 55.0);
  ASSERT_EQ(ComputePassiveRadiatorDiaphragmCurves(1), 0);
  EXPECT_EQ(LastCurve(kKindRearVentVelocity), first);
  EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 8);
}

TEST_F(PassiveRadiatorTest, EachMemberRefusesTheTextsItNeeds) {
  struct Case {
    const char* name;
    int32_t field;  // set to 0; the radiator count when kFieldRadiatorCount
    int32_t response, cone, radiator, impedance;
  };
  const Case cases[] = {
      {"Fp", kFieldRadiatorFp, 1, 1, 1, 1},
      {"Vap", kFieldRadiatorVap, 1, 1, 1, 1},
      {"no radiator", kFieldRadiatorCount, 1, 1, 1, 1},
      {"radiator diameter", kFieldRadiatorDiameter, 0, 0, 1, 1},
      {"Le", kFieldLe, 1, 0, 1, 0},
      {"Zmin", kFieldZmin, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRadiator(Design(1));
    if (c.field == kFieldRadiatorCount)
      SetDriverInt(Driver(), kFieldRadiatorCount, 0);
    else
      Text(Driver(), c.field, 0.0);
    EXPECT_EQ(ComputePassiveRadiatorResponseCurves(0), c.response);
    EXPECT_EQ(ComputePassiveRadiatorConeCurves(0), c.cone);
    EXPECT_EQ(ComputePassiveRadiatorDiaphragmCurves(0), c.radiator);
    EXPECT_EQ(ComputePassiveRadiatorImpedanceCurves(0), c.impedance);
    EXPECT_TRUE(Shown().empty());
  }
}

}  // namespace
}  // namespace kv::testing
