// The system optimizer's "Optimization" page in a started program, opened with "System Tools >
// System Optimizer" and its tab: the controls from the shared settings and back (the constraint
// boxes, the two scroll bars, the Zin edit, the option row), the picks in the list and "Lock
// ALL", "OPTIMIZE" without the plot window and with a refused network, and the designer's whole
// road on the two-way whose values are known: the target imported from the file of the known
// values' response and phase difference, two values started 30 % off, "Phase Constr", OPTIMIZE;
// the picture, "New Val", "Old Val" and "Accept New Values"; "Abort" during a run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "crossover/solver/cad_plot_settings.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_projectfile.h"
#include "resources/dialog_system_optimizer.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "system/screens/system_optimization_main_page.h"
#include "system/screens/system_optimizer_run.h"
#include "system/solver/system_optimizer_evaluation.h"
#include "system/solver/system_optimizer_settings.h"
#include "system/solver/system_optimizer_target.h"
#include "system/solver/tests/two_way_fixture.h"

namespace kv {
namespace system_optimization_main_test {

using namespace two_way;

constexpr int32_t kMainTargetsTab = 0;
constexpr int32_t kMainOptimizationTab = 1;
constexpr float kMainSentinel = -777.0f;
constexpr plat::Colour kMainSplFinalPen = plat::Rgb(192, 0, 0);
constexpr plat::Colour kMainPhaseFinalPen = plat::Rgb(0, 0, 192);

std::vector<std::string> MainShown() {
  return plat::ShownMessageTexts();
}

std::vector<unsigned char> MainRecordBytes(CadValueRecord* const* set) {
  std::vector<unsigned char> bytes;
  for (int32_t i = 0; i < kCadMaxElements; i++) {
    const auto* p = reinterpret_cast<const unsigned char*>(set[i]);
    bytes.insert(bytes.end(), p, p + sizeof(CadValueRecord));
  }
  return bytes;
}

// The component number (the list row) of parameter `parameter` of element `element`.
int32_t MainNumberOf(int32_t element, int32_t parameter) {
  int32_t found = -1;
  WalkComponentNumbers(
      [&](int32_t e, const ComponentValueEntry* entries, int32_t count, int32_t first) {
        for (int32_t j = 0; j < count; j++)
          if (e == element && entries[j].parameter == parameter) found = first + j;
      });
  return found;
}
// The number of the driver element `element` (a number without a value).
int32_t MainDriverNumberOf(int32_t element) {
  int32_t found = -1;
  WalkComponentNumbers(
      [&](int32_t e, const ComponentValueEntry* entries, int32_t count, int32_t first) {
        for (int32_t j = 0; j < count; j++)
          if (e == element && entries[j].kind == ComponentValueKind::Driver) found = first + j;
      });
  return found;
}

void MainScroll(plat::Hwnd page, int32_t bar, uint32_t code, uint32_t thumb = 0) {
  plat::SendMessage(page, plat::Msg::HScroll, plat::MakeWParam(code, thumb),
                    plat::LParam(reinterpret_cast<intptr_t>(plat::GetDlgItem(page, bar))));
}

// A click that arrives while a run pumps the messages: queued for the page.
void MainQueueClick(plat::Hwnd page, int32_t id) {
  plat::PostMessage(page, plat::Msg::Command, plat::MakeWParam(id, plat::Notification::Clicked),
                    plat::LParam(reinterpret_cast<intptr_t>(plat::GetDlgItem(page, id))));
}

class SystemOptimizationMain : public TwoWayProgramTest {
 protected:
  void SetUp() override {
    TwoWayProgramTest::SetUp();
    SetDefaultSystemOptimizerSettings();
    ClearSystemImportedTarget();
    ClearSystemOptimizerSlots();
    OptimizerSettings = OptimizerSettingsRecord{};
    ResponsePlotMode = kPlotHorizontalMeasured;
  }
  void TearDown() override {
    SetDefaultSystemOptimizerSettings();
    OptimizerSettings = OptimizerSettingsRecord{};
    TwoWayProgramTest::TearDown();
  }
  static plat::Hwnd Container() { return WindowHandle(kWinSystemOptimization); }
  static plat::Hwnd Plot() { return WindowHandle(kWinSystemCadOptimizer); }
  // "System Optimizer" from the menu when its container is closed, then the tab's page.
  plat::Hwnd Tab(int32_t tab) {
    if (Container() == nullptr) Choose(cmd::kSystemOptimizer);
    EXPECT_NE(Container(), nullptr);
    EXPECT_TRUE(plat::SelectRow(Container(), kContainerTabControlId, tab));
    plat::PumpMessages();
    return CurrentTabPage;
  }
  plat::Hwnd Page() {
    const plat::Hwnd page = Tab(kMainOptimizationTab);
    EXPECT_NE(plat::GetDlgItem(page, kSysOptOptimize), nullptr);
    return page;
  }
  static void SetBox(plat::Hwnd page, int32_t id, bool on) {
    if (plat::IsDlgButtonChecked(page, id) != on) {
      ASSERT_TRUE(plat::PressButton(page, id));
    }
  }
};

// ---- The controls ---------------------------------------------------------------------------

// One table of the controls against the shared settings: the opening with both constraints on,
// the two exclusive boxes, the step bar's ends, the weight thumb, the Zin edit's nine characters
// and the option row; each setting shown again by the next opening of the tab.
TEST_F(SystemOptimizationMain, ControlsFollowAndKeepTheSharedSettings) {
  OptimizerSettings.conjugateOn = 1;
  OptimizerSettings.zinConstraintOn = 1;  // a project with the constraint, the conjugate left on
  OptimizerSettings.stepPercent = 40;
  OptimizerSettings.zinWeight = 62.5f;
  plat::Hwnd page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::GetClassName(page), "SystemOptimization_Main");
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kSysOptPhaseApply));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kSysOptZinApply));
  EXPECT_EQ(OptimizerSettings.zinConstraintOn, 0);
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptStepLabel), "Step = 40 %");
  EXPECT_EQ(plat::ScrollBarGetPos(page, kSysOptWeightBar), 62);
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptAmplLabel), "37.50");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptZinLabel), "62.50");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptZinLimit), "4.15");
  EXPECT_EQ(plat::GetDlgItemText(page, kSystemOptimizerProgressLine).rfind("Cmp = ", 0), 0u);
  EXPECT_EQ(plat::GetDlgItemText(page, kSystemOptimizerImpedanceLine).rfind("Zmin = 4.15,  Zin = ", 0),
            0u);
  ASSERT_EQ(plat::ComboGetCount(page, kSysOptRow), 12);
  EXPECT_EQ(plat::ComboGetText(page, kSysOptRow, 1), "H-Measured SPL+Flt");
  EXPECT_EQ(plat::ComboGetText(page, kSysOptRow, 11), "ANSI Listen Window");
  EXPECT_EQ(plat::ComboGetCurSel(page, kSysOptRow), kPlotHorizontalMeasured);

  // The boxes: "Apply " of the impedance switches the phase off; a marked box clicked again
  // leaves both off; the phase box switches the impedance off.
  struct Click {
    int32_t box;
    int32_t phase_on, zin_on;
  };
  const Click clicks[] = {{kSysOptZinApply, 0, 1},
                          {kSysOptZinApply, 0, 0},
                          {kSysOptPhaseApply, 1, 0},
                          {kSysOptZinApply, 0, 1},
                          {kSysOptPhaseApply, 1, 0}};
  for (const Click& c : clicks) {
    ASSERT_TRUE(plat::PressButton(page, c.box));
    EXPECT_EQ(OptimizerSettings.conjugateOn, c.phase_on) << c.box;
    EXPECT_EQ(OptimizerSettings.zinConstraintOn, c.zin_on) << c.box;
    EXPECT_EQ(plat::IsDlgButtonChecked(page, kSysOptPhaseApply), c.phase_on == 1);
    EXPECT_EQ(plat::IsDlgButtonChecked(page, kSysOptZinApply), c.zin_on == 1);
  }

  // The step bar: every request, clamped to 1..200.
  struct Step {
    int32_t from;
    uint32_t code, thumb;
    int32_t to;
  };
  const Step steps[] = {{50, plat::kScrollLineUp, 0, 49},     {50, plat::kScrollLineDown, 0, 51},
                        {50, plat::kScrollPageUp, 0, 40},     {50, plat::kScrollPageDown, 0, 60},
                        {50, plat::kScrollThumbTrack, 77, 77}, {50, plat::kScrollBottom, 0, 200},
                        {1, plat::kScrollLineUp, 0, 1},       {5, plat::kScrollPageUp, 0, 1},
                        {195, plat::kScrollPageDown, 0, 200}, {50, plat::kScrollEnd, 9, 50},
                        {50, plat::kScrollTop, 0, 1}};
  for (const Step& s : steps) {
    plat::ScrollBarSetPos(page, kSysOptStepBar, s.from);
    MainScroll(page, kSysOptStepBar, s.code, s.thumb);
    EXPECT_EQ(OptimizerSettings.stepPercent, s.to) << s.from << " " << s.code;
    EXPECT_EQ(plat::ScrollBarGetPos(page, kSysOptStepBar), s.to);
    EXPECT_EQ(plat::GetDlgItemText(page, kSysOptStepLabel), "Step = " + std::to_string(s.to) + " %");
  }
  ASSERT_TRUE(plat::DragSlider(page, kSysOptStepBar, 200));
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptStepLabel), "Step = 200 %");

  // The weight: the thumb at 30, then its ends.
  ASSERT_TRUE(plat::DragSlider(page, kSysOptWeightBar, 30));
  EXPECT_EQ(OptimizerSettings.zinWeight, 30.0f);
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptAmplLabel), "70.00  ");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptZinLabel), "30.00  ");
  MainScroll(page, kSysOptWeightBar, plat::kScrollPageDown);
  EXPECT_EQ(OptimizerSettings.zinWeight, 40.0f);
  MainScroll(page, kSysOptWeightBar, plat::kScrollBottom);
  EXPECT_EQ(OptimizerSettings.zinWeight, 100.0f);
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptAmplLabel), "0.00  ");
  MainScroll(page, kSysOptWeightBar, plat::kScrollTop);
  MainScroll(page, kSysOptWeightBar, plat::kScrollLineUp);
  EXPECT_EQ(OptimizerSettings.zinWeight, 0.0f);
  ASSERT_TRUE(plat::DragSlider(page, kSysOptWeightBar, 30));

  // The Zin text keeps nine characters, taken whole; the option row follows the list.
  ASSERT_TRUE(plat::ReplaceText(page, kSysOptZinLimit, "3.2500000"));
  EXPECT_STREQ(SystemOptimizerSettings.systemZinLimitText, "3.2500000");
  ASSERT_TRUE(plat::SelectRow(page, kSysOptRow, kPlotVerticalWindow));
  EXPECT_EQ(ResponsePlotMode, kPlotVerticalWindow);

  // The next opening shows the settings as they were left.
  Tab(kMainTargetsTab);
  page = Page();
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kSysOptPhaseApply));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kSysOptZinApply));
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptStepLabel), "Step = 200 %");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptAmplLabel), "70.00");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptZinLabel), "30.00");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptZinLimit), "3.2500000");
  EXPECT_EQ(plat::ComboGetCurSel(page, kSysOptRow), kPlotVerticalWindow);
  EXPECT_TRUE(MainShown().empty());
}

