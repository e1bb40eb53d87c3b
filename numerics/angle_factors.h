// The angle factors the curves and the models share. They are the program's
// own, not the exact ones: the stored phases were made with 57.288 degrees a
// radian and the plots keep that scale. The models' 2 pi is the exact one of
// numerics/constants.h.
#pragma once

#include "numerics/constants.h"

namespace kv {

inline constexpr double kCurveDegreesPerRadian = 57.288;
inline constexpr double kCurveRadiansPerDegree = 0.01745566261695294;  // 1 / 57.288
// One turn of a phase in the curves' scale: 2 pi x 57.288, 359.95 "degrees". A curve in that
// scale wraps by this much, not by 360: unwrapping it by 360 leaves 0.05 at every wrap.
inline constexpr double kPhaseTurn = kExactTwoPi * kCurveDegreesPerRadian;

}  // namespace kv
