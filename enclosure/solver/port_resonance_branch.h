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

// A round port of the given radius (m) as each driver of a configuration sees it from its
// share of the box (share 1 for a single driver, 1/2 for a pair, 1/4 for four). The drivers
// share the whole box and its one port: the port's length is the whole port's, from the
// tuning Fb and the whole box volume (Helmholtz, less the end corrections), and each driver
// drives its share of the port's area, so its flow over that area is the port's air speed.
template <typename T>
struct SharedPort {
  T length;     // m, the whole port's
  T shareArea;  // m^2, the driver's share of the port's area
};

template <typename T>
SharedPort<T> PortOfShare(T radius, T shareVolume, T fb, T share) {
  const T dv = T(2) * radius;
  const T wholeVolume = shareVolume / share;
  return {(T(2354) * dv / (wholeVolume * fb * fb) - T(0.7311)) * dv + T(0.5) * radius,
          T(kPi) * radius * radius * share};
}

}  // namespace kv
