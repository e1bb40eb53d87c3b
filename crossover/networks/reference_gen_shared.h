// What several reference generators share: the Bessel type groups.
#pragma once

#include <cstdint>

#include "crossover/networks/reference_generators.h"
#include "crossover/solver/reference_network.h"

namespace kv {

// The groups of the Bessel, Bessel-Type and Butterworth-Type validation.
const ReferenceGroups& BesselReferenceGroups();

}  // namespace kv
