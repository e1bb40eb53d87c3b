// SolveCadOptimizerImpedance: |Zin| from the working copy against closed-form and nodal
// impedances, against the crossover impedance plot, the minimum and the error terms over the
// region, the conjugate mode, an active network's kilohm slot, and the failures that leave
// every output as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bench/crossover_network.h"
#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "crossover/solver/input_impedance_solve.h"
#include "numerics/constants.h"

namespace kv::solver_test {
namespace {

constexpr float kSentinel = 12345.0f;

class OptimizerImpedance : public OptimizerTest {
 protected:
  static Cd Z(int32_t k) { return Transfer(k); }
  static void PlaceResistorLoad(float ohm) {
    AddInput(1);
    AddR(1, 0, ohm);
    AddGround(0);
    SetTrace(0, "1");
  }
};

// One resistor from the input to ground: |Zin| is the resistor at every point, the minimum is
// it, and zinError is 100 times its distance from "4.0"; 300 ohm keeps 0.01 %.
TEST_F(OptimizerImpedance, ResistorLoads) {
  for (const float ohm : {8.0f, 300.0f, 2.2f}) {
    SCOPED_TRACE(ohm);
    ClearCad();
    PlaceResistorLoad(ohm);
    CopyLiveToWorkingCopy();
    ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Initial), 0);
    EXPECT_TRUE(Messages().empty());
    for (int32_t k = 0; k < kGridPoints; k++) {
      ASSERT_NEAR(Slot(9, k), ohm, ohm * 1e-4) << k;
      ASSERT_NEAR(Z(k).real(), ohm, ohm * 1e-4) << k;
    }
    EXPECT_NEAR(OptimizerWords.zinMinimum, ohm, ohm * 1e-4);
    EXPECT_NEAR(OptimizerWords.zinError, 100.0 * std::abs(ohm - 4.0), 0.05);
    EXPECT_EQ(OptimizerWords.trialCount, 0);
  }
}

// Ladders into a driver with a motional resonance against the test's own nodal analysis.
TEST_F(OptimizerImpedance, LaddersIntoAMotionalDriverMatchNodalAnalysis) {
  const MotionalDriver driver;
  const std::vector<std::vector<CircuitPart>> networks = {
      {{15, -1, 1}, {1, 1, 2, {{0, 4.0f}}}, {3, 2, 0, {{2, 20.0f}}}, {18, 0, -1}},
      {{15, -1, 1}, {5, 1, 2, {{0, 0.2f}, {1, 1.5f}}}, {18, 0, -1}},
      {{15, -1, 1}, {5, 1, 2, {{0, 0.3f}, {1, 2.0f}}}, {3, 2, 0, {{2, 15.0f}}}, {18, 0, -1}},
  };
  for (const auto& parts : networks) {
    ClearCad();
    PlaceParts(parts);
    AddElement(kCadDriver, 2, 0);
    FillMotionalDriver(RecordOfKind(0), driver);
    CopyLiveToWorkingCopy();
    ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Alternative), 0);
    for (int32_t k = 0; k < kGridPoints; k++) {
      const double f = FrequencyGrid[k];
      Reference ref = ReferenceOf(parts, f, {}, 1.0);
      ref.Impedance(2, 0, driver.Z(f));
      const std::vector<Cd> v = ref.Solve();
      const Cd z = v[1] / (1.0 - v[1]);  // the 1 ohm source's current is 1 - V
      ASSERT_NEAR(Slot(11, k), std::abs(z), 2e-4 * std::abs(z)) << f;
    }
  }
}

