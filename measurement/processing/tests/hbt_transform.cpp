// Minimum phase of the measured SPL and impedance: the phase of known
// minimum-phase systems recovered from their magnitude, the level kept, the
// delay's linear phase, and the page's own figures for the extension slopes.
#include "measurement/processing/hbt_transform.h"

#include <cstring>

#include "measurement/processing/tests/post_processing_fixture.h"
#include "numerics/constants.h"
#include "numerics/minimum_phase.h"

namespace kv::testing {
namespace {

using HbtTest = PostProcessingTest;

void SetTexts(const char* hpStop, const char* hpRoll, const char* lpStart, const char* lpRoll,
              const char* delay = "0.0") {
  std::strcpy(PostProcessTexts.hpStop, hpStop);
  std::strcpy(PostProcessTexts.hpRollOff, hpRoll);
  std::strcpy(PostProcessTexts.lpStart, lpStart);
  std::strcpy(PostProcessTexts.lpRollOff, lpRoll);
  std::strcpy(PostProcessTexts.delayMs, delay);
}

Complex BandPass(double f) {
  return HighPass2(f, 60.0, std::sqrt(0.5)) *
         LowPass2(f, 8000.0, std::sqrt(0.5));
}

TEST_F(HbtTest, SplPhaseIsTheMinimumPhaseOfTheLevel) {
  PutResponse(BandPass);
  // The extensions follow the asymptotes: 12 dB/oct below 30 Hz, 12 dB/oct
  // above 15 kHz.
  SetTexts("30.0", "12.0", "15000.0", "12.0");
  ASSERT_EQ(ComputeHbtFromMeasuredSpl(), 0);
  EXPECT_EQ(driver_->spl_complex_valid, 1);
  EXPECT_EQ(driver_->transform_state, 1);
  const float* level = MeasurementCurveSlots[50];
  const float* phase = MeasurementCurveSlots[60];
  double worst = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    // Between the extensions the level is the measured one less 90 dB.
    if (f < 32.0 || f > 14000.0) continue;
    EXPECT_NEAR(level[i], driver_->curves.spl_db[i] - 90.0, 1e-3) << i;
    const Complex h{driver_->curves.spl_real[i], driver_->curves.spl_imag[i]};
    EXPECT_NEAR(20 * std::log10(std::abs(h)), driver_->curves.spl_db[i] - 90.0, 1e-3) << i;
    if (f < 100.0 || f > 5000.0) continue;
    const double err = AngleDiff(phase[i], std::arg(BandPass(f)) * 180 / kPi);
    worst = std::max(worst, std::abs(err));
    EXPECT_NEAR(AngleDiff(std::arg(h) * 180 / kPi, phase[i]), 0.0, 0.01) << f;
  }
  EXPECT_LT(worst, 3.0);
  // The slots are neither shown nor their rings advanced.
  EXPECT_EQ(MeasurementCurveSlots[50][kShownWord], 0.0f);
  EXPECT_EQ(CurveRings[kGroupHbtSpl], 0);
}

TEST_F(HbtTest, InitialLpStartReplacesTheLevelFromThreeKilohertz) {
  PutResponse(BandPass);
  ASSERT_EQ(ComputeHbtFromMeasuredSpl(), 0);  // the initial texts: LP start 3000 Hz, 18 dB/oct
  // Work point 79 + k holds measured point k; above 3 kHz the level falls
  // 18 dB/oct from the point before the start instead of following the data.
  const double perOctave = HilbertBodePointsPerOctave(20.0, 20000.0);
  const double slope = 18.0 / perOctave;
  int32_t il = 0;
  while (LogDisplayFrequencyTable[il + 1] <= 3000.0f) ++il;
  for (int32_t n = il; n < 909; ++n)
    EXPECT_NEAR(HbtLevelTable[n + 1] - HbtLevelTable[n], -slope, 1e-4) << n;
  EXPECT_NEAR(MeasurementCurveSlots[50][il - 79 + 200],
              driver_->curves.spl_db[il - 79 - 1] - 90.0 - 201 * slope, 1e-2);
}

TEST_F(HbtTest, PartFiguresOfTheExtensionSlope) {
  EXPECT_NEAR(HilbertBodePointsPerOctave(20.0, 20000.0), 75.35, 0.005);
  PutResponse([](double) { return Complex{1.0, 0.0}; });
  SetTexts("0", "12.0", "100000", "12.0");
  ASSERT_EQ(ComputeHbtFromMeasuredSpl(), 0);
  // An HP stop below the range is 1.02 x 20 Hz: work points 0..81 replaced.
  EXPECT_NEAR(HbtLevelTable[81] - HbtLevelTable[80], 0.1593, 1e-4);
  EXPECT_NEAR(HbtLevelTable[1] - HbtLevelTable[0], 0.1593, 1e-4);
  EXPECT_NEAR(HbtLevelTable[82], 0.0, 1e-6);
  EXPECT_NEAR(HbtLevelTable[82] - HbtLevelTable[81], 0.1593, 1e-4);
}

TEST_F(HbtTest, DelayAddsALinearPhase) {
  PutResponse(BandPass);
  SetTexts("30.0", "12.0", "15000.0", "12.0", "0.0");
  ASSERT_EQ(ComputeHbtFromMeasuredSpl(), 0);
  std::vector<float> plain(MeasurementCurveSlots[60], MeasurementCurveSlots[60] + kGridPoints);
  SetTexts("30.0", "12.0", "15000.0", "12.0", "1.0");
  ASSERT_EQ(ComputeHbtFromMeasuredSpl(), 0);
  for (int32_t i = 0; i < kGridPoints; i += 7) {
    // The delay is applied at the work point's own frequency, one table step
    // below the grid point's, in w = 2 pi f: -0.36 f degrees (of 57.288
    // to the radian, as the slots store them).
    const double f = LogDisplayFrequencyTable[79 + i];
    const double turned = (MeasurementCurveSlots[60][i] - plain[size_t(i)]) / 57.288;
    EXPECT_NEAR(std::remainder(turned + kv::kExactTwoPi * f * 0.001, 2 * kPi), 0.0, 1e-4) << i;
  }
}

TEST_F(HbtTest, ImpedancePhaseOfADriver) {
  // Re 6 ohm, Le 0.5 mH, a motional resonance at 150 Hz (Res 40 ohm, Qms 3).
  // The work curve lies one table step (0.9 %) low in frequency, which
  // moves the phase by its slope over that step: a sharper resonance moves
  // more.
  const auto z = [](double f) {
    const double w = 2 * kPi * f, ws = 2 * kPi * 150.0, res = 40.0, qms = 3.0;
    const double c = qms / (res * ws), l = 1.0 / (ws * ws * c);
    const Complex jw{0.0, w};
    return 6.0 + jw * 0.0005 + 1.0 / (1.0 / res + jw * c + 1.0 / (jw * l));
  };
  for (int32_t i = 0; i < kGridPoints; ++i)
    driver_->curves.impedance[i] = float(std::abs(z(FrequencyGrid[i])));
  // Flat below the range; rising 6 dB/oct above (a negative roll-off).
  SetTexts("20.0", "0.0", "15000.0", "-6.0");
  ASSERT_EQ(ComputeHbtFromMeasuredImpedance(), 0);
  EXPECT_EQ(driver_->impedance_complex_valid, 1);
  EXPECT_EQ(driver_->spl_complex_valid, 0);
  double worst = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    if (f < 40.0 || f > 10000.0) continue;
    EXPECT_NEAR(MeasurementCurveSlots[80][i], std::abs(z(f)), 1e-3 * std::abs(z(f)));
    worst = std::max(worst, std::abs(AngleDiff(MeasurementCurveSlots[90][i],
                                               std::arg(z(f)) * 180 / kPi)));
  }
  EXPECT_LT(worst, 3.0);
  // The SPL groups are untouched.
  EXPECT_EQ(MeasurementCurveSlots[50][100], 0.0f);
}

}  // namespace
}  // namespace kv::testing
