// Passive ladders drawn along one line: the input terminal (row 0) on the left, series parts
// on the line, shunt branches hanging down to one ground rail, the load resistor as the last
// shunt branch with its top the output of driver slot 1.
#pragma once

#include <cstdint>
#include <vector>

#include "records/circuit_image.h"
#include "tools/templates/template_builder.h"

namespace kvtpl {

struct Step {
  int32_t row;
  bool shunt;
  int32_t type;
};

// Element kinds of the ladders.
inline Step SeriesL(int32_t row) {
  return {row, false, kv::kCadSeriesLRH};
}
inline Step SeriesC(int32_t row) {
  return {row, false, kv::kCadCapacitorH};
}
inline Step SeriesRlc(int32_t row) {
  return {row, false, kv::kCadSeriesLRCH};
}
inline Step ShuntL(int32_t row) {
  return {row, true, kv::kCadSeriesLRV};
}
inline Step ShuntC(int32_t row) {
  return {row, true, kv::kCadCapacitorV};
}
inline Step ShuntRl(int32_t row) {
  return {row, true, kv::kCadParallelRLV};
}
inline Step ShuntRlc(int32_t row) {
  return {row, true, kv::kCadParallelRLCV};
}
// A series L-C to ground (a trap).
inline Step ShuntSeriesRlc(int32_t row) {
  return {row, true, kv::kCadSeriesLRCV};
}
inline Step Load(int32_t row) {
  return {row, true, kv::kCadResistorV};
}

// Draws the ladder `steps` (drawing order; the last step is the load, stored as 8 ohm) after
// the input terminal of row 0, with a ground symbol for each of `grounds` on the rail, into a
// new filter template `name`.
void Ladder(TemplateSet& set, const char* name, const std::vector<Step>& steps,
            const std::vector<int32_t>& grounds);

}  // namespace kvtpl
