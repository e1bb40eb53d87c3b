// The band-pass members BP1 to BP5 in their linear limit (non-linear options off, box,
// leak and vent Q 1000) against the analogous circuit the test solves itself: the impedance
// analogy with volume velocities, the cone as a pressure source behind its own acoustic
// impedance between the rear node R and the front node F, the chambers and vents as branches
// of a two-node network solved by its admittance matrix. Also the closed forms of the
// fourth-order band-pass, the refusals, the legends and the dispatcher's tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "crossover/solver/circuit_transfer.h"
#include "crossover/solver/curve_history.h"
#include "enclosure/solver/bp1_family.h"
#include "enclosure/solver/bp2_family.h"
#include "enclosure/solver/bp3_family.h"
#include "enclosure/solver/bp4_family.h"
#include "enclosure/solver/bp5_family.h"
#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/solver/tests/enclosure_fixture.h"

namespace kv::testing {
namespace {

using cx = std::complex<double>;
constexpr int32_t kFrontVb = 27527, kFrontQb = 27549, kFrontFb = 27571;

enum class Bp { k1, k2, k3 };

struct BandpassDesign {
  VentedDesign driver;
  double rearV = 33.3, frontV = 30.0;  // litres
  double rearF = 40.0, frontF = 60.0;  // Hz (BP1 has no rear vent)
  double q = 1000.0;                   // leak of both chambers and loss of both vents
};

// The test's circuit at one frequency, at the full drive sqrt(Pin Re) (RMS).
struct Circuit {
  cx u;          // cone volume velocity
  cx pr, pf;     // chamber pressures (Pa)
  cx rearVent;   // volume velocity through the rear vent (out of the rear chamber)
  cx frontVent;  // out of the front vent
  cx radiated;   // what leaves the box to the outside
  cx load;       // the acoustic load across the cone
};

struct DriverElements {
  double sd, mas, cas, ras, pg, bl, re;
};

DriverElements Elements(const VentedDesign& v) {
  DriverElements e;
  e.sd = v.Sd();
  e.mas = v.Mms() / (e.sd * e.sd);
  e.cas = v.vasLitres * 0.001 / (kRho * kC * kC);
  const double ws = 2.0 * kTestPi * v.fs;
  e.ras = ws * v.Mms() / v.qms / (e.sd * e.sd);
  e.bl = v.Bl();
  e.re = v.re;
  e.pg = std::sqrt(v.pin * v.re) * e.bl / (v.re * e.sd);
  return e;
}

// `le`: the coil Re + j w Le (H) in the driver's electrical mesh, which cuts the drive
// sqrt(Pin Re) BL / (Zvc Sd) and damps the cone with BL^2 / (Zvc Sd^2).
Circuit Solve(Bp type, const BandpassDesign& b, double f, bool radiation = true, double le = 0.0) {
  const VentedDesign& v = b.driver;
  DriverElements d = Elements(v);
  const double w = 2.0 * kTestPi * f;
  const cx j(0.0, 1.0);
  const cx zvc = d.re + j * w * le;
  const double rc2 = kRho * kC * kC;
  auto chamber = [&](double litres, double tuning) {
    const double c = litres * 0.001 / rc2;
    const double r = b.q / (2.0 * kTestPi * tuning * c);
    return r / (1.0 + j * w * c * r);
  };
  auto vent = [&](double litres, double tuning) {
    const double c = litres * 0.001 / rc2;
    const double wb = 2.0 * kTestPi * tuning;
    return 1.0 / (wb * c * b.q) + j * w / (wb * wb * c);
  };
  // The closed rear chamber of BP1 takes the closed-box resonance as its leak's reference.
  const double rearRef = type == Bp::k1 ? v.fs * std::sqrt(1.0 + v.vasLitres / b.rearV) : b.rearF;
  const cx zbr = chamber(b.rearV, rearRef), zbf = chamber(b.frontV, b.frontF);
  const cx zpr = vent(b.rearV, b.rearF), zpf = vent(b.frontV, b.frontF);

  // Admittance matrix of the nodes R and F without the cone.
  cx y[2][2] = {{1.0 / zbr, 0.0}, {0.0, 1.0 / zbf + 1.0 / zpf}};
  if (type == Bp::k2) y[0][0] += 1.0 / zpr;
  if (type == Bp::k3) {
    y[0][0] += 1.0 / zpr;
    y[1][1] += 1.0 / zpr;
    y[0][1] -= 1.0 / zpr;
    y[1][0] -= 1.0 / zpr;
  }
  // The cone drives a unit flow out of R into F: node pressures per unit cone flow.
  const cx det = y[0][0] * y[1][1] - y[0][1] * y[1][0];
  // Cramer's rule for y (wr, wf) = (-1, 1).
  const cx wr = (-y[1][1] - y[0][1]) / det;
  const cx wf = (y[0][0] + y[1][0]) / det;
  // Electrical damping, suspension loss and the cone's radiation resistance at resonance.
  const double ws = 2.0 * kTestPi * v.fs;
  const cx rat = d.bl * d.bl / (zvc * d.sd * d.sd) + d.ras +
                 (radiation ? kRho * ws * ws / (2.0 * kTestPi * kC) : 0.0);
  const cx zd = rat + j * w * d.mas + 1.0 / (j * w * d.cas);

  Circuit c;
  c.load = wf - wr;
  c.u = d.pg * d.re / zvc / (zd + c.load);
  c.pr = c.u * wr;
  c.pf = c.u * wf;
  c.frontVent = c.pf / zpf;
  if (type == Bp::k2) c.rearVent = c.pr / zpr;
  if (type == Bp::k3) c.rearVent = (c.pr - c.pf) / zpr;
  c.radiated = type == Bp::k2 ? c.frontVent + c.rearVent : c.frontVent;
  return c;
}

// The level of a volume velocity u at f, 1 m into half space: |p| = rho w |u| / (2 pi r) in
// units of 2e-5 Pa.
double Level(double f, cx u) {
  return 20.0 * std::log10(kRho * f * std::abs(u) / 2e-5);
}

class BandpassTest : public EnclosureTest {
 protected:
  void SetBandpass(const BandpassDesign& b) {
    SetVented(b.driver);
    DriverRecord& r = Driver();
    Text(r, kFieldRearVb, b.rearV);
    Text(r, kFieldRearQb, b.q);
    Text(r, kFieldRearFb, b.rearF);
    Text(r, kFrontVb, b.frontV);
    Text(r, kFrontQb, b.q);
    Text(r, kFrontFb, b.frontF);
    Text(r, kFieldPortQp, b.q);
  }

