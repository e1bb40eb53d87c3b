// The crossover optimizer's target pages and ripple dialog in the running program: the
// frequency-to-index rule against the grid's closed form, the ripples against the section's
// transfer function, the target rings of the four windows, the imported and flat targets, the
// target settings through a driver file, the value sets kept over a tab switch, and the road from
// menu 804 to the target's pixels in the "CAD Optimizer" window.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "crossover/networks/add_ripples_dialog.h"
#include "crossover/networks/optimization_target.h"
#include "crossover/networks/optimizer_target_inputs.h"
#include "crossover/plots/cad_optimizer_plot.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/reference_network.h"
#include "data/optimizer_target_settings.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_opt_targets.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv {
namespace optimizer_target_pages_test {

using Cd = std::complex<double>;

// ---- The frequency-to-index rule -------------------------------------------------------------
// A grid f[i] = start (1e5 / start)^((i + 1) / 750), whose last point at or below f is
// floor(750 ln(f / start) / ln(1e5 / start)) - 1, and 0 below the first point.
void FillGrid(double start) {
  for (int32_t i = 0; i < kGridPoints; ++i)
    FrequencyGrid[i] = float(start * std::pow(1e5 / start, double(i + 1) / 750.0));
}
int32_t ExpectedIndex(double f, double start) {
  const int32_t n = int32_t(std::floor(750.0 * std::log(f / start) / std::log(1e5 / start))) - 1;
  return n < 0 ? 0 : n > 749 ? 749 : n;
}

TEST(OptimizerTargetRanges, FrequencyToIndexOnTwoGrids) {
  struct Case {
    float hz;
    double read_as;  // the frequency the rule reads
  };
  const Case cases[] = {{0.0f, 5.0},      {3.0f, 5.0},       {6.0f, 6.0},
                        {10.0f, 10.0},    {4500.0f, 4500.0}, {98686.91f, 98686.90625},
                        {200000.0f, 98686.90625}};
  for (const double start : {5.0, 10.0}) {
    FillGrid(start);
    for (const Case& c : cases)
      EXPECT_EQ(GridIndexOfFrequency(c.hz), ExpectedIndex(c.read_as, start))
          << c.hz << " on the grid from " << start;
  }
  FillGrid(5.0);
  EXPECT_EQ(GridIndexOfFrequency(6.0f), 12);
  EXPECT_EQ(GridIndexOfFrequency(10.0f), 51);

  // The start texts: on the 5 Hz grid the ranges are accepted, on the 10 Hz grid 6 and 10 Hz
  // are both index 0 and the exclude range is refused.
  SetDefaultOptimizerTargetSettings();
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(ReadOptimizerTargetRanges(nullptr), 0);
  EXPECT_EQ(OptimizerWords.excludeStart, 12);
  EXPECT_EQ(OptimizerWords.excludeEnd, 51);
  EXPECT_LT(OptimizerWords.optimizeStart, OptimizerWords.optimizeEnd);
  FillGrid(10.0);
  EXPECT_EQ(ReadOptimizerTargetRanges(nullptr), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Error Found In 'Exclude Range' Frequencies");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Question);
  plat::ClearMessageBoxRecord();
}

// The range, Qo and attenuation texts are read whole where they are used: a text that is not
// one number in its range (cut short, not finite, out of range) is named and nothing is set;
// the indexes, Qo and the level offset keep what they had.
TEST(OptimizerTargetRanges, SettingsTextsAreReadWholeWhereUsed) {
  struct Restore {  // the shared inputs as the other tests find them
    FilterDesignInputsRecord inputs = FilterDesignInputs;
    float offset = TargetLevelOffset;
    ~Restore() {
      FilterDesignInputs = inputs;
      TargetLevelOffset = offset;
      SetDefaultOptimizerTargetSettings();
    }
  } restore;
  FillGrid(5.0);
  SetDefaultOptimizerTargetSettings();
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  struct Case {
    char* field;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {s.optimizeFromText, "20x", "Optimize From 20x Out Of Range (0-98686.91 Hz)"},
      {s.optimizeToText, "nan", "Optimize To nan Out Of Range (0-98686.91 Hz)"},
      {s.excludeFromText, "1e300", "Exclude From 1e+300 Out Of Range (0-98686.91 Hz)"},
      {s.excludeToText, "-1", "Exclude To -1 Out Of Range (0-98686.91 Hz)"},
      {s.qoText, "0.7 7", "Filter Qo 0.7 7 Out Of Range (0.01-100)"},
      {s.attenuationText, "700", "Attenuation 700 Out Of Range (-200-200 dB)"},
      {s.attenuationText, "-3dB", "Attenuation -3dB Out Of Range (-200-200 dB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetDefaultOptimizerTargetSettings();
    OptimizerWords.optimizeStart = OptimizerWords.excludeStart = 3;
    OptimizerWords.optimizeEnd = OptimizerWords.excludeEnd = 300;
    FilterDesignInputs.qo = 0.5f;
    TargetLevelOffset = -6.0f;
    CopyFieldText(c.field, kTargetTextBytes, c.text);
    plat::ClearMessageBoxRecord();
    const bool range = c.field != s.qoText && c.field != s.attenuationText;
    if (range) {
      EXPECT_EQ(ReadOptimizerTargetRanges(nullptr), 1);
    } else {
      EXPECT_FALSE(TakeTargetReferenceInputs(nullptr, true));
    }
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(OptimizerWords.optimizeStart, 3);
    EXPECT_EQ(OptimizerWords.excludeEnd, 300);
    EXPECT_EQ(FilterDesignInputs.qo, 0.5f);
    EXPECT_EQ(TargetLevelOffset, -6.0f);
  }
  // The ends are taken.
  SetDefaultOptimizerTargetSettings();
  CopyFieldText(s.qoText, kTargetTextBytes, "100");
  CopyFieldText(s.attenuationText, kTargetTextBytes, "-200");
  plat::ClearMessageBoxRecord();
  EXPECT_TRUE(TakeTargetReferenceInputs(nullptr, true));
  EXPECT_EQ(FilterDesignInputs.qo, 100.0f);
  EXPECT_EQ(TargetLevelOffset, -200.0f);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST(OptimizerTargetRanges, RippleStepsByTheirFactors) {
  struct Case {
    RippleStep step;
    float q1, q2;
  };
  const Case cases[] = {{RippleStep::Peak, 2.0f * 0.9875f, 4.0f * 1.0125f},
                        {RippleStep::Dip, 2.0f * 1.0125f, 4.0f * 0.9875f},
                        {RippleStep::Narrow, 2.0f * 1.1f, 4.0f * 1.1f},
                        {RippleStep::Wide, 2.0f * 0.9f, 4.0f * 0.9f},
                        {RippleStep::Reset, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    float q1 = 2.0f, q2 = 4.0f;
    ApplyRippleStep(q1, q2, c.step);
    EXPECT_FLOAT_EQ(q1, c.q1) << int(c.step);
    EXPECT_FLOAT_EQ(q2, c.q2) << int(c.step);
  }
  RippleStep step;
  int32_t ripple = -1;
  ASSERT_TRUE(RippleButtonOf(4318, &step, &ripple));  // the third "Dip"
  EXPECT_EQ(step, RippleStep::Dip);
  EXPECT_EQ(ripple, 2);
  ASSERT_TRUE(RippleButtonOf(4321, &step, &ripple));  // the second "Narrow"
  EXPECT_EQ(step, RippleStep::Narrow);
  EXPECT_EQ(ripple, 1);
  ASSERT_TRUE(RippleButtonOf(4330, &step, &ripple));
  EXPECT_EQ(step, RippleStep::Reset);
  EXPECT_EQ(ripple, 2);
  EXPECT_FALSE(RippleButtonOf(4331, &step, &ripple));  // "Clear"
}

// ---- The running program -------------------------------------------------------------------
// |H(jx)| in dB of the ripple section (s^2 + s/q1 + 1) / (s^2 + s/q2 + 1), x = f / fc.
double SectionDb(double f, double fc, double q1, double q2) {
  const Cd s(0.0, f / fc);
  return 20.0 * std::log10(std::abs((s * s + s / q1 + 1.0) / (s * s + s / q2 + 1.0)));
}
// The second-order Butterworth low-pass at fc, dB.
double ButterworthDb(double f, double fc) {
  return -10.0 * std::log10(1.0 + std::pow(f / fc, 4));
}

class TargetPages : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    UseTemplates();
    SetDefaultOptimizerTargetSettings();
    TargetRings = {0, 0, 0};
    ResetCadRings();
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }
  void TearDown() override {
    plat::ClearFileDialogRecord();
    CadProgramTest::TearDown();
  }
  static void UseTemplates() {
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", KV_TEMPLATE_DIR);
  }

  // Menu 804: the optimizer's windows and its container on the "Targets" page.
  plat::Hwnd OpenOptimizer() {
    Choose(cmd::kCrossoverOptimizer);
    EXPECT_NE(WindowHandle(kWinCadOptimizer), nullptr);
    EXPECT_EQ(plat::GetClassName(CurrentTabPage), "CAD_Opt_Targets_Main");
    return CurrentTabPage;
  }
  plat::Hwnd ClickTab(int32_t container_window, int32_t tab) {
    EXPECT_TRUE(plat::SelectRow(WindowHandle(container_window), kContainerTabControlId, tab));
    plat::PumpMessages();
    return CurrentTabPage;
  }
  static void Type(plat::Hwnd page, int32_t id, const std::string& text) {
    ASSERT_TRUE(plat::ReplaceText(page, id, text)) << id;
  }
  static void Press(plat::Hwnd page, int32_t id) {
    ASSERT_TRUE(plat::PressButton(page, id)) << id;
    plat::PumpMessages();
  }
  static void Pick(plat::Hwnd page, int32_t list, int32_t row) {
    ASSERT_TRUE(plat::SelectRow(page, list, row)) << list << " " << row;
  }
  static std::vector<float> Target() {
    return std::vector<float>(OptimizerTargetDb, OptimizerTargetDb + kGridPoints);
  }
  static int32_t GridIndexNear(double f) {
    int32_t best = 0;
    for (int32_t i = 1; i < kGridPoints; ++i)
      if (std::abs(std::log(FrequencyGrid[i] / f)) < std::abs(std::log(FrequencyGrid[best] / f)))
        best = i;
    return best;
  }
  // "Add Ripples" pressed on `page`, the dialog driven by `steps` and closed with "Done".
  static void WithRipples(plat::Hwnd page, std::function<void(plat::Hwnd)> steps) {
    bool ran = false;
    plat::QueueDialogAction([&](plat::Hwnd d) {
      ran = true;
      EXPECT_EQ(plat::GetWindowText(d), "Add Ripples");
      steps(d);
      EXPECT_TRUE(plat::PressButton(d, kRippleDone));
    });
    Press(page, kTargetsAddRipples);
    EXPECT_TRUE(ran);
  }
  // The "CAD Optimizer" window painted afresh and captured.
  static plat::Image PaintedOptimizerPlot() {
    const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
    plat::InvalidateWindow(plot);
    plat::UpdateWindow(plot);
    plat::PumpMessages();
    return plat::CaptureClientArea(plot);
  }
  // Whether `image` shows `colour` within a row of where the plot's mapping puts `level` (dB) at
  // grid point i; the message names the place when it does not.
  static ::testing::AssertionResult LevelDrawnAt(const plat::Image& image, int32_t i, double level,
                                               plat::Colour colour) {
    const ClientSize size = ChildClientSize[kWinCadOptimizer];
    const CadOptimizerPlotArea area = CadOptimizerArea(size.width, size.height);
    const int32_t x = int32_t(GridPointColumn(i, size.width));
    const int32_t y = CadOptimizerDrawnRow(
        CadOptimizerLevelRow(float(level), CurrentCadOptimizerScales(), area), area);
    for (int32_t r = y - 1; r <= y + 1; ++r)
      if (image.Pixel(x, r) == colour) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not on row " << y << " at column " << x << " ("
                                       << FrequencyGrid[i] << " Hz)";
  }
  std::vector<std::string> Shown() const {
    return plat::ShownMessageTexts();
  }
};

// The road a user takes: menu 804, a Butterworth -12 dB/oct low-pass at 4500 Hz, "Show Target":
// target slot 0 on the pixels the plot's mapping gives for the closed form; then a Peak on
// ripple 2 (500 Hz) lifts the next ring slot there.
TEST_F(TargetPages, ShowTargetFromTheMenuToThePixels) {
  const plat::Hwnd page = OpenOptimizer();
  Pick(page, kTargetsAlignment, 3);
  Pick(page, kTargetsFilterType, 1);
  Type(page, kTargetsLowPass, "4500");
  Press(page, kTargetsShow);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(OptimizerTargetSettings.alignment, 3);
  EXPECT_STREQ(OptimizerTargetSettings.lowPassText, "4500");

  const plat::Image image = PaintedOptimizerPlot();
  EXPECT_EQ(CrossoverOptimizerCurveSlots[0][kOptimizerPlotFlagWord], 1.0f);
  EXPECT_EQ(TargetRings.optimizer_slot, 1);
  for (const double f : {1000.0, 4500.0, 9000.0}) {
    const int32_t i = GridIndexNear(f);
    const double fi = FrequencyGrid[i];
    EXPECT_NEAR(CrossoverOptimizerCurveSlots[0][i], ButterworthDb(fi, 4500.0), 0.05) << fi;
    EXPECT_TRUE(LevelDrawnAt(image, i, ButterworthDb(fi, 4500.0), plat::Rgb(0, 0, 0))) << "target";
  }

  // Ripple 2 peaks at 500 Hz in the next ring slot: 20 log10(1.0125 / 0.9875) on the target.
  const int32_t k500 = GridIndexNear(500.0);
  const double f500 = FrequencyGrid[k500];
  WithRipples(page, [&](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kRippleFrequency1 + 1), "500.0");
    EXPECT_TRUE(plat::PressButton(d, kRipplePeak1 + 2));
  });
  EXPECT_EQ(TargetRings.optimizer_slot, 2);
  EXPECT_EQ(CrossoverOptimizerCurveSlots[1][kOptimizerPlotFlagWord], 1.0f);
  EXPECT_NEAR(CrossoverOptimizerCurveSlots[1][k500] - CrossoverOptimizerCurveSlots[0][k500],
              SectionDb(f500, 500.0, 0.9875, 1.0125), 1e-3);
  EXPECT_GT(SectionDb(f500, 500.0, 0.9875, 1.0125), 0.2);
}

// The ripples against the section's transfer function, stepped in the dialog: Reset and one Peak
// give q 0.9875 / 1.0125 and 0.2171 dB at the centre; ten Peaks 2.171 dB; Narrow and Wide keep
// the centre's height and change the width; a Dip after a Peak leaves both Q at 0.99984375 and
// no ripple. A centre typed out of range is refused before a step.
TEST_F(TargetPages, RippleStepsFollowTheSection) {
  const plat::Hwnd page = OpenOptimizer();
  Type(page, kTargetsLowPass, "4500");
  Press(page, kTargetsShow);
  const std::vector<float> base = Target();
  const int32_t kc = GridIndexNear(100.0);
  const double fc = FrequencyGrid[kc];
  char centre[16];
  std::snprintf(centre, sizeof centre, "%.3f", fc);  // the centre on a grid point
  const auto lift = [&](int32_t k) { return double(OptimizerTargetDb[k]) - double(base[k]); };
  const auto section = [&](int32_t k, double q1, double q2) {
    return SectionDb(FrequencyGrid[k], std::atof(centre), q1, q2);
  };
  float& q1 = OptimizerTargetSettings.RippleNumeratorQ(0);
  float& q2 = OptimizerTargetSettings.RippleDenominatorQ(0);
  WithRipples(page, [&](plat::Hwnd d) {
    EXPECT_TRUE(plat::ReplaceText(d, kRippleFrequency1, centre));
    EXPECT_TRUE(plat::PressButton(d, kRippleReset1));
    EXPECT_TRUE(plat::PressButton(d, kRipplePeak1));
    EXPECT_FLOAT_EQ(q1, 0.9875f);
    EXPECT_FLOAT_EQ(q2, 1.0125f);
    EXPECT_NEAR(lift(kc), 20.0 * std::log10(1.0125 / 0.9875), 1e-4);
    for (int32_t n = 1; n < 10; ++n) EXPECT_TRUE(plat::PressButton(d, kRipplePeak1));
    EXPECT_NEAR(lift(kc), 10 * 20.0 * std::log10(1.0125 / 0.9875), 2e-3);
    const double height = lift(kc);
    const int32_t off = GridIndexNear(std::atof(centre) * 1.5);
    EXPECT_TRUE(plat::PressButton(d, kRippleNarrow1));
    EXPECT_NEAR(lift(kc), height, 1e-3);
    EXPECT_NEAR(lift(off), section(off, q1, q2), 1e-3);
    const double narrow = lift(off);
    EXPECT_TRUE(plat::PressButton(d, kRippleWide1));
    EXPECT_TRUE(plat::PressButton(d, kRippleWide1));
    EXPECT_NEAR(lift(kc), height, 1e-3);
    EXPECT_NEAR(lift(off), section(off, q1, q2), 1e-3);
    EXPECT_GT(lift(off), narrow);  // wider: more lift half an octave away

    EXPECT_TRUE(plat::PressButton(d, kRippleReset1));
    EXPECT_TRUE(plat::PressButton(d, kRipplePeak1));
    EXPECT_TRUE(plat::PressButton(d, kRippleDip1));
    EXPECT_FLOAT_EQ(q1, 0.99984375f);
    EXPECT_FLOAT_EQ(q2, 0.99984375f);
    EXPECT_NEAR(lift(kc), 0.0, 1e-4);

    // A centre that is no number in range is refused before the step: no step, the centre and
    // the target as they were, the last accepted text back in the edit.
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(plat::ReplaceText(d, kRippleFrequency1, "x"));
    EXPECT_TRUE(plat::PressButton(d, kRipplePeak1));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Ripple 1 Frequency x Out Of Range (5-98686.91 Hz)"});
    EXPECT_EQ(plat::GetDlgItemText(d, kRippleFrequency1), centre);
    EXPECT_FLOAT_EQ(q1, 0.99984375f);
    for (int32_t k = 0; k < kGridPoints; k += 50) EXPECT_NEAR(lift(k), 0.0, 1e-4) << k;
  });
  EXPECT_STREQ(OptimizerTargetSettings.RippleFrequencyText(0), centre);
}

// Six "Show Target" presses leave five target curves, the sixth over the first; "Clear" empties
// all 25 slots, the responses too.
TEST_F(TargetPages, TargetRingAndClear) {
  const plat::Hwnd page = OpenOptimizer();
  for (int32_t n = 0; n < 6; ++n) {
    Type(page, kTargetsAttenuation, std::to_string(n));
    Press(page, kTargetsShow);
  }
  EXPECT_EQ(TargetRings.optimizer_slot, 1);
  const int32_t k = 100;
  const float level = OptimizerTargetDb[k] - 5.0f;  // the target without its offset
  const float expected[5] = {5, 1, 2, 3, 4};         // the offsets each slot holds
  for (int32_t s = 0; s < 5; ++s) {
    EXPECT_EQ(CrossoverOptimizerCurveSlots[s][kOptimizerPlotFlagWord], 1.0f) << s;
    EXPECT_NEAR(CrossoverOptimizerCurveSlots[s][k], level + expected[s], 1e-4) << s;
  }
  for (int32_t j = 0; j <= kGridPoints; ++j) CrossoverOptimizerCurveSlots[7][j] = 1.0f;
  Press(page, kTargetsClear);
  EXPECT_EQ(TargetRings.optimizer_slot, 0);
  for (int32_t s = 0; s < 25; ++s)
    for (int32_t j = 0; j <= kGridPoints; j += 50) ASSERT_EQ(CrossoverOptimizerCurveSlots[s][j], 0.0f);
}

// The page's refusals: the range messages and "Option Not Implemented" with the question icon,
// and nothing drawn.
TEST_F(TargetPages, RefusalsDrawNothing) {
  const plat::Hwnd page = OpenOptimizer();
  struct Case {
    int32_t alignment;
    const char* optimize_to;
    const char* exclude_to;
    const char* message;
  };
  const Case cases[] = {
      {3, "10.0", "10.0", "Error Found In 'Optimize Range' Frequencies"},
      {3, "15000.0", "6.0", "Error Found In 'Exclude Range' Frequencies"},
      {8, "15000.0", "10.0", "Option Not Implemented"},
      {9, "15000.0", "10.0", "Option Not Implemented"},
      {10, "15000.0", "10.0", "Option Not Implemented"},
      {11, "15000.0", "10.0", "Option Not Implemented"},
      {13, "15000.0", "10.0", "Option Not Implemented"},
  };
  Type(page, kTargetsOptimizeFrom, "20.0");
  Type(page, kTargetsExcludeFrom, "6.0");
  for (const Case& c : cases) {
    plat::ClearMessageBoxRecord();
    Pick(page, kTargetsAlignment, c.alignment);
    Type(page, kTargetsOptimizeTo, c.optimize_to);
    Type(page, kTargetsExcludeTo, c.exclude_to);
    Press(page, kTargetsShow);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.message;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Question);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(TargetRings.optimizer_slot, 0);
    EXPECT_EQ(CrossoverOptimizerCurveSlots[0][kOptimizerPlotFlagWord], 0.0f);
  }
  plat::ClearMessageBoxRecord();
}

// "Saved SPL Target" through the chooser and the reader, a cancelled chooser, then "Flat SPL
// Line": the imported levels are zeroed and the target is flat at the offset.
TEST_F(TargetPages, ImportedThenFlatTarget) {
  const plat::Hwnd page = OpenOptimizer();
  const std::string path = folder_ + "/slope.TRG";
  {
    std::ofstream out(path, std::ios::binary);
    for (int32_t i = 0; i < kGridPoints; ++i) out << 100.0 + i << "  " << 0.01 * i << "  0\r\n";
  }
  Type(page, kTargetsAttenuation, "-3.0");
  Pick(page, kTargetsAlignment, 14);
  plat::QueueFileAnswer(std::nullopt);
  Press(page, kTargetsShow);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(CrossoverOptimizerCurveSlots[0][kOptimizerPlotFlagWord], 0.0f);

  plat::QueueFileAnswer(path);
  Press(page, kTargetsShow);
  EXPECT_TRUE(Shown().empty());
  for (int32_t k = 0; k < kGridPoints; k += 75)
    EXPECT_NEAR(CrossoverOptimizerCurveSlots[0][k], 0.01f * float(k) - 3.0f, 1e-4) << k;

  // The user finds the flat line by its row's text: the last of the 16 rows.
  const int32_t rows = plat::ListGetCount(page, kTargetsAlignment);
  ASSERT_EQ(rows, 16);
  EXPECT_EQ(plat::ListGetText(page, kTargetsAlignment, 14), "Saved SPL Target");
  ASSERT_EQ(plat::ListGetText(page, kTargetsAlignment, rows - 1), "Flat SPL Line");
  Pick(page, kTargetsAlignment, rows - 1);
  Press(page, kTargetsShow);
  for (int32_t k = 0; k < kGridPoints; ++k) {
    ASSERT_EQ(ComplexScratchBuffer[k].re, 0.0f);
    ASSERT_EQ(CrossoverOptimizerCurveSlots[1][k], -3.0f) << k;
  }
}

// The plot controls' page: "Plot Target" with both frequency windows open writes the target
// twice (each ring moves on by two), over the whole grid, with R(load) 8.0 and "8.00"; "Clear"
// empties slots 25..34 of both and their rings.
TEST_F(TargetPages, PlotTargetIntoBothFrequencyWindows) {
  Choose(cmd::kCadFrequencyTimeDomain);
  ASSERT_NE(WindowHandle(kWinCadFrequencyDomain), nullptr);
  const plat::Hwnd page = ClickTab(kWinCadPlotControl, 3);
  ASSERT_EQ(plat::GetClassName(page), "CAD_Opt_Targets");
  CreateSystemFrequencyDomainWindow();
  ASSERT_NE(WindowHandle(kWinSystemFrequencyDomain), nullptr);
  CopyFieldText(WorkingDesign.filter_designer_texts[2], "0");
  OptimizerWords.optimizeStart = 40;
  Type(page, kTargetsLowPass, "2000");
  EXPECT_STREQ(OptimizerTargetSettings.lowPassText, "4500.0");  // read on the press only
  Press(page, kTargetsShow);
  EXPECT_TRUE(Shown().empty());
  EXPECT_STREQ(OptimizerTargetSettings.lowPassText, "2000");
  EXPECT_EQ(OptimizerWords.optimizeStart, 0);
  EXPECT_EQ(OptimizerWords.optimizeEnd, 749);
  EXPECT_STREQ(WorkingDesign.filter_designer_texts[2], "8.00");
  EXPECT_EQ(CadRingIndices[kRingTargetSpl], 2);
  EXPECT_EQ(TargetRings.system_level, 2);
  EXPECT_EQ(CadCurveHistory[25][kCurveValidWord], 1.0f);
  EXPECT_EQ(CadCurveHistory[30][kCurveValidWord], 1.0f);
  EXPECT_EQ(SystemPlotHistory[26][kCurveValidWord], 1.0f);
  const int32_t k = GridIndexNear(2000.0);
  EXPECT_NEAR(CadCurveHistory[25][k], ButterworthDb(FrequencyGrid[k], 2000.0), 0.05);
  EXPECT_EQ(CadCurveHistory[26][k], CadCurveHistory[25][k]);
  EXPECT_EQ(SystemPlotHistory[25][k], CadCurveHistory[25][k]);

  Press(page, kTargetsClear);
  EXPECT_EQ(CadRingIndices[kRingTargetSpl], 0);
  EXPECT_EQ(CadRingIndices[kRingTargetPhase], 0);
  EXPECT_EQ(TargetRings.system_level, 0);
  for (int32_t s = 25; s < 35; ++s) {
    EXPECT_EQ(CadCurveHistory[s][kCurveValidWord], 0.0f) << s;
    EXPECT_EQ(SystemPlotHistory[s][k], 0.0f) << s;
  }
}

// The target settings travel with a driver file: saved with their texts and ripples, loaded into
// a program started afresh, they give the same target.
TEST_F(TargetPages, TargetSettingsThroughADriverFile) {
  plat::Hwnd page = OpenOptimizer();
  Type(page, kTargetsLowPass, "3000");
  Type(page, kTargetsShapeFrom, "200");
  Type(page, kTargetsShapeTo, "2000");
  Type(page, kTargetsRollOff, "-3");
  Type(page, kTargetsAttenuation, "2.5");
  WithRipples(page, [](plat::Hwnd d) {
    EXPECT_TRUE(plat::ReplaceText(d, kRippleFrequency1 + 2, "1200"));
    EXPECT_TRUE(plat::PressButton(d, kRipplePeak1 + 4));
    EXPECT_TRUE(plat::PressButton(d, kRippleNarrow1 + 4));
  });
  Press(page, kTargetsShow);
  const std::vector<float> saved = Target();
  const std::string path = folder_ + "/target.WFR";
  plat::QueueFileAnswer(path);
  Choose(cmd::kSaveDriverFile);

  Stop();
  WorkingDesign = DesignWorkingState{};
  frame_ = Start();
  UseTemplates();
  DataStateFlag = 0;
  EXPECT_STREQ(OptimizerTargetSettings.lowPassText, "4500.0");
  plat::QueueFileAnswer(path);
  Choose(cmd::kOpenDriverFile);
  page = OpenOptimizer();
  EXPECT_EQ(plat::GetDlgItemText(page, kTargetsLowPass), "3000");
  EXPECT_EQ(plat::GetDlgItemText(page, kTargetsRollOff), "-3");
  Press(page, kTargetsShow);
  const std::vector<float> loaded = Target();
  for (int32_t k = 0; k < kGridPoints; ++k) ASSERT_NEAR(loaded[k], saved[k], 1e-4) << k;
  // The ripple is in it: 1200 Hz stands above the same target without it.
  EXPECT_GT(OptimizerTargetSettings.RippleDenominatorQ(2), 1.1f);
}

// A visit to the tab keeps a run's old and new values while the schematic's element list is the
// run's, and takes the schematic into all three sets once an element was added; the data-state
// flag is left alone.
TEST_F(TargetPages, TabVisitKeepsTheRunsValueSets) {
  DrawTwoResistors();
  DataStateFlag = 2;
  OpenOptimizer();
  EXPECT_EQ(DataStateFlag, 2);
  EXPECT_EQ(OptimizerNewValues[1]->parameters[0], 8.2f);
  OptimizerNewValues[1]->parameters[0] = 5.6f;  // a run's result, not accepted
  OptimizerOldValues[1]->parameters[0] = 7.5f;
  CadValueRecords[1]->parameters[0] = 6.8f;
  ClickTab(kWinOptimization, 1);
  ClickTab(kWinOptimization, 0);
  EXPECT_EQ(OptimizerValueRecords[1]->parameters[0], 6.8f);
  EXPECT_EQ(OptimizerNewValues[1]->parameters[0], 5.6f);
  EXPECT_EQ(OptimizerOldValues[1]->parameters[0], 7.5f);

  CadElements[2]->type = kCadCapacitorV;
  CadElementCount = 3;
  ClickTab(kWinOptimization, 2);
  ClickTab(kWinOptimization, 0);
  EXPECT_EQ(OptimizerNewValues[1]->parameters[0], 6.8f);
  EXPECT_EQ(OptimizerOldValues[1]->parameters[0], 6.8f);
  EXPECT_EQ(DataStateFlag, 2);
}

// "Show SPL" draws nothing while a frequency window is open, and says nothing; with only the
// "CAD Optimizer" window a network the check refuses gets the check's message and no curve.
TEST_F(TargetPages, ShowSplOnlyIntoTheOptimizerPlot) {
  const plat::Hwnd page = OpenOptimizer();
  CreateCadFrequencyDomainWindow();
  ASSERT_NE(WindowHandle(kWinCadFrequencyDomain), nullptr);
  WithRipples(page, [](plat::Hwnd d) { EXPECT_TRUE(plat::PressButton(d, kRippleShowSpl)); });
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(CrossoverOptimizerCurveSlots[5][kOptimizerPlotFlagWord], 0.0f);

  plat::DestroyWindow(WindowHandle(kWinCadFrequencyDomain));
  plat::PumpMessages();
  ASSERT_EQ(WindowHandle(kWinCadFrequencyDomain), nullptr);
  WithRipples(page, [](plat::Hwnd d) { EXPECT_TRUE(plat::PressButton(d, kRippleShowSpl)); });
  EXPECT_EQ(Shown().size(), 1u);  // the empty schematic: the network check's own message
  EXPECT_EQ(CrossoverOptimizerCurveSlots[5][kOptimizerPlotFlagWord], 0.0f);
  EXPECT_EQ(CrossoverOptimizerCurveSlots[9][kOptimizerPlotFlagWord], 0.0f);
}

// Row 10 "ANSI Sound Power": menu 804, "Add Ripples", "Show SPL" on a driver across the input
// whose turntable sets are one pressure in every direction, rising from -10 to -2 dB (re 90 dB)
// over the grid: the sound power of a monopole is its pressure's level, so slot 5 holds that
// level times the input's 8 / (8 + 1e-5) and the plot shows it on the rows its mapping gives.
TEST_F(TargetPages, ShowSplOfTheSoundPowerToThePixels) {
  ClearCad();
  auto place = [](int32_t type, int32_t a, int32_t b) {
    const int32_t e = CadElementCount++;
    CadElements[e]->type = type;
    CadElements[e]->node1 = a;
    CadElements[e]->node2 = b;
    return e;
  };
  place(kCadInput, -1, 1);
  CadElements[place(kCadDriver, 1, 0)]->driver_kind = 0;
  place(kCadGround, 0, -1);
  CadNodeCount = 2;
  SystemDriverSlots = SystemDriverSlotsRecord{};
  for (auto& text : SystemDriverSlots.node_texts) std::snprintf(text, sizeof text, "*");
  std::snprintf(SystemDriverSlots.node_texts[0], sizeof SystemDriverSlots.node_texts[0], "1");
  SystemDriverSlots.on_flags[0] = 1;
  DriverRecord& d = *CurrentDriverRecord;
  auto level_db = [](int32_t i) { return -10.0 + 8.0 * i / 749.0; };
  for (int32_t i = 0; i < kGridPoints; i++) {
    d.curves.impedance_real[i] = 8.0f;
    d.curves.impedance_imag[i] = 0.0f;
    const float p = float(std::pow(10.0, (level_db(i) + 90.0) / 20.0));
    for (int32_t row = 0; row < kTurntableAngleSlots; row++) {
      d.turntable.horizontal_complex[row][i] = {0.6f * p, 0.8f * p};
      d.turntable.vertical_complex[row][i] = {0.0f, p};
    }
  }
  d.impedance_complex_valid = 1;
  d.spl_complex_valid = 1;  // the network check asks for the on-axis data the sound power skips
  ResponsePlotMode = 10;
  const plat::Hwnd page = OpenOptimizer();
  WithRipples(page, [](plat::Hwnd dlg) { EXPECT_TRUE(plat::PressButton(dlg, kRippleShowSpl)); });
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_EQ(CrossoverOptimizerCurveSlots[5][kOptimizerPlotFlagWord], 1.0f);

  const plat::Image image = PaintedOptimizerPlot();
  const double input = 20.0 * std::log10(8.0 / (8.0 + 1e-5));
  for (const double f : {100.0, 1000.0, 10000.0}) {
    const int32_t i = GridIndexNear(f);
    const double want = level_db(i) + input;
    EXPECT_NEAR(CrossoverOptimizerCurveSlots[5][i], want, 1e-4) << f;
    EXPECT_TRUE(LevelDrawnAt(image, i, want, SharedGdiObjects.PenDarkGreen1.colour))
        << "sound power";
  }
}

// ---- Typed texts held to their ranges ----------------------------------------------------------
struct BadTargetText {
  int32_t edit;
  const char* typed;
  const char* kept;  // the settings' start text, put back
  const char* message;
};

// Each bad text typed key by key into the focused edit of "CAD_Opt_Targets_Main": leaving the
// edit refuses it and puts the last accepted text back whole; typed again, "Show Target" refuses
// it and draws nothing.
TEST_F(TargetPages, TypedTextsOutOfRangeAreRefusedOnLeavingAndOnShow) {
  const BadTargetText cases[] = {
      {kTargetsLowPass, "abc", "4500.0", "Target Low Pass abc Out Of Range (5-98686.91 Hz)"},
      {kTargetsLowPass, "4.9", "4500.0", "Target Low Pass 4.9 Out Of Range (5-98686.91 Hz)"},
      {kTargetsLowPass, "", "4500.0", "Target Low Pass  Out Of Range (5-98686.91 Hz)"},
      {kTargetsHighPass, "1e300", "450.0", "Target High Pass 1e+300 Out Of Range (5-98686.91 Hz)"},
      {kTargetsAttenuation, "nan", "0.0", "Attenuation nan Out Of Range (-200-200 dB)"},
      {kTargetsAttenuation, "200.001", "0.0", "Attenuation 200.001 Out Of Range (-200-200 dB)"},
      {kTargetsRollOff, "-inf", "0.0", "Roll Off -inf Out Of Range (-200-200 dB/dec)"},
      {kTargetsQo, "0", "0.333", "Filter Qo 0 Out Of Range (0.01-100)"},
      {kTargetsShapeTo, "7 7", "0.0", "Shape To 7 7 Out Of Range (0-98686.91 Hz)"},
      {kTargetsOptimizeFrom, "-1", "20.0", "Optimize From -1 Out Of Range (0-98686.91 Hz)"},
      {kTargetsExcludeTo, "100abc", "10.0", "Exclude To 100abc Out Of Range (0-98686.91 Hz)"},
  };
  const plat::Hwnd page = OpenOptimizer();
  for (const BadTargetText& c : cases) {
    SCOPED_TRACE(std::to_string(c.edit) + " \"" + c.typed + "\"");
    const int32_t elsewhere = c.edit == kTargetsAttenuation ? kTargetsRollOff : kTargetsAttenuation;
    const std::string other = plat::GetDlgItemText(page, elsewhere);
    plat::ClearMessageBoxRecord();
    Type(page, c.edit, c.typed);
    Type(page, elsewhere, other);  // the click into another edit leaves this one
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::GetDlgItemText(page, c.edit), c.kept);
    for (const TargetPageEdit& e : TargetPageEdits()) {
      if (e.id == c.edit) {
        EXPECT_STREQ(e.field, c.kept);
      }
    }

    plat::ClearMessageBoxRecord();
    Type(page, c.edit, c.typed);
    Press(page, kTargetsShow);
    ASSERT_FALSE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::GetDlgItemText(page, c.edit), c.kept);
    EXPECT_EQ(TargetRings.optimizer_slot, 0);
    EXPECT_EQ(CrossoverOptimizerCurveSlots[0][kOptimizerPlotFlagWord], 0.0f);
  }
  plat::ClearMessageBoxRecord();
}

