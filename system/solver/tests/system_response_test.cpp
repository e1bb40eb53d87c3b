// The system response solve: against the crossover's driver-loaded solve on the same network,
// against the closed form of a two-way ladder network, and its history, refusals and failures;
// the sweep of listening directions on one network solve.
#include "system/solver/system_response.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/tests/driver_loaded_support.h"
#include "baffle/front_panel_state.h"
#include "system/solver/system_history.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_network.h"
#include "system/solver/tests/listening_fixture.h"

namespace kv::solver_test {
namespace {

constexpr double kSystemResponseSystemSource = 0.001;  // ohm

float SysSpl(int32_t i) {
  return SystemCurve(LatestCurveSlot(SystemHistory(), kRingSpl))[i];
}
float SysPhase(int32_t i) {
  return SystemCurve(LatestCurveSlot(SystemHistory(), kRingPhase))[i];
}
float SysDelay(int32_t i) {
  return SystemCurve(LatestCurveSlot(SystemHistory(), kRingGroupDelay))[i];
}

double WrappedDifference(double a, double b) {
  double d = a - b;
  return d - 360.0 * std::round(d / 360.0);
}

class SystemResponse : public DriverLoadedTest {
 protected:
  void SetUp() override {
    DriverLoadedTest::SetUp();
    // The microphone on axis, whatever an earlier test left: the legends name its angles.
    ListeningVertical() = 90;
    ListeningHorizontal() = 90;
    ResetSystemHistory();
    for (int32_t s = 0; s < kSystemHistoryRecords; s++)
      std::memset(SystemPlotHistory[s], 0, sizeof(float) * 770);
    for (int32_t k = 0; k < 10; k++) {
      SystemComponentLegends[k][0] = SystemSolverLegends[k][0] = '\0';
      SystemWindowNameLegends[k][0] = '\0';
    }
  }

  // A two-way: a fourth-order low-pass ladder (L1, C1, L2, C2) into the woofer element on net
  // 3 and its high-pass mirror (C3, L3, C4, L4) into the tweeter element on net 5; slots 1 and
  // 2 read nets 3 and 5 with driver kinds 1 and 4.
  static void BuildTwoWay() {
    CadNodeCount = 6;
    AddInput(1);
    AddRL(1, 2, kDcr, kL1);
    AddC(2, 0, kC1);
    AddRL(2, 3, kDcr, kL2);
    AddC(3, 0, kC2);
    const int32_t w = AddElement(kCadDriver, 3, 0);
    CadElements[w]->driver_kind = 1;
    AddC(1, 4, kC3);
    AddRL(4, 0, kDcr, kL3);
    AddC(4, 5, kC4);
    AddRL(5, 0, kDcr, kL4);
    const int32_t t = AddElement(kCadDriver, 5, 0);
    CadElements[t]->driver_kind = 4;
    AddGround(0);
    SetTrace(0, "3");
    SetTrace(1, "5");
    SystemDriverSlots.driver_kinds[0] = 1;
    SystemDriverSlots.driver_kinds[1] = 4;
    SystemDriverSlots.polar_angle_indexes[0] = 37;
    SystemDriverSlots.polar_angle_indexes[1] = 37;
  }

  // The ladder voltages at f: the low-pass and high-pass outputs behind the system's source.
  struct Ways {
    Cd low;
    Cd high;
  };
  static Ways LadderAt(double f) {
    const double r = 8.0;
    // Low-pass, from the load back: Z3 = R || C2, Z2 = L2 + Z3, Zb = C1 || Z2, Zlp = L1 + Zb.
    auto coil = [f](double l) { return double(kDcr) + ZL(f, l); };
    const Cd z3 = Parallel(r, ZC(f, kC2)), z2 = coil(kL2) + z3, zb = Parallel(ZC(f, kC1), z2),
             zlp = coil(kL1) + zb;
    const Cd h5 = Parallel(r, coil(kL4)), h4 = ZC(f, kC4) + h5, hb = Parallel(coil(kL3), h4),
             zhp = ZC(f, kC3) + hb;
    const Cd zin = Parallel(zlp, zhp);
    const Cd v1 = zin / (zin + kSystemResponseSystemSource);
    const Cd low = v1 * (zb / zlp) * (z3 / z2);
    const Cd high = v1 * (hb / zhp) * (h5 / h4);
    return {low, high};
  }

