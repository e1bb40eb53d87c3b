// "CAD_Optimization_Main": its initialisation, the two bars, the commands of its controls, the
// run from "OPTIMIZE" and the value-set commands.
#include "crossover/networks/cad_optimization_main_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>

#include "crossover/networks/cad_opt_targets_main_page.h"
#include "crossover/networks/cad_optimizer_run.h"
#include "crossover/networks/checked_number_edits.h"
#include "crossover/networks/optimization_target.h"
#include "crossover/networks/optimizer_target_inputs.h"
#include "crossover/optimizer/optimizer_validation.h"
#include "crossover/plots/cad_freq_plots_page.h"
#include "crossover/plots/cad_optimizer_plot.h"
#include "crossover/schematic/cad_painter.h"
#include "crossover/schematic/component_value_list.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/super_elements.h"
#include "crossover/solver/zoom_grid.h"
#include "data/driver_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_cad_optimization_main.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv {

namespace cad_optimization_main_page {

constexpr int32_t kStepMinimum = 1;
constexpr int32_t kStepMaximum = 200;
constexpr int32_t kWeightMaximum = 100;
constexpr int32_t kEditChars = 10;  // read with room for 9 characters and the terminator
constexpr int32_t kFirstResponseSlot = 5;
constexpr int32_t kLastResponseSlot = 24;
constexpr const char* kValueSetRowMessage =
    "Optimization Option Must Be Selected For 'H/V Measured SPL + Filt' OR 'H/V Listening Wnd + "
    "Flt'";

// The controls a run leaves the user: "Abort" and the read-outs.
constexpr int32_t kRunLockedControls[] = {
    kOptMainComponentList, kOptMainOptimize,  kOptMainLockAll,     kOptMainNewValues,
    kOptMainOldValues,     kOptMainAccept,    kOptMainPrint,       kOptMainClear,
    kOptMainStepBar,       kOptMainZinLimit,  kOptMainConstraintApply, kOptMainWeightBar,
    kOptMainZinTarget,     kOptMainConjugateApply, kOptMainOptionCombo};

// The working design's texts that the files keep for the two impedance settings.
constexpr int32_t kZinFileTextBytes = 11;
char (&ZinLimitFileText())[kZinFileTextBytes] { return WorkingDesign.optimizer_target_texts[10]; }
char (&ZinTargetFileText())[kZinFileTextBytes] { return WorkingDesign.optimizer_text_b; }

// "Zin [ohm] Constr" (the lowest |Zin| the search keeps) and "Zin [ohm] Conj" (the |Zin| the
// conjugate fit aims at) on the texts the files keep, checked as a project file's are.
std::span<const CheckedNumberEdit> ImpedanceEdits() {
  namespace pn = project_numbers;
  static const CheckedNumberEdit edits[] = {
      {kOptMainZinLimit, ZinLimitFileText(), kZinFileTextBytes, kEditChars - 1, &pn::kZinConstr, 0},
      {kOptMainZinTarget, ZinTargetFileText(), kZinFileTextBytes, kEditChars - 1, &pn::kZinConj,
       0}};
  return edits;
}

// The settings the evaluations read from the files' texts.
void TakeImpedanceSettings() {
  CopyFieldText(OptimizerSettings.zinLimitText, FieldText(ZinLimitFileText()));
  CopyFieldText(OptimizerSettings.zinTargetText, FieldText(ZinTargetFileText()));
}

// Option rows that have an SPL evaluation the search and the value sets can use.
bool OptionRowRuns(int32_t row) {
  return row == kPlotHorizontalMeasured || row == kPlotHorizontalWindow ||
         row == kPlotVerticalMeasured || row == kPlotVerticalWindow || row == kPlotAnsiSoundPower ||
         row == kPlotAnsiListenWindow;
}

plat::Hwnd ValueListWindow(plat::Hwnd page) {
  return ComponentValueListWindowOf(page, kOptMainValueList);
}

void ShowSlot(int32_t slot, bool shown) {
  if (CrossoverOptimizerCurveSlots != nullptr)
    CrossoverOptimizerCurveSlots[slot][kOptimizerPlotFlagWord] = shown ? 1.0f : 0.0f;
}

void WriteStep(plat::Hwnd page) {
  char text[32];
  std::snprintf(text, sizeof text, "Step = %d %%", OptimizerSettings.stepPercent);
  plat::SetDlgItemText(page, kOptMainStepText, text);
}

void WriteWeights(plat::Hwnd page, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, double(100.0f - OptimizerSettings.zinWeight));
  plat::SetDlgItemText(page, kOptMainWeightSpl, text);
  std::snprintf(text, sizeof text, format, double(OptimizerSettings.zinWeight));
  plat::SetDlgItemText(page, kOptMainWeightZin, text);
}

