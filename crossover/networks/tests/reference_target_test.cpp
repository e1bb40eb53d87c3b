// The optimization target: network targets of each alignment against the ideal transfer
// functions, the roll-off and ripples against their closed forms, the outputs, pens and rings
// of the open windows, the imported and flat targets, a singular reference (nothing written,
// the slot index kept), unconnected pins and a shared ground, and the minimum phase against
// the analytic phase of a Butterworth target with hand-worked values of its extension.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "crossover/networks/optimization_target.h"
#include "data/optimizer_target_settings.h"
#include "crossover/networks/reference_generators.h"
#include "crossover/networks/target_min_phase.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/reference_network.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::solver_test {
namespace {

const plat::Hwnd kOpen = reinterpret_cast<plat::Hwnd>(uintptr_t{0x40});

using IdealInReferenceTarget = std::function<double(double x)>;  // |H|^2 at x = f / fc

double Butterworth(double x, int n) {
  return 1.0 / (1.0 + std::pow(x, 2 * n));
}

class TargetTest : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", KV_TEMPLATE_DIR);
    ClearWindowHandleTable();
    ResetCadRings();
    TargetRings = {0, 0, 0};
    SetDefaultOptimizerTargetSettings();
    TargetLevelOffset = 0.0f;
    FilterDesignInputs = {20000.0f, 0.02f, 0.333f, 8.0f};
  }
  void TearDown() override { ClearWindowHandleTable(); }

  // Loads a reference with its generator; `alignment` is what the target sees.
  static void Load(int32_t (*generator)(), int32_t alignment, int32_t type, const char* lp,
                   const char* hp = "500") {
    ReferenceFilterSettings = {alignment, type, "", ""};
    OptimizerTargetSettings.alignment = alignment;
    std::snprintf(ReferenceFilterSettings.low_pass, 11, "%s", lp);
    std::snprintf(ReferenceFilterSettings.high_pass, 11, "%s", hp);
    ASSERT_EQ(generator(), 0) << alignment << " " << type;
  }
  static void Open(int32_t id) { WindowHandleTable[id] = kOpen; }
};

struct IdealCaseInReferenceTarget {
  const char* name;
  int32_t (*generator)();
  int32_t alignment, type;
  const char* lp;
  const char* hp;
  double fc;
  IdealInReferenceTarget ideal;
  double tolerance_db;
};

