// Nets and node numbering over the joint table. Invariant kept by every writer here: used
// slots are packed at the front of a row and used rows at the front of the table, and no
// stored point has x == 0 (that is the empty-slot marker, so a wire end on the left-most
// grid column joins no net and the editor refuses such wires).
#include "crossover/schematic/cad_nets.h"

#include <cstring>
#include <unordered_map>

#include "store/cad_store.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

constexpr int32_t kRows = kCadMaxNets;
constexpr int32_t kSlots = kCadMaxNetPoints;

bool Same(const CadJointPoint& a, const CadJointPoint& b) {
  return a.x == b.x && a.y == b.y;
}
bool Used(const CadJointPoint& p) {
  return p.x != 0;
}

// Number of used slots of a packed row.
int32_t UsedSlots(const CadJointPoint* row) {
  int32_t n = 0;
  while (n < kSlots && Used(row[n])) ++n;
  return n;
}

bool RowHolds(const CadJointPoint* row, int32_t x, int32_t y) {
  for (int32_t s = 0; s < kSlots && Used(row[s]); ++s)
    if (row[s].x == x && row[s].y == y) return true;
  return false;
}

void ShowTooManyJoints() {
  WarnUser(WindowHandleTable[kWinCadEditor], "Unable to proceed, too many joints !");
}

// The first row holding each point, searched over every slot of every row (so the (0, 0) of
// an empty slot is found in the first row that has one), as the pin search defines it.
class FirstRowIndex {
 public:
  FirstRowIndex() {
    index_.reserve(1024);
    for (int32_t r = 0; r < kRows; ++r)
      for (int32_t s = 0; s < kSlots; ++s) index_.try_emplace(Key(CadJointRows[r][s]), r);
  }
  // The row, or -1 when no row holds the point.
  int32_t Find(int32_t x, int32_t y) const {
    const auto it = index_.find(Key({x, y}));
    return it == index_.end() ? -1 : it->second;
  }

 private:
  static uint64_t Key(const CadJointPoint& p) {
    return (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y);
  }
  std::unordered_map<uint64_t, int32_t> index_;
};

}  // namespace

int32_t RemoveDuplicateJointPoints() {
  if (CadJointRows == nullptr) return 0;
  for (int32_t r = 0; r < kRows; ++r) {
    CadJointPoint* row = CadJointRows[r];
    if (row[0].x == 0 && row[0].y == 0) break;
    for (int32_t j = 0; j < kSlots && Used(row[j]); ++j) {
      int32_t k = j + 1;
      while (k < kSlots && Used(row[k])) {
        if (Same(row[k], row[j])) {
          std::memmove(&row[k], &row[k + 1], sizeof(CadJointPoint) * size_t(kSlots - 1 - k));
          row[kSlots - 1] = CadJointPoint{};
          // The point that moved into slot k is not compared with point j in this pass.
          k += 1;
        } else {
          ++k;
        }
      }
    }
  }
  return 0;
}

int32_t MergeJointGroups() {
  if (CadJointRows == nullptr) return 0;
restart:
  for (int32_t i = 0; i < kRows; ++i) {
    CadJointPoint* rowI = CadJointRows[i];
    if (!Used(rowI[0])) {
      CadNodeCount = i;
      return 0;
    }
    for (int32_t j = 0; j < kSlots && Used(rowI[j]); ++j) {
      for (int32_t k = i + 1; k < kRows && Used(CadJointRows[k][0]); ++k) {
        const CadJointPoint* rowK = CadJointRows[k];
        for (int32_t l = 0; l < kSlots && Used(rowK[l]); ++l) {
          if (!Same(rowI[j], rowK[l])) continue;
          int32_t m = UsedSlots(rowI);
          if (m >= kSlots) continue;  // row i is full: go on comparing
          for (int32_t src = 0; src < kSlots && Used(rowK[src]); ++src) {
            rowI[m] = rowK[src];
            if (m == kSlots - 1) return 1;  // the table stays as far as it got
            ++m;
          }
          RemoveDuplicateJointPoints();
          // Row k disappears; the rows above it move down one place.
          for (int32_t r = k; r < kRows - 1; ++r)
            std::memcpy(CadJointRows[r], CadJointRows[r + 1], sizeof(CadJointPoint) * kSlots);
          std::memset(CadJointRows[kRows - 1], 0, sizeof(CadJointPoint) * kSlots);
          goto restart;
        }
      }
    }
  }
  RemoveDuplicateJointPoints();
  CadNodeCount = kRows;
  return 0;
}

