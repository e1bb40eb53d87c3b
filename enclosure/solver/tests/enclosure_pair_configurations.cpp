// Drivers of a configuration against the single driver in its share of the box, family by
// family. Two drivers sharing one box are each a real driver in half of it (half the chamber,
// half the port, radiator, line or horn): in parallel each takes the full voltage, so the
// input impedance is half the single driver's, the level 6.02 dB higher and each cone moves
// as the single one; in series each takes half the voltage: twice the impedance, the same
// level, half the excursion; four in series-parallel: the single's impedance, +6.02 dB, half
// the excursion. The air in a shared vent or terminus moves as in the single driver's share
// of it when the drivers are in parallel. The voice coil's inductance and its L-R sections
// matter at the top of the grid, so that a factor met twice shows there.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "crossover/solver/circuit_transfer.h"
#include "enclosure/solver/bp1_family.h"
#include "enclosure/solver/horn_family.h"
#include "enclosure/solver/passive_radiator_family.h"
#include "enclosure/solver/sealed_family.h"
#include "enclosure/solver/tests/enclosure_fixture.h"
#include "enclosure/solver/tl_vented_family.h"
#include "enclosure/solver/transmission_line_family.h"
#include "enclosure/solver/vented_family.h"
#include "numerics/constants.h"

namespace kv::testing {
namespace enclosure_pair_configurations {

using Member = int32_t (*)(int32_t);

// One family: its box texts for a share s of the box (1 the whole box of the configuration,
// 1 / N the single driver's share), its members and the group of its vent member.
struct FamilyRow {
  const char* name;
  void (*box)(DriverRecord& r, const VentedDesign& v, double s);
  Member response, cone, impedance, vent;
  int32_t ventGroup, ventCode;
  // The drivers share the box's one port, whose length is the whole box's; a single box of
  // the share's volume and port area, tuned alike, has its port shorter by the end
  // corrections of the narrower port. Where the pipe always acts the share's box is then
  // only close to the group's below the pipe's resonances: up to `topHz`, within `slack`
  // times the tolerances.
  double slack = 1.0;
  double topHz = 1e9;
};

void SealedBox(DriverRecord& r, const VentedDesign& v, double s) {
  Text(r, kFieldRearVb, v.VbLitres() * s);
  Text(r, kFieldRearQb, 7.0);
}
void VentedBox(DriverRecord& r, const VentedDesign& v, double s) {
  Text(r, kFieldRearVb, v.VbLitres() * s);
  Text(r, kFieldRearQb, 7.0);
  Text(r, kFieldPortQp, 20.0);
  Text(r, kFieldPortDiameter, 100.0 * std::sqrt(s));
}
void RadiatorBox(DriverRecord& r, const VentedDesign& v, double s) {
  Text(r, kFieldRearVb, v.VbLitres() * s);
  Text(r, kFieldRearQb, 7.0);
  Text(r, kFieldPortQp, 20.0);
  SetDriverInt(r, kFieldRadiatorCount, 1);
  Text(r, kFieldRadiatorFp, 22.0);
  Text(r, kFieldRadiatorVap, 60.0 * s);
  Text(r, kFieldRadiatorDiameter, 30.0 * std::sqrt(s));
}
void LineBox(DriverRecord& r, const VentedDesign&, double s) {
  Text(r, kFieldLineLength, 1.8);
  Text(r, kFieldLineStuffing, 6.0);
  Text(r, kFieldLineTaper, 1.2 * s);
}
void LineVentedBox(DriverRecord& r, const VentedDesign& v, double s) {
  LineBox(r, v, s);
  Text(r, kFieldLineStuffing, 2.0);
  Text(r, kFieldFrontVb, 30.0 * s);
  Text(r, kFieldFrontQb, 8.0);
  Text(r, kFieldFrontFb, 45.0);
  Text(r, kFieldPortQp, 20.0);
  Text(r, kFieldPortDiameter, 80.0 * std::sqrt(s));  // half the port's area for a pair
}
void HornBox(DriverRecord& r, const VentedDesign& v, double s) {
  Text(r, kFieldRearVb, v.VbLitres() * s);
  Text(r, kFieldRearQb, 7.0);
  Text(r, kFieldLineLength, 1.5);
  Text(r, kFieldLineStuffing, 1.0);
  Text(r, kFieldHornFlare, 1.2);
  Text(r, kFieldHornThroat, 0.5 * s);
  SetDriverInt(r, kFieldHornType, kHornExponential);
}
void Bp1Box(DriverRecord& r, const VentedDesign& v, double s) {
  Text(r, kFieldRearVb, v.VbLitres() * s);
  Text(r, kFieldRearQb, 7.0);
  Text(r, kFieldFrontVb, 40.0 * s);
  Text(r, kFieldFrontQb, 7.0);
  Text(r, kFieldFrontFb, 50.0);
  Text(r, kFieldPortQp, 20.0);
  Text(r, kFieldPortDiameter, 90.0 * std::sqrt(s));
}

const FamilyRow kFamilies[] = {
    {"sealed", SealedBox, ComputeSealedResponseCurves, ComputeSealedConeCurves,
     ComputeSealedImpedanceCurves, nullptr, 0, 0},
    {"vented", VentedBox, ComputeVentedResponseCurves, ComputeVentedConeCurves,
     ComputeVentedImpedanceCurves, ComputeVentedVentCurves, kGroupVent, 1},
    {"passive radiator", RadiatorBox, ComputePassiveRadiatorResponseCurves,
     ComputePassiveRadiatorConeCurves, ComputePassiveRadiatorImpedanceCurves,
     ComputePassiveRadiatorDiaphragmCurves, kGroupVent, 1},
    {"line", LineBox, ComputeTLineResponseCurves, ComputeTLineConeCurves,
     ComputeTLineImpedanceCurves, ComputeTLineTerminalCurves, kGroupVent, 1},
    {"line with vented chamber", LineVentedBox, ComputeTlVentedResponseCurves,
     ComputeTlVentedConeCurves, ComputeTlVentedImpedanceCurves, ComputeTlVentedRearVentCurves,
     kGroupRearVent, 1, 10.0, 40.0},
    {"horn", HornBox, ComputeHornResponseCurves, ComputeHornConeCurves, ComputeHornImpedanceCurves,
     nullptr, 0, 0},
    {"BP1", Bp1Box, ComputeBP1ResponseCurves, ComputeBP1ConeCurves, ComputeBP1ImpedanceCurves,
     ComputeBP1PortCurves, kGroupPort, 1},
};

struct WiringRow {
  const char* name;
  int32_t configuration;
  double drivers;
  double impedance;  // of the single driver's
  double levelDb;    // over the single driver's
  double excursion;  // of the single cone's
  double air;        // of the air speed in the single driver's share of the vent
};

const WiringRow kWirings[] = {
    {"parallel pair", 1, 2.0, 0.5, 6.0206, 1.0, 1.0},
    {"series pair", 2, 2.0, 2.0, 0.0, 0.5, 0.5},
    {"four in series-parallel", 3, 4.0, 1.0, 6.0206, 0.5, 0.5},
};

// What a run of a family gives: the complex input impedance, the level, the cone's
// excursion, velocity and back EMF, the vent's air speed.
struct Outcome {
  std::vector<std::complex<double>> zin;
  std::vector<float> spl, excursion, velocity, emf, air;
};

class PairConfigurationTest : public EnclosureTest {
 protected:
  Outcome Run(const FamilyRow& row, int32_t configuration, double share) {
    DriverRecord& r = Driver();
    SetVented(design_);
    // The coil of every member: L-R sections that outweigh Re at the top of the grid (the
    // typed Le, not the impedance curve's coil, acts nowhere).
    SetDriverInt(r, kFieldIncludeLe, 1);
    Text(r, kFieldLe, 1.0);
    Text(r, kFieldModelLe1k, 1.5);
    Text(r, kFieldModelZe10k, 20.0);
    for (int32_t n = 0; n < 4; ++n) {
      Text(r, kFieldModelR1 + 22 * n, 40.0 + 10.0 * n);
      Text(r, kFieldModelL1 + 22 * n, 25.0);
    }
    row.box(r, design_, share);
    SetDriverInt(r, kFieldConfiguration, configuration);
    Outcome o;
    EXPECT_EQ(row.impedance(0), 0);
    for (int32_t i = 0; i < kGridPoints; ++i)
      o.zin.emplace_back(ImpedanceTransferBuffer[i].re, ImpedanceTransferBuffer[i].im);
    o.spl = Curve(row.response, kGroupResponse, 0);
    o.excursion = Curve(row.cone, kGroupCone, 0);
    o.velocity = Curve(row.cone, kGroupCone, 1);
    o.emf = Curve(row.cone, kGroupCone, 2);
    if (row.vent) o.air = Curve(row.vent, row.ventGroup, row.ventCode);
    EXPECT_TRUE(Shown().empty());
    return o;
  }
  std::vector<float> Curve(Member member, int32_t group, int32_t code) {
    EXPECT_EQ(member(code), 0);
    return LastCurve(EnclosureGroupKind(group, code));
  }
  VentedDesign design_;
};

TEST_F(PairConfigurationTest, DriversOfAConfigurationAreEachTheSingleDriverInItsShare) {
  design_.qms = 6.0;
  design_.qes = 0.45;
  for (const FamilyRow& family : kFamilies) {
    for (const WiringRow& wiring : kWirings) {
      SCOPED_TRACE(std::string(family.name) + ", " + wiring.name);
      const Outcome group = Run(family, wiring.configuration, 1.0);
      const Outcome single = Run(family, 0, 1.0 / wiring.drivers);
      for (int32_t i = 0; i < kGridPoints && FrequencyGrid[i] <= family.topHz; i += 13) {
        const std::complex<double> z = wiring.impedance * single.zin[i];
        const double slack = family.slack;
        ASSERT_LT(std::abs(group.zin[i] - z), slack * 2e-4 * std::abs(z)) << "Zin, bin " << i;
        ASSERT_NEAR(group.spl[i] - single.spl[i], wiring.levelDb, slack * 0.01) << "SPL, bin " << i;
        const struct {
          const char* what;
          const std::vector<float>& group;
          const std::vector<float>& single;
        } cone[] = {{"excursion", group.excursion, single.excursion},
                    {"velocity", group.velocity, single.velocity},
                    {"back EMF", group.emf, single.emf}};
        for (const auto& c : cone) {
          const double expected = wiring.excursion * c.single[i];
          ASSERT_NEAR(c.group[i], expected, slack * 2e-3 * expected + 1e-9)
              << c.what << ", bin " << i;
        }
        if (!family.vent) continue;
        const double air = wiring.air * single.air[i];
        ASSERT_NEAR(group.air[i], air, slack * 2e-3 * air + 1e-9) << "vent, bin " << i;
      }
      // Below the resonance (every bin up to 30 Hz is among those checked) the cones of the
      // group move as the single one's; where the sections act they are a real part of Zin.
      EXPECT_GT(std::abs(single.zin[kGridPoints - 1]), 1.5 * design_.re);
    }
  }
}

// One coil per run: "Include Le" puts into the response and the cone the coil that the
// impedance curve shows (here the expanded L-R model's one section, 20 ohm across 0.5 mH, on
// R5 = Re). The impedance member's complex Zin gives each driver's motional part
// BL^2 / Zm = Zin / factor - Zvc; the two-mesh circuit then moves the cone with the coil by
// (Re / Zvc) (Zm + BL^2 / Re) / (Zm + BL^2 / Zvc) of its motion with Re alone, in every
// family, one driver or a parallel pair.
TEST_F(PairConfigurationTest, EveryMemberOfEveryFamilyTakesTheImpedanceCurvesCoil) {
  design_.qms = 6.0;
  design_.qes = 0.45;
  const std::complex<double> j(0.0, 1.0);
  const double bl2 = design_.Bl() * design_.Bl(), re = design_.re;
  for (const FamilyRow& family : kFamilies) {
    for (int32_t configuration : {0, 1}) {
      SCOPED_TRACE(std::string(family.name) + (configuration ? ", parallel pair" : ", single"));
      SetVented(design_);
      DriverRecord& r = Driver();
      family.box(r, design_, 1.0);
      WriteOneSectionCoil(r, 0.5, 20.0);
      SetDriverInt(r, kFieldConfiguration, configuration);
      const std::vector<float> spl = Curve(family.response, kGroupResponse, 0);
      const std::vector<float> x = Curve(family.cone, kGroupCone, 0);
      SetDriverInt(r, kFieldIncludeLe, 1);
      const std::vector<float> splCoil = Curve(family.response, kGroupResponse, 0);
      const std::vector<float> xCoil = Curve(family.cone, kGroupCone, 0);
      ASSERT_EQ(family.impedance(0), 0);
      const double factor = configuration == 1 ? 0.5 : 1.0;
      for (int32_t i = 0; i < kGridPoints; i += 13) {
        const double w = kv::kExactTwoPi * FrequencyGrid[i];
        const std::complex<double> zvc = re + 20.0 * (j * w * 0.5e-3) / (20.0 + j * w * 0.5e-3);
        const std::complex<double> zin(ImpedanceTransferBuffer[i].re, ImpedanceTransferBuffer[i].im);
        const std::complex<double> zm = bl2 / (zin / factor - zvc);
        const double ratio = std::abs(re / zvc * (zm + bl2 / re) / (zm + bl2 / zvc));
        ASSERT_NEAR(splCoil[i] - spl[i], 20.0 * std::log10(ratio), 0.02) << "SPL, bin " << i;
        ASSERT_NEAR(xCoil[i] / x[i], ratio, 3e-3 * ratio) << "excursion, bin " << i;
      }
      EXPECT_LT(splCoil[kGridPoints - 1] - spl[kGridPoints - 1], -2.0);
    }
  }
}

// The port's pipe resonance with "Enable Port Resonances": the drivers of a configuration
// share the box's one port, so its pipe is the whole port's whatever the wiring. The port's
// effective length from its tuning, L' = c^2 Sv / (4 pi^2 Fb^2 Vb) of the whole box, gives
// the pipe's length L = c atan2(L' / c, 1.05), whose quarter wave c / (4 L) blocks the
// port's flow: the notch of the port's air speed against the lumped port's.
TEST_F(PairConfigurationTest, TheSharedPortsPipeResonanceIsTheWholeBoxs) {
  const VentedDesign& v = design_;
  const struct {
    const char* name;
    const FamilyRow& family;
    double vbLitres, fb, diameterMm;  // the chamber of the port, whole
  } rows[] = {{"vented", kFamilies[1], v.VbLitres(), v.Fb(), 100.0},
              {"BP1", kFamilies[6], 40.0, 50.0, 90.0}};
  for (const auto& row : rows) {
    const double sv = kTestPi * 0.25e-6 * row.diameterMm * row.diameterMm;
    const double effective =
        kC * kC * sv / (4.0 * kTestPi * kTestPi * row.fb * row.fb * row.vbLitres * 0.001);
    const double quarterWave = kC / (4.0 * kC * std::atan2(effective / kC, 1.05));
    for (const WiringRow& wiring : kWirings) {
      SCOPED_TRACE(std::string(row.name) + ", " + wiring.name);
      SetVented(design_);
      row.family.box(Driver(), design_, 1.0);
      SetDriverInt(Driver(), kFieldConfiguration, wiring.configuration);
      SetDriverInt(Driver(), kFieldPortResonances, 0);
      const FamilyRow& f = row.family;
      const std::vector<float> lumped = Curve(f.vent, f.ventGroup, f.ventCode);
      SetDriverInt(Driver(), kFieldPortResonances, 1);
      const std::vector<float> pipe = Curve(f.vent, f.ventGroup, f.ventCode);
      int32_t deepest = 0;
      for (int32_t i = 0; i < kGridPoints; ++i)
        if (pipe[i] / lumped[i] < pipe[deepest] / lumped[deepest]) deepest = i;
      EXPECT_NEAR(FrequencyGrid[deepest] / quarterWave, 1.0, 0.01);
      EXPECT_LT(pipe[deepest], 0.3 * lumped[deepest]);
      EXPECT_TRUE(Shown().empty());
    }
  }
}

}  // namespace enclosure_pair_configurations
}  // namespace kv::testing
