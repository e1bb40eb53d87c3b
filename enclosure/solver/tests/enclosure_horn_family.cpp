// The horn-loaded box: its segment table against the flare laws' identities, its throat
// against an independent fine-step solution of Webster's horn equation and the infinite
// exponential horn, its members in a uniform-tube limit against the test's own circuit
// (driver, closed rear chamber, the tube's closed-form transfer), the refusals and messages,
// and the dispatcher's horn block.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "crossover/solver/circuit_transfer.h"
#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/solver/horn_family.h"
#include "enclosure/solver/tests/enclosure_fixture.h"
#include "enclosure/solver/tests/piston_fixture.h"
#include "numerics/constants.h"

namespace kv::testing {
namespace {

using cx = std::complex<double>;

// The members' wave number is 2 pi f / c: the closed forms below take the same, so that
// they test the horn and not the rounding of 2 pi.
constexpr double kFrameTwoPi = kv::kExactTwoPi;

// ---- Segment table ----------------------------------------------------------------------

TEST(HornSegmentTableTest, FlareLawsFollowTheirClosedFormsFromThroatToMouth) {
  const double st = 0.01, length = 2.4;
  HornSegmentTable<double> conical, exponential, hyperbolic;
  ASSERT_TRUE(BuildHornSegmentTable(int32_t(kHornConical), length, st, 7.0, 1.0, conical));
  // cosh u + sinh u = e^u: the hyperbolic law with T = 1 is the exponential one with m = 2/x0.
  const double x0 = 0.8;
  ASSERT_TRUE(BuildHornSegmentTable(int32_t(kHornHyperbolic), length, st, 1.0, x0, hyperbolic));
  ASSERT_TRUE(
      BuildHornSegmentTable(int32_t(kHornExponential), length, st, 2.0 / x0, 1.0, exponential));
  EXPECT_EQ(conical.segments, 32);
  EXPECT_DOUBLE_EQ(conical.length, length / 32.0);
  for (int32_t j = 0; j <= kHornSegments; ++j) {
    const double x = j * length / 32.0;
    EXPECT_NEAR(conical.area[j], st * (1.0 + x) * (1.0 + x), 1e-12) << "boundary " << j;
    EXPECT_NEAR(exponential.area[j], st * std::exp(2.0 * x / x0), 1e-12 * exponential.area[j]);
    EXPECT_NEAR(hyperbolic.area[j], exponential.area[j], 1e-10 * exponential.area[j]);
    EXPECT_NEAR(conical.radius[j], std::sqrt(conical.area[j] / kv::kExactPi),
                1e-7 * conical.radius[j]);
  }
  // The mouth is at L.
  EXPECT_NEAR(exponential.Mouth(), std::sqrt(st * std::exp(2.0 * length / x0) / kv::kExactPi),
              1e-7);
  HornSegmentTable<double> none;
  EXPECT_FALSE(BuildHornSegmentTable(int32_t(kHornTractrix), length, st, 1.0, 1.0, none));
  EXPECT_FALSE(BuildHornSegmentTable(7, length, st, 1.0, 1.0, none));
  EXPECT_FALSE(
      BuildHornSegmentTable(int32_t(kHornConical), length, st, 1.0, 1.0, none, kHornMaxSegments + 1));
}

// ---- The horn at one frequency ---------------------------------------------------------------

// The baffled-piston mouth load at wave number k and mouth radius a, with the value taken for
// pi in the mouth's area.
cx MouthLoad(double k, double a, double pi = kTestPi) {
  return piston_fixture::PistonImpedance(kRho * kC, k, a, pi * a * a);
}

// A conical horn S = St (1 + x)^2 (its apex 1 m behind the throat) of length L carries the
// spherical waves p = (A e^(-jkr) + B e^(jkr)) / r, r = 1 + x; U = -(S / (j w rho)) dp/dr.
// B / A from the mouth's load p / U = zm at r = 1 + L, then p / U at the throat.
cx ConicalThroat(double st, double length, double k, cx zm) {
  const cx j(0.0, 1.0);
  auto pressure = [&](double r, cx a, cx b) {
    return (a * std::exp(-j * k * r) + b * std::exp(j * k * r)) / r;
  };
  auto flow = [&](double r, cx a, cx b) {
    const cx dp = a * std::exp(-j * k * r) * (-j * k / r - 1.0 / (r * r)) +
                  b * std::exp(j * k * r) * (j * k / r - 1.0 / (r * r));
    return -(st * r * r) / (j * k * kRho * kC) * dp;
  };
  const double r2 = 1.0 + length;
  // p(r2) - zm U(r2) = 0 is linear in (A, B): with A = 1, B = -(pA - zm UA) / (pB - zm UB).
  const cx b = -(pressure(r2, 1.0, 0.0) - zm * flow(r2, 1.0, 0.0)) /
               (pressure(r2, 0.0, 1.0) - zm * flow(r2, 0.0, 1.0));
  return pressure(1.0, 1.0, b) / flow(1.0, 1.0, b);
}

TEST(HornThroatTest, ConicalThroatIsTheSphericalWaveClosedForm) {
  const double st = 0.01, length = 1.8;
  HornSegmentTable<double> table;
  ASSERT_TRUE(BuildHornSegmentTable(int32_t(kHornConical), length, st, 1.0, 1.0, table));
  const LineStuffing<double> air = StuffingConstants(0.0);
  for (double f = 10.0; f < 3000.0; f *= 1.07) {
    const double k = kFrameTwoPi * f / kC;
    // The horn's own mouth: the baffled piston of the mouth's area.
    const cx zm = MouthLoad(k, table.Mouth(), kv::kExactPi);
    const cx truth = ConicalThroat(st, length, k, zm);
    // 2e-6: the frame's single-precision 2 pi, 2.8e-8 off, near the sharp throat resonances.
    ASSERT_LT(std::abs(SolveHorn(table, air, f).throat / truth - 1.0), 2e-6) << f << " Hz";
    // A mouth that takes the outgoing spherical wave as it comes leaves the infinite cone's
    // throat, (rho c / St) j k r1 / (1 + j k r1) at r1 = 1 m.
    const cx j(0.0, 1.0);
    const double r2 = 1.0 + length;
    const cx outgoing = kRho * kC / table.area[32] * (j * k * r2) / (1.0 + j * k * r2);
    const cx infinite = kRho * kC / st * (j * k) / (1.0 + j * k);
    ASSERT_LT(std::abs(SolveHornInto(table, air, f, outgoing).throat / infinite - 1.0), 1e-6)
        << f << " Hz";
  }
}

TEST(HornThroatTest, ExponentialHornCutsOffAtItsFlareFrequency) {
  const double st = 0.005, m = 2.0, length = 3.0;
  const double fc = m * kC / (2.0 * kFrameTwoPi);  // m c / (4 pi): 54.75 Hz
  HornSegmentTable<double> table;
  ASSERT_TRUE(BuildHornSegmentTable(int32_t(kHornExponential), length, st, m, 1.0, table));
  const LineStuffing<double> air = StuffingConstants(0.0);
  const cx j(0.0, 1.0);
  // The wave that travels out of an exponential horn, p = e^(-m x / 2) e^(-j k' x) with
  // k'^2 = k^2 - m^2 / 4 (below the cut-off k' = -j sqrt(m^2 / 4 - k^2), decaying): its
  // impedance p / U = j k rho c / (S (m / 2 + j k')).
  auto travelling = [&](double area, double k) {
    const cx kp = std::sqrt(cx(k * k - 0.25 * m * m, 0.0));
    const cx root = k > 0.5 * m ? kp : cx(0.0, -std::sqrt(0.25 * m * m - k * k));
    return j * k * kRho * kC / (area * (0.5 * m + j * root));
  };
  const double rhoCs = kRho * kC / st;
  for (double f = 5.0; f < 2000.0; f *= 1.03) {
    const double k = kFrameTwoPi * f / kC;
    const cx zth = SolveHornInto(table, air, f, travelling(table.area[32], k)).throat;
    ASSERT_LT(std::abs(zth - travelling(st, k)), 1e-6 * rhoCs) << f << " Hz";
    if (f < 0.999 * fc) {
      ASSERT_LT(zth.real(), 1e-6 * rhoCs) << f << " Hz";  // below the cut-off: no resistance
    } else if (f > 1.001 * fc) {
      ASSERT_NEAR(zth.real(), rhoCs * std::sqrt(1.0 - (fc / f) * (fc / f)), 1e-6 * rhoCs);
    }
  }
}

// Webster's equation for a horn of area S(x), integrated by fourth-order Runge-Kutta in n
// steps from the mouth (p = Zm U, U = 1) back to the throat:
// dp/dx = -j w rho U / S, dU/dx = -j w S p / (rho c^2). Returns p and U at the throat.
template <typename Area>
std::array<cx, 2> WebsterThroat(const Area& area, double length, double w, cx zm, int32_t n) {
  const cx j(0.0, 1.0);
  auto deriv = [&](double x, cx p, cx u, cx& dp, cx& du) {
    const double s = area(x);
    dp = -j * w * kRho * u / s;
    du = -j * w * s * p / (kRho * kC * kC);
  };
  cx p = zm, u = 1.0;
  const double h = -length / n;
  double x = length;
  for (int32_t k = 0; k < n; ++k) {
    cx dp1, du1, dp2, du2, dp3, du3, dp4, du4;
    deriv(x, p, u, dp1, du1);
    deriv(x + 0.5 * h, p + 0.5 * h * dp1, u + 0.5 * h * du1, dp2, du2);
    deriv(x + 0.5 * h, p + 0.5 * h * dp2, u + 0.5 * h * du2, dp3, du3);
    deriv(x + h, p + h * dp3, u + h * du3, dp4, du4);
    p += h / 6.0 * (dp1 + 2.0 * dp2 + 2.0 * dp3 + dp4);
    u += h / 6.0 * (du1 + 2.0 * du2 + 2.0 * du3 + du4);
    x += h;
  }
  return {p, u};
}

struct FlareRow {
  const char* name;
  int32_t law;
  double flare, x0;
  double (*area)(double x);  // m^2, the law written out with St = 0.005
};

const FlareRow kFlares[] = {
    {"conical", kHornConical, 1.0, 1.0, [](double x) { return 0.005 * (1.0 + x) * (1.0 + x); }},
    {"exponential", kHornExponential, 2.0, 1.0, [](double x) { return 0.005 * std::exp(2.0 * x); }},
    {"hyperbolic", kHornHyperbolic, 0.6, 0.7,
     [](double x) {
       const double g = std::cosh(x / 0.7) + 0.6 * std::sinh(x / 0.7);
       return 0.005 * g * g;
     }},
};

TEST(HornThroatTest, EveryLawFollowsWebstersEquationAtTheThroatAndTheMouth) {
  const double length = 2.2;
  const LineStuffing<double> air = StuffingConstants(0.0);
  for (const FlareRow& row : kFlares) {
    SCOPED_TRACE(row.name);
    HornSegmentTable<double> table;
    ASSERT_TRUE(BuildHornSegmentTable(row.law, length, 0.005, row.flare, row.x0, table));
    for (double f = 8.0; f < 1500.0; f *= 1.09) {
      const double w = kFrameTwoPi * f;
      const cx zm = MouthLoad(w / kC, table.Mouth(), kv::kExactPi);
      const std::array<cx, 2> fine = WebsterThroat(row.area, length, w, zm, 4000);
      const HornAtFrequency<double> horn = SolveHorn(table, air, f);
      // Within the integration's own error (fourth order in 4000 steps).
      ASSERT_LT(std::abs(horn.throat / (fine[0] / fine[1]) - 1.0), 1e-4) << f << " Hz";
      // The mouth's flow per unit throat flow.
      ASSERT_LT(std::abs(horn.mouthPerThroat * fine[1] - 1.0), 1e-4) << f << " Hz";
    }
  }
}

// Each section is exact, so the cut does not change the horn: halving the sections, or
// doubling them twice, leaves the throat and the mouth's flow, also in stuffed air.
TEST(HornThroatTest, HalvingTheSectionsLeavesTheHorn) {
  for (const FlareRow& row : kFlares) {
    SCOPED_TRACE(row.name);
    for (double stuffing : {0.0, 20.0}) {
      const LineStuffing<double> air = StuffingConstants(stuffing);
      HornSegmentTable<double> tables[4];
      const int32_t counts[4] = {16, 32, 64, 128};
      for (int32_t t = 0; t < 4; ++t)
        ASSERT_TRUE(BuildHornSegmentTable(row.law, 2.2, 0.005, row.flare, row.x0, tables[t],
                                          counts[t]));
      for (double f = 5.0; f < 2000.0; f *= 1.2) {
        const HornAtFrequency<double> ref = SolveHorn(tables[1], air, f);
        for (int32_t t : {0, 2, 3}) {
          const HornAtFrequency<double> h = SolveHorn(tables[t], air, f);
          ASSERT_LT(std::abs(h.throat / ref.throat - 1.0), 1e-8) << counts[t] << " at " << f;
          ASSERT_LT(std::abs(h.mouthPerThroat - ref.mouthPerThroat),
                    1e-8 * std::abs(ref.mouthPerThroat) + 1e-300)
              << counts[t] << " at " << f;
        }
      }
    }
  }
}

TEST(HornThroatTest, ExponentialHornAveragesToTheInfiniteHornAboveCutOff) {
  const double st = 0.005, m = 2.0, length = 3.0;
  const double fc = m * kC / (2.0 * kFrameTwoPi);
  HornSegmentTable<double> table;
  ASSERT_TRUE(BuildHornSegmentTable(int32_t(kHornExponential), length, st, m, 1.0, table));
  const LineStuffing<double> air = StuffingConstants(0.0);
  const double rhoCs = kRho * kC / st;
  // The piston mouth reflects, so the throat ripples about the infinite horn with the horn's
  // round trip; over a band of several ripples it averages to the infinite horn's resistance.
  double chain = 0.0, infinite = 0.0;
  for (double f = 2.0 * fc; f < 7.0 * fc; f += 0.25) {
    chain += SolveHorn(table, air, f).throat.real();
    infinite += rhoCs * std::sqrt(1.0 - (fc / f) * (fc / f));
  }
  EXPECT_NEAR(chain / infinite, 1.0, 0.05);
  // Below the cut-off the horn hardly loads the cone.
  for (double f : {5.0, 10.0, 20.0}) EXPECT_LT(SolveHorn(table, air, f).throat.real(), 0.1 * rhoCs);
}

// ---- Members in the uniform-tube limit ------------------------------------------------------

struct HornDesign {
  VentedDesign driver;
  double vb = 40.0, qb = 1000.0;  // rear chamber (litres)
  double length = 1.5, stuffing = 0.0;
  double throatRatio = 0.5;  // St / Sd
  double flare = 1e-6;       // exponential: a tube of the throat's area
  int32_t law = kHornExponential;
};

class HornTest : public EnclosureTest {
 protected:
  void SetHorn(const HornDesign& h) {
    SetVented(h.driver);
    DriverRecord& r = Driver();
    Text(r, kFieldRearVb, h.vb);
    Text(r, kFieldRearQb, h.qb);
    Text(r, kFieldLineLength, h.length);
    Text(r, kFieldLineStuffing, h.stuffing);
    Text(r, kFieldHornFlare, h.flare);
    Text(r, kFieldHornThroat, h.throatRatio);
    Text(r, kFieldHornF3, 20.0);
    SetDriverInt(r, kFieldHornType, h.law);
  }
  // Every slot, legend and counter filled with earlier values; true when all are as they were.
  void FillStore() {
    for (int32_t s = 0; s < kEnclosureCurveKinds * kEnclosureSlotsPerKind; ++s) {
      for (int32_t k = 0; k < kEnclosureSlotWords; ++k) EnclosureCurveStore[s][k] = float(s - k);
      std::snprintf(EnclosureCurveLegends[s], kLegendBytes, "earlier %d", int(s));
    }
    for (int32_t k = 0; k < kEnclosureCurveKinds; ++k) EnclosureNextSlot[k] = 0;
    SetDriverInt(Driver(), kFieldLastType, 77);
  }
  bool StoreUnchanged() const {
    for (int32_t s = 0; s < kEnclosureCurveKinds * kEnclosureSlotsPerKind; ++s) {
      for (int32_t k = 0; k < kEnclosureSlotWords; ++k)
        if (EnclosureCurveStore[s][k] != float(s - k)) return false;
      if (std::string(EnclosureCurveLegends[s]) != "earlier " + std::to_string(s)) return false;
    }
    for (int32_t k = 0; k < kEnclosureCurveKinds; ++k)
      if (EnclosureNextSlot[k] != 0) return false;
    return DriverInt(*CurrentDriverRecord, kFieldLastType) == 77;
  }
};

// The test's circuit at f: the cone between its source and the sum of the tube's throat
// impedance and the rear chamber, the tube's mouth flow by its transfer matrix.
struct HornCircuit {
  cx u;      // cone volume velocity at full drive sqrt(Pin Re) BL / (Re Sd)
  cx mouth;  // volume velocity leaving the mouth
  cx zin;    // electrical input impedance
};

HornCircuit SolveTube(const HornDesign& h, double f, double le = 0.0) {
  const VentedDesign& v = h.driver;
  const double w = kv::kExactTwoPi * f, k = w / kC;
  const cx j(0.0, 1.0);
  const double radius = v.diameterCm * 0.005;
  const double sd = kv::kExactPi * radius * radius, mas = v.Mms() / (sd * sd);
  const double cas = v.vasLitres * 0.001 / (kRho * kC * kC);
  const double ws = 1.0 / std::sqrt(mas * cas);
  const double ras = ws * v.Mms() / v.qms / (sd * sd);
  const double bl = v.Bl();
  const double st = h.throatRatio * sd;
  const cx zm = MouthLoad(k, std::sqrt(st / kv::kExactPi), kv::kExactPi);
  const double zs = kRho * kC / st;
  // Uniform tube: p0 = pL cos kL + j Zs UL sin kL, U0 = UL cos kL + j (pL / Zs) sin kL.
  const double ckl = std::cos(k * h.length), skl = std::sin(k * h.length);
  const cx p0 = zm * ckl + j * zs * skl;  // per unit mouth flow
  const cx u0 = ckl + j * (zm / zs) * skl;
  const cx zth = p0 / u0;
  const double cab = h.vb * 0.001 / (kRho * kC * kC);
  const double wc = ws * std::sqrt(v.vasLitres / h.vb + 1.0);
  const double rab = h.qb / (wc * cab);
  const cx zb = rab / (1.0 + j * w * cab * rab);
  const cx zcone = ras + j * w * mas + 1.0 / (j * w * cas);
  const double rad = kRho * ws * ws / (kv::kExactTwoPi * kC);
  // The coil Re + j w Le: the drive sqrt(Pin Re) / Zvc and the electrical damping BL^2 / Zvc.
  const cx zvc(v.re, w * le);
  const cx pg = std::sqrt(v.pin * v.re) * bl / (zvc * sd);
  HornCircuit c;
  c.u = pg / (zcone + bl * bl / (zvc * sd * sd) + rad + zth + zb);
  c.mouth = c.u / u0;
  c.zin = v.re + bl * bl / (sd * sd * (zcone + zth + zb));
  return c;
}

HornDesign TubeDesign() {
  HornDesign h;
  h.driver.fs = 30.0;
  h.driver.qes = 0.5;
  h.driver.qms = 8.0;
  h.driver.pin = 10.0;
  // The cone and impedance members want stuffing: this much is no loss, not even at the sharp
  // peak of the driver's resonance.
  h.stuffing = 1e-6;
  return h;
}

TEST_F(HornTest, MembersFollowTheCircuitOfADriverOnAUniformTube) {
  const HornDesign h = TubeDesign();
  SetHorn(h);
  ASSERT_EQ(ComputeHornResponseCurves(0), 0);
  ASSERT_EQ(ComputeHornResponseCurves(1), 0);
  ASSERT_EQ(ComputeHornConeCurves(0), 0);
  ASSERT_EQ(ComputeHornConeCurves(3), 0);
  ASSERT_EQ(ComputeHornImpedanceCurves(0), 0);
  const std::vector<float> spl = LastCurve(kKindSystemSpl);
  const std::vector<float> phase = LastCurve(kKindSystemPhase);
  const std::vector<float> x = LastCurve(kKindConeExcursion);
  const std::vector<float> box = LastCurve(kKindRearBoxPressure);
  const std::vector<float> z = LastCurve(kKindZin);
  const double radius = h.driver.diameterCm * 0.005, sd = kv::kExactPi * radius * radius;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    const HornCircuit c = SolveTube(h, f);
    // The mouth's flow 1 m into half space: |p| = rho f |U|, in units of 2e-5 Pa.
    const double level = 20.0 * std::log10(kRho * f * std::abs(c.mouth) / 2e-5);
    ASSERT_NEAR(spl[i], level, 0.1) << "bin " << i;
    // A positive drive pushes the cone into the throat: p = j rho f U of the mouth's outward
    // flow, the polarity of a direct radiator.
    const double turn = std::remainder(phase[i] - std::arg(cx(0.0, 1.0) * c.mouth) * 57.2958, 360.0);
    ASSERT_NEAR(turn, 0.0, 0.5) << "bin " << i;
    const double ex = std::sqrt(2.0) * 1000.0 * std::abs(c.u) / (kv::kExactTwoPi * f * sd);
    ASSERT_NEAR(x[i], ex, 0.005 * ex) << "bin " << i;
    // The rear chamber (adiabatic compliance Vb / (rho c^2), its leak Qb / (wc Cab) across)
    // times the cone's peak flow w Sd X, in kPa.
    const double w = kv::kExactTwoPi * f;
    const double cab = h.vb * 0.001 / (kRho * kC * kC);
    const double wc = 2.0 * kTestPi * h.driver.fs * std::sqrt(1.0 + h.driver.vasLitres / h.vb);
    const double rab = h.qb / (wc * cab);
    const double zb = std::abs(rab / cx(1.0, w * cab * rab));
    const double p = zb * w * sd * x[i] * 1e-6;
    ASSERT_NEAR(box[i], p, 5e-4 * p) << "bin " << i;
    ASSERT_NEAR(z[i], std::abs(c.zin), 0.005 * std::abs(c.zin)) << "bin " << i;
  }
}

TEST_F(HornTest, SystemLevelFallsBelowTheExponentialHornsCutOff) {
  HornDesign h = TubeDesign();
  h.length = 3.0;
  h.flare = 2.0;  // fc = m c / (4 pi) = 54.75 Hz
  h.throatRatio = 0.1;
  h.vb = 20.0;
  SetHorn(h);
  ASSERT_EQ(ComputeHornResponseCurves(0), 0);
  const std::vector<float> spl = LastCurve(kKindSystemSpl);
  auto at = [&](double f) {
    int32_t k = 0;
    while (k + 1 < kGridPoints && FrequencyGrid[k] < f) ++k;
    return double(spl[k]);
  };
  const double fc = 2.0 * kC / (4.0 * kTestPi);
  EXPECT_LT(at(fc / 4.0), at(2.0 * fc) - 15.0);
  EXPECT_LT(at(fc / 2.0), at(2.0 * fc) - 6.0);
}

TEST_F(HornTest, IncludeLeActsThroughTheDriversCircuitAndAnIsobaricPairHalvesIt) {
  SetHorn(TubeDesign());
  // The expanded L-R model left without its Ze: the coil is Re + j w Le.
  Text(Driver(), kFieldModelZe10k, 0.0);
  ASSERT_EQ(ComputeHornResponseCurves(0), 0);
  const std::vector<float> plain = LastCurve(kKindSystemSpl);
  SetDriverInt(Driver(), kFieldIncludeLe, 1);
  Text(Driver(), kFieldLe, 2.0);  // mH
  SetDriverInt(Driver(), kFieldIsobaric, 1);
  ASSERT_EQ(ComputeHornResponseCurves(0), 0);
  const std::vector<float> withLe = LastCurve(kKindSystemSpl);
  ASSERT_EQ(ComputeHornConeCurves(0), 0);
  const std::vector<float> xLe = LastCurve(kKindConeExcursion);
  SetDriverInt(Driver(), kFieldIncludeLe, 0);
  ASSERT_EQ(ComputeHornResponseCurves(0), 0);
  const std::vector<float> isobaric = LastCurve(kKindSystemSpl);
  ASSERT_EQ(ComputeHornConeCurves(0), 0);
  const std::vector<float> x = LastCurve(kKindConeExcursion);
  // The pair as one compound driver of half the Re, Le and Vas (twice the mass, the same BL):
  // its coil Re / 2 + j w 1 mH in the circuit.
  HornDesign pair = TubeDesign();
  pair.driver.re *= 0.5;
  pair.driver.vasLitres *= 0.5;
  for (int32_t i = 0; i < kGridPoints; i += 10) {
    const double f = FrequencyGrid[i];
    const double ratio = std::abs(SolveTube(pair, f, 0.001).u) / std::abs(SolveTube(pair, f).u);
    ASSERT_NEAR(withLe[i] - isobaric[i], 20.0 * std::log10(ratio), 0.02) << "bin " << i;
    ASSERT_NEAR(xLe[i] / x[i], ratio, 2e-3 * ratio) << "bin " << i;
  }
  EXPECT_GT(isobaric[400], plain[400]);
}

TEST_F(HornTest, ConfigurationsScaleTheResponseAndImpedanceOfTheScaledBox) {
  // Each configuration against one driver typed with the configuration's own Pin and its
  // share of the rear chamber and of the horn.
  const struct {
    int32_t configuration;
    double pinShare, volumeShare;
    double level;  // dB of the response over the single driver's
    double impedance;
  } rows[] = {
      {1, 1.0, 0.5, 6.0206, 0.5}, {2, 0.25, 0.5, 6.0206, 2.0}, {3, 0.25, 0.25, 12.0412, 1.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.configuration);
    HornDesign single = TubeDesign();
    single.driver.pin *= row.pinShare;
    single.vb *= row.volumeShare;
    single.throatRatio *= row.volumeShare;
    SetHorn(single);
    SetDriverInt(Driver(), kFieldConfiguration, 0);
    ASSERT_EQ(ComputeHornResponseCurves(0), 0);
    ASSERT_EQ(ComputeHornImpedanceCurves(0), 0);
    const std::vector<float> spl = LastCurve(kKindSystemSpl), z = LastCurve(kKindZin);
    SetHorn(TubeDesign());
    SetDriverInt(Driver(), kFieldConfiguration, row.configuration);
    ASSERT_EQ(ComputeHornResponseCurves(0), 0);
    ASSERT_EQ(ComputeHornImpedanceCurves(0), 0);
    const std::vector<float> spl2 = LastCurve(kKindSystemSpl), z2 = LastCurve(kKindZin);
    for (int32_t i = 0; i < kGridPoints; i += 10) {
      ASSERT_NEAR(spl2[i] - spl[i], row.level, 1e-3) << "bin " << i;
      ASSERT_NEAR(z2[i], row.impedance * z[i], 1e-5 * z2[i]) << "bin " << i;
    }
  }
}

// ---- Refusals and messages ----------------------------------------------------------------

struct HornRefusalRow {
  const char* name;
  int32_t (*member)(int32_t);
  int32_t field;  // a text, or -1 for the law word
  double value;
  int32_t result;
  const char* message;  // null: none
};

const HornRefusalRow kHornRefusals[] = {
    {"cone, empty horn", ComputeHornConeCurves, kFieldLineStuffing, 0.0, 1, nullptr},
    {"impedance, empty horn", ComputeHornImpedanceCurves, kFieldLineStuffing, 0.0, 1, nullptr},
    {"response, empty horn", ComputeHornResponseCurves, kFieldLineStuffing, 0.0, 0, nullptr},
    {"stuffing at the limit", ComputeHornConeCurves, kFieldLineStuffing, 90.0, 0, nullptr},
    {"stuffing beyond it", ComputeHornConeCurves, kFieldLineStuffing, 90.01, 1,
     "Horn Overstuffed or Too Long"},
    {"length at the limit", ComputeHornImpedanceCurves, kFieldLineLength, 20.0, 0, nullptr},
    {"length beyond it", ComputeHornResponseCurves, kFieldLineLength, 20.01, 1,
     "Horn Overstuffed or Too Long"},
    {"conical law without a flare text", ComputeHornConeCurves, kFieldHornFlare, 0.0, 1, nullptr},
    {"no throat", ComputeHornResponseCurves, kFieldHornThroat, 0.0, 1, nullptr},
    {"hyperbolic law without its cut-off", ComputeHornResponseCurves, kFieldHornF3, 0.0, 1,
     nullptr},
    {"response without Le", ComputeHornResponseCurves, kFieldLe, 0.0, 1, nullptr},
    {"impedance without Z min", ComputeHornImpedanceCurves, kFieldZmin, 0.0, 1, nullptr},
    {"no rear chamber", ComputeHornConeCurves, kFieldRearVb, 0.0, 1, nullptr},
};

TEST_F(HornTest, RefusalsReturnOneShowTheirMessageAndLeaveTheStore) {
  for (const HornRefusalRow& row : kHornRefusals) {
    SCOPED_TRACE(row.name);
    HornDesign h = TubeDesign();
    h.stuffing = 10.0;
    h.law = std::string(row.name).rfind("conical", 0) == 0      ? int32_t(kHornConical)
            : std::string(row.name).rfind("hyperbolic", 0) == 0 ? int32_t(kHornHyperbolic)
                                                                : int32_t(kHornExponential);
    SetHorn(h);
    Text(Driver(), row.field, row.value);
    FillStore();
    plat::ClearMessageBoxRecord();
    // The crossover transfer is refreshed before any check (1 + 0j with the crossover off).
    for (int32_t i = 0; i < kGridPoints; ++i) CircuitTransferBuffer[i] = {0.5f, 0.5f};
    EXPECT_EQ(row.member(0), row.result);
    EXPECT_EQ(CircuitTransferBuffer[kGridPoints - 1].re, 1.0f);
    EXPECT_EQ(CircuitTransferBuffer[0].im, 0.0f);
    if (row.result == 1) {
      EXPECT_TRUE(StoreUnchanged());
    }
    if (row.message)
      EXPECT_EQ(Shown(), std::vector<std::string>{row.message});
    else
      EXPECT_TRUE(Shown().empty());
  }
}

TEST_F(HornTest, ImpedanceWhosePassesStopAtOnceIsRefusedAndWritesNothing) {
  SetHorn(TubeDesign());
  Text(Driver(), kFieldBl, 0.005);
  FillStore();
  EXPECT_EQ(ComputeHornImpedanceCurves(0), 1);
  EXPECT_TRUE(StoreUnchanged());
  // The response's passes end at once too: its level is the floor.
  EXPECT_EQ(ComputeHornResponseCurves(0), 0);
  for (float v : LastCurve(kKindSystemSpl)) ASSERT_NEAR(v, -160.0f, 1e-3f);
}

TEST_F(HornTest, TractrixIsRefusedWithOneMessagePerPlot) {
  HornDesign h = TubeDesign();
  h.law = kHornTractrix;
  SetHorn(h);
  int32_t* selection = Driver().enclosure_plot_selection;
  selection[kSelectionTypeFlags + kTypeHorn] = 1;
  for (int32_t sw : {kSwitchSystemSpl, kSwitchImpedance, kSwitchConeExcursion, kSwitchBackEmf})
    selection[kSelectionCurveSwitches + sw] = 1;
  for (int32_t plot = 0; plot < 2; ++plot) {
    SCOPED_TRACE(plot);
    FillStore();
    plat::ClearMessageBoxRecord();
    // The dispatcher marks its slots visible and tagged before each call: look at values only.
    EXPECT_EQ(DispatchEnclosureCurves(0.0f, 0.0f), 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Option Not Implemented In This Release"});
    for (int32_t kind : {kKindSystemSpl, kKindZin, kKindConeExcursion, kKindBackEmf}) {
      const float* s = EnclosureSlot(kind, 0);
      const int32_t n = kind * kEnclosureSlotsPerKind;
      for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_EQ(s[i], float(n - i)) << kind;
      EXPECT_EQ(EnclosureNextSlot[kind], 0);
    }
    EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 77);
  }
}

TEST_F(HornTest, DispatcherRunsTheHornUnderItsTagWithItsLegends) {
  HornDesign h = TubeDesign();
  h.vb = 30.0;
  h.qb = 7.0;
  SetHorn(h);
  SetDriverInt(Driver(), kFieldConfiguration, 1);  // two drivers: half the volume each
  int32_t* selection = Driver().enclosure_plot_selection;
  selection[kSelectionTypeFlags + kTypeHorn] = 1;
  for (int32_t sw : {kSwitchSystemSpl, kSwitchBackEmf, kSwitchImpPhase})
    selection[kSelectionCurveSwitches + sw] = 1;
  ASSERT_EQ(DispatchEnclosureCurves(0.0f, 0.0f), 0);
  const struct {
    int32_t kind;
    const char* legend;
  } rows[] = {{kKindSystemSpl, "Horn SPL  Rear V=15.0Lt, Rear Q=7.0"},
              {kKindBackEmf, "Horn BackEMF  Rear V=15.0Lt, Rear Q=7.0"},
              {kKindZinPhase, "Horn ZinPha  Rear V=15.0Lt, Rear Q=7.0"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.legend);
    EXPECT_EQ(EnclosureSlot(row.kind, 0)[kSlotTagWord], 5.0f);
    EXPECT_STREQ(EnclosureSlotLegend(row.kind, 0), row.legend);
    EXPECT_EQ(EnclosureNextSlot[row.kind], 1);
  }
  EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 10);
}

}  // namespace
}  // namespace kv::testing