// Each alignment's network target follows its ideal response where that is above -40 dB; the
// constants of the tables sit a little off the ideal values, which the tolerances allow for.
TEST_F(TargetTest, NetworkTargetsFollowTheIdealResponses) {
  const double bessel_a = 1.3617, bessel_b = 0.618;
  const std::vector<IdealCaseInReferenceTarget> cases = {
      {"Butterworth LP12", GenerateButterworthReference, 3, 1, "1000", "", 1000,
       [](double x) { return Butterworth(x, 2); }, 0.05},
      {"Butterworth LP18", GenerateButterworthReference, 3, 2, "1000", "", 1000,
       [](double x) { return Butterworth(x, 3); }, 0.05},
      {"Butterworth LP24", GenerateButterworthReference, 3, 3, "1000", "", 1000,
       [](double x) { return Butterworth(x, 4); }, 0.05},
      {"Butterworth LP36", GenerateButterworthReference, 3, 22, "1000", "", 1000,
       [](double x) { return Butterworth(x, 6); }, 0.15},
      {"Butterworth HP12", GenerateButterworthReference, 3, 5, "", "1000", 1000,
       [](double x) { return Butterworth(1.0 / x, 2); }, 0.05},
      {"Butterworth HP24", GenerateButterworthReference, 3, 7, "", "1000", 1000,
       [](double x) { return Butterworth(1.0 / x, 4); }, 0.05},
      {"Butterworth active LP12", GenerateButterworthReference, 3, 12, "1000", "", 1000,
       [](double x) { return Butterworth(x, 2); }, 0.05},
      {"Butterworth active LP18", GenerateButterworthReference, 3, 13, "1000", "", 1000,
       [](double x) { return Butterworth(x, 3); }, 0.05},
      {"Butterworth active LP24", GenerateButterworthReference, 3, 14, "1000", "", 1000,
       [](double x) { return Butterworth(x, 4); }, 0.05},
      {"Butterworth active HP12", GenerateButterworthReference, 3, 15, "", "1000", 1000,
       [](double x) { return Butterworth(1.0 / x, 2); }, 0.05},
      {"Butterworth-Type HP18", GenerateButterworthTypeReference, 5, 6, "", "1000", 1000,
       [](double x) { return Butterworth(1.0 / x, 3); }, 0.05},
      {"Linkwitz LP12", GenerateLinkwitzReference, 4, 1, "1000", "", 1000,
       [](double x) { return std::pow(1.0 / (1.0 + x * x), 2); }, 0.05},
      {"Linkwitz active LP24", GenerateLinkwitzReference, 4, 14, "1000", "", 1000,
       [](double x) { return std::pow(Butterworth(x, 2), 2); }, 0.05},
      {"Bessel LP12", GenerateBesselReference, 1, 1, "1000", "", 1000,
       [=](double x) {
         const double re = 1.0 - bessel_b * x * x, im = bessel_a * x;
         return 1.0 / (re * re + im * im);
       },
       0.05},
      {"Qo/Fo LP12 Q 0.7071", GenerateButterworthQoReference, 12, 1, "1000", "", 1000,
       [](double x) { return Butterworth(x, 2); }, 0.05},
      // Bullock with b^2 = 1000 and the All-Pass pair are close to two real poles at fL.
      {"Bullock LP12", GenerateBullockReference, 2, 1, "1000", "", 1000,
       [](double x) { return std::pow(1.0 / (1.0 + x * x), 2); }, 0.05},
      {"All-Pass LP12", GenerateAllPassReference, 0, 1, "1000", "", 1000,
       [](double x) { return std::pow(1.0 / (1.0 + x * x), 2); }, 0.1},
      // The 24-dB/oct pair is the squared second-order Butterworth, -6 dB at its cut-off.
      {"All-Pass LP24", GenerateAllPassReference, 0, 3, "1000", "", 1000,
       [](double x) { return std::pow(Butterworth(x, 2), 2); }, 0.2},
      // The coupled band-pass is the band-pass transform of the second-order Butterworth
      // (centre 1000 Hz, bandwidth 1500 Hz); the active band-pass a high-pass times a low-pass.
      {"Butterworth coupled BP12", GenerateButterworthReference, 3, 9, "2000", "500", 1000,
       [](double x) {
         const double y = (x * x - 1.0) / (x * 1.5);
         return Butterworth(y, 2);
       },
       0.05},
      {"Butterworth active BP12", GenerateButterworthReference, 3, 18, "2000", "500", 1000,
       [](double x) { return Butterworth(0.5 / x, 2) * Butterworth(x / 2.0, 2); }, 0.05},
  };
  for (const IdealCaseInReferenceTarget& c : cases) {
    FilterDesignInputs.qo = 0.7071f;
    Load(c.generator, c.alignment, c.type, c.lp, c.hp);
    ASSERT_EQ(ComputeOptimizationTarget(0), kTargetSolved) << c.name;
    double worst = 0.0;
    for (int32_t k = 0; k < kGridPoints; ++k) {
      const double ideal = 10.0 * std::log10(c.ideal(FrequencyGrid[k] / c.fc));
      if (ideal < -40.0) continue;
      const double dev = OptimizerTargetDb[k] - ideal;
      if (std::fabs(dev) > std::fabs(worst)) worst = dev;
      ASSERT_NEAR(OptimizerTargetDb[k], ideal, c.tolerance_db)
          << c.name << " at " << FrequencyGrid[k] << " Hz";
      ASSERT_FLOAT_EQ(RaisedTargetCurve[k], OptimizerTargetDb[k] + 90.0f);
    }
    RecordProperty(std::string(c.name) + " largest offset dB", std::to_string(worst));
  }
  EXPECT_TRUE(Messages().empty());
}

