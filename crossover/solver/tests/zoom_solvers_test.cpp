// The zoom crossover and system solvers: known circuits against their closed forms at the zoom
// points, agreement with the main-grid solvers where the two lists meet, every point of every
// slot written, ground symbols and unused nets, the refusals, and the system combinations.
#include "crossover/solver/zoom_solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "crossover/solver/tests/zoom_test_support.h"
#include "numerics/constants.h"
#include "store/preferences.h"

namespace kv::solver_test {
namespace {

constexpr double kZoomDegrees = 57.288;  // the curves' phase scale: radians x 57.288

double DbOf(Cd h) {
  return 10.0 * std::log10(std::norm(h));
}
double PhaseOf(Cd h) {
  return std::atan2(h.imag(), h.real()) * kZoomDegrees;
}

class ZoomSolvers : public ZoomTest {
 protected:
  void SetUp() override {
    ZoomTest::SetUp();
    ResponsePlotMode = kPlotCrossoverOnly;
  }
  // Input on net 1, 8 ohm from 1 to 2, 20 uF from 2 to ground 0, trace 0 on net 2.
  static void PlaceRcLowPass(int32_t grounds = 1) {
    AddInput(1);
    AddR(1, 2, 8.0f);
    AddC(2, 0, 20.0f);
    for (int32_t g = 0; g < grounds; g++) AddGround(0);
    SetTrace(0, "2");
  }
  static Cd RcVoltage(double f) {
    Reference ref;
    ref.nets = 3;
    ref.input = 1;
    ref.Impedance(1, 2, 8.0);
    ref.Impedance(2, 0, ZC(f, 20.0));
    return ref.Solve()[2];
  }
  static std::vector<std::string> Texts() { return Messages(); }
};

// RC low-pass, plot mode 0: level, phase and group delay at the zoom points. The group delay
// of Zc / (Rs + R + Zc) is RC / (1 + (w RC)^2) with w = 2 pi f, read between two points.
TEST_F(ZoomSolvers, RcLowPassMatchesItsClosedForm) {
  PlaceRcLowPass();
  ASSERT_EQ(SolveZoomCadSpl(1), 0);
  const double rc = 8.001 * 20e-6;
  for (int32_t k = 0; k < kGridPoints; k += 7) {
    const double f = LogZoomPoint(100.0, 10000.0, k);
    const Cd h = RcVoltage(f);
    ASSERT_NEAR(Slot(kZoomSplSlot, k), DbOf(h), 2e-3) << k;
    ASSERT_NEAR(Slot(kZoomPhaseSlot, k), PhaseOf(h), 0.02) << k;
    if (k == 0) continue;
    const double fm = std::sqrt(f * LogZoomPoint(100.0, 10000.0, k - 1));
    const double w = kv::kExactTwoPi * fm;
    const double tau_ms = 1000.0 * rc / (1.0 + w * w * rc * rc);
    ASSERT_NEAR(Slot(kZoomGroupDelaySlot, k), tau_ms, 0.01 * tau_ms + 1e-4) << k;
  }
}

// Series R-L into a 10 uF capacitor parallel to a resistive 6-ohm driver: the input impedance
// 0.5 + jwL + (Zc || 6) and, in plot mode 1, the driver node's voltage times the driver's
// response and its sensitivity gain 10^((96 - 90)/20).
TEST_F(ZoomSolvers, RlcWithResistiveDriverMatchesItsClosedForm) {
  SetDriver(0, [](double) { return Cd(0.5, 0.25); }, "96", {6.0, 0.0});
  AddInput(1);
  AddRL(1, 2, 0.5f, 1.0f);
  AddC(2, 0, 10.0f);
  AddElement(kCadDriver, 2, 0);
  AddGround(0);
  SetTrace(0, "2");
  ResponsePlotMode = kPlotHorizontalMeasured;
  ASSERT_EQ(ResetZoomResults(), 0);
  ASSERT_EQ(SolveZoomCadImpedance(1), 0);
  ASSERT_EQ(SolveZoomCadSpl(1), 0);
  const double gain = std::pow(10.0, 6.0 / 20.0);
  for (int32_t k = 0; k < 748; k += 11) {
    const double f = LogZoomPoint(100.0, 10000.0, k);
    const Cd load = Parallel(ZC(f, 10.0), 6.0);
    const Cd z = 0.5 + ZL(f, 1.0) + load;
    ASSERT_NEAR(Slot(kZoomImpedanceSlot, k), std::abs(z), 1e-3 * std::abs(z)) << k;
    ASSERT_NEAR(Slot(kZoomImpedancePhaseSlot, k), PhaseOf(z), 0.02) << k;
    const Cd h = load / (0.001 + z) * Cd(0.5, 0.25) * gain;
    ASSERT_NEAR(Slot(kZoomSplSlot, k), DbOf(h), 2e-3) << k;
    ASSERT_NEAR(Slot(kZoomPhaseSlot, k), PhaseOf(h), 0.02) << k;
  }
}

// With the main grid set to the zoom list, the main-grid solvers and the zoom solvers describe
// the same network at the same frequencies (the last two zoom points repeat point 747 of the
// resampled driver curves, so they are left out).
TEST_F(ZoomSolvers, AgreesWithTheMainSolversWhereTheListsMeet) {
  SetBand(4, 13);  // 20 Hz to 20 kHz
  UpdateZoomFrequencyGrid();
  for (int32_t i = 0; i < kGridPoints; i++) FrequencyGrid[i] = ZoomFrequencyGrid[i];
  SetDriver(0, [](double f) { return Cd(1.0, f / 5000.0); }, "93", {6.0, 0.4});
  AddInput(1);
  AddRL(1, 2, 0.3f, 0.8f);
  AddC(2, 0, 12.0f);
  AddElement(kCadDriver, 2, 0);
  AddGround(0);
  SetTrace(0, "2");
  SystemDriverSlots.polar_angle_indexes[0] = 37;  // on axis: the zoom solves know no polars
  ResponsePlotMode = kPlotHorizontalMeasured;
  ASSERT_EQ(ResetZoomResults(), 0);
  ASSERT_EQ(SolveZoomCadSpl(1), 0);
  ASSERT_EQ(SolveZoomCadImpedance(1), 0);
  ASSERT_EQ(SolveCadSplResponse(0), 0);
  SolveCadImpedance();
  for (int32_t k = 0; k < 748; k++) {
    ASSERT_NEAR(Slot(kZoomSplSlot, k), Spl(k), 0.01) << k;
    ASSERT_NEAR(Slot(kZoomPhaseSlot, k), Phase(k), 0.05) << k;
    ASSERT_NEAR(Slot(kZoomImpedanceSlot, k), CadCurve(LatestCurveSlot(kRingImpedance))[k],
                1e-4 * Slot(kZoomImpedanceSlot, k))
        << k;
    ASSERT_NEAR(Slot(kZoomImpedancePhaseSlot, k), CadCurve(LatestCurveSlot(kRingImpedancePhase))[k],
                0.01)
        << k;
    if (k > 1) {
      ASSERT_NEAR(Slot(kZoomGroupDelaySlot, k), Delay(k), 0.002 + 0.01 * std::abs(Delay(k))) << k;
    }
  }
}

// Every point of the five slots is written, the group delay's point 0 included (it repeats
// point 1), and each slot carries its pen.
TEST_F(ZoomSolvers, EveryPointOfEverySlotIsWritten) {
  PlaceRcLowPass();
  ASSERT_EQ(SolveZoomCadSpl(3), 0);
  ASSERT_EQ(SolveZoomCadImpedance(2), 0);
  for (int32_t s = kZoomSplSlot; s < kZoomSplSlot + kZoomSlotCount; s++)
    for (int32_t k = 0; k < kGridPoints; k++) ASSERT_NE(Slot(s, k), kSentinel) << s << " " << k;
  EXPECT_EQ(Slot(kZoomGroupDelaySlot, 0), Slot(kZoomGroupDelaySlot, 1));
  EXPECT_GT(Slot(kZoomGroupDelaySlot, 0), 0.0f);
  // Slot 35 + n carries curve pen n: row n + 1 of the pen colour table.
  for (int32_t n = 0; n < kZoomSlotCount; n++) {
    const float* curve = CadCurve(kZoomSplSlot + n);
    EXPECT_EQ(curve[kCurvePenWord], float(PenColourTable[n + 1].red)) << n;
    EXPECT_EQ(curve[kCurvePenWord + 1], float(PenColourTable[n + 1].green)) << n;
    EXPECT_EQ(curve[kCurvePenWord + 2], float(PenColourTable[n + 1].blue)) << n;
    EXPECT_EQ(curve[kCurvePenWord + 4], float(PenColourTable[n + 1].style)) << n;
  }
}

// Ground symbols: three on the ground net and one on a net nothing else touches, with unused
// net numbers between, solve as the plain low-pass: a net is a reference net once, however many
// symbols stand on it, and the removal of empty rows ends.
TEST_F(ZoomSolvers, SeveralGroundsOnOneNetAndUnusedNetsSolveOnce) {
  PlaceRcLowPass(3);
  AddGround(5);
  CadNodeCount = 9;
  ASSERT_EQ(SolveZoomCadSpl(1), 0);
  ASSERT_EQ(SolveZoomCadImpedance(1), 0);
  EXPECT_TRUE(Texts().empty());
  for (int32_t k = 0; k < kGridPoints; k += 50) {
    const double f = LogZoomPoint(100.0, 10000.0, k);
    ASSERT_NEAR(Slot(kZoomSplSlot, k), DbOf(RcVoltage(f)), 2e-3) << k;
    const Cd z = 8.0 + ZC(f, 20.0);
    ASSERT_NEAR(Slot(kZoomImpedanceSlot, k), std::abs(z), 1e-3 * std::abs(z)) << k;
  }
}

// A variable R is refused by the SPL solver and computed by the impedance solver as
// R (2 pi f)^n.
TEST_F(ZoomSolvers, VariableResistorRefusedForSplAndSolvedForImpedance) {
  AddInput(1);
  AddElement(kCadVariableResistorH, 1, 0, {{0, 2.0f}, {1, 0.5f}});
  AddGround(0);
  SetTrace(0, "1");
  EXPECT_EQ(SolveZoomCadSpl(1), 1);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0], kVariableElementsRefused);
  EXPECT_EQ(Slot(kZoomSplSlot, 10), kSentinel);
  ASSERT_EQ(SolveZoomCadImpedance(1), 0);
  for (int32_t k = 0; k < kGridPoints; k += 100) {
    const double r = 2.0 * std::sqrt(kv::kExactTwoPi * LogZoomPoint(100.0, 10000.0, k));
    ASSERT_NEAR(Slot(kZoomImpedanceSlot, k), r, 1e-3 * r) << k;
    ASSERT_NEAR(Slot(kZoomImpedancePhaseSlot, k), 0.0, 0.01) << k;
  }
}

