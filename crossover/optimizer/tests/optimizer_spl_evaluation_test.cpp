// SolveCadOptimizerSpl: the driver-loaded network from the working copy against an independent
// nodal analysis times the drivers' responses and gains; the Initial curve of the schematic's
// values against the crossover plot of the same mode; the working copy as the only value
// source; the error region and the trial count; the crossover-only combination; refusals and
// failures that leave every output as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/crossover_network.h"
#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "crossover/schematic/filter_codes.h"
#include "crossover/solver/driver_spl_solve.h"

namespace kv::solver_test {
namespace {

constexpr double kSource = 0.001;  // the SPL evaluation's source resistance
constexpr float kSplSentinel = 12345.0f;

class OptimizerSpl : public OptimizerTest {
 protected:
  // Every output of the evaluation set to a sentinel.
  static void FillOutputs() {
    for (int32_t k = 0; k < kGridPoints; k++) {
      for (int32_t s = 5; s <= 8; s++) CrossoverOptimizerCurveSlots[s][k] = kSplSentinel;
      responseCurve[k] = kSplSentinel;
      EnclosureTransferBuffer[k] = {kSplSentinel, kSplSentinel};
    }
    OptimizerWords.trialError = kSplSentinel;
    OptimizerWords.trialCount = 7;
  }
  static void ExpectOutputsUntouched() {
    for (int32_t k = 0; k < kGridPoints; k++) {
      for (int32_t s = 5; s <= 8; s++) ASSERT_EQ(Slot(s, k), kSplSentinel) << s << " " << k;
      ASSERT_EQ(responseCurve[k], kSplSentinel) << k;
      ASSERT_EQ(EnclosureTransferBuffer[k].re, kSplSentinel) << k;
    }
    EXPECT_EQ(OptimizerWords.trialError, kSplSentinel);
    EXPECT_EQ(OptimizerWords.trialCount, 7);
  }
  // The current driver record as a flat response of 0 dB with gain 1.
  static void FlatCurrentDriver() {
    SetDriver(
        0, [](double) { return Cd(1.0, 0.0); }, "90");
  }
};

// A driver's second-order high-pass response at fs with polar slots (both sets) that narrow
// with frequency, and a level gain from `efficiency`.
void FillDriverResponse(int32_t kind, double fs, const char* efficiency) {
  DriverRecord& d = RecordOfKind(kind);
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    const Cd s(0.0, f / fs);
    const Cd h = s * s / (s * s + s / 0.7 + 1.0);
    d.curves.spl_real[i] = static_cast<float>(h.real());
    d.curves.spl_imag[i] = static_cast<float>(h.imag());
    for (int32_t q = 0; q < kPolarAngles; q++)
      for (const int32_t base : {kPolarHorizontalBase, kPolarVerticalBase}) {
        CadValueRecord& slot = d.circuit.schematic.values[base + q];
        const double tilt = base == kPolarHorizontalBase ? 1.0 : 1.5;
        slot.transfer_real[i] = static_cast<float>(-std::abs(q - 18) * f * 1e-4 * tilt);
        slot.transfer_imag[i] = static_cast<float>(-std::abs(q - 18) * 2.0 * tilt);
      }
  }
  CopyFieldText(d.parameters.efficiency, efficiency);
  d.spl_complex_valid = 1;
}

// ---- Against an independent nodal analysis ------------------------------------------------

struct LadderCase {
  const char* name;
  std::vector<CircuitPart> parts;  // input on net 1, ground on net 0; the driver on net 2
};

// RC, RL and second-order ladders into a driver with a motional resonance, in mode 1 on the
// current driver's on-axis response: H = G V(driver) D, G = 10^((93 - 90)/20).
TEST_F(OptimizerSpl, LaddersIntoAMotionalDriverMatchNodalAnalysis) {
  const MotionalDriver driver;
  const LadderCase cases[] = {
      {"RC", {{15, -1, 1}, {1, 1, 2, {{0, 4.0f}}}, {3, 2, 0, {{2, 20.0f}}}, {18, 0, -1}}},
      {"RL", {{15, -1, 1}, {5, 1, 2, {{0, 0.2f}, {1, 1.5f}}}, {18, 0, -1}}},
      {"second-order low-pass",
       {{15, -1, 1}, {5, 1, 2, {{0, 0.3f}, {1, 2.0f}}}, {3, 2, 0, {{2, 15.0f}}}, {18, 0, -1}}},
      {"second-order high-pass with Zobel",
       {{15, -1, 1},
        {4, 1, 2, {{2, 8.0f}}},
        {5, 2, 0, {{0, 0.2f}, {1, 0.8f}}},
        {7, 2, 0, {{0, 6.0f}, {2, 10.0f}}},
        {18, 0, -1}}},
  };
  for (const LadderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    PlaceParts(c.parts);
    AddElement(kCadDriver, 2, 0);
    SetTrace(0, "2");
    SetDriver(
        0, [](double f) { return Cd(f / (f + 80.0), 40.0 / (f + 80.0)); }, "93");
    FillMotionalDriver(RecordOfKind(0), driver);
    CopyLiveToWorkingCopy();
    ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
    EXPECT_TRUE(Messages().empty());
    const double gain = std::pow(10.0, 3.0 / 20.0);
    for (int32_t k = 0; k < kGridPoints; k++) {
      const double f = FrequencyGrid[k];
      Reference ref = ReferenceOf(c.parts, f, {}, kSource);
      ref.Impedance(2, 0, driver.Z(f));
      const Cd d(RecordOfKind(0).curves.spl_real[k], RecordOfKind(0).curves.spl_imag[k]);
      const Cd h = gain * ref.Solve()[2] * d;
      ASSERT_NEAR(Slot(5, k), Db(h), 0.01) << f;
      ASSERT_EQ(responseCurve[k], Slot(5, k));
      ASSERT_LT(std::abs(Transfer(k) - h), 1e-3 * std::abs(h)) << f;
    }
  }
}

// ---- Against the crossover plot ------------------------------------------------------------

void PlaceTwoWayWithLPadAndZobel() {
  using bench_network::Add;
  Add(kCadInput, -1, 1);
  Add(kCadGround, 0, -1);
  Add(kCadSeriesLRV, 1, 2, 0.25f, 1.8f);
  Add(kCadCapacitorV, 2, 0, 0, 0, 12.0f);
  Add(kCadSeriesRCV, 2, 0, 6.0f, 0, 15.0f);  // Zobel
  CadElements[Add(kCadDriver, 2, 0)]->driver_kind = 1;
  Add(kCadCapacitorH, 1, 3, 0, 0, 6.8f);
  Add(kCadSeriesLRV, 3, 0, 0.1f, 0.33f);
  Add(kCadResistorH, 3, 4, 2.7f);  // L-pad
  Add(kCadResistorV, 4, 0, 8.2f);
  CadElements[Add(kCadDriver, 4, 0)]->driver_kind = 4;
  SetTrace(0, "2");
  SetTrace(1, "4");
  SystemDriverSlots.driver_kinds[0] = 1;
  SystemDriverSlots.driver_kinds[1] = 4;
  SystemDriverSlots.polar_angle_indexes[0] = 37;
  SystemDriverSlots.polar_angle_indexes[1] = 20;
}

// A filter block (Linkwitz 24 dB high-pass at 800 Hz, 0.3 ms, -2 dB) driving the current driver
// through a series L.
void PlaceFilterBlockNetwork() {
  using bench_network::Add;
  Add(kCadInput, -1, 1);
  Add(kCadGround, 0, -1);
  const int32_t f = Add(kCadFilterModule, 1, 2);
  float* p = CadValueRecords[f]->parameters;
  p[1] = 1000.0f;
  p[2] = 0.0001f;
  p[3] = 2;
  p[4] = 8;
  p[6] = 800;
  p[11] = 0.3f;
  p[12] = 1;
  p[13] = -2;
  Add(kCadSeriesLRV, 2, 3, 0.2f, 0.4f);
  Add(kCadDriver, 3, 0);
  SetTrace(0, "3");
}

// A "T" block holding an imported complex table (a second-order low-pass at 1.2 kHz), delayed
// 0.2 ms, its gain 0.8, into an L-C low-pass and the current driver.
void PlaceSuperBlockNetwork() {
  using bench_network::Add;
  Add(kCadInput, -1, 1);
  Add(kCadGround, 0, -1);
  const int32_t t = Add(kCadSuperComponent, 1, 2);
  CadValueRecord& r = *CadValueRecords[t];
  r.parameters[0] = 0.8f;
  r.parameters[1] = 1.0f;
  r.parameters[2] = 0.0001f;
  r.parameters[3] = kSuperSavedTarget;
  r.parameters[11] = 0.2f;
  r.parameters[12] = 1.0f;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const Cd s(0.0, FrequencyGrid[i] / 1200.0);
    const Cd h = 1.0 / (s * s + s / 0.6 + 1.0);
    r.transfer_real[i] = static_cast<float>(h.real());
    r.transfer_imag[i] = static_cast<float>(h.imag());
  }
  Add(kCadSeriesLRV, 2, 3, 0.2f, 1.0f);
  Add(kCadCapacitorV, 3, 0, 0, 0, 8.0f);
  Add(kCadDriver, 3, 0);
  SetTrace(0, "3");
}

