// "Clear CAD" and "Clear All Data". No is the end of either command; Yes clears, repaints and
// refills everything that shows the schematic.
#include "crossover/schematic/cad_commands.h"

#include <string>

#include "store/cad_labels.h"
#include "store/cad_replacement.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_group_ops.h"
#include "crossover/schematic/cad_trace_nodes.h"
#include "crossover/schematic/component_palette.h"
#include "crossover/schematic/cad_undo.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr const char* kClearCadQuestion =
    "Selecting this option clears CAD crossover values in program data.\n\nDO YOU WISH TO "
    "PROCEED ?";
constexpr const char* kClearAllQuestion =
    "Selecting this option sets default values in ALL program data.\n\nDO YOU WISH TO PROCEED ?";

bool Ask(plat::Hwnd frame, const char* question) {
  return ShowProgramMessage(frame, question, plat::MbIcon::Question, plat::MbButtons::YesNo) ==
         plat::kAnswerYes;
}

void RedrawSchematic() {
  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  if (editor == nullptr) return;
  if (plat::Dc* dc = plat::GetDc(editor)) {
    RefreshCadEditor(*dc);
    plat::ReleaseDc(editor, dc);
  }
}

// The node pages ("EnterNode", "SystemEnterNode") reread the trace slots when shown.
void ReinitialiseNodePages() {
  if (CurrentTabPage == nullptr || !plat::IsWindow(CurrentTabPage)) return;
  const std::string name = plat::GetClassName(CurrentTabPage);
  if (name == "EnterNode" || name == "SystemEnterNode")
    plat::SendMessage(CurrentTabPage, plat::Msg::InitDialog, 0, 0);
}

}  // namespace

void ShowSchematicAsHeld() {
  if (IsOpen(kWinCadEditor))
    RedrawSchematic();  // the labels, the palette's caption and the plot controls with it
  else
    BuildComponentLabels();
  RefreshComponentPaletteAfterEdit();
  AutoAssignDriverNodes();
  ReinitialiseNodePages();
  RefreshComponentList();
  RefreshOptimizationPage();
  if (CadSchematicReplacedHook != nullptr) CadSchematicReplacedHook();
}

void ClearCadCommand(plat::Hwnd frame) {
  if (!Ask(frame, kClearCadQuestion)) return;
  const CadReplacement replacing;
  ClearCad();
  ShowSchematicAsHeld();
}

void ClearAllDataCommand(plat::Hwnd frame) {
  if (!Ask(frame, kClearAllQuestion)) return;
  const CadReplacement replacing;
  ClearCad();
  const DriverDefaultSources drivers = WorkingDriverDefaultSources();
  if (CurrentDriverRecord != nullptr)
    SetDefaultDriverRecord(*CurrentDriverRecord, drivers, DataStateFlag);
  NoteCurrentDriverReplaced();
  for (DriverRecord* slot : DriverSlotRecords)
    if (slot != nullptr) SetDefaultDriverRecord(*slot, drivers, DataStateFlag);
  const ProjectDefaultSources projects = WorkingProjectDefaultSources();
  for (int32_t s = 0; s < 3; ++s)
    if (ProjectRecord* p = ProjectSlotRecord(s))
      SetDefaultProjectRecord(*p, projects, DataStateFlag);
  if (ProjectRecord* active = ProjectSlotRecord(ActiveProjectSlot)) KeepProjectAsHeld(*active);
  ShowSchematicAsHeld();
  ResetFrameTitle();
}

}  // namespace kv