TEST(TargetShape, RolloffAndRippleClosedForms) {
  // The roll-off power factor in dB: S (log f - log From) inside, 0 below, the To value above.
  struct Case {
    double f, from, to, s, db;
  };
  for (const Case& c :
       {Case{50, 100, 1000, 10, 0.0}, Case{100, 100, 1000, 10, 0.0},
        Case{500, 100, 1000, 10, 10 * std::log10(5.0)}, Case{1000, 100, 1000, 10, 10.0},
        Case{5000, 100, 1000, 10, 10.0}, Case{10, 1, 2, 6, 6 * std::log10(2.0)},
        Case{1000, 2000, 500, 10, 10 * std::log10(0.25)}, Case{300, 2000, 500, 10, 0.0}})
    EXPECT_NEAR(10 * std::log10(TargetRolloffFactor(c.f, c.from, c.to, c.s)), c.db, 1e-9)
        << c.f << " " << c.from << " " << c.to;
  // A ripple is |(s^2 + s/q1 + 1)/(s^2 + s/q2 + 1)| at s = j f/fc: q2/q1 at the centre.
  EXPECT_NEAR(TargetRippleDb(500, 500, 0.5, 1.0), 20 * std::log10(2.0), 1e-9);
  EXPECT_NEAR(TargetRippleDb(500, 500, 2.0, 1.0), -20 * std::log10(2.0), 1e-9);
  EXPECT_NEAR(TargetRippleDb(700, 500, 1.0, 1.0), 0.0, 1e-9);
  for (double f : {200.0, 900.0, 3000.0}) {
    const std::complex<double> s(0.0, f / 500.0);
    const double expect =
        20 * std::log10(std::abs((s * s + s / 0.3 + 1.0) / (s * s + s / 1.7 + 1.0)));
    EXPECT_NEAR(TargetRippleDb(f, 500, 0.3, 1.7), expect, 1e-9) << f;
  }
  EXPECT_EQ(TargetRippleDb(500, 0.0, 0.5, 1.0), 0.0);  // no centre: no ripple, never NaN
}

TEST_F(TargetTest, ShapeAddsRolloffRipplesAndOffset) {
  struct Case {
    const char *from, *to, *slope;
    double fc1, q1, q2;
    float offset;
    std::function<double(double)> shape;  // dB added at f
  };
  const std::vector<Case> cases = {
      {"100", "1000", "10", 500, 0.5, 1.0, -3.0f,
       [](double f) {
         const double roll = f <= 100 ? 0 : 10 * std::log10(std::min(f, 1000.0) / 100);
         return roll + TargetRippleDb(f, 500, 0.5, 1.0) - 3.0;
       }},
      // From and To of 0 are 1 Hz and 2 Hz: every grid point gains S log 2.
      {"0", "0", "10", 100, 1.0, 1.0, 0.0f, [](double) { return 10 * std::log10(2.0); }},
      // From above To: the To value above To, 0 at or below it.
      {"2000", "500", "10", 100, 1.0, 1.0, 0.0f,
       [](double f) { return f > 500 ? 10 * std::log10(0.25) : 0.0; }},
  };
  for (const Case& c : cases) {
    Load(GenerateButterworthReference, 3, 1, "10000");
    std::snprintf(OptimizerTargetSettings.shapeFromText, 11, "%s", c.from);
    std::snprintf(OptimizerTargetSettings.shapeToText, 11, "%s", c.to);
    std::snprintf(OptimizerTargetSettings.rollOffText, 11, "%s", c.slope);
    std::snprintf(OptimizerTargetSettings.RippleFrequencyText(0), 12, "%.1f", c.fc1);
    OptimizerTargetSettings.RippleNumeratorQ(0) = float(c.q1);
    OptimizerTargetSettings.RippleDenominatorQ(0) = float(c.q2);
    TargetLevelOffset = c.offset;
    ASSERT_EQ(ComputeOptimizationTarget(0), kTargetSolved);
    for (int32_t k = 0; k < kGridPoints; k += 7) {
      const double f = FrequencyGrid[k];
      const double expect = 10 * std::log10(Butterworth(f / 10000.0, 2)) + c.shape(f);
      ASSERT_NEAR(OptimizerTargetDb[k], expect, 0.02) << c.from << " " << c.to << " " << f;
    }
  }
}