// A plot level (offset removed) as this evaluation forms it: the plot adds 1e-15 to the power
// and 1e-15 to each part of H, the evaluation 1e-13 to the power alone.
double WithEvaluationFloor(double plot_db) {
  return 10.0 * std::log10(std::pow(10.0, plot_db / 10.0) - 1e-15 + 1e-13);
}

struct Network {
  const char* name;
  void (*place)();
};

// The Initial curve of the schematic's values is the plot of the same mode, less its offset,
// within 0.01 dB, in the four modes and three listening windows.
TEST_F(OptimizerSpl, InitialCurveIsThePlotOfTheSameMode) {
  const Network networks[] = {{"3-way", bench_network::PlaceThreeWayWithDrivers},
                              {"2-way with L-pad and Zobel", PlaceTwoWayWithLPadAndZobel},
                              {"filter block", PlaceFilterBlockNetwork},
                              {"T block", PlaceSuperBlockNetwork}};
  FillDriverResponse(0, 60.0, "87");
  FillDriverResponse(1, 35.0, "88");
  FillDriverResponse(3, 300.0, "91");
  FillDriverResponse(4, 1200.0, "92.5");
  FillMotionalDriver(RecordOfKind(0), {});
  FillMotionalDriver(RecordOfKind(1), {5.6, 1.2, 25.0, 40.0, 500.0});
  FillMotionalDriver(RecordOfKind(3), {6.2, 0.4, 15.0, 6.0, 120.0});
  FillMotionalDriver(RecordOfKind(4), {4.8, 0.05, 3.0, 0.3, 20.0});
  for (const Network& n : networks) {
    ClearCad();
    for (auto& text : SystemDriverSlots.node_texts) CopyFieldText(text, "*");
    n.place();
    for (const int32_t mode : {kPlotHorizontalMeasured, kPlotHorizontalWindow,
                               kPlotVerticalMeasured, kPlotVerticalWindow})
      for (const int32_t window : {0, 6, 18}) {
        SCOPED_TRACE(std::string(n.name) + " mode " + std::to_string(mode) + " window " +
                     std::to_string(window));
        ResponsePlotMode = mode;
        ListeningWindowIndex = window;
        ASSERT_EQ(SolveCadSplResponse(0), 0);
        const float* plot = CadCurve(CurrentRingSlot(kRingSpl));
        const double offset = PlotOffsetDb();
        CopyLiveToWorkingCopy();
        ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
        ASSERT_TRUE(Messages().empty());
        for (int32_t k = 0; k < kGridPoints; k++)
          ASSERT_NEAR(Slot(5, k), WithEvaluationFloor(plot[k] - offset), 0.01) << FrequencyGrid[k];
      }
  }
}

