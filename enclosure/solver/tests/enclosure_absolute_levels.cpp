// Absolute levels of the enclosure families against physics: the pressure of a radiated
// volume velocity U at 1 m into half space is |p| = rho w |U| / (2 pi) = rho f |U|, a chamber's
// pressure is its (adiabatic) impedance times the flow it keeps, a port's air velocity is its
// volume velocity over its area. The references are Small's reference efficiency and
// closed-box high-pass, the B4 vented box at its tuning, and the analogous circuits written
// here; none depends on the driver's Re except through the air motion, so two drivers of
// different Re moving the same air must read the same in every family.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "enclosure/solver/bp1_family.h"
#include "enclosure/solver/bp2_family.h"
#include "enclosure/solver/bp3_family.h"
#include "enclosure/solver/bp4_family.h"
#include "enclosure/solver/bp5_family.h"
#include "enclosure/solver/dipole_families.h"
#include "enclosure/solver/horn_family.h"
#include "enclosure/solver/passive_radiator_family.h"
#include "enclosure/solver/sealed_family.h"
#include "enclosure/solver/tests/dipole_fixture.h"
#include "enclosure/solver/tl_vented_family.h"
#include "enclosure/solver/transmission_line_family.h"
#include "enclosure/solver/vented_family.h"

namespace kv::testing {
namespace {

using cx = std::complex<double>;
constexpr double kPref = 2e-5;  // Pa, the level's reference
const cx kJ(0.0, 1.0);

// SPL (dB re 20 uPa) of a volume velocity u (RMS, m^3/s) at f, 1 m into half space.
double HalfSpaceLevel(double f, cx u) {
  return 20.0 * std::log10(kRho * 2.0 * kTestPi * f * std::abs(u) / (2.0 * kTestPi) / kPref);
}

// Small's reference efficiency and its level for Pin watts at 1 m into half space:
// eta0 = (4 pi^2 / c^3) fs^3 Vas / Qes, p^2 = rho c eta0 Pin / (2 pi r^2).
double ReferenceLevel(const VentedDesign& v) {
  const double eta0 = 4.0 * kTestPi * kTestPi / (kC * kC * kC) * v.fs * v.fs * v.fs *
                      v.vasLitres * 0.001 / v.qes;
  return 10.0 * std::log10(kRho * kC * eta0 * v.pin / (2.0 * kTestPi * kPref * kPref));
}

// The driver's branch of the impedance analogy: the source pressure e Bl / (Re Sd) of the
// drive e = sqrt(Pin Re) (RMS) behind Ras + j w Mas + 1 / (j w Cas).
struct LevelsDriverBranch {
  double sd, pg;
  cx z;
};
LevelsDriverBranch Branch(const VentedDesign& v, double f) {
  const double w = 2.0 * kTestPi * f, ws = 2.0 * kTestPi * v.fs;
  const double sd = v.Sd();
  const double mas = v.Mms() / (sd * sd);
  const double cas = v.vasLitres * 0.001 / (kRho * kC * kC);
  const double ras = v.Bl() * v.Bl() / (v.re * sd * sd) + ws * mas / v.qms;
  return {sd, std::sqrt(v.pin * v.re) * v.Bl() / (v.re * sd), ras + kJ * w * mas + 1.0 / (kJ * w * cas)};
}

// A chamber of `litres` (adiabatic compliance V / (rho c^2)) with its leak Q / (wq C) across.
cx Chamber(double litres, double q, double fq, double f) {
  const double c = litres * 0.001 / (kRho * kC * kC);
  const double r = q / (2.0 * kTestPi * fq * c);
  return r / (1.0 + kJ * 2.0 * kTestPi * f * c * r);
}
// A port tuning that chamber to fb, with its loss Qp.
cx Port(double litres, double fb, double qp, double f) {
  const double c = litres * 0.001 / (kRho * kC * kC);
  const double wb = 2.0 * kTestPi * fb;
  return 1.0 / (wb * c * qp) + kJ * 2.0 * kTestPi * f / (wb * wb * c);
}

// The grid value of a curve at f, read on the log-frequency axis between its points.
double At(const std::vector<float>& curve, double f) {
  int32_t k = 0;
  while (k + 2 < kGridPoints && FrequencyGrid[k + 1] < f) ++k;
  const double t = std::log(f / FrequencyGrid[k]) / std::log(FrequencyGrid[k + 1] / FrequencyGrid[k]);
  return curve[k] + t * (curve[k + 1] - curve[k]);
}

enum class Box;
void SetBandpassTexts(DriverRecord& r);
void SetHornTexts(DriverRecord& r);

class AbsoluteLevelTest : public DipoleTest {
 protected:
  void SetBox(Box box);
  std::vector<float> Run(int32_t (*member)(int32_t), int32_t group, int32_t code) {
    EXPECT_EQ(member(code), 0);
    return LastCurve(EnclosureGroupKind(group, code));
  }
};

const double kRes[] = {3.5, 6.0};

TEST_F(AbsoluteLevelTest, SealedPassBandIsSmallsReferenceEfficiencyForEitherRe) {
  for (double re : kRes) {
    SCOPED_TRACE(re);
    // Qts 0.5 on Vb = Vas: Qtc = 0.5 sqrt(2) = 0.7071, fc = fs sqrt(2).
    VentedDesign v;
    v.re = re;
    v.qes = 0.5 * v.qms / (v.qms - 0.5);
    v.alpha = 1.0;
    SetVented(v);
    Text(Driver(), kFieldRearQb, 1e5);
    const std::vector<float> spl = Run(ComputeSealedResponseCurves, kGroupResponse, 0);
    const double spl0 = ReferenceLevel(v);
    const double fc = v.fs * std::sqrt(2.0), qtc = 0.5 * std::sqrt(2.0);
    EXPECT_NEAR(At(spl, fc), spl0 - 3.01, 0.05);
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = FrequencyGrid[i];
      if (f < fc || f > 1000.0) continue;
      const cx s = kJ * f / fc;
      const double h = 20.0 * std::log10(std::abs(s * s / (s * s + s / qtc + 1.0)));
      ASSERT_NEAR(spl[i], spl0 + h, 0.05) << "f " << f;
    }
    // The box pressure: the swept flow over the box's adiabatic compliance, peak, kPa.
    const std::vector<float> pressure = Run(ComputeSealedConeCurves, kGroupCone, 3);
    for (int32_t i = 0; i < kGridPoints; i += 50) {
      const double f = FrequencyGrid[i];
      const LevelsDriverBranch d = Branch(v, f);
      const cx zb = Chamber(v.VbLitres(), 1e5, fc, f);
      const cx u = d.pg / (d.z + zb);
      ASSERT_NEAR(pressure[i], std::sqrt(2.0) * std::abs(u * zb) / 1000.0, 0.005 * pressure[i])
          << "f " << f;
    }
  }
}

TEST_F(AbsoluteLevelTest, VentedB4IsThreeDecibelsDownAtFsWithTheBoxAndPortFromTheNetFlow) {
  for (double re : kRes) {
    SCOPED_TRACE(re);
    VentedDesign v;
    v.re = re;
    v.fs = FrequencyGrid[300];
    v.qes = 0.3827 * v.qms / (v.qms - 0.3827);
    v.alpha = std::sqrt(2.0);
    v.h = 1.0;
    v.ql = v.qp = 1e5;
    SetVented(v);
    const double spl0 = ReferenceLevel(v);
    const std::vector<float> spl = Run(ComputeVentedResponseCurves, kGroupResponse, 0);
    EXPECT_NEAR(spl[300], spl0 - 3.01, 0.05);
    EXPECT_NEAR(At(spl, 1000.0), spl0, 0.05);

    // The cone stands still at the tuning: its excursion has its minimum there.
    const std::vector<float> x = Run(ComputeVentedConeCurves, kGroupCone, 0);
    const auto lowest = std::min_element(x.begin() + 150, x.begin() + 450) - x.begin();
    EXPECT_NEAR(double(lowest), 300.0, 1.0);

    // The two-node circuit: the cone's flow U splits between the box and the port; the port
    // carries U Zb / (Zb + Zp) in, the box holds U Zb Zp / (Zb + Zp).
    const std::vector<float> velocity = Run(ComputeVentedVentCurves, kGroupVent, 1);
    const std::vector<float> box = Run(ComputeVentedVentCurves, kGroupVent, 4);
    const double sv = kTestPi * 0.05 * 0.05;
    for (int32_t i : {0, 100, 200, 300, 400, 600}) {
      const double f = FrequencyGrid[i];
      const LevelsDriverBranch d = Branch(v, f);
      const cx zb = Chamber(v.VbLitres(), v.ql, v.Fb(), f), zp = Port(v.VbLitres(), v.Fb(), v.qp, f);
      const cx u = d.pg / (d.z + zb * zp / (zb + zp));
      const cx port = u * zb / (zb + zp);
      ASSERT_NEAR(velocity[i], std::sqrt(2.0) * std::abs(port) / sv, 0.005 * velocity[i]) << f;
      ASSERT_NEAR(box[i], std::sqrt(2.0) * std::abs(u * zb * zp / (zb + zp)) / 1000.0,
                  0.005 * box[i])
          << f;
    }
    // At the tuning of a lossless box the port carries pg w Cab and the box holds pg itself.
    const LevelsDriverBranch d = Branch(v, v.Fb());
    const double cab = v.VbLitres() * 0.001 / (kRho * kC * kC);
    EXPECT_NEAR(velocity[300], std::sqrt(2.0) * d.pg * 2.0 * kTestPi * v.Fb() * cab / sv,
                0.005 * velocity[300]);
    EXPECT_NEAR(box[300], std::sqrt(2.0) * d.pg / 1000.0, 0.005 * box[300]);
  }
}

// Every family, run for two drivers that differ only in Re (Bl following, so that the source
// pressure e Bl / (Re Sd) at the same power and the damping Bl^2 / Re are the same): the air
// moves the same, so every level, velocity and pressure must read the same.
enum class Box { kNone, kBandpass, kRadiator, kLine, kLineVented, kHorn, kFrame };

struct FamilyRow {
  const char* name;
  Box box;
  int32_t (*member)(int32_t);
  int32_t group, code;
  bool decibels;
};

void SetBandpassTexts(DriverRecord& r) {
  Text(r, kFieldRearVb, 40.0);
  Text(r, kFieldRearQb, 20.0);
  Text(r, kFieldRearFb, 35.0);
  Text(r, kFieldFrontVb, 30.0);
  Text(r, kFieldFrontQb, 20.0);
  Text(r, kFieldFrontFb, 70.0);
}
void SetHornTexts(DriverRecord& r) {
  Text(r, kFieldRearVb, 40.0);
  Text(r, kFieldRearQb, 20.0);
  Text(r, kFieldLineLength, 1.5);
  Text(r, kFieldLineStuffing, 1.0);
  Text(r, kFieldHornFlare, 2.0);
  Text(r, kFieldHornThroat, 0.5);
  Text(r, kFieldHornF3, 20.0);
  SetDriverInt(r, kFieldHornType, kHornExponential);
}

const FamilyRow kFamilies[] = {
    {"sealed SPL", Box::kNone, ComputeSealedResponseCurves, kGroupResponse, 0, true},
    {"sealed box pressure", Box::kNone, ComputeSealedConeCurves, kGroupCone, 3, false},
    {"vented SPL", Box::kNone, ComputeVentedResponseCurves, kGroupResponse, 0, true},
    {"vented port velocity", Box::kNone, ComputeVentedVentCurves, kGroupVent, 1, false},
    {"vented port SPL", Box::kNone, ComputeVentedVentCurves, kGroupVent, 2, true},
    {"vented box pressure", Box::kNone, ComputeVentedVentCurves, kGroupVent, 4, false},
    {"radiator SPL", Box::kRadiator, ComputePassiveRadiatorResponseCurves, kGroupResponse, 0,
     true},
    {"radiator velocity", Box::kRadiator, ComputePassiveRadiatorDiaphragmCurves, kGroupVent, 1,
     false},
    {"radiator box pressure", Box::kRadiator, ComputePassiveRadiatorDiaphragmCurves, kGroupVent,
     4, false},
    {"line SPL", Box::kLine, ComputeTLineResponseCurves, kGroupResponse, 0, true},
    {"line terminus velocity", Box::kLine, ComputeTLineTerminalCurves, kGroupVent, 1, false},
    {"line-vented SPL", Box::kLineVented, ComputeTlVentedResponseCurves, kGroupResponse, 0, true},
    {"line-vented port velocity", Box::kLineVented, ComputeTlVentedFrontVentCurves,
     kGroupFrontVent, 1, false},
    {"line-vented chamber pressure", Box::kLineVented, ComputeTlVentedFrontVentCurves,
     kGroupFrontVent, 3, false},
    {"line-vented terminus velocity", Box::kLineVented, ComputeTlVentedRearVentCurves,
     kGroupRearVent, 1, false},
    {"horn SPL", Box::kHorn, ComputeHornResponseCurves, kGroupResponse, 0, true},
    {"horn chamber pressure", Box::kHorn, ComputeHornConeCurves, kGroupCone, 3, false},
    {"U-frame SPL", Box::kFrame, ComputeUDipoleResponseCurves, kGroupResponse, 0, true},
    {"U-frame terminal velocity", Box::kFrame, ComputeUDipoleTerminalCurves, kGroupVent, 1,
     false},
    {"H-frame SPL", Box::kFrame, ComputeHDipoleResponseCurves, kGroupResponse, 0, true},
    {"BP1 SPL", Box::kBandpass, ComputeBP1ResponseCurves, kGroupResponse, 0, true},
    {"BP1 vent velocity", Box::kBandpass, ComputeBP1PortCurves, kGroupPort, 1, false},
    {"BP1 front pressure", Box::kBandpass, ComputeBP1PortCurves, kGroupPort, 3, false},
    {"BP2 SPL", Box::kBandpass, ComputeBP2ResponseCurves, kGroupResponse, 0, true},
    {"BP2 rear vent velocity", Box::kBandpass, ComputeBP2RearVentCurves, kGroupRearVent, 1,
     false},
    {"BP3 SPL", Box::kBandpass, ComputeBP3ResponseCurves, kGroupResponse, 0, true},
    {"BP3 rear pressure", Box::kBandpass, ComputeBP3RearVentCurves, kGroupRearVent, 3, false},
    {"BP4 SPL", Box::kBandpass, ComputeBP4ResponseCurves, kGroupResponse, 0, true},
    {"BP4 rear pressure", Box::kBandpass, ComputeBP4PortCurves, kGroupPort, 4, false},
    {"BP5 SPL", Box::kBandpass, ComputeBP5ResponseCurves, kGroupResponse, 0, true},
    {"BP5 front vent velocity", Box::kBandpass, ComputeBP5FrontVentCurves, kGroupFrontVent, 1,
     false},
    {"BP5 front pressure", Box::kBandpass, ComputeBP5FrontVentCurves, kGroupFrontVent, 3, false},
};

void AbsoluteLevelTest::SetBox(Box box) {
  DriverRecord& r = Driver();
  switch (box) {
    case Box::kBandpass:
      SetBandpassTexts(r);
      break;
    case Box::kRadiator:
      SetDriverInt(r, kFieldRadiatorCount, 1);
      Text(r, kFieldRadiatorFp, 20.0);
      Text(r, kFieldRadiatorVap, 40.0);
      Text(r, kFieldRadiatorDiameter, 30.0);
      break;
    case Box::kLine:
      SetLine(LineDesign{});
      break;
    case Box::kLineVented:
      SetLine(LineDesign{});
      SetFront(FrontChamber{});
      break;
    case Box::kHorn:
      SetHornTexts(r);
      break;
    case Box::kFrame:
      SetFrame(FrameDesign{});
      break;
    case Box::kNone:
      break;
  }
}

TEST_F(AbsoluteLevelTest, EveryFamilyReadsTheSameForTheSameAirMotionWhateverItsRe) {
  for (const FamilyRow& row : kFamilies) {
    SCOPED_TRACE(row.name);
    std::vector<float> curves[2];
    for (int32_t k = 0; k < 2; ++k) {
      VentedDesign v;
      v.re = kRes[k];
      v.qms = 5.0;
      v.qes = 0.4;
      v.ql = v.qp = 20.0;
      SetVented(v);
      SetBox(row.box);
      curves[k] = Run(row.member, row.group, row.code);
    }
    const float top = *std::max_element(curves[0].begin(), curves[0].end());
    for (int32_t i = 0; i < kGridPoints; ++i) {
      if (FrequencyGrid[i] < 10.0 || FrequencyGrid[i] > 1000.0) continue;
      if (row.decibels) {
        if (curves[0][i] < top - 40.0f) continue;  // nulls
        ASSERT_NEAR(curves[1][i], curves[0][i], 0.05) << "f " << FrequencyGrid[i];
      } else {
        if (curves[0][i] < 0.01f * top) continue;
        ASSERT_NEAR(curves[1][i], curves[0][i], 0.005 * curves[0][i]) << "f " << FrequencyGrid[i];
      }
    }
  }
}

// The same 3.5 ohm driver in a large sealed box and in a BP1 whose rear chamber is that box
// and whose front chamber is tuned far above the band by a short, wide vent: below that tuning
// the vent passes the whole cone flow and adds next to no mass, so both read the same level.
TEST_F(AbsoluteLevelTest, SealedBoxAndBp1ReadTheSameLevelWhereBothPassTheConeFlow) {
  VentedDesign v;
  v.re = 3.5;
  v.alpha = 0.1;  // Vb = 10 Vas
  SetVented(v);
  Text(Driver(), kFieldRearQb, 1e5);
  const std::vector<float> sealed = Run(ComputeSealedResponseCurves, kGroupResponse, 0);
  // The vent's mass rho c^2 / (wb^2 Vf) is 0.5 % of the cone's.
  Text(Driver(), kFieldFrontVb, 5.0);
  Text(Driver(), kFieldFrontQb, 1e5);
  Text(Driver(), kFieldFrontFb, 2000.0);
  Text(Driver(), kFieldPortQp, 1e5);
  const std::vector<float> bp1 = Run(ComputeBP1ResponseCurves, kGroupResponse, 0);
  for (double f : {60.0, 100.0, 150.0}) {
    const LevelsDriverBranch d = Branch(v, f);
    const cx zr = Chamber(v.VbLitres(), 1e5, v.fs, f);
    const cx zf = Chamber(5.0, 1e5, 2000.0, f), zp = Port(5.0, 2000.0, 1e5, f);
    const cx u = d.pg / (d.z + zr + zf * zp / (zf + zp));
    EXPECT_NEAR(At(bp1, f), HalfSpaceLevel(f, u * zf / (zf + zp)), 0.05) << f;
    EXPECT_NEAR(At(sealed, f), HalfSpaceLevel(f, d.pg / (d.z + zr)), 0.05) << f;
    EXPECT_NEAR(At(bp1, f), At(sealed, f), 0.1) << f;
  }
}

// Polarity: a positive voltage moves the cone outward, and the pressure in front is
// p = j rho f U (e^(j w t)): at 10 Hz, far below resonance, the flow is the compliance's
// j w C pg, so a stiffness-controlled box gives a negative real pressure (phase 180). A type
// that is not (BP3) follows its circuit, sign and all.
TEST_F(AbsoluteLevelTest, SealedBp3AndHornShareThePolarityAndGroupDelayOfTheirCircuits) {
  VentedDesign v;
  v.qms = 5.0;
  v.qes = 0.4;
  v.ql = v.qp = 20.0;
  SetVented(v);
  auto phaseAt = [&](int32_t (*member)(int32_t), double f) {
    return At(Run(member, kGroupResponse, 1), f);
  };
  auto delayAt = [&](int32_t (*member)(int32_t), double f) {
    return At(Run(member, kGroupResponse, 2), f);
  };
  // The circuits' pressures (up to the positive factor rho f).
  auto sealed = [&](double f) {
    const LevelsDriverBranch d = Branch(v, f);
    const cx zb = Chamber(v.VbLitres(), v.ql, v.fs * std::sqrt(1.0 + v.alpha), f);
    return kJ * d.pg / (d.z + zb);
  };
  // BP3: the rear chamber vented into the front chamber, the front one to the outside.
  auto bp3 = [&](double f) {
    const LevelsDriverBranch d = Branch(v, f);
    const cx zr = Chamber(40.0, 20.0, 35.0, f), zpr = Port(40.0, 35.0, 20.0, f);
    const cx zf = Chamber(30.0, 20.0, 70.0, f), zpf = Port(30.0, 70.0, 20.0, f);
    const cx front = zf * zpf / (zf + zpf);
    const cx chain = zr + front;
    const cx load = zpr * chain / (zpr + chain);
    const cx u = d.pg / (d.z + load);
    // The front chamber gets the cone's flow less what the rear vent takes back.
    const cx intoFront = u * zpr / (zpr + chain);
    return kJ * intoFront * zf / (zf + zpf);
  };
  auto delay = [](const std::function<cx(double)>& p, double f) {
    const double df = 1e-4 * f;
    return -std::arg(p(f + df) / p(f - df)) / (2.0 * kTestPi * 2.0 * df) * 1000.0;
  };
  // The curve's phase less the circuit's, folded into (-180, 180].
  auto turn = [](double degrees, cx p) {
    return std::remainder(degrees - std::arg(p) * 180.0 / kTestPi, 360.0);
  };

  EXPECT_NEAR(turn(phaseAt(ComputeSealedResponseCurves, 10.0), sealed(10.0)), 0.0, 1.0);
  EXPECT_GT(std::fabs(phaseAt(ComputeSealedResponseCurves, 10.0)), 150.0);
  EXPECT_NEAR(delayAt(ComputeSealedResponseCurves, 200.0), delay(sealed, 200.0), 0.04);

  SetBandpassTexts(Driver());
  Text(Driver(), kFieldPortQp, 20.0);
  // The rear vent joins the cone's two faces at low frequencies: the front vent's flow leads.
  EXPECT_NEAR(turn(phaseAt(ComputeBP3ResponseCurves, 10.0), bp3(10.0)), 0.0, 1.0);
  EXPECT_NEAR(delayAt(ComputeBP3ResponseCurves, 200.0), delay(bp3, 200.0), 0.04);

  // The horn below its cut-off: its air moves as a plug, the cone works into the rear
  // chamber's and its own compliance, and the mouth's flow is the cone's.
  SetHornTexts(Driver());
  EXPECT_GT(std::fabs(phaseAt(ComputeHornResponseCurves, 10.0)), 150.0);
}

}  // namespace
}  // namespace kv::testing
