// The per-bin nodal solution against an independent double-precision nodal analysis for a
// table of networks (every passive kind, ladders, pads, Zobel, notch, every amplifier, a
// super-component, a filter module, drivers), against closed forms and hand computations, and
// its failures.
#include "crossover/solver/nodal_solve.h"

#include <gtest/gtest.h>

#include "crossover/schematic/tests/reference_circuits.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/super_elements.h"
#include "numerics/constants.h"

namespace kv::solver_test {
namespace {

Cd Solved(int32_t net) {
  const ComplexPair v = NodeVoltage(ActiveNetwork.row_of_net[net]);
  return {v.re, v.im};
}

struct NetworkCase {
  const char* name;
  std::vector<CircuitPart> parts;
  int32_t out;  // the net compared
  NetworkVariant variant = {};
};

const DriverModel kDriver{6.0, 0.5};

std::vector<NetworkCase> Cases() {
  NetworkVariant driver_variant;
  driver_variant.drivers_are_branches = true;
  driver_variant.source_resistance = 0.00001f;
  return {
      {"RC low-pass", {{15, -1, 1}, {1, 1, 2, {{0, 8}}}, {3, 2, 0, {{2, 10}}}, {18, 0, -1}}, 2},
      {"RC high-pass", {{15, -1, 1}, {4, 1, 2, {{2, 22}}}, {2, 2, 0, {{0, 8}}}, {18, 0, -1}}, 2},
      {"RL low-pass",
       {{15, -1, 1}, {6, 1, 2, {{0, 0.3f}, {1, 1.2f}}}, {1, 2, 0, {{0, 8}}}, {26, 0, -1}},
       2},
      {"RL high-pass",
       {{15, -1, 1}, {2, 1, 2, {{0, 8}}}, {5, 2, 0, {{0, 0.2f}, {1, 0.9f}}}, {25, 0, -1}},
       2},
      {"second-order ladder",
       {{15, -1, 1},
        {5, 1, 2, {{0, 0.1f}, {1, 1.8f}}},
        {4, 2, 0, {{2, 14}}},
        {1, 2, 0, {{0, 8}}},
        {18, 0, -1}},
       2},
      {"fourth-order ladder",
       {{15, -1, 1},
        {5, 1, 2, {{0, 0.05f}, {1, 1.97f}}},
        {3, 2, 0, {{2, 26.2f}}},
        {6, 2, 3, {{0, 0.05f}, {1, 0.82f}}},
        {3, 3, 0, {{2, 6.3f}}},
        {1, 3, 0, {{0, 8}}},
        {18, 0, -1}},
       3},
      {"L-pad",
       {{15, -1, 1},
        {1, 1, 2, {{0, 3.3f}}},
        {2, 2, 0, {{0, 12}}},
        {1, 2, 0, {{0, 8}}},
        {18, 0, -1}},
       2},
      {"Zobel on an Re-Le load",
       {{15, -1, 1},
        {1, 1, 2, {{0, 2}}},
        {5, 2, 0, {{0, 6}, {1, 0.5f}}},
        {7, 2, 0, {{0, 6}, {2, 13.9f}}},
        {18, 0, -1}},
       2},
      {"notch across the load",
       {{15, -1, 1},
        {1, 1, 2, {{0, 4}}},
        {9, 2, 0, {{0, 1.5f}, {1, 2.0f}, {2, 12}}},
        {1, 2, 0, {{0, 8}}},
        {18, 0, -1}},
       2},
      {"every passive kind",
       {{15, -1, 1},
        {8, 1, 2, {{0, 20}, {1, 1.0f}}},
        {24, 2, 3, {{0, 15}, {1, 0.4f}}},
        {10, 3, 4, {{0, 5}, {2, 4.7f}}},
        {23, 4, 5, {{0, 7}, {2, 2.2f}}},
        {11, 5, 0, {{0, 3}, {1, 0.7f}, {2, 33}}},
        {12, 3, 0, {{0, 30}, {1, 2.5f}, {2, 15}}},
        {13, 4, 0, {{0, 25}, {1, 1.5f}, {2, 8}}},
        {22, 5, 6, {{0, 2}, {2, 40}}},
        {1, 6, 0, {{0, 8}}},
        {18, 0, -1}},
       6},
      {"inverting amplifier",
       {{15, -1, 1}, {20, 1, 2, {{0, 2}, {1, 1}, {2, 0.5f}}}, {1, 2, 0, {{0, 8}}}, {18, 0, -1}},
       2},
      {"non-inverting amplifier",
       {{15, -1, 1}, {21, 1, 2, {{0, 3}, {1, 0.01f}, {2, 2}}}, {1, 2, 0, {{0, 8}}}, {18, 0, -1}},
       2},
      {"inverting amplifier drawn left",
       {{15, -1, 1}, {30, 2, 1, {{0, 1.5f}, {1, 1}, {2, 1}}}, {1, 2, 0, {{0, 8}}}, {18, 0, -1}},
       2},
      {"non-inverting amplifier drawn left",
       {{15, -1, 1}, {31, 2, 1, {{0, 0.7f}, {1, 1}, {2, 4}}}, {3, 2, 0, {{2, 10}}}, {18, 0, -1}},
       2},
      {"differential amplifier",
       {{15, -1, 1},
        {1, 1, 3, {{0, 10}}},
        {1, 3, 0, {{0, 10}}},
        {28, 1, 2, {{0, 4}, {1, 1}, {2, 1}}, 3},
        {1, 2, 0, {{0, 8}}},
        {18, 0, -1}},
       2},
      {"differential amplifier drawn left",
       {{15, -1, 1},
        {1, 1, 3, {{0, 10}}},
        {1, 3, 0, {{0, 30}}},
        {32, 2, 1, {{0, 2}, {1, 1}, {2, 1}}, 3},
        {3, 2, 0, {{2, 4.7f}}},
        {18, 0, -1}},
       2},
      {"super-component with a delay",
       {{15, -1, 1},
        {27, 1, 2, {{0, 2}, {1, 1}, {2, 0.1f}, {3, 15}, {11, 0.5f}, {12, 1}}},
        {1, 2, 0, {{0, 8}}},
        {18, 0, -1}},
       2},
      {"filter module",
       {{15, -1, 1},
        {29,
         1,
         2,
         {{1, 1000}, {2, 0.0001f}, {3, 1}, {4, 1}, {6, 1000}, {11, 0.2f}, {12, 0}, {13, -3}}},
        {1, 2, 0, {{0, 8}}},
        {18, 0, -1}},
       2},
      {"drivers behind a two-way network",
       {{15, -1, 1},
        {5, 1, 2, {{0, 0.2f}, {1, 0.8f}}},
        {3, 2, 0, {{2, 12}}},
        {14, 2, 0},
        {4, 1, 3, {{2, 6.8f}}},
        {6, 3, 0, {{0, 0.3f}, {1, 0.3f}}},
        {14, 3, 0},
        {18, 0, -1}},
       3,
       driver_variant},
  };
}

class NodalSolveReference : public SolverTest, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(NodalSolveReference, EveryGridPointWithinTolerance) {
  const NetworkCase& c = GetParam();
  PlaceParts(c.parts);
  for (int32_t slot = 0; slot < kDriverSlotCount; slot++)
    FillDriverCurves(*DriverSlotRecords[slot], kDriver);
  FillDriverCurves(*CurrentDriverRecord, kDriver);
  ASSERT_EQ(PrecomputeSuperElements(), 0);  // a "Delay Element" table is flat
  ASSERT_EQ(BuildNetworkModel(c.variant), kNetworkBuilt);
  for (int32_t i = 0; i < kGridPoints; i++) {
    ASSERT_EQ(SolveNetworkAtBin(i), kBinSolved) << "bin " << i;
    const double f = FrequencyGrid[i];
    const Reference ref =
        ReferenceOf(c.parts, f, kDriver, c.variant.source_resistance, FlatBlockGain);
    const Cd want = ref.Solve()[c.out];
    const Cd got = Solved(c.out);
    ASSERT_NEAR(Db(got), Db(want), 0.01) << c.name << " at " << f << " Hz";
    ASSERT_LT(PhaseDifference(got, want), 0.1) << c.name << " at " << f << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(Networks, NodalSolveReference, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

using NodalSolve = SolverTest;

// The input is a 1 V source behind 0.001 ohm: 8 / 8.001 on an 8-ohm load, not the 1.000125
// that a source of negative internal resistance would give.
TEST_F(NodalSolve, InputIsARealSourceWithSeriesResistance) {
  AddInput(1);
  AddR(1, 0, 8.0f);
  AddGround(0);
  ASSERT_EQ(BuildNetworkModel(), kNetworkBuilt);
  for (int32_t bin : {0, 400, 749}) {
    ASSERT_EQ(SolveNetworkAtBin(bin), kBinSolved);
    EXPECT_NEAR(Solved(1).real(), 8.0 / 8.001, 2e-7);
    EXPECT_NEAR(Solved(1).imag(), 0.0, 1e-9);
  }
}

// With the 600-ohm source of the input-impedance solve a 600-ohm network is an ordinary
// divider (it made the nodal matrix singular with a negative source resistance).
TEST_F(NodalSolve, SixHundredOhmSourceOnSixHundredOhmLoadHalves) {
  AddInput(1);
  AddR(1, 0, 600.0f);
  AddGround(0);
  NetworkVariant v;
  v.source_resistance = 600.0f;
  ASSERT_EQ(BuildNetworkModel(v), kNetworkBuilt);
  ASSERT_EQ(SolveNetworkAtBin(10), kBinSolved);
  EXPECT_NEAR(Solved(1).real(), 0.5, 1e-6);
}

// The amplifier examples: gain 2, Rin 1 Mohm, Rout 0.001 ohm into 8 ohm gives 2 x 8 / 8.001.
TEST_F(NodalSolve, AmplifierOutputFollowsGainThroughRout) {
  for (int32_t type : {kCadNonInvertingAmpRight, kCadInvertingAmpRight}) {
    ClearCad();
    CadNodeCount = 0;
    AddInput(1);
    AddElement(type, 1, 2, {{0, 2.0f}, {1, 1.0f}, {2, 0.001f}});
    AddR(2, 0, 8.0f);
    AddGround(0);
    ASSERT_EQ(BuildNetworkModel(), kNetworkBuilt);
    ASSERT_EQ(SolveNetworkAtBin(300), kBinSolved);
    const double input = 1.0 / (1.0 + 0.001 / 1e6);
    const double want = (type == kCadNonInvertingAmpRight ? 2.0 : -2.0) * input * 8.0 / 8.001;
    EXPECT_NEAR(Solved(2).real(), want, 2e-6) << type;
  }
}

// A second-order LC Butterworth into its load: L = sqrt(2) R / w, C = 1 / (sqrt(2) R w) gives
// |H| = 1 / sqrt(1 + (f/fc)^4) (the 0.001-ohm source is far below R).
TEST_F(NodalSolve, SecondOrderButterworthIntoResistor) {
  const double r = 8.0, fc = 1000.0, w = kOmegaPerHz * fc;
  AddInput(1);
  AddElement(kCadSeriesLRV, 1, 2,
             {{0, 1e-6f}, {1, static_cast<float>(std::sqrt(2.0) * r / w * 1e3)}});
  AddC(2, 0, static_cast<float>(1.0 / (std::sqrt(2.0) * r * w) * 1e6));
  AddR(2, 0, static_cast<float>(r));
  AddGround(0);
  ASSERT_EQ(BuildNetworkModel(), kNetworkBuilt);
  for (int32_t i = 0; i < kGridPoints; i += 7) {
    ASSERT_EQ(SolveNetworkAtBin(i), kBinSolved);
    const double x = FrequencyGrid[i] / fc;
    const double want_db = -10.0 * std::log10(1.0 + x * x * x * x);
    if (want_db > -100.0) {
      EXPECT_NEAR(Db(Solved(2)), want_db, 0.01) << FrequencyGrid[i];
    }
  }
}

// First-order sections against their closed forms: RC low-pass 1 / (1 + jwRC), RL high-pass
// jwL / (R + jwL).
TEST_F(NodalSolve, FirstOrderSectionsMatchClosedForms) {
  AddInput(1);
  AddR(1, 2, 10.0f);
  AddC(2, 0, 4.7f);
  AddR(1, 3, 5.0f);
  AddElement(kCadSeriesLRV, 3, 0, {{0, 0.0f}, {1, 2.0f}});
  AddGround(0);
  ASSERT_EQ(BuildNetworkModel(), kNetworkBuilt);
  for (int32_t i = 0; i < kGridPoints; i += 11) {
    ASSERT_EQ(SolveNetworkAtBin(i), kBinSolved);
    const double f = FrequencyGrid[i], w = kOmegaPerHz * f;
    const Cd v_in = Solved(1);
    const Cd lp = 1.0 / Cd(1.0, w * 10.0 * 4.7e-6);
    const Cd hp = Cd(0.0, w * 2e-3) / Cd(5.0, w * 2e-3);
    EXPECT_NEAR(Db(Solved(2) / v_in), Db(lp), 0.01) << f;
    EXPECT_LT(PhaseDifference(Solved(2) / v_in, lp), 0.1) << f;
    EXPECT_NEAR(Db(Solved(3) / v_in), Db(hp), 0.01) << f;
    EXPECT_LT(PhaseDifference(Solved(3) / v_in, hp), 0.1) << f;
  }
}

// An L-pad by hand: 3.3 ohm in series, 12 ohm across an 8-ohm load, behind the 0.001-ohm
// source: 4.8 / (0.001 + 3.3 + 4.8). With the series resistor set to Short it is the shunt
// pair alone, 4.8 / 4.801 (a 10,000-S stamp left it 0.013 dB off), and the short carries the
// whole current.
TEST_F(NodalSolve, LPadByHand) {
  for (const float state : {kCadStateNormal, kCadStateShort}) {
    ClearCad();
    CadNodeCount = 0;
    AddInput(1);
    AddElement(kCadResistorV, 1, 2, {{0, 3.3f}, {14, state}});  // passive branch 0
    AddR(2, 0, 12.0f);
    AddR(2, 0, 8.0f);
    AddGround(0);
    ASSERT_EQ(BuildNetworkModel(), kNetworkBuilt);
    ASSERT_EQ(SolveNetworkAtBin(100), kBinSolved);
    const double load = 1.0 / (1.0 / 12.0 + 1.0 / 8.0);
    const double series = state == kCadStateShort ? 0.0 : 3.3;
    EXPECT_NEAR(Db(Solved(2)), Db(Cd(load / (0.001 + series + load))), 1e-5) << state;
    EXPECT_NEAR(SolverWorkspace.V4[0].re, 1.0 / (0.001 + series + load), 1e-5) << state;
    EXPECT_NEAR(SolverWorkspace.V4[0].im, 0.0, 1e-6) << state;
  }
}

// A Zobel (Rz = Re, Cz = Le / Re^2) across an Re-Le load makes the load a constant Re: the
// input impedance, read through an 8-ohm source as Rs V / (1 - V), is 6 ohm at every point.
TEST_F(NodalSolve, ZobelMakesInputImpedanceConstant) {
  const double re = 6.0, le = 0.5e-3;
  AddInput(1);
  AddRL(1, 0, static_cast<float>(re), static_cast<float>(le * 1e3));
  AddElement(kCadSeriesRCV, 1, 0,
             {{0, static_cast<float>(re)}, {2, static_cast<float>(le / (re * re) * 1e6)}});
  AddGround(0);
  NetworkVariant v;
  v.source_resistance = 8.0f;
  ASSERT_EQ(BuildNetworkModel(v), kNetworkBuilt);
  for (int32_t i = 0; i < kGridPoints; i += 5) {
    ASSERT_EQ(SolveNetworkAtBin(i), kBinSolved);
    const Cd vin = Solved(1);
    const Cd z = 8.0 * vin / (1.0 - vin);
    EXPECT_NEAR(z.real(), re, 1e-3 * re) << FrequencyGrid[i];
    EXPECT_NEAR(z.imag(), 0.0, 1e-3 * re) << FrequencyGrid[i];
  }
}

// Branch voltages, admittances and currents after a bin, for the solves that read them.
TEST_F(NodalSolve, BranchVoltagesAndCurrents) {
  AddInput(1);
  AddR(2, 1, 2.0f);  // drawn from the higher net: its voltage is still v1 - v2
  AddR(2, 0, 6.0f);
  AddGround(0);
  ASSERT_EQ(BuildNetworkModel(), kNetworkBuilt);
  ASSERT_EQ(SolveNetworkAtBin(0), kBinSolved);
  const double i = 1.0 / (8.0 + 0.001);
  EXPECT_NEAR(SolverWorkspace.V3[0].re, 2.0 * i, 1e-6);
  // The shunt runs from net 2 to the ground net 0, the lower-numbered: v0 - v2.
  EXPECT_NEAR(SolverWorkspace.V3[1].re, -6.0 * i, 1e-6);
  EXPECT_NEAR(SolverWorkspace.C4[0][0].re, 0.5, 1e-7);
  EXPECT_NEAR(SolverWorkspace.V4[0].re, i, 1e-6);
  EXPECT_NEAR(SolverWorkspace.V4[1].re, -i, 1e-6);
}

// A part set to Short joins its two nets exactly. A unity-gain Sallen-Key low-pass whose
// second resistor is shorted is the stage drawn with a wire: the buffer holds the top of C1 at
// the voltage of its foot, so H = 1 / (1 + jw R1 C2) but for the buffer's input resistance,
// near 0 dB at 5 Hz (a 10,000-S stamp beside the 20-kohm resistor read +54.9 dB and -90
// degrees there).
TEST_F(NodalSolve, ShortedPartJoinsItsNetsExactly) {
  const float r1 = 20000.0f, c1 = 0.0225f, c2 = 0.01125f;
  const CircuitPart amp{kCadNonInvertingAmpRight, 3, 4, {{0, 1.0f}, {1, 1.0f}, {2, 0.001f}}};
  PlaceParts({{15, -1, 1},
              {1, 1, 2, {{0, r1}}},
              {1, 2, 3, {{0, 20000.0f}, {14, kCadStateShort}}},
              {3, 2, 4, {{2, c1}}},
              {3, 3, 0, {{2, c2}}},
              amp,
              {1, 4, 0, {{0, 10000.0f}}},
              {18, 0, -1}});
  // The same stage with a wire for the short: nets 2 and 3 are one, the output is net 3.
  const std::vector<CircuitPart> wired = {
      {15, -1, 1},          {1, 1, 2, {{0, r1}}},         {3, 2, 3, {{2, c1}}},
      {3, 2, 0, {{2, c2}}}, {amp.type, 2, 3, amp.params}, {1, 3, 0, {{0, 10000.0f}}},
      {18, 0, -1}};
  ASSERT_EQ(BuildNetworkModel(), kNetworkBuilt);
  EXPECT_EQ(ActiveNetwork.row_of_net[2], ActiveNetwork.row_of_net[3]);
  for (int32_t i = 0; i < kGridPoints; i += 9) {
    ASSERT_EQ(SolveNetworkAtBin(i), kBinSolved);
    const double f = FrequencyGrid[i];
    const Cd want = ReferenceOf(wired, f, kDriver, 0.001).Solve()[3];
    EXPECT_NEAR(Db(Solved(4)), Db(want), 1e-3) << f;
    EXPECT_LT(PhaseDifference(Solved(4), want), 0.01) << f;
  }
  // Below the corner the buffer's 1-Mohm input divides: Rin / (R1 + Rin) / (1 + jw R1||Rin C2).
  ASSERT_EQ(SolveNetworkAtFrequency(0, 5.0f), kBinSolved);
  const double rin = 1e6, rp = r1 * rin / (r1 + rin);
  const Cd closed = rin / (r1 + rin) / Cd(1.0, kOmegaPerHz * 5.0 * rp * c2 * 1e-6);
  EXPECT_NEAR(Db(Solved(4)), Db(closed), 1e-3);
  EXPECT_LT(PhaseDifference(Solved(4), closed), 0.01);
}

// A short to ground takes the net out of the matrix; the short's current is the current the
// rest of the net sends to ground, drawn either way round.
TEST_F(NodalSolve, ShortToGroundCarriesTheNetsCurrent) {
  AddInput(1);
  AddR(1, 2, 4.0f);
  AddElement(kCadCapacitorV, 2, 3, {{2, 10.0f}, {14, kCadStateShort}});  // passive branch 1
  AddElement(kCadResistorV, 0, 3, {{0, 7.0f}, {14, kCadStateShort}});    // passive branch 2
  AddGround(0);
  ASSERT_EQ(BuildNetworkModel(), kNetworkBuilt);
  EXPECT_EQ(ActiveNetwork.row_of_net[2], -1);
  EXPECT_EQ(ActiveNetwork.row_of_net[3], -1);
  ASSERT_EQ(SolveNetworkAtBin(50), kBinSolved);
  const double i = 1.0 / 4.001;
  EXPECT_NEAR(Solved(1).real(), 4.0 * i, 1e-6);
  EXPECT_NEAR(SolverWorkspace.V4[1].re, i, 1e-6);   // net 2 to net 3
  EXPECT_NEAR(SolverWorkspace.V4[2].re, -i, 1e-6);  // net 0 to net 3: against the flow
}

// The admittance table against the hand computations of its formulas.
TEST_F(NodalSolve, AdmittanceOfEveryKindAndState) {
  float p[15] = {};
  p[0] = 10.0f;
  p[2] = 10.0f;
  Admittance y = PassiveAdmittance(kCadSeriesRCV, p, 1000.0, nullptr, 0);
  EXPECT_NEAR(y.g, 0.028304, 1e-6);  // b = 0.0628319, b^2 R / (b^2 R^2 + 1)
  EXPECT_NEAR(y.b, 0.045048, 1e-6);
  p[0] = 0.5f;
  p[1] = 1.0f;
  y = PassiveAdmittance(kCadSeriesLRV, p, 100.0, nullptr, 0);  // X = 0.6283185 ohm
  EXPECT_NEAR(y.g, 0.5 / (0.25 + 0.6283185 * 0.6283185), 1e-7);
  EXPECT_NEAR(y.b, -0.6283185 / (0.25 + 0.6283185 * 0.6283185), 1e-7);
  p[14] = kCadStateShort;
  y = PassiveAdmittance(kCadResistorV, p, 100.0, nullptr, 0);
  EXPECT_EQ(y.g, 10000.0);
  EXPECT_EQ(y.b, 0.0);
  p[14] = kCadStateOpen;
  y = PassiveAdmittance(kCadCapacitorV, p, 100.0, nullptr, 0);
  EXPECT_EQ(y.g, double(1e-10f));  // stored as a float
  EXPECT_EQ(y.b, 0.0);
  p[14] = 7.0f;  // an unknown state counts as normal
  y = PassiveAdmittance(kCadResistorV, p, 100.0, nullptr, 0);
  EXPECT_NEAR(y.g, 2.0, 1e-7);
  // Variable R: Kr x (2 pi f)^Xr = 0.001 x 2000 pi = 2 pi ohm; variable L: 0.01 x (2000 pi)^0.5
  // ohm.
  float v[15] = {0.001f, 1.0f};
  y = PassiveAdmittance(kCadVariableResistorH, v, 1000.0, nullptr, 0);
  EXPECT_NEAR(1.0 / y.g, kv::kExactTwoPi, 1e-5);
  float l[15] = {0.01f, 0.5f};
  y = PassiveAdmittance(kCadVariableInductorH, l, 1000.0, nullptr, 0);
  EXPECT_NEAR(-1.0 / y.b, 0.01 * std::sqrt(6283.185307), 1e-5);
}

// A driver element takes the impedance curves of the record its kind selects; an impedance of
// exactly 0 counts as a short, not a division by zero.
TEST_F(NodalSolve, DriverAdmittanceFromItsRecord) {
  DriverRecord& mid = *DriverSlotRecords[2];
  mid.curves.impedance_real[5] = 3.0f;
  mid.curves.impedance_imag[5] = 4.0f;
  mid.curves.impedance_real[6] = 0.0f;
  mid.curves.impedance_imag[6] = 0.0f;
  const float p[15] = {};
  Admittance y = PassiveAdmittance(kCadDriver, p, 100.0, DriverRecordOfKind(3), 5);
  EXPECT_NEAR(y.g, 3.0 / 25.0, 1e-8);
  EXPECT_NEAR(y.b, -4.0 / 25.0, 1e-8);
  y = PassiveAdmittance(kCadDriver, p, 100.0, DriverRecordOfKind(3), 6);
  EXPECT_EQ(y.g, 10000.0);
  EXPECT_EQ(DriverRecordOfKind(6), nullptr);
}

struct FailureCase {
  const char* name;
  std::function<void()> build;
  int32_t result;
};

TEST_F(NodalSolve, FailuresAreReportedNotSolved) {
  const FailureCase cases[] = {
      {"amplifier with Rout 0",
       [] {
         AddInput(1);
         AddElement(kCadNonInvertingAmpRight, 1, 2, {{0, 1.0f}, {1, 1.0f}, {2, 0.0f}});
         AddR(2, 0, 8.0f);
         AddGround(0);
       },
       kBinSourceBlockFailure},
      {"amplifier with Rin 0",
       [] {
         AddInput(1);
         AddElement(kCadInvertingAmpRight, 1, 2, {{0, 1.0f}, {1, 0.0f}, {2, 1.0f}});
         AddR(2, 0, 8.0f);
         AddGround(0);
       },
       kBinSourceBlockFailure},
      {"a section floating free of ground",
       [] {
         AddInput(1);
         AddR(1, 0, 8.0f);
         AddR(3, 4, 3.3f);
         AddC(4, 5, 4.7f);
         AddGround(0);
       },
       kBinNodalFailure},
  };
  for (const FailureCase& c : cases) {
    ClearCad();
    CadNodeCount = 0;
    c.build();
    ASSERT_EQ(BuildNetworkModel(), kNetworkBuilt) << c.name;
    EXPECT_EQ(SolveNetworkAtBin(0), c.result) << c.name;
    EXPECT_EQ(SolveNetworkAtBin(749), c.result) << c.name;
  }
}

// Off the grid a driver reads its curves at the first grid point above f and a stored transfer
// at the first point at or above f (both held at 749); on a grid point the driver takes the
// next one.
TEST_F(NodalSolve, OffGridLookUpPoints) {
  struct Case {
    float f;
    int32_t driver;
    int32_t transfer;
  };
  const float between = 0.5f * (FrequencyGrid[99] + FrequencyGrid[100]);
  for (const Case c : {Case{between, 100, 100}, Case{FrequencyGrid[100], 101, 100},
                       Case{1.0f, 0, 0}, Case{FrequencyGrid[749], 749, 749},
                       Case{FrequencyGrid[748], 749, 748}, Case{1e6f, 749, 749}}) {
    const CurveLookUp p = OffGridLookUp(c.f);
    EXPECT_EQ(p.driver_point, c.driver) << c.f;
    EXPECT_EQ(p.transfer_point, c.transfer) << c.f;
  }
  // A rising sweep stepping its points lands where the search does, on and between points.
  CurveLookUp stepped{0, 0};
  for (int32_t i = 0; i < 2 * kGridPoints + 20; i++) {
    const float f = i < 2 * kGridPoints ? (i % 2 == 0 ? FrequencyGrid[i / 2] * 0.9999f
                                                      : FrequencyGrid[i / 2])
                                        : 40000.0f + 1000.0f * float(i);
    stepped = NextOffGridLookUp(stepped, f);
    const CurveLookUp searched = OffGridLookUp(f);
    ASSERT_EQ(stepped.driver_point, searched.driver_point) << f;
    ASSERT_EQ(stepped.transfer_point, searched.transfer_point) << f;
  }
}

// Each kind of curve at its own point: a driver of 2 + i ohm at point i behind 4 ohm, and a
// super-component whose stored transfer is j at point 7 and 1 elsewhere, in front of it.
TEST_F(NodalSolve, SolveAtPointsReadsEachCurveAtItsOwnPoint) {
  AddInput(1);
  const int32_t t = AddElement(kCadSuperComponent, 1, 2,
                               {{0, 1.0f}, {1, 1.0f}, {2, 1e-6f}, {3, 15.0f}, {12, 1.0f}});
  AddR(2, 3, 4.0f);
  AddElement(kCadDriver, 3, 0);
  AddGround(0);
  for (int32_t i = 0; i < kGridPoints; i++) {
    CurrentDriverRecord->curves.impedance_real[i] = 2.0f + float(i);
    CurrentDriverRecord->curves.impedance_imag[i] = 0.0f;
    CadValueRecords[t]->transfer_real[i] = i == 7 ? 0.0f : 1.0f;
    CadValueRecords[t]->transfer_imag[i] = i == 7 ? 1.0f : 0.0f;
  }
  NetworkVariant v;
  v.drivers_are_branches = true;
  ASSERT_EQ(BuildNetworkModel(v), kNetworkBuilt);
  ASSERT_EQ(SolveNetworkAtPoints(100.0f, {20, 7}), kBinSolved);
  const double z = 22.0;
  const Cd want = Cd(0.0, 1.0) * z / (z + 4.0);
  EXPECT_LT(std::abs(Solved(3) - want), 1e-4) << Solved(3);
}

// A "Delay Element" without "Min. Phase" is taken by its magnitude, unless the variant takes
// delay elements whole: its stored j then turns the output by 90 degrees.
TEST_F(NodalSolve, DelayElementsWholeCouplingKeepsTheStoredPhase) {
  AddInput(1);
  const int32_t t = AddElement(kCadSuperComponent, 1, 2,
                               {{0, 1.0f}, {1, 1.0f}, {2, 1e-6f}, {3, 15.0f}, {12, 0.0f}});
  AddR(2, 0, 8.0f);
  AddGround(0);
  for (int32_t i = 0; i < kGridPoints; i++) {
    CadValueRecords[t]->transfer_real[i] = 0.0f;
    CadValueRecords[t]->transfer_imag[i] = 1.0f;
  }
  for (const SuperElementCoupling c :
       {SuperElementCoupling::MinimumPhaseOption, SuperElementCoupling::DelayElementsWhole}) {
    NetworkVariant v;
    v.super_coupling = c;
    ASSERT_EQ(BuildNetworkModel(v), kNetworkBuilt);
    ASSERT_EQ(SolveNetworkAtBin(300), kBinSolved);
    const bool whole = c == SuperElementCoupling::DelayElementsWhole;
    EXPECT_EQ(MagnitudeOnlySuperElements(), whole ? 0 : 1);
    EXPECT_NEAR(Degrees(Solved(2)), whole ? 90.0 : 0.0, 0.01);
  }
  // Any other alignment is taken by magnitude under both rules.
  CadValueRecords[t]->parameters[3] = 3.0f;
  EXPECT_TRUE(SuperElementByMagnitude(CadValueRecords[t]->parameters,
                                      SuperElementCoupling::DelayElementsWhole));
}

// The nodal failure's number is the caller's.
TEST_F(NodalSolve, SingularNetworkWarningTakesTheSuffix) {
  ShowSingularNetworkWarning(kBinSourceBlockFailure, nullptr, 2);
  ShowSingularNetworkWarning(kBinNodalFailure, nullptr);
  ShowSingularNetworkWarning(kBinNodalFailure, nullptr, 2);
  ShowSingularNetworkWarning(kBinSolved, nullptr, 2);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Please reconnect network differently 0",
                                                  "Please reconnect network differently 1",
                                                  "Please reconnect network differently 2"}));
}

}  // namespace
}  // namespace kv::solver_test

