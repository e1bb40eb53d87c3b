// SolveCadImpedance: the input impedance of driver-loaded networks against an independent
// impedance computation, a Zobel-compensated driver, the variable elements, PPDR, the driver
// record a kind selects, and the failures.
#include "crossover/solver/input_impedance_solve.h"

#include <gtest/gtest.h>

#include "crossover/solver/tests/driver_loaded_support.h"
#include "numerics/constants.h"

namespace kv::solver_test {
namespace {

class InputImpedance : public DriverLoadedTest {
 protected:
  static Cd Z(int32_t i) { return {ComplexImpedanceCurve[i].re, ComplexImpedanceCurve[i].im}; }
  static float Magnitude(int32_t i) { return CadCurve(LatestCurveSlot(kRingImpedance))[i]; }
  static float PhaseOf(int32_t i) { return CadCurve(LatestCurveSlot(kRingImpedancePhase))[i]; }
  static float Ppdr(int32_t i) { return CadCurve(LatestCurveSlot(kRingPpdr))[i]; }
  static void ExpectImpedance(const std::function<Cd(double)>& want, double rel) {
    for (int32_t i = 0; i < kGridPoints; i++) {
      const Cd z = want(FrequencyGrid[i]);
      ASSERT_NEAR(Magnitude(i), std::abs(z), rel * std::abs(z)) << FrequencyGrid[i];
      ASSERT_LT(std::abs(Z(i) - z), rel * std::abs(z)) << FrequencyGrid[i];
      ASSERT_NEAR(PhaseOf(i), std::arg(z) * kCurveDegreesPerRadian, 0.02) << FrequencyGrid[i];
    }
  }
};

// An 8 ohm driver model (6.4 ohm and 0.5 mH) behind a second-order low-pass: Z = R + jwL +
// (1/(jwC) || Zd), computed here from the element impedances.
TEST_F(InputImpedance, DriverBehindASecondOrderLowPass) {
  const DriverModel driver{6.4, 0.5};
  PlaceParts({{15, -1, 1},
              {5, 1, 2, {{0, 0.25f}, {1, 1.5f}}},
              {3, 2, 0, {{2, 12}}},
              {14, 2, 0},
              {18, 0, -1}});
  FillDriverCurves(RecordOfKind(0), driver);
  SolveCadImpedance();
  EXPECT_TRUE(Messages().empty());
  ExpectImpedance([&](double f) { return 0.25 + ZL(f, 1.5) + Parallel(ZC(f, 12), driver.Z(f)); },
                  2e-4);
}

// A driver of Re = 8 ohm and Le = 1.5 mH with its Zobel (8 ohm in series with Le / Re^2 =
// 23.4375 uF) is a pure 8 ohm at every frequency; PPDR with Rref = 8 ohm is 20.
TEST_F(InputImpedance, ZobelCompensatedDriverIsFlat) {
  PlaceParts({{15, -1, 1}, {14, 1, 0}, {7, 1, 0, {{0, 8.0f}, {2, 23.4375f}}}, {18, 0, -1}});
  CadElements[1]->driver_kind = 2;
  FillDriverCurves(RecordOfKind(2), {8.0, 1.5});
  CadReferenceResistance = 8.0f;
  SolveCadImpedance();
  for (int32_t i = 0; i < kGridPoints; i++) {
    ASSERT_NEAR(Magnitude(i), 8.0, 8.0 * 2e-4) << FrequencyGrid[i];
    ASSERT_NEAR(PhaseOf(i), 0.0, 0.02) << FrequencyGrid[i];
    ASSERT_NEAR(Ppdr(i), 20.0, 0.02) << FrequencyGrid[i];
  }
}

// The impedance keeps its digits from milli-ohms to kilo-ohms, and behind an amplifier input
// (1 megohm) as well.
TEST_F(InputImpedance, ResistiveLoadsAcrossTheRange) {
  for (float r : {0.01f, 1.0f, 8.0f, 120.0f, 4700.0f, 100000.0f}) {
    ClearCad();
    PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, r}}}, {18, 0, -1}});
    SolveCadImpedance();
    for (int32_t i : {0, 374, 749}) {
      EXPECT_NEAR(Magnitude(i), r, 1e-4 * r) << r;
      EXPECT_NEAR(PhaseOf(i), 0.0, 1e-3) << r;
    }
  }
  ClearCad();
  PlaceParts(
      {{15, -1, 1}, {21, 1, 2, {{0, 2}, {1, 1}, {2, 0.1f}}}, {1, 2, 0, {{0, 8}}}, {18, 0, -1}});
  SolveCadImpedance();
  EXPECT_NEAR(Magnitude(100), 1e6, 1e6 * 1e-3);
}

