// A drawing aid for template families: elements are placed where the drawing wants them and
// tagged with the row their generator addresses; Emit() appends them to the template in row
// order (rows must run 0..n-1 without gaps) and adds the wires.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tools/templates/template_builder.h"

namespace kvtpl {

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
