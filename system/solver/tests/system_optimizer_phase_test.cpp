// SolveSystemPhaseDifference: a fourth-order two-way against the test's own nodal analysis,
// across the jumps of the raw difference through +-180; the unwrap rule; the driver slots
// compared, the trial's range and error, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "system/solver/system_optimizer_evaluation.h"
#include "system/solver/tests/system_optimizer_fixture.h"
#include "system/solver/tests/two_way_fixture.h"

namespace kv::solver_test {
namespace {

// The system's phase of a term: radians x 57.288.
constexpr double kPhaseScale = 57.288 / 57.29577951308232;

double Wrap180(double d) {
  return d - 360.0 * std::round(d / 360.0);
}

class SystemOptimizerPhase : public SystemOptimizerTest {
 protected:
  void SetUp() override {
    SystemOptimizerTest::SetUp();
    ResponsePlotMode = kPlotHorizontalMeasured;
  }
  static void SetDrivers(int32_t dr1, int32_t dr2) {
    OptimizerWords.phaseDriver1 = dr1;
    OptimizerWords.phaseDriver2 = dr2;
  }
  static void FillPhaseOutputs() {
    for (int32_t k = 0; k < kGridPoints; k++) {
      for (int32_t s = 11; s <= 13; s++) SystemOptimizerCurveSlots[s][k] = kSysSentinel;
      OptimizerWords.phaseDifferenceCurve[k] = kSysSentinel;
    }
    OptimizerWords.phaseError = kSysSentinel;
  }