TEST_F(TargetTest, OpenWindowsReceiveCurvesPensAndRings) {
  // The minimum phase places the level on the grid of the system range codes.
  FrequencyRangeCodes[0] = 4;
  FrequencyRangeCodes[1] = 5;
  ComputeSystemFrequencyGrid(4, 5, 600);
  Load(GenerateButterworthReference, 3, 1, "1000");
  // Closed windows: the optimizer target and the raised curve only, no ring moves.
  CadCurveHistory[25][100] = 55.0f;
  ASSERT_EQ(ComputeOptimizationTarget(1), kTargetSolved);
  EXPECT_EQ(CadCurveHistory[25][100], 55.0f);
  EXPECT_EQ(CadRingIndices[kRingTargetSpl], 0);
  EXPECT_EQ(CadRingIndices[kRingTargetPhase], 0);

  for (int32_t id : {int32_t(kWinCadFrequencyDomain), int32_t(kWinSystemFrequencyDomain),
                     int32_t(kWinMlsFrequencyDomain), int32_t(kWinCadOptimizer)})
    Open(id);
  CadRingIndices[kRingTargetSpl] = 4;  // the next write wraps the ring
  ASSERT_EQ(ComputeOptimizationTarget(0), kTargetSolved);
  EXPECT_EQ(CadRingIndices[kRingTargetSpl], 0);
  EXPECT_EQ(TargetRings.system_level, 1);
  EXPECT_EQ(CadRingIndices[kRingTargetPhase], 0);  // mode 0: no minimum phase
  for (int32_t k = 0; k < kGridPoints; k += 50) {
    const double x = FrequencyGrid[k] / 1000.0;
    const float level = OptimizerTargetDb[k];
    EXPECT_EQ(CadCurveHistory[29][k], level);
    EXPECT_EQ(SystemPlotHistory[25][k], level);
    EXPECT_EQ(MeasurementCurveSlots[100][k], level);
    EXPECT_EQ(CrossoverOptimizerCurveSlots[0][k], level);
    EXPECT_EQ(EnclosureTransferBuffer[k].re, level);
    EXPECT_EQ(EnclosureTransferBuffer[k].im, 0.0f);
    // The MLS phase slot: the network's phase, 57.288 degrees per radian.
    const double phase = -std::atan2(std::sqrt(2.0) * x, 1.0 - x * x) * 57.288;
    EXPECT_NEAR(MeasurementCurveSlots[103][k], phase, 0.3) << FrequencyGrid[k];
  }
  const PenEntry cad_pen = PenColourTable[10], sys_pen = PenColourTable[9];
  EXPECT_EQ(CadCurveHistory[29][751], float(cad_pen.red));
  EXPECT_EQ(CadCurveHistory[29][753], float(cad_pen.blue));
  EXPECT_EQ(SystemPlotHistory[25][752], float(sys_pen.green));

  // Mode 1: the minimum phase into the current phase slots, pen 14, phase rings on.
  ASSERT_EQ(ComputeOptimizationTarget(1), kTargetSolved);
  EXPECT_EQ(CadRingIndices[kRingTargetPhase], 1);
  EXPECT_EQ(TargetRings.system_phase, 1);
  EXPECT_EQ(CadCurveHistory[30][751], float(PenColourTable[14].red));
  for (int32_t k = 0; k < kGridPoints; ++k) {
    const double f = FrequencyGrid[k];
    if (f < 100 || f > 5000) continue;
    const double x = f / 1000.0;
    const double phase = -std::atan2(std::sqrt(2.0) * x, 1.0 - x * x) * 57.288;
    ASSERT_NEAR(CadCurveHistory[30][k], phase, 3.0) << f;
    ASSERT_EQ(SystemPlotHistory[30][k], CadCurveHistory[30][k]);
  }
}