// With an amplifier in the network the impedance is still the input's: 10 ohm parallel to the
// amplifier's 1 Mohm input, whatever the amplifier drives.
TEST_F(ZoomSolvers, ImpedanceWithAnAmplifierIsTheInputImpedance) {
  AddInput(1);
  AddR(1, 0, 10.0f);
  AddElement(kCadNonInvertingAmpRight, 1, 2, {{0, 2.0f}, {1, 1.0f}, {2, 0.01f}});
  AddR(2, 0, 8.0f);
  AddGround(0);
  SetTrace(0, "2");
  ASSERT_EQ(SolveZoomCadImpedance(1), 0);
  const double z = 10.0 * 1e6 / (10.0 + 1e6);
  for (int32_t k : {0, 400, 749}) {
    EXPECT_NEAR(Slot(kZoomImpedanceSlot, k), z, 1e-3) << k;
    EXPECT_NEAR(Slot(kZoomImpedancePhaseSlot, k), 0.0, 0.01) << k;
  }
  ASSERT_EQ(SolveZoomCadSpl(1), 0);
  EXPECT_NEAR(Slot(kZoomSplSlot, 100), 20.0 * std::log10(2.0 * 8.0 / 8.01), 2e-3);
}

// Refusals that write nothing: an invalid band (silently, both solvers), and in plot mode 1 a
// driver element on a driver slot while no trace names a driver type.
TEST_F(ZoomSolvers, RefusalsWriteNothing) {
  PlaceRcLowPass();
  SetBand(12, 6);
  EXPECT_EQ(SolveZoomCadSpl(1), 1);
  EXPECT_EQ(SolveZoomCadImpedance(1), 1);
  EXPECT_TRUE(Texts().empty());
  SetBand(6, 12);
  CadElements[AddElement(kCadDriver, 2, 0)]->driver_kind = 2;
  ResponsePlotMode = kPlotHorizontalMeasured;
  EXPECT_EQ(SolveZoomCadSpl(1), 1);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0], kDriverTypeNotNominated);
  for (int32_t s = kZoomSplSlot; s < kZoomSplSlot + kZoomSlotCount; s++)
    EXPECT_EQ(Slot(s, 0), kSentinel) << s;
}