// The picks of the two-way's list: a driver's row stays locked, a value's row is picked by a
// double click and dropped by the second, each picked row highlighted beside the others; "Lock
// ALL" drops every pick and locks the drivers; the rows are the labels.
TEST_F(SystemOptimizationMain, DoubleClicksPickAndLockAllDrops) {
  OpenProject();
  LoadCircuit();
  const plat::Hwnd page = Page();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(plat::ListGetCount(page, kSysOptList), kComponentLabelCount);
  const int32_t l1 = MainNumberOf(1, 1), hc1 = MainNumberOf(6, 2), woofer = MainDriverNumberOf(5);
  ASSERT_GE(l1, 0);
  ASSERT_GE(hc1, 0);
  ASSERT_GE(woofer, 0);
  EXPECT_EQ(plat::ListGetText(page, kSysOptList, l1), ComponentLabels[l1]);
  EXPECT_EQ(plat::ListGetText(page, kSysOptList, kComponentLabelCount - 1), "***");
  ASSERT_EQ(ComponentOptimizeFlags[woofer], kOptimizeFixed);

  struct Click {
    int32_t row, flag, highlighted;  // highlighted: rows highlighted after the click
  };
  const Click clicks[] = {{woofer, kOptimizeFixed, 0}, {l1, kOptimizeOn, 1}, {l1, kOptimizeOff, 0},
                          {hc1, kOptimizeOn, 1},       {l1, kOptimizeOn, 2}, {woofer, kOptimizeFixed, 2}};
  for (const Click& c : clicks) {
    ASSERT_TRUE(plat::DoubleClickRow(page, kSysOptList, c.row));
    EXPECT_EQ(ComponentOptimizeFlags[c.row], c.flag) << c.row;
    EXPECT_EQ(plat::ListGetSel(page, kSysOptList, c.row), c.flag == kOptimizeOn) << c.row;
    EXPECT_EQ(plat::ListGetSelCount(page, kSysOptList), c.highlighted) << c.row;
  }
  EXPECT_EQ(ComponentOptimizeFlags[hc1], kOptimizeOn);

  ASSERT_TRUE(plat::PressButton(page, kSysOptLockAll));
  int32_t numbers = 0;
  WalkComponentNumbers([&](int32_t, const ComponentValueEntry* entries, int32_t count,
                           int32_t first) {
    for (int32_t j = 0; j < count; j++) {
      const bool driver = entries[j].kind == ComponentValueKind::Driver;
      EXPECT_EQ(ComponentOptimizeFlags[first + j], driver ? kOptimizeFixed : kOptimizeOff)
          << first + j;
      numbers++;
    }
  });
  EXPECT_EQ(numbers, 14);  // four coils of R and L, four capacitors, two drivers
  EXPECT_EQ(plat::ListGetSelCount(page, kSysOptList), 0);
  // The next opening highlights the picks as they stand.
  ComponentOptimizeFlags[hc1] = kOptimizeOn;
  Tab(kMainTargetsTab);
  const plat::Hwnd again = Page();
  EXPECT_TRUE(plat::ListGetSel(again, kSysOptList, hc1));
  EXPECT_EQ(plat::ListGetSelCount(again, kSysOptList), 1);
  EXPECT_TRUE(MainShown().empty());
}

