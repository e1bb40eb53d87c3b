// What the network solves' tests of the real-time filters share: a fourth-order
// Linkwitz-Riley 2-way drawn with loudspeaker elements, and the response a designed link
// realises.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include "crossover/schematic/tests/reference_circuits.h"

namespace kv::solver_test {

// Fourth-order Linkwitz-Riley 2-way at 2 kHz into two loudspeaker elements: the low-pass ladder
// 1.273 mH, 6.63 uF, 0.424 mH, 4.97 uF to net 3, and its high-pass dual to net 5.
inline const std::vector<CircuitPart> kLr4TwoWay2k = {{15, -1, 1},
                                                      {5, 1, 2, {{0, 0.01f}, {1, 1.273f}}},
                                                      {3, 2, 0, {{2, 6.63f}}},
                                                      {5, 2, 3, {{0, 0.01f}, {1, 0.424f}}},
                                                      {3, 3, 0, {{2, 4.97f}}},
                                                      {14, 3, 0},
                                                      {4, 1, 4, {{2, 4.97f}}},
                                                      {5, 4, 0, {{0, 0.01f}, {1, 0.955f}}},
                                                      {4, 4, 5, {{2, 14.94f}}},
                                                      {5, 5, 0, {{0, 0.01f}, {1, 1.274f}}},
                                                      {14, 5, 0},
                                                      {18, 0, -1}};

// The DTFT of a link's taps at f (sample rate `rate`) with the design's 100 samples taken out.
inline Cd RealisedWithoutDesignDelay(const std::vector<double>& taps, double f, double rate) {
  Cd sum = 0.0;
  const Cd step = std::exp(Cd(0.0, -2.0 * kPi * f / rate));
  Cd turn = 1.0;
  for (double t : taps) {
    sum += t * turn;
    turn *= step;
  }
  return sum * std::exp(Cd(0.0, 2.0 * kPi * f * 100.0 / rate));
}

}  // namespace kv::solver_test
