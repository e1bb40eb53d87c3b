// The schematic's working store: its fixed globals, ClearCad, and the copies between the
// working tables and a CircuitImage that the undo stack and the circuit files use. A restore
// checks the image's counts before it touches anything, so a bad image never indexes past a
// table.
#include "store/cad_store.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "records/record_text.h"

namespace kv {

// Holds the schematic's counts, flags, trace slots and paste buffer, and copies the drawing
// between the working tables and flat image blocks. PackCircuitImage and UnpackCircuitImage join
// the schematic copy with the trace slot copy. KeepCadAsHeld stores a stripped copy of the
// drawing, and CadHoldsWork strips the present one the same way and compares the bytes. ClearCad
// resets everything and reports through NoteCadReplaced; the restore functions do not report, so
// their callers must.
int32_t CadElementCount = 0;
int32_t CadWireCount = 0;
int32_t CadNodeCount = 0;
int32_t CadComponentCount = 0;
int32_t CadCircuitOrigin = kCadOriginCleared;
int32_t CadEditorMode = kCadModeDraw;
int32_t CadPlacingFlag = 0;
int32_t CadDraggingFlag = 0;
int32_t CadPlaceType = 0;
int32_t EditedElementIndex = 0;
int32_t CadUndoDepth = 0;
int32_t CadLastEditedElement = -1;
int32_t CadShowSchematicNodes = 0;
int32_t CadShowComponentValues = 1;
int32_t ComponentOptimizeFlags[kCadMaxElements] = {};
SystemDriverSlotsRecord ClearedSystemDriverSlots() {
  // Value-initialised, so kinds and ON flags start at 0 and only the texts and angles need
  // setting.
  SystemDriverSlotsRecord slots{};
  for (auto& text : slots.node_texts) CopyFieldText(text, "*");
  // Index 0 would mean -90 degrees, so the angles cannot simply stay zero.
  std::fill(std::begin(slots.polar_angle_indexes), std::end(slots.polar_angle_indexes),
            kPolarStandardIndex);
  return slots;
}
SystemDriverSlotsRecord SystemDriverSlots = ClearedSystemDriverSlots();
CadGroupImage CadPasteBuffer = {};

namespace {

// The drawing last read from or written to a file (`g_held_empty`: the empty sheet), and the
// scratch image a comparison stores the drawing as it stands into. Allocated at the first use.
bool g_held_empty = true;
// Only meaningful while g_held_empty is false; ClearCad sets the flag and leaves this buffer for
// reuse.
std::unique_ptr<CircuitSchematicBlock> g_held;
std::unique_ptr<CircuitSchematicBlock> g_compared;

// Counts may equal the table size, as a full table is valid; negative counts are refused.
bool CountsFit(const CircuitSchematicBlock& b) {
  return b.node_count >= 0 && b.node_count <= kCadMaxNets && b.element_count >= 0 &&
         b.element_count <= kCadMaxElements && b.wire_count >= 0 && b.wire_count <= kCadMaxWires;
}

// Copies record by record, with defaults where the source is missing. A set not allocated yet,
// such as the optimizer sets, is skipped.
void SetValueSet(CadValueRecord** set, const CadValueRecord* const* from) {
  if (set == nullptr) return;
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    if (set[i] == nullptr) continue;
    if (from != nullptr && from[i] != nullptr)
      std::memcpy(set[i], from[i], sizeof(CadValueRecord));
    else
      SetDefaultCadValueRecord(*set[i]);
  }
}

}  // namespace

bool CadTablesExist() {
  return CadValueRecords != nullptr && CadWires != nullptr && CadJointRows != nullptr &&
         CadElements != nullptr;
}

int32_t CadElementListLength() {
  if (!CadTablesExist()) return 0;
  int32_t count = 0;
  while (count < kCadMaxElements && CadElements[count]->type >= 1) count++;
  return count;
}

void ResetElementNodes() {
  // Needs only the element table, but expects all of its records to be allocated.
  if (CadElements == nullptr) return;
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    CadElements[i]->node1 = -1;
    CadElements[i]->node2 = -1;
    CadElements[i]->node3 = -1;
  }
}