// Without the plot window: "OPTIMIZE" says so and does nothing else; the value-set commands do
// nothing at all. A network the check refuses: its message after the copies, the state of a
// part switched to Short after the Targets visit copied with them; nothing run.
TEST_F(SystemOptimizationMain, MissingWindowAndRefusedNetwork) {
  OpenProject();
  LoadCircuit();
  TickBothSystemSlots();
  Tab(kMainTargetsTab);  // the value sets taken
  plat::Hwnd page = Page();
  ASSERT_NE(page, nullptr);
  plat::DestroyWindow(Plot());
  plat::PumpMessages();
  ASSERT_EQ(Plot(), nullptr);
  CadValueRecords[2]->parameters[2] = 0.0f;  // C1 of the woofer's ladder
  const std::vector<unsigned char> working = MainRecordBytes(OptimizerValueRecords);
  const std::vector<unsigned char> live = MainRecordBytes(CadValueRecords);
  DataStateFlag = 1;
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kSysOptOptimize));
  EXPECT_EQ(MainShown(), std::vector<std::string>{"Please Open System Optimization Window"});
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_EQ(MainRecordBytes(OptimizerValueRecords), working);
  EXPECT_EQ(DataStateFlag, 1);
  plat::ClearMessageBoxRecord();
  for (const int32_t id : {kSysOptOldValues, kSysOptNewValues, kSysOptAccept, kSysOptClear})
    ASSERT_TRUE(plat::PressButton(page, id));
  EXPECT_TRUE(MainShown().empty());
  EXPECT_EQ(MainRecordBytes(CadValueRecords), live);

  // The window back through the menu; the tweeter's second capacitor Short since the visit.
  Choose(cmd::kSystemOptimizer);
  ASSERT_NE(Plot(), nullptr);
  page = CurrentTabPage;
  ASSERT_EQ(plat::GetClassName(page), "SystemOptimization_Main");
  CadValueRecords[8]->parameters[14] = 1.0f;
  for (int32_t s = 5; s <= 13; s++) SystemOptimizerCurveSlots[s][0] = kMainSentinel;
  ComponentOptimizeFlags[MainNumberOf(1, 1)] = kOptimizeOn;
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kSysOptOptimize));
  EXPECT_EQ(MainShown(), std::vector<std::string>{"Optimized Component Value Error"});
  for (CadValueRecord** set : {OptimizerValueRecords, OptimizerOldValues, OptimizerNewValues}) {
    EXPECT_EQ(set[2]->parameters[2], 0.0f);
    EXPECT_EQ(set[8]->parameters[14], 1.0f);
  }
  EXPECT_EQ(DataStateFlag, 0);
  for (int32_t s = 5; s <= 13; s++) EXPECT_EQ(SystemOptimizerCurveSlots[s][0], kMainSentinel) << s;
  EXPECT_EQ(OptimizerWords.trialCount, 0);
}

