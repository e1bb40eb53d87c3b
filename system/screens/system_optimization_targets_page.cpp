// The system optimizer's "Targets" page and its ripple dialog. The page keeps nothing of its
// own: every edit writes its field of SystemOptimizerSettings, so a loaded project, the page and
// the evaluations always agree.
#include "system/screens/system_optimization_targets_page.h"

#include <algorithm>
#include <span>
#include <string>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_sums.h"
#include "crossover/networks/checked_number_edits.h"
#include "crossover/optimizer/optimizer_validation.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/target_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_cad_opt_targets.h"
#include "resources/dialog_system_optimizer.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "system/screens/system_optimizer_plot.h"
#include "system/solver/system_optimizer_evaluation.h"
#include "system/solver/system_optimizer_settings.h"
#include "system/solver/system_optimizer_target.h"

namespace kv {

namespace {

constexpr size_t kSysPageRangeChars = 9;  // the range, shape and level edits
constexpr size_t kSysPagePhaseChars = 7;  // the phase and driver edits
constexpr const char* kSysPageKindNames[6] = {"No Driver", "Woofer",  "U/Bass",
                                              "Midrange",  "Tweeter", "S/Tweeter"};

// True while the page or the dialog puts the settings into its edits: those notifications
// carry the field's own text.
bool g_sys_page_filling = false;

// The page's edits in the order WM_INITDIALOG fills them, each with its range: the target's
// range, shape and level (named "System ..."), the phase range and target and the two drivers
// the phase compares (rows 1 and 2), as a project file's are checked.
std::span<const CheckedNumberEdit> SysPageEdits() {
  SystemOptimizerSettingsNames& s = SystemOptimizerSettings;
  namespace pn = project_numbers;
  constexpr size_t kBytes = kSystemOptimizerSettingText;
  constexpr int32_t kRange = kSysPageRangeChars, kPhase = kSysPagePhaseChars;
  static const CheckedNumberEdit edits[] = {
      {kSysTgtOptimizeFrom, s.optimizeFromText, kBytes, kRange, &pn::kOptimizeFrom, 0, "System "},
      {kSysTgtOptimizeTo, s.optimizeToText, kBytes, kRange, &pn::kOptimizeTo, 0, "System "},
      {kSysTgtShapeFrom, s.shapeFromText, kBytes, kRange, &pn::kShapeFrom, 0, "System "},
      {kSysTgtShapeTo, s.shapeToText, kBytes, kRange, &pn::kShapeTo, 0, "System "},
      {kSysTgtRollOff, s.rollOffText, kBytes, kRange, &pn::kRollOff, 0, "System "},
      {kSysTgtAttenuation, s.attenuationText, kBytes, kRange, &pn::kAttenuation, 0, "System "},
      {kSysTgtExcludeFrom, s.excludeFromText, kBytes, kRange, &pn::kExcludeFrom, 0, "System "},
      {kSysTgtExcludeTo, s.excludeToText, kBytes, kRange, &pn::kExcludeTo, 0, "System "},
      {kSysTgtPhaseFrom, s.phaseFromText, kBytes, kPhase, &pn::kPhaseFrom, 0},
      {kSysTgtPhaseTo, s.phaseToText, kBytes, kPhase, &pn::kPhaseTo, 0},
      {kSysTgtPhaseTarget, s.phaseTargetText, kBytes, kPhase, &pn::kPhaseTarget, 0},
      {kSysTgtDriver1, s.driver1Text, kBytes, kPhase, &pn::kPhaseDriver, 1},
      {kSysTgtDriver2, s.driver2Text, kBytes, kPhase, &pn::kPhaseDriver, 2}};
  return edits;
}

// The ripple dialog's centre frequencies.
std::span<const CheckedNumberEdit> SysRippleEdits() {
  char (&f)[3][12] = SystemOptimizerSettings.rippleFrequencyText;
  namespace pn = project_numbers;
  static const CheckedNumberEdit edits[] = {
      {kRippleFrequency1, f[0], 12, kSysPageRangeChars, &pn::kRippleFrequencies[0], 0, "System "},
      {kRippleFrequency1 + 1, f[1], 12, kSysPageRangeChars, &pn::kRippleFrequencies[1], 0,
       "System "},
      {kRippleFrequency1 + 2, f[2], 12, kSysPageRangeChars, &pn::kRippleFrequencies[2], 0,
       "System "}};
  return edits;
}

// An edit's notification: a keystroke reaches its field only with a text in range; leaving it
// with another is refused and puts the last accepted text back. False when `id` is no edit of
// `edits`.
bool SysPageEditNotice(plat::Hwnd window, std::span<const CheckedNumberEdit> edits, int32_t id,
                       uint32_t code) {
  const CheckedNumberEdit* edit = FindCheckedNumberEdit(edits, id);
  if (edit == nullptr) return false;
  if (g_sys_page_filling) return true;
  if (code == plat::Notification::KillFocus)
    RefuseCheckedNumberEdit(window, *edit);
  else if (code == plat::Notification::EditChange)
    TakeCheckedNumberText(window, *edit);
  return true;
}

std::string SysPageFieldText(const char* field, size_t bytes) {
  return std::string(field, std::find(field, field + bytes, '\0'));
}

void SysPageInit(plat::Hwnd page) {
  TakeSystemValueSetsOnOpening();
  plat::CheckDlgButton(page, kSysTgtUseImported, SystemOptimizerSettings.useImportedTarget == 1);
  g_sys_page_filling = true;
  for (const CheckedNumberEdit& e : SysPageEdits())
    plat::SetDlgItemText(page, e.id, SysPageFieldText(e.field, e.capacity));
  g_sys_page_filling = false;
  KeepCheckedNumberTexts(page, SysPageEdits());
  for (int32_t slot = 0; slot < 5; slot++) {
    const int32_t kind = SystemDriverSlots.driver_kinds[slot];
    if (kind >= 0 && kind <= 5)
      plat::SetDlgItemText(page, kSysTgtSlotKind1 + slot, kSysPageKindNames[kind]);
  }
  SharedPlotKind = 1;
  plat::SetFocus(plat::GetDlgItem(page, kSysTgtOptimizeFrom));
}

// The page read for a target; a text it refuses (one the page does not edit: the phase controls,
// the ripples' centres) is shown and nothing is read.
bool SysPageRefusesTargetTexts(plat::Hwnd page) {
  const std::string fault = ReadSystemTargetPage();
  if (fault.empty()) return false;
  plat::MessageBox(page, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  return true;
}

plat::Hwnd SysPagePlot() {
  return WindowHandle(kWinSystemCadOptimizer);
}

// "Target": the page read; with "Use Imported Target" the target file chosen and read, and the
// target built only from a file read in full; the baffle's edges and diffraction frequencies.
void SysPageTarget(plat::Hwnd page) {
  if (RefuseCheckedNumberEdits(page, SysPageEdits())) return;
  if (SysPageRefusesTargetTexts(page)) return;
  bool build = true;
  if (SystemOptimizerSettings.useImportedTarget == 1) {
    SetTargetFileFilter(FrameWindow);
    static ComplexPair pairs[kCurveTextPoints];
    build = ChooseAndImportTargetInto(FrameWindow, CurveFileName, CurveFileTitle, pairs) == 1;
    if (build) TakeSystemImportedTarget(pairs);
  }
  if (build && SysPagePlot() != nullptr) {
    plat::BringWindowToTop(SysPagePlot());
    AddSystemTargetEntry();
  }
  PrepareBaffleEdges();
  std::copy(FrequencyGrid, FrequencyGrid + kGridPoints, DiffractionFrequencyTable);
}

void SysPageClear() {
  const plat::Hwnd plot = SysPagePlot();
  if (plot == nullptr) return;
  ClearSystemOptimizerSlots();
  plat::InvalidateWindow(plot, true);
}

void SysPagePrint(plat::Hwnd window) {
  if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, window);
}

void SysPageCommand(plat::Hwnd page, int32_t id, uint32_t code) {
  if (SysPageEditNotice(page, SysPageEdits(), id, code)) return;
  switch (id) {
    case kSysTgtUseImported: {
      int32_t& on = SystemOptimizerSettings.useImportedTarget;
      on = on == 1 ? 0 : 1;
      plat::CheckDlgButton(page, kSysTgtUseImported, on == 1);
      break;
    }
    case kSysTgtTarget:
      SysPageTarget(page);
      break;
    case kSysTgtAddRipples:
      if (RefuseCheckedNumberEdits(page, SysPageEdits())) break;
      if (SysPageRefusesTargetTexts(page)) break;
      plat::DialogBox(AddRipplesTemplate(), FrameWindow, AddRipplesSystemProc, 0);
      if (SysPagePlot() != nullptr) plat::InvalidateWindow(SysPagePlot(), true);
      break;
    case kSysTgtClear:
      SysPageClear();
      break;
    case kSysTgtPrint:
      SysPagePrint(page);
      break;
    default:
      break;
  }
}

// ---- The ripple dialog --------------------------------------------------------------------

// "Show SPL": the network checked, the target slots shown and the evaluations of the row with
// the start values drawn over the plot as it stands. Outside a run the phase difference is left
// out, silently, when the schematic names no project driver.
void SysRipShowSpl() {
  const plat::Hwnd plot = SysPagePlot();
  if (plot == nullptr) return;
  plat::Dc* dc = plat::GetDc(plot);
  if (ValidateOptimizerNetwork() == 0) {
    for (int32_t s = 0; s < 5; s++) SystemOptimizerCurveSlots[s][kSystemOptimizerFlagWord] = 1.0f;
    constexpr OptimizerPassKind kStart = OptimizerPassKind::Initial;
    if (ResponsePlotMode == 10 || ResponsePlotMode == 11) {
      SolveSystemOptimizerAnsiSpl(kStart);
      SolveSystemOptimizerImpedance(kStart);
    } else {
      SolveSystemOptimizerSpl(kStart);
      if (SchematicNamesProjectDriver()) SolveSystemPhaseDifference(kStart);
      SolveSystemOptimizerImpedance(kStart);
    }
    if (dc != nullptr) DrawSystemOptimizerCurves(*dc);
  }
  if (dc != nullptr) plat::ReleaseDc(plot, dc);
}

void SysRipStep(plat::Hwnd dialog, int32_t ripple, SystemRippleStep step) {
  if (RefuseCheckedNumberEdits(dialog, SysRippleEdits())) return;
  StepSystemRipple(ripple, step);
  if (step == SystemRippleStep::Reset && SysPagePlot() != nullptr) ClearSystemOptimizerSlots();
  AddSystemTargetEntry();
}

void SysRipCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  if (SysPageEditNotice(dialog, SysRippleEdits(), id, code)) return;
  for (int32_t r = 0; r < 3; r++) {
    if (id == kRipplePeak1 + 2 * r) return SysRipStep(dialog, r, SystemRippleStep::Peak);
    if (id == kRipplePeak1 + 2 * r + 1) return SysRipStep(dialog, r, SystemRippleStep::Dip);
    if (id == kRippleNarrow1 + 2 * r) return SysRipStep(dialog, r, SystemRippleStep::Narrow);
    if (id == kRippleNarrow1 + 2 * r + 1) return SysRipStep(dialog, r, SystemRippleStep::Wide);
    if (id == kRippleReset1 + r) return SysRipStep(dialog, r, SystemRippleStep::Reset);
  }
  switch (id) {
    case kRippleClear:
      SysPageClear();
      break;
    case kRippleShowSpl:
      SysRipShowSpl();
      break;
    case kRipplePrint:
      SysPagePrint(dialog);
      break;
    case kRippleDone:
    case plat::kIdCancel:
      // A centre still holding a refused text is named and put back, as leaving its edit
      // does, and the dialog stays open on it.
      if (RefuseCheckedNumberEdits(dialog, SysRippleEdits())) break;
      plat::EndDialog(dialog, 2);
      break;
    default:
      break;
  }
}

}  // namespace

