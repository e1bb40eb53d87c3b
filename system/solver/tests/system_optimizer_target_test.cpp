// The system optimizer's targets against their closed forms: the frequency-to-index rule, the
// flat target of the start-up settings, the roll-off with From above To and with texts that are
// no numbers, the three ripples through Peak, Dip, Narrow, Wide and Reset, and the imported
// target kept apart from the scratch buffers.
#include "system/solver/system_optimizer_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "crossover/networks/optimization_target.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "system/solver/system_optimizer_settings.h"
#include "system/solver/tests/system_optimizer_fixture.h"

namespace kv::solver_test {
namespace system_optimizer_target_test {

// A log grid of 750 points from 5 Hz to 100 kHz with 380 Hz and 1000 Hz on it exactly.
void TargetTestGrid() {
  for (int32_t i = 0; i < kGridPoints; i++)
    FrequencyGrid[i] = float(5.0 * std::pow(20000.0, i / 749.0));
  for (const float f : {380.0f, 1000.0f}) {
    int32_t nearest = 0;
    for (int32_t i = 1; i < kGridPoints; i++)
      if (std::abs(FrequencyGrid[i] - f) < std::abs(FrequencyGrid[nearest] - f)) nearest = i;
    FrequencyGrid[nearest] = f;
  }
}
int32_t TargetTestIndexOf(float f) {
  return int32_t(std::find(FrequencyGrid, FrequencyGrid + kGridPoints, f) - FrequencyGrid);
}

// The level of (s^2 + s/q0 + 1) / (s^2 + s/q1 + 1) at s = j f / F, dB.
double TargetTestRippleDb(double f, double fc, double q0, double q1) {
  const std::complex<double> s(0.0, f / fc);
  return 20.0 * std::log10(std::abs((s * s + s / q0 + 1.0) / (s * s + s / q1 + 1.0)));
}

class SystemOptimizerTargets : public SystemOptimizerTest {
 protected:
  void SetUp() override {
    SystemOptimizerTest::SetUp();
    TargetTestGrid();
    ClearSystemImportedTarget();
  }
  void TearDown() override {
    SetDefaultSystemOptimizerSettings();
    SystemOptimizerTest::TearDown();
  }
  static void Set(SystemOptimizerText& field, const char* text) {
    CopyFieldText(field, text);
  }
  // The page read and the target built.
  static void Build() {
    ReadSystemTargetPage();
    EXPECT_EQ(BuildSystemTarget(), 0);
  }
};

// The start-up settings: 3.0 dB up to 500 Hz, 3.0 + 10 log10(f / 500) up to 5 kHz, 13.0 dB
// above, the phase target -90 degrees; written into the ring's slot, nothing else moved.
TEST_F(SystemOptimizerTargets, StartUpSettingsGiveTheFlatTargetWithItsRollOff) {
  SystemOptimizerSettings.nextTargetSlot = 2;
  Build();
  for (int32_t k = 0; k < kGridPoints; k++) {
    const double f = FrequencyGrid[k];
    const double expected = f <= 500.0 ? 3.0 : f <= 5000.0 ? 3.0 + 10.0 * std::log10(f / 500.0) : 13.0;
    ASSERT_NEAR(targetCurve[k], expected, 0.001) << f;
    ASSERT_EQ(SysOptSlot(2, k), targetCurve[k]) << f;
    ASSERT_EQ(OptimizerWords.phaseTargetCurve[k], -90.0f) << f;
  }
  EXPECT_NEAR(targetCurve[TargetTestIndexOf(1000.0f)], 6.0103, 0.001);
  EXPECT_EQ(SystemOptimizerSettings.nextTargetSlot, 2);
  EXPECT_EQ(SysOptSlot(2, 750), 0.0f);  // flags are the callers'
  EXPECT_EQ(SysOptSlot(0, 100), 0.0f);
  EXPECT_FLOAT_EQ(TargetLevelOffset, 3.0f);
}

// The shape limits: From above To (the factor 1 up to To, the value at To above it: a fall of
// 10 log10(5000 / 500) for 10 dB/dec) and blank texts, which read 0 (From 1 Hz, To 2 Hz, the
// offset 0, a rise of 10 log10(2) above 2 Hz, below the grid's first point).
TEST_F(SystemOptimizerTargets, ShapeLimitsAndBlankTexts) {
  const struct {
    const char *from, *to, *rolloff, *attenuation;
    double below_to, above_to;  // the level at 100 Hz and at 20 kHz
  } kCases[] = {
      {"5000.0", "500.0", "10.0", "3.0", 3.0, 3.0 - 10.0},
      {"", " ", "10.0", "", 10.0 * std::log10(2.0), 10.0 * std::log10(2.0)},
      {"0.5", "1.5", "-20.0", "0", -20.0 * std::log10(2.0), -20.0 * std::log10(2.0)},
  };
  for (const auto& c : kCases) {
    Set(SystemOptimizerSettings.shapeFromText, c.from);
    Set(SystemOptimizerSettings.shapeToText, c.to);
    Set(SystemOptimizerSettings.rollOffText, c.rolloff);
    Set(SystemOptimizerSettings.attenuationText, c.attenuation);
    Build();
    for (int32_t k = 0; k < kGridPoints; k++) {
      const double f = FrequencyGrid[k];
      if (f <= 480.0) {
        ASSERT_NEAR(targetCurve[k], c.below_to, 0.001) << c.from << " " << f;
      }
      if (f >= 520.0) {
        ASSERT_NEAR(targetCurve[k], c.above_to, 0.001) << c.from << " " << f;
      }
    }
  }
}

// A text the target reads that is no number whole, or lies outside the range its edit checks
// it by: the page read and the target build refuse it by name, and nothing they fill moves
// (the words, the offset, the target curves and the ring slot). The ends are taken.
TEST_F(SystemOptimizerTargets, TextsOutsideTheirRangesAreRefusedAndNothingMoves) {
  SystemOptimizerSettingsNames& s = SystemOptimizerSettings;
  const struct {
    char* text;
    size_t size;
    const char* stored;
    const char* refusal;  // null: taken
  } kCases[] = {
      {s.optimizeFromText, 11, "abc", "System Optimize From abc Out Of Range (0-98686.91 Hz)"},
      {s.optimizeToText, 11, "5x", "System Optimize To 5x Out Of Range (0-98686.91 Hz)"},
      {s.shapeFromText, 11, "nan", "System Shape From nan Out Of Range (0-98686.91 Hz)"},
      {s.shapeToText, 11, "1e300", "System Shape To 1e+300 Out Of Range (0-98686.91 Hz)"},
      {s.rollOffText, 11, "inf", "System Roll Off inf Out Of Range (-200-200 dB/dec)"},
      {s.attenuationText, 11, "700", "System Attenuation 700 Out Of Range (-200-200 dB)"},
      {s.attenuationText, 11, "3.0 3", "System Attenuation 3.0 3 Out Of Range (-200-200 dB)"},
      {s.excludeFromText, 11, "-1", "System Exclude From -1 Out Of Range (0-98686.91 Hz)"},
      {s.excludeToText, 11, "98686.92", "System Exclude To 98686.92 Out Of Range (0-98686.91 Hz)"},
      {s.phaseFromText, 11, "1.5e5", "Phase From 150000 Out Of Range (0-98686.91 Hz)"},
      {s.phaseTargetText, 11, "-361", "Phase Target -361 Out Of Range (-360-360 deg)"},
      {s.rippleFrequencyText[0], 12, "4", "System Ripple 1 Frequency 4 Out Of Range (5-98686.91 Hz)"},
      {s.rippleFrequencyText[2], 12, "", "System Ripple 3 Frequency  Out Of Range (5-98686.91 Hz)"},
      {s.attenuationText, 11, "-200", nullptr},
      {s.rollOffText, 11, " 200 ", nullptr},
      {s.excludeToText, 11, "98686.91", nullptr},
      {s.phaseTargetText, 11, "360", nullptr},
      {s.rippleFrequencyText[1], 12, "5", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.stored + "\"");
    const std::string kept(c.text);
    SetDefaultSystemOptimizerSettings();
    Build();  // the start-up target, to compare with
    const std::vector<float> target(targetCurve, targetCurve + kGridPoints);
    const std::vector<float> phase(OptimizerWords.phaseTargetCurve,
                                   OptimizerWords.phaseTargetCurve + kGridPoints);
    const OptimizerEvaluationWords words = OptimizerWords;
    const float offset = TargetLevelOffset;
    std::memset(c.text, 0, c.size);
    std::memcpy(c.text, c.stored, std::strlen(c.stored));
    if (c.refusal == nullptr) {
      EXPECT_EQ(SystemTargetTextsFault(), "");
      EXPECT_EQ(ReadSystemTargetPage(), "");
      EXPECT_EQ(BuildSystemTarget(), 0);
      EXPECT_TRUE(std::isfinite(targetCurve[0]));
    } else {
      EXPECT_EQ(SystemTargetTextsFault(), c.refusal);
      EXPECT_EQ(ReadSystemTargetPage(), c.refusal);
      EXPECT_EQ(BuildSystemTarget(), 1);
      EXPECT_EQ(std::memcmp(&OptimizerWords, &words, sizeof words), 0);
      EXPECT_EQ(TargetLevelOffset, offset);
      EXPECT_TRUE(std::equal(target.begin(), target.end(), targetCurve));
      EXPECT_TRUE(std::equal(phase.begin(), phase.end(), OptimizerWords.phaseTargetCurve));
      for (int32_t k = 0; k < kGridPoints; k++) ASSERT_EQ(SysOptSlot(0, k), target[size_t(k)]) << k;
    }
    std::memset(c.text, 0, c.size);
    std::memcpy(c.text, kept.c_str(), kept.size());
  }
}

// The frequency-to-index rule and the ranges it gives: below 5 Hz and texts that are no number
// read 5 Hz, anything above 98686.91 Hz reads 98686.90625 Hz; reversed ranges are kept as typed;
// the driver numbers by atol.
TEST_F(SystemOptimizerTargets, RangesByTheFrequencyToIndexRule) {
  const int32_t top = TargetTestIndexOf(float(5.0 * std::pow(20000.0, 748.0 / 749.0)));
  const struct {
    const char* text;
    int32_t index;
  } kCases[] = {
      {"0", 0}, {"3", 0}, {"-40", 0}, {"garbage", 0}, {"5.0", 0}, {"380", TargetTestIndexOf(380.0f)},
      {"380.5", TargetTestIndexOf(380.0f)}, {"379.9", TargetTestIndexOf(380.0f) - 1},
      {"98686.91", top}, {"200000", top}, {"1e9", top},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(SystemTargetGridIndex(c.text, std::strlen(c.text) + 1), c.index) << c.text;
  // A field of 11 characters without its end is read inside the field.
  const char unterminated[11] = {'1', '0', '0', '0', '.', '0', '0', '0', '0', '0', '0'};
  EXPECT_EQ(SystemTargetGridIndex(unterminated, 11), TargetTestIndexOf(1000.0f));

  SystemOptimizerSettingsNames& s = SystemOptimizerSettings;
  Set(s.optimizeFromText, "1000");
  Set(s.optimizeToText, "380");  // reversed: accepted
  Set(s.phaseFromText, "3");
  Set(s.driver1Text, "3");
  Set(s.driver2Text, "3.7");  // no whole driver number: no phase compared
  ReadSystemTargetPage();
  EXPECT_EQ(OptimizerWords.optimizeStart, TargetTestIndexOf(1000.0f));
  EXPECT_EQ(OptimizerWords.optimizeEnd, TargetTestIndexOf(380.0f));
  EXPECT_EQ(OptimizerWords.phaseStart, 0);
  EXPECT_EQ(OptimizerWords.phaseDriver1, 3);
  EXPECT_EQ(OptimizerWords.phaseDriver2, 0);
}

// Ten Peaks on ripple 1: q0 = 0.9875^10 = 0.8818, q1 = 1.0125^10 = 1.1323 and the target at
// 380 Hz lifted by 20 log10(q1 / q0) = 2.17 dB; every point as the section's level. Narrow and
// Wide keep the lift at F and change the width; Dip undoes a Peak to 20 log10(0.99984375)...;
// Reset goes back to 1 and 1.
TEST_F(SystemOptimizerTargets, RipplesFollowTheSectionsClosedForm) {
  for (int32_t i = 0; i < 10; i++) StepSystemRipple(0, SystemRippleStep::Peak);
  const double q0 = std::pow(0.9875, 10), q1 = std::pow(1.0125, 10);
  EXPECT_NEAR(SystemOptimizerSettings.rippleNumeratorQ(0), 0.8818, 1e-4);
  EXPECT_NEAR(SystemOptimizerSettings.rippleDenominatorQ(0), 1.1323, 1e-4);
  Build();
  const double base_380 = 3.0;
  EXPECT_NEAR(targetCurve[TargetTestIndexOf(380.0f)] - base_380, 20.0 * std::log10(q1 / q0), 1e-3);
  EXPECT_NEAR(targetCurve[TargetTestIndexOf(380.0f)] - base_380, 2.17, 0.005);
  for (int32_t k = 0; k < kGridPoints; k++) {
    const double f = FrequencyGrid[k];
    const double base = f <= 500.0 ? 3.0 : f <= 5000.0 ? 3.0 + 10.0 * std::log10(f / 500.0) : 13.0;
    ASSERT_NEAR(targetCurve[k], base + TargetTestRippleDb(f, 380.0, q0, q1), 1e-3) << f;
  }
  // Narrow keeps the lift at F and narrows the ripple: at 200 Hz the lift is smaller.
  const int32_t at_200 = SystemTargetGridIndex("200", 4);
  const float lift_200 = targetCurve[at_200] - 3.0f;
  StepSystemRipple(0, SystemRippleStep::Narrow);
  Build();
  EXPECT_NEAR(targetCurve[TargetTestIndexOf(380.0f)] - base_380, 20.0 * std::log10(q1 / q0), 1e-3);
  EXPECT_LT(targetCurve[at_200] - 3.0f, lift_200);
  StepSystemRipple(0, SystemRippleStep::Wide);
  StepSystemRipple(0, SystemRippleStep::Dip);
  EXPECT_NEAR(SystemOptimizerSettings.rippleNumeratorQ(0), q0 * 1.1 * 0.9 * 1.0125, 1e-5);
  EXPECT_NEAR(SystemOptimizerSettings.rippleDenominatorQ(0), q1 * 1.1 * 0.9 * 0.9875, 1e-5);
  StepSystemRipple(0, SystemRippleStep::Reset);
  EXPECT_EQ(SystemOptimizerSettings.rippleNumeratorQ(0), 1.0f);
  EXPECT_EQ(SystemOptimizerSettings.rippleDenominatorQ(0), 1.0f);
  // Three Peaks on ripple 2 lift 2400 Hz by 3 x 0.217 dB over the roll-off's level there.
  for (int32_t i = 0; i < 3; i++) StepSystemRipple(1, SystemRippleStep::Peak);
  CopyFieldText(SystemOptimizerSettings.rippleFrequencyText[1], "1000");
  Build();
  EXPECT_NEAR(targetCurve[TargetTestIndexOf(1000.0f)] - (3.0 + 10.0 * std::log10(2.0)),
              60.0 * std::log10(1.0125 / 0.9875), 1e-3);
}

// The imported target: pair (85.0, 120.0) with an attenuation of 3.0 gives 88.0 and 120.0 at
// every point; the scratch buffers other subsystems use play no part.
TEST_F(SystemOptimizerTargets, ImportedTargetAddsTheOffsetToItsLevels) {
  ComplexPair pairs[kGridPoints];
  std::fill(std::begin(pairs), std::end(pairs), ComplexPair{85.0f, 120.0f});
  TakeSystemImportedTarget(std::span<const ComplexPair, 750>(pairs, kGridPoints));
  for (int32_t k = 0; k < kGridPoints; k++) ComplexScratchBuffer[k] = {1.0f, 2.0f};
  SystemOptimizerSettings.useImportedTarget = 1;
  Build();
  for (int32_t k = 0; k < kGridPoints; k++) {
    ASSERT_EQ(targetCurve[k], 88.0f) << k;
    ASSERT_EQ(OptimizerWords.phaseTargetCurve[k], 120.0f) << k;
    ASSERT_EQ(SysOptSlot(0, k), 88.0f) << k;
  }
}

}  // namespace system_optimizer_target_test
}  // namespace kv::solver_test