// Each bad text typed key by key into "Zin [ohm] Constr": leaving the edit with the Tab key
// refuses it with the range and puts back the text it had, in the setting too; typed again,
// "OPTIMIZE" refuses it before anything is reset, copied or solved. The range's ends are taken.
TEST_F(SystemOptimizationMain, ZinConstraintTextsOutOfRangeAreRefused) {
  const plat::Hwnd page = Page();
  const char* const bad[][2] = {
      {"nan", "System Zin Constr nan Out Of Range (0.001-1000 ohm)"},
      {"1e300", "System Zin Constr 1e+300 Out Of Range (0.001-1000 ohm)"},
      {"-1", "System Zin Constr -1 Out Of Range (0.001-1000 ohm)"},
      {"1000.5", "System Zin Constr 1000.5 Out Of Range (0.001-1000 ohm)"},
      {"abc", "System Zin Constr abc Out Of Range (0.001-1000 ohm)"},
      {"4 4", "System Zin Constr 4 4 Out Of Range (0.001-1000 ohm)"},
      {"5x", "System Zin Constr 5x Out Of Range (0.001-1000 ohm)"},
  };
  for (const auto& [typed, message] : bad) {
    SCOPED_TRACE(typed);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, kSysOptZinLimit, typed));
    EXPECT_STRNE(SystemOptimizerSettings.systemZinLimitText, typed);
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(MainShown(), std::vector<std::string>{message});
    EXPECT_EQ(plat::GetDlgItemText(page, kSysOptZinLimit), "4.15");
    EXPECT_STREQ(SystemOptimizerSettings.systemZinLimitText, "4.15");

    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, kSysOptZinLimit, typed));
    DataStateFlag = 1;
    OptimizerWords.trialCount = 7;
    ASSERT_TRUE(plat::PressButton(page, kSysOptOptimize));
    EXPECT_EQ(MainShown(), std::vector<std::string>{message});
    EXPECT_EQ(plat::GetDlgItemText(page, kSysOptZinLimit), "4.15");
    EXPECT_STREQ(SystemOptimizerSettings.systemZinLimitText, "4.15");
    EXPECT_EQ(DataStateFlag, 1);
    EXPECT_EQ(OptimizerWords.trialCount, 7);
  }
  plat::ClearMessageBoxRecord();
  for (const char* end : {"0", "1000"}) {
    ASSERT_TRUE(plat::ReplaceText(page, kSysOptZinLimit, end));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_STREQ(SystemOptimizerSettings.systemZinLimitText, end);
  }
  EXPECT_TRUE(MainShown().empty());
}

