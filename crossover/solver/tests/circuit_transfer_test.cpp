// SolveCircuitResponse end to end: check, super-component tables, traces, build and the 750
// solutions into CircuitTransferBuffer; the signed trace sum; its refusals and failures; the
// EQ curve slots and pens.
#include "crossover/solver/circuit_transfer.h"

#include <gtest/gtest.h>

#include "crossover/schematic/tests/reference_circuits.h"
#include "store/preferences.h"

namespace kv::solver_test {
namespace {

class CircuitTransfer : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    CurrentDriverRecord->eq_switch = 0;
    for (int32_t i = 0; i < 1025; i++) CircuitTransferBuffer[i] = {7.0f, 7.0f};
  }
  static Cd Entry(int32_t i) { return {CircuitTransferBuffer[i].re, CircuitTransferBuffer[i].im}; }
};

// A second-order low-pass traced at its output: the reference ladder transfer at every point,
// the resistive divider 8 / 8.101 far below the cut-off. Traces add with their signs: "2" and "-1"
// on two traces give V2 - V1.
TEST_F(CircuitTransfer, TraceSumOfASecondOrderLowPass) {
  const std::vector<CircuitPart> parts = {{15, -1, 1},
                                          {5, 1, 2, {{0, 0.1f}, {1, 1.8f}}},
                                          {3, 2, 0, {{2, 14}}},
                                          {1, 2, 0, {{0, 8}}},
                                          {18, 0, -1}};
  PlaceParts(parts);
  SetTrace(0, "2", "*");
  ASSERT_EQ(SolveCircuitResponse(), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NEAR(std::abs(Entry(0)), 8.0 / 8.101, 1e-3);
  for (int32_t i = 0; i < kGridPoints; i++) {
    const Cd want = ReferenceOf(parts, FrequencyGrid[i], {}, 0.001).Solve()[2];
    ASSERT_NEAR(Db(Entry(i)), Db(want), 0.01) << FrequencyGrid[i];
    ASSERT_LT(PhaseDifference(Entry(i), want), 0.1) << FrequencyGrid[i];
  }
  EXPECT_EQ(CircuitTransferBuffer[750].re, 7.0f);  // entries past the grid are not touched

  SetTrace(1, "-1", "*");
  ASSERT_EQ(SolveCircuitResponse(), 0);
  const Reference ref = ReferenceOf(parts, FrequencyGrid[600], {}, 0.001);
  const std::vector<Cd> v = ref.Solve();
  EXPECT_NEAR(std::abs(Entry(600) - (v[2] - v[1])), 0.0, 1e-5);
}

struct TransferRefusal {
  const char* name;
  std::function<void()> build;
  const char* message;
};

TEST_F(CircuitTransfer, RefusalsAndFailuresReturnOneWithTheirMessage) {
  const TransferRefusal cases[] = {
      {"every trace off",
       [] {
         AddInput(1);
         AddR(1, 0, 8);
         AddGround(0);
         SetTrace(0, "1");
         SystemDriverSlots.on_flags[0] = 0;
       },
       "Please switch ON at least one plotting node on the CAD schematic"},
      {"a driver element, even unconnected",
       [] {
         AddInput(1);
         AddR(1, 0, 8);
         AddGround(0);
         AddElement(kCadDriver, 1, 0);
         SetTrace(0, "1");
       },
       "Loudspeaker Icon Should NOT Be Included In The Schematic"},
      {"a refused netlist",
       [] {
         AddInput(1);
         AddR(1, 0, 0);
         AddGround(0);
         SetTrace(0, "1");
       },
       "Component R0 Value Error"},
      {"a floating section",
       [] {
         AddInput(1);
         AddR(1, 0, 8);
         AddR(2, 3, 4.7f);
         AddGround(0);
         SetTrace(0, "1");
       },
       "Please reconnect network differently 1"},
      {"an amplifier refused by its own check before it could fail the solve",
       [] {
         AddInput(1);
         AddElement(kCadNonInvertingAmpRight, 1, 2, {{0, 1}, {1, 1}, {2, 0}});
         AddR(2, 0, 8);
         AddGround(0);
         SetTrace(0, "2");
       },
       "Component Rout 0 Value Error"},
      {"a super-component without its table",
       [] {
         AddInput(1);
         AddElement(kCadSuperComponent, 1, 2, {{0, 1}, {1, 1}, {2, 1}, {3, 9}});
         AddR(2, 0, 8);
         AddGround(0);
         SetTrace(0, "2");
       },
       "Option Not Implemented In Super-Element"},
  };
  for (const TransferRefusal& c : cases) {
    ClearCad();
    CadNodeCount = 0;
    plat::ClearMessageBoxRecord();
    c.build();
    EXPECT_EQ(SolveCircuitResponse(), 1) << c.name;
    ASSERT_EQ(Messages().size(), 1u) << c.name;
    EXPECT_EQ(Messages()[0], c.message) << c.name;
  }
}

// Variable R and L are accepted without a message and carry nothing here.
TEST_F(CircuitTransfer, VariableElementsAreLeftOut) {
  AddInput(1);
  AddR(1, 2, 8.0f);
  AddR(2, 0, 8.0f);
  AddElement(kCadVariableResistorH, 2, 0, {{0, 0.001f}, {1, 1}});
  AddElement(kCadVariableInductorH, 2, 0, {{0, 0.01f}, {1, 0.5f}});
  AddGround(0);
  SetTrace(0, "2");
  ASSERT_EQ(SolveCircuitResponse(), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NEAR(Entry(300).real(), 8.0 / 16.001, 1e-6);
}

// With the show-EQ-only flag six calls fill the EQ slots 0, 1, 2, 3, 4, 0 with the level and
// pen record 2 ("Cycle Colour" off); an output of exactly 0 V is -130 dB.
TEST_F(CircuitTransfer, EqCurveSlotsCycleWithTheirPens) {
  AddInput(1);
  AddR(1, 2, 8.0f);
  AddR(2, 0, 8.0f);
  AddGround(0);
  SetTrace(0, "2");
  CurrentDriverRecord->eq_switch = 1;
  Preferences.integerSettings[kCycleColour] = 0;
  PenColourTable[2] = {11, 22, 33, 2, 3};
  EnclosureNextSlot[kEqCurveKind] = 0;
  const int32_t order[6] = {0, 1, 2, 3, 4, 0};
  for (int32_t call = 0; call < 6; call++) {
    ASSERT_EQ(SolveCircuitResponse(), 0);
    const float* slot = EnclosureCurveStore[kEqCurveKind * 5 + order[call]];
    EXPECT_NEAR(slot[100], 10.0 * std::log10((8.0 / 16.001) * (8.0 / 16.001) + 1e-13), 1e-4);
    EXPECT_EQ(slot[751], 11.0f);
    EXPECT_EQ(slot[753], 33.0f);
    EXPECT_EQ(slot[755], 3.0f);
    EXPECT_EQ(EnclosureLastWrittenSlot, order[call]);
    EXPECT_EQ(EnclosureNextSlot[kEqCurveKind], (order[call] + 1) % 5);
  }
  // A trace and its negation on one node sum to exactly 0 V.
  SetTrace(0, "2", "-2");
  ASSERT_EQ(SolveCircuitResponse(), 0);
  EXPECT_NEAR(EnclosureCurveStore[kEqCurveKind * 5 + 1][0], -130.0, 1e-4);
  // "Cycle Colour": slot s takes curve pen s, table row s + 1; slot 0 never the background row.
  Preferences.integerSettings[kCycleColour] = 1;
  SetTrace(0, "2");
  PenColourTable[0] = {255, 255, 255, 1, 0};
  PenColourTable[1] = {44, 55, 66, 1, 0};
  EnclosureNextSlot[kEqCurveKind] = 0;
  ASSERT_EQ(SolveCircuitResponse(), 0);
  EXPECT_EQ(EnclosureCurveStore[kEqCurveKind * 5][751], 44.0f);
  EXPECT_EQ(EnclosureCurveStore[kEqCurveKind * 5][753], 66.0f);
  ASSERT_EQ(SolveCircuitResponse(), 0);
  EXPECT_EQ(EnclosureCurveStore[kEqCurveKind * 5 + 1][751], 11.0f);  // row 2
  Preferences.integerSettings[kCycleColour] = 0;
  CurrentDriverRecord->eq_switch = 0;
}

}  // namespace
}  // namespace kv::solver_test
