// Group operations of the schematic editor on the store: the box selection, Copy and Cut into
// the paste buffer, the paste written at a point (preview, commit, abandon) and the group move
// computed from the snapshot taken when the box was started. Boxes are L, T, R, B in schematic
// coordinates.
#pragma once

#include <cstdint>

#include "records/circuit_image.h"

namespace kv {

struct CadBox {
  int32_t left, top, right, bottom;
};

// The positions a group move starts from: all 256 wires and element records.
struct CadGroupMoveSnapshotRecord {
  CadWireEnds wires[kCadMaxWires];
  CadElementRecord elements[kCadMaxElements];
};
extern CadGroupMoveSnapshotRecord CadGroupMoveSnapshot;

// Cut and Copy at the press: clears every selection mark and empties the paste buffer, with
// the group origin at (x, y).
void BeginCadGroupBuffer(int32_t origin_x, int32_t origin_y);
// Group at the press: clears the marks of the elements and wires in use and takes the snapshot.
void BeginCadGroupMoveBox();

// Field 9 := 1 for every element in use with L <= pin-1 x, T <= pin-1 y, pin-2 x <= R and
// pin-2 y <= B. Returns the number selected.
int32_t SelectCadElementsInBox(const CadBox& box);

// Copy: selection, wire codes, the buffer filled, the marks cleared and the buffer's
// coordinates made relative to its origin. The schematic is unchanged.
void CopyCadGroup(const CadBox& box);
// Cut: as Copy for the buffer (only the wires wholly inside), then every marked wire and every
// selected element removed and the nets rebuilt.
void CutCadGroup(const CadBox& box);

// Paste. The check: the counts plus the buffer's stay within 255 elements and 256 wires.
bool CadPasteFits();
// Writes the buffer's group at (x, y) into the slots just past the counts (type and pins only),
// for the preview; the counts do not change.
void WriteCadPastePreview(int32_t x, int32_t y);
// The drop at (x, y): the group with its records and values, the counts grown, the nets rebuilt.
void CommitCadPaste(int32_t x, int32_t y);
// An unfinished paste: clears the preview slots past the counts.
void AbandonCadPaste();

// Called after the schematic's elements were replaced or added wholesale (a circuit file
// loaded, a group pasted, a file or project applied, the schematic cleared), once the schematic
// shows them: the screens above that list the schematic's components refill their lists and
// show what is held. Null: none installed.
extern void (*CadSchematicReplacedHook)();

// Group move after a valid box: selection and wire codes 1 (both ends inside), 2 (only the
// first end inside), 3 (only the second end inside).
void MarkCadGroupMove(const CadBox& box);
// Lays the selection at its snapshot position plus (dx, dy).
void OffsetCadGroup(int32_t dx, int32_t dy);
// The drop: the offset truncated toward zero to the 10-pixel grid, the marks cleared, the nets
// rebuilt (without the node reset).
void DropCadGroup(int32_t dx, int32_t dy);

}  // namespace kv
