// The crossover schematic's records and its fixed image: element, value, wire and joint
// records, the element type codes, and the 2,096,612-byte CircuitImage that circuit files,
// the undo snapshots and the driver and project records hold. Every offset below is part of
// a file format; the static_asserts keep them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace kv {

// Table sizes shared by the editor, the solvers and the records.
constexpr int32_t kCadMaxElements = 256;
constexpr int32_t kCadMaxWires = 256;
constexpr int32_t kCadMaxNets = 256;
constexpr int32_t kCadMaxNetPoints = 256;
constexpr int32_t kCadGridPoints = 750;      // points of the frequency grid
constexpr int32_t kCadValueParameters = 15;  // parameters at the head of a value record
constexpr int32_t kCadValueFloats = 1515;    // 15 parameters + 750 real + 750 imaginary
constexpr int32_t kCadTraceSlots = 10;       // driver slots of the system and crossover views
constexpr int32_t kCadNodeTexts = 20;        // "from" and "to" text of each trace slot
constexpr int32_t kCadNodeTextBytes = 11;    // 10 characters and the NUL

// Element type codes. A code below 1 ends the element list.
constexpr int32_t kCadResistorV = 1;
constexpr int32_t kCadResistorH = 2;
constexpr int32_t kCadCapacitorV = 3;
constexpr int32_t kCadCapacitorH = 4;
constexpr int32_t kCadSeriesLRV = 5;
constexpr int32_t kCadSeriesLRH = 6;
constexpr int32_t kCadSeriesRCV = 7;
constexpr int32_t kCadParallelRLH = 8;
constexpr int32_t kCadSeriesLRCH = 9;
constexpr int32_t kCadParallelRCH = 10;
constexpr int32_t kCadSeriesLRCV = 11;
constexpr int32_t kCadParallelRLCH = 12;
constexpr int32_t kCadParallelRLCV = 13;
constexpr int32_t kCadDriver = 14;  // loudspeaker driver
constexpr int32_t kCadInput = 15;   // input terminal "In", the source
constexpr int32_t kCadVariableResistorH = 16;
constexpr int32_t kCadMonitorNode = 17;  // monitoring-node marker
constexpr int32_t kCadGround = 18;
constexpr int32_t kCadVariableInductorH = 19;
constexpr int32_t kCadInvertingAmpRight = 20;
constexpr int32_t kCadNonInvertingAmpRight = 21;
constexpr int32_t kCadSeriesRCH = 22;
constexpr int32_t kCadParallelRCV = 23;
constexpr int32_t kCadParallelRLV = 24;
constexpr int32_t kCadGroundLeft = 25;
constexpr int32_t kCadGroundRight = 26;
constexpr int32_t kCadSuperComponent = 27;  // "T" block, the only user of the transfer function
constexpr int32_t kCadDifferentialAmpRight = 28;
constexpr int32_t kCadFilterModule = 29;  // "F" block, one output channel of the processor
constexpr int32_t kCadInvertingAmpLeft = 30;
constexpr int32_t kCadNonInvertingAmpLeft = 31;
constexpr int32_t kCadDifferentialAmpLeft = 32;
constexpr int32_t kCadFirstType = 1;
constexpr int32_t kCadLastType = 32;

// Element state, parameter 14 of a value record.
constexpr float kCadStateNormal = 0.0f;
constexpr float kCadStateShort = 1.0f;
constexpr float kCadStateOpen = 2.0f;

// One element: pins, type, net numbers (-1 = on no wire) and flags; 15 int32 in this order.
struct CadElementRecord {
  int32_t pin1_x;
  int32_t pin1_y;
  int32_t pin2_x;
  int32_t pin2_y;
  int32_t type;  // element type code; 0 in an empty slot
  int32_t node1;
  int32_t node2;
  int32_t pin3_x;  // third pin of the differential amplifiers
  int32_t pin3_y;
  int32_t selected;     // 1 inside the current group selection
  int32_t node3;        // differential amplifiers only
  int32_t driver_kind;  // driver element: 0 default, 1 woofer .. 5 super tweeter
  int32_t inverted;     // driver and monitor marker: output taken inverted
  int32_t monitor_on;   // monitor marker: active trace point
  int32_t spare;
};
static_assert(sizeof(CadElementRecord) == 60);
static_assert(offsetof(CadElementRecord, type) == 16);
static_assert(offsetof(CadElementRecord, node1) == 20);
static_assert(offsetof(CadElementRecord, node2) == 24);
static_assert(offsetof(CadElementRecord, selected) == 36);
static_assert(offsetof(CadElementRecord, node3) == 40);
static_assert(offsetof(CadElementRecord, spare) == 56);

