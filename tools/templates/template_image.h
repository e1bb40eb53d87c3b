// The byte image of a template file: node numbers traced from the drawing with the
// schematic's own net tracing, the checks that keep a template loadable, and the layout of
// the 82,976-byte filter and 83,056-byte crossover files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/templates/template_builder.h"

namespace kvtpl {

constexpr int32_t kFilterTemplateBytes = 82976;
constexpr int32_t kCrossoverTemplateBytes = 83056;

// Offsets of the filter layout; a crossover file has 80 more bytes of node texts, so every
// field after the texts lies 80 bytes later.
constexpr int32_t kOffsetElementCount = 0;
constexpr int32_t kOffsetNodeCount = 4;
constexpr int32_t kOffsetWireCount = 8;
constexpr int32_t kOffsetNodeTexts = 12;
constexpr int32_t kNodeTextBytes = 10;
constexpr int32_t kFilterOffsetWires = 32;
constexpr int32_t kFilterOffsetValues = 2080;
constexpr int32_t kFilterOffsetElements = 75296;
constexpr int32_t kCrossoverShift = 80;

struct EncodedTemplate {
  std::vector<uint8_t> bytes;
  int32_t node_count = 0;
  std::vector<int32_t> node1, node2, node3;  // traced nodes per element row
  std::string node_texts[10];
};

// Traces and lays out `t`. Returns "" and fills `out`, or the first problems found (one per
// line): a description error, counts above the rows, a pin on no wire end, a net that only
// one pin touches, an element whose pins share a net, no input terminal or several, no
// ground, a driver text on no net or on a ground net. Uses the global store's schematic
// tables (allocating them when needed) and leaves them holding the template's drawing.
std::string EncodeTemplate(const Template& t, EncodedTemplate* out);

}  // namespace kvtpl
