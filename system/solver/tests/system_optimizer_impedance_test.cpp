// SolveSystemOptimizerImpedance: known circuits (an 8 ohm resistor, a first-order two-way of
// constant resistance), agreement with the crossover optimizer's evaluation, the words it must
// leave alone, the driver slots that play no part, and the failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/solver/system_optimizer_evaluation.h"
#include "system/solver/tests/system_optimizer_fixture.h"

namespace kv::solver_test {
namespace {

class SystemOptimizerImpedance : public SystemOptimizerTest {
 protected:
  static void FillZinOutputs() {
    for (int32_t k = 0; k < kGridPoints; k++)
      for (int32_t s = 8; s <= 10; s++) SystemOptimizerCurveSlots[s][k] = kSysSentinel;
    OptimizerWords.zinMinimum = kSysSentinel;
    OptimizerWords.zinError = kSysSentinel;
  }
};

// Known circuits: 8 ohm at every point in the slot of each kind, zinError = 100 |8 - 4.15|.
TEST_F(SystemOptimizerImpedance, KnownCircuitsGiveEightOhm) {
  struct Case {
    const char* name;
    void (*build)();
  } cases[] = {
      {"8 ohm resistor",
       [] {
         AddInput(1);
         AddR(1, 0, 8.0f);
         AddGround(0);
       }},
      {"constant-resistance two-way", [] { BuildFirstOrderTwoWay(); }},
  };
  for (const Case& c : cases) {
    for (const OptimizerPassKind kind :
         {OptimizerPassKind::Initial, OptimizerPassKind::Trial, OptimizerPassKind::Alternative}) {
      ClearCad();
      c.build();
      CopyLiveToWorkingCopy();
      FillZinOutputs();
      ASSERT_EQ(SolveSystemOptimizerImpedance(kind), 0) << c.name;
      EXPECT_TRUE(Messages().empty());
      const int32_t slot = 8 + static_cast<int32_t>(kind);
      for (int32_t k = 0; k < kGridPoints; k++) {
        ASSERT_NEAR(SysOptSlot(slot, k), 8.0, 2e-3) << c.name << " " << k;
        for (int32_t other = 8; other <= 10; other++)
          if (other != slot) {
            ASSERT_EQ(SysOptSlot(other, k), kSysSentinel);
          }
      }
      EXPECT_NEAR(OptimizerWords.zinMinimum, 8.0, 2e-3) << c.name;
      EXPECT_NEAR(OptimizerWords.zinError, 385.0, 0.2) << c.name;
    }
  }
  // Another limit text moves the error with it.
  CopyFieldText(SystemOptimizerSettings.systemZinLimitText, "6");
  ASSERT_EQ(SolveSystemOptimizerImpedance(OptimizerPassKind::Initial), 0);
  EXPECT_NEAR(OptimizerWords.zinError, 200.0, 0.2);
}

// The crossover optimizer's evaluation on the same network and values gives the same |Zin| in
// its own slot; the system one leaves the conjugate words, the response curve, the trial count
// and the transfer buffer alone, whatever conjugateOn says.
TEST_F(SystemOptimizerImpedance, AgreesWithTheCrossoverEvaluation) {
  BuildFirstOrderTwoWay();
  MotionalDriver motional;
  for (int32_t kind = 0; kind <= 5; kind++) FillMotionalDriver(RecordOfKind(kind), motional);
  OptimizerValueRecords[2]->parameters[2] *= 1.7f;  // the copy, not the schematic
  OptimizerSettings.conjugateOn = 1;
  ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Initial), 0);
  const float crossover_minimum = OptimizerWords.zinMinimum;
  for (int32_t k = 0; k < kGridPoints; k++) {
    responseCurve[k] = kSysSentinel;
    EnclosureTransferBuffer[k] = {kSysSentinel, kSysSentinel};
  }
  OptimizerWords.conjugateError = kSysSentinel;
  OptimizerWords.trialCount = 7;
  ASSERT_EQ(SolveSystemOptimizerImpedance(OptimizerPassKind::Initial), 0);
  for (int32_t k = 0; k < kGridPoints; k++) {
    const float crossover = CrossoverOptimizerCurveSlots[9][k];
    ASSERT_NEAR(SysOptSlot(8, k), crossover, 1e-6f * crossover) << k;
    ASSERT_EQ(responseCurve[k], kSysSentinel);
    ASSERT_EQ(EnclosureTransferBuffer[k].re, kSysSentinel);
  }
  EXPECT_NEAR(OptimizerWords.zinMinimum, crossover_minimum, 1e-6f * crossover_minimum);
  EXPECT_EQ(OptimizerWords.conjugateError, kSysSentinel);
  EXPECT_EQ(OptimizerWords.trialCount, 7);
  EXPECT_GT(crossover_minimum, 1.0f);
}

// The system's driver slots play no part: slots off or other kinds give the same curve.
TEST_F(SystemOptimizerImpedance, DriverSlotsPlayNoPart) {
  BuildFirstOrderTwoWay();
  FillMotionalDriver(RecordOfKind(1), MotionalDriver{});
  ASSERT_EQ(SolveSystemOptimizerImpedance(OptimizerPassKind::Initial), 0);
  std::vector<float> before(SystemOptimizerCurveSlots[8], SystemOptimizerCurveSlots[8] + kGridPoints);
  for (int32_t t = 0; t < 10; t++) SystemDriverSlots.on_flags[t] = 0;
  SystemDriverSlots.driver_kinds[0] = 6;
  ASSERT_EQ(SolveSystemOptimizerImpedance(OptimizerPassKind::Initial), 0);
  for (int32_t k = 0; k < kGridPoints; k++) ASSERT_EQ(SysOptSlot(8, k), before[k]) << k;
}

// Failures: one message each, owned by the optimizer, and nothing written.
TEST_F(SystemOptimizerImpedance, FailuresLeaveEveryOutputAsItWas) {
  const FailureCase cases[] = {
      {"input draws no current",
       [] {
         AddInput(1);
         AddR(2, 0, 8.0f);
         AddGround(0);
       },
       "Impedance well above the screen limit"},
      {"zero pivot",
       [] {
         AddInput(1);
         AddR(1, 0, 8.0f);
         AddGround(0);
         CapacitorStubWithZeroHertzPoint();
       },
       kZeroPivotMessage},
      {"too many elements",
       [] {
         AddInput(1);
         AddGround(0);
         FillElementList();
       },
       kTooManyMessage},
  };
  for (const FailureCase& c : cases) {
    ClearCad();
    plat::ClearMessageBoxRecord();
    SetTestGrid();
    c.arrange();
    CopyLiveToWorkingCopy();
    FillZinOutputs();
    EXPECT_EQ(SolveSystemOptimizerImpedance(OptimizerPassKind::Initial), 1) << c.name;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
    for (int32_t k = 0; k < kGridPoints; k++) ASSERT_EQ(SysOptSlot(8, k), kSysSentinel) << c.name;
    EXPECT_EQ(OptimizerWords.zinError, kSysSentinel) << c.name;
    EXPECT_EQ(OptimizerWords.zinMinimum, kSysSentinel) << c.name;
  }
}

}  // namespace
}  // namespace kv::solver_test