// ---- The working copy ----------------------------------------------------------------------

// A value changed in the working copy (the L-pad's series R, the filter block's Fo, delay and
// level) gives the plot of a schematic holding that value, while the schematic's own records
// stay byte for byte as they were.
TEST_F(OptimizerSpl, WorkingCopyIsTheOnlyValueSource) {
  FillDriverResponse(0, 60.0, "90");
  FillDriverResponse(1, 35.0, "88");
  FillDriverResponse(4, 1200.0, "92");
  struct Change {
    const char* name;
    void (*place)();
    int32_t element;
    int32_t param;
    float value;
  };
  const Change changes[] = {{"L-pad R", PlaceTwoWayWithLPadAndZobel, 8, 0, 5.6f},
                            {"filter Fo", PlaceFilterBlockNetwork, 2, 6, 1500.0f},
                            {"filter delay", PlaceFilterBlockNetwork, 2, 11, 1.1f},
                            {"filter level", PlaceFilterBlockNetwork, 2, 13, 4.0f}};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    ClearCad();
    for (auto& text : SystemDriverSlots.node_texts) CopyFieldText(text, "*");
    c.place();
    CopyLiveToWorkingCopy();
    ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
    std::vector<Cd> before;
    for (int32_t k = 0; k < kGridPoints; k++) before.push_back(Transfer(k));
    OptimizerValueRecords[c.element]->parameters[c.param] = c.value;
    const std::vector<unsigned char> live = LiveValueBytes();
    ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
    EXPECT_EQ(LiveValueBytes(), live);
    double moved = 0.0;  // the largest change of the complex response, relative
    for (int32_t k = 0; k < kGridPoints; k++)
      moved = std::max(moved, std::abs(Transfer(k) - before[k]) / std::abs(before[k]));
    EXPECT_GT(moved, 0.2);
    // The same value in the schematic gives the same curve on the plot.
    CadValueRecords[c.element]->parameters[c.param] = c.value;
    ASSERT_EQ(SolveCadSplResponse(0), 0);
    const float* plot = CadCurve(CurrentRingSlot(kRingSpl));
    for (int32_t k = 0; k < kGridPoints; k++)
      ASSERT_NEAR(Slot(5, k), WithEvaluationFloor(plot[k] - PlotOffsetDb()), 0.01)
          << FrequencyGrid[k];
  }
}