TEST_F(TargetTest, FlatAndImportedTargetsKeepTheirPhase) {
  Open(kWinCadFrequencyDomain);
  Open(kWinSystemFrequencyDomain);
  for (int32_t k = 0; k < kGridPoints; ++k) ComplexScratchBuffer[k] = {0.0f, 0.0f};
  OptimizerTargetSettings.alignment = 15;
  TargetLevelOffset = -3.0f;
  std::snprintf(OptimizerTargetSettings.rollOffText, 11, "%s", "20");  // no shape on these paths
  ASSERT_EQ(ComputeOptimizationTarget(1), kTargetSolved);
  for (int32_t k = 0; k < kGridPoints; ++k) {
    ASSERT_EQ(OptimizerTargetDb[k], -3.0f);
    ASSERT_EQ(CadCurveHistory[30][k], 0.0f);
    ASSERT_EQ(SystemPlotHistory[25][k], -3.0f);
  }
  EXPECT_EQ(CadCurveHistory[25][751], float(PenColourTable[10].red));
  EXPECT_EQ(CadCurveHistory[30][752], float(PenColourTable[9].green));
  EXPECT_EQ(CadRingIndices[kRingTargetSpl], 1);
  EXPECT_EQ(CadRingIndices[kRingTargetPhase], 1);
  EXPECT_EQ(TargetRings.system_level, 1);
  EXPECT_EQ(TargetRings.system_phase, 1);

  OptimizerTargetSettings.alignment = 14;
  for (int32_t k = 0; k < kGridPoints; ++k) ComplexScratchBuffer[k] = {float(k) * 0.01f, -float(k)};
  ASSERT_EQ(ComputeOptimizationTarget(0), kTargetSolved);
  for (int32_t k = 0; k < kGridPoints; k += 10) {
    EXPECT_FLOAT_EQ(OptimizerTargetDb[k], float(k) * 0.01f - 3.0f);
    EXPECT_EQ(CadCurveHistory[31][k], -float(k));
    EXPECT_EQ(SystemPlotHistory[31][k], -float(k));
  }
}

// Places a reference element row by hand.
void Row(int32_t k, int32_t type, int32_t n1, int32_t n2, float value = 0.0f) {
  ReferenceNetworkElements[k][kRowType] = type;
  ReferenceNetworkElements[k][kRowNode1] = n1;
  ReferenceNetworkElements[k][kRowNode2] = n2;
  ReferenceNetworkElements[k][kRowNode3] = -1;
  ReferenceNetworkValues[k][0] = value;
}

TEST_F(TargetTest, SingularReferenceWritesNothingAndKeepsTheSlot) {
  Open(kWinCadFrequencyDomain);
  Open(kWinCadOptimizer);
  ClearReferenceTables();
  // The input drives node 1 into a divider; nodes 3 and 4 float, joined by one resistor.
  Row(0, kCadInput, -1, 1);
  Row(1, kCadResistorV, 1, 2, 100.0f);
  Row(2, kCadResistorV, 2, 0, 100.0f);
  Row(3, kCadGround, 0, -1);
  Row(4, kCadResistorV, 3, 4, 50.0f);
  ReferenceNetworkNodeCount = 5;
  ReferenceNetworkOutputNode = 2;
  OptimizerTargetSettings.alignment = 3;
  for (int32_t k = 0; k < kGridPoints; ++k) {
    OptimizerTargetDb[k] = 7.0f;
    CadCurveHistory[25][k] = 7.0f;
    CrossoverOptimizerCurveSlots[0][k] = 7.0f;
    RaisedTargetCurve[k] = 97.0f;
  }
  EXPECT_EQ(ShowOptimizerTarget(), kTargetFailed);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("Please reconnect network differently ", 0), 0u);
  EXPECT_EQ(TargetRings.optimizer_slot, 0);
  EXPECT_EQ(CadRingIndices[kRingTargetSpl], 0);
  for (int32_t k = 0; k < kGridPoints; ++k) {
    ASSERT_EQ(OptimizerTargetDb[k], 7.0f);
    ASSERT_EQ(CadCurveHistory[25][k], 7.0f);
    ASSERT_EQ(CrossoverOptimizerCurveSlots[0][k], 7.0f);
    ASSERT_EQ(RaisedTargetCurve[k], 97.0f);
  }
  // Without the floating pair the same page writes its target and moves the slot on.
  Row(4, 0, 0, 0);
  EXPECT_EQ(ShowOptimizerTarget(), kTargetSolved);
  EXPECT_EQ(TargetRings.optimizer_slot, 1);
  EXPECT_EQ(CrossoverOptimizerCurveSlots[0][kCurveValidWord], 1.0f);
}

