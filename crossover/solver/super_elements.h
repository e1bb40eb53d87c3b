// Super-component tables: before a solve, every super-component ("T" block, type 27) gets its
// 750-point complex transfer (value record words 15..1514) from the built-in filter its
// alignment names, solved as a sub-network in ReferenceNetwork, or a flat table for a "Delay
// Element"; an imported target keeps its table. A refused element stops the solve instead of
// leaving it a stale table.
#pragma once

#include <cstdint>

#include "records/circuit_image.h"
#include "crossover/schematic/filter_codes.h"
#include "crossover/solver/reference_network.h"

namespace kv {

constexpr int32_t kSuperElementLimit = 214;  // longest element list the precomputation takes

// 0: every table is ready. 1 after one warning: an alignment the super-component does not
// offer ("Option Not Implemented In Super-Element"), a list longer than 214 elements ("Too
// Many Elements In Schematic"), a generator that refused its inputs (its own message), or a
// singular sub-network ("Please reconnect network differently 0" or "1"). The callers stop on
// 1. The reference filter settings are as before the call on every path.
int32_t PrecomputeSuperElements();

// Solves ReferenceNetwork at the 750 grid points and stores its output node's voltage as the
// transfer table of element `element`. 0, or 1 after its warning (a value CheckReferenceNetlist
// refuses, a singular sub-network or a point that is no finite number, or one too large for
// the workspace); the table then stays as it was.
int32_t SolveSuperElementNetwork(int32_t element);

// ---- Shared with the zoom tables ----------------------------------------------------------
// The generator a super-component of an alignment code builds with, null for the codes handled
// without one (and while no generators are installed).
ReferenceGenerator SuperComponentGeneratorOf(int32_t alignment);
// The alignments a super-component does not offer (7..11 and 13).
bool SuperAlignmentRefused(int32_t alignment);
// Sets the generator inputs from a super-component's parameters (Ro, Co, Qo, R(load) 8 ohm,
// the cut-off texts, filter type and alignment) and returns its alignment code; a parameter
// that is no number in the int range gives code -1. The caller saves and restores the inputs.
int32_t LoadSuperComponentInputs(const float* params);
// Solves ReferenceNetwork at the 750 frequencies of `grid` and stores its output node's voltage
// as `record`'s transfer table; 0, or 1 after its warning, as SolveSuperElementNetwork.
int32_t SolveReferenceNetworkInto(CadValueRecord& record, const float* grid);

}  // namespace kv