int32_t AssignElementNodes() {
  if (!CadTablesExist()) return 0;
  const FirstRowIndex rows;
  // A pin on the left-most column (x == 0) would match an empty slot; it is on no net.
  auto assign = [&rows](int32_t& field, int32_t x, int32_t y) {
    if (x == 0) return;
    const int32_t r = rows.Find(x, y);
    if (r >= 0) field = r;
  };
  for (int32_t e = 0; e < kCadMaxElements; ++e) {
    CadElementRecord& el = *CadElements[e];
    assign(el.node1, el.pin1_x, el.pin1_y);
    if (el.type == kCadDifferentialAmpRight || el.type == kCadDifferentialAmpLeft) {
      assign(el.node3, el.pin3_x, el.pin3_y);
    } else {
      // Field 10 of the other types takes the first row holding the unused third pin,
      // normally (0, 0) and so row 0; the solvers never read it, the files keep it.
      const int32_t r = rows.Find(el.pin3_x, el.pin3_y);
      if (r >= 0) el.node3 = r;
    }
    assign(el.node2, el.pin2_x, el.pin2_y);
    if (e + 1 >= kCadMaxElements || CadElements[e + 1]->type < 1) break;
  }
  return 0;
}

int32_t AddWireToJoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CadJointRows == nullptr) return 0;
  // A wire end on the left-most column cannot be stored (x == 0 marks an empty slot).
  if (x1 != 0 && x2 != 0) {
    for (int32_t r = 0; r < kRows; ++r) {
      CadJointPoint* row = CadJointRows[r];
      if (!Used(row[0])) {
        row[0] = {x1, y1};
        row[1] = {x2, y2};
        break;
      }
      const int32_t free = UsedSlots(row);
      if (free >= kSlots) continue;  // a full row does not qualify
      if (RowHolds(row, x1, y1)) {
        row[free] = {x2, y2};
        break;
      }
      if (RowHolds(row, x2, y2)) {
        row[free] = {x1, y1};
        break;
      }
    }
  }
  if (MergeJointGroups() != 0) {
    ShowTooManyJoints();
    return 1;
  }
  AssignElementNodes();
  return 0;
}

int32_t RebuildJointTable() {
  if (CadJointRows == nullptr || CadWires == nullptr) return 0;
  for (int32_t r = 0; r < kRows; ++r)
    std::memset(CadJointRows[r], 0, sizeof(CadJointPoint) * kSlots);
  if (CadWireCount <= 0) CadNodeCount = 0;
  const int32_t wires = CadWireCount < kCadMaxWires ? CadWireCount : kCadMaxWires;
  for (int32_t w = 0; w < wires; ++w) {
    const CadWire& wire = *CadWires[w];
    AddWireToJoints(wire.x1, wire.y1, wire.x2, wire.y2);
  }
  return 0;
}

int32_t FindElementJoinedByWire(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CadElements == nullptr || x1 == 0 || x2 == 0) return 0;
  // Which pins of any element each end lies on: bit 0 pin 1, bit 1 pin 2, bit 2 pin 3.
  auto pins_at = [](int32_t x, int32_t y) {
    int32_t mask = 0;
    const int32_t count = CadElementCount < kCadMaxElements ? CadElementCount : kCadMaxElements;
    for (int32_t e = 0; e < count; ++e) {
      const CadElementRecord& el = *CadElements[e];
      if (el.pin1_x == x && el.pin1_y == y) mask |= 1;
      if (el.pin2_x == x && el.pin2_y == y) mask |= 2;
      const bool three_pins =
          el.type == kCadDifferentialAmpRight || el.type == kCadDifferentialAmpLeft;
      if (three_pins && el.pin3_x == x && el.pin3_y == y) mask |= 4;
    }
    return mask;
  };
  const int32_t a = pins_at(x1, y1);
  const int32_t b = pins_at(x2, y2);
  if (a == 0 || b == 0) return 0;
  // Every pair of pins qualifies except pin 3 to pin 3.
  if ((a & 3) != 0 || (b & 3) != 0) return 1;
  return 0;
}

}  // namespace kv