plat::LResult SystemOptimization_Targets(plat::Hwnd page, plat::Message message,
                                         plat::WParam wParam, plat::LParam) {
  if (message == plat::Msg::InitDialog) {
    SysPageInit(page);
    return 0;
  }
  if (message == plat::Msg::Command) {
    SysPageCommand(page, plat::LowWord(wParam), plat::HighWord(wParam));
    return 1;
  }
  if (message == plat::Msg::RButtonDown) {
    CopyScreenToClipboard(FrameWindow);
    return 1;
  }
  return 0;
}

plat::LResult AddRipplesSystemProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam) {
  if (message == plat::Msg::InitDialog) {
    g_sys_page_filling = true;
    for (int32_t r = 0; r < 3; r++)
      plat::SetDlgItemText(dialog, kRippleFrequency1 + r,
                           SysPageFieldText(SystemOptimizerSettings.rippleFrequencyText[r], 12));
    g_sys_page_filling = false;
    KeepCheckedNumberTexts(dialog, SysRippleEdits());
    plat::SetFocus(plat::GetDlgItem(dialog, kRippleFrequency1));
    return 0;
  }
  if (message == plat::Msg::Command) {
    SysRipCommand(dialog, plat::LowWord(wParam), plat::HighWord(wParam));
    return 1;
  }
  if (message == plat::Msg::RButtonDown) {
    CopyScreenToClipboard(FrameWindow);
    return 1;
  }
  return 0;
}

}  // namespace kv
