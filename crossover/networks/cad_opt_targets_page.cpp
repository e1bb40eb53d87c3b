// "CAD_Opt_Targets": its initialisation, the lists into the target settings, and "Plot Target",
// "Add Ripples", "Clear", "Print" and "Select Scales". Its edits are read only when a button
// that needs them is pressed; a text out of its range is refused then and as its edit is left.
#include "crossover/networks/cad_opt_targets_page.h"

#include <array>
#include <span>
#include <string>

#include "crossover/networks/add_ripples_dialog.h"
#include "crossover/networks/optimizer_target_inputs.h"
#include "crossover/networks/target_displays.h"
#include "crossover/schematic/crossover_view_painter.h"
#include "data/optimizer_target_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "records/record_text.h"
#include "resources/dialog_cad_opt_targets.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv {

namespace {

// The page has no range edits.
std::span<const TargetPageEdit> PlotTargetsEdits() {
  static std::array<TargetPageEdit, 11> edits;
  edits = TargetPageEdits();
  return std::span<const TargetPageEdit>(edits.data(), kTargetPageCommonEdits);
}

// Steps 1 to 5 of "Plot Target": the texts, the inputs with R(load) 8.0, the optimise range the
// whole grid, the reference.
int32_t ReadPlotTargetsPage(plat::Hwnd page) {
  if (RefuseTargetPageEdits(page, PlotTargetsEdits())) return kTargetReferenceFailed;
  for (const TargetPageEdit& e : PlotTargetsEdits()) ReadTargetPageEdit(page, e);
  if (!TakeTargetReferenceInputs(page, true)) return kTargetReferenceFailed;
  OptimizerWords.optimizeStart = 0;
  OptimizerWords.optimizeEnd = kGridPoints - 1;
  return BuildTargetReference(page);
}

void PlotTargetsCommand(plat::Hwnd page, int32_t id, uint32_t code) {
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  if (TargetPageFilling()) return;
  if (code == plat::Notification::KillFocus)
    for (const TargetPageEdit& e : PlotTargetsEdits())
      if (e.id == id) RefuseTargetPageEdit(page, e);
  switch (id) {
    case kTargetsHighPass:
    case kTargetsLowPass:
    case kTargetsQo:
    case kTargetsShapeFrom:
    case kTargetsShapeTo:
    case kTargetsRollOff:
    case kTargetsAttenuation:
      plat::EnableDlgItem(page, id, true);
      return;
    case kTargetsFilterType:
      s.filterType = plat::ListGetCaretIndex(page, id);
      return;
    case kTargetsAlignment:
      s.alignment = plat::ListGetCaretIndex(page, id);
      return;
    case kTargetsShow:
      if (ReadPlotTargetsPage(page) != kTargetReferenceReady) return;
      ShowTargetInCrossoverPlot();
      ShowTargetInSystemPlot();
      return;
    case kTargetsAddRipples:
      if (RefuseTargetPageEdits(page, PlotTargetsEdits())) return;
      if (ReadPlotTargetsPage(page) == kTargetReferenceNotImplemented) return;
      RunAddRipplesDialog();
      RepaintChild(kWinCadFrequencyDomain);
      RepaintChild(kWinSystemFrequencyDomain);
      return;
    case kTargetsClear:
      ClearCrossoverPlotTargets();
      RepaintChild(kWinCadFrequencyDomain);
      ClearSystemPlotTargets();
      RepaintChild(kWinSystemFrequencyDomain);
      return;
    case kTargetsPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      return;
    case kTargetsSelectScales:
      RunCadScalesDialog(FrameWindow);
      RepaintChild(kWinCadFrequencyDomain);
      return;
    default:
      return;
  }
}

}  // namespace

plat::LResult CAD_Opt_Targets(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      InitTargetPageControls(page, PlotTargetsEdits());
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      PlotTargetsCommand(page, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