int32_t ClearCad() {
  // Counts, origin and flags are reset even when the tables do not exist, so the store reads as
  // empty either way.
  CadCircuitOrigin = kCadOriginCleared;
  CadElementCount = 0;
  CadWireCount = 0;
  CadNodeCount = 0;
  CadComponentCount = 0;
  CadPlacingFlag = 0;
  CadDraggingFlag = 0;
  CadPlaceType = 0;
  std::memset(&CadPasteBuffer, 0, sizeof CadPasteBuffer);

  if (CadTablesExist()) {
    for (int32_t i = 0; i < kCadMaxWires; ++i) *CadWires[i] = CadWire{};
    for (int32_t r = 0; r < kCadMaxNets; ++r)
      std::memset(CadJointRows[r], 0, sizeof(CadJointPoint) * kCadMaxNetPoints);
    for (int32_t i = 0; i < kCadMaxElements; ++i) *CadElements[i] = CadElementRecord{};
    // Must follow the loop above, which overwrites whole records including their node fields.
    ResetElementNodes();
    for (int32_t i = 0; i < kCadMaxElements; ++i) SetDefaultCadValueRecord(*CadValueRecords[i]);
  }

  if (ComponentLabels != nullptr)
    for (int32_t i = 0; i < kComponentLabelCount; ++i)
      if (ComponentLabels[i] != nullptr)
        CopyFieldText(ComponentLabels[i], kComponentLabelBytes, "***");
  std::fill(std::begin(ComponentOptimizeFlags), std::end(ComponentOptimizeFlags), 0);

  // The shadow sets take the working set's defaults.
  const CadValueRecord* const* working = CadValueRecords;
  // Runs after the working records got their defaults; earlier, the shadow sets would copy the old
  // drawing's values. Without a working table they get defaults directly.
  SetValueSet(ZoomValueRecords, working);
  SetValueSet(OptimizerStartValues, working);
  SetValueSet(OptimizerBestValues, working);

  CadUndoDepth = 0;
  if (CircuitUndoImages != nullptr)
    for (int32_t i = 0; i <= kCadRedoImage; ++i)
      if (CircuitUndoImages[i] != nullptr) SetEmptyCircuitImage(*CircuitUndoImages[i]);

  for (auto& text : SystemDriverSlots.node_texts) CopyFieldText(text, "*");
  std::fill(std::begin(SystemDriverSlots.driver_kinds), std::end(SystemDriverSlots.driver_kinds),
            0);
  std::fill(std::begin(SystemDriverSlots.on_flags), std::end(SystemDriverSlots.on_flags), 0);
  std::fill(std::begin(SystemDriverSlots.polar_angle_indexes),
            std::end(SystemDriverSlots.polar_angle_indexes), kPolarStandardIndex);
  // The sheet is marked as held empty before the replaced step runs, so the step finds the store
  // fully cleared.
  g_held_empty = true;
  NoteCadReplaced();
  return 0;
}

namespace {

// The drawing as a file keeps it, without what the editor and the solvers derive from it: the
// node numbers and joint rows of the nets, the selection, the value records' state word and
// transfer curves (the polar rows that share those records are the driver's).
void StoreComparableDrawing(CircuitSchematicBlock& b) {
  StoreSchematicInImage(b, true);
  b.node_count = 0;
  std::memset(&b.joints, 0, sizeof b.joints);
  for (CadElementRecord& e : b.elements) e.node1 = e.node2 = e.node3 = 0;
  for (CadValueRecord& v : b.values) {
    std::fill(std::begin(v.parameters) + (kCadValueParameters - 1), std::end(v.parameters), 0.0f);
    std::fill(std::begin(v.transfer_real), std::end(v.transfer_real), 0.0f);
    std::fill(std::begin(v.transfer_imag), std::end(v.transfer_imag), 0.0f);
  }
}

}  // namespace

bool CadHoldsWork() {
  // A cleared origin, or any other code, never counts as work, whatever the counts say.
  if (CadCircuitOrigin != kCadOriginDriver && CadCircuitOrigin != kCadOriginProject &&
      CadCircuitOrigin != kCadOriginEdited)
    return false;
  if (CadElementCount <= 0 && CadWireCount <= 0) return false;
  // With elements or wires present but nothing held to compare with, the drawing counts as work.
  if (g_held_empty || !g_held || !CadTablesExist()) return true;
  if (!g_compared) g_compared.reset(new (std::nothrow) CircuitSchematicBlock);
  // Without room to compare, the drawing counts as work: a question too many loses nothing.
  if (!g_compared) return true;
  StoreComparableDrawing(*g_compared);
  return std::memcmp(g_compared.get(), g_held.get(), sizeof(CircuitSchematicBlock)) != 0;
}

void KeepCadAsHeld() {
  g_held_empty = CadElementCount <= 0 && CadWireCount <= 0;
  if (g_held_empty || !CadTablesExist()) return;
  // The block is allocated once and overwritten by later calls.
  if (!g_held) g_held.reset(new (std::nothrow) CircuitSchematicBlock);
  if (!g_held) {
    g_held_empty = true;  // nothing kept: the drawing then counts as work
    return;
  }
  StoreComparableDrawing(*g_held);
}

HeldCadDrawing CopyHeldCadDrawing() {
  HeldCadDrawing held;
  // If the copy cannot be allocated, the result is marked empty; after a restore, a drawing
  // present then counts as work, which errs toward asking.
  held.empty = g_held_empty;
  if (!g_held_empty && g_held) {
    held.image.reset(new (std::nothrow) CircuitSchematicBlock);
    if (held.image) std::memcpy(held.image.get(), g_held.get(), sizeof(CircuitSchematicBlock));
    else held.empty = true;
  }
  return held;
}