// The "T" block's table is taken from the working copy as held, never refreshed from its
// alignment; its mode is the schematic's own: half the table is 6.02 dB less everywhere, a
// "Delay Element" alignment (whose refresh would make the table flat) changes nothing, and a
// working-copy mode of 0 (magnitude only) is not read.
TEST_F(OptimizerSpl, SuperBlockTableAsHeldAndModeFromTheSchematic) {
  FillDriverResponse(0, 60.0, "90");
  PlaceSuperBlockNetwork();
  CopyLiveToWorkingCopy();
  ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
  std::vector<Cd> held;
  for (int32_t k = 0; k < kGridPoints; k++) held.push_back(Transfer(k));
  const std::vector<unsigned char> live = LiveValueBytes();

  CadValueRecord& t = *OptimizerValueRecords[2];
  for (int32_t k = 0; k < kGridPoints; k++) {
    t.transfer_real[k] *= 0.5f;
    t.transfer_imag[k] *= 0.5f;
  }
  ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
  for (int32_t k = 0; k < kGridPoints; k++)
    ASSERT_LT(std::abs(Transfer(k) - 0.5 * held[k]), 1e-5 * std::abs(held[k])) << k;

  CopyLiveToWorkingCopy();
  CadValueRecords[2]->parameters[3] = OptimizerValueRecords[2]->parameters[3] = kSuperDelayElement;
  OptimizerValueRecords[2]->parameters[12] = 0.0f;
  ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
  for (int32_t k = 0; k < kGridPoints; k++)
    ASSERT_LT(std::abs(Transfer(k) - held[k]), 1e-5 * std::abs(held[k])) << k;
  CadValueRecords[2]->parameters[3] = kSuperSavedTarget;
  EXPECT_EQ(LiveValueBytes(), live);
}