// One element's values: parameters (R ohm, L mH, C uF, ..., 11 delay ms, 14 state) and a
// 750-point complex transfer function on the frequency grid.
struct CadValueRecord {
  float parameters[kCadValueParameters];
  float transfer_real[kCadGridPoints];
  float transfer_imag[kCadGridPoints];
};
static_assert(sizeof(CadValueRecord) == kCadValueFloats * 4);
static_assert(offsetof(CadValueRecord, transfer_real) == 60);
static_assert(offsetof(CadValueRecord, transfer_imag) == 3060);

// Parameters 0..14 of a value record in a cleared slot.
inline constexpr float kCadValueDefaults[kCadValueParameters] = {
    1.0f,  10.0f,  0.1f, 3.0f, 2.0f, 100.0f, 1000.0f, 20000.0f,
    0.02f, 0.333f, 8.0f, 0.0f, 1.0f, 0.0f,   0.0f};

// A wire of the working table: drawn from (x1, y1) across to (x2, y1), then to (x2, y2).
struct CadWire {
  int32_t x1;
  int32_t y1;
  int32_t x2;
  int32_t y2;
  int32_t selection;  // 0 none, other codes for the move and group operations
  int32_t spare;
};
static_assert(sizeof(CadWire) == 24);

// A wire as an image stores it: the two ends only.
struct CadWireEnds {
  int32_t x1;
  int32_t y1;
  int32_t x2;
  int32_t y2;
};
static_assert(sizeof(CadWireEnds) == 16);

// A point of a net; x == 0 marks an empty slot.
struct CadJointPoint {
  int32_t x;
  int32_t y;
};

// 256 nets of up to 256 joined wire ends; row r is node number r.
struct CadJointTable {
  CadJointPoint rows[kCadMaxNets][kCadMaxNetPoints];
};
static_assert(sizeof(CadJointTable) == 524288);

// The schematic proper: counts, value records, wires, joints, element records and optimise
// flags. The project record embeds exactly this much of an image.
struct CircuitSchematicBlock {
  int32_t node_count;  // rows of the joint table in use
  int32_t element_count;
  int32_t wire_count;
  CadValueRecord values[kCadMaxElements];
  CadWireEnds wires[kCadMaxWires];
  CadJointTable joints;
  CadElementRecord elements[kCadMaxElements];
  int32_t optimize_flags[kCadMaxElements];  // 9999 fixed, 0 not selected, 1 selected
};
static_assert(sizeof(CircuitSchematicBlock) == 2096140);
static_assert(offsetof(CircuitSchematicBlock, node_count) == 0);
static_assert(offsetof(CircuitSchematicBlock, element_count) == 4);
static_assert(offsetof(CircuitSchematicBlock, wire_count) == 8);
static_assert(offsetof(CircuitSchematicBlock, values) == 12);
static_assert(offsetof(CircuitSchematicBlock, wires) == 1551372);
static_assert(offsetof(CircuitSchematicBlock, joints) == 1555468);
static_assert(offsetof(CircuitSchematicBlock, elements) == 2079756);
static_assert(offsetof(CircuitSchematicBlock, optimize_flags) == 2095116);

// The whole schematic in one block. Circuit files and undo images keep the tail after the
// ON flags at zero (the undo machinery uses two of its words); a driver record's copy keeps
// the filter and crossover designer settings there.
struct CircuitImage {
  CircuitSchematicBlock schematic;
  char node_texts[kCadNodeTexts][kCadNodeTextBytes];  // 2k "from", 2k + 1 "to" of slot k
  uint8_t reserved_a[24];
  int32_t slot_driver_kinds[kCadTraceSlots];  // 0..6 "Default" .. "Port"
  int32_t redo_valid;                         // undo images only; 0 in files
  int32_t slot_on_flags[kCadTraceSlots];
  int32_t saved_undo_depth;  // redo image only; 0 in files
  // Designer settings (driver record copy only).
  char filter_high_frequency[11];
  char filter_low_frequency[11];
  uint8_t reserved_b[2];
  int32_t designer_selections[4];  // crossover type and order, filter type and order
  char spare_text[11];
  uint8_t reserved_c[9];
  int32_t spare_words[20];
};
static_assert(std::is_standard_layout_v<CircuitImage>);
static_assert(std::is_trivially_copyable_v<CircuitImage>);
static_assert(sizeof(CircuitImage) == 2096612);
static_assert(offsetof(CircuitImage, node_texts) == 2096140);
static_assert(offsetof(CircuitImage, reserved_a) == 2096360);
static_assert(offsetof(CircuitImage, slot_driver_kinds) == 2096384);
static_assert(offsetof(CircuitImage, redo_valid) == 2096424);
static_assert(offsetof(CircuitImage, slot_on_flags) == 2096428);
static_assert(offsetof(CircuitImage, saved_undo_depth) == 2096468);
static_assert(offsetof(CircuitImage, filter_high_frequency) == 2096472);
static_assert(offsetof(CircuitImage, filter_low_frequency) == 2096483);
static_assert(offsetof(CircuitImage, designer_selections) == 2096496);
static_assert(offsetof(CircuitImage, spare_text) == 2096512);
static_assert(offsetof(CircuitImage, spare_words) == 2096532);

