// The crossover "Optimization" page in the running program: its controls (bars, boxes, list,
// "Lock ALL", the option combo, the impedance texts), the refusals of "OPTIMIZE" and of the value
// sets, and the road a user takes from menu 804 through the "Targets" page to a run on a two-way
// with a known optimum, its curve on the "CAD Optimizer" window's pixels, "New Val", "Old Val"
// and "Accept New Values"; and "Abort" during such a run.
#include "crossover/networks/cad_optimization_main_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "crossover/networks/cad_optimizer_run.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/optimizer/optimizer_evaluation.h"
#include "crossover/optimizer/optimizer_packing.h"
#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "crossover/plots/cad_optimizer_plot.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/zoom_grid.h"
#include "data/optimizer_target_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_opt_targets.h"
#include "resources/dialog_cad_optimization_main.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv {
namespace cad_optimization_main_page_test {

using Cd = std::complex<double>;
using solver_test::AddElement;

// The two-way's known values: the woofer's series L and the tweeter's series C.
constexpr float kWooferL = 1.8f;  // mH
constexpr float kTweeterC = 6.8f;  // uF
constexpr plat::Colour kOptimisedPen = plat::Rgb(0, 0, 192);     // slot 7, "Alternative"
constexpr plat::Colour kCrossoverOnlyPen = plat::Rgb(192, 0, 0);  // slot 8, "CrossoverOnly"

class OptimizationPage : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", KV_TEMPLATE_DIR);
    SetDefaultOptimizerTargetSettings();
    SetDefaultOptimizerWords();
    OptimizerSettings = OptimizerSettingsRecord{};
    ResponsePlotMode = kPlotHorizontalMeasured;
    // The impedance texts as a new design has them (the page takes them from the design).
    CopyFieldText(WorkingDesign.optimizer_target_texts[10], "4.0");
    CopyFieldText(WorkingDesign.optimizer_text_b, "6.0");
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }
  void TearDown() override {
    plat::ClearFileDialogRecord();
    CadProgramTest::TearDown();
  }

  // Menu 804, then the "Optimization" tab as the user clicks it.
  plat::Hwnd OpenPage() {
    Choose(cmd::kCrossoverOptimizer);
    EXPECT_NE(WindowHandle(kWinCadOptimizer), nullptr);
    return ClickTab(1);
  }
  static plat::Hwnd ClickTab(int32_t tab) {
    EXPECT_TRUE(plat::SelectRow(WindowHandle(kWinOptimization), kContainerTabControlId, tab));
    plat::PumpMessages();
    return CurrentTabPage;
  }
  static void Press(plat::Hwnd page, int32_t id) {
    ASSERT_TRUE(plat::PressButton(page, id)) << id;
    plat::PumpMessages();
  }
  static std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const plat::ShownMessageBox& box : plat::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  static bool Highlighted(plat::Hwnd page, int32_t row) {
    return plat::ListGetSel(page, kOptMainComponentList, row);
  }
};

// ---- The page's controls ---------------------------------------------------------------------

// A resistor, a type-3 filter block and the current driver: numbers 0 (R), 1..5 (the block's
// gain, Fo, delay, Q and second gain) and 6 (the driver), on five elements with the ground.
void PlaceResistorBlockAndDriver() {
  ClearCad();
  AddElement(kCadInput, -1, 1);
  AddElement(kCadResistorV, 1, 2, {{0, 4.7f}});
  AddElement(kCadFilterModule, 2, 3, {{3, 3.0f}, {6, 1000.0f}, {9, 0.7f}});
  AddElement(kCadDriver, 3, 0);
  AddElement(kCadGround, 0, -1);
  BuildComponentLabels();
}

