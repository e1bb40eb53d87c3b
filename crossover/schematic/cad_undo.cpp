// The undo stack, the redo image and the editor refresh. A snapshot holds the counts, every
// value record, the wires, the joint table, the element records (selection stored as 0) and
// the optimise flags; the trace slots and labels are refilled by the repaint that follows
// every restore.
#include "crossover/schematic/cad_undo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "crossover/schematic/cad_painter.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_trace_nodes.h"
#include "crossover/schematic/cad_value_labels.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

constexpr const char* kRedoWarning = "REDO Button Should Be Used to UNDO the LAST UNDO Button";

bool ImagesExist() {
  if (CircuitUndoImages == nullptr) return false;
  for (int32_t i = 0; i <= kCadRedoImage; ++i)
    if (CircuitUndoImages[i] == nullptr) return false;
  return true;
}

CircuitImage& Image(int32_t i) {
  return *CircuitUndoImages[i];
}

// Every part of an image a snapshot copies (not the trace slots, the tail or the redo words).
void CopySnapshot(CircuitImage& to, const CircuitImage& from) {
  std::memcpy(&to.schematic, &from.schematic, sizeof to.schematic);
}

void RepaintSchematic(plat::Hwnd window) {
  if (window == nullptr) return;
  if (plat::Dc* dc = plat::GetDc(window)) {
    PaintCadSchematic(*dc);
    CadComponentCount = DrawCircuitValueLabels(*dc);
    PaintCadNodeNumbers(*dc);
    plat::ReleaseDc(window, dc);
  }
}

void NotifyPlotControlsCadUndo() {
  for (const int32_t id : {kWinCadPlotControl, kWinSystemPlotControl})
    if (plat::Hwnd container = WindowHandle(id))
      plat::SendMessage(container, plat::Msg::InitDialog, 0, 0);
}

}  // namespace

namespace {

// The drawing before the gesture under way, and a scratch to compare the drawing after it.
std::unique_ptr<CircuitSchematicBlock> g_before;
std::unique_ptr<CircuitSchematicBlock> g_after;
bool g_step_open = false;

// Pushes `before` (or the working schematic when null) as the newest undo image.
void Push(const CircuitSchematicBlock* before) {
  if (CadUndoDepth > kCadUndoImages - 1) {
    CadUndoDepth = kCadUndoImages - 1;
    for (int32_t i = 1; i < kCadUndoImages; ++i) CopySnapshot(Image(i - 1), Image(i));
  }
  CadUndoDepth = std::max(CadUndoDepth, 0);
  if (before != nullptr)
    std::memcpy(&Image(CadUndoDepth).schematic, before, sizeof *before);
  else
    StoreSchematicInImage(Image(CadUndoDepth).schematic, true);
  ++CadUndoDepth;
  // A new edit: the state a Redo would return to is no longer the latest.
  Image(kCadRedoImage).redo_valid = 0;
}

}  // namespace

int32_t PushCadUndoSnapshot() {
  if (!ImagesExist()) return 0;
  Push(nullptr);
  return 0;
}

void OpenCadUndoStep() {
  if (!ImagesExist()) return;
  if (!g_before) g_before.reset(new (std::nothrow) CircuitSchematicBlock());
  if (!g_before) {
    Push(nullptr);  // no room to wait and see: push as before
    return;
  }
  StoreSchematicInImage(*g_before, true);
  g_step_open = true;
}

void CloseCadUndoStep(bool gesture_over) {
  if (!g_step_open || !ImagesExist()) return;
  if (!g_after) g_after.reset(new (std::nothrow) CircuitSchematicBlock());
  if (!g_after) return;
  StoreSchematicInImage(*g_after, true);
  if (std::memcmp(g_before.get(), g_after.get(), sizeof *g_after) != 0) {
    Push(g_before.get());
    g_step_open = false;
  } else if (gesture_over) {
    g_step_open = false;
  }
}

void DropCadUndoStep() {
  g_step_open = false;
}

void SaveCadRedoSnapshot() {
  if (!ImagesExist()) return;
  CircuitImage& redo = Image(kCadRedoImage);
  redo.saved_undo_depth = CadUndoDepth;
  if (CadTablesExist()) {
    for (int32_t i = 0; i < kCadMaxWires; ++i) CadWires[i]->selection = 0;
    for (int32_t i = 0; i < kCadMaxElements; ++i) CadElements[i]->selected = 0;
  }
  StoreSchematicInImage(redo.schematic, true);
}

int32_t UndoCadEdit(plat::Hwnd window) {
  if (!ImagesExist()) return 0;
  DropCadUndoStep();
  Image(kCadRedoImage).redo_valid = 1;
  SaveCadRedoSnapshot();
  CadUndoDepth = std::clamp(CadUndoDepth - 1, 0, kCadUndoImages - 1);
  RestoreSchematicFromImage(Image(CadUndoDepth).schematic);
  RepaintSchematic(window);
  AutoAssignDriverNodes();
  NotifyPlotControlsCadUndo();
  return 0;
}

int32_t RedoCadEdit(plat::Hwnd window) {
  if (!ImagesExist()) return 0;
  DropCadUndoStep();
  CircuitImage& redo = Image(kCadRedoImage);
  if (redo.redo_valid != 1) {
    WarnFromFrame(kRedoWarning);
    return 0;
  }
  CadUndoDepth = std::clamp(redo.saved_undo_depth, 0, kCadUndoImages);
  RestoreSchematicFromImage(redo.schematic);
  RepaintSchematic(window);
  redo.redo_valid = 0;
  AutoAssignDriverNodes();
  NotifyPlotControlsCadUndo();
  return 0;
}

int32_t RefreshCadEditor(plat::Dc& dc) {
  PaintCadSchematic(dc);
  CadComponentCount = DrawCircuitValueLabels(dc);
  PaintCadNodeNumbers(dc);
  AutoAssignDriverNodes();
  NotifyPlotControlsCadUndo();
  if (plat::Hwnd editor = WindowHandle(kWinCadEditor)) plat::SetWindowText(editor, "CAD Editor");
  return 0;
}

void PaintCadEditorWindow(plat::Hwnd, plat::Dc& dc) {
  RefreshCadEditor(dc);
}

}  // namespace kv
