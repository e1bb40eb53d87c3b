// "VariableWin->SPL" on impulses written by the test: a lone spike on both
// channels (flat everywhere, as the fixed window), and a spike with an echo
// of half its height 3 ms later, which the fixed 30,000-sample window turns
// into the comb 20 log10 |1 + 0.5 e^(-jw 3 ms)| and the short window above
// Fh leaves out.
#include "measurement/processing/mls_variable_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/driver_plot_mapping.h"
#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/tests/mls_run_fixture.h"
#include "numerics/time_windows.h"
#include "shell/child_window_rules.h"

namespace kv {
namespace {

using testing::MlsRunTest;

TEST(VariableWindowBand, LabelAndWidths) {
  char text[64];
  VariableWindowLabel("400.0", "2.0", text, sizeof text);
  EXPECT_STREQ(text, "Fl=20.5 Fh=4091");
  // 1.8 / 220 s at 48 kHz: 392.727 samples at 1 kHz.
  EXPECT_NEAR(VariableWindowWidth(1000.0, 400.0, 2.0, 48000.0), 392.727, 1e-3);
  EXPECT_EQ(VariableWindowWidth(10.0, 400.0, 2.0, 48000.0), 19200.0);
  EXPECT_EQ(VariableWindowWidth(10000.0, 400.0, 2.0, 48000.0), 96.0);
}

class VariableWindow : public MlsRunTest {
 protected:
  void SetUp() override {
    MlsRunTest::SetUp();
    ComputeDriverPlotFrequencyGrid(2, 5, 830, FrequencyGrid, FrequencyGridColumns);
    ClearMeasuredCurves();
    MlsSettings.length = 2;  // 32,767: room for the fixed 30,000 samples
    MlsSettings.smoothing = 5;
    SmoothingSpan = 0;
    MlsSettings.mikeCalibrationOn = 0;
    MlsSettings.preampCalibrationOn = 0;
    std::strcpy(Preferences.generalTexts[kCalibrationDbText], "0.00");
  }
  // Ref a spike of 2 at 60; In the same plus `echo` x 2 at 60 + 144 (3 ms).
  void Spikes(float echo) {
    std::fill_n(ImpulseRefChannel, kMlsChannelValues, 0.0f);
    std::fill_n(ImpulseInChannel, kMlsChannelValues, 0.0f);
    ImpulseRefChannel[60] = 2.0f;
    ImpulseInChannel[60] = 2.0f;
    ImpulseInChannel[60 + 144] += 2.0f * echo;
    MlsRun.refPeakIndex = MlsRun.inPeakIndex = 60;
  }
  std::vector<float> Spl() const {
    return {CurrentDriverRecord->curves.spl_db, CurrentDriverRecord->curves.spl_db + 750};
  }
};

// With a rectangular window a spike is flat whatever the width; with the
// default Hanning the In window's value at the spike (8 samples into it)
// sets the level, so above Fh the 96-sample window reads 20 log10 w(8) below
// the 30,000-sample one.
TEST_F(VariableWindow, ASpikeStaysFlatAndTheUsersWidthComesBack) {
  for (int32_t type : {kWindowRectangular, kWindowHanning}) {
    SCOPED_TRACE(type);
    MlsSettings.windowType = type;
    std::strcpy(MlsSettings.windowWidthText, "96.0000");
    GenerateMlsTimeWindows();
    const double shortAt8 = TimeWindowB[8];
    std::strcpy(MlsSettings.windowWidthText, "30000");
    GenerateMlsTimeWindows();
    const double fixedAt8 = TimeWindowB[8];
    Spikes(0.0f);
    ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
    const std::vector<float> fixed = Spl();
    ASSERT_TRUE(ComputeVariableWindowSpl(nullptr));
    const std::vector<float> variable = Spl();
    for (int32_t i = 1; i < 750; ++i) {
      const double f = FrequencyGrid[i];
      if (f < 20.0 || f > 20000.0) continue;
      if (type == kWindowRectangular) {
        ASSERT_NEAR(variable[size_t(i)], fixed[size_t(i)], 0.05) << f;
      } else if (f > 4091.0 * 1.05) {
        ASSERT_NEAR(variable[size_t(i)] - fixed[size_t(i)], 20.0 * std::log10(shortAt8 / fixedAt8),
                    0.01)
            << f;
      }
    }
    EXPECT_STREQ(MlsSettings.windowWidthText, "30000");
    EXPECT_EQ(LastResultKind, 1);
    const int32_t slot = CurveRings[kGroupSpl] - 1;
    EXPECT_STREQ(SplLegends()[slot], "Var Win 48kHz, Len=32768, Smo=None");
    EXPECT_EQ(CurveSlot(slot)[300], variable[300] - 90.0f);
    // The fixed conversion after it gives its usual result.
    ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
    EXPECT_EQ(Spl(), fixed);
  }
}

TEST_F(VariableWindow, TheShortWindowLeavesTheEchoOutAboveFh) {
  Spikes(0.5f);
  ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
  const std::vector<float> fixed = Spl();
  ASSERT_TRUE(ComputeVariableWindowSpl(nullptr));
  const std::vector<float> variable = Spl();
  float top = -1e9f, bottom = 1e9f;
  int32_t above = 0;
  const float reference = variable[size_t(749)];
  for (int32_t i = 1; i < 749; ++i) {
    const double f = FrequencyGrid[i];
    if (f <= 4091.0 * 1.1 || f > 20000.0) continue;
    ASSERT_NEAR(variable[size_t(i)], reference, 0.3) << f;
    top = std::max(top, fixed[size_t(i)] - reference);
    bottom = std::min(bottom, fixed[size_t(i)] - reference);
    ++above;
  }
  EXPECT_GT(above, 50);
  // The fixed window's comb: 20 log10 1.5 and 20 log10 0.5.
  EXPECT_NEAR(top, 3.5, 0.3);
  EXPECT_LT(bottom, -4.0);
}

TEST_F(VariableWindow, EveryRefusalComesBeforeAnyChange) {
  struct Case {
    const char *longText, *shortText;
    const char* message;  // null: accepted
  } cases[] = {
      {"500", "50", nullptr},
      {"500.1", "2", kReduceLongText},
      {"1", "0.5", kIncreaseLongText},
      {"400", "50.5", kReduceShortText},
      {"400", "1", kIncreaseShortText},
      {"20", "20", kLongNotAboveShortText},
      {"40", "50", kLongNotAboveShortText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.longText) + " " + c.shortText);
    Spikes(0.0f);
    std::strcpy(MlsSettings.longWindowText, c.longText);
    std::strcpy(MlsSettings.shortWindowText, c.shortText);
    EXPECT_STREQ(VariableWindowRefusal(), c.message);
  }
  MlsRun.refPeakIndex = 0;
  std::strcpy(MlsSettings.longWindowText, "400.0");
  std::strcpy(MlsSettings.shortWindowText, "2.0");
  const std::vector<float> before = Spl();
  plat::ClearMessageBoxRecord();
  EXPECT_FALSE(ComputeVariableWindowSpl(nullptr));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kNoImpulseText);
  EXPECT_EQ(Spl(), before);
  EXPECT_EQ(CurveRings[kGroupSpl], 0);
}