// The curve of the schematic's values is the crossover impedance plot's (1e-4 relative), for
// the 3-way and for an amplifier network, whose slot holds kilohms.
TEST_F(OptimizerImpedance, CurveIsTheImpedancePlot) {
  struct Case {
    const char* name;
    void (*place)();
    float slot_scale;
  };
  const Case cases[] = {
      {"3-way", bench_network::PlaceThreeWayWithDrivers, 1.0f},
      {"amplifier at the input",
       [] {
         AddInput(1);
         AddGround(0);
         AddElement(kCadNonInvertingAmpRight, 1, 2, {{0, 2.0f}, {1, 0.01f}, {2, 0.1f}});
         AddRL(2, 3, 0.2f, 1.0f);
         AddElement(kCadDriver, 3, 0);
         AddR(1, 0, 47.0f);
       },
       0.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    c.place();
    SolveCadImpedance();
    ASSERT_TRUE(Messages().empty());
    const float* plot = CadCurve(LatestCurveSlot(kRingImpedance));
    CopyLiveToWorkingCopy();
    ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Trial), 0);
    for (int32_t k = 0; k < kGridPoints; k++)
      ASSERT_NEAR(Slot(10, k), plot[k] * c.slot_scale, 1e-4 * plot[k] * c.slot_scale) << k;
    double lowest = 1e9;
    for (int32_t k = 0; k < kGridPoints; k++) lowest = std::min(lowest, double(plot[k]));
    EXPECT_NEAR(OptimizerWords.zinMinimum, lowest, 1e-4 * lowest);  // in ohm, never scaled
  }
  // 10 kohm || 1 Mohm behind the amplifier's input: 9900.99 ohm, 9.90099 in the slot.
  ClearCad();
  AddInput(1);
  AddGround(0);
  AddElement(kCadNonInvertingAmpRight, 1, 2, {{0, 1.0f}, {1, 1.0f}, {2, 0.1f}});
  AddR(2, 0, 8.0f);
  AddR(1, 0, 10000.0f);
  CopyLiveToWorkingCopy();
  ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Initial), 0);
  EXPECT_NEAR(Slot(9, 100), 1e10 / 1010000.0 * 1e-3, 1e-4 * 9.90099);
  EXPECT_NEAR(OptimizerWords.zinMinimum, 1e10 / 1010000.0, 1e-4 * 9900.99);
}

// The conjugate mode: |Zin| into the response curve, (6 - 8)^2 per point of the region, and a
// count for every kind; the minimum runs over the same region.
TEST_F(OptimizerImpedance, ConjugateModeAndRegion) {
  PlaceParts({{15, -1, 1},
              {1, 1, 0, {{0, 8.0f}}},
              {3, 1, 0, {{2, 0.2f}}},  // lowers |Zin| above a few kHz
              {18, 0, -1}});
  OptimizerSettings.conjugateOn = 1;
  CopyLiveToWorkingCopy();
  struct RegionCase {
    int32_t os, oe, es, ee;
    int32_t size;
  };
  const RegionCase cases[] = {
      {0, 300, 100, 150, 250}, {0, 300, 150, 100, 300}, {0, 300, 100, 300, 300}};
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.os << ".." << c.oe << " without " << c.es << ".." << c.ee);
    SetErrorRanges(c.os, c.oe, c.es, c.ee);
    for (const OptimizerPassKind kind :
         {OptimizerPassKind::Initial, OptimizerPassKind::Trial, OptimizerPassKind::Alternative}) {
      const int32_t count = OptimizerWords.trialCount;
      ASSERT_EQ(SolveCadOptimizerImpedance(kind), 0);
      EXPECT_EQ(OptimizerWords.trialCount, count + 1);
      // Below about 300 Hz the capacitor leaves 8 ohm within 0.1 %.
      EXPECT_NEAR(OptimizerWords.conjugateError, 4.0 * c.size, 4.0 * c.size * 1e-3);
      double lowest = 1e9;
      for (int32_t k = 0; k < kGridPoints; k++) {
        const double z = 8.0 / std::abs(Cd(1.0, 8.0 * kv::kExactTwoPi * FrequencyGrid[k] * 0.2e-6));
        ASSERT_NEAR(responseCurve[k], z, 1e-4 * z) << k;
        const bool in =
            k >= c.os && k < c.oe && !(c.es < c.ee && c.ee < c.oe && k >= c.es && k < c.ee);
        if (in) lowest = std::min(lowest, z);
      }
      EXPECT_NEAR(OptimizerWords.zinMinimum, lowest, 1e-4 * lowest);
    }
  }
  // An empty region: the minimum stays 1e9, nothing is summed, the trial still counts.
  SetErrorRanges(500, 200, 0, 0);
  const int32_t count = OptimizerWords.trialCount;
  ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Trial), 0);
  EXPECT_EQ(OptimizerWords.zinMinimum, 1e9f);
  EXPECT_NEAR(OptimizerWords.zinError, (1e9 - 4.0) * 100.0, 1e5);
  EXPECT_EQ(OptimizerWords.conjugateError, 0.0f);
  EXPECT_EQ(OptimizerWords.trialCount, count + 1);
  // Without the conjugate mode the response curve is the SPL evaluation's, left alone.
  OptimizerSettings.conjugateOn = 0;
  responseCurve[3] = kSentinel;
  ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Trial), 0);
  EXPECT_EQ(responseCurve[3], kSentinel);
  EXPECT_EQ(OptimizerWords.trialCount, count + 1);
}