  static constexpr float kDcr = 0.01f;  // ohm, each coil's series resistance
  // Fourth-order Linkwitz-Riley ladders for 8 ohm at 2 kHz (omega0 = 2 pi x 2000): the
  // normalised low-pass L 1.8856, C 1.5910, L 0.9428, C 0.35355 and its high-pass dual.
  static constexpr float kL1 = 1.2003f, kC1 = 15.824f, kL2 = 0.6001f, kC2 = 3.5164f;  // mH, uF
  static constexpr float kC3 = 5.274f, kL3 = 0.4001f, kC4 = 10.549f, kL4 = 1.8004f;
};

// Mode 1 with flat 90 dB drivers of 8 ohm: each way alone (the other slot off) and the sum
// against the ladder computed here; the group delay against -d(phase)/d(omega) of the same
// closed form, grid point 0 included.
TEST_F(SystemResponse, TwoWayLadderAgainstItsClosedForm) {
  BuildTwoWay();
  SetDriver(1, [](double) { return Cd(1.0, 0.0); }, "90", {8.0, 0.0});
  SetDriver(4, [](double) { return Cd(1.0, 0.0); }, "90", {8.0, 0.0});
  ResponsePlotMode = kPlotHorizontalMeasured;
  struct Case {
    int32_t low_on;
    int32_t high_on;
  };
  for (const Case c : {Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
    SystemDriverSlots.on_flags[0] = c.low_on;
    SystemDriverSlots.on_flags[1] = c.high_on;
    ASSERT_EQ(SolveSystemResponse(1), 0) << (Messages().empty() ? "" : Messages()[0]);
    for (int32_t i = 0; i < kGridPoints; i++) {
      const Ways w = LadderAt(FrequencyGrid[i]);
      const Cd h = (c.low_on ? w.low : Cd(1e-13, 1e-13)) + (c.high_on ? w.high : Cd(1e-13, 1e-13));
      ASSERT_NEAR(SysSpl(i), 20.0 * std::log10(std::abs(h)), 0.01) << i;
      ASSERT_LT(std::abs(WrappedDifference(SysPhase(i), std::arg(h) * kCurveDegreesPerRadian)),
                0.1)
          << i;
      const ComplexPair stored = EnclosureTransferBuffer[i];
      ASSERT_NEAR(stored.re, h.real() + 1e-13, 1e-5 * std::abs(h) + 1e-12);
      ASSERT_NEAR(stored.im, h.imag(), 1e-5 * std::abs(h) + 1e-12);
    }
  }
  // The sum's group delay: -d arg H / d omega of the closed form over each grid step (the
  // secant of its phase between the step's two frequencies), in ms.
  auto arg = [](double x) {
    const Ways w = LadderAt(x);
    return std::arg(w.low + w.high);
  };
  int32_t checked = 0;
  for (int32_t i = 1; i < kGridPoints; i++) {
    const double f0 = FrequencyGrid[i - 1], f1 = FrequencyGrid[i];
    double d = arg(f1) - arg(f0);
    d -= 2.0 * M_PI * std::round(d / (2.0 * M_PI));
    const double truth = -d / (2.0 * M_PI * (f1 - f0)) * 1000.0;
    if (truth < 0.05) continue;
    ASSERT_NEAR(SysDelay(i), truth, 0.01 * truth) << f1 << " Hz";
    checked++;
  }
  EXPECT_GT(checked, 100);
  EXPECT_EQ(SysDelay(0), SysDelay(1));
}

// The system solve against the crossover's driver-loaded solve of the same network and drivers
// in the modes that use no listening-geometry factor. The sources differ: 0.001 ohm against 10
// micro-ohm, 0.0011 dB on 8 ohm at most, so 0.002 dB and 0.02 degrees.
TEST_F(SystemResponse, AgreesWithTheCrossoverSolve) {
  BuildTwoWay();
  auto woofer = [](double f) { return Cd(1.0, 0.0) / Cd(1.0, f / 2500.0); };
  auto tweeter = [](double f) { return Cd(0.0, f / 1500.0) / Cd(1.0, f / 1500.0); };
  SetDriver(1, woofer, "88", {8.0, 0.0});
  SetDriver(4, tweeter, "92.5", {8.0, 0.0});
  for (const int32_t kind : {1, 4})
    for (int32_t q = 0; q < kPolarAngles; q++) {
      const double tilt = std::abs(q - 18) * (kind == 1 ? 0.2 : 0.5);
      SetPolarSlot(kind, kPolarHorizontalBase + q, [&](int32_t i) { return -tilt - i * 0.004; },
                   [&](int32_t i) { return q * 3.0 - i * 0.1; });
      SetPolarSlot(kind, kPolarVerticalBase + q, [&](int32_t i) { return -2.0 * tilt; },
                   [&](int32_t) { return -q * 2.0; });
    }
  SystemDriverSlots.polar_angle_indexes[0] = 12;
  SystemDriverSlots.polar_angle_indexes[1] = 37;
  ListeningWindowIndex = 6;
  // 20 log10((8 + 0.001) / (8 + 0.00001)) on the lowest load the source meets.
  EXPECT_LT(20.0 * std::log10((8.0 + kSystemResponseSystemSource) / (8.0 + 1e-5)), 0.0011);
  for (const int32_t mode : {0, 1, 3, 6, 7, 8, 9}) {
    ResponsePlotMode = mode;
    ASSERT_EQ(SolveCadSplResponse(1), 0) << mode;
    ASSERT_EQ(SolveSystemResponse(1), 0) << mode;
    ASSERT_TRUE(Messages().empty());
    for (int32_t i = 0; i < kGridPoints; i++) {
      ASSERT_NEAR(SysSpl(i), Spl(i), 0.002) << "mode " << mode << " at " << i;
      ASSERT_LT(std::abs(WrappedDifference(SysPhase(i), Phase(i))), 0.02)
          << "mode " << mode << " at " << i;
    }
  }
}

std::vector<std::vector<float>> SystemRecords() {
  std::vector<std::vector<float>> all;
  for (int32_t s = 0; s < kSystemHistoryRecords; s++)
    all.emplace_back(SystemPlotHistory[s], SystemPlotHistory[s] + 770);
  return all;
}

std::vector<ComplexPair> TransferCopy() {
  return std::vector<ComplexPair>(EnclosureTransferBuffer, EnclosureTransferBuffer + kGridPoints);
}

bool SameTransfer(const std::vector<ComplexPair>& a) {
  return std::memcmp(a.data(), EnclosureTransferBuffer, sizeof(ComplexPair) * kGridPoints) == 0;
}

// Every refusal and failure: result 1, one box with its text, no record, legend, ring index or
// transfer value touched; the same from the power page's sweep.
TEST_F(SystemResponse, FailuresWriteNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"sound power mode", [] { ResponsePlotMode = kPlotAnsiSoundPower; },
       kSystemOptionNotImplemented},
      {"listening window mode", [] { ResponsePlotMode = kPlotAnsiListenWindow; },
       kSystemOptionNotImplemented},
      {"no driver type",
       [] {
         SystemDriverSlots.driver_kinds[0] = 0;
         SystemDriverSlots.driver_kinds[1] = 0;
       },
       kDriverTypeNotNominated},
      {"variable resistor", [] { AddElement(kCadVariableResistorH, 1, 0, {{0, 8.0f}}); },
       kSystemVariableElementsRefused},
      // A floating section: an inductor between two nets that touch nothing else.
      {"floating section", [] { AddRL(7, 8, kDcr, 1.0f); },
       "Please reconnect network differently 1"},
  };
  for (const Case& c : cases) {
    ClearCad();
    BuildTwoWay();
    SetDriver(1, [](double) { return Cd(1.0, 0.0); }, "90", {8.0, 0.0});
    SetDriver(4, [](double) { return Cd(1.0, 0.0); }, "90", {8.0, 0.0});
    ResponsePlotMode = kPlotHorizontalMeasured;
    ASSERT_EQ(SolveSystemResponse(1), 0);
    for (int32_t i = 0; i < kGridPoints; i++) EnclosureTransferBuffer[i] = {0.25f, -0.5f};
    plat::ClearMessageBoxRecord();
    c.arrange();
    const auto records = SystemRecords();
    const auto transfer = TransferCopy();
    const std::string legend = SystemComponentLegends[1], beam = SystemWindowNameLegends[1];
    int32_t indexes[kCadRingCount];
    std::memcpy(indexes, SystemRingIndexes, sizeof indexes);
    EXPECT_EQ(SolveSystemResponse(1), 1) << c.name;
    const auto shown = Messages();
    ASSERT_EQ(shown.size(), 1u) << c.name;
    EXPECT_EQ(shown[0], c.message) << c.name;
    EXPECT_TRUE(SystemRecords() == records) << c.name;
    EXPECT_TRUE(SameTransfer(transfer)) << c.name;
    EXPECT_EQ(std::memcmp(indexes, SystemRingIndexes, sizeof indexes), 0) << c.name;
    EXPECT_EQ(SystemWindowNameLegends[1], beam) << c.name;
    EXPECT_EQ(SystemComponentLegends[1], legend) << c.name;
    // The power page's sweep refuses alike.
    plat::ClearMessageBoxRecord();
    SystemResponseSweep sweep;
    EXPECT_EQ(sweep.Prepare(), 1) << c.name;
    ASSERT_EQ(Messages().size(), 1u) << c.name;
    EXPECT_EQ(Messages()[0], c.message) << c.name;
    EXPECT_TRUE(SystemRecords() == records) << c.name;
    EXPECT_TRUE(SameTransfer(transfer)) << c.name;
  }
}

// The rings as six solves see them, with and without "Disable History", and store flag 0.
TEST_F(SystemResponse, RingsLegendsAndSnapshot) {
  BuildTwoWay();
  SetDriver(1, [](double) { return Cd(1.0, 0.0); }, "90", {8.0, 0.0});
  SetDriver(4, [](double) { return Cd(1.0, 0.0); }, "90", {8.0, 0.0});
  ResponsePlotMode = kPlotHorizontalMeasured;
  ListeningDistanceMm() = 2000;
  struct Case {
    int32_t disable;
    int32_t solves;
    int32_t spl_index_after;  // the SPL, phase and group delay indexes
    int32_t latest_spl;       // the record of the latest SPL curve
  };
  for (const Case c : {Case{0, 6, 1, 0}, Case{0, 4, 4, 3}, Case{1, 6, 0, 0}}) {
    ResetSystemHistory();
    for (int32_t s = 0; s < kSystemHistoryRecords; s++)
      std::memset(SystemPlotHistory[s], 0, sizeof(float) * 770);
    SystemDisableHistory = c.disable;
    for (int32_t n = 0; n < c.solves; n++) {
      SystemDriverSlots.polar_angle_indexes[0] = 30 + n;
      SystemDriverSlots.on_flags[1] = n % 2;
      ASSERT_EQ(SolveSystemResponse(1), 0);
    }
    EXPECT_EQ(SystemRingIndexes[kRingSpl], c.spl_index_after);
    EXPECT_EQ(SystemRingIndexes[kRingPhase], c.spl_index_after);
    EXPECT_EQ(SystemRingIndexes[kRingGroupDelay], c.spl_index_after);
    EXPECT_EQ(SystemRingIndexes[kRingImpedance], 0);
    const int32_t s = c.latest_spl;
    EXPECT_EQ(LatestCurveSlot(SystemHistory(), kRingSpl), s);
    EXPECT_EQ(LatestCurveSlot(SystemHistory(), kRingPhase), 5 + s);
    EXPECT_EQ(LatestCurveSlot(SystemHistory(), kRingGroupDelay), 20 + s);
    // The last solve's slot state, legends and pens (pens 0, 1, 4 without "Cycle Colour").
    EXPECT_EQ(SlotAngleSnapshot[0][s], 30 + c.solves - 1);
    EXPECT_EQ(SystemCurve(s)[kCurveTraceOnWord + 1], float((c.solves - 1) % 2));
    EXPECT_EQ(SystemCurve(s)[kCurveTraceOnWord], 1.0f);
    EXPECT_STREQ(SystemWindowNameLegends[s], "Single Beam");
    EXPECT_STREQ(SystemSolverLegends[s], "Mx=0 deg, My=0 deg, Mz=200.0 cm");
    EXPECT_EQ(SystemCurve(s)[kCurvePenWord], float(PenColourTable[1].red));
    EXPECT_EQ(SystemCurve(20 + s)[kCurvePenWord + 1], float(PenColourTable[5].green));
  }
  // Store flag 0: the transfer only, no record and no index.
  SystemDisableHistory = 0;
  const auto records = SystemRecords();
  const int32_t index = SystemRingIndexes[kRingSpl];
  for (int32_t i = 0; i < kGridPoints; i++) EnclosureTransferBuffer[i] = {0.0f, 0.0f};
  ASSERT_EQ(SolveSystemResponse(0), 0);
  EXPECT_TRUE(SystemRecords() == records);
  EXPECT_EQ(SystemRingIndexes[kRingSpl], index);
  EXPECT_NE(EnclosureTransferBuffer[100].re, 0.0f);
}

// Record inputs a file can carry: an efficiency text that does not parse counts 0 dB (gain
// 10^-4.5 with the SPL data flag on); an impedance of 0 + 0j at a grid point is a short and
// leaves no NaN anywhere.
TEST_F(SystemResponse, RecordInputsFromFiles) {
  BuildTwoWay();
  SetDriver(1, [](double) { return Cd(1.0, 0.0); }, "abc", {8.0, 0.0});
  SetDriver(4, [](double) { return Cd(1.0, 0.0); }, "90", {8.0, 0.0});
  SystemDriverSlots.on_flags[1] = 0;
  ResponsePlotMode = kPlotHorizontalMeasured;
  ASSERT_EQ(SolveSystemResponse(1), 0);
  for (const int32_t i : {0, 200, 500}) {
    const Ways w = LadderAt(FrequencyGrid[i]);
    EXPECT_NEAR(SysSpl(i), 20.0 * std::log10(std::abs(w.low * std::pow(10.0, -4.5))), 0.01);
  }
  SystemDriverSlots.on_flags[1] = 1;
  for (const int32_t kind : {1, 4}) {
    RecordOfKind(kind).curves.impedance_real[300] = 0.0f;
    RecordOfKind(kind).curves.impedance_imag[300] = 0.0f;
  }
  ASSERT_EQ(SolveSystemResponse(1), 0);
  for (int32_t i = 0; i < kGridPoints; i++) {
    ASSERT_TRUE(std::isfinite(SysSpl(i)) && std::isfinite(SysPhase(i)) &&
                std::isfinite(SysDelay(i)))
        << i;
    ASSERT_TRUE(std::isfinite(EnclosureTransferBuffer[i].re) &&
                std::isfinite(EnclosureTransferBuffer[i].im))
        << i;
  }
}

ComplexPair NoEdgeDiffraction(int32_t, int32_t, int32_t) {
  return {1.0f, 0.0f};
}

// One flat POINT driver heard on axis at 1, 2 and 4 m with "Include ALL Acoustic Delays": the
// response is the driver's path delay and nothing else, so its group delay is r / c at every
// grid point up to 100 kHz. The phase of the path alone turns by more than the unwrap's limit
// per grid step above about 11 kHz at 1 m: differenced as it is, it aliased to -4 ms there.
TEST_F(SystemResponse, GroupDelayOfALongPathIsThePathsDelayUpToTheTopOfTheGrid) {
  const DriverPathFactorHooks saved = InstalledDriverPathFactorHooks();
  InstallDriverPathFactorHooks({ComputeDriverDirectResponse, NoEdgeDiffraction});
  ResetListeningSetup();
  for (int32_t i = 0; i < kGridPoints; i++)
    FrequencyGrid[i] = static_cast<float>(10.0 * std::pow(10000.0, i / 749.0));
  PlaceParts({{15, -1, 1}, {14, 1, 0}, {18, 0, -1}});
  CadElements[1]->driver_kind = 1;
  SetDriver(1, [](double) { return Cd(1.0, 0.0); }, "90", {8.0, 0.0});
  SetTrace(0, "1");
  SystemDriverSlots.driver_kinds[0] = 1;
  for (int32_t k = 1; k < kCadTraceSlots; k++) SystemDriverSlots.on_flags[k] = 0;
  PlaceSlot(1, 250.0f, 550.0f);
  ResponsePlotMode = kPlotOffAxisFiltered;
  for (const int32_t distance_mm : {1000, 2000, 4000}) {
    ListeningDistanceMm() = distance_mm;
    const MicrophoneCm l = ComputeMicrophonePosition();
    const double r = std::sqrt(std::pow(l.x - 25.0, 2) + std::pow(l.y - 55.0, 2) + l.z * l.z);
    const double delay_ms = r / kSoundSpeedCm * 1000.0;
    ResetSystemHistory();
    ASSERT_EQ(SolveSystemResponse(1), 0) << distance_mm;
    EXPECT_TRUE(Messages().empty());
    for (int32_t i = 0; i < kGridPoints; i++)
      ASSERT_NEAR(SysDelay(i), delay_ms, 0.01 * delay_ms)
          << distance_mm << " mm at " << FrequencyGrid[i] << " Hz";
  }
  InstallDriverPathFactorHooks(saved);
}

// The power page's sweep of directions on the two-way ladder in "Off-Axis SPL+Dif+Flt", POINT,
// all delays, no baffle edges (F = 1): the woofer at Y = 20 cm and the tweeter at 40 cm, each
// direction's H = low x 100/r1 e^(-jkr1) + high x 100/r2 e^(-jkr2), r from the geometry,
// from the one network solve Prepare keeps (another solve run in between does not matter).
TEST_F(SystemResponse, SweepOfDirectionsAgainstTheLadderAndItsPathsToEachDirection) {
  const DriverPathFactorHooks saved = InstalledDriverPathFactorHooks();
  InstallDriverPathFactorHooks({ComputeDriverDirectResponse, NoEdgeDiffraction});
  ResetListeningSetup();
  BuildTwoWay();
  SetDriver(1, [](double) { return Cd(1.0, 0.0); }, "90", {8.0, 0.0});
  SetDriver(4, [](double) { return Cd(1.0, 0.0); }, "90", {8.0, 0.0});
  PlaceSlot(1, 250.0f, 200.0f);
  PlaceSlot(2, 250.0f, 400.0f);
  ResponsePlotMode = kPlotOffAxisFiltered;
  SystemResponseSweep sweep;
  ASSERT_EQ(sweep.Prepare(), 0) << (Messages().empty() ? "" : Messages()[0]);
  ASSERT_EQ(SolveNetworkAtGridPoint(3), kBinSolved);  // leaves point 3's solution in the engine
  struct Direction {
    int32_t vertical, horizontal;
  };
  for (const Direction d : {Direction{90, 0}, {0, 90}, {125, 60}, {180, 180}, {90, 90}}) {
    ListeningVertical() = d.vertical;
    ListeningHorizontal() = d.horizontal;
    const MicrophoneCm l = ComputeMicrophonePosition();
    const double r1 = std::sqrt(std::pow(l.x - 25.0, 2) + std::pow(l.y - 20.0, 2) + l.z * l.z);
    const double r2 = std::sqrt(std::pow(l.x - 25.0, 2) + std::pow(l.y - 40.0, 2) + l.z * l.z);
    sweep.SolveDirection();
    for (int32_t i = 0; i < kGridPoints; i++) {
      const double f = FrequencyGrid[i];
      const Ways w = LadderAt(f);
      const Cd a = w.low * PointSource(f, r1), b = w.high * PointSource(f, r2);
      const Cd got = AsCd(EnclosureTransferBuffer[i]);
      ASSERT_LT(std::abs(got - (a + b)), 1e-4 * (std::abs(a) + std::abs(b)) + 1e-12)
          << d.vertical << "/" << d.horizontal << " deg at " << f << " Hz";
      ASSERT_EQ(EnclosureTransferFrequencies[i], FrequencyGrid[i]);
    }
  }
  EXPECT_TRUE(Messages().empty());
  InstallDriverPathFactorHooks(saved);
}

}  // namespace
}  // namespace kv::solver_test
