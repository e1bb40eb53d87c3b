// The digital filter's solves against the tests' own double-precision nodal analysis of the
// same circuits at the bin frequencies k df, the filters they design against the network, the
// delay, slot, super-component and state rules, and the refusals that must leave every bin,
// curve and filter as it was.
#include "dsp/solver/digital_filter_solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "crossover/schematic/tests/reference_circuits.h"
#include "dsp/solver/tests/dsp_test_circuits.h"
#include "dsp/solver/tests/store_blocks.h"
#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/fir_design.h"
#include "numerics/fft.h"
#include "store/digital_filter_settings.h"
#include "store/preferences.h"

namespace kv::solver_test {
namespace {

constexpr double kRate = 48000.0;
constexpr double kDf = kRate / 8192.0;  // 5.859375 Hz
constexpr int32_t kRate48kIndex = 5;
constexpr int32_t kRate44kIndex = 4;
const DriverModel kFlat8{8.0, 0.0};

Cd NetworkAt(const std::vector<CircuitPart>& parts, double f, int32_t net) {
  return ReferenceOf(parts, f, kFlat8, 0.001, FlatBlockGain).Solve()[net];
}

// RC low-pass (4 ohm, 20 uF) into a driver element on net 2.
const std::vector<CircuitPart> kRcIntoDriver = {
    {15, -1, 1}, {1, 1, 2, {{0, 4}}}, {3, 2, 0, {{2, 20}}}, {14, 2, 0}, {18, 0, -1}};

const std::vector<CircuitPart>& kLr4TwoWay = kLr4TwoWay2k;

// A non-inverting amplifier (gain 2), a "T" Delay Element (0.5 ms, no "Min. Phase") and an
// "F" block (second-order low-pass at 1 kHz, 0.2 ms, -3 dB, inverted) before a 2-ohm resistor
// and the driver on net 5.
const std::vector<CircuitPart> kActiveChain = {
    {15, -1, 1},
    {21, 1, 2, {{0, 2}, {1, 1}, {2, 0.1f}}},
    {27, 2, 3, {{0, 1.5f}, {1, 1}, {2, 0.1f}, {3, 15}, {11, 0.5f}, {12, 0}}},
    {29, 3, 4, {{1, 1000}, {2, 0.0001f}, {3, 1}, {4, 1}, {6, 1000}, {11, 0.2f}, {12, 0}, {13, -3}}},
    {1, 4, 5, {{0, 2}}},
    {14, 5, 0},
    {18, 0, -1}};

// A second-order Butterworth high-pass at 80 Hz into 8 ohm: C = Q / (R w0), L = 1 / (w0^2 C).
const std::vector<CircuitPart> kHighPass80 = {
    {15, -1, 1}, {4, 1, 2, {{2, 175.85f}}}, {5, 2, 0, {{0, 0.001f}, {1, 22.508f}}}, {14, 2, 0},
    {18, 0, -1}};

class DigitalFilterSolve : public DspSolverStoreTest {
 protected:
  void SetUp() override {
    DspSolverStoreTest::SetUp();
    SetStreamSampleRateIndex(kRate48kIndex);
    ResetDigitalFilterSettings();
    for (int32_t t = 0; t < kCadTraceSlots; t++) {
      SetTrace(t, "*", "*");
      SystemDriverSlots.on_flags[t] = 0;
    }
    FillDriverCurves(*CurrentDriverRecord, kFlat8);
    for (int32_t s = 0; s < kDriverSlotCount; s++) FillDriverCurves(*DriverSlotRecords[s], kFlat8);
    for (ComplexPair* bins : b_.driverTransferBins)
      std::fill_n(bins, kDesignSolveBins, ComplexPair{0.0f, 0.0f});
    for (int32_t c = 0; c < 25; c++) std::fill_n(DigitalFilterCurves[c], 758, 0.0f);
  }

 public:
  Cd Bin(int32_t driver, int32_t k) const {
    const ComplexPair p = b_.driverTransferBins[driver - 1][k];
    return {p.re, p.im};
  }

  std::vector<double> Taps(int32_t link) const { return LinkTaps(b_, link); }

  // The filter's response at f with its 100-sample design delay taken out.
  static Cd Realised(const std::vector<double>& taps, double f) {
    return RealisedWithoutDesignDelay(taps, f, kRate);
  }