// Values come from the working copy: a changed R, a variable R of exponent 0 and an Open part
// (1e-8 S, not 1e-10); the driver keeps its measured impedance whatever its state.
TEST_F(OptimizerImpedance, WorkingCopyValuesAndStates) {
  PlaceResistorLoad(8.0f);
  AddElement(kCadDriver, 1, 0);
  FillDriverCurves(RecordOfKind(0), {8.0, 0.0});
  CopyLiveToWorkingCopy();
  const std::vector<unsigned char> live = LiveValueBytes();
  struct Case {
    const char* name;
    void (*change)();
    double want;
  };
  const Case cases[] = {
      {"R 12 ohm", [] { OptimizerValueRecords[1]->parameters[0] = 12.0f; }, 12.0 * 8.0 / 20.0},
      {"R Open", [] { OptimizerValueRecords[1]->parameters[14] = 2.0f; }, 1.0 / (1e-8 + 0.125)},
      {"driver set Open keeps its impedance",
       [] {
         OptimizerValueRecords[1]->parameters[14] = 2.0f;
         OptimizerValueRecords[3]->parameters[14] = 2.0f;
       },
       1.0 / (1e-8 + 0.125)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyLiveToWorkingCopy();
    c.change();
    ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Initial), 0);
    EXPECT_NEAR(Slot(9, 200), c.want, 1e-4 * c.want);
  }
  EXPECT_EQ(LiveValueBytes(), live);
  // A driver whose impedance is exactly 0 is a short of 10000 S.
  CopyLiveToWorkingCopy();
  FillDriverCurves(RecordOfKind(0), {0.0, 0.0});
  ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Initial), 0);
  EXPECT_NEAR(Slot(9, 200), 1.0 / (10000.0 + 0.125), 1e-3 / 10000.0);
  // Only Open parts: 1e8 ohm, resolved behind 600 ohm to about 1 %.
  ClearCad();
  PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8.0f}, {14, 2.0f}}}, {18, 0, -1}});
  CopyLiveToWorkingCopy();
  ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Initial), 0);
  EXPECT_NEAR(Slot(9, 200), 1e8, 3e6);
  // A variable resistor with exponent 0 is a plain resistor.
  ClearCad();
  AddInput(1);
  AddGround(0);
  AddElement(kCadVariableResistorH, 1, 0, {{0, 6.0f}, {1, 0.0f}});
  CopyLiveToWorkingCopy();
  ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Initial), 0);
  EXPECT_NEAR(Slot(9, 500), 6.0, 6e-4);
}

// Failures: nothing is written and no word changes, and each returns 1 after its message.
TEST_F(OptimizerImpedance, FailuresLeaveEveryOutputAsItWas) {
  const FailureCase cases[] = {
      // The input net touches nothing else: no current at all.
      {"input draws no current",
       [] {
         AddInput(1);
         AddR(2, 0, 8.0f);
         AddGround(0);
       },
       "Impedance well above the screen limit"},
      {"zero pivot at point 400",
       [] {
         PlaceResistorLoad(8.0f);
         CapacitorStubWithZeroHertzPoint();
       },
       kZeroPivotMessage},
      {"too many elements",
       [] {
         PlaceResistorLoad(8.0f);
         FillElementList();
       },
       kTooManyMessage},
  };
  OptimizerSettings.conjugateOn = 1;
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetTestGrid();
    ClearCad();
    c.arrange();
    CopyLiveToWorkingCopy();
    for (int32_t k = 0; k < kGridPoints; k++) {
      CrossoverOptimizerCurveSlots[10][k] = kSentinel;
      responseCurve[k] = kSentinel;
      EnclosureTransferBuffer[k] = {kSentinel, kSentinel};
    }
    OptimizerWords.zinMinimum = OptimizerWords.zinError = OptimizerWords.conjugateError = kSentinel;
    OptimizerWords.trialCount = 7;
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Trial), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    for (int32_t k = 0; k < kGridPoints; k++) {
      ASSERT_EQ(Slot(10, k), kSentinel) << k;
      ASSERT_EQ(responseCurve[k], kSentinel) << k;
      ASSERT_EQ(EnclosureTransferBuffer[k].re, kSentinel) << k;
    }
    EXPECT_EQ(OptimizerWords.zinMinimum, kSentinel);
    EXPECT_EQ(OptimizerWords.zinError, kSentinel);
    EXPECT_EQ(OptimizerWords.conjugateError, kSentinel);
    EXPECT_EQ(OptimizerWords.trialCount, 7);
  }
}