// ---- System solvers -------------------------------------------------------------------------
class ZoomSystemSolvers : public ZoomSolvers {
 protected:
  // Input on net 1, 4 ohm to net 2, a driver of slot kind 1 (8 ohm) from 2 to ground.
  static void PlaceDriverNetwork() {
    AddInput(1);
    AddR(1, 2, 4.0f);
    CadElements[AddElement(kCadDriver, 2, 0)]->driver_kind = 1;
    AddGround(0);
  }
  static Cd DriverNodeVoltage() { return 8.0 / (4.001 + 8.0); }
};

// Without a driver element on a driver slot both refuse with their project message.
TEST_F(ZoomSystemSolvers, RefuseWithoutADriverOnASlot) {
  for (const int32_t kind : {-1, 0}) {
    ClearToEightOhmLoad();
    if (kind == 0) AddElement(kCadDriver, 1, 0);
    EXPECT_EQ(SolveZoomSystemSpl(1), 1);
    EXPECT_EQ(SolveZoomSystemImpedance(1), 1);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], kZoomSystemSplNeedsDriver);
    EXPECT_EQ(Texts()[1], kZoomSystemImpedanceNeedsDriver);
    EXPECT_EQ(Slot(kZoomSplSlot, 5), kSentinel);
    EXPECT_EQ(Slot(kZoomImpedanceSlot, 5), kSentinel);
  }
}

