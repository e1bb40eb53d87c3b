// The measured level and phase of the synthetic driver against the closed
// forms of its two digital sections: the start sample and the delay taken
// out, the offsets, the points above half the rate, the smoothing, and the
// refusals that leave everything as it was.
#include "dsp/solver/phase_extraction.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/solver/tests/phase_fit_fixture.h"
#include "records/driver_record.h"

namespace kv {
namespace {

namespace phase_extraction_test {

std::vector<float> CurveCopy(int32_t curve) {
  return std::vector<float>(TransferFunctionCurves[curve], TransferFunctionCurves[curve] + 770);
}

}  // namespace phase_extraction_test

using PhaseExtraction = PhaseFitTest;

TEST_F(PhaseExtraction, PhaseAndLevelAtTheDriversStartAndDelayAreTheSections) {
  std::strcpy(MlsSettings.addDbText, "3.0");
  std::strcpy(Preferences.generalTexts[kCalibrationDbText], "1.50");
  ASSERT_EQ(ExtractMeasuredAmplitudePhase(nullptr, kPhaseFitPlace, float(kPhaseFitDelayMs)), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const DriverRecord& d = *CurrentDriverRecord;
  int32_t checked = 0;
  for (int32_t j = 1; j < kGridPoints && FrequencyGrid[j] <= 10000.0f; ++j) {
    const double f = PointFrequency(j);
    const std::complex<double> h = PhaseFitDriver(f);
    const double degrees = std::arg(h) * 180.0 / kPi;
    ASSERT_NEAR(AngleDiff(d.curves.spl_phase[j], degrees), 0.0, 1.0) << f;
    ASSERT_NEAR(TransferFunctionCurves[1][j], -d.curves.spl_phase[j], 1e-4);
    // The reference is a unit impulse: its level is 0 dB, raised to the
    // 1e-4 dB floor, which is also its largest level.
    ASSERT_NEAR(d.curves.spl_db[j], 20.0 * std::log10(std::abs(h)) + 3.0 + 1.5 + 1e-4, 0.05) << f;
    ASSERT_EQ(TransferFunctionCurves[0][j], d.curves.spl_db[j]);
    ++checked;
  }
  EXPECT_GT(checked, 600);
  // Curve 11: curve 1 unwrapped at 180 degrees, so it runs on without a
  // step from the high-pass lead to the low-pass lag.
  const float* u = TransferFunctionCurves[11];
  for (int32_t j = 1; j < kGridPoints; ++j) {
    ASSERT_LE(std::fabs(u[j] - u[j - 1]), 180.0f) << j;
    ASSERT_NEAR(AngleDiff(u[j], TransferFunctionCurves[1][j]), 0.0, 1e-3);
  }
  // Point 0 is read at its own frequency too, not copied from point 1.
  EXPECT_NEAR(AngleDiff(u[0], TransferFunctionCurves[1][0]), 0.0, 1e-3);
}

TEST_F(PhaseExtraction, APositiveDelayAdvancesTheMeasurement) {
  // The measurement is the reference delayed by 0.02 ms (a fractional sample).
  const std::vector<float> delayed = PhaseFitImpulse({}, 52, kPhaseFitDelayMs, kPhaseFitPoints);
  std::copy(delayed.begin(), delayed.end(), ImpulseInChannel);
  struct Case {
    float delayMs;
    double lagMs;  // the delay left in the result
  };
  for (const Case c : {Case{0.0f, kPhaseFitDelayMs}, Case{float(kPhaseFitDelayMs), 0.0},
                       Case{0.05f, kPhaseFitDelayMs - 0.05}}) {
    ASSERT_EQ(ExtractMeasuredAmplitudePhase(nullptr, 52, c.delayMs), 0);
    for (int32_t j = 1; j < kGridPoints && FrequencyGrid[j] <= 10000.0f; j += 7) {
      const double f = PointFrequency(j);
      const double expected = -360.0 * f * c.lagMs / 1000.0;
      ASSERT_NEAR(AngleDiff(CurrentDriverRecord->curves.spl_phase[j], expected), 0.0, 1.0)
          << c.delayMs << " ms at " << f;
    }
  }
}

TEST_F(PhaseExtraction, PointsAtOrAboveHalfTheRateReadTheFloorPlusTheOffsets) {
  MlsSettings.sampleRate = 0;  // 11025 Hz
  std::strcpy(MlsSettings.addDbText, "2.0");
  std::strcpy(Preferences.generalTexts[kCalibrationDbText], "0.50");
  ASSERT_EQ(ExtractMeasuredAmplitudePhase(nullptr, kPhaseFitPlace, 0.0f), 0);
  int32_t above = 0;
  for (int32_t j = 0; j < kGridPoints; ++j) {
    if (FrequencyGrid[j] < 11025.0f / 2.0f) continue;
    ++above;
    // The measured point stays 0, so its level is the floor, -130 dB; the
    // reference correction there is 0, and the quotient's level adds the
    // floor once more: 10 log10(1e-13 + 1e-13).
    ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[j], 10.0 * std::log10(2e-13) + 2.5, 1e-3)
        << FrequencyGrid[j];
  }
  EXPECT_GT(above, 100);
}

TEST_F(PhaseExtraction, SmoothingSixteenFlattensTheFiveEndPoints) {
  SmoothingSpan = 16;
  ASSERT_EQ(ExtractMeasuredAmplitudePhase(nullptr, kPhaseFitPlace, float(kPhaseFitDelayMs)), 0);
  const float* level = CurrentDriverRecord->curves.spl_db;
  for (int32_t j = 0; j < 5; ++j) {
    EXPECT_EQ(level[j], level[5]) << j;
    EXPECT_EQ(level[749 - j], level[744]) << j;
  }
  // Inside, an 11-point mean of a smooth curve stays near it.
  const double f = PointFrequency(300);
  EXPECT_NEAR(level[300], 20.0 * std::log10(std::abs(PhaseFitDriver(f))), 0.1);
  EXPECT_NE(level[4], level[6]);
}

// A two-sided window is laid about the start, reaching back before it: the driver placed at the
// start reads its own level, 20 log10 |H| of its closed form, under every two-sided type and
// width, from where the window's half width holds its impulse (ten periods of the lowest
// frequency checked) to 10 kHz. Laid from the start instead, the impulse sits on the window's
// rising edge and reads tens of dB low.
TEST_F(PhaseExtraction, ATwoSidedWindowReadsTheLevelAboutTheStart) {
  WritePhaseFitChannels(1.0, true);  // the analog driver, 55.96 samples in
  const int32_t types[] = {kWindowBlackmanHarrisSymm, kWindowHanningSymm, kWindowKaiserBesselSymm,
                           kWindowSemiRectangularSymm, kWindowRectangularSymm};
  const char* widths[] = {"1000", "4000", "16000"};
  for (const int32_t type : types) {
    for (const char* width : widths) {
      SCOPED_TRACE(std::string(kTimeWindowTypeNames[size_t(type)]) + ", " + width);
      MlsSettings.windowType = type;
      std::strcpy(MlsSettings.windowWidthText, width);
      GenerateMlsTimeWindows();
      plat::ClearMessageBoxRecord();
      ASSERT_EQ(ExtractMeasuredAmplitudePhase(nullptr, kPhaseFitPlace, float(kPhaseFitDelayMs)), 0);
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      const double lowest = 10.0 * kPhaseFitRate / std::atof(width);
      double worst = 0.0;
      for (int32_t j = 0; j < kGridPoints; ++j) {
        const double f = PointFrequency(j);
        if (f < std::max(lowest, 200.0) || f > 10000.0) continue;
        const double truth = 20.0 * std::log10(std::abs(
                                        PhaseFitAnalogAt({{100.0, 0.707, true}, {3000.0, 0.707, false}}, f)));
        worst = std::max(worst, std::fabs(CurrentDriverRecord->curves.spl_db[j] - truth));
      }
      std::printf("[ measured ] %s, width %s: level within %.3f dB\n",
                  kTimeWindowTypeNames[size_t(type)], width, worst);
      EXPECT_LT(worst, 0.2);
    }
  }
}

// The level of the octave below 0.45 x the rate is read through the window with its first weight
// reaching 64 samples further back: a rectangular window laid 3.5 samples before a peak that
// falls between samples cuts off its ringing, and the level the grid reads there ripples by up to
// 0.8 dB, as much as the knee of a 20 kHz roll-off; the octave read holds the box's closed-form
// level (relative to the octave's first point) within 0.2 dB (what is left is the ringing before
// the channel's first sample, 55.5 samples before the peak), flat or under a fourth-order
// Butterworth low-pass at 20 kHz, at 44.1 and 48 kHz, through every window type (a two-sided one
// already reaches back about the start).
TEST_F(PhaseExtraction, TheTopOctaveIsReadWithoutTheRingingTheWindowCuts) {
  const std::vector<PhaseFitAnalogSection> flat = {{80.0, 1.0, true}};
  const std::vector<PhaseFitAnalogSection> rolled = {
      {80.0, 1.0, true}, {20000.0, 0.5412, false}, {20000.0, 1.3066, false}};
  struct Rate {
    int32_t index;
    double hz;
  };
  const Rate rates[] = {{4, 44100.0}, {5, 48000.0}};
  double gridWorst = 0.0;
  for (int32_t type = kWindowBlackmanHarris; type <= kWindowRectangularSymm; ++type)
    for (int32_t r = 0; r < 2; ++r) {
      const auto& box = (type + r) % 2 == 0 ? flat : rolled;
      SCOPED_TRACE(std::string(kTimeWindowTypeNames[size_t(type)]) +
                   (box.size() > 1 ? ", rolled off" : ", flat") +
                   (r == 0 ? ", 44.1 kHz" : ", 48 kHz"));
      MlsSettings.sampleRate = rates[r].index;
      MlsSettings.windowType = type;
      GenerateMlsTimeWindows();
      const std::vector<float> channel =
          PhaseFitAnalogImpulse(box, 55.5, 2 * kPhaseFitPoints, rates[r].hz);
      std::copy(channel.begin(), channel.end(), ImpulseInChannel);
      ASSERT_EQ(ExtractMeasuredAmplitudePhase(nullptr, 55, 0.0f, 52), 0);
      const MeasuredLevelBeyondGrid& read = LastMeasuredLevelBeyondGrid();
      ASSERT_GE(read.topHz.size(), 70u);
      EXPECT_NEAR(read.topHz.back(), 0.45 * rates[r].hz, 1.0);
      EXPECT_NEAR(read.topHz.front(), 0.225 * rates[r].hz, 0.01 * rates[r].hz);
      const auto truth = [&](double f) {
        return 20.0 * std::log10(std::abs(PhaseFitAnalogAt(box, f)));
      };
      double worst = 0.0;
      for (size_t m = 0; m < read.topHz.size(); ++m)
        worst = std::max(worst, std::fabs(double{read.topDb[m]} - read.topDb[0] -
                                          (truth(read.topHz[m]) - truth(read.topHz[0]))));
      EXPECT_LT(worst, 0.2);
      if (type == kWindowRectangular && box.size() == 1) {
        const float* spl = CurrentDriverRecord->curves.spl_db;
        const int32_t j0 = int32_t(
            std::upper_bound(FrequencyGrid, FrequencyGrid + kGridPoints, read.topHz.front()) -
            FrequencyGrid);
        for (int32_t j = j0; j < kGridPoints && FrequencyGrid[j] < read.topHz.back(); ++j)
          gridWorst =
              std::max(gridWorst, std::fabs(double{spl[j]} - spl[j0] -
                                            (truth(FrequencyGrid[j]) - truth(FrequencyGrid[j0]))));
      }
      std::printf("[ measured ] %s, %s, %.1f kHz: octave read within %.3f dB\n",
                  kTimeWindowTypeNames[size_t(type)], box.size() > 1 ? "rolled off" : "flat",
                  rates[r].hz / 1000.0, worst);
    }
  // What the octave read leaves out: the rectangular window's own level ripples there.
  std::printf("[ measured ] the rectangular window's grid level within %.3f dB\n", gridWorst);
  EXPECT_GT(gridWorst, 0.4);
}

TEST_F(PhaseExtraction, RefusalsWarnAndWriteNothing) {
  // The driver and curves as they stood, to compare byte for byte.
  ASSERT_EQ(ExtractMeasuredAmplitudePhase(nullptr, kPhaseFitPlace, 0.0f), 0);
  std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 7.0f);
  const std::vector<float> spl(CurrentDriverRecord->curves.spl_db,
                               CurrentDriverRecord->curves.spl_db + kGridPoints);
  const std::vector<float> phase(CurrentDriverRecord->curves.spl_phase,
                                 CurrentDriverRecord->curves.spl_phase + kGridPoints);
  const auto c0 = phase_extraction_test::CurveCopy(0);
  const auto c1 = phase_extraction_test::CurveCopy(1);
  const auto c11 = phase_extraction_test::CurveCopy(11);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int32_t start;
    const char* message;
  };
  const Case cases[] = {
      {"MLS flag zero", [] { MlsRun.inPeakIndex = 0; }, kPhaseFitPlace, kMpNoMlsText},
      {"ESS chosen, none run", [] { MinimumPhaseScreen.source = kMpSourceEss; }, kPhaseFitPlace,
       kMpNoEssText},
      {"window one wider than N - 1", [] { std::strcpy(MlsSettings.windowWidthText, "65536"); },
       kPhaseFitPlace, "Please reduce Timw Window Length\n(At Most 65535 Samples At 65536 Points)"},
      {"window with a fraction", [] { std::strcpy(MlsSettings.windowWidthText, "480.5"); },
       kPhaseFitPlace, "Window Width 480.5 Out Of Range (16-262143 samples)"},
      {"start beyond the channel", [] {}, kMlsChannelValues - kPhaseFitPoints + 1,
       kMpStartBeyondText},
      {"negative start", [] {}, -1, kMpStartBeyondText},
      {"Add dB 700", [] { std::strcpy(MlsSettings.addDbText, "700"); }, kPhaseFitPlace,
       "Add dB 700 Out Of Range (-200-200 dB)"},
      {"Add dB with more after it", [] { std::strcpy(MlsSettings.addDbText, "100abc"); },
       kPhaseFitPlace, "Add dB 100abc Out Of Range (-200-200 dB)"},
      {"calibration not a number",
       [] { std::strcpy(Preferences.generalTexts[kCalibrationDbText], "nan"); }, kPhaseFitPlace,
       "Calibration nan Out Of Range (-200-200 dB)"},
      {"calibration 1000 dB",
       [] { std::strcpy(Preferences.generalTexts[kCalibrationDbText], "1000"); }, kPhaseFitPlace,
       "Calibration 1000 Out Of Range (-200-200 dB)"},
      {"calibration with more after it",
       [] { std::strcpy(Preferences.generalTexts[kCalibrationDbText], "3 dB"); }, kPhaseFitPlace,
       "Calibration 3 dB Out Of Range (-200-200 dB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MlsRunState run = MlsRun;
    const MinimumPhaseExtractionState screen = MinimumPhaseScreen;
    const MlsAcquisitionSettings settings = MlsSettings;
    const PreferenceSettings preferences = Preferences;
    c.arrange();
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ExtractMeasuredAmplitudePhase(nullptr, c.start, 0.0f), 1);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    EXPECT_EQ(std::memcmp(spl.data(), CurrentDriverRecord->curves.spl_db, sizeof(float) * 750), 0);
    EXPECT_EQ(std::memcmp(phase.data(), CurrentDriverRecord->curves.spl_phase, sizeof(float) * 750),
              0);
    EXPECT_EQ(phase_extraction_test::CurveCopy(0), c0);
    EXPECT_EQ(phase_extraction_test::CurveCopy(1), c1);
    EXPECT_EQ(phase_extraction_test::CurveCopy(11), c11);
    MlsRun = run;
    MinimumPhaseScreen = screen;
    MlsSettings = settings;
    Preferences = preferences;
  }
  // The edges that pass: a window of exactly N - 1, the last start that fits.
  std::strcpy(MlsSettings.windowWidthText, "65535");
  GenerateMlsTimeWindows();
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(ExtractMeasuredAmplitudePhase(nullptr, kMlsChannelValues - kPhaseFitPoints, 0.0f), 0);
  for (const auto& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
}

}  // namespace
}  // namespace kv
