// The crossover "Optimization" page in the running program: its controls (bars, boxes, list,
// "Lock ALL", the option combo, the impedance texts), the refusals of "OPTIMIZE" and of the value
// sets, and the conjugate fit of a Zobel against its closed form.
#include "crossover/networks/tests/optimization_page_test_support.h"

#include <string>

#include "crossover/solver/circuit_file.h"

namespace kv {
namespace cad_optimization_main_page_test {

using optimization_page_test::OptimizationPage;
using solver_test::AddElement;
using Cd = std::complex<double>;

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

  // Typed texts: nine characters at most, taken whole into the settings and the texts the files
  // keep; a longer text is never taken in part, and leaving its edit refuses it whole.
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinLimit, "5.5"));
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinTarget, "12.3456789012"));
  EXPECT_STREQ(OptimizerSettings.zinLimitText, "5.5");
  EXPECT_STREQ(WorkingDesign.optimizer_target_texts[10], "5.5");
  EXPECT_STREQ(OptimizerSettings.zinTargetText, "6.0");
  EXPECT_STREQ(WorkingDesign.optimizer_text_b, "6.0");
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinLimit, "5.5"));  // the target's edit left
  EXPECT_EQ(Shown(), std::vector<std::string>{
                         "Zin Conj 12.3456789012 Too Long (At Most 9 Characters)"});
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainZinTarget), "6.0");
  EXPECT_STREQ(WorkingDesign.optimizer_text_b, "6.0");
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinTarget, "12.345678"));
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinLimit, "5.5"));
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

// "Load Circuit" while the page is shown: the page is built afresh, its list the loaded
// schematic's numbers.
TEST_F(OptimizationPage, LoadCircuitRefreshesTheList) {
  ClearCad();
  AddElement(kCadInput, -1, 1);
  AddElement(kCadCapacitorV, 1, 0, {{2, 22.0f}});
  AddElement(kCadGround, 0, -1);
  const std::string path = folder_ + "/one_c.cir";
  ASSERT_EQ(WriteCircuitFile(frame_, path.c_str()), 1);
  PlaceResistorBlockAndDriver();
  plat::Hwnd page = OpenPage();
  ASSERT_NE(plat::ListGetText(page, kOptMainComponentList, 1), "***");
  plat::QueueFileAnswer(path);
  Choose(cmd::kLoadCircuit);
  page = CurrentTabPage;
  ASSERT_EQ(plat::GetClassName(page), "CAD_Optimization_Main");
  EXPECT_EQ(plat::ListGetText(page, kOptMainComponentList, 0).rfind("C0 = 22.0", 0), 0u)
      << plat::ListGetText(page, kOptMainComponentList, 0);
  EXPECT_EQ(plat::ListGetText(page, kOptMainComponentList, 1), "***");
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

// Each bad text typed key by key into "Zin [ohm] Constr" or "Zin [ohm] Conj": no keystroke out
// of range reaches the settings, leaving the edit refuses the text and puts back the one it had,
// in the settings too;
// typed again, "OPTIMIZE" refuses it before anything is reset or solved. The range ends and a
// blank (read as 0) are taken into the settings and the texts the files keep.
TEST_F(OptimizationPage, ImpedanceTextsOutOfRangeAreRefusedOnLeavingAndBeforeOptimize) {
  PlaceResistorBlockAndDriver();
  const plat::Hwnd page = OpenPage();
  struct Case {
    int32_t edit;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {kOptMainZinLimit, "nan", "Zin Constr nan Out Of Range (0.001-1000 ohm)"},
      {kOptMainZinLimit, "1e300", "Zin Constr 1e+300 Out Of Range (0.001-1000 ohm)"},
      {kOptMainZinLimit, "-0.1", "Zin Constr -0.1 Out Of Range (0.001-1000 ohm)"},
      {kOptMainZinLimit, "5x", "Zin Constr 5x Out Of Range (0.001-1000 ohm)"},
      {kOptMainZinTarget, "inf", "Zin Conj inf Out Of Range (0.001-1000 ohm)"},
      {kOptMainZinTarget, "1000.01", "Zin Conj 1000.01 Out Of Range (0.001-1000 ohm)"},
      {kOptMainZinTarget, "abc", "Zin Conj abc Out Of Range (0.001-1000 ohm)"},
      {kOptMainZinTarget, "7 7", "Zin Conj 7 7 Out Of Range (0.001-1000 ohm)"},
      // Impedances: 0 (not given) or from the least.
      {kOptMainZinLimit, "1e-320", "Zin Constr 1e-320 Out Of Range (0.001-1000 ohm)"},
      {kOptMainZinLimit, "0.0009", "Zin Constr 0.0009 Out Of Range (0.001-1000 ohm)"},
      {kOptMainZinTarget, "1e-300", "Zin Conj 1e-300 Out Of Range (0.001-1000 ohm)"},
  };
  const auto texts = [] {
    return std::vector<std::string>{OptimizerSettings.zinLimitText, OptimizerSettings.zinTargetText,
                                    WorkingDesign.optimizer_target_texts[10],
                                    WorkingDesign.optimizer_text_b};
  };
  const std::vector<std::string> before{"4.0", "6.0", "4.0", "6.0"};
  ASSERT_EQ(texts(), before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const int32_t other = c.edit == kOptMainZinLimit ? kOptMainZinTarget : kOptMainZinLimit;
    const std::string kept = plat::GetDlgItemText(page, c.edit);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, c.edit, c.typed));
    // The settings hold the last keystroke in range on the way ("1e3" of "1e300"), never this.
    for (const std::string& t : texts()) EXPECT_NE(t, c.typed);
    // the click elsewhere leaves it
    ASSERT_TRUE(plat::ReplaceText(page, other, plat::GetDlgItemText(page, other)));
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    EXPECT_EQ(plat::GetDlgItemText(page, c.edit), kept);
    EXPECT_EQ(texts(), before);

    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, c.edit, c.typed));
    OptimizerWords.trialCount = 7;
    CurrentTabPageKind = 4;
    Press(page, kOptMainOptimize);
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(plat::GetDlgItemText(page, c.edit), kept);
    EXPECT_EQ(texts(), before);
    EXPECT_EQ(OptimizerWords.trialCount, 7);
    EXPECT_EQ(CurrentTabPageKind, 4);
    EXPECT_EQ(CrossoverOptimizerCurveSlots[5][kOptimizerPlotFlagWord], 0.0f);
  }
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinLimit, "0"));
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinTarget, "1000"));
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinLimit, ""));
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinTarget, "1000"));
  EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
  EXPECT_EQ(texts(), (std::vector<std::string>{"", "1000", "", "1000"}));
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
    if (text.rfind("R", 0) == 0 || text.rfind("C", 0) == 0) {
      ASSERT_TRUE(plat::DoubleClickRow(page, kOptMainComponentList, row)) << row;
    }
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

}  // namespace cad_optimization_main_page_test
}  // namespace kv
