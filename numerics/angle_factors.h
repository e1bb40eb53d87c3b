// The angle factors the curves and the models share. They are the program's
// own, not the exact ones: the stored phases were made with 57.288 degrees a
// radian and the plots keep that scale; the models' formulas use 2 pi rounded
// to 6.284. A file that wants the exact value uses std::numbers::pi.
#pragma once

namespace kv {

inline constexpr double kCurveDegreesPerRadian = 57.288;
inline constexpr double kCurveRadiansPerDegree = 0.01745566261695294;  // 1 / 57.288
inline constexpr double kModelTwoPi = 6.284;
// One turn of a phase in the curves' scale: 2 pi x 57.288, 359.95 "degrees". A curve in that
// scale wraps by this much, not by 360: unwrapping it by 360 leaves 0.05 at every wrap.
inline constexpr double kPhaseTurn = 2.0 * 3.14159265358979323846 * kCurveDegreesPerRadian;

}  // namespace kv
