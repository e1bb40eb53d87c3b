// Rounding and circuit-file commands. Rounding repaints the schematic and re-creates an open
// optimizer so that its lists show the new values; Load Circuit asks the last-chance question
// before it replaces a drawing, keeps the drawing for Undo, and refreshes whatever shows the
// schematic's component labels whether or not a file was read.
#include "crossover/solver/circuit_commands.h"

#include <cstring>
#include <string>

#include "store/cad_labels.h"
#include "store/cad_replacement.h"
#include "crossover/schematic/cad_commands.h"
#include "crossover/schematic/cad_group_ops.h"
#include "crossover/schematic/cad_painter.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_undo.h"
#include "crossover/schematic/cad_value_labels.h"
#include "crossover/solver/circuit_file.h"
#include "crossover/solver/circuit_file_dialog.h"
#include "crossover/solver/e_series.h"
#include "data/file_commands.h"
#include "platform/controls.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr int32_t kComponentListBox = 202;
constexpr int32_t kEqCircuitTitle = 102;

void RoundAndRefresh(plat::Hwnd frame, int32_t (*round)()) {
  CloseGroups({Workspace::Driver, Workspace::System, Workspace::Measurement, Workspace::Dsp});
  round();
  if (IsOpen(kWinCadEditor)) {
    const plat::Hwnd editor = WindowHandle(kWinCadEditor);
    if (plat::Dc* dc = plat::GetDc(editor)) {
      PaintCadSchematic(*dc);
      DrawCircuitValueLabels(*dc);
      plat::ReleaseDc(editor, dc);
    }
  }
  ReopenContainer(kTabOptimization);
  ReopenContainer(kTabSystemOptimization);
  plat::UpdateWindow(frame);
}

// The enclosure EQ page's component list and circuit title.
void RefillEqPage(plat::Hwnd page) {
  if (ComponentLabels != nullptr) {
    for (int32_t i = 0; i < kComponentLabelCount; ++i) {
      plat::ListDeleteString(page, kComponentListBox, i);
      const char* label = ComponentLabels[i];
      const std::string text =
          label != nullptr ? std::string(label, strnlen(label, kComponentLabelBytes)) : "";
      plat::ListInsertString(page, kComponentListBox, i, text);
    }
  }
  plat::SetDlgItemText(
      page, kEqCircuitTitle,
      std::string(CircuitFileTitle, strnlen(CircuitFileTitle, sizeof CircuitFileTitle)));
}

}  // namespace

void UseE12SeriesCommand(plat::Hwnd frame) {
  RoundAndRefresh(frame, RoundComponentsToE12);
}

void UseE24SeriesCommand(plat::Hwnd frame) {
  RoundAndRefresh(frame, RoundComponentsToE24);
}

void SaveCircuitCommand(plat::Hwnd frame) {
  SaveCircuitFile(frame, CircuitFilePath, CircuitFileTitle);
  plat::UpdateWindow(frame);
}

void LoadCircuitCommand(plat::Hwnd frame) {
  if (!AskBeforeLoadingCircuit(frame)) return;
  {
    const CadReplacement replacing;
    OpenCircuitFile(frame, CircuitFilePath, CircuitFileTitle);
  }
  plat::UpdateWindow(frame);
  ShowSchematicAsHeld();
  if (CurrentTabPageKind == kPageKindEnclosureEq && CurrentTabPage != nullptr &&
      plat::IsWindow(CurrentTabPage))
    RefillEqPage(CurrentTabPage);
}

}  // namespace kv