void WriteReadouts(plat::Hwnd page) {
  const OptimizerEvaluationWords& w = OptimizerWords;
  char text[160];
  std::snprintf(text, sizeof text, "Cmp = %d, Error = %.1f, ZinErr = %.2f, Trial = %d",
                SharedOptimizerState().variables, double(w.trialError), double(w.zinError),
                w.trialCount);
  plat::SetDlgItemText(page, kOptMainProgressLine, text);
  std::snprintf(text, sizeof text, "Zmin = %s,   Zin = %.2f,  Ztar = %s [ohm]",
                OptimizerSettings.zinLimitText, double(w.zinMinimum),
                OptimizerSettings.zinTargetText);
  plat::SetDlgItemText(page, kOptMainImpedanceLine, text);
}

// The boxes from the settings: conjugate mode first, then the constraint, each clearing the other.
void ShowApplyBoxes(plat::Hwnd page) {
  OptimizerSettingsRecord& s = OptimizerSettings;
  if (s.conjugateOn == 1) {
    plat::CheckDlgButton(page, kOptMainConjugateApply, true);
    plat::CheckDlgButton(page, kOptMainConstraintApply, false);
    s.zinConstraintOn = 0;
  } else {
    plat::CheckDlgButton(page, kOptMainConjugateApply, false);
  }
  if (s.zinConstraintOn == 1) {
    plat::CheckDlgButton(page, kOptMainConstraintApply, true);
    plat::CheckDlgButton(page, kOptMainConjugateApply, false);
    s.conjugateOn = 0;
  } else {
    plat::CheckDlgButton(page, kOptMainConstraintApply, false);
  }
}

void FillComponentRows(plat::Hwnd page) {
  // The labels of the schematic as it stands (a value may have changed since its last paint).
  BuildComponentLabels();
  plat::ListResetContent(page, kOptMainComponentList);
  for (int32_t k = 0; k < kComponentLabelCount; ++k) {
    plat::ListAddString(page, kOptMainComponentList, ComponentLabels[k]);
    plat::ListSetSel(page, kOptMainComponentList, k, ComponentOptimizeFlags[k] == kOptimizeOn);
  }
}

bool Filling = false;  // the page's own settings of its controls, not the user's

void InitPage(plat::Hwnd page) {
  Filling = true;
  TakeOptimizerImpedanceTexts();
  for (int32_t m = 0; m < kPlotModeCount; ++m)
    plat::ComboAddString(page, kOptMainOptionCombo, PlotModeText(m));
  plat::ComboSetCurSel(page, kOptMainOptionCombo, ResponsePlotMode);
  FillComponentRows(page);
  MakeComponentValueListWindow(page, kOptMainValueList);
  WriteReadouts(page);
  ShowApplyBoxes(page);
  plat::SetDlgItemText(page, kOptMainZinLimit, OptimizerSettings.zinLimitText);
  plat::SetDlgItemText(page, kOptMainZinTarget, OptimizerSettings.zinTargetText);
  KeepCheckedNumberTexts(page, ImpedanceEdits());
  OptimizerSettings.stepPercent =
      std::clamp(OptimizerSettings.stepPercent, kStepMinimum, kStepMaximum);
  plat::ScrollBarSetRange(page, kOptMainStepBar, kStepMinimum, kStepMaximum);
  plat::ScrollBarSetPos(page, kOptMainStepBar, OptimizerSettings.stepPercent);
  WriteStep(page);
  plat::ScrollBarSetRange(page, kOptMainWeightBar, 0, kWeightMaximum);
  plat::ScrollBarSetPos(page, kOptMainWeightBar, int32_t(OptimizerSettings.zinWeight));
  WriteWeights(page, "%.2f");
  SharedPlotKind = 1;
  Filling = false;
}