// Codes 1..3: two switched-on traces of kinds 1 and 2 on the same net give V (g1 + g2); the
// three codes write the same slots.
TEST_F(ZoomSystemSolvers, GainCodesWeightEachTraceBySensitivity) {
  SetDriver(1, [](double) { return Cd(3.0, 0.0); }, "96", {8.0, 0.0});
  SetDriver(2, [](double) { return Cd(5.0, 0.0); }, "84", {8.0, 0.0});
  PlaceDriverNetwork();
  SetTrace(0, "2");
  SetTrace(1, "2");
  SystemDriverSlots.driver_kinds[0] = 1;
  SystemDriverSlots.driver_kinds[1] = 2;
  ASSERT_EQ(ResetZoomResults(), 0);
  const double g = std::pow(10.0, 6.0 / 20.0) + std::pow(10.0, -6.0 / 20.0);
  const double expected = DbOf(DriverNodeVoltage() * g);
  std::vector<float> first;
  for (const int32_t code : {1, 2, 3}) {
    ASSERT_EQ(SolveZoomSystemSpl(code), 0);
    EXPECT_NEAR(Slot(kZoomSplSlot, 300), expected, 1e-3) << code;
    std::vector<float> slots;
    for (int32_t s : {kZoomSplSlot, kZoomPhaseSlot, kZoomGroupDelaySlot})
      for (int32_t k = 0; k < kGridPoints; k++) slots.push_back(Slot(s, k));
    if (first.empty()) first = slots;
    EXPECT_EQ(slots, first) << code;
  }
  ASSERT_EQ(SolveZoomSystemImpedance(1), 0);
  EXPECT_NEAR(Slot(kZoomImpedanceSlot, 300), 12.0, 1e-3);
}

// Code 5: a kind-0 trace first adds V x 1 x 1.0, the kind-1 trace V x D1 x g1.
TEST_F(ZoomSystemSolvers, ResponseCodeUsesTheDriversOfEachTrace) {
  SetDriver(1, [](double) { return Cd(2.0, 0.0); }, "96", {8.0, 0.0});
  PlaceDriverNetwork();
  SetTrace(0, "2");
  SetTrace(1, "2");
  SystemDriverSlots.driver_kinds[1] = 1;
  ASSERT_EQ(ResetZoomResults(), 0);
  ASSERT_EQ(SolveZoomSystemSpl(5), 0);
  const double g1 = std::pow(10.0, 6.0 / 20.0);
  EXPECT_NEAR(Slot(kZoomSplSlot, 200), DbOf(DriverNodeVoltage() * (1.0 + 2.0 * g1)), 1e-3);
  // All kinds 0: the nomination message, nothing written.
  FillZoomSlots(kSentinel);
  SystemDriverSlots.driver_kinds[1] = 0;
  EXPECT_EQ(SolveZoomSystemSpl(6), 1);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0], kDriverTypeNotNominated);
  EXPECT_EQ(Slot(kZoomSplSlot, 0), kSentinel);
}

}  // namespace
}  // namespace kv::solver_test