namespace kv::solver_test {
namespace {

// First-order sections built from values at the ends of their ranges (as the value dialogs
// store them), solved over the grid: each bin's |V(out) / V(in)| gives back the corner the
// hand formula names, fc = 1 / (2 pi R C) for R into C and fc = R / (2 pi L) for L into R
// (R the loop's resistance), from f / sqrt((H0 / |H|)^2 - 1).
TEST_F(NodalSolve, SectionsAtTheRangeEndsKeepTheirCornerFrequency) {
  struct Case {
    const char* name;
    float series_r, series_l_mh, shunt_r, shunt_c_uf;  // 0: not in the section
    double fc;
  };
  const Case cases[] = {
      // 1 Gohm into 0.1 pF: 1591.5 Hz.
      {"TopROfBottomC", 1e9f, 0.0f, 0.0f, 1e-7f, 1.0 / (2.0 * kPi * 1e9 * 1e-13)},
      // 159.15 uohm into 1 F: 1000 Hz.
      {"TopC", 1.5915494e-4f, 0.0f, 0.0f, 1e6f, 1.0 / (2.0 * kPi * double(1.5915494e-4f) * 1.0)},
      // 0.1 nH with 0.1 uohm in series into 0.1 uohm: 0.2 uohm / (2 pi 0.1 nH) = 318.31 Hz.
      {"BottomLAndR", 1e-7f, 1e-7f, 1e-7f, 0.0f, 2e-7 / (2.0 * kPi * 1e-10)},
      // 1000 H into 6.283 Mohm: 1000 Hz.
      {"TopL", 1e-6f, 1e6f, 6.2831853e6f, 0.0f,
       (double(6.2831853e6f) + 1e-6) / (2.0 * kPi * 1000.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    AddInput(1);
    if (c.series_l_mh > 0.0f)
      AddRL(1, 2, c.series_r, c.series_l_mh);
    else
      AddR(1, 2, c.series_r);
    if (c.shunt_c_uf > 0.0f)
      AddC(2, 0, c.shunt_c_uf);
    else
      AddR(2, 0, c.shunt_r);
    AddGround(0);
    // Below the corner the divider's gain: 1 for R into C, R / (R + series R) for L into R.
    const double h0 = c.shunt_c_uf > 0.0f ? 1.0 : double(c.shunt_r) / (c.shunt_r + c.series_r);
    ASSERT_EQ(BuildNetworkModel(), kNetworkBuilt);
    int32_t checked = 0;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      ASSERT_EQ(SolveNetworkAtBin(i), kBinSolved);
      const double f = FrequencyGrid[i];
      const double h = std::abs(Solved(2) / Solved(1)) / h0;
      ASSERT_TRUE(std::isfinite(h)) << f;
      if (h < 0.1 || h > 0.995) continue;
      EXPECT_NEAR(f / std::sqrt(1.0 / (h * h) - 1.0), c.fc, 1e-3 * c.fc) << f << " Hz";
      ++checked;
    }
    EXPECT_GT(checked, 100);
  }
}

}  // namespace
}  // namespace kv::solver_test