  // The level of the last curve of a kind at any frequency inside the grid, interpolated on
  // the logarithmic axis.
  double At(const std::vector<float>& curve, double f) const {
    int32_t k = 0;
    while (k + 2 < kGridPoints && FrequencyGrid[k + 1] < f) ++k;
    const double t =
        std::log(f / FrequencyGrid[k]) / std::log(FrequencyGrid[k + 1] / FrequencyGrid[k]);
    return curve[k] + t * (curve[k + 1] - curve[k]);
  }
};

// A driver of 30 Hz with Vas 100 l and Qts 0.5; every row keeps it.
VentedDesign Driver30() {
  VentedDesign v;
  v.fs = 30.0;
  v.qms = 1000.0;
  v.qes = 0.5;
  v.pin = 1.0;
  return v;
}

// ---- BP1: the fourth-order band-pass ---------------------------------------------------------

TEST_F(BandpassTest, Bp1IsTheSymmetricFourthOrderBandPassWhenBothResonancesMeet) {
  BandpassDesign b;
  b.driver = Driver30();
  b.rearV = 100.0 / 3.0;  // Fs sqrt(1 + Vas / Vr) = 60 Hz
  b.frontF = 60.0;
  b.frontV = 25.0;
  SetBandpass(b);
  ASSERT_EQ(ComputeBP1ResponseCurves(0), 0);
  const std::vector<float> spl = LastCurve(kKindSystemSpl);
  const double f0 = 60.0;
  // s^2 over a reciprocal quartic: equal levels at f0 r and f0 / r.
  for (double r : {1.2, 1.5, 2.0, 3.0, 5.0, 10.0})
    EXPECT_NEAR(At(spl, f0 * r), At(spl, f0 / r), 0.1) << "r " << r;
  // The -3 dB points lie symmetrically about f0: fL fH = f0^2.
  const double top = *std::max_element(spl.begin(), spl.end());
  auto crossing = [&](double from, double to) {
    for (int32_t k = 0; k + 1 < kGridPoints; ++k) {
      const double a = spl[k] - top + 3.0, c = spl[k + 1] - top + 3.0;
      if (FrequencyGrid[k] >= from && FrequencyGrid[k + 1] <= to && a * c <= 0.0)
        return FrequencyGrid[k] *
               std::pow(double(FrequencyGrid[k + 1]) / FrequencyGrid[k], a / (a - c));
    }
    return 0.0;
  };
  const double fl = crossing(2.0, f0), fh = crossing(f0, 2000.0);
  ASSERT_GT(fl, 0.0);
  ASSERT_GT(fh, 0.0);
  EXPECT_NEAR(fl * fh / (f0 * f0), 1.0, 0.01);
  // Skirts of 12 dB per octave far out on both sides.
  EXPECT_NEAR(At(spl, f0 / 8.0) - At(spl, f0 / 16.0), 12.04, 0.3);
  EXPECT_NEAR(At(spl, 8.0 * f0) - At(spl, 16.0 * f0), 12.04, 0.3);
}

struct NetworkRow {
  const char* name;
  Bp type;
  double rearV, frontV, rearF, frontF;
  int32_t (*response)(int32_t);
  int32_t (*cone)(int32_t);
};

const NetworkRow kNetworks[] = {
    {"BP1", Bp::k1, 20.0, 30.0, 0.0, 55.0, ComputeBP1ResponseCurves, ComputeBP1ConeCurves},
    {"BP2", Bp::k2, 60.0, 25.0, 35.0, 90.0, ComputeBP2ResponseCurves, ComputeBP2ConeCurves},
    {"BP3", Bp::k3, 50.0, 30.0, 40.0, 80.0, ComputeBP3ResponseCurves, ComputeBP3ConeCurves},
};

BandpassDesign DesignOf(const NetworkRow& row) {
  BandpassDesign b;
  b.driver = Driver30();
  b.driver.pin = 10.0;
  b.rearV = row.rearV;
  b.frontV = row.frontV;
  b.rearF = row.rearF > 0.0 ? row.rearF : 1.0;
  b.frontF = row.frontF;
  return b;
}

TEST_F(BandpassTest, SplAndConeExcursionFollowTheCircuit) {
  for (const NetworkRow& row : kNetworks) {
    SCOPED_TRACE(row.name);
    const BandpassDesign b = DesignOf(row);
    SetBandpass(b);
    ASSERT_EQ(row.response(0), 0);
    ASSERT_EQ(row.cone(0), 0);
    const std::vector<float> spl = LastCurve(kKindSystemSpl);
    const std::vector<float> x = LastCurve(kKindConeExcursion);
    std::vector<double> truth(kGridPoints), excursion(kGridPoints);
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const Circuit c = Solve(row.type, b, FrequencyGrid[i]);
      truth[i] = Level(FrequencyGrid[i], c.radiated);
      excursion[i] = std::sqrt(2.0) * 1000.0 * std::abs(c.u) /
                     (2.0 * kTestPi * FrequencyGrid[i] * b.driver.Sd());
    }
    const double top = *std::max_element(truth.begin(), truth.end());
    for (int32_t i = 0; i < kGridPoints; ++i) {
      if (truth[i] > top - 60.0) {
        ASSERT_NEAR(spl[i], truth[i], 0.1) << "bin " << i;
      }
      ASSERT_NEAR(x[i], excursion[i], 0.005 * excursion[i]) << "bin " << i;
    }
  }
}

TEST_F(BandpassTest, Bp2PassBandLiesBetweenTheTuningsWithTheCircuitsSkirts) {
  BandpassDesign b;
  b.driver = Driver30();
  b.driver.qes = 0.3;
  b.rearV = 160.0;
  b.frontV = 40.0;
  b.rearF = 40.0;
  b.frontF = 80.0;
  SetBandpass(b);
  ASSERT_EQ(ComputeBP2ResponseCurves(0), 0);
  const std::vector<float> spl = LastCurve(kKindSystemSpl);
  const int32_t peak = int32_t(std::max_element(spl.begin(), spl.end()) - spl.begin());
  EXPECT_GT(FrequencyGrid[peak], b.rearF);
  EXPECT_LT(FrequencyGrid[peak], b.frontF);
  EXPECT_GT(std::min(At(spl, b.rearF), At(spl, b.frontF)), spl[peak] - 1.5);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double limit = FrequencyGrid[i] < 0.5 * b.rearF    ? spl[peak] - 20.0
                         : FrequencyGrid[i] > 2.0 * b.frontF ? spl[peak] - 15.0
                                                             : spl[peak] + 0.1;
    ASSERT_LT(spl[i], limit) << "bin " << i;
  }
  // The two vents' flows cancel to s^2 below both tunings and the cone's flow rises as s: the
  // pressure rises as s^4 (24 dB per octave); above both, it falls as s^-2 (12 dB per octave).
  EXPECT_NEAR(At(spl, 4.0) - At(spl, 2.0), 24.08, 0.5);
  EXPECT_NEAR(At(spl, 1000.0) - At(spl, 2000.0), 12.04, 0.3);
}

TEST_F(BandpassTest, Bp2WithIdenticalChambersRadiatesNothing) {
  BandpassDesign b;
  b.driver = Driver30();
  b.rearV = b.frontV = 40.0;
  b.rearF = b.frontF = 50.0;
  SetBandpass(b);
  ASSERT_EQ(ComputeBP2ResponseCurves(0), 0);
  for (float v : LastCurve(kKindSystemSpl)) ASSERT_NEAR(v, -160.0f, 1e-3f);
  // Each vent still reports its own SPL, the two alike.
  ASSERT_EQ(ComputeBP2FrontVentCurves(2), 0);
  ASSERT_EQ(ComputeBP2RearVentCurves(2), 0);
  const std::vector<float> front = LastCurve(kKindFrontVentSpl);
  const std::vector<float> rear = LastCurve(kKindRearVentSpl);
  for (int32_t i = 0; i < kGridPoints; i += 50) {
    EXPECT_GT(front[i], 0.0f);
    EXPECT_NEAR(front[i], rear[i], 1e-3f);
  }
}

TEST_F(BandpassTest, FrontVentSplIsTheSystemSplWhereTheFrontVentAloneRadiates) {
  const struct {
    int32_t network;
    int32_t (*vent)(int32_t);
  } rows[] = {{0, ComputeBP1PortCurves}, {2, ComputeBP3FrontVentCurves}};
  for (const auto& row : rows) {
    const NetworkRow& net = kNetworks[row.network];
    SCOPED_TRACE(net.name);
    SetBandpass(DesignOf(net));
    ASSERT_EQ(net.response(0), 0);
    ASSERT_EQ(row.vent(2), 0);
    const std::vector<float> spl = LastCurve(kKindSystemSpl);
    const std::vector<float> vent = LastCurve(kKindFrontVentSpl);
    for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_NEAR(vent[i], spl[i], 0.01) << "bin " << i;
  }
}

TEST_F(BandpassTest, GroupDelayIsTheCircuitsPhaseSlopeBetweenNeighbouringPoints) {
  for (const NetworkRow& row : kNetworks) {
    SCOPED_TRACE(row.name);
    const BandpassDesign b = DesignOf(row);
    SetBandpass(b);
    ASSERT_EQ(row.response(2), 0);
    const std::vector<float> gd = LastCurve(kKindGroupDelay);
    cx previous = Solve(row.type, b, FrequencyGrid[0]).radiated;
    for (int32_t i = 1; i < kGridPoints; ++i) {
      const cx now = Solve(row.type, b, FrequencyGrid[i]).radiated;
      const double dw = 2.0 * kTestPi * (double(FrequencyGrid[i]) - FrequencyGrid[i - 1]);
      const double truth = -std::arg(now / previous) / dw * 1000.0;
      ASSERT_NEAR(gd[i], truth, 0.01 * std::fabs(truth) + 0.01) << "bin " << i;
      previous = now;
    }
  }
}

TEST_F(BandpassTest, PortResonancesNotchTheOutputAtTheVentsQuarterWave) {
  const NetworkRow& net = kNetworks[0];
  const BandpassDesign b = DesignOf(net);
  SetBandpass(b);
  ASSERT_EQ(ComputeBP1ResponseCurves(0), 0);
  const std::vector<float> plain = LastCurve(kKindSystemSpl);
  SetDriverInt(Driver(), kFieldPortResonances, 1);
  ASSERT_EQ(ComputeBP1ResponseCurves(0), 0);
  const std::vector<float> pipe = LastCurve(kKindSystemSpl);
  // The vent's pipe length c atan2(Map Sp / (rho c), 1.05), Map = 1 / (wb^2 Cf): the pipe's
  // reactance rho c tan(w L / c) / Sp blocks its flow where w L / c = pi / 2.
  const double cf = b.frontV * 0.001 / (kRho * kC * kC);
  const double wb = 2.0 * kTestPi * b.frontF;
  const double sp = kTestPi * 0.05 * 0.05;
  const double length = kC * std::atan2(sp / (wb * wb * cf) / (kRho * kC), 1.05);
  const double quarterWave = kC / (4.0 * length);
  int32_t deepest = 0;
  for (int32_t i = 0; i < kGridPoints; ++i)
    if (pipe[i] - plain[i] < pipe[deepest] - plain[deepest]) deepest = i;
  EXPECT_NEAR(FrequencyGrid[deepest] / quarterWave, 1.0, 0.01);
  EXPECT_LT(pipe[deepest] - plain[deepest], -20.0);
  // Far below it the pipe is the lumped vent.
  EXPECT_NEAR(pipe[100], plain[100], 0.05);
}

