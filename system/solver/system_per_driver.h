// The system multiplot and driver-type curves: the crossover's multiplot routine over the
// system history and the system solvers.
#pragma once

#include <cstdint>

namespace kv {

// The "Exclude System" option of the system plot control: the crossover page's own option, the
// two pages editing one setting.
extern int32_t& SystemExcludeSystem;

// One response and impedance solve per switched-on slot, then the combined system; `store` is
// the response solves' store flag. The ON flags are restored on every way out; the first
// refusal ends the run (one box). 0, or 1 after a refusal.
int32_t SolveSystemPerDriver(int32_t store);

// The impedance, impedance phase and PPDR of the nominated driver records into the system
// history (plot modes 3 and 8). The argument is not read. 0.
int32_t ComputeSystemDriverTypeCurves(int32_t spare);

}  // namespace kv
