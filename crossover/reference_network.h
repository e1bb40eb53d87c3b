// The reference filter network that the built-in filter library's reference generators fill
// and the super-component's sub-network solve reads, with the generator inputs that the
// super-component precomputation borrows. Element rows are in the CadElementRecord layout
// (15 words), value rows hold the 15 parameters; both tables are the global store's
// ReferenceNetworkElements and ReferenceNetworkValues.
#pragma once

#include <cstdint>

#include "crossover/circuit_image.h"

namespace kv {

// Words of an element row.
constexpr int32_t kRowType = 4;
constexpr int32_t kRowNode1 = 5;
constexpr int32_t kRowNode2 = 6;
constexpr int32_t kRowNode3 = 10;
constexpr int32_t kRowDriverKind = 11;

extern int32_t ReferenceNetworkNodeCount;   // nets of the generated filter
extern int32_t ReferenceNetworkOutputNode;  // the net whose voltage is the filter's output

// The generators' alignment, type and cut-off texts ("4500.0" and "450.0" at start-up).
struct ReferenceFilterSettingsRecord {
  int32_t alignment;
  int32_t filter_type;
  char low_pass[kCadNodeTextBytes];
  char high_pass[kCadNodeTextBytes];
};
extern ReferenceFilterSettingsRecord ReferenceFilterSettings;

// The generator inputs shared with the filter selector: Ro(active) ohm, Co(active) uF, Qo and
// R(load) ohm.
struct FilterDesignInputsRecord {
  float ro_active;
  float co_active;
  float qo;
  float r_load;
};
extern FilterDesignInputsRecord FilterDesignInputs;

// Reference generators: each builds its alignment's filter for the settings above into the
// reference network and returns 0, or shows its own warning and returns non-zero.
int32_t GenerateAllPassReference();
int32_t GenerateBesselReference();
int32_t GenerateBullockReference();
int32_t GenerateButterworthReference();
int32_t GenerateLinkwitzReference();
int32_t GenerateButterworthTypeReference();
int32_t GenerateBesselTypeReference();
int32_t GenerateButterworthQoReference();

}  // namespace kv