// ---- Vent members ---------------------------------------------------------------------------

struct VentRow {
  const char* name;
  int32_t network;  // row of kNetworks
  int32_t (*member)(int32_t);
  bool front;
  bool closedRear;  // also reports the closed rear chamber's pressure (code 4)
};

const VentRow kVents[] = {
    {"BP1 front", 0, ComputeBP1PortCurves, true, true},
    {"BP2 front", 1, ComputeBP2FrontVentCurves, true, false},
    {"BP2 rear", 1, ComputeBP2RearVentCurves, false, false},
    {"BP3 front", 2, ComputeBP3FrontVentCurves, true, false},
    {"BP3 rear", 2, ComputeBP3RearVentCurves, false, false},
};

TEST_F(BandpassTest, VentVelocityExcursionSplAndBoxPressureFollowTheCircuit) {
  const double sp = kTestPi * 0.05 * 0.05;  // "Port Diameter" 100 mm
  // The circuit's node pressures (adiabatic chambers, Pa RMS), shown in kPa peak.
  const double kpa = std::sqrt(2.0) / 1000.0;
  for (const VentRow& row : kVents) {
    SCOPED_TRACE(row.name);
    const NetworkRow& net = kNetworks[row.network];
    const BandpassDesign b = DesignOf(net);
    SetBandpass(b);
    std::vector<float> out[4];
    for (int32_t code = 0; code < 4; ++code) {
      ASSERT_EQ(row.member(code), 0);
      const int32_t kinds[2][4] = {
          {kKindRearVentExcursion, kKindRearVentVelocity, kKindRearVentSpl, kKindRearBoxPressure},
          {kKindFrontVentExcursion, kKindFrontVentVelocity, kKindFrontVentSpl,
           kKindFrontBoxPressure}};
      out[code] = LastCurve(kinds[row.front][code]);
    }
    std::vector<float> rear;
    if (row.closedRear) {
      ASSERT_EQ(row.member(4), 0);
      rear = LastCurve(kKindRearBoxPressure);
    }
    // The front chamber of BP3 takes the difference of three flows: float rounding of the
    // largest of them sets the floor of its pressure.
    const float largest = *std::max_element(out[3].begin(), out[3].end());
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = FrequencyGrid[i], w = 2.0 * kTestPi * f;
      const Circuit c = Solve(net.type, b, f);
      const cx flow = row.front ? c.frontVent : c.rearVent;
      const double velocity = std::sqrt(2.0) * std::abs(flow) / sp;
      ASSERT_NEAR(out[1][i], velocity, 0.005 * velocity) << "velocity, bin " << i;
      ASSERT_NEAR(out[0][i], 1000.0 * velocity / w, 0.005 * 1000.0 * velocity / w) << "bin " << i;
      const double level = Level(f, flow);
      if (level > -20.0) {
        ASSERT_NEAR(out[2][i], level, 0.05) << "SPL, bin " << i;
      }
      const double p = kpa * std::abs(row.front ? c.pf : c.pr);
      ASSERT_NEAR(out[3][i], p, 0.01 * p + 1e-3 * largest) << "box pressure, bin " << i;
      if (row.closedRear) {
        const double pr = kpa * std::abs(c.pr);
        ASSERT_NEAR(rear[i], pr, 0.01 * pr) << "rear box pressure, bin " << i;
      }
    }
  }
}

// "Include Le" with the coil Re + j w Le (the expanded L-R model left without its Ze): the
// coil cuts the drive and the electrical damping of every member of BP1 as the circuit's coil
// does, above the pass band (149 Hz) and far above it (993 Hz).
TEST_F(BandpassTest, IncludeLeActsInEveryMemberAsTheCircuitsCoil) {
  const double le = 0.0005;
  const BandpassDesign b = DesignOf(kNetworks[0]);
  SetBandpass(b);
  Text(Driver(), kFieldModelZe10k, 0.0);
  Text(Driver(), kFieldLe, le * 1000.0);
  const struct {
    int32_t (*member)(int32_t);
    int32_t code, kind;
  } wanted[] = {{ComputeBP1ResponseCurves, 0, kKindSystemSpl},
                {ComputeBP1ResponseCurves, 1, kKindSystemPhase},
                {ComputeBP1ConeCurves, 0, kKindConeExcursion},
                {ComputeBP1PortCurves, 1, kKindFrontVentVelocity},
                {ComputeBP1PortCurves, 3, kKindFrontBoxPressure},
                {ComputeBP1PortCurves, 4, kKindRearBoxPressure}};
  auto curves = [&]() {
    std::vector<std::vector<float>> c;
    for (const auto& w : wanted) {
      EXPECT_EQ(w.member(w.code), 0);
      c.push_back(LastCurve(w.kind));
    }
    return c;
  };
  const std::vector<std::vector<float>> plain = curves();
  SetDriverInt(Driver(), kFieldIncludeLe, 1);
  const std::vector<std::vector<float>> coil = curves();
  for (double hz : {149.0, 993.0}) {
    int32_t i = 0;
    while (FrequencyGrid[i + 1] < hz) ++i;
    const double f = FrequencyGrid[i];
    SCOPED_TRACE(f);
    const Circuit with = Solve(Bp::k1, b, f, true, le), without = Solve(Bp::k1, b, f);
    EXPECT_NEAR(coil[0][i], Level(f, with.radiated), 0.05);
    EXPECT_NEAR(coil[0][i] - plain[0][i], Level(f, with.radiated) - Level(f, without.radiated),
                0.01);
    const double turn = std::arg(with.radiated / without.radiated) * 180.0 / kTestPi;
    EXPECT_NEAR(std::remainder(coil[1][i] - plain[1][i] - turn, 360.0), 0.0, 0.2);
    // Excursion, vent air velocity, front and rear chamber pressures: each the circuit's flow
    // or pressure with the coil over the same without it.
    const double ratios[4] = {std::abs(with.u / without.u),
                              std::abs(with.frontVent / without.frontVent),
                              std::abs(with.pf / without.pf), std::abs(with.pr / without.pr)};
    for (int32_t k = 0; k < 4; ++k)
      EXPECT_NEAR(coil[2 + k][i] / plain[2 + k][i], ratios[k], 2e-3 * ratios[k]) << "curve " << k;
  }
}

// ---- Impedance members ----------------------------------------------------------------------

struct ImpedanceRow {
  const char* name;
  int32_t network;
  int32_t (*member)(int32_t);
};

const ImpedanceRow kImpedances[] = {
    {"BP1", 0, ComputeBP1ImpedanceCurves},
    {"BP2", 1, ComputeBP2ImpedanceCurves},
    {"BP3", 2, ComputeBP3ImpedanceCurves},
};

// Re and the motional impedance of the cone on its acoustic load, seen through BL / Sd.
cx ElectricalImpedance(Bp type, const BandpassDesign& b, double f) {
  const DriverElements d = Elements(b.driver);
  const double w = 2.0 * kTestPi * f;
  const cx j(0.0, 1.0);
  const cx za = d.ras + j * w * d.mas + 1.0 / (j * w * d.cas) + Solve(type, b, f, false).load;
  return d.re + d.bl * d.bl / (d.sd * d.sd * za);
}

TEST_F(BandpassTest, ImpedanceFollowsTheDriverOnItsAcousticLoad) {
  for (const ImpedanceRow& row : kImpedances) {
    SCOPED_TRACE(row.name);
    BandpassDesign b = DesignOf(kNetworks[row.network]);
    b.driver.qms = 8.0;
    SetBandpass(b);
    ASSERT_EQ(row.member(0), 0);
    ASSERT_EQ(row.member(2), 0);
    const std::vector<float> z = LastCurve(kKindZin);
    const std::vector<float> phase = LastCurve(kKindZinPhase);
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const cx truth = ElectricalImpedance(kNetworks[row.network].type, b, FrequencyGrid[i]);
      ASSERT_NEAR(z[i], std::abs(truth), 0.005 * std::abs(truth)) << "bin " << i;
      ASSERT_NEAR(phase[i], std::arg(truth) * 180.0 / kTestPi, 0.5) << "bin " << i;
    }
  }
}

TEST_F(BandpassTest, Bp1ImpedanceHasTwoPeaksAndItsMinimumAtTheFrontHelmholtzFrequency) {
  BandpassDesign b = DesignOf(kNetworks[0]);
  b.driver.qms = 8.0;
  SetBandpass(b);
  ASSERT_EQ(ComputeBP1ImpedanceCurves(0), 0);
  const std::vector<float> z = LastCurve(kKindZin);
  // 1 / (2 pi sqrt(Map Cf)) with Map = 1 / (wb^2 Cf): the front tuning.
  const double fh = b.frontF;
  std::vector<int32_t> peaks, dips;
  for (int32_t i = 1; i + 1 < kGridPoints; ++i) {
    if (FrequencyGrid[i] < 5.0f || FrequencyGrid[i] > 500.0f) continue;
    if (z[i] > z[i - 1] && z[i] >= z[i + 1]) peaks.push_back(i);
    if (z[i] < z[i - 1] && z[i] <= z[i + 1]) dips.push_back(i);
  }
  ASSERT_EQ(peaks.size(), 2u);
  ASSERT_EQ(dips.size(), 1u);
  EXPECT_LT(FrequencyGrid[peaks[0]], fh);
  EXPECT_GT(FrequencyGrid[peaks[1]], fh);
  const double step = std::log(double(FrequencyGrid[1]) / FrequencyGrid[0]);
  EXPECT_LE(std::fabs(std::log(FrequencyGrid[dips[0]] / fh)), step);
}