// "Apply " of "Zin [ohm] Constr" and the weight go through a project file: saved, changed on the
// page, and back with "File > Open Project 1", on the page as well.
TEST_F(SystemOptimizationMain, ZinConstraintAndWeightGoThroughAProjectFile) {
  OpenProject();
  plat::Hwnd page = Page();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(plat::PressButton(page, kSysOptZinApply));
  ASSERT_TRUE(plat::DragSlider(page, kSysOptWeightBar, 30));
  const std::string project = PathOf("constraint.HIF");
  plat::QueueFileAnswer(project);
  Choose(cmd::kSaveActiveProject);
  ASSERT_TRUE(MainShown().empty()) << MainShown().front();
  ASSERT_TRUE(plat::PressButton(page, kSysOptPhaseApply));
  ASSERT_TRUE(plat::DragSlider(page, kSysOptWeightBar, 80));
  ASSERT_EQ(OptimizerSettings.zinConstraintOn, 0);

  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::QueueDialogAction(
      [](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, kProjectFileLoadId)); });
  plat::QueueFileAnswer(project);
  Choose(cmd::kOpenProject1);
  EXPECT_EQ(OptimizerSettings.zinConstraintOn, 1);
  EXPECT_EQ(OptimizerSettings.zinWeight, 30.0f);
  OptimizerSettings.conjugateOn = 0;  // not kept in the file: as the crossover page left it
  Tab(kMainTargetsTab);
  page = Page();
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kSysOptZinApply));
  EXPECT_EQ(plat::GetDlgItemText(page, kSysOptZinLabel), "30.00");
}

// ---- The designer's road -----------------------------------------------------------------------

class SystemOptimizationRoad : public SystemOptimizationMain {
 protected:
  // The two-way opened and loaded, its slots on, the optimizer open with the ranges typed on
  // its Targets page: optimise 200 Hz to 10 kHz, phase 1500 to 2500 Hz about 0 degrees between
  // slots 1 and 2.
  plat::Hwnd OpenRoad() {
    OpenProject();
    LoadCircuit();
    TickBothSystemSlots();
    const plat::Hwnd targets = Tab(kMainTargetsTab);
    EXPECT_NE(plat::GetDlgItem(targets, kSysTgtTarget), nullptr);
    const std::pair<int32_t, const char*> texts[] = {
        {kSysTgtOptimizeFrom, "200"},  {kSysTgtOptimizeTo, "10000"}, {kSysTgtPhaseFrom, "1500"},
        {kSysTgtPhaseTo, "2500"},      {kSysTgtPhaseTarget, "0"},    {kSysTgtDriver1, "1"},
        {kSysTgtDriver2, "2"},         {kSysTgtAttenuation, "0.0"}};
    for (const auto& [id, text] : texts) EXPECT_TRUE(plat::ReplaceText(targets, id, text)) << id;
    plat::PumpMessages();
    return targets;
  }
  // The file of the known values' system response and phase difference (each line "f level
  // phase"), as the evaluations give them with the schematic's own values.
  std::string WriteKnownTarget() {
    CopySchematicIntoSystemValueSets();
    ReadSystemTargetPage();
    EXPECT_EQ(SolveSystemOptimizerSpl(OptimizerPassKind::Initial), 0);
    EXPECT_EQ(SolveSystemPhaseDifference(OptimizerPassKind::Initial), 0);
    const std::string path = PathOf("known.TRG");
    std::ofstream out(path);
    char line[96];
    for (int32_t k = 0; k < kGridPoints; k++) {
      known_level_[k] = responseCurve[k];
      known_phase_[k] = OptimizerWords.phaseDifferenceCurve[k];
      std::snprintf(line, sizeof line, "%.3f    %.4f    %.4f  \r\n", double(FrequencyGrid[k]),
                    double(known_level_[k]), double(known_phase_[k]));
      out << line;
    }
    return path;
  }
  // The woofer's first inductor and the tweeter's first capacitor 30 % off in the schematic.
  void StartOff() {
    known_l1_ = CadValueRecords[1]->parameters[1];
    known_hc1_ = CadValueRecords[6]->parameters[2];
    CadValueRecords[1]->parameters[1] = known_l1_ * 1.3f;
    CadValueRecords[6]->parameters[2] = known_hc1_ * 0.7f;
  }
  // The Optimization page with the row, the two values picked, "Phase Constr" on, weight 30.
  plat::Hwnd PrepareRun() {
    const plat::Hwnd page = Page();
    EXPECT_TRUE(plat::SelectRow(page, kSysOptRow, kPlotHorizontalMeasured));
    EXPECT_TRUE(plat::DoubleClickRow(page, kSysOptList, MainNumberOf(1, 1)));
    EXPECT_TRUE(plat::DoubleClickRow(page, kSysOptList, MainNumberOf(6, 2)));
    SetBox(page, kSysOptPhaseApply, true);
    EXPECT_TRUE(plat::DragSlider(page, kSysOptWeightBar, 30));
    return page;
  }