// The shape, roll-off and ripple texts are read whole where the target uses them: a text that
// is not one number in its range is named before anything is solved, nothing is written and
// the slot stays; "20x" was the 20 Hz a leading-number read made of it.
TEST_F(TargetTest, RefusedShapeTextsWriteNothing) {
  Open(kWinCadOptimizer);
  struct Case {
    char* field;
    int32_t bytes;
    const char* text;
    const char* message;
  };
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  const Case cases[] = {
      {s.shapeFromText, 11, "20x", "Shape From 20x Out Of Range (0-98686.91 Hz)"},
      {s.shapeToText, 11, "inf", "Shape To inf Out Of Range (0-98686.91 Hz)"},
      {s.rollOffText, 11, "nan", "Roll Off nan Out Of Range (-200-200 dB/dec)"},
      {s.rollOffText, 11, "1e300", "Roll Off 1e+300 Out Of Range (-200-200 dB/dec)"},
      {s.RippleFrequencyText(1), 12, "4", "Ripple 2 Frequency 4 Out Of Range (5-98686.91 Hz)"},
      {s.RippleFrequencyText(2), 12, "1 000", "Ripple 3 Frequency 1 000 Out Of Range (5-98686.91 Hz)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Load(GenerateButterworthReference, 3, 1, "10000");
    CopyFieldText(c.field, size_t(c.bytes), c.text);
    for (int32_t k = 0; k < kGridPoints; ++k) {
      OptimizerTargetDb[k] = 7.0f;
      CrossoverOptimizerCurveSlots[0][k] = 7.0f;
    }
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ShowOptimizerTarget(), kTargetFailed);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(TargetRings.optimizer_slot, 0);
    for (int32_t k = 0; k < kGridPoints; ++k) {
      ASSERT_EQ(OptimizerTargetDb[k], 7.0f);
      ASSERT_EQ(CrossoverOptimizerCurveSlots[0][k], 7.0f);
    }
    SetDefaultOptimizerTargetSettings();
  }
}

// Unconnected pins (-1) index no row, and several grounds on one node count once: the output
// is the divider's, 100 / (200 + source resistance).
TEST_F(TargetTest, UnconnectedPinsAndSharedGround) {
  ClearReferenceTables();
  Row(0, kCadGround, 0, -1);
  Row(1, kCadInput, -1, 1);
  Row(2, kCadResistorV, 1, 2, 100.0f);
  Row(3, kCadResistorV, 2, 0, 100.0f);
  Row(4, kCadGroundLeft, 0, -1);
  Row(5, kCadGroundRight, 0, -1);
  Row(6, kCadResistorV, 2, 3, 100.0f);
  Row(7, kCadResistorV, 3, 0, 100.0f);
  ReferenceNetworkNodeCount = 4;
  OptimizerTargetSettings.alignment = 3;
  for (const auto& [node, gain] : std::vector<std::pair<int32_t, double>>{
           {2, (200.0 / 3.0) / (100.0 + 200.0 / 3.0 + 0.001)},
           {3, 0.5 * (200.0 / 3.0) / (100.0 + 200.0 / 3.0 + 0.001)}}) {
    ReferenceNetworkOutputNode = node;
    ASSERT_EQ(ComputeOptimizationTarget(0), kTargetSolved);
    EXPECT_NEAR(OptimizerTargetDb[300], 20 * std::log10(gain), 1e-3) << node;
  }
  EXPECT_TRUE(Messages().empty());
}