void MoveBar(plat::Hwnd page, plat::Hwnd bar, plat::WParam wParam) {
  const int32_t id = plat::GetDlgCtrlId(bar);
  if (id == kOptMainStepBar) {
    const int32_t at = ScrollTargetWithin(plat::ScrollBarGetPos(page, id), wParam, 1, 10,
                                          kStepMinimum, kStepMaximum);
    OptimizerSettings.stepPercent = at;
    plat::ScrollBarSetPos(page, id, at);
    WriteStep(page);
  } else if (id == kOptMainWeightBar) {
    const int32_t at =
        ScrollTargetWithin(plat::ScrollBarGetPos(page, id), wParam, 1, 10, 0, kWeightMaximum);
    OptimizerSettings.zinWeight = float(at);
    plat::ScrollBarSetPos(page, id, at);
    WriteWeights(page, "%.2f  ");
  }
}

// A run leaves the bars where the settings are.
void PutBarsBack(plat::Hwnd page) {
  plat::ScrollBarSetPos(page, kOptMainStepBar, OptimizerSettings.stepPercent);
  plat::ScrollBarSetPos(page, kOptMainWeightBar, int32_t(OptimizerSettings.zinWeight));
}

void LockRunControls(plat::Hwnd page, bool locked) {
  if (page == nullptr || !plat::IsWindow(page)) return;
  for (const int32_t id : kRunLockedControls) plat::EnableDlgItem(page, id, !locked);
}

void ToggleComponentRow(plat::Hwnd page) {
  const int32_t row = plat::ListGetCaretIndex(page, kOptMainComponentList);
  if (row < 0 || row >= kComponentLabelCount) return;
  plat::ListSetSel(page, kOptMainComponentList, row, ToggleComponentPick(row) == kOptimizeOn);
  RepaintCadSchematicWindow();
  DrawComponentValueList(ValueListWindow(page));
}

// Every number of the walk unpicked: a driver and the delays of filter blocks and of kind-15
// super-components locked, the rest free; every row un-highlighted.
void LockAll(plat::Hwnd page) {
  WalkComponentNumbers(
      [](int32_t, const ComponentValueEntry* entries, int32_t count, int32_t first) {
        for (int32_t n = 0; n < count && first + n < kComponentLabelCount; ++n) {
          const ComponentValueKind kind = entries[n].kind;
          const bool locked = kind == ComponentValueKind::Driver ||
                              kind == ComponentValueKind::FilterDelay ||
                              kind == ComponentValueKind::SuperDelay;
          ComponentOptimizeFlags[first + n] = locked ? kOptimizeFixed : kOptimizeOff;
        }
      });
  plat::ListSetSel(page, kOptMainComponentList, -1, false);
  RepaintCadSchematicWindow();
  DrawComponentValueList(ValueListWindow(page));
}

// A keystroke reaches the settings only with a text in range; leaving the edit with another is
// refused and puts the last accepted text back.
void ReadImpedanceEdit(plat::Hwnd page, int32_t id, uint32_t code) {
  plat::EnableDlgItem(page, id, true);
  const CheckedNumberEdit* edit = FindCheckedNumberEdit(ImpedanceEdits(), id);
  if (edit == nullptr) return;
  if (code == plat::Notification::KillFocus)
    RefuseCheckedNumberEdit(page, *edit);
  else if (code == plat::Notification::EditChange)
    TakeCheckedNumberText(page, *edit);
  TakeImpedanceSettings();
}

void PickOptionRow(plat::Hwnd page) {
  const int32_t row = plat::ComboGetCurSel(page, kOptMainOptionCombo);
  if (row < 0) return;
  ResponsePlotMode = row;
  CadCurve(CurrentRingSlot(kRingSpl))[kCurvePlotModeWord] = float(row);
  CadCurve(kZoomSplSlot)[kCurvePlotModeWord] = float(row);
}