TEST_F(BandpassTest, TwoDriversInParallelHaveHalfTheImpedanceOfOneInHalfTheVolume) {
  for (const ImpedanceRow& row : kImpedances) {
    SCOPED_TRACE(row.name);
    BandpassDesign b = DesignOf(kNetworks[row.network]);
    b.driver.qms = 8.0;
    auto run = [&](int32_t configuration, double volumeFactor) {
      BandpassDesign c = b;
      c.rearV *= volumeFactor;
      c.frontV *= volumeFactor;
      SetBandpass(c);
      DriverRecord& r = Driver();
      // Voice-coil sections that matter: Le 1.5 mH, Ze 20 ohm.
      Text(r, kFieldModelLe1k, 1.5);
      Text(r, kFieldModelZe10k, 20.0);
      for (int32_t n = 0; n < 4; ++n) {
        Text(r, kFieldModelR1 + 22 * n, 40.0 + 10.0 * n);
        Text(r, kFieldModelL1 + 22 * n, 25.0);
      }
      SetDriverInt(r, kFieldIncludeLe, 1);  // the coil in the run, so in its impedance
      SetDriverInt(r, kFieldConfiguration, configuration);
      EXPECT_EQ(row.member(0), 0);
      std::vector<cx> z(kGridPoints);
      for (int32_t i = 0; i < kGridPoints; ++i)
        z[i] = cx(ImpedanceTransferBuffer[i].re, ImpedanceTransferBuffer[i].im);
      return z;
    };
    const std::vector<cx> single = run(0, 0.5);
    const std::vector<cx> pair = run(1, 1.0);
    for (int32_t i = 0; i < kGridPoints; ++i)
      ASSERT_NEAR(std::abs(pair[i] - 0.5 * single[i]), 0.0, 1e-4 * std::abs(single[i]))
          << "bin " << i;
    // The sections are a real component of the result: far up they outweigh Re.
    EXPECT_GT(std::abs(single[kGridPoints - 1]), 1.5 * b.driver.re);
  }
}

struct CoilRow {
  const char* name;
  int32_t model;
};

const CoilRow kCoils[] = {{"expanded L-R", 0}, {"motor impedance", 1}, {"semi-inductance", 2}};

TEST_F(BandpassTest, VoiceCoilModelsAddTheirClosedForms) {
  const NetworkRow& net = kNetworks[1];
  BandpassDesign b = DesignOf(net);
  b.driver.qms = 8.0;
  const double kr = 0.02, xr = 0.7, ki = 0.03, xi = 0.8;               // the motor impedance model
  const double leb = 0.099e-3, ke = 0.252, le = 5.37e-3, rss = 508.7;  // fixture's semi-inductance
  for (const CoilRow& row : kCoils) {
    SCOPED_TRACE(row.name);
    SetBandpass(b);
    DriverRecord& r = Driver();
    Text(r, kFieldModelLe1k, 1.5);
    Text(r, kFieldModelZe10k, 20.0);
    for (int32_t n = 0; n < 4; ++n) {
      Text(r, kFieldModelR1 + 22 * n, 40.0 + 10.0 * n);
      Text(r, kFieldModelL1 + 22 * n, 25.0);
    }
    Text(r, kFieldModelR5, 90.0);
    const double motor[4] = {kr, xr, ki, xi};
    for (int32_t n = 0; n < 4; ++n) Text(r, kFieldModelKr + 11 * n, motor[n]);
    SetDriverInt(r, kFieldVoiceCoilModel, row.model);
    SetDriverInt(r, kFieldIncludeLe, 1);  // the coil in the run, so in its impedance
    ASSERT_EQ(ComputeBP2ImpedanceCurves(0), 0);
    for (int32_t i = 0; i < kGridPoints; i += 3) {
      const double f = FrequencyGrid[i], w = 2.0 * kTestPi * f;
      const cx j(0.0, 1.0);
      const cx motional = ElectricalImpedance(net.type, b, f) - b.driver.re;
      cx coil;
      if (row.model == 0) {
        coil = 0.9 * b.driver.re;
        for (int32_t n = 0; n < 4; ++n) {
          const cx rn = 20.0 * (40.0 + 10.0 * n) / 100.0, ln = j * w * 1.5e-3 * 0.25;
          coil += rn * ln / (rn + ln);
        }
      } else if (row.model == 1) {
        coil = b.driver.re + kr * std::pow(w, xr) + j * ki * std::pow(w, xi);
      } else {
        coil = b.driver.re + j * w * leb +
               1.0 / (1.0 / (ke * std::sqrt(j * w)) + 1.0 / (j * w * le) + 1.0 / rss);
      }
      const cx truth = motional + coil;
      const cx got(ImpedanceTransferBuffer[i].re, ImpedanceTransferBuffer[i].im);
      ASSERT_NEAR(std::abs(got - truth), 0.0, 0.005 * std::abs(truth)) << "bin " << i;
    }
  }
}

// ---- Refusals -------------------------------------------------------------------------------

struct RefusalRow {
  const char* name;
  int32_t (*member)(int32_t);
  int32_t code;
  int32_t field;
  const char* value;
};

const RefusalRow kRefusals[] = {
    {"BP1 impedance, Mms 0", ComputeBP1ImpedanceCurves, 0, kFieldMms, "0.0"},
    {"BP2 impedance, Mms 0", ComputeBP2ImpedanceCurves, 1, kFieldMms, "0.0"},
    {"BP3 response, Mms 0", ComputeBP3ResponseCurves, 0, kFieldMms, "0.0"},
    {"BP1 impedance, BL 0.005", ComputeBP1ImpedanceCurves, 0, kFieldBl, "0.005"},
    {"BP2 impedance, BL 0.005", ComputeBP2ImpedanceCurves, 2, kFieldBl, "0.005"},
    {"BP3 impedance, BL 0.005", ComputeBP3ImpedanceCurves, 0, kFieldBl, "0.005"},
    {"BP2 impedance, Front F 0", ComputeBP2ImpedanceCurves, 0, kFrontFb, "0.0"},
    {"BP3 cone, Qp 0", ComputeBP3ConeCurves, 0, kFieldPortQp, "0.0"},
    {"BP2 rear vent, Rear F 0", ComputeBP2RearVentCurves, 1, kFieldRearFb, "0.0"},
    {"BP1 response, Pin 10000.01", ComputeBP1ResponseCurves, 0, kFieldPin, "10000.01"},
    {"BP3 rear vent, Rgen -1", ComputeBP3RearVentCurves, 0, kFieldRg, "-1.0"},
    {"BP1 port, Rear V 0", ComputeBP1PortCurves, 3, kFieldRearVb, "0.0"},
    {"BP1 impedance, Zmin 0", ComputeBP1ImpedanceCurves, 0, kFieldZmin, "0.0"},
};

TEST_F(BandpassTest, RefusedInputReturnsOneAndLeavesEverySlot) {
  for (const RefusalRow& row : kRefusals) {
    SCOPED_TRACE(row.name);
    SetBandpass(DesignOf(kNetworks[1]));
    SetDriverText(Driver(), row.field, row.value);
    // Earlier curves in every slot.
    for (int32_t s = 0; s < kEnclosureCurveKinds * kEnclosureSlotsPerKind; ++s) {
      for (int32_t k = 0; k < kEnclosureSlotWords; ++k) EnclosureCurveStore[s][k] = float(s + k);
      std::snprintf(EnclosureCurveLegends[s], kLegendBytes, "earlier %d", int(s));
    }
    std::array<float, kEnclosureCurveKinds * kEnclosureSlotsPerKind * kEnclosureSlotWords> before;
    for (int32_t s = 0; s < kEnclosureCurveKinds * kEnclosureSlotsPerKind; ++s)
      std::copy(EnclosureCurveStore[s], EnclosureCurveStore[s] + kEnclosureSlotWords,
                before.begin() + s * kEnclosureSlotWords);
    SetDriverInt(Driver(), kFieldLastType, 77);
    EXPECT_EQ(row.member(row.code), 1);
    for (int32_t s = 0; s < kEnclosureCurveKinds * kEnclosureSlotsPerKind; ++s) {
      ASSERT_TRUE(std::equal(EnclosureCurveStore[s], EnclosureCurveStore[s] + kEnclosureSlotWords,
                             before.begin() + s * kEnclosureSlotWords))
          << "slot " << s;
      ASSERT_EQ(std::string(EnclosureCurveLegends[s]), "earlier " + std::to_string(s));
    }
    for (int32_t k = 0; k < kEnclosureCurveKinds; ++k) EXPECT_EQ(EnclosureNextSlot[k], 0);
    EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 77);
    EXPECT_TRUE(Shown().empty());
  }
}

