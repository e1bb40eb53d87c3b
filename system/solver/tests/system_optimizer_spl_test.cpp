// SolveSystemOptimizerSpl: a first-order two-way whose ways sum to a flat response against its
// closed form; the Initial curve against the system plot's SPL in every row and driver mode it
// serves; the trial's range, error region and count; the slot texts; the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "records/record_text.h"
#include "system/solver/system_optimizer_evaluation.h"
#include "system/solver/tests/system_optimizer_fixture.h"
#include "system/solver/system_response.h"

namespace kv::solver_test {
namespace {

class SystemOptimizerSpl : public SystemOptimizerTest {
 protected:
  static void FillSysOutputs() {
    for (int32_t k = 0; k < kGridPoints; k++) {
      for (int32_t s = 5; s <= 7; s++) SystemOptimizerCurveSlots[s][k] = kSysSentinel;
      responseCurve[k] = kSysSentinel;
    }
    OptimizerWords.trialError = kSysSentinel;
    OptimizerWords.trialCount = 7;
  }
  static void ExpectSysOutputsUntouched() {
    for (int32_t k = 0; k < kGridPoints; k++) {
      for (int32_t s = 5; s <= 7; s++) ASSERT_EQ(SysOptSlot(s, k), kSysSentinel) << s << " " << k;
      ASSERT_EQ(responseCurve[k], kSysSentinel) << k;
    }
    EXPECT_EQ(OptimizerWords.trialError, kSysSentinel);
    EXPECT_EQ(OptimizerWords.trialCount, 7);
  }
};

// The sum of the two ways is 8 / 8.001 at every point: -0.001086 dB, flat; each way alone
// follows its first-order slope.
TEST_F(SystemOptimizerSpl, FirstOrderTwoWaySumsFlat) {
  BuildFirstOrderTwoWay();
  ResponsePlotMode = kPlotHorizontalMeasured;
  ASSERT_EQ(SolveSystemOptimizerSpl(OptimizerPassKind::Initial), 0);
  EXPECT_TRUE(Messages().empty());
  const double flat = 20.0 * std::log10(kSysLoad / (kSysLoad + kSysRs));
  for (int32_t k = 0; k < kGridPoints; k += 7) {
    ASSERT_NEAR(responseCurve[k], flat, 2e-4) << k;
    ASSERT_EQ(SysOptSlot(5, k), responseCurve[k]) << k;
  }
  // The woofer alone ("3" only): 20 log10 |1 / (1 + s)|; the difference "2" - "3".
  struct Case {
    const char* from;
    const char* to;
    Cd (*expected)(double);
  } cases[] = {
      {"3", "*", [](double f) { return Woofer(f); }},
      {"-3", "*", [](double f) { return -Woofer(f); }},
      {"2", "-3", [](double f) { return Tweeter(f) - Woofer(f); }},
      {"*", "2", [](double f) { return Tweeter(f); }},
  };
  for (const Case& c : cases) {
    SetTrace(0, c.from, c.to);
    SystemDriverSlots.on_flags[1] = 0;
    ASSERT_EQ(SolveSystemOptimizerSpl(OptimizerPassKind::Alternative), 0) << c.from;
    for (int32_t k = 0; k < kGridPoints; k += 11) {
      const double f = FrequencyGrid[k];
      // the switched-off slot adds 1e-13 + 1e-13j, far below the way
      ASSERT_NEAR(SysOptSlot(7, k), Db(c.expected(f)), 2e-3) << c.from << c.to << " " << f;
    }
  }
}

// One basis: Initial on the schematic's values is the system plot's SPL, in every row the
// evaluation serves and in both driver modes.
TEST_F(SystemOptimizerSpl, InitialEqualsTheSystemPlot) {
  for (const int32_t mode : {kPlotHorizontalMeasured, kPlotHorizontalWindow,
                             kPlotVerticalMeasured, kPlotVerticalWindow}) {
    for (const int32_t switch_kind : {0, 1}) {
      ClearCad();
      BuildFirstOrderTwoWay(switch_kind == 0 ? 0 : 1, switch_kind == 0 ? 0 : 4);
      // Responses that differ per driver and per polar slot, so the combination shows.
      for (int32_t kind = 0; kind <= 5; kind++) {
        const double fs = 100.0 * (kind + 1);
        SetDriver(
            kind,
            [fs](double f) {
              const Cd s(0.0, f / fs);
              return s * s / (s * s + s / 0.7 + 1.0);
            },
            kind == 4 ? "93" : "88", DriverModel{kSysLoad, 0.0});
        for (int32_t q = 0; q < kPolarAngles; q++) {
          SetPolarSlot(
              kind, kPolarHorizontalBase + q, [q](int32_t i) { return -0.1 * q - 0.001 * i; },
              [kind](int32_t i) { return 0.2 * i - kind; });
          SetPolarSlot(
              kind, kPolarVerticalBase + q, [q](int32_t i) { return -0.2 * q + 0.002 * i; },
              [](int32_t i) { return -0.1 * i; });
        }
      }
      SystemDriverSlots.polar_angle_indexes[0] = 37;
      SystemDriverSlots.polar_angle_indexes[1] = 20;
      ListeningWindowIndex = 3;
      CopyLiveToWorkingCopy();
      ResponsePlotMode = mode;
      ResetSystemHistory();
      ASSERT_EQ(SolveSystemResponse(1), 0) << mode;
      ASSERT_EQ(SolveSystemOptimizerSpl(OptimizerPassKind::Initial), 0) << mode;
      EXPECT_TRUE(Messages().empty());
      const float* plot = SystemCurve(LatestCurveSlot(SystemHistory(), kRingSpl));
      for (int32_t k = 0; k < kGridPoints; k++)
        ASSERT_NEAR(responseCurve[k], plot[k], 0.001) << mode << " " << switch_kind << " " << k;
    }
  }
}

// The plot offset shifts the system plot's SPL axis only: the optimizer's curve, which the error
// sums against the target, stays the network's level, while the plot shows it raised by the
// offset. Both against the closed form of the flat sum, 20 log10 (8 / 8.001) dB.
TEST_F(SystemOptimizerSpl, PlotOffsetShiftsThePlotNotTheOptimizerCurve) {
  BuildFirstOrderTwoWay();
  CopyLiveToWorkingCopy();
  ResponsePlotMode = kPlotHorizontalMeasured;
  const double flat = 20.0 * std::log10(kSysLoad / (kSysLoad + kSysRs));
  for (const auto& [text, offset] : {std::pair<const char*, double>{"6.0", 6.0}, {"-12", -12.0}}) {
    CopyFieldText(PlotControlOptions.plot_offset, text);
    ResetSystemHistory();
    ASSERT_EQ(SolveSystemResponse(1), 0) << text;
    ASSERT_EQ(SolveSystemOptimizerSpl(OptimizerPassKind::Initial), 0) << text;
    EXPECT_TRUE(Messages().empty());
    const float* plot = SystemCurve(LatestCurveSlot(SystemHistory(), kRingSpl));
    for (int32_t k = 0; k < kGridPoints; k += 7) {
      ASSERT_NEAR(responseCurve[k], flat, 2e-4) << text << " " << k;
      ASSERT_NEAR(SysOptSlot(5, k), flat, 2e-4) << text << " " << k;
      ASSERT_NEAR(plot[k], flat + offset, 2e-4) << text << " " << k;
    }
  }
  CopyFieldText(PlotControlOptions.plot_offset, "0.0");
}

// The driver response by row: angle index 37 is the on-axis curve (here twice the way, +6.02
// dB), another index its polar slot (here -3 dB); a listening window of "+/- 0deg" is the slot
// of index 18, whatever the slot's own index.
TEST_F(SystemOptimizerSpl, AngleIndexAndListeningWindow) {
  BuildFirstOrderTwoWay();
  SystemDriverSlots.on_flags[1] = 0;
  SetDriver(1, [](double) { return Cd(2.0, 0.0); }, "90", DriverModel{kSysLoad, 0.0});
  SetPolarSlot(
      1, kPolarHorizontalBase + 18, [](int32_t) { return -3.0; }, [](int32_t) { return 0.0; });
  struct Case {
    const char* name;
    int32_t row, angle, window;
    double gain_db;
  } cases[] = {
      {"on axis", kPlotHorizontalMeasured, 37, 0, 20.0 * std::log10(2.0)},
      {"polar slot 18", kPlotHorizontalMeasured, 18, 0, -3.0},
      {"empty polar slot", kPlotHorizontalMeasured, 17, 0, 0.0},
      {"window +/- 0deg", kPlotHorizontalWindow, 37, 0, -3.0},
      {"window +/- 0deg, other index", kPlotHorizontalWindow, 5, 0, -3.0},
  };
  for (const Case& c : cases) {
    ResponsePlotMode = c.row;
    SystemDriverSlots.polar_angle_indexes[0] = c.angle;
    ListeningWindowIndex = c.window;
    ASSERT_EQ(SolveSystemOptimizerSpl(OptimizerPassKind::Initial), 0) << c.name;
    for (int32_t k = 0; k < kGridPoints; k += 17)
      ASSERT_NEAR(responseCurve[k], Db(Woofer(FrequencyGrid[k])) + c.gain_db, 2e-3)
          << c.name << " " << k;
  }
}

// A trial solves the optimise range only and sums |target - L| over it, less an exclude range
// strictly inside it; every trial is counted, an empty range too.
TEST_F(SystemOptimizerSpl, TrialRangeErrorAndCount) {
  BuildFirstOrderTwoWay();
  ResponsePlotMode = kPlotHorizontalMeasured;
  const double flat = -20.0 * std::log10(kSysLoad / (kSysLoad + kSysRs));  // |0 - L|
  struct Case {
    int32_t os, oe, es, ee;
    int32_t counted;  // grid points summed
    int32_t written_first, written_end;
  } cases[] = {
      {100, 400, 200, 250, 250, 100, 400},  // exclude strictly inside
      {100, 400, 100, 250, 300, 100, 400},  // touches the start: ignored
      {100, 400, 200, 400, 300, 100, 400},  // touches the end: ignored
      {100, 400, 50, 250, 300, 100, 400},   // reaches outside: ignored
      {400, 100, 0, 0, 0, 0, 0},            // descending: empty
      {300, 300, 0, 0, 0, 0, 0},            // empty
  };
  for (const Case& c : cases) {
    FillSysOutputs();
    for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = 0.0f;
    SetErrorRanges(c.os, c.oe, c.es, c.ee);
    ASSERT_EQ(SolveSystemOptimizerSpl(OptimizerPassKind::Trial), 0);
    EXPECT_EQ(OptimizerWords.trialCount, 8) << c.os;
    EXPECT_NEAR(OptimizerWords.trialError, c.counted * flat, c.counted * 2e-4 + 1e-9) << c.os;
    for (int32_t k = 0; k < kGridPoints; k++) {
      const bool inside = k >= c.written_first && k < c.written_end;
      if (inside) {
        ASSERT_NEAR(responseCurve[k], -flat, 2e-4) << k;
        ASSERT_EQ(SysOptSlot(6, k), responseCurve[k]) << k;
      } else {
        ASSERT_EQ(responseCurve[k], kSysSentinel) << c.os << " " << k;
        ASSERT_EQ(SysOptSlot(6, k), kSysSentinel) << c.os << " " << k;
      }
      ASSERT_EQ(SysOptSlot(5, k), kSysSentinel);
      ASSERT_EQ(SysOptSlot(7, k), kSysSentinel);
    }
  }
}

// Every slot off with the drivers on project records: ten terms of 1e-13 + 1e-13j and the
// floors, 10 log10((1.1e-12)^2 + (1e-12)^2) = -236.56 dB, not a failure.
TEST_F(SystemOptimizerSpl, AllSlotsOffIsTheFloorLevel) {
  BuildFirstOrderTwoWay();
  ResponsePlotMode = kPlotHorizontalMeasured;
  for (int32_t t = 0; t < 10; t++) SystemDriverSlots.on_flags[t] = 0;
  ASSERT_EQ(SolveSystemOptimizerSpl(OptimizerPassKind::Initial), 0);
  EXPECT_TRUE(Messages().empty());
  const double expected = 10.0 * std::log10(1.1e-12 * 1.1e-12 + 1e-12 * 1e-12);
  for (int32_t k = 0; k < kGridPoints; k += 50) EXPECT_NEAR(responseCurve[k], expected, 0.01);
}

// Refusals and failures: one message each, owned by the optimizer, nothing written.
TEST_F(SystemOptimizerSpl, RefusalsLeaveEveryOutputAsItWas) {
  struct Case {
    const char* name;
    int32_t mode;
    void (*arrange)();
    const char* message;
  } cases[] = {
      {"crossover-only row", kPlotCrossoverOnly, [] {}, kOptimizerRowRefused},
      {"driver-type row", kPlotHorizontalDriverType, [] {}, kOptimizerRowRefused},
      {"sound-power row", kPlotAnsiSoundPower, [] {}, kOptimizerRowRefused},
      {"variable resistor", kPlotHorizontalMeasured,
       [] { AddElement(kCadVariableResistorH, 1, 0); }, "Variable R and L Are Not Allowed"},
      {"current-driver mode, no slot on", kPlotHorizontalMeasured,
       [] {
         ClearCad();
         BuildFirstOrderTwoWay(0, 0);
         for (int32_t t = 0; t < 10; t++) SystemDriverSlots.on_flags[t] = 0;
       },
       kSystemDriverDataMissing},
      {"ten ports", kPlotHorizontalMeasured,
       [] {
         for (int32_t t = 0; t < 10; t++) {
           SetTrace(t, "3");
           SystemDriverSlots.driver_kinds[t] = 6;
         }
       },
       kSystemDriverDataMissing},
      {"zero pivot", kPlotHorizontalMeasured,
       [] {
         // net 4 hangs on a capacitor alone, without admittance at a point of 0 Hz
         CadNodeCount = 5;
         AddC(1, 4, 10.0f);
         FrequencyGrid[400] = 0.0f;
       },
       kZeroPivotMessage},
  };
  for (const Case& c : cases) {
    ClearCad();
    plat::ClearMessageBoxRecord();
    SetTestGrid();
    BuildFirstOrderTwoWay();
    c.arrange();
    CopyLiveToWorkingCopy();
    ResponsePlotMode = c.mode;
    FillSysOutputs();
    EXPECT_EQ(SolveSystemOptimizerSpl(OptimizerPassKind::Initial), 1) << c.name;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
    ExpectSysOutputsUntouched();
  }
}

// The working copy is the only value source: a changed copy changes the curve, the schematic's
// own records do not.
TEST_F(SystemOptimizerSpl, ReadsTheWorkingCopy) {
  BuildFirstOrderTwoWay();
  ResponsePlotMode = kPlotHorizontalMeasured;
  // Halve the tweeter's capacitor in the copy only: the sum is no longer flat.
  const int32_t c_element = 2;
  OptimizerValueRecords[c_element]->parameters[2] *= 0.5f;
  ASSERT_EQ(SolveSystemOptimizerSpl(OptimizerPassKind::Initial), 0);
  const int32_t k = 300;
  const double f = FrequencyGrid[k];
  const Cd s(0.0, f / kSysFc);
  const Cd w = 1.0 / (1.0 + s), t = (s / 2.0) / (1.0 + s / 2.0);
  // the source is 0.001 ohm against an input of several ohm: the ratio is near 1
  const double level = Db(w + t);
  EXPECT_NEAR(responseCurve[k], level, 2e-3);
  EXPECT_GT(std::abs(level), 0.1);
}

}  // namespace
}  // namespace kv::solver_test
