// pi and 2 pi, exact to the precision of the type. Every physical computation (an angular
// frequency w = 2 pi f, a wave number, a piston's area, a turn of phase) takes them from here.
#pragma once

#include <numbers>

namespace kv {

inline constexpr double kExactPi = std::numbers::pi;
inline constexpr double kExactTwoPi = 2.0 * std::numbers::pi;
inline constexpr float kExactPiF = std::numbers::pi_v<float>;
inline constexpr float kExactTwoPiF = 2.0f * std::numbers::pi_v<float>;
// A degree of a geometric angle (a microphone's direction, a polar angle) in radians.
inline constexpr double kExactRadiansPerDegree = std::numbers::pi / 180.0;

}  // namespace kv
