// The system optimizer's "Optimization" page. Every control reads and writes the shared
// optimizer settings (OptimizerSettings, SystemOptimizerSettings, ResponsePlotMode,
// ComponentOptimizeFlags); the page itself remembers only its value-list window.
#include "system/screens/system_optimization_main_page.h"

#include <cstdio>
#include <span>
#include <string>

#include "crossover/networks/checked_number_edits.h"
#include "crossover/optimizer/optimizer_validation.h"
#include "crossover/plots/cad_freq_plots_page.h"
#include "crossover/schematic/cad_painter.h"
#include "crossover/schematic/component_value_list.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/project_file.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_system_optimizer.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/scroll_steps.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "system/screens/system_optimizer_plot.h"
#include "system/screens/system_optimizer_run.h"
#include "system/solver/system_optimizer_settings.h"
#include "system/solver/system_optimizer_target.h"

namespace kv {

namespace {

constexpr int32_t kSysMainStepLow = 1;
constexpr int32_t kSysMainStepHigh = 200;
constexpr int32_t kSysMainWeightHigh = 100;
constexpr int32_t kSysMainZinLimitChars = 9;

// The page's value-list window, laid over static 1400 when the page is made.
plat::Hwnd g_sys_main_value_list = nullptr;
// True while the page puts a setting into its edit: that notification carries the field's own
// text.
bool g_sys_main_filling = false;

// "Zin [ohm] Constr": the lowest |Zin| the search keeps the system's input above, as a project
// file's is checked.
const CheckedNumberEdit& SysMainZinLimitEdit() {
  static const CheckedNumberEdit edit{kSysOptZinLimit,
                                      SystemOptimizerSettings.systemZinLimitText,
                                      kSystemOptimizerSettingText,
                                      kSysMainZinLimitChars,
                                      &project_numbers::kZinConstr,
                                      0,
                                      "System "};
  return edit;
}

plat::Hwnd SysMainPlot() {
  const plat::Hwnd plot = WindowHandle(kWinSystemCadOptimizer);
  return plot != nullptr && plat::IsWindow(plot) ? plot : nullptr;
}

void SysMainProgressLine(plat::Hwnd page) {
  char text[128];
  std::snprintf(text, sizeof text, "Cmp = %d   SPL = %.1f   Ph = %.1f   Trials = %d",
                SharedOptimizerState().variables, double(OptimizerWords.trialError),
                double(OptimizerWords.phaseError), OptimizerWords.trialCount);
  plat::SetDlgItemText(page, kSystemOptimizerProgressLine, text);
}

void SysMainImpedanceLine(plat::Hwnd page) {
  char text[128];
  std::snprintf(text, sizeof text, "Zmin = %.11s,  Zin = %.2f,  ZinErr = %.2f",
                SystemOptimizerSettings.systemZinLimitText, double(OptimizerWords.zinMinimum),
                double(OptimizerWords.zinError));
  plat::SetDlgItemText(page, kSystemOptimizerImpedanceLine, text);
}

// The two constraint boxes as the settings stand; the phase constraint wins when both are on.
void SysMainConstraintBoxes(plat::Hwnd page) {
  OptimizerSettingsRecord& s = OptimizerSettings;
  if (s.conjugateOn == 1) {
    plat::CheckDlgButton(page, kSysOptPhaseApply, true);
    plat::CheckDlgButton(page, kSysOptZinApply, false);
    s.zinConstraintOn = 0;
  } else {
    plat::CheckDlgButton(page, kSysOptPhaseApply, false);
  }
  if (s.zinConstraintOn == 1) {
    plat::CheckDlgButton(page, kSysOptZinApply, true);
    plat::CheckDlgButton(page, kSysOptPhaseApply, false);
    s.conjugateOn = 0;
  } else {
    plat::CheckDlgButton(page, kSysOptZinApply, false);
  }
}

void SysMainStepText(plat::Hwnd page) {
  char text[32];
  std::snprintf(text, sizeof text, "Step = %d %%", OptimizerSettings.stepPercent);
  plat::SetDlgItemText(page, kSysOptStepLabel, text);
}

// `trailing`: the scroll bar writes the weights with two blanks after them, the opening without.
void SysMainWeightTexts(plat::Hwnd page, bool trailing) {
  const float weight = OptimizerSettings.zinWeight;
  const char* format = trailing ? "%.2f  " : "%.2f";
  char text[32];
  std::snprintf(text, sizeof text, format, double(100.0f - weight));
  plat::SetDlgItemText(page, kSysOptAmplLabel, text);
  std::snprintf(text, sizeof text, format, double(weight));
  plat::SetDlgItemText(page, kSysOptZinLabel, text);
}

// The list's row j highlighted while number j is picked.
void SysMainShowPick(plat::Hwnd page, int32_t row) {
  plat::ListSetSel(page, kSysOptList, row, ComponentOptimizeFlags[row] == kOptimizeOn);
}

// Every row of the list from ComponentLabels, highlighted as the picks stand.
void SysMainFillList(plat::Hwnd page) {
  plat::ListResetContent(page, kSysOptList);
  if (ComponentLabels == nullptr) return;
  for (int32_t j = 0; j < kComponentLabelCount; j++) {
    plat::ListAddString(page, kSysOptList,
                        std::string(FieldText(ComponentLabels[j], kComponentLabelBytes)));
    SysMainShowPick(page, j);
  }
}

void SysMainInit(plat::Hwnd page) {
  OptimizerSettingsRecord& s = OptimizerSettings;
  for (int32_t row = 0; row < kPlotModeCount; row++)
    plat::ComboAddString(page, kSysOptRow, PlotModeText(row));
  plat::ComboSetCurSel(page, kSysOptRow, ResponsePlotMode);
  SysMainFillList(page);
  g_sys_main_value_list = MakeComponentValueListWindow(page, kComponentValueListStatic);
  SysMainProgressLine(page);
  SysMainImpedanceLine(page);
  SysMainConstraintBoxes(page);
  g_sys_main_filling = true;
  plat::SetDlgItemText(page, kSysOptZinLimit,
                       std::string(FieldText(SystemOptimizerSettings.systemZinLimitText,
                                             kSystemOptimizerSettingText)));
  g_sys_main_filling = false;
  KeepCheckedNumberTexts(page, std::span(&SysMainZinLimitEdit(), 1));
  plat::ScrollBarSetRange(page, kSysOptStepBar, kSysMainStepLow, kSysMainStepHigh);
  plat::ScrollBarSetPos(page, kSysOptStepBar, s.stepPercent);
  SysMainStepText(page);
  plat::ScrollBarSetRange(page, kSysOptWeightBar, 0, kSysMainWeightHigh);
  plat::ScrollBarSetPos(page, kSysOptWeightBar, int32_t(s.zinWeight));
  SysMainWeightTexts(page, false);
  SharedPlotKind = 1;
}

void SysMainScroll(plat::Hwnd page, plat::WParam wParam, plat::LParam lParam) {
  const plat::Hwnd bar = reinterpret_cast<plat::Hwnd>(lParam);
  const uint32_t code = plat::LowWord(wParam);
  const int32_t thumb = int32_t(plat::HighWord(wParam));
  OptimizerSettingsRecord& s = OptimizerSettings;
  if (bar == plat::GetDlgItem(page, kSysOptStepBar)) {
    s.stepPercent = ScrolledValue(code, thumb, plat::ScrollBarGetPos(page, kSysOptStepBar),
                                  kSysMainStepLow, kSysMainStepHigh);
    plat::ScrollBarSetPos(page, kSysOptStepBar, s.stepPercent);
    SysMainStepText(page);
  } else if (bar == plat::GetDlgItem(page, kSysOptWeightBar)) {
    s.zinWeight = float(ScrolledValue(code, thumb, plat::ScrollBarGetPos(page, kSysOptWeightBar),
                                      0, kSysMainWeightHigh));
    plat::ScrollBarSetPos(page, kSysOptWeightBar, int32_t(s.zinWeight));
    SysMainWeightTexts(page, true);
  }
}

void SysMainAfterPicks() {
  RepaintCadSchematicWindow();
  DrawComponentValueList(g_sys_main_value_list);
}

void SysMainDoubleClick(plat::Hwnd page) {
  const int32_t row = plat::ListGetCaretIndex(page, kSysOptList);
  if (row < 0 || row >= kComponentLabelCount) return;
  ToggleComponentPick(row);
  SysMainShowPick(page, row);
  SysMainAfterPicks();
}

void SysMainLockAll(plat::Hwnd page) {
  LockAllComponentNumbers();
  plat::ListSetSel(page, kSysOptList, -1, false);
  SysMainAfterPicks();
}

void SysMainToggleConstraint(plat::Hwnd page, bool phase) {
  OptimizerSettingsRecord& s = OptimizerSettings;
  int32_t& own = phase ? s.conjugateOn : s.zinConstraintOn;
  int32_t& other = phase ? s.zinConstraintOn : s.conjugateOn;
  const int32_t own_box = phase ? kSysOptPhaseApply : kSysOptZinApply;
  const int32_t other_box = phase ? kSysOptZinApply : kSysOptPhaseApply;
  own = own == 1 ? 0 : 1;
  plat::CheckDlgButton(page, own_box, own == 1);
  if (own == 1) {
    other = 0;
    plat::CheckDlgButton(page, other_box, false);
  }
}

// A keystroke reaches the setting only with a text in range; leaving the edit with another is
// refused and puts the last accepted text back.
void SysMainTakeZinLimit(plat::Hwnd page, uint32_t notification) {
  plat::EnableDlgItem(page, kSysOptZinLimit, true);
  if (g_sys_main_filling) return;
  if (notification == plat::Notification::KillFocus)
    RefuseCheckedNumberEdit(page, SysMainZinLimitEdit());
  else if (notification == plat::Notification::EditChange)
    TakeCheckedNumberText(page, SysMainZinLimitEdit());
}

// The search's words as a run starts.
void SysMainResetWords() {
  OptimizerState& state = SharedOptimizerState();
  if (state.step != nullptr)
    for (int32_t i = 0; i < kOptimizerMaxVariables; i++) state.step[i] = 0.0f;
  state.variables = 0;
  OptimizerEvaluationWords& w = OptimizerWords;
  w.trialCount = 0;
  w.trialError = 0.0f;
  w.phaseError = 0.0f;
  w.zinError = 0.0f;
  w.zinMinimum = 1.0e8f;
}

void SysMainOptimize(plat::Hwnd page) {
  const plat::Hwnd plot = SysMainPlot();
  if (plot == nullptr) {
    plat::MessageBox(nullptr, kSystemOptimizerWindowMissing, kFrameMessageTitle,
                     plat::MbIcon::Warning);
    return;
  }
  if (RefuseCheckedNumberEdit(page, SysMainZinLimitEdit())) return;
  // A target text out of its range is refused before the plot, the readouts or the value sets
  // change: the last run's sets stay for "New Val" and "Old Val".
  if (const std::string fault = SystemTargetTextsFault(); !fault.empty()) {
    plat::MessageBox(page, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    return;
  }
  plat::BringWindowToTop(plot);
  if (plat::Dc* dc = plat::GetDc(plot)) {
    PaintSystemOptimizerPlot(*dc);
    plat::ReleaseDc(plot, dc);
  }
  SysMainResetWords();
  // Whole records: the state (Short, Open) and the super-component tables as they stand now.
  CopySchematicIntoSystemValueSets();
  DataStateFlag = 0;
  if (const std::string fault = ReadSystemTargetPage(); !fault.empty()) {
    plat::MessageBox(page, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    return;
  }
  if (ValidateOptimizerNetwork() != 0) return;
  OptimizerWords.zinMinimum = 1.0e8f;
  if (plat::Dc* dc = plat::GetDc(plot)) {
    BuildSystemTarget();
    RunSystemOptimizer(*dc, g_sys_main_value_list, page);
    // The run may have ended with a close of the program that took the window with it.
    if (plat::IsWindow(plot)) plat::ReleaseDc(plot, dc);
  }
  CopyOptimizerValueSet(OptimizerNewValues, OptimizerValueRecords);
}

enum class SysMainSet { Old, New, Accept };

// "Old Val" shows the start curves beside the final ones, "New Val" and "Accept New Values" the
// final curves beside the start ones; the targets are hidden by all three.
void SysMainSetFlags(SysMainSet set) {
  const auto show = [](int32_t slot, bool shown) {
    SystemOptimizerCurveSlots[slot][kSystemOptimizerFlagWord] = shown ? 1.0f : 0.0f;
  };
  for (int32_t s = 0; s < 5; s++) show(s, false);
  const bool old_set = set == SysMainSet::Old;
  for (const int32_t first : {5, 8, 11}) {
    if (old_set) {
      show(first, true);
      show(first + 1, false);
    } else {
      show(first + 1, false);
      show(first + 2, true);
    }
  }
}

// After "Accept New Values": the labels rebuilt from the accepted values, every row of the list
// written again and highlighted as the picks stand, the schematic painted again.
void SysMainRefreshLabels(plat::Hwnd page) {
  BuildComponentLabels();
  SysMainFillList(page);
  if (const plat::Hwnd schematic = WindowHandle(kWinCadEditor))
    plat::InvalidateWindow(schematic, true);
}

void SysMainValueSet(plat::Hwnd page, SysMainSet set) {
  OptimizerWords.phaseDriver1 = SystemPhaseDriverOfText(SystemOptimizerSettings.driver1Text);
  OptimizerWords.phaseDriver2 = SystemPhaseDriverOfText(SystemOptimizerSettings.driver2Text);
  const plat::Hwnd plot = SysMainPlot();
  if (plot == nullptr || SystemOptimizerCurveSlots == nullptr) return;
  plat::BringWindowToTop(plot);
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  SysMainSetFlags(set);
  if (set == SysMainSet::Old)
    RestoreSystemOldValues(*dc, g_sys_main_value_list);
  else if (set == SysMainSet::New)
    ShowSystemNewValues(*dc, g_sys_main_value_list);
  else
    AcceptSystemNewValues(*dc, g_sys_main_value_list);
  plat::ReleaseDc(plot, dc);
  plat::InvalidateWindow(plot, true);
  if (set == SysMainSet::Accept) SysMainRefreshLabels(page);
  DrawComponentValueList(g_sys_main_value_list);
}

void SysMainClear() {
  const plat::Hwnd plot = SysMainPlot();
  if (plot == nullptr) return;
  ClearSystemOptimizerSlots();
  plat::InvalidateWindow(plot, true);
}

void SysMainCommand(plat::Hwnd page, int32_t id, uint32_t notification) {
  // While the search runs it pumps the page's messages: only "Abort" acts on them.
  if (SystemOptimizerRunning) {
    if (id == kSystemOptimizerAbortButton) SystemOptimizerAbortRequested = true;
    return;
  }
  switch (id) {
    case kSysOptList:
      if (notification == plat::Notification::DblClk) SysMainDoubleClick(page);
      break;
    case kSysOptRow: {
      const int32_t row = plat::ComboGetCurSel(page, kSysOptRow);
      if (row >= 0) ResponsePlotMode = row;
      break;
    }
    case kSysOptOptimize:
      SysMainOptimize(page);
      break;
    case kSysOptLockAll:
      SysMainLockAll(page);
      break;
    case kSysOptOldValues:
      SysMainValueSet(page, SysMainSet::Old);
      break;
    case kSysOptNewValues:
      SysMainValueSet(page, SysMainSet::New);
      break;
    case kSysOptAccept:
      SysMainValueSet(page, SysMainSet::Accept);
      break;
    case kSysOptPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      break;
    case kSysOptClear:
      SysMainClear();
      break;
    case kSysOptZinLimit:
      SysMainTakeZinLimit(page, notification);
      break;
    case kSysOptZinApply:
      SysMainToggleConstraint(page, false);
      break;
    case kSysOptPhaseApply:
      SysMainToggleConstraint(page, true);
      break;
    default:
      break;
  }
}

}  // namespace

plat::LResult SystemOptimization_Main(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      SysMainInit(page);
      return 1;
    case plat::Msg::Paint:
      DrawComponentValueList(g_sys_main_value_list);
      return 0;
    case plat::Msg::Command:
      SysMainCommand(page, plat::LowWord(wParam), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
      if (!SystemOptimizerRunning) SysMainScroll(page, wParam, lParam);
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Destroy:
      g_sys_main_value_list = nullptr;
      return 0;
    default:
      return 0;
  }
}

}  // namespace kv
