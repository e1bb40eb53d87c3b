// Packing and unpacking over the walk of the component numbers.
#include "crossover/optimizer/optimizer_packing.h"

#include <cmath>

#include "store/cad_labels.h"
#include "store/cad_store.h"

namespace kv {

namespace {

// Packing, unpacking and the start check all pass through this test, so a skipped kind takes no
// variable and the values after it move up one.
bool PackingSkips(ComponentValueKind kind) {
  using K = ComponentValueKind;
  return kind == K::Driver || kind == K::NotImplemented || kind == K::VariableResistance ||
         kind == K::VariableInductance;
}

// A gain of -6 dB packs as about 0.501 and 0 dB as 1, so cuts also start above 0.
bool PackedInDecibels(ComponentValueKind kind) {
  return kind == ComponentValueKind::FilterGain || kind == ComponentValueKind::FilterShelfGain;
}

// Calls value(element record, entry, component number) for every number that packs, in order.
template <class Value>
void WalkPackedValues(Value value) {
  if (OptimizerValueRecords == nullptr) return;
  WalkComponentNumbers(
      [&](int32_t e, const ComponentValueEntry* entries, int32_t count, int32_t first) {
        // The bound is tested before the flag is read: an element with three values from number
        // 254 packs at most 254 and 255.
        for (int32_t k = 0; k < count && first + k < kComponentLabelCount; k++)
          if (ComponentOptimizeFlags[first + k] == kOptimizeOn && !PackingSkips(entries[k].kind))
            value(*OptimizerValueRecords[e], entries[k], first + k);
      });
}

float PackedValue(const CadValueRecord& record, const ComponentValueEntry& entry) {
  const float v = record.parameters[entry.parameter];
  return PackedInDecibels(entry.kind) ? std::pow(10.0f, v * 0.05f) : v;
}

}  // namespace

int32_t PackOptimizedValues(OptimizerState& state) {
  // Cleared before the null test, so a state without x ends with no variables.
  state.variables = 0;
  if (state.x == nullptr) return 0;
  WalkPackedValues([&](const CadValueRecord& record, const ComponentValueEntry& entry, int32_t) {
    state.x[state.variables++] = PackedValue(record, entry);
  });
  return 0;
}

int32_t UnpackOptimizedValues(const OptimizerState& state) {
  if (state.x == nullptr) return 0;
  int32_t cursor = 0;
  WalkPackedValues([&](CadValueRecord& record, const ComponentValueEntry& entry, int32_t) {
    // Leaves only the callback; the walk goes on, and values beyond the packed count keep what
    // they hold.
    if (cursor >= state.variables) return;
    const float x = state.x[cursor++];
    // A ratio of 0.5 returns as -6.02 dB; 0 would give minus infinity.
    record.parameters[entry.parameter] = PackedInDecibels(entry.kind) ? 20.0f * std::log10(x) : x;
  });
  return 0;
}

int32_t FirstNonPositivePick() {
  int32_t found = -1;
  WalkPackedValues([&](const CadValueRecord& record, const ComponentValueEntry& entry,
                       int32_t number) {
    // The negated comparison also catches NaN, and found < 0 keeps the first hit because the walk
    // cannot stop early.
    if (found < 0 && !(PackedValue(record, entry) > 0.0f)) found = number;
  });
  return found;
}

int32_t PackOptimizedValues() {
  return PackOptimizedValues(SharedOptimizerState());
}

int32_t UnpackOptimizedValues() {
  return UnpackOptimizedValues(SharedOptimizerState());
}

}  // namespace kv