TEST_F(BandpassTest, BoundaryValuesAndTheUnreadRearTuningAreAccepted) {
  SetBandpass(DesignOf(kNetworks[0]));
  SetDriverText(Driver(), kFieldPin, "10000");
  Text(Driver(), kFieldRearFb, 0.0);  // BP1 has no rear vent
  EXPECT_EQ(ComputeBP1ResponseCurves(0), 0);
  EXPECT_EQ(ComputeBP1ImpedanceCurves(0), 0);
  EXPECT_EQ(ComputeBP1PortCurves(0), 0);
}

TEST_F(BandpassTest, ARelaxationStoppedInItsFirstPassGivesTheFloors) {
  SetBandpass(DesignOf(kNetworks[0]));
  Text(Driver(), kFieldBl, 0.005);
  ASSERT_EQ(ComputeBP1ResponseCurves(0), 0);
  ASSERT_EQ(ComputeBP1PortCurves(2), 0);
  ASSERT_EQ(ComputeBP1PortCurves(1), 0);
  for (float v : LastCurve(kKindSystemSpl)) ASSERT_NEAR(v, -160.0f, 1e-3f);
  for (float v : LastCurve(kKindFrontVentSpl)) ASSERT_NEAR(v, -130.0f, 1e-3f);
  for (float v : LastCurve(kKindFrontVentVelocity)) ASSERT_EQ(v, 0.0f);
}

struct MessageRow {
  const char* name;
  int32_t (*member)(int32_t);
  const char* message;  // null: computes without one
};

// "2 Drivers-Parallel" with drivers 1 and 2 at one place; the semi-inductance model chosen
// with its Leb at 0.
const MessageRow kMessages[] = {
    {"BP1 response", ComputeBP1ResponseCurves, "Driver's Distance Data Error"},
    {"BP1 port", ComputeBP1PortCurves, "Driver's Distance Data Error"},
    {"BP2 rear vent", ComputeBP2RearVentCurves, "Driver's Distance Data Error"},
    {"BP3 front vent", ComputeBP3FrontVentCurves, "Driver's Distance Data Error"},
    {"BP2 cone", ComputeBP2ConeCurves, nullptr},
    {"BP3 impedance", ComputeBP3ImpedanceCurves, "Semi-Inductance Model Is Incomplete"},
    {"BP1 impedance", ComputeBP1ImpedanceCurves, "Semi-Inductance Model Is Incomplete"},
};

TEST_F(BandpassTest, PlacementAndCoilChecksShowTheirMessagesOnlyWhereTheyRun) {
  for (const MessageRow& row : kMessages) {
    SCOPED_TRACE(row.name);
    SetBandpass(DesignOf(kNetworks[1]));
    DriverRecord& r = Driver();
    SetDriverInt(r, kFieldConfiguration, 1);
    BaffleRecord->points[1] = BaffleRecord->points[0];
    SetDriverInt(r, kFieldVoiceCoilModel, 2);
    SetDriverFloat(r, kFieldSemiLeb, 0.0f);
    plat::ClearMessageBoxRecord();
    if (row.message == nullptr) {
      EXPECT_EQ(row.member(0), 0);
      EXPECT_TRUE(Shown().empty());
    } else {
      EXPECT_EQ(row.member(0), 1);
      EXPECT_EQ(Shown(), std::vector<std::string>{row.message});
    }
  }
}

struct RadiusRow {
  const char* name;
  int32_t network;  // row of kNetworks
  int32_t (*member)(int32_t);
  int32_t kind;
  double dual, quad;  // the second and third vent diameter (mm), "Port Diameter" 0
  double radius;      // the vent radius the member computes with (m)
};

const RadiusRow kRadii[] = {
    {"BP1 port, second diameter", 0, ComputeBP1PortCurves, kKindFrontVentVelocity, 100.0, 0.0,
     0.05},
    {"BP2 rear vent, third diameter", 1, ComputeBP2RearVentCurves, kKindRearVentVelocity, 0.0,
     100.0, 0.05},
    {"BP3 front vent, second diameter", 2, ComputeBP3FrontVentCurves, kKindFrontVentVelocity, 100.0,
     0.0, 0.07071},
    {"BP3 rear vent, third diameter", 2, ComputeBP3RearVentCurves, kKindRearVentVelocity, 0.0, 50.0,
     0.05},
};

TEST_F(BandpassTest, VentRadiusFallsBackOnTheCalculatorsDiametersByTheMembersFactors) {
  for (const RadiusRow& row : kRadii) {
    SCOPED_TRACE(row.name);
    const NetworkRow& net = kNetworks[row.network];
    const BandpassDesign b = DesignOf(net);
    SetBandpass(b);
    Text(Driver(), kFieldPortDiameter, 0.0);
    Text(Driver(), kFieldDualPortDiameter, row.dual);
    Text(Driver(), kFieldQuadPortDiameter, row.quad);
    ASSERT_EQ(row.member(1), 0);
    const std::vector<float> v = LastCurve(row.kind);
    const int32_t i = 400;
    const Circuit c = Solve(net.type, b, FrequencyGrid[i]);
    const cx flow = row.kind == kKindRearVentVelocity ? c.rearVent : c.frontVent;
    EXPECT_NEAR(v[i] * kTestPi * row.radius * row.radius / (std::sqrt(2.0) * std::abs(flow)), 1.0,
                2e-3);
  }
  // All three diameters 0: refused.
  SetBandpass(DesignOf(kNetworks[0]));
  for (int32_t field : {kFieldPortDiameter, kFieldDualPortDiameter, kFieldQuadPortDiameter})
    Text(Driver(), field, 0.0);
  EXPECT_EQ(ComputeBP1ResponseCurves(0), 1);
}

// The crossover's transfer 0.5 j at every point, from a solve that succeeds.
int32_t HalfQuarterTurn() {
  for (int32_t i = 0; i < kGridPoints; ++i) CircuitTransferBuffer[i] = {0.0f, 0.5f};
  return 0;
}

enum class Change { kLevel, kPhase, kHalf, kQuarter, kNone };

struct CrossoverRow {
  const char* name;
  int32_t (*member)(int32_t);
  int32_t code, kind;
  Change change;
};

const CrossoverRow kCrossover[] = {
    {"BP1 SPL", ComputeBP1ResponseCurves, 0, kKindSystemSpl, Change::kLevel},
    {"BP2 phase", ComputeBP2ResponseCurves, 1, kKindSystemPhase, Change::kPhase},
    {"BP3 cone excursion", ComputeBP3ConeCurves, 0, kKindConeExcursion, Change::kHalf},
    {"BP1 front-vent SPL", ComputeBP1PortCurves, 2, kKindFrontVentSpl, Change::kLevel},
    {"BP1 rear box pressure", ComputeBP1PortCurves, 4, kKindRearBoxPressure, Change::kHalf},
    {"BP2 rear-vent velocity", ComputeBP2RearVentCurves, 1, kKindRearVentVelocity, Change::kHalf},
    {"BP3 front box pressure", ComputeBP3FrontVentCurves, 3, kKindFrontBoxPressure, Change::kHalf},
    {"BP2 Zin", ComputeBP2ImpedanceCurves, 0, kKindZin, Change::kNone},
    {"BP3 power demand", ComputeBP3ImpedanceCurves, 1, kKindPowerDemand, Change::kQuarter},
};

TEST_F(BandpassTest, EveryMemberCarriesTheCrossoverTransfer) {
  EnclosureServices.solveCircuitResponse = HalfQuarterTurn;
  for (const CrossoverRow& row : kCrossover) {
    SCOPED_TRACE(row.name);
    SetBandpass(DesignOf(kNetworks[1]));
    SetDriverInt(Driver(), kFieldCrossoverOn, 0);
    ASSERT_EQ(row.member(row.code), 0);
    const std::vector<float> plain = LastCurve(row.kind);
    SetDriverInt(Driver(), kFieldCrossoverOn, 1);
    ASSERT_EQ(row.member(row.code), 0);
    const std::vector<float> filtered = LastCurve(row.kind);
    for (int32_t i = 10; i < kGridPoints; i += 37) {
      switch (row.change) {
        case Change::kLevel:
          EXPECT_NEAR(filtered[i] - plain[i], -6.0206, 1e-3) << i;
          break;
        case Change::kPhase:
          // A quarter turn in the frame's degrees (57.288 per radian, so a turn is 359.95).
          EXPECT_NEAR(std::remainder(filtered[i] - plain[i] - 0.5 * kTestPi * 57.288,
                                     2.0 * kTestPi * 57.288),
                      0.0, 0.002)
              << i;
          break;
        case Change::kHalf:
          EXPECT_NEAR(filtered[i] / plain[i], 0.5, 1e-4) << i;
          break;
        case Change::kQuarter:
          EXPECT_NEAR(filtered[i] / plain[i], 0.25, 1e-4) << i;
          break;
        case Change::kNone:
          EXPECT_NEAR(filtered[i] / plain[i], 1.0, 1e-6) << i;
          break;
      }
    }
  }
}