// ---- Pass kinds, error region and count ----------------------------------------------------

// 8 ohm at the input and a flat 0 dB current driver: the response R is known; with the target
// R + k at grid index k, a trial's error is the sum of the indexes in the region.
TEST_F(OptimizerSpl, TrialErrorSumsTheRegionAndCountsOnce) {
  ClearToEightOhmLoad();
  FlatCurrentDriver();
  CopyLiveToWorkingCopy();
  ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
  for (int32_t k = 0; k < kGridPoints; k++) {
    ASSERT_NEAR(Slot(5, k), 20.0 * std::log10(8.0 / (8.0 + kSource)), 1e-4);
    targetCurve[k] = responseCurve[k] + static_cast<float>(k);
  }
  auto sum = [](int32_t a, int32_t b) { return (b - a) * (a + b - 1) / 2.0; };  // a..b-1
  struct RegionCase {
    int32_t os, oe, es, ee;
    double want;
  };
  const RegionCase cases[] = {
      {100, 400, 200, 250, sum(100, 200) + sum(250, 400)},
      {100, 400, 250, 200, sum(100, 400)},  // exclude range reversed
      {100, 400, 300, 400, sum(100, 400)},  // exclude reaching the end
      {100, 400, 100, 150, sum(100, 400)},  // exclude starting at the start
      {100, 400, 50, 150, sum(100, 400)},   // exclude starting before it
      {400, 100, 200, 250, 0.0},            // empty range
      {0, 750, 1, 749, sum(0, 1) + sum(749, 750)},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.os << ".." << c.oe << " without " << c.es << ".." << c.ee);
    SetErrorRanges(c.os, c.oe, c.es, c.ee);
    const int32_t count = OptimizerWords.trialCount;
    ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Trial), 0);
    EXPECT_NEAR(OptimizerWords.trialError, c.want, 1e-3 * c.want + 0.5);
    EXPECT_EQ(OptimizerWords.trialCount, count + 1);
  }
  // The other kinds write their own slot and leave the error and the count alone.
  OptimizerWords.trialError = 3.0f;
  for (const OptimizerPassKind kind : {OptimizerPassKind::Initial, OptimizerPassKind::Alternative,
                                       OptimizerPassKind::CrossoverOnly}) {
    const int32_t slot = 5 + static_cast<int32_t>(kind);
    CrossoverOptimizerCurveSlots[slot][10] = kSplSentinel;
    const int32_t count = OptimizerWords.trialCount;
    ASSERT_EQ(SolveCadOptimizerSpl(kind), 0);
    EXPECT_NEAR(Slot(slot, 10), 20.0 * std::log10(8.0 / (8.0 + kSource)), 1e-4);
    EXPECT_EQ(OptimizerWords.trialCount, count);
    EXPECT_EQ(OptimizerWords.trialError, 3.0f);
  }
}

