// SolveSystemOptimizerAnsiSpl beside the crossover optimizer's evaluation and the system's
// sound-power plot on the fourth-order two-way with turntable sets: the same response, trial
// error and count step from both names, into each optimizer's own slots; the system's plot of
// the schematic's values; the kind the system never asks for; the variable-element refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crossover/solver/driver_spl_solve.h"
#include "system/solver/system_ansi.h"
#include "system/solver/system_optimizer_evaluation.h"
#include "system/solver/tests/system_optimizer_fixture.h"

namespace kv::solver_test {
namespace system_optimizer_ansi_test {

// Turntable sets of the record of `kind` whose directivity narrows with frequency above fc, with
// a phase that turns with the angle; the unread odd rows hold nonsense.
void SetNarrowingTurntable(int32_t kind, double fc) {
  TurntablePolarData& t = RecordOfKind(kind).turntable;
  for (int32_t row = 0; row < kTurntableAngleSlots; row++)
    for (int32_t i = 0; i < kGridPoints; i++) {
      const int32_t j = row / 2;
      const double off = 10.0 * (j <= 18 ? j : 36 - j) * M_PI / 180.0;
      const double m = std::pow(std::abs(std::cos(off / 2.0)), 0.5 + FrequencyGrid[i] / fc) + 0.01;
      const Cd h = row % 2 == 0 ? std::polar(m, -0.3 * j) : Cd(2e4, 0.0);
      const Cd v = row % 2 == 0 ? std::polar(0.9 * m, 0.2 * j) : Cd(0.0, 2e4);
      t.horizontal_complex[row][i] = {float(h.real()), float(h.imag())};
      t.vertical_complex[row][i] = {float(v.real()), float(v.imag())};
    }
}

class SystemOptimizerAnsi : public SystemOptimizerTest {
 protected:
  void SetUp() override {
    SystemOptimizerTest::SetUp();
    BuildFourthOrderLadders(1.0);
    SetNarrowingTurntable(1, 800.0);
    SetNarrowingTurntable(4, 9000.0);
    // The working copy a little off the schematic, as during a search.
    OptimizerValueRecords[6]->parameters[2] *= 1.2f;
    for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = -88.0f - 0.004f * float(k);
    SetErrorRanges(50, 700, 300, 400);
  }
};

// Both names in both modes and the three kinds the system asks for: equal response curves,
// errors and count steps, each into its own optimizer's slot 5 + kind and nowhere else.
TEST_F(SystemOptimizerAnsi, BothOptimizersGiveTheSameEvaluation) {
  for (const int32_t mode : {kPlotAnsiSoundPower, kPlotAnsiListenWindow})
    for (const OptimizerPassKind kind : {OptimizerPassKind::Initial, OptimizerPassKind::Trial,
                                         OptimizerPassKind::Alternative}) {
      const int32_t slot = 5 + static_cast<int32_t>(kind);
      SCOPED_TRACE("mode " + std::to_string(mode) + " slot " + std::to_string(slot));
      ResponsePlotMode = mode;
      for (int32_t k = 0; k < kGridPoints; k++) SystemOptimizerCurveSlots[slot][k] = kSysSentinel;
      OptimizerWords.trialCount = 3;
      OptimizerWords.trialError = 77.0f;
      ASSERT_EQ(SolveCadOptimizerAnsiSpl(kind), 0);
      const std::vector<float> crossover(responseCurve, responseCurve + kGridPoints);
      const float crossover_error = OptimizerWords.trialError;
      const int32_t crossover_count = OptimizerWords.trialCount;
      for (int32_t k = 0; k < kGridPoints; k++) {
        ASSERT_EQ(Slot(slot, k), crossover[size_t(k)]) << k;
        ASSERT_EQ(SysOptSlot(slot, k), kSysSentinel) << k;
        CrossoverOptimizerCurveSlots[slot][k] = kSysSentinel;
        responseCurve[k] = 0.0f;
      }
      OptimizerWords.trialCount = 3;
      OptimizerWords.trialError = 77.0f;
      ASSERT_EQ(SolveSystemOptimizerAnsiSpl(kind), 0);
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(std::vector<float>(responseCurve, responseCurve + kGridPoints), crossover);
      EXPECT_EQ(OptimizerWords.trialError, crossover_error);
      EXPECT_EQ(OptimizerWords.trialCount, crossover_count);
      if (kind == OptimizerPassKind::Trial) {
        EXPECT_NE(crossover_error, 77.0f);
        EXPECT_EQ(crossover_count, 4);
      } else {
        EXPECT_EQ(crossover_error, 77.0f);
        EXPECT_EQ(crossover_count, 3);
      }
      for (int32_t k = 0; k < kGridPoints; k++) {
        ASSERT_EQ(SysOptSlot(slot, k), crossover[size_t(k)]) << k;
        ASSERT_EQ(Slot(slot, k), kSysSentinel) << k;
      }
    }
}

// The Initial pass on the schematic's values is the system's sound-power plot, the row routed
// through the option-row dispatcher.
TEST_F(SystemOptimizerAnsi, InitialPassIsTheSystemPlot) {
  CopyLiveToWorkingCopy();
  for (const int32_t mode : {kPlotAnsiSoundPower, kPlotAnsiListenWindow}) {
    SCOPED_TRACE(mode);
    ResponsePlotMode = mode;
    ASSERT_EQ(SolveSystemAnsiAverages(0), 0);
    const float* plot = SystemCurve(CurrentRingSlot(SystemHistory(), kRingSpl));
    ASSERT_EQ(SolveSystemOptimizerRowSpl(OptimizerPassKind::Initial), 0);
    for (int32_t k = 0; k < kGridPoints; k++) ASSERT_NEAR(SysOptSlot(5, k), plot[k], 1e-4) << k;
  }
}

// The network-only kind is the crossover optimizer's alone: the system's slot 8 is an impedance
// curve and stays; a variable R is refused with its one box, nothing written.
TEST_F(SystemOptimizerAnsi, NetworkOnlyKindAndVariableElement) {
  ResponsePlotMode = kPlotAnsiSoundPower;
  for (int32_t k = 0; k < kGridPoints; k++) {
    SystemOptimizerCurveSlots[8][k] = kSysSentinel;
    SystemOptimizerCurveSlots[5][k] = kSysSentinel;
    responseCurve[k] = kSysSentinel;
  }
  EXPECT_EQ(SolveSystemOptimizerAnsiSpl(OptimizerPassKind::CrossoverOnly), 1);
  EXPECT_TRUE(Messages().empty());
  AddElement(kCadVariableInductorH, 1, 0, {{0, 1}, {1, 1}});
  EXPECT_EQ(SolveSystemOptimizerAnsiSpl(OptimizerPassKind::Initial), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{kVariableElementsRefused});
  for (int32_t k = 0; k < kGridPoints; k++) {
    ASSERT_EQ(SysOptSlot(8, k), kSysSentinel);
    ASSERT_EQ(SysOptSlot(5, k), kSysSentinel);
    ASSERT_EQ(responseCurve[k], kSysSentinel);
  }
}

}  // namespace system_optimizer_ansi_test
}  // namespace kv::solver_test