TEST_F(OptimizationPage, OpensWithTheSettingsAndTheirTexts) {
  PlaceResistorBlockAndDriver();
  ComponentOptimizeFlags[0] = kOptimizeOn;
  OptimizerSettings.stepPercent = 40;
  OptimizerSettings.zinWeight = 62.5f;
  OptimizerSettings.zinConstraintOn = 1;
  OptimizerSettings.conjugateOn = 1;  // both on: conjugate mode wins
  CopyFieldText(WorkingDesign.optimizer_target_texts[10], "5.2");  // as a file leaves it
  ResponsePlotMode = kPlotVerticalMeasured;
  OptimizerWords.zinMinimum = 3.25f;
  const plat::Hwnd page = OpenPage();
  ASSERT_EQ(plat::GetClassName(page), "CAD_Optimization_Main");
  EXPECT_EQ(CurrentTabPageKind, 4);
  EXPECT_EQ(plat::ComboGetCount(page, kOptMainOptionCombo), 12);
  EXPECT_EQ(plat::ComboGetText(page, kOptMainOptionCombo, 1), "H-Measured SPL+Flt");
  EXPECT_EQ(plat::ComboGetText(page, kOptMainOptionCombo, 11), "ANSI Listen Window");
  EXPECT_EQ(plat::ComboGetCurSel(page, kOptMainOptionCombo), kPlotVerticalMeasured);
  EXPECT_EQ(plat::ListGetCount(page, kOptMainComponentList), 256);
  EXPECT_EQ(plat::ListGetText(page, kOptMainComponentList, 0), ComponentLabels[0]);
  EXPECT_EQ(plat::ListGetText(page, kOptMainComponentList, 200), "***");
  EXPECT_TRUE(Highlighted(page, 0));
  EXPECT_EQ(plat::ListGetSelCount(page, kOptMainComponentList), 1);
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainStepText), "Step = 40 %");
  EXPECT_EQ(plat::ScrollBarGetPos(page, kOptMainStepBar), 40);
  EXPECT_EQ(plat::ScrollBarGetPos(page, kOptMainWeightBar), 62);
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainWeightSpl), "37.50");
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainWeightZin), "62.50");
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kOptMainConjugateApply));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kOptMainConstraintApply));
  EXPECT_EQ(OptimizerSettings.zinConstraintOn, 0);
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainZinLimit), "5.2");
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainZinTarget), "6.0");
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainImpedanceLine),
            "Zmin = 5.2,   Zin = 3.25,  Ztar = 6.0 [ohm]");
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainProgressLine),
            "Cmp = 0, Error = 0.0, ZinErr = 0.00, Trial = 0");
  EXPECT_EQ(SharedPlotKind, 1);
}