// ---- Minimum phase --------------------------------------------------------------------------

TEST(TargetMinimumPhase, SlopeOrdersFollowTheTypeNames) {
  const std::vector<std::pair<int32_t, TargetSlopeOrders>> cases = {
      {0, {0, 1}},   {8, {1, 1}},   {29, {1, 2}}, {43, {4, 2}}, {44, {2, 4}},
      {45, {16, 0}}, {46, {0, 16}}, {27, {7, 0}}, {19, {3, 3}}, {36, {3, 2}}};
  for (const auto& [type, orders] : cases) {
    EXPECT_EQ(TargetSlopeOrdersOf(type).high, orders.high) << type;
    EXPECT_EQ(TargetSlopeOrdersOf(type).low, orders.low) << type;
  }
}

TEST(TargetMinimumPhase, ExtensionAndFlatLevel) {
  struct Case {
    float start, stop;
    double d;  // grid points per octave, worked by hand
  };
  // 20 Hz .. 20 kHz: 9 octaves to 10240 Hz and 9760/10240 of one more; 200 .. 500 Hz: 1.25.
  for (const Case& c : {Case{20, 20000, 750 / (9 + 9760.0 / 10240)}, Case{200, 500, 600}}) {
    std::vector<float> level(750, 0.0f), phase(750, 99.0f);
    TargetPhaseWork work;
    ComputeMinimumPhaseOfTarget(level.data(), {2, 3}, c.start, c.stop, phase.data(), &work);
    EXPECT_NEAR(work.level[79], -12.0 / c.d, 1e-5);
    EXPECT_NEAR(work.level[0], -80 * 12.0 / c.d, 1e-3);
    EXPECT_NEAR(work.level[830], -18.0 / c.d, 1e-5);
    EXPECT_EQ(work.level[80], 0.0f);
    EXPECT_EQ(work.level[829], 0.0f);
    // The extended grid holds the system grid at 80 .. 829.
    for (int32_t k : {0, 374, 749})
      EXPECT_NEAR(work.grid[80 + k], c.start * std::pow(c.stop / c.start, (k + 1) / 750.0),
                  c.stop * 2e-6);
    // A flat level with flat continuations has no phase at all.
    std::vector<float> flat(750, -6.0f);
    ComputeMinimumPhaseOfTarget(flat.data(), {0, 0}, c.start, c.stop, phase.data());
    for (float p : phase) ASSERT_NEAR(p, 0.0f, 1e-4);
  }
}

TEST(TargetMinimumPhase, ButterworthHighPassFollowsItsAnalyticPhase) {
  std::vector<float> level(750), phase(750);
  auto f_of = [](int32_t k) { return 20.0 * std::pow(1000.0, (k + 1) / 750.0); };
  for (int32_t k = 0; k < 750; ++k)
    level[k] = float(10 * std::log10(Butterworth(1000.0 / f_of(k), 4)));
  ComputeMinimumPhaseOfTarget(level.data(), {4, 0}, 20, 20000, phase.data());
  double worst = 0.0;
  for (int32_t k = 0; k < 750; ++k) {
    const double f = f_of(k);
    if (f < 150 || f > 8000) continue;
    // H(s) = s^4 / B4(s): the phase leads by 360 degrees less the low-pass lag, wrapped.
    const std::complex<double> s(0.0, f / 1000.0);
    const std::complex<double> b4 = (s * s + 0.765367 * s + 1.0) * (s * s + 1.847759 * s + 1.0);
    const double analytic = std::arg(std::pow(s, 4) / b4) * 57.288;
    double diff = phase[k] - analytic;
    diff -= 360.0 * std::round(diff / 360.0);
    worst = std::max(worst, std::fabs(diff));
  }
  EXPECT_LT(worst, 4.0);
  RecordProperty("largest deviation degrees", std::to_string(worst));
}

}  // namespace
}  // namespace kv::solver_test