// The calibration the preferences hold is added to every point, so one the check refuses (a
// text no number, with more after it, not finite, past +-200 dB) stops the run before any
// change; one it takes lifts the flat spike by exactly its dB.
TEST_F(VariableWindow, TheCalibrationIsCheckedWholeBeforeTheRun) {
  std::strcpy(MlsSettings.longWindowText, "400.0");
  std::strcpy(MlsSettings.shortWindowText, "2.0");
  MlsSettings.windowType = kWindowRectangular;
  Spikes(0.0f);
  ASSERT_TRUE(ComputeVariableWindowSpl(nullptr));
  const float flat = CurrentDriverRecord->curves.spl_db[400];
  std::strcpy(Preferences.generalTexts[kCalibrationDbText], "12.5");
  ASSERT_TRUE(ComputeVariableWindowSpl(nullptr));
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[400] - flat, 12.5, 1e-3);

  const struct {
    const char* text;
    const char* named;  // as the refusal names it
  } refused[] = {{"nan", "nan"},   {"inf", "inf"},           {"-inf", "-inf"},
                 {"1e300", "1e+300"}, {"abc", "abc"},       {"200.0001", "200.0001"},
                 {"3x", "3x"},     {"7 7", "7 7"},           {"", ""}};
  for (const auto& [text, named] : refused) {
    SCOPED_TRACE(text);
    std::strcpy(Preferences.generalTexts[kCalibrationDbText], text);
    const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(CurrentDriverRecord),
                                      reinterpret_cast<const uint8_t*>(CurrentDriverRecord + 1));
    const int32_t ring = CurveRings[kGroupSpl];
    plat::ClearMessageBoxRecord();
    EXPECT_FALSE(ComputeVariableWindowSpl(nullptr));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
              std::string("Calibration ") + named + " Out Of Range (-200-200 dB)");
    EXPECT_TRUE(std::equal(before.begin(), before.end(),
                           reinterpret_cast<const uint8_t*>(CurrentDriverRecord)));
    EXPECT_EQ(CurveRings[kGroupSpl], ring);
  }
}