// The bars, the boxes and the edits as the user moves, clicks and types them.
TEST_F(OptimizationPage, BarsBoxesAndEditsKeepTheSettings) {
  const plat::Hwnd page = OpenPage();
  struct StepCase {
    plat::ScrollCode code;
    int32_t position;  // 0: drag the thumb to `drag`
    int32_t drag;
    const char* text;
  };
  const StepCase steps[] = {
      {plat::kScrollBottom, 200, 0, "Step = 200 %"},  {plat::kScrollLineDown, 200, 0, "Step = 200 %"},
      {plat::kScrollPageUp, 190, 0, "Step = 190 %"},  {plat::kScrollThumbPosition, 1, 1, "Step = 1 %"},
      {plat::kScrollLineUp, 1, 0, "Step = 1 %"},      {plat::kScrollPageDown, 11, 0, "Step = 11 %"},
      {plat::kScrollTop, 1, 0, "Step = 1 %"},
  };
  for (const StepCase& c : steps) {
    if (c.code == plat::kScrollThumbPosition)
      ASSERT_TRUE(plat::DragSlider(page, kOptMainStepBar, c.drag));
    else
      ASSERT_TRUE(plat::StepSlider(page, kOptMainStepBar, c.code));
    EXPECT_EQ(OptimizerSettings.stepPercent, c.position) << c.text;
    EXPECT_EQ(plat::ScrollBarGetPos(page, kOptMainStepBar), c.position) << c.text;
    EXPECT_EQ(plat::GetDlgItemText(page, kOptMainStepText), c.text);
  }
  ASSERT_TRUE(plat::DragSlider(page, kOptMainWeightBar, 30));
  EXPECT_EQ(OptimizerSettings.zinWeight, 30.0f);
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainWeightSpl), "70.00  ");
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainWeightZin), "30.00  ");
  ASSERT_TRUE(plat::StepSlider(page, kOptMainWeightBar, plat::kScrollBottom));
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainWeightSpl), "0.00  ");
  EXPECT_EQ(OptimizerSettings.zinWeight, 100.0f);

  // The two boxes exclude each other both ways, and a second click clears a box.
  const auto boxes = [&](int32_t constraint, int32_t conjugate) {
    EXPECT_EQ(OptimizerSettings.zinConstraintOn, constraint);
    EXPECT_EQ(OptimizerSettings.conjugateOn, conjugate);
    EXPECT_EQ(plat::IsDlgButtonChecked(page, kOptMainConstraintApply), constraint == 1);
    EXPECT_EQ(plat::IsDlgButtonChecked(page, kOptMainConjugateApply), conjugate == 1);
  };
  Press(page, kOptMainConstraintApply);
  boxes(1, 0);
  Press(page, kOptMainConjugateApply);
  boxes(0, 1);
  Press(page, kOptMainConstraintApply);
  boxes(1, 0);
  Press(page, kOptMainConstraintApply);
  boxes(0, 0);

  // Typed texts: at most nine characters, into the settings and the texts the files keep.
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinLimit, "5.5"));
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinTarget, "12.3456789012"));
  EXPECT_STREQ(OptimizerSettings.zinLimitText, "5.5");
  EXPECT_STREQ(WorkingDesign.optimizer_target_texts[10], "5.5");
  EXPECT_STREQ(OptimizerSettings.zinTargetText, "12.345678");
  EXPECT_STREQ(WorkingDesign.optimizer_text_b, "12.345678");

  // The option row into the plot mode and the plot-mode words of the SPL ring's slot and the
  // Zoom Window's.
  ASSERT_TRUE(plat::SelectRow(page, kOptMainOptionCombo, kPlotVerticalWindow));
  EXPECT_EQ(ResponsePlotMode, kPlotVerticalWindow);
  EXPECT_EQ(CadCurve(CurrentRingSlot(kRingSpl))[kCurvePlotModeWord], 9.0f);
  EXPECT_EQ(CadCurve(kZoomSplSlot)[kCurvePlotModeWord], 9.0f);
  EXPECT_TRUE(Shown().empty());
}

// Double clicks and "Lock ALL" on a resistor, a type-3 filter block and a driver: the driver
// never picked, a value row picked and unpicked; "Lock ALL" writes 0, 0, 9999, 0, 0 into the
// block's numbers and clears every highlight, those past the element count too.
TEST_F(OptimizationPage, DoubleClicksAndLockAll) {
  PlaceResistorBlockAndDriver();
  ComponentOptimizeFlags[5] = kOptimizeOn;  // the block's second gain, a row past element 4
  const plat::Hwnd page = OpenPage();
  ASSERT_TRUE(Highlighted(page, 5));
  ASSERT_EQ(ComponentOptimizeFlags[6], kOptimizeFixed);  // the driver
  struct Click {
    int32_t row;
    int32_t flag;  // after the double click
  };
  const Click clicks[] = {{6, kOptimizeFixed}, {0, kOptimizeOn}, {0, kOptimizeOff},
                          {1, kOptimizeOn},    {4, kOptimizeOn}, {6, kOptimizeFixed}};
  for (const Click& c : clicks) {
    ASSERT_TRUE(plat::DoubleClickRow(page, kOptMainComponentList, c.row));
    EXPECT_EQ(ComponentOptimizeFlags[c.row], c.flag) << c.row;
    EXPECT_EQ(Highlighted(page, c.row), c.flag == kOptimizeOn) << c.row;
  }
  Press(page, kOptMainLockAll);
  const int32_t expected[7] = {0, 0, 0, kOptimizeFixed, 0, 0, kOptimizeFixed};
  for (int32_t n = 0; n < 7; ++n) EXPECT_EQ(ComponentOptimizeFlags[n], expected[n]) << n;
  EXPECT_EQ(plat::ListGetSelCount(page, kOptMainComponentList), 0);
  EXPECT_TRUE(Shown().empty());
}