  float known_level_[kGridPoints] = {};
  float known_phase_[kGridPoints] = {};
  float known_l1_ = 0.0f, known_hc1_ = 0.0f;
};

// The known optimum from the menu: "Optimisation completed"; the final SPL within 0.5 dB of the
// target and the final phase difference inside the +-5 degree band, drawn at the rows the plot
// maps; "New Val" puts values within 5 % of the known ones into the schematic, "Old Val" the
// schematic as it was, byte for byte; after "Accept New Values" "Old Val" keeps the accepted.
TEST_F(SystemOptimizationRoad, KnownOptimumFromTheMenu) {
  const plat::Hwnd targets = OpenRoad();
  // The ladders' ways are in phase at every frequency (the low-pass over the high-pass is
  // (w/wc)^-4, real): the known phase difference is 0 over the phase range.
  const std::string file = WriteKnownTarget();
  for (int32_t k = OptimizerWords.phaseStart; k <= OptimizerWords.phaseEnd; k++)
    ASSERT_NEAR(known_phase_[k], 0.0f, 1.0f) << FrequencyGrid[k];
  SetBox(targets, kSysTgtUseImported, true);
  plat::QueueFileAnswer(file);
  ASSERT_TRUE(plat::PressButton(targets, kSysTgtTarget));
  ASSERT_TRUE(MainShown().empty()) << MainShown().front();
  StartOff();
  const plat::Hwnd page = PrepareRun();
  const std::vector<unsigned char> before = MainRecordBytes(CadValueRecords);
  DataStateFlag = 1;
  plat::ClearMessageBoxRecord();

  ASSERT_TRUE(plat::PressButton(page, kSysOptOptimize));

  ASSERT_EQ(MainShown(), std::vector<std::string>{"Optimisation completed"});
  EXPECT_FALSE(SystemOptimizerRunning);
  EXPECT_EQ(DataStateFlag, 0);
  const OptimizerEvaluationWords& w = OptimizerWords;
  EXPECT_GT(w.trialCount, 10);
  std::printf("[ run ] %d trials\n", w.trialCount);
  const float* spl = SystemOptimizerCurveSlots[7];
  const float* phase = SystemOptimizerCurveSlots[13];
  ASSERT_EQ(spl[750], 1.0f);
  ASSERT_EQ(phase[750], 1.0f);
  for (int32_t k = w.optimizeStart; k <= w.optimizeEnd; k++)
    ASSERT_NEAR(spl[k], known_level_[k], 0.5f) << FrequencyGrid[k];
  for (int32_t k = w.phaseStart; k <= w.phaseEnd; k++)
    ASSERT_NEAR(phase[k], 0.0f, 5.0f) << FrequencyGrid[k];
  // The working copy (the readout's values) is the new set; the schematic is not yet.
  EXPECT_NEAR(OptimizerNewValues[1]->parameters[1], known_l1_, 0.05f * known_l1_);
  EXPECT_NEAR(OptimizerNewValues[6]->parameters[2], known_hc1_, 0.05f * known_hc1_);
  EXPECT_EQ(MainRecordBytes(CadValueRecords), before);
  EXPECT_EQ(plat::GetDlgItemText(page, kSystemOptimizerProgressLine).rfind("Cmp = 2   SPL = ", 0),
            0u);

  // The picture: at five frequencies the final SPL's red and the final phase's blue lie on the
  // rows the plot maps for the target level and for 0 degrees (+-2 rows for the 2-pixel pens).
  const plat::Hwnd plot = Plot();
  plat::InvalidateWindow(plot);
  plat::UpdateWindow(plot);
  plat::PumpMessages();
  const plat::Image image = plat::CaptureClientArea(plot);
  const plat::Rect client = plat::GetClientRect(plot);
  const float width = float(client.right - 80), d = float(client.bottom - 40) / 18.0f;
  const auto hit = [&](int32_t k, float row, plat::Colour pen) {
    const int32_t x = int32_t(60.0f + float(k) * width / 750.0f);
    for (int32_t dy = -2; dy <= 2; dy++)
      if (image.Pixel(x, int32_t(row) + dy) == pen) return true;
    return false;
  };
  for (const double f : {1600.0, 1800.0, 2000.0, 2200.0, 2400.0}) {
    int32_t k = 0;
    while (k < kGridPoints - 1 && FrequencyGrid[k + 1] <= f) k++;
    // SPL centre 90 at 5 dB a division: the level v on the row 20 + 7d - d v / 5.
    const float spl_row = 20.0f + 7.0f * d - d / 5.0f * known_level_[k];
    EXPECT_TRUE(hit(k, spl_row, kMainSplFinalPen)) << f;
    EXPECT_TRUE(hit(k, 20.0f + 9.0f * d, kMainPhaseFinalPen)) << f;
  }

  // "New Val", "Old Val", "Accept New Values", "Old Val".
  ASSERT_TRUE(plat::PressButton(page, kSysOptNewValues));
  EXPECT_NEAR(CadValueRecords[1]->parameters[1], known_l1_, 0.05f * known_l1_);
  EXPECT_NEAR(CadValueRecords[6]->parameters[2], known_hc1_, 0.05f * known_hc1_);
  const std::vector<unsigned char> optimised = MainRecordBytes(CadValueRecords);
  EXPECT_EQ(SystemOptimizerCurveSlots[7][750], 1.0f);
  EXPECT_EQ(SystemOptimizerCurveSlots[6][750], 0.0f);
  for (int32_t s = 0; s < 5; s++) EXPECT_EQ(SystemOptimizerCurveSlots[s][750], 0.0f) << s;
  ASSERT_TRUE(plat::PressButton(page, kSysOptOldValues));
  EXPECT_EQ(MainRecordBytes(CadValueRecords), before);
  EXPECT_EQ(SystemOptimizerCurveSlots[5][750], 1.0f);
  ASSERT_TRUE(plat::PressButton(page, kSysOptAccept));
  EXPECT_EQ(MainRecordBytes(CadValueRecords), optimised);
  const int32_t l1 = MainNumberOf(1, 1);
  EXPECT_EQ(plat::ListGetText(page, kSysOptList, l1), ComponentLabels[l1]);
  ASSERT_TRUE(plat::PressButton(page, kSysOptOldValues));
  EXPECT_EQ(MainRecordBytes(CadValueRecords), optimised);
  EXPECT_TRUE(MainShown().size() == 1u) << MainShown().back();
}

