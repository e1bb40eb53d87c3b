// The transmission-line members in their linear limit (non-linear options, temperature, Le
// and diffraction off) against the analogous circuit of the test: system and driver level,
// input impedance, the terminus output and its peak and the impedance minimum near the
// quarter wave c / 4L; the equivalent driver of a configuration and the legends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "enclosure/solver/tests/line_fixture.h"
#include "enclosure/solver/transmission_line_family.h"

namespace kv::testing {
namespace {

class TLineFamilyTest : public LineBoxTest {
 protected:
  // A 25 cm woofer, Fs 30 Hz, Qts 0.4, Qms 5.
  VentedDesign Woofer() {
    VentedDesign v;
    v.fs = 30.0;
    v.qms = 5.0;
    v.qes = 0.4 * v.qms / (v.qms - 0.4);
    return v;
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

TEST_F(TLineFamilyTest, ResponseFollowsTheLineCircuit) {
  const LineDesign lines[] = {{1.5, 0.0, 1.0}, {2.4, 0.0, 0.5}, {1.8, 30.0, 0.8}};
  for (const LineDesign& l : lines) {
    SCOPED_TRACE(l.length);
    const VentedDesign v = Woofer();
    SetVented(v);
    SetLine(l);
    ASSERT_EQ(ComputeTLineResponseCurves(0), 0);
    ASSERT_EQ(ComputeTLineResponseCurves(3), 0);
    std::vector<double> system(kGridPoints), driver(kGridPoints);
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double w = kModelTwoPi * FrequencyGrid[i];
      const CircuitFlows u = LineBoxFlows(v, l, w);
      // The front radiates the cone's flow, the terminus in antiphase its own.
      system[i] = Db(double(FrequencyGrid[i]) * (u.cone - u.terminus));
      driver[i] = Db(double(FrequencyGrid[i]) * u.cone);
    }
    const int32_t ref = Bin(500.0);
    EXPECT_LT(WorstShapeError(LastCurve(kKindSystemSpl), system, ref), 0.1);
    EXPECT_LT(WorstShapeError(LastCurve(kKindDriverSpl), driver, ref), 0.1);
  }
  char legend[128];
  std::snprintf(legend, sizeof legend,
                "T-Line DrSPL Taper=0.8T/D, Length=1.8m, Stuffing=30.0kg/m3");
  EXPECT_EQ(LastLegend(kKindDriverSpl), legend);
  EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 9);
}

TEST_F(TLineFamilyTest, ImpedanceIsTheDriverLoadedByTheLine) {
  // The impedance member wants some stuffing: 0.01 kg/m^3, whose small losses the circuit's
  // line takes from the line model.
  const LineDesign l{1.2, 0.01, 1.0};
  const VentedDesign v = Woofer();
  SetVented(v);
  SetLine(l);
  ASSERT_EQ(ComputeTLineImpedanceCurves(0), 0);
  const std::vector<float> z = LastCurve(kKindZin);
  const double bl = v.Bl(), sd = ModelSd(v);
  for (int32_t i = 0; i < kGridPoints; i += 7) {
    const double w = kModelTwoPi * FrequencyGrid[i];
    const double c = 344.0 - 2.4 * l.stuffing;
    const LineCircuit line = LineAt(l, sd, c, w);
    // The suspension alone (no electrical damping, no radiation term), and the line.
    const double mas = v.Mms() / (sd * sd), cas = v.vasLitres * 0.001 / (kRho * c * c);
    const cd branch(std::sqrt(mas / cas) / v.qms, w * mas - 1.0 / (w * cas));
    const cd zin = v.re + bl * bl / (sd * sd * (branch + line.zin));
    ASSERT_NEAR(z[i], std::abs(zin), 0.01 * std::abs(zin)) << FrequencyGrid[i];
  }
}

TEST_F(TLineFamilyTest, ImpedanceMinimumAndTerminusPeakSitAtTheQuarterWave) {
  // c / 4L = 71.7 Hz for a 1.2 m line; the driver resonates at 30 Hz. The terminus is fed
  // best where the line's input impedance peaks, which takes the cone's motion away: the
  // electrical impedance has its minimum there.
  const double quarter = 344.0 / (4.0 * 1.2);
  const double third = std::pow(2.0, 1.0 / 3.0);
  auto extremum = [&](const std::vector<float>& curve, bool maximum) {
    int32_t best = -1;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      if (FrequencyGrid[i] < 0.4 * quarter || FrequencyGrid[i] > 2.0 * quarter) continue;
      if (best < 0 || (maximum ? curve[i] > curve[best] : curve[i] < curve[best])) best = i;
    }
    return double(FrequencyGrid[best]);
  };
  for (double taper : {1.0, 2.0}) {
    SCOPED_TRACE(taper);
    SetVented(Woofer());
    SetLine({1.2, 0.0, taper});
    ASSERT_EQ(ComputeTLineTerminalCurves(2), 0);
    const double peak = extremum(LastCurve(kKindRearVentSpl), true);
    EXPECT_LT(std::fabs(std::log(peak / quarter)), std::log(third)) << peak;
    SetLine({1.2, 0.01, taper});
    ASSERT_EQ(ComputeTLineImpedanceCurves(0), 0);
    const double minimum = extremum(LastCurve(kKindZin), false);
    EXPECT_LT(std::fabs(std::log(minimum / quarter)), std::log(third)) << minimum;
  }
}

TEST_F(TLineFamilyTest, TerminusOutputsFollowTheCircuit) {
  const LineDesign l{1.5, 0.0, 0.6};
  const VentedDesign v = Woofer();
  SetVented(v);
  SetLine(l);
  std::vector<float> curves[4];
  for (int32_t code = 0; code < 4; ++code) {
    ASSERT_EQ(ComputeTLineTerminalCurves(code), 0);
    curves[code] = LastCurve(EnclosureGroupKind(kGroupVent, code));
  }
  // Ten passes' worth of pg U_m / S_L, the terminus's air velocity; pg from the input power
  // over Re. Its level is that of the terminus's flow 1 m into half space, rho f |U|.
  const double sd = ModelSd(v), area = l.taper * sd;
  const double pg = std::sqrt(0.01 * v.pin * v.re) * v.Bl() / (v.re * sd);
  for (int32_t i = 0; i < kGridPoints; i += 11) {
    const double f = FrequencyGrid[i], w = kModelTwoPi * f;
    const cd u = 10.0 * pg * LineBoxFlows(v, l, w).terminus / area;
    const double tol = 0.003;
    ASSERT_NEAR(curves[1][i], 1.414 * std::abs(u), tol * 1.414 * std::abs(u)) << f;
    ASSERT_NEAR(curves[0][i], 1.414 * 1000.0 * std::abs(u) / w, tol * 1414.0 * std::abs(u) / w);
    const cd p = kRho / 2e-5 * f * area * u;
    ASSERT_NEAR(curves[2][i], Db(p), 0.03) << f;
    // The terminus phase is that of its velocity, without a quarter turn.
    ASSERT_NEAR(std::remainder(curves[3][i] - std::arg(p) * 57.288, 360.0), 0.0, 0.2);
  }
  EXPECT_EQ(LastLegend(kKindVentPhase),
            "T-Line TerPha Taper=0.6T/D, Length=1.5m, Stuffing=0.0kg/m3");
}

TEST_F(TLineFamilyTest, ParallelPairIsOneDriverOfTwiceTheArea) {
  // Two drivers in parallel behind a line of taper 2: Vas and Mms doubled, the cone radius
  // x 1.4142 and the taper halved, the line keeping twice the single cone's area. The same
  // as one driver so described with a taper of 1.
  VentedDesign v = Woofer();
  SetVented(v);
  SetLine({1.5, 10.0, 2.0});
  SetDriverInt(Driver(), kFieldConfiguration, 1);
  ASSERT_EQ(ComputeTLineConeCurves(0), 0);
  const std::vector<float> pair = LastCurve(kKindConeExcursion);
  EXPECT_EQ(LastLegend(kKindConeExcursion),
            "T-Line ConeEx Taper=1.0T/D, Length=1.5m, Stuffing=10.0kg/m3");

  SetDriverInt(Driver(), kFieldConfiguration, 0);
  Text(Driver(), kFieldVas, 2.0 * v.vasLitres);
  Text(Driver(), kFieldMms, 2.0 * v.Mms() * 1000.0);
  Text(Driver(), kFieldDiameter, 1.4142 * v.diameterCm);
  SetLine({1.5, 10.0, 1.0});
  ASSERT_EQ(ComputeTLineConeCurves(0), 0);
  const std::vector<float> one = LastCurve(kKindConeExcursion);
  for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_NEAR(pair[i], one[i], 1e-4 * one[i]) << i;
}

}  // namespace
}  // namespace kv::testing