// ---- Legends, type marks and the dispatcher ---------------------------------------------------

struct LegendRow {
  int32_t (*member)(int32_t);
  int32_t code;
  int32_t kind;
  int32_t type;  // the last-simulated-type word
  const char* legend;
};

// Typed: Rear V 180, Front V 284 litres, Rear F 33, Front F 55, Rear Q 7, Front Q 3; two
// drivers in parallel, so the legends show half the volumes.
const LegendRow kLegends[] = {
    {ComputeBP1ResponseCurves, 0, kKindSystemSpl, 3,
     "BP1 SPL  Rear V=90.0Lt, Rear Q=7.0, Front V=142.0Lt, Front F=55.0Hz, Front Q=3.0"},
    {ComputeBP1ResponseCurves, 1, kKindSystemPhase, 3,
     "BP1 Phase Rear V=90.0Lt, Rear Q=7.0, Front V=142.0Lt, Front F=55.0Hz, Front Q=3.0"},
    {ComputeBP1PortCurves, 3, kKindFrontBoxPressure, 3,
     "BP1 FrEncPr Rear V=90.0Lt, Rear Q=7.0, Front V=142.0Lt, Front F=55.0Hz, Front Q=3.0"},
    {ComputeBP1PortCurves, 4, kKindRearBoxPressure, 3,
     "BP1 ReEnPre Rear V=90.0Lt, Rear Q=7.0, Front V=142.0Lt, Front F=55.0Hz, Front Q=3.0"},
    {ComputeBP1ImpedanceCurves, 2, kKindZinPhase, 3,
     "BP1 ZinPha Rear V=90.0Lt, Rear Q=7.0, Front V=142.0Lt, Front F=55.0Hz, Front Q=3.0"},
    {ComputeBP2ResponseCurves, 2, kKindGroupDelay, 4,
     "BP2 GrDel Rear V=90.0Lt, Rear F=33.0Hz, Rear Q=7.0, Front V=142.0Lt, Front F=55.0Hz, "
     "Front Q=3.0"},
    {ComputeBP2RearVentCurves, 3, kKindRearBoxPressure, 4,
     "BP2 ReEnPre Rear V=90.0Lt, Rear F=33.0Hz, Rear Q=7.0, Front V=142.0Lt, Front F=55.0Hz, "
     "Front Q=3.0"},
    {ComputeBP2ConeCurves, 2, kKindBackEmf, 4,
     "BP2 BackEMF Rear V=90.0Lt, Rear F=33.0Hz, Rear Q=7.0, Front V=142.0Lt, Front F=55.0Hz, "
     "Front Q=3.0"},
    {ComputeBP3ResponseCurves, 1, kKindSystemPhase, 5,
     "BP3 Phase  Rear V=90.0Lt, Rear F=33.0Hz, Rear Q=7.0, Front V=142.0Lt, Front F=55.0Hz, "
     "Front Q=3.0"},
    {ComputeBP3FrontVentCurves, 0, kKindFrontVentExcursion, 5,
     "BP3 FrVeExc Rear V=90.0Lt, Rear F=33.0Hz, Rear Q=7.0, Front V=142.0Lt, Front F=55.0Hz, "
     "Front Q=3.0"},
    {ComputeBP3ImpedanceCurves, 1, kKindPowerDemand, 5,
     "BP3 PowDem Rear V=90.0Lt, Rear F=33.0Hz, Rear Q=7.0, Front V=142.0Lt, Front F=55.0Hz, "
     "Front Q=3.0"},
};

TEST_F(BandpassTest, LegendsShowTheScaledVolumesAndTheTypeIsMarked) {
  for (const LegendRow& row : kLegends) {
    SCOPED_TRACE(row.legend);
    BandpassDesign b;
    b.driver = Driver30();
    SetBandpass(b);
    DriverRecord& r = Driver();
    Text(r, kFieldRearVb, 180.0);
    Text(r, kFrontVb, 284.0);
    Text(r, kFieldRearFb, 33.0);
    Text(r, kFrontFb, 55.0);
    Text(r, kFieldRearQb, 7.0);
    Text(r, kFrontQb, 3.0);
    SetDriverInt(r, kFieldConfiguration, 1);
    const int32_t slot = EnclosureNextSlot[row.kind];
    ASSERT_EQ(row.member(row.code), 0);
    EXPECT_EQ(std::string(EnclosureSlotLegend(row.kind, slot)), row.legend);
    EXPECT_EQ(EnclosureNextSlot[row.kind], slot + 1);
    EXPECT_EQ(DriverInt(r, kFieldLastType), row.type);
  }
}

TEST_F(BandpassTest, ParallelPairInTwiceTheVolumeIsSixDecibelsUp) {
  BandpassDesign b = DesignOf(kNetworks[0]);
  SetBandpass(b);
  ASSERT_EQ(ComputeBP1ResponseCurves(0), 0);
  const std::vector<float> one = LastCurve(kKindSystemSpl);
  BandpassDesign two = b;
  two.rearV *= 2.0;
  two.frontV *= 2.0;
  SetBandpass(two);
  SetDriverInt(Driver(), kFieldConfiguration, 1);
  ASSERT_EQ(ComputeBP1ResponseCurves(0), 0);
  const std::vector<float> pair = LastCurve(kKindSystemSpl);
  for (int32_t i = 0; i < kGridPoints; i += 7) ASSERT_NEAR(pair[i] - one[i], 6.02, 0.01) << i;
}

TEST_F(BandpassTest, EachMemberPensEveryKindOfItsGroup) {
  auto penOf = [](int32_t kind, int32_t slot) {
    const float* s = EnclosureSlot(kind, slot);
    return std::vector<float>(s + kSlotPenWord, s + kSlotPenWord + 5);
  };
  auto group = [](int32_t g) {
    float words[kEnclosureSlotWords] = {};
    WriteCurvePen(words, g);
    return std::vector<float>(words + kSlotPenWord, words + kSlotPenWord + 5);
  };
  SetBandpass(DesignOf(kNetworks[1]));
  // "Cycle Colour" off: the fixed entry of each kind, also for the kinds not computed.
  ASSERT_EQ(ComputeBP1PortCurves(0), 0);
  EXPECT_EQ(penOf(kKindFrontVentExcursion, 0), group(7));
  EXPECT_EQ(penOf(kKindFrontVentSpl, 0), group(9));
  EXPECT_EQ(penOf(kKindFrontBoxPressure, 0), group(10));
  EXPECT_EQ(penOf(kKindRearBoxPressure, 0), group(10));
  ASSERT_EQ(ComputeBP2RearVentCurves(3), 0);
  EXPECT_EQ(penOf(kKindRearVentExcursion, 0), group(7));
  EXPECT_EQ(penOf(kKindRearVentVelocity, 0), group(8));
  EXPECT_EQ(penOf(kKindRearVentSpl, 0), group(9));
  ASSERT_EQ(ComputeBP3ImpedanceCurves(2), 0);
  EXPECT_EQ(penOf(kKindZin, 0), group(2));
  EXPECT_EQ(penOf(kKindPowerDemand, 0), group(11));
  EXPECT_EQ(penOf(kKindZinPhase, 0), group(3));
  // On: the slot's entry, the phase kind's first two exchanged; a phase call pens the SPL and
  // group-delay slots next in turn.
  Preferences.integerSettings[kCycleColour] = 1;
  EnclosureNextSlot[kKindSystemSpl] = 2;
  ASSERT_EQ(ComputeBP3ResponseCurves(1), 0);
  ASSERT_EQ(ComputeBP3ResponseCurves(1), 0);
  EXPECT_EQ(penOf(kKindSystemPhase, 0), group(1));
  EXPECT_EQ(penOf(kKindSystemPhase, 1), group(0));
  EXPECT_EQ(penOf(kKindSystemSpl, 2), group(2));
  EXPECT_EQ(penOf(kKindGroupDelay, 0), group(0));
  EXPECT_EQ(EnclosureNextSlot[kKindSystemSpl], 2);
  // A code the member does not have computes nothing and advances nothing.
  ASSERT_EQ(ComputeBP3ResponseCurves(7), 0);
  EXPECT_EQ(EnclosureNextSlot[kKindSystemPhase], 2);
  EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 5);
}

TEST_F(BandpassTest, Bp3ResponseTakesALesserShareOfTheRearVentsNonLinearity) {
  BandpassDesign b = DesignOf(kNetworks[2]);
  b.driver.pin = 200.0;
  SetBandpass(b);
  SetDriverInt(Driver(), kFieldIncludePortZ, 1);
  ASSERT_EQ(ComputeBP3ResponseCurves(0), 0);
  ASSERT_EQ(ComputeBP3FrontVentCurves(2), 0);
  const std::vector<float> spl = LastCurve(kKindSystemSpl);
  const std::vector<float> vent = LastCurve(kKindFrontVentSpl);
  double largest = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i)
    largest = std::max(largest, std::fabs(double(vent[i]) - spl[i]));
  EXPECT_GT(largest, 0.05);
  // The vents' losses grow with the drive: the level at the front tuning falls below the
  // linear one.
  SetDriverInt(Driver(), kFieldIncludePortZ, 0);
  ASSERT_EQ(ComputeBP3ResponseCurves(0), 0);
  EXPECT_LT(At(spl, b.frontF), At(LastCurve(kKindSystemSpl), b.frontF) - 0.1);
}

