// The transmission-line members in their linear limit (non-linear options, temperature, Le
// and diffraction off) against the analogous circuit of the test: system and driver level,
// input impedance, the terminus output and its peak and the impedance minimum near the
// quarter wave c / 4L; the drivers of a configuration against the physical pair, and the
// legends.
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

double LineDb(cd p) {
  return 10.0 * std::log10(std::norm(p));
}

int32_t LineBin(double f) {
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
      system[i] = LineDb(double(FrequencyGrid[i]) * (u.cone - u.terminus));
      driver[i] = LineDb(double(FrequencyGrid[i]) * u.cone);
    }
    const int32_t ref = LineBin(500.0);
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
    ASSERT_NEAR(curves[2][i], LineDb(p), 0.03) << f;
    // The terminus phase is that of the pressure it adds to the system's: the system radiates
    // j (cone - terminus), the cone alone j cone, and their difference is -j terminus.
    const cd system = cd(0.0, 1.0) * (LineBoxFlows(v, l, w).cone - LineBoxFlows(v, l, w).terminus);
    const cd alone = cd(0.0, 1.0) * LineBoxFlows(v, l, w).cone;
    ASSERT_NEAR(std::remainder(curves[3][i] - std::arg(system - alone) * 57.288, 360.0), 0.0, 0.2)
        << f;
  }
  EXPECT_EQ(LastLegend(kKindVentPhase),
            "T-Line TerPha Taper=0.6T/D, Length=1.5m, Stuffing=0.0kg/m3");
}

// Four drivers on an empty line: where the terminus cancels the cones' output the system's
// phase turns by more than a quarter turn from one grid point to the next. The group delay
// is the true turn between the points (the circuit's phase followed on a fine sub-grid)
// over their spacing; a wrap taken at a quarter turn would add a whole turn there (a second
// per hertz of spacing).
TEST_F(TLineFamilyTest, GroupDelayFollowsThePhaseThroughStepsOfMoreThanAQuarterTurn) {
  const VentedDesign v = Woofer();
  const LineDesign candidates[] = {{1.5, 0.0, 1.0}, {2.4, 0.0, 0.5}, {3.0, 0.0, 1.0},
                                   {1.5, 0.0, 2.0}, {2.0, 0.0, 4.0}, {4.0, 0.0, 0.3}};
  auto system = [&](const LineDesign& l, double f) {
    const CircuitFlows u = LineBoxFlows(v, l, kModelTwoPi * f);
    return cd(0.0, f) * (u.cone - u.terminus);
  };
  // The true phase turn from each grid point to the next.
  auto turns = [&](const LineDesign& l) {
    std::vector<double> dphi(kGridPoints, 0.0);
    for (int32_t i = 1; i < kGridPoints; ++i) {
      const double f0 = FrequencyGrid[i - 1], f1 = FrequencyGrid[i];
      cd previous = system(l, f0);
      for (int32_t s = 1; s <= 64; ++s) {
        const cd now = system(l, f0 * std::pow(f1 / f0, s / 64.0));
        dphi[i] += std::arg(now / previous);
        previous = now;
      }
    }
    return dphi;
  };
  const LineDesign* chosen = nullptr;
  std::vector<double> dphi;
  for (const LineDesign& l : candidates) {
    dphi = turns(l);
    for (int32_t i = 1; i < kGridPoints && !chosen; ++i)
      if (std::fabs(dphi[i]) > 0.6 * kTestPi && std::fabs(dphi[i]) < 0.9 * kTestPi) chosen = &l;
    if (chosen) break;
  }
  ASSERT_NE(chosen, nullptr) << "no line turns its phase by more than a quarter turn per point";
  SetVented(v);
  SetLine({chosen->length, chosen->stuffing, 4.0 * chosen->taper});
  SetDriverInt(Driver(), kFieldConfiguration, 3);
  ASSERT_EQ(ComputeTLineResponseCurves(2), 0);
  const std::vector<float> gd = LastCurve(kKindGroupDelay);
  // Where the true turn comes within 5 % of half a turn the sampled phase cannot tell its
  // sign, and no unwrap can: those points are left out.
  int32_t steep = 0;
  for (int32_t i = 1; i < kGridPoints; ++i) {
    if (std::fabs(dphi[i]) > 0.95 * kTestPi) continue;
    const double df = double(FrequencyGrid[i]) - FrequencyGrid[i - 1];
    const double truth = -dphi[i] * 1000.0 / (2.0 * kTestPi * df);
    if (std::fabs(dphi[i]) > 0.5 * kTestPi) ++steep;
    ASSERT_NEAR(gd[i], truth, 0.02 * std::fabs(truth) + 2.0) << FrequencyGrid[i] << " Hz";
  }
  EXPECT_GT(steep, 0);
}