// "Apply" of one box: a second click clears it; a first sets it and clears the other box.
void ToggleApplyBox(plat::Hwnd page, int32_t id) {
  OptimizerSettingsRecord& s = OptimizerSettings;
  const bool constraint = id == kOptMainConstraintApply;
  int32_t& on = constraint ? s.zinConstraintOn : s.conjugateOn;
  int32_t& other = constraint ? s.conjugateOn : s.zinConstraintOn;
  if (on == 1) {
    on = 0;
  } else {
    on = 1;
    other = 0;
  }
  plat::CheckDlgButton(page, kOptMainConstraintApply, s.zinConstraintOn == 1);
  plat::CheckDlgButton(page, kOptMainConjugateApply, s.conjugateOn == 1);
}

// After "Accept New Values": every row's label anew, highlighted when its number is picked.
void RefreshComponentRows(plat::Hwnd page) {
  BuildComponentLabels();
  for (int32_t k = 0; k < kComponentLabelCount; ++k) {
    plat::ListDeleteString(page, kOptMainComponentList, k);
    plat::ListInsertString(page, kOptMainComponentList, k, ComponentLabels[k]);
    plat::ListSetSel(page, kOptMainComponentList, k, ComponentOptimizeFlags[k] == kOptimizeOn);
  }
  if (const plat::Hwnd editor = WindowHandle(kWinCadEditor)) plat::InvalidateWindow(editor, true);
}

enum class ValueSet { Old, New, Accept };

void RunValueSet(plat::Hwnd page, ValueSet set) {
  const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
  if (plot == nullptr) return;
  if (!OptionRowRuns(ResponsePlotMode)) {
    plat::MessageBox(plot, kValueSetRowMessage, kFrameMessageTitle, plat::MbIcon::Warning);
    return;
  }
  plat::BringWindowToTop(plot);
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  for (const int32_t s : {6, 10}) ShowSlot(s, false);
  if (set == ValueSet::Old) {
    for (const int32_t s : {5, 9}) ShowSlot(s, true);
    RestoreCadOldValues(*dc);
  } else {
    for (const int32_t s : {7, 8, 11}) ShowSlot(s, true);
    if (set == ValueSet::New)
      ShowCadNewValues(*dc);
    else
      AcceptCadNewValues(*dc);
  }
  plat::ReleaseDc(plot, dc);
  plat::InvalidateWindow(plot, true);
  if (set == ValueSet::Accept) RefreshComponentRows(page);
  DrawComponentValueList(ValueListWindow(page));
}

void ClearResponses() {
  const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
  if (plot == nullptr || CrossoverOptimizerCurveSlots == nullptr) return;
  for (int32_t s = kFirstResponseSlot; s <= kLastResponseSlot; ++s)
    std::fill_n(CrossoverOptimizerCurveSlots[s], kOptimizerPlotFlagWord + 1, 0.0f);
  plat::InvalidateWindow(plot, true);
}

void CopyValueSet(CadValueRecord** to, CadValueRecord** from) {
  if (to == nullptr || from == nullptr) return;
  for (int32_t i = 0; i < kCadMaxElements; ++i)
    std::memcpy(to[i], from[i], sizeof(CadValueRecord));
}