// The two impedance settings are read whole, as their edits and the project files check them:
// a text that is not one number inside 0-1000 ohm is named before anything is solved, and
// every output stays as it was. The ends are taken: an 8 ohm load is 8 ohm from a limit of 0
// and 992 ohm from one of 1000.
TEST_F(OptimizerImpedance, ImpedanceSettingTextsAreReadWholeBeforeTheSolve) {
  // The settings go back as they were however the test ends: the other tests read "4.0".
  struct Restore {
    OptimizerSettingsRecord saved = OptimizerSettings;
    ~Restore() { OptimizerSettings = saved; }
  } restore;
  const struct {
    const char* typed;
    const char* shown;
  } texts[] = {{"nan", "nan"},   {"inf", "inf"}, {"1e300", "1e+300"}, {"abc", "abc"},
               {"5x", "5x"},     {"7 7", "7 7"}, {"4.0abc", "4.0abc"}, {"1000.01", "1000.01"},
               {"-1", "-1"},     {"6.0e", "6.0e"}};
  OptimizerSettings.conjugateOn = 1;
  for (const bool limit : {true, false}) {
    for (const auto& t : texts) {
      SCOPED_TRACE(std::string(limit ? "Constr " : "Conj ") + t.typed);
      SetTestGrid();
      ClearCad();
      PlaceResistorLoad(8.0f);
      CopyLiveToWorkingCopy();
      CopyFieldText(OptimizerSettings.zinLimitText, limit ? t.typed : "4.0");
      CopyFieldText(OptimizerSettings.zinTargetText, limit ? "6.0" : t.typed);
      for (int32_t k = 0; k < kGridPoints; k++) {
        CrossoverOptimizerCurveSlots[10][k] = kSentinel;
        responseCurve[k] = kSentinel;
      }
      OptimizerWords.zinMinimum = OptimizerWords.zinError = OptimizerWords.conjugateError =
          kSentinel;
      OptimizerWords.trialCount = 7;
      plat::ClearMessageBoxRecord();
      EXPECT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Trial), 1);
      EXPECT_EQ(Messages(), std::vector<std::string>{std::string(limit ? "Zin Constr " : "Zin Conj ") +
                                                     t.shown + " Out Of Range (0.001-1000 ohm)"});
      for (int32_t k = 0; k < kGridPoints; k++) {
        ASSERT_EQ(Slot(10, k), kSentinel) << k;
        ASSERT_EQ(responseCurve[k], kSentinel) << k;
      }
      EXPECT_EQ(OptimizerWords.zinMinimum, kSentinel);
      EXPECT_EQ(OptimizerWords.zinError, kSentinel);
      EXPECT_EQ(OptimizerWords.conjugateError, kSentinel);
      EXPECT_EQ(OptimizerWords.trialCount, 7);
    }
  }
  plat::ClearMessageBoxRecord();
  for (const auto& [text, error] : {std::pair{"0", 800.0}, std::pair{"1000", 99200.0}}) {
    SetTestGrid();
    ClearCad();
    PlaceResistorLoad(8.0f);
    CopyLiveToWorkingCopy();
    CopyFieldText(OptimizerSettings.zinLimitText, text);
    CopyFieldText(OptimizerSettings.zinTargetText, text);
    ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Trial), 0) << text;
    EXPECT_NEAR(OptimizerWords.zinError, error, error * 1e-4) << text;
  }
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace kv::solver_test