// The physical pair: each driver drives its share of the one line. With the typed taper
// scaled by the driver count, each share is the single driver's own line, so each cone moves
// as the single cone does at its own drive voltage (the full input in parallel, half of it in
// series), and the cones' flows add at the front and at the terminus: a parallel pair +6.02
// dB, a series pair as loud as one driver with half its excursion, four drivers in
// series-parallel +6.02 dB with half the excursion. The terminus's air moves as the single
// line's (twice the flow through twice the area, or the same).
TEST_F(TLineFamilyTest, DriversOfAConfigurationEachDriveTheirShareOfTheLine) {
  struct Case {
    const char* name;
    int32_t configuration, drivers;
    double levelDb, excursion, airVelocity;
  };
  const double six = 20.0 * std::log10(2.0);
  const Case cases[] = {{"parallel pair", 1, 2, six, 1.0, 1.0},
                        {"series pair", 2, 2, 0.0, 0.5, 0.5},
                        {"series-parallel four", 3, 4, six, 0.5, 0.5}};
  const VentedDesign v = Woofer();
  const LineDesign single{1.5, 10.0, 1.0};
  struct Run {
    std::vector<float> spl, excursion, terminus, air;
  };
  auto run = [&](int32_t configuration, double taper) {
    SetVented(v);
    SetLine({single.length, single.stuffing, taper});
    SetDriverInt(Driver(), kFieldConfiguration, configuration);
    Run r;
    EXPECT_EQ(ComputeTLineResponseCurves(0), 0);
    r.spl = LastCurve(kKindSystemSpl);
    EXPECT_EQ(ComputeTLineConeCurves(0), 0);
    r.excursion = LastCurve(kKindConeExcursion);
    EXPECT_EQ(ComputeTLineTerminalCurves(2), 0);
    r.terminus = LastCurve(kKindRearVentSpl);
    EXPECT_EQ(ComputeTLineTerminalCurves(1), 0);
    r.air = LastCurve(EnclosureGroupKind(kGroupVent, 1));
    return r;
  };
  const Run one = run(0, single.taper);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Run pair = run(c.configuration, c.drivers * single.taper);
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = FrequencyGrid[i];
      ASSERT_NEAR(pair.spl[i] - one.spl[i], c.levelDb, 0.01) << f;
      ASSERT_NEAR(pair.terminus[i] - one.terminus[i], c.levelDb, 0.01) << f;
      ASSERT_NEAR(pair.excursion[i], c.excursion * one.excursion[i], 1e-3 * one.excursion[i]) << f;
      ASSERT_NEAR(pair.air[i], c.airVelocity * one.air[i], 1e-3 * one.air[i]) << f;
    }
  }
}

// The single cone's excursion below resonance against the circuit: the drive pressure over
// the stiffness of the suspension and the line (5 Hz, far below Fs 30 Hz and the line's
// quarter wave).
TEST_F(TLineFamilyTest, ConeExcursionOfAParallelPairIsTheSingleConesBelowResonance) {
  const VentedDesign v = Woofer();
  for (const int32_t configuration : {0, 1}) {
    SCOPED_TRACE(configuration);
    SetVented(v);
    SetLine({1.5, 10.0, configuration == 1 ? 2.0 : 1.0});
    SetDriverInt(Driver(), kFieldConfiguration, configuration);
    ASSERT_EQ(ComputeTLineConeCurves(0), 0);
    const std::vector<float> x = LastCurve(kKindConeExcursion);
    const int32_t i = LineBin(5.0);
    const double w = kModelTwoPi * FrequencyGrid[i];
    const double sd = ModelSd(v);
    const double pg = std::sqrt(0.01 * v.pin * v.re) * v.Bl() / (v.re * sd);
    // Ten passes' worth of pg U / (j w Sd) in mm, as a peak (x 1.414) as the terminus
    // outputs take it.
    const double mm =
        1.414 * 10.0 * pg * std::abs(LineBoxFlows(v, {1.5, 10.0, 1.0}, w).cone) / (w * sd) * 1000.0;
    EXPECT_NEAR(x[i], mm, 0.02 * mm) << FrequencyGrid[i];
  }
}

}  // namespace
}  // namespace kv::testing