void PageCommand(plat::Hwnd page, int32_t id, uint32_t code) {
  if (CadOptimizerRunning) {
    // The run takes nothing else: its picks, settings and values are the ones it started with.
    if (id == kOptMainAbort) CadOptimizerAbortRequested = true;
    return;
  }
  if (Filling) return;
  switch (id) {
    case kOptMainComponentList:
      if (code == plat::Notification::DblClk) ToggleComponentRow(page);
      return;
    case kOptMainOptionCombo:
      PickOptionRow(page);
      return;
    case kOptMainZinLimit:
    case kOptMainZinTarget:
      ReadImpedanceEdit(page, id, code);
      return;
    case kOptMainConstraintApply:
    case kOptMainConjugateApply:
      ToggleApplyBox(page, id);
      return;
    case kOptMainLockAll:
      LockAll(page);
      return;
    case kOptMainOptimize:
      RunCadOptimizationFromPage(page);
      return;
    case kOptMainOldValues:
      RunValueSet(page, ValueSet::Old);
      return;
    case kOptMainNewValues:
      RunValueSet(page, ValueSet::New);
      return;
    case kOptMainAccept:
      RunValueSet(page, ValueSet::Accept);
      return;
    case kOptMainPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      return;
    case kOptMainClear:
      ClearResponses();
      return;
    default:
      return;
  }
}

}  // namespace cad_optimization_main_page

int32_t RunCadOptimizationFromPage(plat::Hwnd page) {
  using namespace cad_optimization_main_page;
  // 1: the plot window, its frame painted once.
  const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
  if (plot == nullptr || CadOptimizerRunning) return 0;
  if (RefuseCheckedNumberEdits(page, ImpedanceEdits())) return 0;
  plat::BringWindowToTop(plot);
  if (plat::Dc* dc = plat::GetDc(plot)) {
    PaintCadOptimizerPlot(*dc);
    plat::ReleaseDc(plot, dc);
  }
  // 2: the search's words reset.
  OptimizerState& state = SharedOptimizerState();
  if (state.step != nullptr) std::fill_n(state.step, kOptimizerMaxVariables, 0.0f);
  state.variables = 0;
  OptimizerEvaluationWords& w = OptimizerWords;
  w.trialError = 0.0f;
  w.zinError = 0.0f;
  w.trialCount = 0;
  w.zinMinimum = 1.0e8f;
  // 3: the schematic's values into the working, new and old sets, with the tables of its "T"
  // blocks as they stand now: the trials use the working copy's tables and never rebuild them, so a
  // block placed or changed since the last solve would pass nothing.
  if (PrecomputeSuperElements() != 0) return 1;
  CopyValueSet(OptimizerValueRecords, CadValueRecords);
  CopyValueSet(OptimizerNewValues, CadValueRecords);
  CopyValueSet(OptimizerOldValues, CadValueRecords);
  NoteOptimizerValueSetsElementList();
  // 4: the schematic leaves the optimizer's input mode.
  CurrentTabPageKind = 0;
  // 5 to 8: the reference inputs, R(load) and the ranges from the target settings.
  if (!TakeTargetReferenceInputs(page, false)) return 0;
  if (ReadOptimizerTargetRanges(page) != 0) return 0;
  // 9: the reference of the Targets page's alignment.
  const int32_t reference = BuildTargetReference(page);
  if (reference == kTargetReferenceNotImplemented) return 0;
  if (reference != kTargetReferenceReady) return 1;
  // 10: the network with the working values.
  if (ValidateOptimizerNetwork() != 0) return 1;
  // 11: the target, then the run.
  w.zinMinimum = 1.0e8f;
  // A target that could not be computed (its message shown) would leave the run an old one.
  plat::Dc* dc = plat::GetDc(plot);
  if (dc != nullptr && ComputeOptimizationTarget(0) == 0) {
    LockRunControls(page, true);
    RunCadOptimizer(*dc, ValueListWindow(page), page);
    LockRunControls(page, false);
  }
  if (dc != nullptr) plat::ReleaseDc(plot, dc);
  // 12: what the run reached is the new set, whatever its end.
  CopyValueSet(OptimizerNewValues, OptimizerValueRecords);
  return 1;
}

plat::LResult CAD_Optimization_Main(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam) {
  using namespace cad_optimization_main_page;
  switch (message) {
    case plat::Msg::InitDialog:
      InitPage(page);
      return 1;
    case plat::Msg::Paint:
      DrawComponentValueList(ValueListWindow(page));
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::HScroll:
      if (CadOptimizerRunning)
        PutBarsBack(page);
      else
        MoveBar(page, reinterpret_cast<plat::Hwnd>(lParam), wParam);
      return 1;
    case plat::Msg::Command:
      PageCommand(page, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