// The ends of the ranges are taken, each as many characters as its text keeps: a level of -200 dB
// on a 98686.91 Hz low-pass, then a 2000 Hz one lifted 6 dB, drawn where the closed form puts it.
TEST_F(TargetPages, RangeEndsAreTakenAndTheLevelFollowsTheClosedForm) {
  const plat::Hwnd page = OpenOptimizer();
  Type(page, kTargetsLowPass, "98686.91");
  Type(page, kTargetsAttenuation, "-200");
  Type(page, kTargetsQo, "100.000");  // the 7 characters the text keeps
  EXPECT_EQ(plat::GetDlgItemText(page, kTargetsQo), "100.000");
  Type(page, kTargetsRollOff, "0.0");
  Press(page, kTargetsShow);
  EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
  EXPECT_STREQ(OptimizerTargetSettings.lowPassText, "98686.91");
  EXPECT_STREQ(OptimizerTargetSettings.attenuationText, "-200");
  const int32_t k = GridIndexNear(1000.0);
  EXPECT_NEAR(CrossoverOptimizerCurveSlots[0][k], -200.0 + ButterworthDb(FrequencyGrid[k], 98686.91),
              0.05);

  Type(page, kTargetsLowPass, "2000");
  Type(page, kTargetsAttenuation, "6");
  Press(page, kTargetsShow);
  EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
  for (const double f : {500.0, 2000.0, 8000.0}) {
    const int32_t i = GridIndexNear(f);
    EXPECT_NEAR(CrossoverOptimizerCurveSlots[1][i], 6.0 + ButterworthDb(FrequencyGrid[i], 2000.0),
                0.05)
        << FrequencyGrid[i];
  }
}