// What "OPTIMIZE" and the value sets refuse, and what they leave.
TEST_F(OptimizationPage, RefusalsStopBeforeAnythingIsSolved) {
  PlaceResistorBlockAndDriver();
  const plat::Hwnd page = OpenPage();
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  struct Case {
    const char* name;
    int32_t alignment;
    const char* optimize_to;
    const char* exclude_to;
    const char* message;
    plat::MbIcon icon;
  };
  const Case cases[] = {
      {"optimize range", 3, "10.0", "10.0", "Error Found In 'Optimize Range' Frequencies",
       plat::MbIcon::Question},
      {"exclude range", 3, "15000.0", "6.0", "Error Found In 'Exclude Range' Frequencies",
       plat::MbIcon::Question},
      {"alignment 9", 9, "15000.0", "10.0", "Option Not Implemented", plat::MbIcon::Question},
      {"alignment 13", 13, "15000.0", "10.0", "Option Not Implemented", plat::MbIcon::Question},
  };
  for (const Case& c : cases) {
    plat::ClearMessageBoxRecord();
    s.alignment = c.alignment;
    CopyFieldText(s.optimizeToText, c.optimize_to);
    CopyFieldText(s.excludeToText, c.exclude_to);
    CopyFieldText(FilterLoadText, "0");
    OptimizerWords.trialCount = 7;
    CurrentTabPageKind = 4;
    Press(page, kOptMainOptimize);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, c.icon);
    // The resets, the copies, the input mode and R(load) are made before the refusal.
    EXPECT_EQ(OptimizerWords.trialCount, 0) << c.name;
    EXPECT_EQ(CurrentTabPageKind, 0) << c.name;
    EXPECT_STREQ(FilterLoadText, "8.00") << c.name;
    EXPECT_EQ(FilterDesignInputs.r_load, 8.0f) << c.name;
    EXPECT_EQ(CrossoverOptimizerCurveSlots[5][kOptimizerPlotFlagWord], 0.0f) << c.name;
  }
  // A cancelled target import stops without a word.
  plat::ClearMessageBoxRecord();
  s.alignment = 14;
  CopyFieldText(s.excludeToText, "10.0");
  plat::QueueFileAnswer(std::nullopt);
  Press(page, kOptMainOptimize);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(CrossoverOptimizerCurveSlots[5][kOptimizerPlotFlagWord], 0.0f);

  // The value sets refuse the rows without an evaluation, with their message, warning icon.
  for (const int32_t row : {0, 2, 3, 4, 5, 8}) {
    ResponsePlotMode = row;
    for (const int32_t id : {kOptMainOldValues, kOptMainNewValues, kOptMainAccept}) {
      plat::ClearMessageBoxRecord();
      Press(page, id);
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << row << " " << id;
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
                "Optimization Option Must Be Selected For 'H/V Measured SPL + Filt' OR 'H/V "
                "Listening Wnd + Flt'");
      EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    }
  }
  // Without the "CAD Optimizer" window neither solves nor says anything.
  ResponsePlotMode = kPlotHorizontalMeasured;
  plat::DestroyWindow(WindowHandle(kWinCadOptimizer));
  plat::PumpMessages();
  ASSERT_EQ(WindowHandle(kWinCadOptimizer), nullptr);
  plat::ClearMessageBoxRecord();
  OptimizerWords.trialCount = 7;
  EXPECT_EQ(RunCadOptimizationFromPage(page), 0);
  Press(page, kOptMainNewValues);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(OptimizerWords.trialCount, 7);
}

