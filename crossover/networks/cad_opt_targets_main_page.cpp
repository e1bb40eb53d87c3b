// "CAD_Opt_Targets_Main": its initialisation, the edits and lists into the target settings
// (a text out of its range refused as the edit is left and before a command reads it), and "Show Target", "Add Ripples", "Clear" and "Print".
#include "crossover/networks/cad_opt_targets_main_page.h"

#include <array>
#include <cstring>
#include <string>

#include "crossover/networks/add_ripples_dialog.h"
#include "crossover/networks/optimization_target.h"
#include "crossover/networks/optimizer_target_inputs.h"
#include "crossover/networks/target_displays.h"
#include "crossover/plots/live_resolve.h"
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
#include "store/cad_store.h"
#include "store/optimizer_state.h"

namespace kv {

namespace {

// The element list the old and new value sets were taken for (count -1: never taken).
int32_t ValueSetsElementCount = -1;
std::array<int32_t, kCadMaxElements> ValueSetsElementTypes{};

bool SchematicIsValueSetsList() {
  if (ValueSetsElementCount != CadElementCount) return false;
  for (int32_t i = 0; i < CadElementCount && i < kCadMaxElements; ++i)
    if (ValueSetsElementTypes[size_t(i)] != CadElements[i]->type) return false;
  return true;
}

void CopySchematicInto(CadValueRecord** set) {
  if (set == nullptr) return;
  for (int32_t i = 0; i < kCadMaxElements; ++i)
    std::memcpy(set[i], CadValueRecords[i], sizeof(CadValueRecord));
}

void InitTargetsMain(plat::Hwnd page) {
  OptimizerState& state = SharedOptimizerState();
  if (state.step != nullptr) std::fill_n(state.step, kOptimizerMaxVariables, 0.0f);
  TakeSchematicIntoOptimizerValueSets();
  InitTargetPageControls(page, TargetPageEdits());
  // The baffle's outline checked (its warning shows on opening) and the grid given to the
  // diffraction sums.
  const CadResolveHooks& hooks = InstalledCadResolveHooks();
  if (hooks.prepare_baffle_edges != nullptr) hooks.prepare_baffle_edges();
  if (hooks.fill_diffraction_frequencies != nullptr) hooks.fill_diffraction_frequencies();
}

// Steps 1 to 5 of reading the page: 0, or 1 after a range message.
int32_t ReadTargetsMainPage(plat::Hwnd page) {
  if (RefuseTargetPageEdits(page, TargetPageEdits())) return 1;
  for (const TargetPageEdit& e : TargetPageEdits()) ReadTargetPageEdit(page, e);
  if (!TakeTargetReferenceInputs(page, false)) return 1;
  return ReadOptimizerTargetRanges(page);
}

void ShowMainTarget(plat::Hwnd page) {
  const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
  if (plot == nullptr) return;
  if (ReadTargetsMainPage(page) != 0) return;
  if (BuildTargetReference(page) != kTargetReferenceReady) return;
  plat::BringWindowToTop(plot);
  ShowTargetInOptimizerPlot();
}

void AddMainRipples(plat::Hwnd page) {
  if (WindowHandle(kWinCadOptimizer) == nullptr) return;
  if (ReadTargetsMainPage(page) != 0) return;
  // A failed generator or import still lets the ripples be edited; an alignment without one
  // does not.
  if (BuildTargetReference(page) == kTargetReferenceNotImplemented) return;
  RunAddRipplesDialog();
  RepaintChild(kWinCadOptimizer);
}

void TargetsMainCommand(plat::Hwnd page, int32_t id, uint32_t code) {
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  if (TargetPageFilling()) return;
  for (const TargetPageEdit& e : TargetPageEdits())
    if (e.id == id) {
      plat::EnableDlgItem(page, id, true);
      if (code == plat::Notification::KillFocus)
        RefuseTargetPageEdit(page, e);
      else
        ReadTargetPageEdit(page, e);
      return;
    }
  switch (id) {
    case kTargetsFilterType:
      s.filterType = plat::ListGetCaretIndex(page, id);
      return;
    case kTargetsAlignment:
      s.alignment = plat::ListGetCaretIndex(page, id);
      return;
    case kTargetsShow:
      ShowMainTarget(page);
      return;
    case kTargetsAddRipples:
      AddMainRipples(page);
      return;
    case kTargetsClear:
      if (WindowHandle(kWinCadOptimizer) == nullptr) return;
      ClearOptimizerPlotSlots();
      RepaintChild(kWinCadOptimizer);
      return;
    case kTargetsPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      return;
    default:
      return;
  }
}

}  // namespace

void NoteOptimizerValueSetsElementList() {
  ValueSetsElementCount = CadElementCount;
  for (int32_t i = 0; i < CadElementCount && i < kCadMaxElements; ++i)
    ValueSetsElementTypes[size_t(i)] = CadElements[i]->type;
}

void TakeSchematicIntoOptimizerValueSets() {
  if (OptimizerValueRecords == nullptr || CadValueRecords == nullptr) return;
  CopySchematicInto(OptimizerValueRecords);
  if (SchematicIsValueSetsList()) return;
  CopySchematicInto(OptimizerOldValues);
  CopySchematicInto(OptimizerNewValues);
  NoteOptimizerValueSetsElementList();
}

plat::LResult CAD_Opt_Targets_Main(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                   plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      InitTargetsMain(page);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      TargetsMainCommand(page, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
