// The packing of the picked component values into the search's variables and back: one walk of
// the component numbers (cad_labels.h), the same numbering the component list and the value list
// show. A number packs only while its flag is exactly 1 and its value can be optimised (never a
// driver, a variable part or an alignment without an implementation); numbers from 256 on never
// pack. The values come from the optimizers' working copy (OptimizerValueRecords); the
// filter-module gains kept in dB travel as amplitude ratios 10^(dB / 20).
#pragma once

#include <cstdint>

#include "store/optimizer_state.h"

namespace kv {

// Rebuilds state.x[0 .. n-1] and state.variables = n from the picked values. Returns 0.
int32_t PackOptimizedValues(OptimizerState& state);
int32_t PackOptimizedValues();
// Writes state.x back into the working copy in the same walk (a dB gain as 20 log10). Returns 0.
int32_t UnpackOptimizedValues(const OptimizerState& state);
int32_t UnpackOptimizedValues();
// The component number of the first value that would pack at or below 0 (or as no number),
// which the search cannot start from; -1 when every one is above 0.
int32_t FirstNonPositivePick();

}  // namespace kv