// A two-sided window's widest width, the long window's at 48 kHz, reaches back before the start
// by what the transform lays it at: its half width e = min(width, n/4 - 1) and one sample more,
// its peak lying one sample before the start. A start that leaves less room is refused, one
// that leaves as much runs. 100 ms (4,800 samples) on 8,192 points reach back 2,047 + 1; 80 ms
// (3,840) on 32,768 points 3,841. The check once took the width itself, unbounded, and refused
// the starts from 2,048 to 4,800 on the shortest sequence, where the transform has room.
TEST_F(VariableWindow, ATwoSidedWindowIsRefusedOnlyWhereItsTransformReachesBeforeTheStart) {
  const struct {
    int32_t length;
    const char* longText;
    int32_t start;
    int32_t lead;  // refused: the start that fits, said
  } cases[] = {{0, "100.0", 2047, 2048},
               {0, "100.0", 2048, 0},
               {0, "100.0", 4801, 0},
               {2, "80.0", 3840, 3841},
               {2, "80.0", 3841, 0}};
  for (const int32_t type : {kWindowBlackmanHarrisSymm, kWindowHanningSymm,
                             kWindowKaiserBesselSymm, kWindowSemiRectangularSymm,
                             kWindowRectangularSymm}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "type " << type << ", length " << c.length << ", "
                                        << c.longText << " ms, start " << c.start);
      Spikes(0.0f);
      MlsSettings.windowType = type;
      MlsSettings.length = c.length;
      std::strcpy(MlsSettings.longWindowText, c.longText);
      std::strcpy(MlsSettings.shortWindowText, "2.0");
      ImpulseViewState.windowStart = c.start;
      const char* refusal = VariableWindowRefusal();
      if (c.lead == 0) {
        EXPECT_EQ(refusal, nullptr);
      } else {
        // The widths follow the long and short windows: the start alone is said.
        EXPECT_STREQ(refusal,
                     (std::string(kSymmetricStartText) + "\nA Time Window Start At Sample " +
                      std::to_string(c.lead) + " Fits")
                         .c_str());
      }
    }
  }
}

// A two-sided window at every width the run takes, from 3,840 samples (80 ms) at the lowest
// frequencies down to 96 (2 ms): with the start at 3,900 and the In spike 8 samples after it,
// as the Ref spike lies 8 samples into its window, "Rectangular Symm" weighs the spike by 1 at
// every width, so every point reads the level of the fixed one-sided "Rectangular" window,
// which the two spikes of 2 make flat. Once the two-sided window's time origin lay at its first
// sample, width + 9 samples before the spike, and the grid's mean over neighbouring bins of
// that steep phase read the wide windows' points low.
TEST_F(VariableWindow, ATwoSidedWindowReadsTheSpikeAtItsLevelAtEveryWidth) {
  std::strcpy(MlsSettings.longWindowText, "80.0");
  std::strcpy(MlsSettings.shortWindowText, "2.0");
  std::fill_n(ImpulseRefChannel, kMlsChannelValues, 0.0f);
  std::fill_n(ImpulseInChannel, kMlsChannelValues, 0.0f);
  ImpulseRefChannel[60] = 2.0f;
  ImpulseInChannel[3908] = 2.0f;
  MlsRun.refPeakIndex = 60;
  MlsRun.inPeakIndex = 3908;
  ImpulseViewState.windowStart = 3900;
  MlsSettings.windowType = kWindowRectangular;
  ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
  const std::vector<float> fixed = Spl();
  MlsSettings.windowType = kWindowRectangularSymm;
  ASSERT_TRUE(ComputeVariableWindowSpl(nullptr));
  const std::vector<float> variable = Spl();
  for (int32_t i = 1; i < 749; ++i) {
    const double f = FrequencyGrid[i];
    if (f < 20.0 || f > 20000.0) continue;
    ASSERT_NEAR(fixed[size_t(i)], fixed[1], 0.001) << f;
    ASSERT_NEAR(variable[size_t(i)], fixed[size_t(i)], 0.02) << f;
  }
}

}  // namespace
}  // namespace kv
