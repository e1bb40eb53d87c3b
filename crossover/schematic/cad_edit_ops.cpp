// Element geometry, snapping, the hit test and the single-item edits of the schematic: removal
// that keeps the element and wire lists dense with nothing past their counts, and the Move
// mode's selection, drag and drop. Every loop stays inside the 256 slots whatever the counts.
#include "crossover/schematic/cad_edit_ops.h"

#include <algorithm>

#include "crossover/schematic/cad_nets.h"
#include "store/cad_store.h"

namespace kv {

namespace {

int32_t Bounded(int32_t count) {
  return std::clamp(count, 0, kCadMaxElements);
}

bool Between(int32_t a, int32_t v, int32_t b) {
  return std::min(a, b) <= v && v <= std::max(a, b);
}

// Pin n (1..3) of a record; pin 3 only for the three-pin types.
bool PinOf(const CadElementRecord& r, int32_t pin, int32_t* x, int32_t* y) {
  switch (pin) {
    case 1:
      *x = r.pin1_x;
      *y = r.pin1_y;
      return true;
    case 2:
      *x = r.pin2_x;
      *y = r.pin2_y;
      return true;
    default:
      if (!IsThreePinType(r.type)) return false;
      *x = r.pin3_x;
      *y = r.pin3_y;
      return true;
  }
}

bool WireTouchesElement(const CadWire& w, int32_t e) {
  return IsOnElementPin(e, w.x1, w.y1) || IsOnElementPin(e, w.x2, w.y2);
}

bool ElementUnder(const CadElementRecord& r, int32_t x, int32_t y) {
  if (r.pin1_y == y && y == r.pin2_y && r.pin1_x <= x && x <= r.pin2_x) return true;
  if (r.pin1_x == x && x == r.pin2_x && r.pin1_y <= y && y <= r.pin2_y) return true;
  if (r.pin1_x <= x && x <= r.pin2_x && r.pin1_y <= y && y <= r.pin3_y) return true;
  return r.pin1_x <= x && x <= r.pin2_x && r.pin2_y <= y && y <= r.pin3_y;
}

}  // namespace

bool IsVerticalTwoPinType(int32_t type) {
  switch (type) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 11:
    case 13:
    case 14:
    case 23:
    case 24:
      return true;
    default:
      return false;
  }
}

bool IsHorizontalTwoPinType(int32_t type) {
  switch (type) {
    case 2:
    case 4:
    case 6:
    case 8:
    case 9:
    case 10:
    case 12:
    case 16:
    case 19:
    case 20:
    case 21:
    case 22:
    case 27:
    case 29:
    case 30:
    case 31:
      return true;
    default:
      return false;
  }
}

bool IsThreePinType(int32_t type) {
  return type == kCadDifferentialAmpRight || type == kCadDifferentialAmpLeft;
}

void LayCadElement(int32_t e, int32_t x, int32_t y) {
  if (e < 0 || e >= kCadMaxElements) return;
  CadElementRecord& r = *CadElements[e];
  r.pin1_x = x;
  r.pin1_y = y;
  r.pin2_x = x;
  r.pin2_y = y;
  if (IsVerticalTwoPinType(r.type)) {
    r.pin2_y = y + 40;
  } else if (IsHorizontalTwoPinType(r.type)) {
    r.pin2_x = x + 40;
  } else if (r.type == kCadDifferentialAmpRight) {
    r.pin2_x = x + 40;
    r.pin2_y = y + 10;
    r.pin3_x = x;
    r.pin3_y = y + 20;
  } else if (r.type == kCadDifferentialAmpLeft) {
    r.pin2_x = x + 40;
    r.pin2_y = y - 10;
    r.pin3_x = x + 40;
    r.pin3_y = y + 10;
  }
}

int32_t SnapToGrid(int32_t client, int32_t offset) {
  return (std::max(client, 0) + 5) / kCadGridStep * kCadGridStep + offset;
}

int32_t FindElementAt(int32_t x, int32_t y) {
  if (!CadTablesExist()) return -1;
  for (int32_t e = 0; e < Bounded(CadElementCount); ++e)
    if (ElementUnder(*CadElements[e], x, y)) return e;
  return -1;
}

bool IsOnElementPin(int32_t e, int32_t x, int32_t y) {
  const CadElementRecord& r = *CadElements[e];
  for (int32_t pin = 1; pin <= 3; ++pin) {
    int32_t px = 0;
    int32_t py = 0;
    if (PinOf(r, pin, &px, &py) && px == x && py == y) return true;
  }
  return false;
}

void RemoveCadWire(int32_t w) {
  const int32_t count = std::clamp(CadWireCount, 0, kCadMaxWires);
  if (w < 0 || w >= count) return;
  for (int32_t i = w; i + 1 < count; ++i) *CadWires[i] = *CadWires[i + 1];
  *CadWires[count - 1] = CadWire{};
  CadWireCount = count - 1;
}