TEST_F(BandpassTest, DispatcherRunsTheThreeTypesUnderTheirTags) {
  SetBandpass(DesignOf(kNetworks[1]));
  int32_t* selection = Driver().enclosure_plot_selection;
  for (EnclosureType t : {kTypeBP1, kTypeBP2, kTypeBP3}) selection[kSelectionTypeFlags + t] = 1;
  selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 1;
  selection[kSelectionCurveSwitches + kSwitchFrontBoxPress] = 1;
  ASSERT_EQ(DispatchEnclosureCurves(0.0f, 0.0f), 0);
  const char* names[3] = {"BP1 SPL  ", "BP2 SPL ", "BP3 SPL  "};
  const char* boxes[3] = {"BP1 FrEncPr ", "BP2 FrEnPre ", "BP3 FrEnPre "};
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    const float* spl = EnclosureSlot(kKindSystemSpl, k);
    const float* box = EnclosureSlot(kKindFrontBoxPressure, k);
    EXPECT_EQ(spl[kSlotTagWord], float(6 + k));
    EXPECT_EQ(spl[kSlotVisibleWord], 1.0f);
    EXPECT_EQ(box[kSlotTagWord], float(6 + k));
    EXPECT_EQ(std::string(EnclosureSlotLegend(kKindSystemSpl, k)).rfind(names[k], 0), 0u);
    EXPECT_EQ(std::string(EnclosureSlotLegend(kKindFrontBoxPressure, k)).rfind(boxes[k], 0), 0u);
    EXPECT_GT(*std::max_element(spl, spl + kGridPoints), 60.0f);
  }
  EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 5);
}

// ---- BP4 and BP5: a driver pair, each behind its own rear chamber, into one front chamber ----

TEST_F(BandpassTest, Bp4IsTheSymmetricFourthOrderBandPassWhenTheRearResonanceIsTheTuning) {
  BandpassDesign b;
  b.driver = Driver30();
  b.rearV = 100.0 / 3.0;  // Fs sqrt(1 + Vas / Vr) = 60 Hz
  b.frontF = 60.0;
  b.frontV = 25.0;  // one driver: BP1's alignment
  SetBandpass(b);
  ASSERT_EQ(ComputeBP4ResponseCurves(0), 0);
  const std::vector<float> spl = LastCurve(kKindSystemSpl);
  const double f0 = 60.0;
  for (double r : {1.2, 1.5, 2.0, 3.0, 5.0, 10.0})
    EXPECT_NEAR(At(spl, f0 * r), At(spl, f0 / r), 0.1) << "r " << r;
  const double top = *std::max_element(spl.begin(), spl.end());
  auto crossing = [&](double from, double to) {
    for (int32_t k = 0; k + 1 < kGridPoints; ++k) {
      const double a = spl[k] - top + 3.0, c = spl[k + 1] - top + 3.0;
      if (FrequencyGrid[k] >= from && FrequencyGrid[k + 1] <= to && a * c <= 0.0)
        return FrequencyGrid[k] *
               std::pow(double(FrequencyGrid[k + 1]) / FrequencyGrid[k], a / (a - c));
    }
    return 0.0;
  };
  const double fl = crossing(2.0, f0), fh = crossing(f0, 2000.0);
  ASSERT_GT(fl, 0.0);
  ASSERT_GT(fh, 0.0);
  EXPECT_NEAR(fl * fh / (f0 * f0), 1.0, 0.01);
  EXPECT_NEAR(At(spl, f0 / 8.0) - At(spl, f0 / 16.0), 12.04, 0.3);
  EXPECT_NEAR(At(spl, 8.0 * f0) - At(spl, 16.0 * f0), 12.04, 0.3);
}

// BP4 and BP5 are one driver each: BP4 on BP1's network (a closed rear chamber), BP5 on
// BP2's (both chambers vented to the outside); level, excursion, vent and chamber values and
// the impedance all follow that one driver's circuit.
struct SingleRow {
  const char* name;
  Bp type;
  int32_t (*response)(int32_t);
  int32_t (*cone)(int32_t);
  int32_t (*frontVent)(int32_t);
  int32_t (*impedance)(int32_t);
  int32_t (*sameNetwork)(int32_t);  // the response of the type with the same network
};

const SingleRow kSingles[] = {
    {"BP4", Bp::k1, ComputeBP4ResponseCurves, ComputeBP4ConeCurves, ComputeBP4PortCurves,
     ComputeBP4ImpedanceCurves, ComputeBP1ResponseCurves},
    {"BP5", Bp::k2, ComputeBP5ResponseCurves, ComputeBP5ConeCurves, ComputeBP5FrontVentCurves,
     ComputeBP5ImpedanceCurves, ComputeBP2ResponseCurves},
};

BandpassDesign Bp45Design() {
  BandpassDesign b;
  b.driver = Driver30();
  b.driver.pin = 10.0;
  b.driver.qms = 8.0;
  b.rearV = 50.0;
  b.frontV = 30.0;
  b.rearF = 40.0;
  b.frontF = 80.0;
  return b;
}

TEST_F(BandpassTest, Bp4AndBp5CurvesFollowTheOneDriverCircuit) {
  const double sp = kTestPi * 0.05 * 0.05;  // "Port Diameter" 100 mm
  for (const SingleRow& row : kSingles) {
    SCOPED_TRACE(row.name);
    const BandpassDesign b = Bp45Design();
    SetBandpass(b);
    ASSERT_EQ(row.sameNetwork(0), 0);
    const std::vector<float> same = LastCurve(kKindSystemSpl);
    ASSERT_EQ(row.response(0), 0);
    ASSERT_EQ(row.cone(0), 0);
    ASSERT_EQ(row.cone(1), 0);
    ASSERT_EQ(row.impedance(0), 0);
    ASSERT_EQ(row.frontVent(1), 0);
    ASSERT_EQ(row.frontVent(3), 0);
    const std::vector<float> pf = LastCurve(kKindFrontBoxPressure);
    const std::vector<float> spl = LastCurve(kKindSystemSpl);
    const std::vector<float> x = LastCurve(kKindConeExcursion);
    const std::vector<float> vel = LastCurve(kKindConeVelocity);
    const std::vector<float> z = LastCurve(kKindZin);
    const std::vector<float> vv = LastCurve(kKindFrontVentVelocity);
    const DriverElements d = Elements(b.driver);
    double top = -1e9;
    for (int32_t i = 0; i < kGridPoints; ++i)
      top = std::max(top, Level(FrequencyGrid[i], Solve(row.type, b, FrequencyGrid[i]).radiated));
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = FrequencyGrid[i], w = 2.0 * kTestPi * f;
      const Circuit c = Solve(row.type, b, f);
      const double level = Level(f, c.radiated);
      if (level > top - 60.0) {
        ASSERT_NEAR(spl[i], level, 0.1) << "bin " << i;
        ASSERT_NEAR(spl[i], same[i], 0.01) << "bin " << i;
      }
      const double ex = std::sqrt(2.0) * 1000.0 * std::abs(c.u) / (w * d.sd);
      ASSERT_NEAR(x[i], ex, 0.005 * ex) << "bin " << i;
      // The cone's speed is w X.
      ASSERT_NEAR(vel[i], 0.001 * w * x[i], 5e-4 * vel[i]) << "bin " << i;
      const double v = std::sqrt(2.0) * std::abs(c.frontVent) / sp;
      ASSERT_NEAR(vv[i], v, 0.005 * v) << "bin " << i;
      const double p = std::sqrt(2.0) * std::abs(c.pf) / 1000.0;
      ASSERT_NEAR(pf[i], p, 0.005 * p) << "bin " << i;
      const cx za = d.ras + cx(0.0, w * d.mas) + 1.0 / cx(0.0, w * d.cas) + c.load;
      const double zt = std::abs(d.re + d.bl * d.bl / (d.sd * d.sd * za));
      ASSERT_NEAR(z[i], zt, 0.005 * zt) << "bin " << i;
    }
  }
}

TEST_F(BandpassTest, Bp4RearChamberPressureIsTheConeFlowOnTheRearChamber) {
  const BandpassDesign b = Bp45Design();
  SetBandpass(b);
  ASSERT_EQ(ComputeBP4PortCurves(4), 0);
  const std::vector<float> pr = LastCurve(kKindRearBoxPressure);
  for (int32_t i = 0; i < kGridPoints; i += 7) {
    const double p = std::sqrt(2.0) * std::abs(Solve(Bp::k1, b, FrequencyGrid[i]).pr) / 1000.0;
    ASSERT_NEAR(pr[i], p, 0.005 * p) << "bin " << i;
  }
}