// "Abort" clicked while the run goes on (with a "Lock ALL" and a change of tab before it, which
// the run refuses): "Process Aborted", the picks and the page as they were, and the page usable
// again.
TEST_F(SystemOptimizationRoad, AbortDuringTheRun) {
  OpenRoad();
  StartOff();
  const plat::Hwnd page = PrepareRun();
  const int32_t l1 = MainNumberOf(1, 1);
  plat::ClearMessageBoxRecord();
  MainQueueClick(page, kSysOptLockAll);
  static plat::NotifyHeader header;
  header = {TabContainerControl[kTabSystemOptimization], kContainerTabControlId,
            plat::NotifyCode::TabSelChange};
  plat::TabSetCurSel(Container(), kContainerTabControlId, kMainTargetsTab);
  plat::PostMessage(Container(), plat::Msg::Notify, kContainerTabControlId,
                    plat::LParam(reinterpret_cast<intptr_t>(&header)));
  MainQueueClick(page, kSystemOptimizerAbortButton);

  ASSERT_TRUE(plat::PressButton(page, kSysOptOptimize));

  EXPECT_EQ(MainShown(), std::vector<std::string>{"Process Aborted"});
  EXPECT_FALSE(SystemOptimizerRunning);
  EXPECT_EQ(CurrentTabPage, page);
  EXPECT_EQ(plat::TabGetCurSel(Container(), kContainerTabControlId), kMainOptimizationTab);
  EXPECT_EQ(ComponentOptimizeFlags[l1], kOptimizeOn);
  EXPECT_LT(OptimizerWords.trialCount, 10);
  // Usable again: "Lock ALL" acts, the tab changes.
  ASSERT_TRUE(plat::PressButton(page, kSysOptLockAll));
  EXPECT_EQ(ComponentOptimizeFlags[l1], kOptimizeOff);
  const plat::Hwnd targets = Tab(kMainTargetsTab);
  EXPECT_EQ(plat::GetClassName(targets), "SystemOptimization_Targets");
}

