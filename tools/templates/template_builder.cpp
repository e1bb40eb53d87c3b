// The template description calls and the family registry. Checks that need the traced nets
// live in the writer (template_image.cpp); these only catch rows and slots out of range.
#include "tools/templates/template_builder.h"

#include <utility>

#include "crossover/schematic/cad_edit_ops.h"
#include "records/circuit_image.h"

namespace kvtpl {

Template::Template(std::string file_name, TemplateKind kind)
    : file_name_(std::move(file_name)), kind_(kind) {}

// Records the problem instead of throwing, so a setter given a bad row does nothing and the call
// chain goes on. EncodeTemplate refuses a template that holds any such error.
bool Template::RowOk(int32_t row, const char* what) {
  if (row >= 0 && row < static_cast<int32_t>(elements_.size())) return true;
  errors_.push_back(std::string(what) + ": no element row " + std::to_string(row));
  return false;
}

int32_t Template::Element(int32_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TemplateElement e;
  e.type = type;
  e.x1 = x1;
  e.y1 = y1;
  e.x2 = x2;
  e.y2 = y2;
  // Rows that no generator writes keep the cleared record's defaults, as a freshly placed
  // element would; inductor rows carry the 0.0001 ohm series resistance of the generators.
  for (int32_t k = 0; k < kTemplateValueParameters; ++k) e.values[k] = kv::kCadValueDefaults[k];
  e.values[0] = type == kv::kCadSeriesLRV || type == kv::kCadSeriesLRH ? 0.0001f : e.values[0];
  elements_.push_back(e);
  // The row is kept even past the limit, so the returned number stays a valid index for later
  // setters; each extra row adds one more error.
  if (elements_.size() > static_cast<size_t>(kTemplateRows))
    errors_.push_back("more than 128 element rows");
  return static_cast<int32_t>(elements_.size()) - 1;
}

// Derives the other pins from pin 1. A right-facing differential amplifier at (100, 200) gets pin
// 2 at (140, 210) and pin 3 at (100, 220); the left-facing one gets (140, 190) and (140, 210). Any
// type not matched here keeps pin 2 on pin 1.
int32_t Template::Element(int32_t type, int32_t x, int32_t y) {
  int32_t x2 = x;
  int32_t y2 = y;
  int32_t x3 = 0;
  int32_t y3 = 0;
  if (kv::IsVerticalTwoPinType(type)) {
    y2 = y + 40;
  } else if (kv::IsHorizontalTwoPinType(type)) {
    x2 = x + 40;
  } else if (type == kv::kCadDifferentialAmpRight) {
    x2 = x + 40;
    y2 = y + 10;
    x3 = x;
    y3 = y + 20;
  } else if (type == kv::kCadDifferentialAmpLeft) {
    x2 = x + 40;
    y2 = y - 10;
    x3 = x + 40;
    y3 = y + 10;
  }
  const int32_t row = Element(type, x, y, x2, y2);
  elements_[row].x3 = x3;
  elements_[row].y3 = y3;
  return row;
}

Template& Template::Values(int32_t row, float r, float l, float c) {
  if (!RowOk(row, "Values")) return *this;
  elements_[row].values[0] = r;
  elements_[row].values[1] = l;
  elements_[row].values[2] = c;
  return *this;
}

Template& Template::Parameter(int32_t row, int32_t index, float value) {
  if (!RowOk(row, "Parameter")) return *this;
  if (index < 0 || index >= kTemplateValueParameters) {
    errors_.push_back("Parameter: index " + std::to_string(index) + " outside 0..14");
    return *this;
  }
  elements_[row].values[index] = value;
  return *this;
}

Template& Template::DriverKind(int32_t row, int32_t kind) {
  if (RowOk(row, "DriverKind")) elements_[row].driver_kind = kind;
  return *this;
}

Template& Template::Inverted(int32_t row) {
  if (RowOk(row, "Inverted")) elements_[row].inverted = 1;
  return *this;
}

// Replaces the third pin that the short form of Element() derived, or supplies it after the long
// form, which leaves it at (0, 0).
Template& Template::ThirdPin(int32_t row, int32_t x, int32_t y) {
  if (!RowOk(row, "ThirdPin")) return *this;
  elements_[row].x3 = x;
  elements_[row].y3 = y;
  return *this;
}

Template& Template::Wire(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  wires_.push_back({x1, y1, x2, y2});
  if (wires_.size() > static_cast<size_t>(kTemplateRows)) errors_.push_back("more than 128 wires");
  return *this;
}

Template& Template::DriverNodes(int32_t slot, NodeText from, NodeText to) {
  const int32_t slots = kind_ == TemplateKind::kFilter ? 1 : 5;
  if (slot < 1 || slot > slots) {
    errors_.push_back("DriverNodes: slot " + std::to_string(slot) + " outside 1.." +
                      std::to_string(slots));
    return *this;
  }
  // Each slot owns two neighbouring texts, from then to: slot 3 fills indexes 4 and 5.
  node_texts_[2 * (slot - 1)] = from;
  node_texts_[2 * (slot - 1) + 1] = to;
  return *this;
}

Template& TemplateSet::Add(const std::string& file_name, TemplateKind kind) {
  // A deque does not move its elements when it grows at the end, so references handed out by
  // earlier calls stay valid.
  templates_.emplace_back(file_name, kind);
  return templates_.back();
}

std::vector<Family>& Families() {
  // Created on the first call, so registrars in other source files can use it during static
  // initialization, whichever of them runs first.
  static std::vector<Family> families;
  return families;
}

FamilyRegistrar::FamilyRegistrar(const char* name, FamilyFunction function) {
  Families().push_back({name, function});
}

TemplateSet BuildAllTemplates() {
  TemplateSet set;
  // Families from one source file run in the order they are written there; the language does not
  // fix the order between source files.
  for (const Family& f : Families()) f.function(set);
  return set;
}

}  // namespace kvtpl