void RemoveCadElement(int32_t e) {
  const int32_t count = Bounded(CadElementCount);
  if (e < 0 || e >= count) return;
  for (int32_t i = e; i + 1 < count; ++i) {
    *CadElements[i] = *CadElements[i + 1];
    *CadValueRecords[i] = *CadValueRecords[i + 1];
  }
  CadElementRecord& freed = *CadElements[count - 1];
  freed = CadElementRecord{};
  freed.node1 = freed.node2 = freed.node3 = -1;
  SetDefaultCadValueRecord(*CadValueRecords[count - 1]);
  CadElementCount = count - 1;
}

bool EraseWireStroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!CadTablesExist()) return false;
  for (int32_t w = 0; w < std::clamp(CadWireCount, 0, kCadMaxWires); ++w) {
    const CadWire& wire = *CadWires[w];
    if (wire.x1 == x1 && wire.y1 == y1 && wire.x2 == x2 && wire.y2 == y2) {
      RemoveCadWire(w);
      ResetElementNodes();
      RebuildJointTable();
      return true;
    }
  }
  return false;
}

EraseElementResult EraseElementAt(int32_t x, int32_t y) {
  const int32_t e = FindElementAt(x, y);
  if (e < 0) return EraseElementResult::kNone;
  for (int32_t w = 0; w < std::clamp(CadWireCount, 0, kCadMaxWires); ++w)
    if (WireTouchesElement(*CadWires[w], e)) return EraseElementResult::kStillConnected;
  RemoveCadElement(e);
  return EraseElementResult::kRemoved;
}

int32_t WipeComponentsAt(int32_t x, int32_t y) {
  if (!CadTablesExist()) return 0;
  int32_t removed = 0;
  // The element that moves into a removed one's place is not tested on the same click.
  for (int32_t e = 0; e < Bounded(CadElementCount); ++e) {
    if (!ElementUnder(*CadElements[e], x, y)) continue;
    for (int32_t w = 0; w < std::clamp(CadWireCount, 0, kCadMaxWires);) {
      if (WireTouchesElement(*CadWires[w], e)) {
        RemoveCadWire(w);
        w = 0;
      } else {
        ++w;
      }
    }
    RemoveCadElement(e);
    ++removed;
  }
  if (removed > 0) {
    ResetElementNodes();
    RebuildJointTable();
  }
  return removed;
}

int32_t WipeWiresAt(int32_t x, int32_t y) {
  if (!CadTablesExist()) return 0;
  int32_t removed = 0;
  for (int32_t w = 0; w < std::clamp(CadWireCount, 0, kCadMaxWires); ++w) {
    const CadWire& wire = *CadWires[w];
    const bool across = y == wire.y1 && Between(wire.x1, x, wire.x2);
    const bool firstLine = x == wire.x1 && Between(wire.y1, y, wire.y2);
    const bool down = x == wire.x2 && Between(wire.y1, y, wire.y2);
    if (across || firstLine || down) {
      RemoveCadWire(w);  // the wire moving into this place is not tested on this click
      ++removed;
    }
  }
  if (removed > 0) {
    ResetElementNodes();
    RebuildJointTable();
  }
  return removed;
}

void ClearCadSelectionMarks() {
  if (!CadTablesExist()) return;
  for (int32_t i = 0; i < kCadMaxElements; ++i) CadElements[i]->selected = 0;
  for (int32_t i = 0; i < kCadMaxWires; ++i) CadWires[i]->selection = 0;
}

int32_t BeginCadMove(int32_t x, int32_t y) {
  ClearCadSelectionMarks();
  const int32_t e = FindElementAt(x, y);
  if (e < 0) return -1;
  CadElementRecord& r = *CadElements[e];
  r.selected = 1;
  for (int32_t w = 0; w < std::clamp(CadWireCount, 0, kCadMaxWires); ++w) {
    CadWire& wire = *CadWires[w];
    // Later tests override earlier ones (at a one-point element pin 2 is pin 1).
    for (int32_t pin = 1; pin <= 3; ++pin) {
      int32_t px = 0;
      int32_t py = 0;
      if (!PinOf(r, pin, &px, &py)) continue;
      if (wire.x1 == px && wire.y1 == py) wire.selection = 2 * pin - 1;
      if (wire.x2 == px && wire.y2 == py) wire.selection = 2 * pin;
    }
  }
  return e;
}

void DragCadMove(int32_t x, int32_t y) {
  if (!CadTablesExist()) return;
  for (int32_t e = 0; e < Bounded(CadElementCount); ++e) {
    if (CadElements[e]->selected != 1) continue;
    LayCadElement(e, x, y);
    const CadElementRecord& r = *CadElements[e];
    for (int32_t w = 0; w < std::clamp(CadWireCount, 0, kCadMaxWires); ++w) {
      CadWire& wire = *CadWires[w];
      const int32_t code = wire.selection;
      if (code < 1 || code > 6) continue;
      int32_t px = 0;
      int32_t py = 0;
      if (!PinOf(r, (code + 1) / 2, &px, &py)) continue;
      if (code % 2 == 1) {
        wire.x1 = px;
        wire.y1 = py;
      } else {
        wire.x2 = px;
        wire.y2 = py;
      }
    }
  }
}

void DropCadMove(int32_t x, int32_t y) {
  DragCadMove(x, y);
  ClearCadSelectionMarks();
  RebuildJointTable();
}

}  // namespace kv