  // The tweeter's first capacitor scaled by 0.7 so that the two ways wrap at different points.
  static constexpr double kHc1Scale = 0.7;
  static void BuildLadders() { BuildFourthOrderLadders(kHc1Scale); }
};

// Independent truth: the phase of each way by the test's own nodal analysis. The raw
// difference of the two wrapped phases jumps through +-180; the evaluation's stays within
// 0.1 degree of the true difference at every point.
TEST_F(SystemOptimizerPhase, LaddersAgainstNodalAnalysisAcrossTheWrap) {
  BuildLadders();
  SetDrivers(1, 2);
  ASSERT_EQ(SolveSystemPhaseDifference(OptimizerPassKind::Initial), 0);
  EXPECT_TRUE(Messages().empty());
  int32_t raw_jumps = 0;
  double previous_raw = 0.0;
  for (int32_t k = 0; k < kGridPoints; k++) {
    const double f = FrequencyGrid[k];
    const two_way::Voltages u = two_way::LadderVoltages(f, kHc1Scale, 0.001);
    const double raw = (std::arg(u.woofer) - std::arg(u.tweeter)) * 57.29577951308232;
    if (k > 0 && std::abs(raw - previous_raw) > 180.0) raw_jumps++;
    previous_raw = raw;
    const float d = OptimizerWords.phaseDifferenceCurve[k];
    ASSERT_LE(std::abs(d), 180.0) << f;
    ASSERT_NEAR(Wrap180(d - raw), 0.0, 0.1) << f << " raw " << raw;
    ASSERT_EQ(SysOptSlot(11, k), d);
  }
  EXPECT_GE(raw_jumps, 1);  // the case the unwrap is for
}

// The unwrap: one correction of 360 per point, carried from point to point.
TEST(SystemPhaseUnwrap, OneCorrectionPerPoint) {
  const struct {
    const char* name;
    std::vector<double> raw, expected;
  } cases[] = {
      {"through -180", {-170, -190, -200, -170}, {-170, 170, 160, -170}},
      {"through +180", {170, 190, 200, 170}, {170, -170, -160, 170}},
      {"exactly +-180 stays", {180, -180}, {180, -180}},
      {"a jump of 600 shows", {0, -600}, {0, -240}},
  };
  for (const auto& c : cases) {
    double w = 0.0;
    for (size_t p = 0; p < c.raw.size(); p++)
      EXPECT_DOUBLE_EQ(UnwrapPhaseDifference(c.raw[p], w), c.expected[p]) << c.name << " " << p;
  }
}

// The slots compared, on the first-order two-way: woofer (slot 1) -90 degrees behind the
// tweeter (slot 2) at every frequency, in the system's 57.288 scale.
TEST_F(SystemOptimizerPhase, DriverSlotsCompared) {
  const double quarter = 90.0 * kPhaseScale;
  const double half_quarter = 45.0 * kPhaseScale;  // a switched-off slot: 1e-13 + 1e-13j
  struct Case {
    const char* name;
    int32_t dr1, dr2;
    void (*arrange)();
    double curve;  // phaseDifferenceCurve and the slot
  } cases[] = {
      {"woofer - tweeter", 1, 2, [] {}, -quarter},
      {"reverse order", 2, 1, [] {}, quarter},
      {"slot 8 compared", 1, 8,
       [] {
         SetTrace(7, "2");
         SystemDriverSlots.driver_kinds[7] = 4;
       },
       -quarter},
      {"same slot", 2, 2, [] {}, 0.0},
      {"slot 0", 0, 2, [] {}, 0.0},
      {"slot 11", 1, 11, [] {}, 0.0},
      // The woofer element on the current driver record, whose 8 ohm load it takes, while the
      // woofer's project record would load the way with 100 ohm.
      {"current-driver element in a system", 1, 2,
       [] {
         CadElements[3]->driver_kind = 0;
         FillDriverCurves(RecordOfKind(1), DriverModel{100.0, 0.0});
         CopyLiveToWorkingCopy();
       },
       -quarter},
      {"off slot against a default slot", 3, 2,
       [] { SystemDriverSlots.driver_kinds[1] = 0; }, half_quarter},
  };
  for (const Case& c : cases) {
    ClearCad();
    BuildFirstOrderTwoWay();
    c.arrange();
    SetDrivers(c.dr1, c.dr2);
    FillPhaseOutputs();
    ASSERT_EQ(SolveSystemPhaseDifference(OptimizerPassKind::Alternative), 0) << c.name;
    for (int32_t k = 0; k < kGridPoints; k += 13) {
      ASSERT_NEAR(OptimizerWords.phaseDifferenceCurve[k], c.curve, 2e-3) << c.name << " " << k;
      ASSERT_EQ(SysOptSlot(13, k), OptimizerWords.phaseDifferenceCurve[k]) << c.name;
      ASSERT_EQ(SysOptSlot(11, k), kSysSentinel);
    }
    EXPECT_EQ(OptimizerWords.phaseError, kSysSentinel) << c.name;  // trials only
  }
}

// A trial solves the phase range only and sums |target - difference| over it, less an exclude
// range strictly inside it; an empty range solves nothing and sets the error to 0.
TEST_F(SystemOptimizerPhase, TrialRangeAndError) {
  BuildFirstOrderTwoWay();
  SetDrivers(1, 2);
  const double quarter = 90.0 * kPhaseScale;
  struct Case {
    int32_t ps, pe, es, ee;
    int32_t counted, written_first, written_end;
  } cases[] = {
      {100, 400, 200, 250, 250, 100, 400},
      {100, 400, 100, 250, 300, 100, 400},
      {100, 400, 300, 420, 300, 100, 400},
      {400, 100, 200, 250, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FillPhaseOutputs();
    const int32_t count_before = OptimizerWords.trialCount;
    for (int32_t k = 0; k < kGridPoints; k++) OptimizerWords.phaseTargetCurve[k] = 10.0f;
    OptimizerWords.phaseStart = c.ps;
    OptimizerWords.phaseEnd = c.pe;
    OptimizerWords.excludeStart = c.es;
    OptimizerWords.excludeEnd = c.ee;
    ASSERT_EQ(SolveSystemPhaseDifference(OptimizerPassKind::Trial), 0);
    EXPECT_NEAR(OptimizerWords.phaseError, c.counted * (quarter + 10.0), c.counted * 3e-3 + 1e-9)
        << c.ps << " " << c.es;
    EXPECT_EQ(OptimizerWords.trialCount, count_before);  // the SPL evaluation counts trials
    for (int32_t k = 0; k < kGridPoints; k++) {
      const bool inside = k >= c.written_first && k < c.written_end;
      ASSERT_EQ(SysOptSlot(12, k) == kSysSentinel, !inside) << c.ps << " " << k;
      ASSERT_EQ(OptimizerWords.phaseDifferenceCurve[k] == kSysSentinel, !inside) << k;
    }
  }
}

// Two phase differences a whole turn apart are no error: against a target one turn above the
// difference (-90 degrees at every point of the first-order two-way) the error is 0, and 10
// degrees short of a turn it is 10 a point, as near the target as -80 would be.
TEST_F(SystemOptimizerPhase, AWholeTurnIsNoError) {
  BuildFirstOrderTwoWay();
  SetDrivers(1, 2);
  const double difference = -90.0 * kPhaseScale;
  const struct {
    double target, per_point;
  } cases[] = {{difference + 360.0, 0.0}, {difference - 360.0, 0.0},
               {difference + 350.0, 10.0}, {difference + 10.0, 10.0}, {difference + 190.0, 170.0}};
  for (const auto& c : cases) {
    for (int32_t k = 0; k < kGridPoints; k++) OptimizerWords.phaseTargetCurve[k] = float(c.target);
    OptimizerWords.phaseStart = 100;
    OptimizerWords.phaseEnd = 400;
    OptimizerWords.excludeStart = OptimizerWords.excludeEnd = 0;
    ASSERT_EQ(SolveSystemPhaseDifference(OptimizerPassKind::Trial), 0);
    EXPECT_NEAR(OptimizerWords.phaseError, 300 * c.per_point, 300 * 3e-3 + 0.05) << c.target;
  }
}

// The rows: the sound-power rows compare the on-axis terms as row 1 does; the other rows the
// evaluation does not serve, and a schematic without a project driver, are refused with
// nothing written.
TEST_F(SystemOptimizerPhase, RowsAndRefusals) {
  BuildFirstOrderTwoWay();
  SetDrivers(1, 2);
  for (const int32_t row : {kPlotAnsiSoundPower, kPlotAnsiListenWindow}) {
    ResponsePlotMode = row;
    ASSERT_EQ(SolveSystemPhaseDifference(OptimizerPassKind::Initial), 0) << row;
    EXPECT_NEAR(OptimizerWords.phaseDifferenceCurve[300], -90.0 * kPhaseScale, 2e-3);
  }
  struct Case {
    const char* name;
    int32_t row;
    void (*arrange)();
    const char* message;
  } cases[] = {
      {"crossover-only row", kPlotCrossoverOnly, [] {}, kOptimizerRowRefused},
      {"off-axis row", kPlotOffAxisDiffraction, [] {}, kOptimizerRowRefused},
      {"no project driver", kPlotHorizontalMeasured,
       [] {
         ClearCad();
         BuildFirstOrderTwoWay(0, 0);
       },
       kSystemNotLoaded},
      {"variable inductor", kPlotHorizontalMeasured,
       [] { AddElement(kCadVariableInductorH, 1, 0); }, "Variable R and L Are Not Allowed"},
  };
  for (const Case& c : cases) {
    ClearCad();
    plat::ClearMessageBoxRecord();
    BuildFirstOrderTwoWay();
    c.arrange();
    CopyLiveToWorkingCopy();
    ResponsePlotMode = c.row;
    FillPhaseOutputs();
    EXPECT_EQ(SolveSystemPhaseDifference(OptimizerPassKind::Initial), 1) << c.name;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(SchematicNamesProjectDriver(), c.message != kSystemNotLoaded) << c.name;
    for (int32_t k = 0; k < kGridPoints; k++) {
      ASSERT_EQ(SysOptSlot(11, k), kSysSentinel) << c.name;
      ASSERT_EQ(OptimizerWords.phaseDifferenceCurve[k], kSysSentinel) << c.name;
    }
  }
}

}  // namespace
}  // namespace kv::solver_test