  bool PartitionsZero(int32_t link, int32_t from, int32_t to) const {
    for (int32_t p = from; p <= to; p++)
      for (int32_t i = 0; i < 4096; i++)
        if (b_.filterPartitionSpectra[link - 1][p][i] != 0.0f) return false;
    return true;
  }

  // Every bin, curve and partition the solves may write, for byte comparison.
  std::vector<float> Snapshot() const {
    std::vector<float> all;
    for (int32_t d = 0; d < 5; d++) {
      const float* f = &b_.driverTransferBins[d][0].re;
      all.insert(all.end(), f, f + 2 * kDesignSolveBins);
    }
    for (int32_t c = 0; c < 25; c++)
      all.insert(all.end(), DigitalFilterCurves[c], DigitalFilterCurves[c] + 758);
    for (int32_t l = 0; l < kFirLinks; l++)
      for (int32_t p = 0; p < kFirPartitions; p++)
        all.insert(all.end(), b_.filterPartitionSpectra[l][p], b_.filterPartitionSpectra[l][p] + 4096);
    return all;
  }
};

// ---- The network at the bins ------------------------------------------------------------
struct BinCase {
  const char* name;
  const std::vector<CircuitPart>* parts;
  std::vector<int32_t> driver_nets;  // the "from" net of drivers 1, 2, ...
};

class DigitalFilterBins : public DigitalFilterSolve, public ::testing::WithParamInterface<BinCase> {};

TEST_P(DigitalFilterBins, EveryBinIsTheNetworkAtItsOwnFrequency) {
  const BinCase& c = GetParam();
  PlaceParts(*c.parts);
  for (size_t d = 0; d < c.driver_nets.size(); d++)
    SetTrace(int32_t(d), std::to_string(c.driver_nets[d]).c_str());
  ASSERT_EQ(SolveDigitalFilterNetwork(nullptr, nullptr), 0) << c.name;
  EXPECT_TRUE(Messages().empty());
  for (size_t d = 0; d < c.driver_nets.size(); d++) {
    const int32_t driver = int32_t(d) + 1;
    // Bin 0 lies at 0.001 df, kept real.
    const Cd dc = NetworkAt(*c.parts, 0.001 * kDf, c.driver_nets[d]);
    EXPECT_NEAR(Bin(driver, 0).real(), dc.real(), 1e-4 * std::abs(dc) + 1e-9) << c.name;
    EXPECT_EQ(Bin(driver, 0).imag(), 0.0) << c.name;
    for (int32_t k = 1; k < kFirBins; k += 3) {
      const Cd want = NetworkAt(*c.parts, k * kDf, c.driver_nets[d]);
      if (Db(want) < -120.0) continue;
      ASSERT_NEAR(Db(Bin(driver, k)), Db(want), 0.01) << c.name << " driver " << driver << " bin " << k;
      ASSERT_LT(PhaseDifference(Bin(driver, k), want), 0.1) << c.name << " driver " << driver << " bin " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Networks, DigitalFilterBins,
                         ::testing::Values(BinCase{"RcIntoDriver", &kRcIntoDriver, {2}},
                                           BinCase{"Lr4TwoWay", &kLr4TwoWay, {3, 5}},
                                           BinCase{"AmplifierDelayAndFilterBlocks", &kActiveChain, {5}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The design curves hold each driver's level and phase at the grid points, point 749 and the
// curves of the system untouched, with the pens of the pen table's curve entries.
TEST_F(DigitalFilterSolve, DesignCurvesFollowTheNetworkAtTheGridPoints) {
  PlaceParts(kRcIntoDriver);
  SetTrace(0, "2");
  DigitalFilterCurves[0][749] = 123.0f;
  DigitalFilterCurves[10][5] = 7.0f;
  ASSERT_EQ(SolveDigitalFilterNetwork(nullptr, nullptr), 0);
  for (int32_t i = 0; i < 749; i++) {
    const double f = FrequencyGrid[i];
    const Cd want = NetworkAt(kRcIntoDriver, f, 2);
    // A point takes the bin whose band [k df, (k + 1) df) holds it: a few hundredths of a dB
    // and a few tenths of a degree at most on this slope.
    ASSERT_NEAR(DigitalFilterCurves[0][i], Db(want), 0.03) << f;
    ASSERT_NEAR(DigitalFilterCurves[5][i], Degrees(want), 0.3) << f;
    ASSERT_LT(DigitalFilterCurves[1][i], -119.0) << "an unconnected driver lies at -120 dB";
  }
  EXPECT_EQ(DigitalFilterCurves[0][749], 123.0f);
  EXPECT_EQ(DigitalFilterCurves[10][5], 7.0f);
  for (int32_t c = 0; c < 5; c++) {
    const PenEntry& pen = CurvePenEntry(c);
    const float* words = DigitalFilterCurves[c] + kCurvePenWords;
    EXPECT_EQ(words[0], float(pen.red));
    EXPECT_EQ(words[1], float(pen.green));
    EXPECT_EQ(words[2], float(pen.blue));
    EXPECT_EQ(words[3], float(pen.thickness));
    EXPECT_EQ(words[4], float(pen.style));
  }
}

// ---- The designed filters -------------------------------------------------------------------
// Links 1 and 2 of the 2-way realise the network: the DTFT of the taps, the design's 100
// samples taken out, against the nodal analysis from 40 Hz to 20 kHz.
TEST_F(DigitalFilterSolve, RealisedTwoWayFollowsTheNetwork) {
  PlaceParts(kLr4TwoWay);
  SetTrace(0, "3");
  SetTrace(1, "5");
  DriverOutputLink[0] = 1.0f;
  DriverOutputLink[1] = 2.0f;
  ASSERT_EQ(SolveDigitalFilterNetwork(nullptr, nullptr), 0);
  EXPECT_TRUE(PartitionsZero(1, 4, 7)) << "a network without magnitude-only blocks is causal";
  const int32_t nets[2] = {3, 5};
  for (int32_t link = 1; link <= 2; link++) {
    const std::vector<double> taps = Taps(link);
    int32_t compared = 0;
    for (int32_t n = 0; n <= 120; n++) {
      const double f = 40.0 * std::pow(500.0, n / 120.0);
      const Cd want = NetworkAt(kLr4TwoWay, f, nets[link - 1]);
      if (Db(want) <= -40.0) continue;
      const Cd got = Realised(taps, f);
      EXPECT_NEAR(Db(got), Db(want), 0.05) << "link " << link << " at " << f;
      EXPECT_LT(PhaseDifference(got, want), 0.5) << "link " << link << " at " << f;
      compared++;
    }
    EXPECT_GT(compared, 40) << link;
  }
}

// Bin k is the network at k df: an 80 Hz high-pass keeps its -12.30, -5.8 and -3.01 dB at 40, 60
// and 80 Hz (solved at (k + 1) df it read -10.22 dB at 40 Hz).
TEST_F(DigitalFilterSolve, RealisedHighPassKeepsItsLowEnd) {
  PlaceParts(kHighPass80);
  SetTrace(0, "2");
  DriverOutputLink[0] = 1.0f;
  ASSERT_EQ(SolveDigitalFilterNetwork(nullptr, nullptr), 0);
  const std::vector<double> taps = Taps(1);
  for (double f : {40.0, 60.0, 80.0}) {
    const double closed = -10.0 * std::log10(1.0 + std::pow(80.0 / f, 4));
    EXPECT_NEAR(Db(NetworkAt(kHighPass80, f, 2)), closed, 0.01) << f;
    EXPECT_NEAR(Db(Realised(taps, f)), Db(NetworkAt(kHighPass80, f, 2)), 0.05) << f;
  }
}

// ---- The rules of the solve, as one table ----------------------------------------------------
DriverRecord* g_unloaded = nullptr;

struct RuleCase {
  const char* name;
  std::function<void()> arrange;
  std::function<void(DigitalFilterSolve&)> check;
};

class DigitalFilterRules : public DigitalFilterSolve, public ::testing::WithParamInterface<RuleCase> {};

std::vector<RuleCase> RuleCases() {
  return {
      {"DelayTurnsOnlyItsDriver",
       [] {
         PlaceParts(kLr4TwoWay);
         SetTrace(0, "3");
         SetTrace(1, "5");
         DriverDelayMs[1] = 1.0f;
       },
       [](DigitalFilterSolve& t) {
         for (int32_t k = 1; k < kFirBins; k += 97) {
           const Cd want2 = NetworkAt(kLr4TwoWay, k * kDf, 5) *
                            std::exp(Cd(0.0, -2.0 * kPi * k * kDf * 0.001));
           const Cd want1 = NetworkAt(kLr4TwoWay, k * kDf, 3);
           EXPECT_LT(std::abs(t.Bin(2, k) - want2), 1e-4 * std::abs(want2) + 1e-7) << k;
           EXPECT_LT(std::abs(t.Bin(1, k) - want1), 1e-4 * std::abs(want1) + 1e-7) << k;
         }
       }},
      {"SlotOffOrStarsGiveZeros",
       [] {
         PlaceParts(kLr4TwoWay);
         SetTrace(0, "3");
         SystemDriverSlots.on_flags[0] = 0;
         SetTrace(1, "*", "*");
       },
       [](DigitalFilterSolve& t) {
         for (int32_t k = 0; k < kDesignSolveBins; k += 13) {
           EXPECT_EQ(t.Bin(1, k), Cd(0.0)) << k;
           EXPECT_EQ(t.Bin(2, k), Cd(0.0)) << k;
         }
       }},
      {"LeadingMinusSubtractsItsNode",
       [] {
         PlaceParts(kLr4TwoWay);
         SetTrace(0, "5", "-3");
       },
       [](DigitalFilterSolve& t) {
         for (int32_t k = 1; k < kFirBins; k += 101) {
           const Cd want = NetworkAt(kLr4TwoWay, k * kDf, 5) - NetworkAt(kLr4TwoWay, k * kDf, 3);
           EXPECT_LT(std::abs(t.Bin(1, k) - want), 1e-4 * std::abs(want) + 1e-7) << k;
         }
       }},
      {"MagnitudeOnlySuperElementCentresEveryOnDriver",
       [] {
         // A "T" Delay Element set to 12 = 2 is neither "Min. Phase" nor off: magnitude alone.
         PlaceParts({{15, -1, 1},
                     {27, 1, 2, {{0, 1}, {1, 1}, {2, 0.1f}, {3, 15}, {11, 0.0f}, {12, 2}}},
                     {1, 2, 3, {{0, 4}}},
                     {14, 3, 0},
                     {1, 1, 4, {{0, 4}}},
                     {14, 4, 0},
                     {18, 0, -1}});
         SetTrace(0, "3");
         SetTrace(1, "4");
         SystemDriverSlots.on_flags[1] = 0;  // off: no centring delay, no transfer
         DriverOutputLink[0] = 1.0f;
       },
       [](DigitalFilterSolve& t) {
         // 8 / (8 + 4 + 0.1 + 0.001...) turned by 80 ms.
         for (int32_t k = 1; k < kFirBins; k += 211) {
           const Cd got = t.Bin(1, k) / std::exp(Cd(0.0, -double(6.2831855f) * k * kDf * 0.08));
           EXPECT_NEAR(got.imag(), 0.0, 1e-4) << k;
           EXPECT_NEAR(got.real(), 8.0 / 12.1, 2e-3) << k;
           EXPECT_EQ(t.Bin(2, k), Cd(0.0)) << k;
         }
         EXPECT_FALSE(t.PartitionsZero(1, 4, 7)) << "the centred set spans all 8 partitions";
       }},
      {"MinimumPhaseSuperElementKeepsTheCausalSet",
       [] {
         PlaceParts({{15, -1, 1},
                     {27, 1, 2, {{0, 1}, {1, 1}, {2, 0.1f}, {3, 15}, {11, 0.0f}, {12, 1}}},
                     {1, 2, 3, {{0, 4}}},
                     {14, 3, 0},
                     {18, 0, -1}});
         SetTrace(0, "3");
         DriverOutputLink[0] = 1.0f;
       },
       [](DigitalFilterSolve& t) {
         for (int32_t k = 1; k < 4096; k += 211) EXPECT_NEAR(t.Bin(1, k).imag(), 0.0, 1e-5) << k;
         EXPECT_TRUE(t.PartitionsZero(1, 4, 7));
       }},
      {"ShortAndOpenStates",
       [] {
         PlaceParts({{15, -1, 1},
                     {1, 1, 2, {{0, 4}, {14, kCadStateShort}}},
                     {14, 2, 0},
                     {1, 1, 3, {{0, 4}, {14, kCadStateOpen}}},
                     {14, 3, 0},
                     {18, 0, -1}});
         SetTrace(0, "2");
         SetTrace(1, "3");
       },
       [](DigitalFilterSolve& t) {
         for (int32_t k : {1, 500, 4000}) {
           EXPECT_NEAR(std::abs(t.Bin(1, k)), 8.0 / 8.001, 1e-5) << k;
           EXPECT_LT(std::abs(t.Bin(2, k)), 1e-8) << k;
         }
       }},
      {"ZeroImpedanceDriverShortsAndMissingRecordOpens",
       [] {
         PlaceParts({{15, -1, 1}, {1, 1, 2, {{0, 4}}}, {14, 2, 0}, {1, 1, 3, {{0, 4}}}, {14, 3, 0},
                     {18, 0, -1}});
         CadElements[2]->driver_kind = 1;
         CadElements[4]->driver_kind = 5;
         g_unloaded = DriverSlotRecords[4];  // the super tweeter's record is not there
         DriverSlotRecords[4] = nullptr;
         FillDriverCurves(*DriverSlotRecords[0], DriverModel{0.0, 0.0});
         SetTrace(0, "2");
         SetTrace(1, "3");
       },
       [](DigitalFilterSolve& t) {
         for (int32_t k : {1, 2000}) {
           // The short (1e-4 ohm) behind 4 ohm draws the 0.001-ohm source down to
           // 4.0001 / 4.0011; the open driver's net follows the input.
           EXPECT_NEAR(std::abs(t.Bin(1, k)), 1e-4 / 4.0011, 1e-6) << k;
           EXPECT_NEAR(std::abs(t.Bin(2, k)), 4.0001 / 4.0011, 1e-5) << k;
         }
       }},
      {"CurvesAboveTheLastBinKeepTheirValues",
       [] {
         SetStreamSampleRateIndex(kRate44kIndex);
         for (int32_t i = 0; i < kGridPoints; i++)  // 5 Hz .. 100 kHz
           FrequencyGrid[i] = static_cast<float>(5.0 * std::pow(20000.0, (i + 1) / 750.0));
         for (int32_t i = 0; i < kGridPoints; i++) DigitalFilterCurves[0][i] = 55.0f;
         PlaceParts(kRcIntoDriver);
         SetTrace(0, "2");
       },
       [](DigitalFilterSolve&) {
         const double top = 17408.0 * (44100.0 / 8192.0);  // about 93.7 kHz
         int32_t kept = 0;
         for (int32_t i = 0; i < kGridPoints; i++) {
           if (FrequencyGrid[i] >= top || i == 749) {
             EXPECT_EQ(DigitalFilterCurves[0][i], 55.0f) << i;
             kept++;
           } else {
             EXPECT_LT(DigitalFilterCurves[0][i], 0.1f) << i;
           }
         }
         EXPECT_EQ(kept, 5) << "points 745..749";
       }},
  };
}

TEST_P(DigitalFilterRules, Case) {
  GetParam().arrange();
  const int32_t result = SolveDigitalFilterNetwork(nullptr, nullptr);
  if (g_unloaded != nullptr) DriverSlotRecords[4] = g_unloaded;
  g_unloaded = nullptr;
  ASSERT_EQ(result, 0) << GetParam().name << " " << ::testing::PrintToString(Messages());
  EXPECT_TRUE(Messages().empty());
  GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Table, DigitalFilterRules, ::testing::ValuesIn(RuleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DigitalFilterSolve, LastDesignBinCoversTheGridBelowItsTop) {
  // 10 Hz .. 40 kHz: point 748, below 40 kHz, is the last the curves take.
  EXPECT_EQ(LastDesignBin(float(kDf)), int32_t(FrequencyGrid[748] / kDf));
  for (int32_t i = 0; i < kGridPoints; i++) FrequencyGrid[i] = 20.0f + i;  // 20 .. 769 Hz
  EXPECT_EQ(LastDesignBin(float(kDf)), kFirBins - 1);
  // 1 kHz steps: 101 kHz is the highest point below 17408 df = 102 kHz.
  for (int32_t i = 0; i < kGridPoints; i++) FrequencyGrid[i] = 1000.0f * (i + 1);
  EXPECT_EQ(LastDesignBin(float(kDf)), int32_t(101000.0 / kDf));
  FrequencyGrid[101] = 101999.0f;
  EXPECT_EQ(LastDesignBin(float(kDf)), kDesignSolveBins - 1);
}

// ---- Refusals --------------------------------------------------------------------------
struct RefusalCase {
  const char* name;
  std::function<void()> arrange;
  const char* message;
  bool system_solve_too;
};

class DigitalFilterRefusals : public DigitalFilterSolve,
                              public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DigitalFilterRefusals, MessageAndNothingChanged) {
  const RefusalCase& c = GetParam();
  PlaceParts(kLr4TwoWay);
  SetTrace(0, "3");
  SetTrace(1, "5");
  DriverOutputLink[0] = 1.0f;
  ASSERT_EQ(SolveDigitalFilterNetwork(nullptr, nullptr), 0);
  ASSERT_EQ(SolveDigitalFilterNetworkAlt(), 0);
  for (int32_t c2 = 0; c2 < 25; c2++) DigitalFilterCurves[c2][3] = 42.0f;
  const std::vector<float> before = Snapshot();
  c.arrange();
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(SolveDigitalFilterNetwork(nullptr, nullptr), 1) << c.name;
  EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
  if (c.system_solve_too) {
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(SolveDigitalFilterNetworkAlt(), 1) << c.name;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
  }
  EXPECT_TRUE(Snapshot() == before) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DigitalFilterRefusals,
    ::testing::Values(
        RefusalCase{"NegativeDelayOfASwitchedOffDriver",
                    [] { DriverDelayMs[3] = -0.5f; }, "Delays MUST be POSITIVE numbers", false},
        RefusalCase{"DelayThatIsNoNumber",
                    [] { DriverDelayMs[0] = std::nanf(""); }, "Delays MUST be POSITIVE numbers",
                    false},
        RefusalCase{"VariableResistor",
                    [] { AddElement(kCadVariableResistorH, 3, 0, {{0, 8}, {1, 0.1f}}); },
                    "Variable R and L Are Not Allowed", true},
        RefusalCase{"FailedNetlistCheck",
                    [] {
                      CadElements[1]->node2 = 6;  // the ladder now hangs off an amplifier
                      AddElement(kCadNonInvertingAmpRight, 1, 6, {{0, 1}, {1, 1}, {2, 0.0f}});
                    },
                    "Component Rout 14 Value Error", true},
        RefusalCase{"SuperElementThatCannotBeBuilt",
                    [] {
                      AddElement(kCadSuperComponent, 1, 6,
                                 {{0, 1}, {1, 1}, {2, 0.1f}, {3, 7}, {12, 1}});
                      AddR(6, 0, 8.0f);
                    },
                    "Option Not Implemented In Super-Element", true},
        RefusalCase{"FloatingPair",
                    [] {
                      AddR(7, 8, 4.0f);
                      AddC(7, 8, 10.0f);
                    },
                    "Please reconnect network differently 2", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The system solve ----------------------------------------------------------------------
// Curve 10 is the level of the switched-on drivers' sum with their delays at the grid points,
// curve 11 its phase; the design curves and the bins stay.
TEST_F(DigitalFilterSolve, SystemSumsTheOnDriversWithTheirDelays) {
  PlaceParts(kLr4TwoWay);
  SetTrace(0, "3");
  SetTrace(1, "5");
  SetTrace(2, "3");
  SystemDriverSlots.on_flags[2] = 0;
  DriverDelayMs[1] = 0.25f;
  DigitalFilterCurves[0][7] = 3.0f;
  ASSERT_EQ(SolveDigitalFilterNetworkAlt(), 0);
  EXPECT_EQ(DigitalFilterCurves[0][7], 3.0f);
  for (int32_t i = 0; i < kGridPoints; i += 3) {
    const double f = FrequencyGrid[i];
    const Cd want = NetworkAt(kLr4TwoWay, f, 3) +
                    NetworkAt(kLr4TwoWay, f, 5) * std::exp(Cd(0.0, -2.0 * kPi * f * 0.25e-3));
    if (Db(want) < -100.0) continue;
    ASSERT_NEAR(DigitalFilterCurves[kSystemLevelCurve][i], Db(want), 0.01) << f;
    ASSERT_NEAR(DigitalFilterCurves[kSystemPhaseCurve][i], Degrees(want), 0.1) << f;
  }
}

}  // namespace
}  // namespace kv::solver_test