// "Zin [ohm] Conj" at "6.0" on a driver Re + j w Le (6 ohm, 0.5 mH) with a Zobel whose R and C
// start 30 % off: the exact Zobel (R = Re, C = Le / Re^2 = 13.89 uF) makes |Zin| = 6 ohm at
// every frequency, and the run ends within 0.3 ohm of it over the optimise range.
TEST_F(OptimizationPage, ConjugateFitFindsTheZobel) {
  Choose(cmd::kCrossoverOptimizer);
  ASSERT_NE(WindowHandle(kWinCadOptimizer), nullptr);
  plat::UpdateWindow(WindowHandle(kWinCadOptimizer));
  plat::PumpMessages();
  ClearCad();
  constexpr double kRe = 6.0, kLe = 0.5;
  const int32_t zobel = AddElement(kCadSeriesRCV, 1, 0, {{0, float(kRe * 1.3)},
                                                         {2, float(1000.0 * kLe / (kRe * kRe) * 0.7)}});
  AddElement(kCadInput, -1, 1);
  AddElement(kCadDriver, 1, 0);
  AddElement(kCadGround, 0, -1);
  solver_test::SetTrace(0, "1");
  solver_test::SetDriver(0, [](double) { return Cd(1.0, 0.0); }, "90.0",
                         solver_test::DriverModel{kRe, kLe});
  solver_test::RecordOfKind(0).impedance_complex_valid = 1;
  BuildComponentLabels();
  const plat::Hwnd page = ClickTab(1);
  ASSERT_TRUE(plat::SelectRow(page, kOptMainOptionCombo, kPlotHorizontalMeasured));
  for (int32_t row = 0; row < 8; ++row) {
    const std::string text = plat::ListGetText(page, kOptMainComponentList, row);
    if (text.rfind("R", 0) == 0 || text.rfind("C", 0) == 0)
      ASSERT_TRUE(plat::DoubleClickRow(page, kOptMainComponentList, row)) << row;
  }
  Press(page, kOptMainConjugateApply);
  ASSERT_EQ(OptimizerSettings.conjugateOn, 1);
  Press(page, kOptMainOptimize);
  ASSERT_EQ(Shown(), std::vector<std::string>{"Optimisation completed"});
  EXPECT_EQ(OptimizerWords.trialCount > 0, true);
  for (int32_t k = OptimizerWords.optimizeStart; k < OptimizerWords.optimizeEnd; ++k)
    ASSERT_NEAR(CrossoverOptimizerCurveSlots[11][k], kRe, 0.3) << FrequencyGrid[k];
  EXPECT_NEAR(OptimizerNewValues[zobel]->parameters[0], kRe, 0.3);
}

// ---- A run from the menu to "Accept New Values" ----------------------------------------------

// H(s) of a second-order high-pass at fc, Q 0.707: a driver's acoustic roll-off.
Cd HighPass(double f, double fc) {
  const Cd s(0.0, f / fc);
  return s * s / (s * s + s / 0.707 + 1.0);
}