// Short and open states, the variable elements (no milli-henry scaling), and a driver of kind 3
// taking the midrange record's curves.
TEST_F(InputImpedance, ElementCasesAtOneKilohertz) {
  FrequencyGrid[0] = 1000.0f;
  FillDriverCurves(RecordOfKind(3), {3.0, 0.0});
  struct Case {
    const char* name;
    CircuitPart part;
    int32_t driver_kind;
    Cd want;
  };
  const Case cases[] = {
      {"short resistor", {1, 1, 0, {{0, 8}, {14, 1}}}, 0, Cd(0, 0)},  // exact: no 1e-4 ohm
      {"variable L", {19, 1, 0, {{0, 0.01f}, {1, 0.5f}}}, 0, Cd(0, 0.01 * std::sqrt(6283.185307))},
      {"variable R", {16, 1, 0, {{0, 0.001f}, {1, 1.0f}}}, 0, Cd(kv::kExactTwoPi, 0)},
      {"driver of kind 3", {14, 1, 0}, 3, Cd(3.0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    PlaceParts({{15, -1, 1}, c.part, {18, 0, -1}});
    CadElements[1]->driver_kind = c.driver_kind;
    SolveCadImpedance();
    EXPECT_LT(std::abs(Z(0) - c.want), 1e-4 * std::abs(c.want) + 1e-7);
  }
}

TEST(Ppdr, FigureOfMagnitudeAndPhase) {
  EXPECT_FLOAT_EQ(PpdrFigure(8.0f, 8.0f, 0.0f), 20.0f);
  EXPECT_FLOAT_EQ(PpdrFigure(8.0f, 4.0f, -45.0f), 112.0f);
  EXPECT_FLOAT_EQ(PpdrFigure(5.4f, 2.7f, 30.0f), 20.0f * 2.0f * 2.2f);
}

// A singular network: one warning, the earlier points kept, no pen or index moved.
TEST_F(InputImpedance, SingularNetworkStopsWithoutAdvancing) {
  PlaceParts({{15, -1, 1}, {21, 1, 2, {{0, 2}, {1, 1}, {2, 0}}}, {1, 2, 0, {{0, 8}}}, {18, 0, -1}});
  CadRingIndices[kRingImpedance] = 2;
  SolveCadImpedance();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Please reconnect network differently 0"});
  EXPECT_EQ(CadRingIndices[kRingImpedance], 2);
  EXPECT_EQ(CadCurve(12)[kCurvePenWord + 3], 0.0f);
}

// An input net that carries nothing draws no current: the warning, and nothing advances.
TEST_F(InputImpedance, InputWithoutLoadIsAboveTheLimit) {
  PlaceParts({{15, -1, 1}, {1, 2, 0, {{0, 8}}}, {18, 0, -1}});
  SolveCadImpedance();
  EXPECT_EQ(Messages(), std::vector<std::string>{kImpedanceAboveLimit});
  EXPECT_EQ(CadRingIndices[kRingImpedance], 0);
}

}  // namespace
}  // namespace kv::solver_test