// "Plot Target" of the plot control's "CAD_Opt_Targets" refuses a bad text with the same message
// and draws nothing; leaving the edit puts back the text last accepted there.
TEST_F(TargetPages, PlotTargetRefusesATextOutOfRange) {
  Choose(cmd::kCadFrequencyTimeDomain);
  const plat::Hwnd page = ClickTab(kWinCadPlotControl, 3);
  ASSERT_EQ(plat::GetClassName(page), "CAD_Opt_Targets");
  Type(page, kTargetsLowPass, "2000");
  Type(page, kTargetsAttenuation, "1e3");
  Press(page, kTargetsShow);
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown()[0], "Attenuation 1000 Out Of Range (-200-200 dB)");
  EXPECT_EQ(CadRingIndices[kRingTargetSpl], 0);
  EXPECT_EQ(CadCurveHistory[25][kCurveValidWord], 0.0f);
  EXPECT_EQ(plat::GetDlgItemText(page, kTargetsAttenuation), "0.0");

  plat::ClearMessageBoxRecord();
  Type(page, kTargetsLowPass, "x");
  Type(page, kTargetsAttenuation, "0.0");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Target Low Pass x Out Of Range (5-98686.91 Hz)"});
  EXPECT_EQ(plat::GetDlgItemText(page, kTargetsLowPass), "2000");
}