class TwoWayRun : public OptimizationPage {
 protected:
  // The two-way of known values (second-order L and C per way, an L-pad on the tweeter), the
  // woofer and tweeter records with synthesised response, impedance and efficiency, on the
  // grid the "CAD Optimizer" window has laid; the known values' mode-1 response written as a
  // target file; then the two picked values set 30 % off.
  void SetUp() override {
    OptimizationPage::SetUp();
    Choose(cmd::kCrossoverOptimizer);
    const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
    ASSERT_NE(plot, nullptr);
    plat::InvalidateWindow(plot);
    plat::UpdateWindow(plot);
    plat::PumpMessages();
    ClearCad();
    AddElement(kCadInput, -1, 1);
    AddElement(kCadGround, 0, -1);
    woofer_l_ = AddElement(kCadSeriesLRV, 1, 2, {{0, 0.25f}, {1, kWooferL}});
    AddElement(kCadCapacitorV, 2, 0, {{2, 12.0f}});
    CadElements[AddElement(kCadDriver, 2, 0)]->driver_kind = 1;
    tweeter_c_ = AddElement(kCadCapacitorH, 1, 3, {{2, kTweeterC}});
    AddElement(kCadSeriesLRV, 3, 0, {{0, 0.1f}, {1, 0.33f}});
    AddElement(kCadResistorH, 3, 4, {{0, 2.7f}});
    AddElement(kCadResistorV, 4, 0, {{0, 8.2f}});
    CadElements[AddElement(kCadDriver, 4, 0)]->driver_kind = 4;
    solver_test::SetTrace(0, "2");
    solver_test::SetTrace(1, "4");
    SystemDriverSlots.driver_kinds[0] = 1;
    SystemDriverSlots.driver_kinds[1] = 4;
    SystemDriverSlots.polar_angle_indexes[0] = 37;
    SystemDriverSlots.polar_angle_indexes[1] = 37;
    solver_test::SetDriver(1, [](double f) { return HighPass(f, 45.0); }, "90.0");
    solver_test::FillMotionalDriver(solver_test::RecordOfKind(1), solver_test::MotionalDriver{});
    solver_test::SetDriver(4, [](double f) { return HighPass(f, 900.0); }, "92.0",
                           solver_test::DriverModel{5.5, 0.05});
    solver_test::RecordOfKind(4).impedance_complex_valid = 1;
    BuildComponentLabels();

    // The target: the known values' response, one "f dB phase" line per grid point.
    solver_test::CopyLiveToWorkingCopy();
    ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
    known_.assign(responseCurve, responseCurve + kGridPoints);
    target_path_ = folder_ + "/two_way.TRG";
    std::ofstream out(target_path_, std::ios::binary);
    for (int32_t k = 0; k < kGridPoints; ++k)
      out << FrequencyGrid[k] << "  " << known_[size_t(k)] << "  0\r\n";
    out.close();
    for (int32_t s = 0; s < 25; ++s)
      std::fill_n(CrossoverOptimizerCurveSlots[s], kOptimizerPlotFlagWord + 1, 0.0f);

    CadValueRecords[woofer_l_]->parameters[1] = kWooferL * 1.3f;
    CadValueRecords[tweeter_c_]->parameters[2] = kTweeterC * 0.7f;
    plat::ClearMessageBoxRecord();
  }

  // The "Targets" page: "Saved SPL Target" optimised from 100 Hz to 10 kHz, "Show Target".
  void ShowSavedTarget() {
    const plat::Hwnd targets = ClickTab(0);
    ASSERT_EQ(plat::GetClassName(targets), "CAD_Opt_Targets_Main");
    ASSERT_TRUE(plat::SelectRow(targets, kTargetsAlignment, 14));
    ASSERT_TRUE(plat::ReplaceText(targets, kTargetsOptimizeFrom, "100"));
    ASSERT_TRUE(plat::ReplaceText(targets, kTargetsOptimizeTo, "10000"));
    ASSERT_TRUE(plat::ReplaceText(targets, kTargetsExcludeFrom, "20"));
    ASSERT_TRUE(plat::ReplaceText(targets, kTargetsExcludeTo, "30"));
    plat::QueueFileAnswer(target_path_);
    Press(targets, kTargetsShow);
    ASSERT_TRUE(Shown().empty());
  }

