// A drawing aid for template families: elements are placed where the drawing wants them and
// tagged with the row their generator addresses; Emit() appends them to the template in row
// order (rows must run 0..n-1 without gaps) and adds the wires.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "records/circuit_image.h"
#include "tools/templates/template_builder.h"

namespace kvtpl {

// The schematic writes a part's value label right of and below its pin 1, up to about 90
// pixels wide (a two-digit designator and the longest value text). Parts along one line keep
// their pins 1 this far apart, and a branch leaves the line no nearer than this to the right
// of a part's pin 1, so that no label runs into the next part, its label or its wires.
constexpr int32_t kLabelRoom = 100;

// The line from a shunt branch's drop to pin 1 of the series part after it: 20 pixels, so a
// designator written right at the series part's pin 1 stays off the drop; a label's room more
// where the series part's three-line label reaches down to the branch's label (all branches
// but a capacitor write theirs within 30 pixels below the line).
inline int32_t LeadAfterShunt(int32_t shunt_type, int32_t series_type) {
  const bool deep = series_type == kv::kCadSeriesLRCH && shunt_type != kv::kCadCapacitorV;
  return deep ? kLabelRoom + 10 : 20;
}

// Parallel branches stand up to 15 pixels beside their lead, and the label of a vertical one
// starts 14 pixels right of it.
inline bool IsParallelBranch(int32_t type) {
  return type == kv::kCadParallelRLV || type == kv::kCadParallelRCV || type == kv::kCadParallelRLCV;
}
// The line from pin 1 of a shunt branch's drop to the next drop: a label's room, 20 pixels more
// where either branch is a parallel one.
inline int32_t ShuntAfterShunt(int32_t first_type, int32_t next_type) {
  return kLabelRoom + (IsParallelBranch(first_type) || IsParallelBranch(next_type) ? 20 : 0);
}
// The line from the end of a series part to a shunt branch's drop: none, or 20 pixels where a
// three-line series label would reach a parallel branch beside its lead.
inline int32_t LeadBeforeShunt(int32_t series_type, int32_t shunt_type) {
  return series_type == kv::kCadSeriesLRCH && IsParallelBranch(shunt_type) ? 20 : 0;
}

class Sheet {
 public:
  // Element with pin 1 at (x, y), laid out as the editor lays its type.
  void Put(int32_t row, int32_t type, int32_t x, int32_t y) { parts_.push_back({row, type, x, y}); }
  void Wire(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { wires_.push_back({x1, y1, x2, y2}); }
  void Values(int32_t row, float r, float l, float c) { values_.push_back({row, r, l, c}); }

  // Appends the elements in row order and the wires; returns false (and records the error in
  // the template) when the rows are not 0..n-1.
  bool Emit(Template& t) {
    std::sort(parts_.begin(), parts_.end(),
              [](const Part& a, const Part& b) { return a.row < b.row; });
    bool ok = true;
    for (size_t i = 0; i < parts_.size(); ++i) {
      if (parts_[i].row != static_cast<int32_t>(i)) {
        ok = false;
        t.Values(-1, 0, 0, 0);  // records "no element row -1" in the template's errors
        break;
      }
      t.Element(parts_[i].type, parts_[i].x, parts_[i].y);
    }
    for (const TemplateWire& w : wires_) t.Wire(w.x1, w.y1, w.x2, w.y2);
    for (const Value& v : values_) t.Values(v.row, v.r, v.l, v.c);
    return ok;
  }

 private:
  struct Part {
    int32_t row, type, x, y;
  };
  struct Value {
    int32_t row;
    float r, l, c;
  };
  std::vector<Part> parts_;
  std::vector<TemplateWire> wires_;
  std::vector<Value> values_;
};

}  // namespace kvtpl