void RestoreHeldCadDrawing(HeldCadDrawing held) {
  // A missing image is treated as empty, so g_held is never replaced by null. The old block may
  // stay, unread while the flag is set.
  g_held_empty = held.empty || !held.image;
  if (!g_held_empty) g_held = std::move(held.image);
}

namespace {
CadReplacedStep g_cad_replaced = nullptr;
}  // namespace

void InstallCadReplacedStep(CadReplacedStep step) {
  g_cad_replaced = step;
}

uint64_t CadReplacedCount = 0;

void NoteCadReplaced() {
  // Counted before the step runs, so the step already sees the new count. CadReplacement compares
  // this count with the one it saw at construction.
  ++CadReplacedCount;
  if (g_cad_replaced != nullptr) g_cad_replaced();
}

void StoreSchematicInImage(CircuitSchematicBlock& b, bool clear_selection) {
  b.node_count = CadNodeCount;
  b.element_count = CadElementCount;
  b.wire_count = CadWireCount;
  std::copy(std::begin(ComponentOptimizeFlags), std::end(ComponentOptimizeFlags),
            std::begin(b.optimize_flags));
  // Without tables only the counts and flags are stored; the block's records keep what they held.
  if (!CadTablesExist()) return;
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    b.values[i] = *CadValueRecords[i];
    b.elements[i] = *CadElements[i];
    // Clears the copy only; the selection on the working sheet stays.
    if (clear_selection) b.elements[i].selected = 0;
  }
  // Only the four end coordinates of a wire are kept in an image.
  for (int32_t i = 0; i < kCadMaxWires; ++i)
    b.wires[i] = {CadWires[i]->x1, CadWires[i]->y1, CadWires[i]->x2, CadWires[i]->y2};
  for (int32_t r = 0; r < kCadMaxNets; ++r)
    std::memcpy(b.joints.rows[r], CadJointRows[r], sizeof b.joints.rows[r]);
}

int32_t RestoreSchematicFromImage(const CircuitSchematicBlock& b) {
  // Must stay ahead of every write: a refused image leaves the present drawing whole.
  if (!CountsFit(b)) return 1;
  CadNodeCount = b.node_count;
  CadElementCount = b.element_count;
  CadWireCount = b.wire_count;
  std::copy(std::begin(b.optimize_flags), std::end(b.optimize_flags),
            std::begin(ComponentOptimizeFlags));
  // Also reports success when only the counts and flags could be taken over.
  if (!CadTablesExist()) return 0;
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    *CadValueRecords[i] = b.values[i];
    *CadElements[i] = b.elements[i];
  }
  for (int32_t i = 0; i < kCadMaxWires; ++i) {
    CadWires[i]->x1 = b.wires[i].x1;
    CadWires[i]->y1 = b.wires[i].y1;
    CadWires[i]->x2 = b.wires[i].x2;
    CadWires[i]->y2 = b.wires[i].y2;
  }
  for (int32_t r = 0; r < kCadMaxNets; ++r)
    std::memcpy(CadJointRows[r], b.joints.rows[r], sizeof b.joints.rows[r]);
  return 0;
}

// The polar angles are not part of an image, so a later restore leaves the angles then in
// SystemDriverSlots unchanged.
void StoreTraceSlotsInImage(CircuitImage& image) {
  CopyTexts(image.node_texts, SystemDriverSlots.node_texts);
  std::copy(std::begin(SystemDriverSlots.driver_kinds), std::end(SystemDriverSlots.driver_kinds),
            std::begin(image.slot_driver_kinds));
  std::copy(std::begin(SystemDriverSlots.on_flags), std::end(SystemDriverSlots.on_flags),
            std::begin(image.slot_on_flags));
}

void RestoreTraceSlotsFromImage(const CircuitImage& image) {
  CopyTexts(SystemDriverSlots.node_texts, image.node_texts);
  std::copy(std::begin(image.slot_driver_kinds), std::end(image.slot_driver_kinds),
            std::begin(SystemDriverSlots.driver_kinds));
  std::copy(std::begin(image.slot_on_flags), std::end(image.slot_on_flags),
            std::begin(SystemDriverSlots.on_flags));
}

void PackCircuitImage(CircuitImage& image) {
  // The selection is kept, so a drawing packed and put back has the same elements selected.
  StoreSchematicInImage(image.schematic, false);
  StoreTraceSlotsInImage(image);
}

int32_t UnpackCircuitImage(const CircuitImage& image) {
  // The schematic goes first because only it can be refused; the trace slots then stay as they
  // were.
  if (RestoreSchematicFromImage(image.schematic) != 0) return 1;
  RestoreTraceSlotsFromImage(image);
  return 0;
}

}  // namespace kv
