// The template builder: a readable description of one shipped filter (.FLT) or crossover
// (.CRS) template (element rows in the order their generator addresses them, wires, stored
// values, driver node texts) and the registry the writer program walks. Node numbers are not
// written by hand: the writer traces them from the drawing with the schematic's own tracing.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kvtpl {

enum class TemplateKind {
  kFilter,     // ".FLT", 82,976 bytes, driver slot 1
  kCrossover,  // ".CRS", 83,056 bytes, driver slots 1..5
};

constexpr int32_t kTemplateRows = 128;  // element, value and wire rows a template holds
constexpr int32_t kTemplateValueParameters = 15;

// A driver node text: a point of the drawing whose traced node the text names (optionally
// negated, "-n"), or "*" (not connected, also the ground side of an output).
struct NodeText {
  enum class Kind { kNone, kAt } kind = Kind::kNone;
  int32_t x = 0;
  int32_t y = 0;
  bool negative = false;
};
inline NodeText NodeAt(int32_t x, int32_t y) {
  return {NodeText::Kind::kAt, x, y, false};
}
inline NodeText MinusNodeAt(int32_t x, int32_t y) {
  return {NodeText::Kind::kAt, x, y, true};
}
inline NodeText NoNode() {
  return {};
}

struct TemplateElement {
  int32_t type = 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // pin 1, pin 2
  int32_t x3 = 0, y3 = 0;                  // pin 3 (differential amplifiers)
  int32_t driver_kind = 0;
  int32_t inverted = 0;
  float values[kTemplateValueParameters] = {};
};

struct TemplateWire {
  int32_t x1, y1, x2, y2;
};

// One template. Every setter names a row returned by Element(); coordinates are schematic
// pixels on the 10-pixel grid, never x = 0 (the joint table's empty mark).
class Template {
 public:
  Template(std::string file_name, TemplateKind kind);

  // Appends an element row with both pins given; returns its row number. The row order is
  // the contract with the generator that fills the template's values.
  int32_t Element(int32_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Appends an element laid out as the schematic editor lays it from pin 1: vertical two-pin
  // types end 40 pixels below, horizontal ones 40 pixels right, the terminals, markers and
  // grounds are one point, the differential amplifiers get their second and third pins.
  int32_t Element(int32_t type, int32_t x, int32_t y);

  // Stored values (parameters 0..14 of the row's value record; the generators overwrite
  // some of them). Values(row, R, L, C) sets parameters 0, 1 and 2.
  Template& Values(int32_t row, float r, float l, float c);
  Template& Parameter(int32_t row, int32_t index, float value);
  Template& DriverKind(int32_t row, int32_t kind);  // type-14 rows: 0 current, 1..5 slots
  Template& Inverted(int32_t row);                  // driver or marker taken inverted
  Template& ThirdPin(int32_t row, int32_t x, int32_t y);

  // A wire from (x1, y1) across to (x2, y1), then to (x2, y2). Only its two ends join nets.
  Template& Wire(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  // The "from" and "to" texts of driver slot `slot` (1 for a filter; 1..5 for a crossover).
  // Slots not set read "*".
  Template& DriverNodes(int32_t slot, NodeText from, NodeText to);

  const std::string& file_name() const { return file_name_; }
  TemplateKind kind() const { return kind_; }
  const std::vector<TemplateElement>& elements() const { return elements_; }
  const std::vector<TemplateWire>& wires() const { return wires_; }
  const NodeText& node_text(int32_t index) const { return node_texts_[index]; }  // 0..9
  // Problems found while describing (bad row, slot out of range); the writer reports them.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  bool RowOk(int32_t row, const char* what);

  std::string file_name_;
  TemplateKind kind_;
  std::vector<TemplateElement> elements_;
  std::vector<TemplateWire> wires_;
  NodeText node_texts_[10];
  std::vector<std::string> errors_;
};

// ---- Registry --------------------------------------------------------------------------
// Each family source registers one function that appends its templates:
//
//   KVTPL_FAMILY(PassiveLadders) {
//     Template& t = set.Add("LP_P12_12.FLT", TemplateKind::kFilter);
//     ...
//   }
class TemplateSet {
 public:
  // The returned reference stays valid while the set lives.
  Template& Add(const std::string& file_name, TemplateKind kind);
  std::deque<Template>& all() { return templates_; }

 private:
  std::deque<Template> templates_;
};

using FamilyFunction = void (*)(TemplateSet&);
struct FamilyRegistrar {
  FamilyRegistrar(const char* name, FamilyFunction function);
};
struct Family {
  const char* name;
  FamilyFunction function;
};
std::vector<Family>& Families();

// Every registered family's templates, in registration order of the families.
TemplateSet BuildAllTemplates();

}  // namespace kvtpl

#define KVTPL_FAMILY(name)                                              \
  static void name(::kvtpl::TemplateSet& set);                          \
  static const ::kvtpl::FamilyRegistrar name##_registrar(#name, &name); \
  static void name(::kvtpl::TemplateSet& set)
