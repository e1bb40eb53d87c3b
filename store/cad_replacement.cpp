// The schematic kept across a command that replaces it: a put-back for the cancelled command,
// and the replaced drawing pushed as the newest undo image when the command has replaced it.
#include "store/cad_replacement.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <utility>

#include "store/cad_store.h"

namespace kv {

struct CadReplacement::Kept {
  CircuitImage drawing{};
  std::array<CircuitImage, kCadRedoImage + 1> undo{};
  CadGroupImage paste{};
  int32_t undo_depth = 0;
  int32_t origin = kCadOriginCleared;
  bool had_drawing = false;
  HeldCadDrawing held;  // the drawing a file held, for the put-back
};

namespace {

bool UndoImagesExist() {
  if (CircuitUndoImages == nullptr) return false;
  for (int32_t i = 0; i <= kCadRedoImage; ++i)
    if (CircuitUndoImages[i] == nullptr) return false;
  return true;
}

}  // namespace

CadReplacement::CadReplacement() : replaced_count_(CadReplacedCount) {
  if (!CadTablesExist() || !UndoImagesExist()) return;
  kept_.reset(new (std::nothrow) Kept());
  if (!kept_) return;  // no room to keep it: the command replaces as it did without
  PackCircuitImage(kept_->drawing);
  for (int32_t i = 0; i <= kCadRedoImage; ++i) kept_->undo[size_t(i)] = *CircuitUndoImages[i];
  std::memcpy(&kept_->paste, &CadPasteBuffer, sizeof kept_->paste);
  kept_->undo_depth = CadUndoDepth;
  kept_->origin = CadCircuitOrigin;
  kept_->had_drawing = CadElementCount > 0 || CadWireCount > 0;
  kept_->held = CopyHeldCadDrawing();
}

bool CadReplacement::Replaced() const {
  return CadReplacedCount != replaced_count_;
}

void CadReplacement::PutBack() {
  done_ = true;
  if (!kept_ || !CadTablesExist() || !UndoImagesExist()) return;
  RestoreSchematicFromImage(kept_->drawing.schematic);
  RestoreTraceSlotsFromImage(kept_->drawing);
  for (int32_t i = 0; i <= kCadRedoImage; ++i) *CircuitUndoImages[i] = kept_->undo[size_t(i)];
  std::memcpy(&CadPasteBuffer, &kept_->paste, sizeof CadPasteBuffer);
  CadUndoDepth = kept_->undo_depth;
  CadCircuitOrigin = kept_->origin;
  RestoreHeldCadDrawing(std::move(kept_->held));
  NoteCadReplaced();
}

CadReplacement::~CadReplacement() {
  if (done_ || !kept_ || !Replaced() || !kept_->had_drawing || !UndoImagesExist()) return;
  // The undo history of the replaced drawing, then the drawing itself as its newest step; the
  // replacement is the state a Redo returns to, none yet.
  for (int32_t i = 0; i < kCadUndoImages; ++i) *CircuitUndoImages[i] = kept_->undo[size_t(i)];
  int32_t depth = std::clamp(kept_->undo_depth, 0, kCadUndoImages);
  if (depth > kCadUndoImages - 1) {
    depth = kCadUndoImages - 1;
    for (int32_t i = 1; i < kCadUndoImages; ++i)
      std::memcpy(&CircuitUndoImages[i - 1]->schematic, &CircuitUndoImages[i]->schematic,
                  sizeof(CircuitSchematicBlock));
  }
  std::memcpy(&CircuitUndoImages[depth]->schematic, &kept_->drawing.schematic,
              sizeof(CircuitSchematicBlock));
  for (int32_t i = 0; i < kCadMaxElements; ++i)
    CircuitUndoImages[depth]->schematic.elements[i].selected = 0;
  CadUndoDepth = depth + 1;
  CircuitUndoImages[kCadRedoImage]->redo_valid = 0;
}

}  // namespace kv