// The "Low Pass" text keeps nine characters. "4.5000e+03" typed key by key is shown whole and,
// when the edit is left or "Show Target" reads it, refused whole ("Target Low Pass 4.5000e+03 Too
// Long (At Most 9 Characters)"): the text before comes back, the settings keep their bytes and
// no target is drawn. (Cut to nine it read "4.5000e+0", 4.5 Hz.) Nine characters are taken.
TEST_F(TargetPages, ATextLongerThanItsFieldIsRefusedWholeWhenLeftAndBeforeShowTarget) {
  const plat::Hwnd page = OpenOptimizer();
  Pick(page, kTargetsAlignment, 3);
  Pick(page, kTargetsFilterType, 1);
  Type(page, kTargetsLowPass, "4500");
  const std::string high = plat::GetDlgItemText(page, kTargetsHighPass);
  Type(page, kTargetsHighPass, high);  // "4500" left: the last accepted text
  const auto bytes = [] {
    const auto* p = reinterpret_cast<const char*>(&OptimizerTargetSettings);
    return std::vector<char>(p, p + sizeof OptimizerTargetSettings);
  };
  const std::vector<char> before = bytes();
  const std::vector<float> target = Target();
  const std::vector<std::string> refusal{
      "Target Low Pass 4.5000e+03 Too Long (At Most 9 Characters)"};

  plat::ClearMessageBoxRecord();
  Type(page, kTargetsLowPass, "4.5000e+03");
  EXPECT_EQ(plat::GetDlgItemText(page, kTargetsLowPass), "4.5000e+03");
  EXPECT_EQ(bytes(), before);  // never "4.5000e+0"
  Type(page, kTargetsHighPass, high);  // leaving the edit
  EXPECT_EQ(Shown(), refusal);
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_EQ(plat::GetDlgItemText(page, kTargetsLowPass), "4500");
  EXPECT_EQ(bytes(), before);

  plat::ClearMessageBoxRecord();
  Type(page, kTargetsLowPass, "4.5000e+03");
  Press(page, kTargetsShow);
  EXPECT_EQ(Shown(), refusal);
  EXPECT_EQ(plat::GetDlgItemText(page, kTargetsLowPass), "4500");
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(Target(), target);

  plat::ClearMessageBoxRecord();
  Type(page, kTargetsLowPass, "4.500e+03");
  Press(page, kTargetsShow);
  EXPECT_TRUE(Shown().empty());
  EXPECT_STREQ(OptimizerTargetSettings.lowPassText, "4.500e+03");
}