constexpr int64_t kCircuitImageSize = 2096612;  // bytes, also the size of a circuit file

// Writes the default parameters into a value record and zeroes its transfer function.
void SetDefaultCadValueRecord(CadValueRecord& record);
// The same for a record known to be all zero (just taken zero-filled): writes
// the parameters only, so the pages of its transfer function stay untouched.
void SetDefaultCadValueParameters(CadValueRecord& record);

// The empty schematic: counts 0, wires and joints 0, element records 0 with the three node
// words -1, optimise flags 0, every value record at its defaults.
void SetEmptyCircuitSchematic(CircuitSchematicBlock& block);

// Every pin and wire end a file may bring lies within +-kCadCoordinateLimit: the drawing plane
// is a window's client area shifted by at most 500 pixels, and a group's positions relative to
// its origin are as wide; the bound keeps the painters' and the paste's sums far from overflow.
constexpr int32_t kCadCoordinateLimit = 32000;

// A schematic image as a reader finds it, before anything is taken from it: the element
// records (slots, of which the first `element_count` are the elements), the wire ends (the first
// `wire_count` in use), the node count and, when `values` is set, the value records of every
// slot, of which the leading `value_floats` floats must be finite.
struct SchematicImageView {
  const CadElementRecord* elements = nullptr;
  int32_t element_slots = 0;
  int32_t element_count = 0;
  const CadWireEnds* wires = nullptr;
  int32_t wire_slots = 0;
  int32_t wire_count = 0;
  int32_t node_count = 0;
  const CadValueRecord* values = nullptr;
  int32_t value_floats = 0;
  // The value records whose parameters must lie in their element's ranges
  // (records/component_value_ranges.h): a schematic block's always, with or without `values`.
  const CadValueRecord* ranged_values = nullptr;
};

// A view of `element_count` elements in kCadMaxElements slots and `wire_count` of kCadMaxWires
// wire ends; node count 0 and no values until the caller sets them.
SchematicImageView ElementListView(const CadElementRecord* elements, int32_t element_count,
                                   const CadWireEnds* wires, int32_t wire_count);
// The view of a schematic block: its lists and node count, and with `values` its value
// records whole.
SchematicImageView SchematicBlockView(const CircuitSchematicBlock& schematic, bool values);

// The one check of every reader that brings elements into the schematic or the paste buffer:
// node count 0..256, element and wire counts within their slots, a type 1..32 inside the
// element count and below 1 past it (the solvers walk to the first type below 1, the editor
// counts), node words -1..255 in every slot, the pins of the elements (pin 3 of the three-pin
// types) and the wire ends in use within +-kCadCoordinateLimit, the checked values finite, and
// the ranged values of the elements inside their ranges ("Element 2 C 0 Out Of Range (1e-06-1e+06
// uF)"). Empty when the image may be taken, else the first fault, e.g. "Element Count 300 Out Of
// Range (0-256)", "Element 2 Type 0 Out Of Range (1-32)", "Element 3 Type 1 Past Element Count
// 2", "Element 1 Node Number 256 Out Of Range (-1-255)", "Element 1 Pin 2 Y 40000 Out Of Range
// (-32000-32000)", "Wire 4 End X -99999 Out Of Range (-32000-32000)", "Value Record 1 Point 0 Not
// Finite".
std::string CheckSchematicImage(const SchematicImageView& view);

// The schematic check of a template image (filter, crossover and reference templates keep the
// element, node and wire counts at bytes 0, 4 and 8): `rows` element rows of 60 bytes at
// `elements_at`, of which the leading `element_bytes` are taken (the rest 0), and `rows` wire
// rows at `wires_at`. Empty when the rows may enter the paste buffer or a network.
std::string CheckTemplateImage(const uint8_t* image, int32_t elements_at, int32_t element_bytes,
                               int32_t wires_at, int32_t rows);

// An empty schematic image: the schematic as above and every other byte of the image zero
// (node texts, kinds, ON flags, the two undo words and the tail).
void SetEmptyCircuitImage(CircuitImage& image);

}  // namespace kv