// Six reactances (cone, two chambers, two vents' masses and the suspension) and the radiated
// difference of the vents' flows: below both tunings that difference rises as s^2 and the
// cone flow as s, the pressure as s^4; above both it falls as s^-2. The skirts add up to the
// 36 dB per octave of a sixth-order system.
TEST_F(BandpassTest, Bp5IsSixthOrderWithItsSkirtsOfTwentyFourAndTwelveDecibels) {
  BandpassDesign b = Bp45Design();
  b.rearV = 80.0;
  b.frontV = 20.0;
  b.rearF = 35.0;
  b.frontF = 90.0;
  SetBandpass(b);
  ASSERT_EQ(ComputeBP5ResponseCurves(0), 0);
  const std::vector<float> spl = LastCurve(kKindSystemSpl);
  EXPECT_NEAR(At(spl, 4.0) - At(spl, 2.0), 24.08, 0.5);
  EXPECT_NEAR(At(spl, 1000.0) - At(spl, 2000.0), 12.04, 0.3);
}

TEST_F(BandpassTest, Bp5WithIdenticalChambersRadiatesNothingWhileItsVentsCarryEqualFlows) {
  BandpassDesign b = Bp45Design();
  b.rearV = b.frontV = 40.0;
  b.rearF = b.frontF = 50.0;
  SetBandpass(b);
  ASSERT_EQ(ComputeBP5ResponseCurves(0), 0);
  for (float v : LastCurve(kKindSystemSpl)) ASSERT_NEAR(v, -160.0f, 1e-3f);
  ASSERT_EQ(ComputeBP5FrontVentCurves(2), 0);
  ASSERT_EQ(ComputeBP5RearVentCurves(2), 0);
  const std::vector<float> front = LastCurve(kKindFrontVentSpl);
  const std::vector<float> rear = LastCurve(kKindRearVentSpl);
  for (int32_t i = 0; i < kGridPoints; i += 25) {
    EXPECT_GT(rear[i], -100.0f);
    EXPECT_NEAR(front[i], rear[i], 0.01) << "bin " << i;
  }
}

TEST_F(BandpassTest, Bp4AndBp5LegendsPensAndTypeWords) {
  const struct {
    int32_t (*member)(int32_t);
    int32_t code, kind, type;
    const char* legend;
  } rows[] = {
      {ComputeBP4ResponseCurves, 0, kKindSystemSpl, 6,
       "BP4 SPL  Rear V=10.0Lt, Rear Q=7.0, Front V=10.0Lt, Front F=60.0Hz, Front Q=5.0"},
      {ComputeBP4PortCurves, 1, kKindFrontVentVelocity, 6,
       "BP4 FrAirVelRear V=10.0Lt, Rear Q=7.0, Front V=10.0Lt, Front F=60.0Hz, Front Q=5.0"},
      {ComputeBP4ImpedanceCurves, 1, kKindPowerDemand, 6,
       "BP4 PowDem V=10.0Lt, Rear Q=7.0, Front V=10.0Lt, Front F=60.0Hz, Front Q=5.0"},
      {ComputeBP5ResponseCurves, 1, kKindSystemPhase, 7,
       "BP5 Phase  Rear V=10.0Lt, Rear F=40.0Hz, Rear Q=7.0, Front V=10.0Lt, Front F=60.0Hz, "
       "Front Q=5.0"},
      {ComputeBP5RearVentCurves, 3, kKindRearBoxPressure, 7,
       "BP5 ReEnPre Rear V=10.0Lt, Rear F=40.0Hz, Rear Q=7.0, Front V=10.0Lt, Front F=60.0Hz, "
       "Front Q=5.0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.legend);
    BandpassDesign b = Bp45Design();
    b.rearV = b.frontV = 20.0;
    b.frontF = 60.0;
    SetBandpass(b);
    Text(Driver(), kFieldRearQb, 7.0);
    Text(Driver(), kFrontQb, 5.0);
    SetDriverInt(Driver(), kFieldConfiguration, 1);  // "2 Drivers-Parallel": half each
    SetDriverInt(Driver(), kFieldLastType, 0);
    const int32_t slot = EnclosureNextSlot[row.kind];
    ASSERT_EQ(row.member(row.code), 0);
    EXPECT_STREQ(EnclosureSlotLegend(row.kind, slot), row.legend);
    EXPECT_EQ(DriverInt(Driver(), kFieldLastType), row.type);
  }
}

TEST_F(BandpassTest, Bp4TestsTheUnusedRearTuningOnlyInItsConeAndImpedanceMembers) {
  const struct {
    int32_t (*member)(int32_t);
    int32_t result;
  } rows[] = {{ComputeBP4ResponseCurves, 0},
              {ComputeBP4PortCurves, 0},
              {ComputeBP4ConeCurves, 1},
              {ComputeBP4ImpedanceCurves, 1}};
  for (const auto& row : rows) {
    SetBandpass(Bp45Design());
    Text(Driver(), kFieldRearFb, 0.0);
    EXPECT_EQ(row.member(0), row.result);
  }
}

TEST_F(BandpassTest, ImpedanceStoppedInItsFirstPassIsRefusedAndWritesNothing) {
  for (auto member : {ComputeBP4ImpedanceCurves, ComputeBP5ImpedanceCurves}) {
    SetBandpass(Bp45Design());
    Text(Driver(), kFieldBl, 0.005);
    for (int32_t k = 0; k < kEnclosureSlotWords; ++k) EnclosureSlot(kKindZin, 0)[k] = 3.0f;
    SetDriverInt(Driver(), kFieldLastType, 77);
    EXPECT_EQ(member(0), 1);
    for (int32_t k = 0; k < kEnclosureSlotWords; ++k)
      ASSERT_EQ(EnclosureSlot(kKindZin, 0)[k], 3.0f);
    EXPECT_EQ(EnclosureNextSlot[kKindZin], 0);
    EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 77);
  }
}

TEST_F(BandpassTest, AnUnknownCodeStillLeavesTheTransferPensAndTypeButNoCurve) {
  const struct {
    const char* name;
    int32_t (*member)(int32_t);
    int32_t code, kind, type;
    bool impedance;
  } rows[] = {{"BP4 response", ComputeBP4ResponseCurves, 3, kKindSystemSpl, 6, false},
              {"BP5 response", ComputeBP5ResponseCurves, 3, kKindSystemSpl, 7, false},
              {"BP5 impedance", ComputeBP5ImpedanceCurves, 5, kKindZin, 7, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetBandpass(Bp45Design());
    SetDriverInt(Driver(), kFieldLastType, 0);
    for (int32_t i = 0; i < kGridPoints; ++i)
      EnclosureTransferBuffer[i] = ImpedanceTransferBuffer[i] = {0.0f, 0.0f};
    float* slot = EnclosureSlot(row.kind, 0);
    slot[kSlotPenWord] = -1.0f;
    ASSERT_EQ(row.member(row.code), 0);
    EXPECT_EQ(DriverInt(Driver(), kFieldLastType), row.type);
    EXPECT_NE(slot[kSlotPenWord], -1.0f);  // the kind's pen written
    EXPECT_EQ(EnclosureNextSlot[row.kind], 0);
    for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_EQ(slot[i], 0.0f);
    const ComplexPair* buffer = row.impedance ? ImpedanceTransferBuffer : EnclosureTransferBuffer;
    for (int32_t i = 0; i < kGridPoints; i += 50) EXPECT_NE(buffer[i].re, 0.0f) << "bin " << i;
  }
}

TEST_F(BandpassTest, DispatcherRunsBp4AndBp5UnderTheirTags) {
  SetBandpass(Bp45Design());
  int32_t* selection = Driver().enclosure_plot_selection;
  for (EnclosureType t : {kTypeBP4, kTypeBP5}) selection[kSelectionTypeFlags + t] = 1;
  selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 1;
  selection[kSelectionCurveSwitches + kSwitchRearBoxPressure] = 1;
  ASSERT_EQ(DispatchEnclosureCurves(0.0f, 0.0f), 0);
  const char* names[2] = {"BP4 SPL  ", "BP5 SPL  "};
  const char* boxes[2] = {"BP4 ReEnPre ", "BP5 ReEnPre "};
  for (int32_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(names[k]);
    const float* spl = EnclosureSlot(kKindSystemSpl, k);
    EXPECT_EQ(spl[kSlotTagWord], float(9 + k));
    EXPECT_EQ(EnclosureSlot(kKindRearBoxPressure, k)[kSlotTagWord], float(9 + k));
    EXPECT_EQ(std::string(EnclosureSlotLegend(kKindSystemSpl, k)).rfind(names[k], 0), 0u);
    EXPECT_EQ(std::string(EnclosureSlotLegend(kKindRearBoxPressure, k)).rfind(boxes[k], 0), 0u);
    EXPECT_GT(*std::max_element(spl, spl + kGridPoints), 60.0f);
  }
  EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 7);
}

}  // namespace
}  // namespace kv::testing