  // The "Optimization" page with "H-Measured SPL+Flt" and the woofer's L and the tweeter's C
  // double-clicked (their rows found by the labels the page shows).
  plat::Hwnd PickOneValuePerWay() {
    const plat::Hwnd page = ClickTab(1);
    EXPECT_EQ(plat::GetClassName(page), "CAD_Optimization_Main");
    EXPECT_TRUE(plat::SelectRow(page, kOptMainOptionCombo, kPlotHorizontalMeasured));
    int32_t inductors = 0, capacitors = 0;
    for (int32_t row = 0; row < plat::ListGetCount(page, kOptMainComponentList); ++row) {
      const std::string text = plat::ListGetText(page, kOptMainComponentList, row);
      if (text.rfind("L", 0) == 0 && inductors++ == 0) woofer_row_ = row;
      if (text.rfind("C", 0) == 0 && capacitors++ == 1) tweeter_row_ = row;
    }
    EXPECT_TRUE(plat::DoubleClickRow(page, kOptMainComponentList, woofer_row_));
    EXPECT_TRUE(plat::DoubleClickRow(page, kOptMainComponentList, tweeter_row_));
    EXPECT_EQ(ComponentOptimizeFlags[woofer_row_], kOptimizeOn);
    EXPECT_EQ(ComponentOptimizeFlags[tweeter_row_], kOptimizeOn);
    return page;
  }

  int32_t woofer_l_ = -1;
  int32_t tweeter_c_ = -1;
  int32_t woofer_row_ = -1;
  int32_t tweeter_row_ = -1;
  std::vector<float> known_;
  std::string target_path_;
};

TEST_F(TwoWayRun, FromTheMenuToAcceptNewValues) {
  ShowSavedTarget();
  const plat::Hwnd page = PickOneValuePerWay();
  const std::vector<unsigned char> before = solver_test::LiveValueBytes();
  const std::string woofer_label = plat::ListGetText(page, kOptMainComponentList, woofer_row_);
  plat::QueueFileAnswer(target_path_);
  Press(page, kOptMainOptimize);
  ASSERT_EQ(Shown(), std::vector<std::string>{"Optimisation completed"});
  EXPECT_FALSE(CadOptimizerRunning);
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page, kOptMainOptimize)));
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainProgressLine).rfind("Cmp = 2, Error = ", 0), 0u);
  // The run left the schematic as it was; its values are the new set.
  EXPECT_EQ(solver_test::LiveValueBytes(), before);
  EXPECT_NEAR(OptimizerNewValues[woofer_l_]->parameters[1], kWooferL, 0.03f * kWooferL);
  EXPECT_NEAR(OptimizerNewValues[tweeter_c_]->parameters[2], kTweeterC, 0.03f * kTweeterC);

  // Slot 7 within 0.5 dB of the target over the optimise range, and on the window's pixels
  // where the plot's mapping puts the known response.
  const int32_t from = OptimizerWords.optimizeStart;
  const int32_t to = OptimizerWords.optimizeEnd;
  ASSERT_LT(from, to);
  for (int32_t k = from; k < to; ++k)
    ASSERT_NEAR(CrossoverOptimizerCurveSlots[7][k], known_[size_t(k)], 0.5f) << k;
  const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
  plat::InvalidateWindow(plot);
  plat::UpdateWindow(plot);
  plat::PumpMessages();
  const plat::Image image = plat::CaptureClientArea(plot);
  const ClientSize size = ChildClientSize[kWinCadOptimizer];
  const CadOptimizerPlotArea area = CadOptimizerArea(size.width, size.height);
  const CadOptimizerScales scales = CurrentCadOptimizerScales();
  for (const double f : {150.0, 400.0, 1200.0, 3000.0, 8000.0}) {
    int32_t k = from;
    while (k + 1 < to && FrequencyGrid[k] < f) ++k;
    const int32_t x = int32_t(GridPointColumn(k, size.width));
    const auto row = [&](float db) {
      return CadOptimizerDrawnRow(CadOptimizerLevelRow(db, scales, area), area);
    };
    const int32_t y = row(known_[size_t(k)]);
    // The network alone (slot 8, red) is drawn after the optimised curve: where the driver's
    // response is flat it lies on the same row and covers it.
    const bool covered = std::abs(row(CrossoverOptimizerCurveSlots[8][k]) - y) <= 2;
    bool drawn = false;
    for (int32_t r = y - 2; r <= y + 2; ++r)
      drawn = drawn || image.Pixel(x, r) == kOptimisedPen ||
              (covered && image.Pixel(x, r) == kCrossoverOnlyPen);
    EXPECT_TRUE(drawn) << "no optimised curve near row " << y << ", column " << x << " ("
                       << FrequencyGrid[k] << " Hz)";
  }

  // "New Val": the optimised values in the schematic; "Old Val": the schematic of before the
  // run, byte for byte; "Accept New Values" then "Old Val": the accepted values stay.
  plat::ClearMessageBoxRecord();
  Press(page, kOptMainNewValues);
  EXPECT_NEAR(CadValueRecords[woofer_l_]->parameters[1], kWooferL, 0.03f * kWooferL);
  EXPECT_NEAR(CadValueRecords[tweeter_c_]->parameters[2], kTweeterC, 0.03f * kTweeterC);
  Press(page, kOptMainOldValues);
  EXPECT_EQ(solver_test::LiveValueBytes(), before);
  Press(page, kOptMainAccept);
  const float accepted = CadValueRecords[woofer_l_]->parameters[1];
  EXPECT_NEAR(accepted, kWooferL, 0.03f * kWooferL);
  EXPECT_NE(plat::ListGetText(page, kOptMainComponentList, woofer_row_), woofer_label);
  EXPECT_EQ(plat::ListGetText(page, kOptMainComponentList, woofer_row_),
            ComponentLabels[woofer_row_]);
  EXPECT_TRUE(Highlighted(page, woofer_row_));
  EXPECT_TRUE(Highlighted(page, tweeter_row_));
  Press(page, kOptMainOldValues);
  EXPECT_EQ(CadValueRecords[woofer_l_]->parameters[1], accepted);
  EXPECT_TRUE(Shown().empty());
}