// CrossoverOnly weighs the traces by their drivers' gains alone: on the per-trace path a
// woofer trace G1 V, a port nothing, a "Default" slot 1 (as the plots add it) and each OFF
// slot 1e-13 (1 + j); on the single path G0 times the trace sum.
TEST_F(OptimizerSpl, CrossoverOnlyIsTheNetworkTimesTheGains) {
  const MotionalDriver driver;
  const std::vector<CircuitPart> parts = {
      {15, -1, 1}, {5, 1, 2, {{0, 0.3f}, {1, 2.0f}}}, {3, 2, 0, {{2, 15.0f}}}, {18, 0, -1}};
  PlaceParts(parts);
  CadElements[AddElement(kCadDriver, 2, 0)]->driver_kind = 1;
  FillDriverResponse(1, 40.0, "86");
  FillMotionalDriver(RecordOfKind(1), driver);
  SetTrace(0, "2");
  SetTrace(1, "2");
  SetTrace(2, "1");
  SystemDriverSlots.driver_kinds[0] = 1;
  SystemDriverSlots.driver_kinds[1] = 6;  // Port
  SystemDriverSlots.driver_kinds[2] = 0;  // Default
  CopyLiveToWorkingCopy();
  ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::CrossoverOnly), 0);
  const double g1 = std::pow(10.0, -4.0 / 20.0);
  for (int32_t k = 0; k < kGridPoints; k += 7) {
    const double f = FrequencyGrid[k];
    Reference ref = ReferenceOf(parts, f, {}, kSource);
    ref.Impedance(2, 0, driver.Z(f));
    const Cd h = g1 * ref.Solve()[2] + 1.0 + 7.0 * Cd(1e-13, 1e-13);
    ASSERT_NEAR(Slot(8, k), Db(h), 0.01) << f;
    ASSERT_LT(std::abs(Transfer(k) - h), 1e-4 * std::abs(h)) << f;
  }
  // The single path: the element names the current driver.
  CadElements[4]->driver_kind = 0;
  FillDriverResponse(0, 40.0, "95");
  FillMotionalDriver(RecordOfKind(0), driver);
  ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::CrossoverOnly), 0);
  const double g0 = std::pow(10.0, 5.0 / 20.0);
  for (int32_t k = 0; k < kGridPoints; k += 7) {
    const double f = FrequencyGrid[k];
    Reference ref = ReferenceOf(parts, f, {}, kSource);
    ref.Impedance(2, 0, driver.Z(f));
    const std::vector<Cd> v = ref.Solve();
    ASSERT_NEAR(Slot(8, k), Db(g0 * (2.0 * v[2] + v[1])), 0.01) << f;
  }
}

// A part set to Open is 1e-8 S: 100 ohm Open in series with 1 Mohm gives 1e6 / (1e6 + 1e8);
// Short is 10000 S.
TEST_F(OptimizerSpl, OpenAndShortStates) {
  PlaceParts(
      {{15, -1, 1}, {1, 1, 2, {{0, 100.0f}, {14, 2.0f}}}, {1, 2, 0, {{0, 1e6f}}}, {18, 0, -1}});
  SetTrace(0, "2");
  FlatCurrentDriver();
  CopyLiveToWorkingCopy();
  ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
  EXPECT_NEAR(Slot(5, 300), 20.0 * std::log10(1e6 / (1e6 + 1e8)), 0.01);
  OptimizerValueRecords[1]->parameters[14] = 1.0f;
  ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
  EXPECT_NEAR(Slot(5, 300), 20.0 * std::log10(1e6 / (1e6 + 1e-4 + kSource)), 0.001);
}

// ---- Refusals and failures -----------------------------------------------------------------

TEST_F(OptimizerSpl, RefusalsLeaveEveryOutputAsItWas) {
  const FailureCase cases[] = {
      {"row 0", [] { ResponsePlotMode = kPlotCrossoverOnly; }, kOptimizerRowRefused},
      {"row 2", [] { ResponsePlotMode = 2; }, kOptimizerRowRefused},
      {"row 8", [] { ResponsePlotMode = 8; }, kOptimizerRowRefused},
      {"variable R",
       [] {
         AddElement(kCadVariableResistorH, 1, 0, {{0, 8.0f}, {1, 0.0f}});
       },
       "Variable R and L Are Not Allowed"},
      {"too many elements", FillElementList, kTooManyMessage},
      {"zero pivot at point 400", CapacitorStubWithZeroHertzPoint, kZeroPivotMessage},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetTestGrid();
    ClearToEightOhmLoad();
    FlatCurrentDriver();
    ResponsePlotMode = kPlotHorizontalMeasured;
    c.arrange();
    CopyLiveToWorkingCopy();
    FillOutputs();
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Trial), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    ExpectOutputsUntouched();
  }
}

}  // namespace
}  // namespace kv::solver_test
