// The system input impedance against impedances computed here, its PPDR, its refusals and
// its failures.
#include "system/solver/system_impedance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "crossover/solver/tests/driver_loaded_support.h"
#include "system/solver/system_history.h"

namespace kv::solver_test {
namespace {

// Re + jwLe and the motional parallel Rm, Lm, Cm: 6 ohm, 0.4 mH; 30 ohm, 12 mH, 350 uF.
Cd DriverZ(double f) {
  const double w = kOmegaPerHz * f;
  const Cd motional = 1.0 / (1.0 / 30.0 + 1.0 / Cd(0.0, w * 12e-3) + Cd(0.0, w * 350e-6));
  return 6.0 + Cd(0.0, w * 0.4e-3) + motional;
}

float SysZ(int32_t i) {
  return SystemCurve(LatestCurveSlot(SystemHistory(), kRingImpedance))[i];
}
float SysZPhase(int32_t i) {
  return SystemCurve(LatestCurveSlot(SystemHistory(), kRingImpedancePhase))[i];
}
float SysPpdr(int32_t i) {
  return SystemCurve(LatestCurveSlot(SystemHistory(), kRingPpdr))[i];
}

class SystemImpedance : public DriverLoadedTest {
 protected:
  void SetUp() override {
    DriverLoadedTest::SetUp();
    ResetSystemHistory();
    for (int32_t s = 0; s < kSystemHistoryRecords; s++)
      std::memset(SystemPlotHistory[s], 0, sizeof(float) * 770);
    CadNodeCount = 4;
  }
};

// The driver behind a second-order low-pass (series L 1.5 mH with 0.2 ohm, shunt 12 uF): |Z|
// within 0.01 dB and the phase within 0.1 degree at all 750 points; PPDR by its formula.
TEST_F(SystemImpedance, DriverBehindASecondOrderNetwork) {
  DriverRecord& woofer = RecordOfKind(1);
  for (int32_t i = 0; i < kGridPoints; i++) {
    const Cd z = DriverZ(FrequencyGrid[i]);
    woofer.curves.impedance_real[i] = static_cast<float>(z.real());
    woofer.curves.impedance_imag[i] = static_cast<float>(z.imag());
  }
  AddInput(1);
  AddRL(1, 2, 0.2f, 1.5f);
  AddC(2, 0, 12.0f);
  CadElements[AddElement(kCadDriver, 2, 0)]->driver_kind = 1;
  AddGround(0);
  CadReferenceResistance = 5.4f;
  ASSERT_EQ(SolveSystemImpedance(1), 0);
  ASSERT_TRUE(Messages().empty());
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    const Cd z = 0.2 + ZL(f, 1.5) + Parallel(ZC(f, 12.0), DriverZ(f));
    ASSERT_NEAR(20.0 * std::log10(SysZ(i) / std::abs(z)), 0.0, 0.01) << f;
    const double phase = std::arg(z) * 57.288;
    ASSERT_NEAR(SysZPhase(i), phase, 0.1) << f;
    const double ppdr = 20.0 * (5.4 / std::abs(z)) * (1.0 + std::abs(0.04 * phase));
    ASSERT_NEAR(SysPpdr(i), ppdr, 0.002 * ppdr) << f;
    ASSERT_NEAR(ImpedanceTransferBuffer[i].re, z.real(), 1e-3 * std::abs(z));
    ASSERT_NEAR(ImpedanceTransferBuffer[i].im, z.imag(), 1e-3 * std::abs(z));
  }
  EXPECT_EQ(SystemRingIndexes[kRingImpedance], 1);
  EXPECT_EQ(SystemRingIndexes[kRingPpdr], 1);
  EXPECT_EQ(SystemRingIndexes[kRingSpl], 0);
  // Pens 2, 3 and 13 without "Cycle Colour": the pen table's rows 3, 4 and 14.
  EXPECT_EQ(SystemCurve(10)[kCurvePenWord], float(PenColourTable[3].red));
  EXPECT_EQ(SystemCurve(70)[kCurvePenWord + 2], float(PenColourTable[14].blue));
}

// One element across the input: a resistor gives R to 1e-5 relative; variable elements are
// branches: L with p = 1 the reactance P0 x 2 pi f, R with p = 0 the plain P0.
TEST_F(SystemImpedance, SingleElements) {
  struct Case {
    const char* name;
    int32_t type;
    float p0;
    float p;
    std::function<Cd(double)> z;
  };
  const std::vector<Case> cases = {
      {"resistor", kCadResistorV, 8.0f, 0.0f, [](double) { return Cd(8.0, 0.0); }},
      {"variable L, p 1", kCadVariableInductorH, 0.002f, 1.0f,
       [](double f) { return Cd(0.0, 0.002 * kOmegaPerHz * f); }},
      {"variable R, p 0", kCadVariableResistorH, 12.0f, 0.0f, [](double) { return Cd(12.0, 0.0); }},
  };
  for (const Case& c : cases) {
    ClearCad();
    CadNodeCount = 2;
    AddInput(1);
    AddElement(c.type, 1, 0, {{0, c.p0}, {1, c.p}});
    AddGround(0);
    CurrentDriverRecord->impedance_complex_valid = 1;
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(SolveSystemImpedance(1), 0) << c.name;
    ASSERT_TRUE(Messages().empty()) << c.name;
    const double tolerance = c.type == kCadResistorV ? 1e-5 : 1e-4;
    for (int32_t i = 0; i < kGridPoints; i += 7) {
      const Cd z = c.z(FrequencyGrid[i]);
      ASSERT_NEAR(SysZ(i), std::abs(z), tolerance * std::abs(z)) << c.name << " " << i;
    }
  }
}

// Refusals and a singular network: 1, one box, nothing written.
TEST_F(SystemImpedance, FailuresWriteNothing) {
  struct Case {
    const char* name;
    std::function<void()> build;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"current driver without impedance",
       [] {
         AddInput(1);
         AddElement(kCadDriver, 1, 0);
         AddGround(0);
         CurrentDriverRecord->impedance_complex_valid = 0;
       },
       kSystemImpedanceMissing},
      {"singular",
       [] {
         PlaceParts({{15, -1, 1},
                     {21, 1, 2, {{0, 2}, {1, 1}, {2, 0}}},
                     {1, 2, 0, {{0, 8}}},
                     {18, 0, -1}});
         CurrentDriverRecord->impedance_complex_valid = 1;
       },
       "Please reconnect network differently 0"},
  };
  for (const Case& c : cases) {
    ClearCad();
    CadNodeCount = 3;
    c.build();
    for (int32_t s = 0; s < kSystemHistoryRecords; s++)
      for (int32_t w = 0; w < 770; w++) SystemPlotHistory[s][w] = 0.5f;
    for (int32_t i = 0; i < kGridPoints; i++) ImpedanceTransferBuffer[i] = {3.0f, 4.0f};
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(SolveSystemImpedance(1), 1) << c.name;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
    for (int32_t s = 0; s < kSystemHistoryRecords; s++)
      for (int32_t w = 0; w < 770; w++) ASSERT_EQ(SystemPlotHistory[s][w], 0.5f) << c.name;
    for (int32_t i = 0; i < kGridPoints; i++)
      ASSERT_EQ(ImpedanceTransferBuffer[i].re, 3.0f) << c.name;
    EXPECT_EQ(SystemRingIndexes[kRingImpedance], 0) << c.name;
  }
}

}  // namespace
}  // namespace kv::solver_test