// "Abort" pressed while the run goes: a tab change and "Lock ALL" that arrive meanwhile are
// refused, the run ends with "Process Aborted", the page answers again and "New Val" shows the
// best point the run reached.
TEST_F(TwoWayRun, AbortDuringTheRun) {
  ShowSavedTarget();
  const plat::Hwnd page = PickOneValuePerWay();
  const plat::Hwnd container = WindowHandle(kWinOptimization);
  static plat::NotifyHeader tab_change{};
  tab_change = {TabContainerControl[kTabOptimization], 0, plat::NotifyCode::TabSelChange};
  plat::PostMessage(container, plat::Msg::Notify, 0, reinterpret_cast<plat::LParam>(&tab_change));
  plat::PostMessage(page, plat::Msg::Command, plat::MakeWParam(kOptMainLockAll, 0), 0);
  plat::PostMessage(page, plat::Msg::Command, plat::MakeWParam(kOptMainAbort, 0), 0);
  plat::QueueFileAnswer(target_path_);
  Press(page, kOptMainOptimize);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Process Aborted"});
  EXPECT_EQ(CurrentTabPage, page);
  EXPECT_EQ(plat::TabGetCurSel(container, kContainerTabControlId), 1);
  EXPECT_EQ(ComponentOptimizeFlags[woofer_row_], kOptimizeOn);
  EXPECT_FALSE(CadOptimizerRunning);
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page, kOptMainNewValues)));

  // The best point, evaluated once more at the end, is the working set and the new set.
  OptimizerState& state = SharedOptimizerState();
  const std::vector<float> best(state.x, state.x + state.variables);
  ASSERT_EQ(best.size(), 2u);
  plat::ClearMessageBoxRecord();
  Press(page, kOptMainNewValues);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FLOAT_EQ(CadValueRecords[woofer_l_]->parameters[1], best[0]);
  EXPECT_FLOAT_EQ(CadValueRecords[tweeter_c_]->parameters[2], best[1]);
  // The page answers again: a tab change goes through.
  EXPECT_EQ(plat::GetClassName(ClickTab(0)), "CAD_Opt_Targets_Main");
}

}  // namespace cad_optimization_main_page_test
}  // namespace kv
