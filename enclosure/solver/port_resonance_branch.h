// The pipe-resonance branch of a port that the two-chamber line box and the impedance models
// of the vented band-pass and line boxes put in parallel with the lumped port: resistance
// Rap (1 + 0.002 w), reactance rho c tan(w Lv / c) / Sv + 1 / (w Cv), with Cv = Lv Sv /
// (rho 344^2) the compliance of the port's air.
#pragma once

#include <cmath>

#include "enclosure/solver/member_skeleton.h"

namespace kv {

template <typename T>
T PortResonanceResistance(T rap, T w) {
  return rap * (T(1) + T(0.002) * w);
}

// The air volume of the port enters the reactance with a plus sign, +1/(w Cv), where a
// compliance in series would give -1/(w Cv). The models are built on the plus sign; this is
// the one place that holds it.
template <typename T>
T PortResonanceReactance(T w, T c, T portLength, T portArea, T portCompliance) {
  constexpr T kVolumeTermSign = T(1);
  return T(kAirDensity) * c * std::tan(w * portLength / c) / portArea +
         kVolumeTermSign / (w * portCompliance);
}

}  // namespace kv
