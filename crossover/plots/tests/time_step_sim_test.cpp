// The direct time-step simulation: step and pulse responses of RC and RLC networks and a
// high-Q, milliohm network against their closed forms, a pure delay arriving at its delay,
// agreement with the frequency route, the refusals and the ring and store bookkeeping.
#include "crossover/plots/time_step_sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "crossover/plots/tests/time_test_support.h"
#include "crossover/plots/time_curves.h"
#include "crossover/plots/time_response.h"
#include "crossover/solver/network_model.h"

namespace kv::time_test {
namespace {

struct SimCase {
  const char* name;
  std::function<void()> place;
  TimeSignalKind kind;
  const char* scale;
  std::function<double(double)> expected;  // of t from the edge, s
  double tolerance;
};

std::vector<SimCase> SimCases() {
  return {
      // 1 milliohm of the input's source adds to the series resistances.
      {"RcLowPassStep", [] { PlaceRcLowPass(10.0f, 100.0f); }, kSignalStep, "2",
       [](double t) { return RcStep(t, 10.001 * 100e-6); }, 1e-3},
      {"RcLowPassStepG5", [] { PlaceRcLowPass(10.0f, 100.0f); }, kSignalStep, "5",
       [](double t) { return RcStep(t, 10.001 * 100e-6); }, 1e-3},
      {"RcHighPassStep", [] { PlaceRcHighPass(10.0f, 100.0f); }, kSignalStep, "1",
       [](double t) { return HighPassStep(t, 100.001 * 10e-6); }, 1e-3},
      // The edge falls between two steps: half a step (0.26 us) of timing on the steepest rise.
      {"RlcLowPassStep", [] { PlaceRlcLowPass(4.0f, 1.0f, 10.0f); }, kSignalStep, "2",
       [](double t) { return RlcStep(t, 4.001, 1e-3, 10e-6); }, 3e-3},
      {"RcLowPassPulse", [] { PlaceRcLowPass(10.0f, 100.0f); }, kSignalImpulse, "2",
       [](double t) { return RcPulse(t, 10.001 * 100e-6, 0.5e-3); }, 1e-3},
      // Q near 900 with a 0.1 milliohm coil resistance: no growth, no numerical damping.
      {"HighQMilliohmRlcStep", [] { PlaceRlcLowPass(0.0001f, 1.0f, 10.0f); }, kSignalStep, "2",
       [](double t) { return RlcStep(t, 0.0011, 1e-3, 10e-6); }, 5e-3},
  };
}

class TimeStepSim : public TimeTest, public ::testing::WithParamInterface<SimCase> {};

TEST_P(TimeStepSim, MatchesClosedForm) {
  const SimCase& c = GetParam();
  c.place();
  SetSignal(c.kind);
  SetImpulse("0.5");
  SetScale(c.scale);
  const int32_t g = TimeScaleFactor();
  ASSERT_EQ(SimulateCadTimeDomain(), 0);
  EXPECT_TRUE(Messages().empty());
  const float* curve = CadTimeCurve(kTimeNodalBase);
  double worst = 0.0;
  int32_t at = 0;
  for (int32_t j = 0; j < kTimeCurvePoints; j++) {
    ASSERT_TRUE(std::isfinite(curve[j])) << j;
    const double e = std::abs(curve[j] - c.expected(PointTime(j, g)));
    if (e > worst) worst = e, at = j;
  }
  EXPECT_LT(worst, c.tolerance) << c.name << " worst at point " << at;
  for (int32_t j = 0; j < kTimeCurvePoints; j += 13)
    ASSERT_EQ(TimeStoreCell(kTimeStoreNodal, j, 0), curve[j]);
}

INSTANTIATE_TEST_SUITE_P(Networks, TimeStepSim, ::testing::ValuesIn(SimCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The two routes see the same test signal; where the grid resolves the transfer they agree.
struct AgreementCase {
  const char* name;
  std::function<void()> place;
  TimeSignalKind kind;
  const char* frequency;
  int32_t first = 1;  // first point compared (a jump rings in the band-limited route)
};

class TimeRoutesAgree : public TimeTest, public ::testing::WithParamInterface<AgreementCase> {};

TEST_P(TimeRoutesAgree, FftAndNodalCurvesCoincide) {
  const AgreementCase& c = GetParam();
  c.place();
  SetSignal(c.kind);
  CopyFieldText(TimeDomainSettings.test_frequency, c.frequency);
  SetScale("2");
  ASSERT_EQ(RunCadTimeResponse(), 0);
  ASSERT_EQ(SimulateCadTimeDomain(), 0);
  EXPECT_TRUE(Messages().empty());
  const float* fft = CadTimeCurve(kTimeFftBase);
  const float* nodal = CadTimeCurve(kTimeNodalBase);
  double worst = 0.0;
  int32_t at = 0;
  for (int32_t j = c.first; j < kTimeCurvePoints; j++) {
    const double e = std::abs(fft[j] - nodal[j]);
    if (e > worst) worst = e, at = j;
  }
  EXPECT_LT(worst, 0.015) << c.name << " worst at " << at << ": " << fft[at] << " " << nodal[at];
}

INSTANTIATE_TEST_SUITE_P(
    Networks, TimeRoutesAgree,
    ::testing::Values(AgreementCase{"RcSquare100Hz", [] { PlaceRcLowPass(10.0f, 100.0f); },
                                    kSignalSquare, "100.00"},
                      AgreementCase{"RlcSquare300Hz", [] { PlaceRlcLowPass(4.0f, 1.0f, 10.0f); },
                                    kSignalSquare, "300"},
                      AgreementCase{"RlcImpulse", [] { PlaceRlcLowPass(4.0f, 1.0f, 10.0f); },
                                    kSignalImpulse, "100"},
                      AgreementCase{"HighPassStep", [] { PlaceRcHighPass(10.0f, 100.0f); },
                                    kSignalStep, "100", 12}),
    [](const auto& info) { return std::string(info.param.name); });

// A 1 ms delay: the delayed step arrives exactly 96 output samples (1 ms) after the edge; the
// square wave through it keeps its 100 Hz (half periods of 48 points at g = 2).
TEST_F(TimeTest, DelayElementDelaysByItsTime) {
  EXPECT_EQ(SimDelaySteps(1.0f), 1920);
  EXPECT_EQ(SimDelaySteps(0.0f), 0);
  EXPECT_EQ(SimDelaySteps(-2.0f), 0);
  PlaceDelay(1.0f, 2.0f);
  SetSignal(kSignalStep);
  SetScale("1");
  ASSERT_EQ(SimulateCadTimeDomain(), 0);
  const float* curve = CadTimeCurve(kTimeNodalBase);
  // Load 1000 ohm behind 1 milliohm: 2 x 1000 / 1000.001.
  const float high = 2.0f * 1000.0f / 1000.001f;
  for (int32_t j = 0; j <= 96; j++) ASSERT_EQ(curve[j], 0.0f) << j;
  for (int32_t j = 97; j < kTimeCurvePoints; j++) ASSERT_NEAR(curve[j], high, 1e-4f) << j;

  SetSignal(kSignalSquare);
  SetScale("2");
  ASSERT_EQ(SimulateCadTimeDomain(), 0);
  const float* square = CadTimeCurve(kTimeNodalBase + 1);
  // Input: -1 until the edge at 0.5 sample, +1 for 480 samples, then -1: through the delay
  // the +1 half period covers 96.5 .. 576.5 samples, i.e. points 49..288 at g = 2.
  // The input's first half period starts with -1 over samples -0.5 .. 0.5.
  for (int32_t j = 0; j < 48; j++) ASSERT_EQ(square[j], 0.0f) << j;
  ASSERT_NEAR(square[48], -high, 1e-4f);
  // (Whether input sample 480 is still +1 is up to the rounding of the phase near pi, so the
  // points at samples 576 and 1056 are left out.)
  for (int32_t j = 49; j < 288; j++) ASSERT_NEAR(square[j], high, 1e-4f) << j;
  for (int32_t j = 289; j < 528; j++) ASSERT_NEAR(square[j], -high, 1e-4f) << j;
}

// ---- Refusals -----------------------------------------------------------------------------
struct RefusalCase {
  const char* name;
  std::function<void()> place;
  const char* impulse_ms;  // with the impulse chosen; null: the step
  const char* message;     // null: accepted
};

std::vector<RefusalCase> RefusalCases() {
  auto plain = [] { PlaceRcLowPass(10.0f, 100.0f); };
  using Params = std::vector<std::pair<int32_t, float>>;
  auto with_extra = [](int32_t type, Params params) {
    return [type, params] {
      PlaceRcLowPass(10.0f, 100.0f);
      const int32_t e = AddElement(type, 2, 3);
      for (const auto& [index, value] : params) CadValueRecords[e]->parameters[index] = value;
      AddR(3, 0, 8.0f);
    };
  };
  auto delays = [](int32_t count) {
    return [count] {
      PlaceRcLowPass(10.0f, 100.0f);
      for (int32_t k = 0; k < count; k++) {
        AddElement(kCadSuperComponent, 2, 3 + k, {{0, 1.0f}, {1, 10.0f}, {2, 0.001f}, {3, 15.0f}});
        AddR(3 + k, 0, 8.0f);
      }
    };
  };
  return {
      {"ImpulseTooShort", plain, "0.09", "Pulse Duration Error"},
      {"ImpulseTooLong", plain, "100.5", "Pulse Duration Error"},
      {"ImpulseShortest", plain, "0.1", nullptr},
      {"ImpulseLongest", plain, "100", nullptr},
      {"FilterModule", with_extra(kCadFilterModule, {{1, 10.0f}, {2, 0.1f}}), nullptr,
       "Element Not Allowed"},
      {"ShortedResistor", with_extra(kCadResistorV, {{0, 8.0f}, {14, 1.0f}}), nullptr,
       "Shorted OR Opened Element Not Allowed"},
      {"OpenCapacitor", with_extra(kCadCapacitorV, {{2, 8.0f}, {14, 2.0f}}), nullptr,
       "Shorted OR Opened Element Not Allowed"},
      {"SuperComponentFilter", with_extra(kCadSuperComponent, {{3, 2.0f}}), nullptr,
       "ONLY Time Delay Element Allowed For This Option"},
      {"FiveDelays", delays(5), nullptr, nullptr},
      {"SixDelays", delays(6), nullptr, "Too Many Time Delay Emements"},
      {"VariableResistor", with_extra(kCadVariableResistorH, {{0, 8.0f}}), nullptr,
       "Variable R and L Are Not Allowed"},
      {"Driver", with_extra(kCadDriver, {}), nullptr, "Function NOT Applicable For Drivers"},
      // The netlist check comes first and names the component.
      {"NoOutputResistance",
       with_extra(kCadNonInvertingAmpRight, {{0, 1.0f}, {1, 10.0f}, {2, 0.0f}}), nullptr,
       "Component Rout 2 Value Error"},
  };
}

class TimeStepSimRefusal : public TimeTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TimeStepSimRefusal, RefusesWithItsMessageAndWritesNothing) {
  const RefusalCase& c = GetParam();
  c.place();
  if (c.impulse_ms != nullptr) {
    SetSignal(kSignalImpulse);
    SetImpulse(c.impulse_ms);
  } else {
    SetSignal(kSignalStep);
  }
  CadTimeCurve(kTimeNodalBase)[300] = 0.25f;
  const int32_t result = SimulateCadTimeDomain();
  if (c.message == nullptr) {
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0]);
    EXPECT_EQ(TimeRingIndices.nodal, 1);
    return;
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
  EXPECT_EQ(CadTimeCurve(kTimeNodalBase)[300], 0.25f);
  EXPECT_EQ(TimeRingIndices.nodal, 0);
  EXPECT_EQ(TimeStoreCounts[kTimeStoreNodal], 1);
}

INSTANTIATE_TEST_SUITE_P(Schematics, TimeStepSimRefusal, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Ring and store -------------------------------------------------------------------------
TEST_F(TimeTest, SixthRunStillWritesTheRingButNoStoreColumn) {
  PlaceRcLowPass(10.0f, 100.0f);
  SetSignal(kSignalStep);
  SystemDriverSlots.polar_angle_indexes[0] = 37;
  for (int32_t run = 1; run <= 6; run++) {
    plat::ClearMessageBoxRecord();
    SetImpulse("1.0");
    SetSignal(run == 6 ? kSignalImpulse : kSignalStep);
    ASSERT_EQ(SimulateCadTimeDomain(), 0);
    EXPECT_EQ(Messages().size(), run >= 5 ? 1u : 0u) << "run " << run;
    if (run >= 5) {
      EXPECT_EQ(Messages()[0], kTimeStoreFull);
    }
  }
  EXPECT_EQ(TimeRingIndices.nodal, 1);
  const float tau = 10.001f * 100e-6f;
  EXPECT_NEAR(CadTimeCurve(kTimeNodalBase)[400], RcPulse(PointTime(400, 2), tau, 1e-3), 1e-3);
  EXPECT_NEAR(TimeStoreCell(kTimeStoreNodal, 400, 0), RcStep(PointTime(400, 2), tau), 1e-3);
  EXPECT_EQ(CadTimeCurve(kTimeNodalBase)[kTimePenWord + 2], PenColourTable[kTimeMnmPen].blue);
  EXPECT_EQ(TimeCurveAngleTable[0][kTimeNodalBase], 37);
  EXPECT_EQ(CadTimeCurve(kTimeNodalBase + 4)[kTimeDriverFlagWord], 1.0f);
}

// The trace texts: a "to" node adds its voltage, only a leading "-" subtracts it; "*" adds
// nothing. The input (net 1) sits at the step, net 2 at the RC step.
TEST_F(TimeTest, TraceTextsSignTheNodeVoltages) {
  struct Case {
    const char* from;
    const char* to;
    double input_weight;  // the output is w1 x input + w2 x RC step
    double rc_weight;
  };
  const Case cases[] = {{"2", "*", 0, 1}, {"2", "-1", -1, 1}, {"2", "1", 1, 1}, {"-2", "*", 0, -1}};
  const double tau = 10.001 * 100e-6;
  int32_t slot = 0;
  for (const Case& c : cases) {
    ClearCad();
    PlaceRcLowPass(10.0f, 100.0f);
    SetTrace(0, c.from, c.to);
    SetSignal(kSignalStep);
    ASSERT_EQ(SimulateCadTimeDomain(), 0);
    const float* curve = CadTimeCurve(kTimeNodalBase + slot++ % kTimeRingSize);
    for (int32_t j = 1; j < kTimeCurvePoints; j += 37) {
      // The input net carries the 1 V step (t >= 0 here) less a few microvolts on 1 milliohm.
      const double want = c.input_weight + c.rc_weight * RcStep(PointTime(j, 2), tau);
      ASSERT_NEAR(curve[j], want, 2e-3) << c.from << " " << c.to << " " << j;
    }
  }
}

// With no trace switched on the curve is all zeros.
TEST_F(TimeTest, NoTraceGivesAZeroCurve) {
  PlaceRcLowPass(10.0f, 100.0f);
  SystemDriverSlots.on_flags[0] = 0;
  SetSignal(kSignalStep);
  CadTimeCurve(kTimeNodalBase)[200] = 3.0f;
  ASSERT_EQ(SimulateCadTimeDomain(), 0);
  for (int32_t j = 0; j < kTimeCurvePoints; j++) ASSERT_EQ(CadTimeCurve(kTimeNodalBase)[j], 0.0f);
}

// An amplifier acts as in the frequency solve: a gain of -2 behind a 10 megohm input.
TEST_F(TimeTest, AmplifierScalesTheResponse) {
  AddInput(1);
  AddR(1, 2, 10.0f);
  AddC(2, 0, 100.0f);
  AddElement(kCadInvertingAmpRight, 2, 3, {{0, 2.0f}, {1, 10.0f}, {2, 0.1f}});
  AddR(3, 0, 1000.0f);
  AddGround(0);
  SetTrace(0, "3");
  SetSignal(kSignalStep);
  ASSERT_EQ(SimulateCadTimeDomain(), 0);
  const double gain = -2.0 * 1000.0 / 1000.1;
  for (int32_t j = 0; j < kTimeCurvePoints; j += 7)
    ASSERT_NEAR(CadTimeCurve(kTimeNodalBase)[j], gain * RcStep(PointTime(j, 2), 10.001 * 100e-6),
                2e-3)
        << j;
}

}  // namespace
}  // namespace kv::time_test