// A bad target on the way to "OPTIMIZE". Typed key by key into the focused edit of the Targets
// page, it is refused as the tab changes and the text put back. Held in the settings as a
// project's load puts it there, "OPTIMIZE" names it before anything is painted, reset, copied or
// solved: the schematic, the three value sets (the last run's new values among them), the
// plot's 25 slots, the readouts and the picture stay byte for byte. Put right, the same press
// runs and ends saying it converged.
TEST_F(SystemOptimizationRoad, OptimizeRefusesABadTargetBeforeAnythingChanges) {
  const plat::Hwnd targets = OpenRoad();
  const std::string file = WriteKnownTarget();
  SetBox(targets, kSysTgtUseImported, true);
  plat::QueueFileAnswer(file);
  ASSERT_TRUE(plat::PressButton(targets, kSysTgtTarget));
  ASSERT_TRUE(MainShown().empty()) << MainShown().front();

  // Typed: "700" key by key over the level offset's text, then the Optimization tab.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(targets, kSysTgtAttenuation, "700"));
  EXPECT_TRUE(MainShown().empty());
  StartOff();
  const plat::Hwnd page = PrepareRun();
  EXPECT_EQ(MainShown(),
            std::vector<std::string>{"System Attenuation 700 Out Of Range (-200-200 dB)"});
  EXPECT_STREQ(SystemOptimizerSettings.attenuationText, "0.0");

  // A first run, so that the new values differ from the schematic's.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kSysOptOptimize));
  ASSERT_EQ(MainShown(), std::vector<std::string>{"Optimisation completed"});
  const std::vector<unsigned char> schematic = MainRecordBytes(CadValueRecords);
  ASSERT_NE(MainRecordBytes(OptimizerNewValues), schematic);

  // Held in the settings: each text of the target refused by name, nothing changed.
  struct Held {
    SystemOptimizerText* field;
    const char* text;
    const char* message;
  };
  SystemOptimizerSettingsNames& s = SystemOptimizerSettings;
  const Held held[] = {
      {&s.optimizeFromText, "1e300", "System Optimize From 1e+300 Out Of Range (0-98686.91 Hz)"},
      {&s.attenuationText, "nan", "System Attenuation nan Out Of Range (-200-200 dB)"},
      {&s.rollOffText, "5x", "System Roll Off 5x Out Of Range (-200-200 dB/dec)"},
      {&s.phaseTargetText, "-360.1", "Phase Target -360.1 Out Of Range (-360-360 deg)"},
  };
  const plat::Hwnd plot = Plot();
  const auto slots = [] {
    std::vector<float> all;
    for (int32_t slot = 0; slot < 25; slot++)
      all.insert(all.end(), SystemOptimizerCurveSlots[slot], SystemOptimizerCurveSlots[slot] + 751);
    return all;
  };
  const auto picture = [&] {
    plat::PumpMessages();
    const plat::Image image = plat::CaptureClientArea(plot);
    std::vector<plat::Colour> pixels;
    for (int32_t y = 0; y < image.Height(); y++)
      for (int32_t x = 0; x < image.Width(); x++) pixels.push_back(image.Pixel(x, y));
    return pixels;
  };
  for (const Held& h : held) {
    SCOPED_TRACE(h.text);
    char kept[sizeof(SystemOptimizerText)];
    std::memcpy(kept, *h.field, sizeof kept);
    std::snprintf(*h.field, sizeof(SystemOptimizerText), "%s", h.text);
    DataStateFlag = 1;
    const std::vector<unsigned char> working = MainRecordBytes(OptimizerValueRecords);
    const std::vector<unsigned char> old_values = MainRecordBytes(OptimizerOldValues);
    const std::vector<unsigned char> new_values = MainRecordBytes(OptimizerNewValues);
    const std::vector<float> curves = slots();
    const std::vector<plat::Colour> before = picture();
    const int32_t trials = OptimizerWords.trialCount;
    const std::string progress = plat::GetDlgItemText(page, kSystemOptimizerProgressLine);
    plat::ClearMessageBoxRecord();

    ASSERT_TRUE(plat::PressButton(page, kSysOptOptimize));

    EXPECT_EQ(MainShown(), std::vector<std::string>{h.message});
    EXPECT_FALSE(SystemOptimizerRunning);
    EXPECT_EQ(MainRecordBytes(CadValueRecords), schematic);
    EXPECT_EQ(MainRecordBytes(OptimizerValueRecords), working);
    EXPECT_EQ(MainRecordBytes(OptimizerOldValues), old_values);
    EXPECT_EQ(MainRecordBytes(OptimizerNewValues), new_values);
    EXPECT_EQ(slots(), curves);
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(OptimizerWords.trialCount, trials);
    EXPECT_EQ(plat::GetDlgItemText(page, kSystemOptimizerProgressLine), progress);
    EXPECT_EQ(DataStateFlag, 1);
    std::memcpy(*h.field, kept, sizeof kept);
  }

  // Put right, the same press runs from the schematic's values to the known optimum.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kSysOptOptimize));
  EXPECT_EQ(MainShown(), std::vector<std::string>{"Optimisation completed"});
  EXPECT_GT(OptimizerWords.trialCount, 0);
  EXPECT_EQ(DataStateFlag, 0);
  EXPECT_NEAR(OptimizerNewValues[1]->parameters[1], known_l1_, 0.05f * known_l1_);
  EXPECT_NEAR(OptimizerNewValues[6]->parameters[2], known_hc1_, 0.05f * known_hc1_);
}

}  // namespace system_optimization_main_test
}  // namespace kv