// "Add Ripples" closed, by "Done" or by the close box, while a centre frequency still holds a
// typed text it has not left: a text longer than the nine characters its field takes, or one out
// of range whose first keys stored a frequency on the way, is named as leaving the edit names it,
// the text before comes back, the working texts keep their bytes and the dialog stays open.
// "Done" then closes it without a word.
TEST_F(TargetPages, RippleDialogClosedOverARefusedTextNamesItAndStaysOpen) {
  const plat::Hwnd page = OpenOptimizer();
  const auto bytes = [] {
    const auto* p = reinterpret_cast<const char*>(&WorkingDesign);
    return std::vector<char>(p, p + sizeof WorkingDesign);
  };
  const int32_t edit = kRippleFrequency1 + 1;
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"500.000001", "Ripple 2 Frequency 500.000001 Too Long (At Most 9 Characters)"},
      {"700x", "Ripple 2 Frequency 700x Out Of Range (5-98686.91 Hz)"},
  };
  std::vector<std::string> on_done, on_close_box, after_done;
  bool ran = false;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ran = true;
    plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
    plat::PumpMessages();
    for (const auto& c : cases) {
      for (const bool done : {true, false}) {
        SCOPED_TRACE(std::string(c.typed) + (done ? " then Done" : " then the close box"));
        const std::vector<char> before = bytes();
        const std::string shown = plat::GetDlgItemText(d, edit);
        ASSERT_TRUE(plat::ReplaceText(d, edit, c.typed));
        plat::ClearMessageBoxRecord();
        if (done)
          EXPECT_TRUE(plat::PressButton(d, kRippleDone));
        else
          plat::SendMessage(d, plat::Msg::Close);
        plat::PumpMessages();
        ASSERT_TRUE(plat::IsWindow(d));
        EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
        EXPECT_EQ(plat::GetDlgItemText(d, edit), shown);
        EXPECT_TRUE(bytes() == before);
      }
    }
    plat::ClearMessageBoxRecord();
    EXPECT_TRUE(plat::PressButton(d, kRippleDone));
    after_done = Shown();
  });
  Press(page, kTargetsAddRipples);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(after_done.empty());
  EXPECT_STREQ(OptimizerTargetSettings.RippleFrequencyText(1), "500.0");
}

}  // namespace optimizer_target_pages_test
}  // namespace kv
