// The box selection, Copy, Cut, Paste and the group move on the schematic store. The paste
// buffer's counts may come from a group file: they are bounded to the 256 slots, and a paste
// that would pass 255 elements or 256 wires is refused by CadPasteFits before anything is
// written.
#include "crossover/schematic/cad_group_ops.h"

#include <algorithm>
#include <cstring>

#include "crossover/schematic/cad_edit_ops.h"
#include "crossover/schematic/cad_nets.h"
#include "store/cad_store.h"

namespace kv {

CadGroupMoveSnapshotRecord CadGroupMoveSnapshot{};

namespace {

int32_t Elements() {
  return std::clamp(CadElementCount, 0, kCadMaxElements);
}
int32_t Wires() {
  return std::clamp(CadWireCount, 0, kCadMaxWires);
}
int32_t BufferElements() {
  return std::clamp(CadPasteBuffer.element_count, 0, kCadMaxElements);
}
int32_t BufferWires() {
  return std::clamp(CadPasteBuffer.wire_count, 0, kCadMaxWires);
}

bool Inside(const CadBox& b, int32_t x, int32_t y) {
  return b.left <= x && x <= b.right && b.top <= y && y <= b.bottom;
}
bool StrictlyOutside(const CadBox& b, int32_t x, int32_t y) {
  return x > b.right || x < b.left || y > b.bottom || y < b.top;
}
bool OnOrOutsideBorder(const CadBox& b, int32_t x, int32_t y) {
  return y <= b.top || y >= b.bottom || x <= b.left || x >= b.right;
}
bool WhollyInside(const CadBox& b, const CadWire& w) {
  return b.left <= w.x1 && b.top <= w.y1 && w.x2 <= b.right && w.y2 <= b.bottom;
}

// The selected elements and the wires with code 1 appended to the buffer, then made relative
// to the origin.
void FillBuffer() {
  CadGroupImage& buf = CadPasteBuffer;
  for (int32_t e = 0; e < Elements(); ++e) {
    if (CadElements[e]->selected != 1 || buf.element_count >= kCadMaxElements) continue;
    buf.elements[buf.element_count] = *CadElements[e];
    buf.values[buf.element_count] = *CadValueRecords[e];
    ++buf.element_count;
  }
  for (int32_t w = 0; w < Wires(); ++w) {
    const CadWire& wire = *CadWires[w];
    if (wire.selection != 1 || buf.wire_count >= kCadMaxWires) continue;
    buf.wires[buf.wire_count++] = {wire.x1, wire.y1, wire.x2, wire.y2};
  }
  for (int32_t w = 0; w < buf.wire_count; ++w) {
    CadWireEnds& end = buf.wires[w];
    end.x1 -= buf.origin_x;
    end.y1 -= buf.origin_y;
    end.x2 -= buf.origin_x;
    end.y2 -= buf.origin_y;
  }
  for (int32_t e = 0; e < buf.element_count; ++e) {
    CadElementRecord& r = buf.elements[e];
    r.pin1_x -= buf.origin_x;
    r.pin1_y -= buf.origin_y;
    r.pin2_x -= buf.origin_x;
    r.pin2_y -= buf.origin_y;
    if (IsThreePinType(r.type)) {
      r.pin3_x -= buf.origin_x;
      r.pin3_y -= buf.origin_y;
    }
    r.selected = 0;
  }
}

// Writes the buffer's group at (x, y) into the slots past the counts; `whole` adds the driver
// kind, the inverted flag and the value records of the drop.
void WriteGroupAt(int32_t x, int32_t y, bool whole) {
  const CadGroupImage& buf = CadPasteBuffer;
  for (int32_t w = 0; w < BufferWires() && Wires() + w < kCadMaxWires; ++w) {
    CadWire& wire = *CadWires[Wires() + w];
    const CadWireEnds& end = buf.wires[w];
    wire.x1 = end.x1 + x;
    wire.y1 = end.y1 + y;
    wire.x2 = end.x2 + x;
    wire.y2 = end.y2 + y;
    wire.selection = 0;
  }
  for (int32_t e = 0; e < BufferElements() && Elements() + e < kCadMaxElements; ++e) {
    const int32_t slot = Elements() + e;
    CadElementRecord& r = *CadElements[slot];
    const CadElementRecord& from = buf.elements[e];
    r.type = from.type;
    r.pin1_x = from.pin1_x + x;
    r.pin1_y = from.pin1_y + y;
    r.pin2_x = from.pin2_x + x;
    r.pin2_y = from.pin2_y + y;
    if (IsThreePinType(from.type)) {
      r.pin3_x = from.pin3_x + x;
      r.pin3_y = from.pin3_y + y;
    }
    if (whole) {
      r.driver_kind = from.driver_kind;
      r.inverted = from.inverted;
      r.selected = 0;
      r.monitor_on = from.monitor_on;
      *CadValueRecords[slot] = buf.values[e];
    }
  }
}

}  // namespace

void BeginCadGroupBuffer(int32_t origin_x, int32_t origin_y) {
  ClearCadSelectionMarks();
  std::memset(&CadPasteBuffer, 0, sizeof CadPasteBuffer);
  CadPasteBuffer.origin_x = origin_x;
  CadPasteBuffer.origin_y = origin_y;
}

void BeginCadGroupMoveBox() {
  if (!CadTablesExist()) return;
  for (int32_t e = 0; e < Elements(); ++e) CadElements[e]->selected = 0;
  for (int32_t w = 0; w < Wires(); ++w) CadWires[w]->selection = 0;
  for (int32_t w = 0; w < kCadMaxWires; ++w) {
    const CadWire& wire = *CadWires[w];
    CadGroupMoveSnapshot.wires[w] = {wire.x1, wire.y1, wire.x2, wire.y2};
  }
  for (int32_t e = 0; e < kCadMaxElements; ++e) CadGroupMoveSnapshot.elements[e] = *CadElements[e];
}

int32_t SelectCadElementsInBox(const CadBox& b) {
  if (!CadTablesExist()) return 0;
  int32_t n = 0;
  for (int32_t e = 0; e < Elements(); ++e) {
    CadElementRecord& r = *CadElements[e];
    if (b.left <= r.pin1_x && b.top <= r.pin1_y && r.pin2_x <= b.right && r.pin2_y <= b.bottom) {
      r.selected = 1;
      ++n;
    }
  }
  return n;
}

void CopyCadGroup(const CadBox& b) {
  if (!CadTablesExist()) return;
  SelectCadElementsInBox(b);
  for (int32_t w = 0; w < Wires(); ++w) {
    CadWire& wire = *CadWires[w];
    if (WhollyInside(b, wire) || Inside(b, wire.x1, wire.y1) || Inside(b, wire.x2, wire.y2))
      wire.selection = 1;
  }
  FillBuffer();
  ClearCadSelectionMarks();
}

void CutCadGroup(const CadBox& b) {
  if (!CadTablesExist()) return;
  SelectCadElementsInBox(b);
  for (int32_t w = 0; w < Wires(); ++w) {
    CadWire& wire = *CadWires[w];
    if (WhollyInside(b, wire)) wire.selection = 1;
    if (Inside(b, wire.x1, wire.y1) && OnOrOutsideBorder(b, wire.x2, wire.y2)) wire.selection = 2;
    if (Inside(b, wire.x2, wire.y2) && OnOrOutsideBorder(b, wire.x1, wire.y1)) wire.selection = 2;
  }
  FillBuffer();
  for (int32_t w = 0; w < Wires();) {
    if (CadWires[w]->selection > 0) {
      RemoveCadWire(w);
      w = 0;
    } else {
      ++w;
    }
  }
  for (int32_t e = 0; e < Elements();) {
    if (CadElements[e]->selected == 1) {
      RemoveCadElement(e);
      e = 0;
    } else {
      ++e;
    }
  }
  ClearCadSelectionMarks();
  ResetElementNodes();
  RebuildJointTable();
}

bool CadPasteFits() {
  return Elements() + BufferElements() <= kCadMaxPastedElements &&
         Wires() + BufferWires() <= kCadMaxWires;
}

void WriteCadPastePreview(int32_t x, int32_t y) {
  if (!CadTablesExist() || !CadPasteFits()) return;
  WriteGroupAt(x, y, false);
}

void (*CadSchematicReplacedHook)() = nullptr;

void CommitCadPaste(int32_t x, int32_t y) {
  if (!CadTablesExist() || !CadPasteFits()) return;
  WriteGroupAt(x, y, true);
  CadWireCount = Wires() + BufferWires();
  CadElementCount = Elements() + BufferElements();
  ResetElementNodes();
  RebuildJointTable();
}

void AbandonCadPaste() {
  if (!CadTablesExist()) return;
  for (int32_t w = Wires(); w < kCadMaxWires; ++w) *CadWires[w] = CadWire{};
  for (int32_t e = Elements(); e < kCadMaxElements; ++e) {
    CadElementRecord& r = *CadElements[e];
    if (r.type == 0 && r.pin1_x == 0 && r.pin1_y == 0) continue;
    r = CadElementRecord{};
    r.node1 = r.node2 = r.node3 = -1;
  }
}

void MarkCadGroupMove(const CadBox& b) {
  if (!CadTablesExist()) return;
  SelectCadElementsInBox(b);
  for (int32_t w = 0; w < Wires(); ++w) {
    CadWire& wire = *CadWires[w];
    const bool firstIn = Inside(b, wire.x1, wire.y1);
    const bool secondIn = Inside(b, wire.x2, wire.y2);
    if (firstIn && secondIn)
      wire.selection = 1;
    else if (firstIn && StrictlyOutside(b, wire.x2, wire.y2))
      wire.selection = 2;
    else if (secondIn && StrictlyOutside(b, wire.x1, wire.y1))
      wire.selection = 3;
  }
}

void OffsetCadGroup(int32_t dx, int32_t dy) {
  if (!CadTablesExist()) return;
  for (int32_t e = 0; e < Elements(); ++e) {
    CadElementRecord& r = *CadElements[e];
    if (r.selected != 1) continue;
    const CadElementRecord& s = CadGroupMoveSnapshot.elements[e];
    r.pin1_x = s.pin1_x + dx;
    r.pin1_y = s.pin1_y + dy;
    r.pin2_x = s.pin2_x + dx;
    r.pin2_y = s.pin2_y + dy;
    if (IsThreePinType(r.type)) {
      r.pin3_x = s.pin3_x + dx;
      r.pin3_y = s.pin3_y + dy;
    }
  }
  for (int32_t w = 0; w < Wires(); ++w) {
    CadWire& wire = *CadWires[w];
    const CadWireEnds& s = CadGroupMoveSnapshot.wires[w];
    if (wire.selection == 1 || wire.selection == 2) {
      wire.x1 = s.x1 + dx;
      wire.y1 = s.y1 + dy;
    }
    if (wire.selection == 1 || wire.selection == 3) {
      wire.x2 = s.x2 + dx;
      wire.y2 = s.y2 + dy;
    }
  }
}

void DropCadGroup(int32_t dx, int32_t dy) {
  OffsetCadGroup(dx / kCadGridStep * kCadGridStep, dy / kCadGridStep * kCadGridStep);
  ClearCadSelectionMarks();
  RebuildJointTable();
}

}  // namespace kv
