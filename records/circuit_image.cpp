// Defaults of the schematic's records and of an empty circuit image.
#include "records/circuit_image.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "records/component_value_ranges.h"

namespace kv {

// Leaves the transfer arrays alone, so the parameters can be reset without losing a stored
// response.
void SetDefaultCadValueParameters(CadValueRecord& record) {
  for (int32_t p = 0; p < kCadValueParameters; ++p) record.parameters[p] = kCadValueDefaults[p];
}

void SetDefaultCadValueRecord(CadValueRecord& record) {
  SetDefaultCadValueParameters(record);
  for (int32_t i = 0; i < kCadGridPoints; ++i) {
    record.transfer_real[i] = 0.0f;
    record.transfer_imag[i] = 0.0f;
  }
}

// Fills every slot, used or not. The zeroing must come first, since it would wipe the -1 nodes and
// the value defaults. A zeroed node would read as node 0, which CheckSchematicImage accepts as a
// real number.
void SetEmptyCircuitSchematic(CircuitSchematicBlock& block) {
  std::memset(&block, 0, sizeof block);
  for (CadElementRecord& e : block.elements) {
    e.node1 = -1;
    e.node2 = -1;
    e.node3 = -1;
  }
  for (CadValueRecord& v : block.values) SetDefaultCadValueRecord(v);
}

namespace {

// The format may hold at most four conversions, all for int; snprintf ignores the arguments a
// shorter format leaves over.
std::string Text(const char* format, int32_t a, int32_t b, int32_t c = 0, int32_t d = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

std::string CountFault(const char* what, int32_t value, int32_t high) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %d Out Of Range (0-%d)", what, value, high);
  return text;
}

// Both limits themselves count as on the plane.
bool OnPlane(int32_t v) {
  return v >= -kCadCoordinateLimit && v <= kCadCoordinateLimit;
}

// "<what> X|Y <v> Out Of Range (...)" for the first coordinate of (x, y) off the plane.
std::string PointFault(const std::string& what, int32_t x, int32_t y) {
  for (const auto& [axis, v] : {std::pair{"X", x}, std::pair{"Y", y}}) {
    if (OnPlane(v)) continue;
    char text[160];
    std::snprintf(text, sizeof text, "%s %s %d Out Of Range (%d-%d)", what.c_str(), axis, v,
                  -kCadCoordinateLimit, kCadCoordinateLimit);
    return text;
  }
  return {};
}

// Only for these types is pin 3 checked; for the others its coordinates may hold anything.
bool IsThreePin(int32_t type) {
  return type == kCadDifferentialAmpRight || type == kCadDifferentialAmpLeft;
}

}  // namespace

// The slots are the full capacity, not the count, and CheckSchematicImage walks all element slots,
// so `elements` must point to kCadMaxElements records even when few are used.
SchematicImageView ElementListView(const CadElementRecord* elements, int32_t element_count,
                                   const CadWireEnds* wires, int32_t wire_count) {
  SchematicImageView view;
  view.elements = elements;
  view.element_slots = kCadMaxElements;
  view.element_count = element_count;
  view.wires = wires;
  view.wire_slots = kCadMaxWires;
  view.wire_count = wire_count;
  return view;
}

// The view points into the block, which must outlive it. `values` switches only the finiteness
// check of the whole records; the component ranges are checked either way.
SchematicImageView SchematicBlockView(const CircuitSchematicBlock& s, bool values) {
  SchematicImageView view = ElementListView(s.elements, s.element_count, s.wires, s.wire_count);
  view.node_count = s.node_count;
  if (values) {
    view.values = s.values;
    view.value_floats = kCadValueFloats;
  }
  view.ranged_values = s.values;
  return view;
}

// Returns the first fault found, or "" when there is none. The counts are checked first because
// the later loops index the arrays by them.
std::string CheckSchematicImage(const SchematicImageView& v) {
  if (v.node_count < 0 || v.node_count > kCadMaxNets)
    return CountFault("Node Count", v.node_count, kCadMaxNets);
  if (v.element_count < 0 || v.element_count > v.element_slots)
    return CountFault("Element Count", v.element_count, v.element_slots);
  if (v.wire_count < 0 || v.wire_count > v.wire_slots)
    return CountFault("Wire Count", v.wire_count, v.wire_slots);
  for (int32_t i = 0; i < v.element_slots; ++i) {
    const CadElementRecord& e = v.elements[i];
    if (i < v.element_count && (e.type < kCadFirstType || e.type > kCadLastType))
      return Text("Element %d Type %d Out Of Range (%d-%d)", i + 1, e.type, kCadFirstType,
                  kCadLastType);
    // A slot past the count must not hold a placed element: with a count of 3, a valid type in the
    // fourth slot is refused as "Element 4 Type ... Past Element Count 3".
    if (i >= v.element_count && e.type >= kCadFirstType)
      return Text("Element %d Type %d Past Element Count %d", i + 1, e.type, v.element_count);
    // Unused slots are held to the node range too; -1 is the one value allowed below 0.
    for (const int32_t node : {e.node1, e.node2, e.node3})
      if (node < -1 || node >= kCadMaxNets)
        return Text("Element %d Node Number %d Out Of Range (%d-%d)", i + 1, node, -1,
                    kCadMaxNets - 1);
    if (i >= v.element_count) continue;
    const std::string element = "Element " + std::to_string(i + 1) + " Pin ";
    std::string fault = PointFault(element + "1", e.pin1_x, e.pin1_y);
    if (fault.empty()) fault = PointFault(element + "2", e.pin2_x, e.pin2_y);
    if (fault.empty() && IsThreePin(e.type)) fault = PointFault(element + "3", e.pin3_x, e.pin3_y);
    if (!fault.empty()) return fault;
  }
  for (int32_t w = 0; w < v.wire_count; ++w) {
    const CadWireEnds& end = v.wires[w];
    const std::string wire = "Wire " + std::to_string(w + 1) + " End";
    std::string fault = PointFault(wire, end.x1, end.y1);
    if (fault.empty()) fault = PointFault(wire, end.x2, end.y2);
    if (!fault.empty()) return fault;
  }
  if (v.values != nullptr) {
    for (int32_t i = 0; i < v.element_slots; ++i) {
      // Each record is read as a flat run of floats, in unused slots as well. The message counts
      // records from 1 but points from 0.
      const auto* floats = reinterpret_cast<const float*>(&v.values[i]);  // in file order
      for (int32_t p = 0; p < v.value_floats; ++p)
        if (!std::isfinite(floats[p]))
          return Text("Value Record %d Point %d Not Finite", i + 1, p);
    }
  }
  // Left to the end, so that the element count and types are already known to be in range.
  if (v.ranged_values != nullptr)
    return CheckComponentValues(v.elements, v.element_count, v.ranged_values);
  return {};
}

// `rows` is the capacity of both tables: with 10 rows, an element count of 11 gives "Element Count
// 11 Out Of Range (0-10)". No values are attached to the view here.
std::string CheckTemplateImage(const uint8_t* image, int32_t elements_at, int32_t element_bytes,
                               int32_t wires_at, int32_t rows) {
  std::vector<CadElementRecord> elements(size_t(rows), CadElementRecord{});
  std::vector<CadWireEnds> wires(static_cast<size_t>(rows), CadWireEnds{});
  // Records lie a full CadElementRecord apart, but only the first element_bytes of each are taken;
  // the rest stays zero. element_bytes must not exceed the record's size.
  for (int32_t k = 0; k < rows; ++k)
    std::memcpy(&elements[size_t(k)], image + elements_at + k * int32_t(sizeof(CadElementRecord)),
                size_t(element_bytes));
  std::memcpy(wires.data(), image + wires_at, sizeof(CadWireEnds) * size_t(rows));
  // The image opens with three counts, in the order elements, nodes, wires.
  int32_t counts[3];
  std::memcpy(counts, image, sizeof counts);
  SchematicImageView view;
  view.elements = elements.data();
  view.element_slots = rows;
  view.element_count = counts[0];
  view.node_count = counts[1];
  view.wires = wires.data();
  view.wire_slots = rows;
  view.wire_count = counts[2];
  return CheckSchematicImage(view);
}

void SetEmptyCircuitImage(CircuitImage& image) {
  std::memset(&image, 0, sizeof image);
  SetEmptyCircuitSchematic(image.schematic);
}

}  // namespace kv
