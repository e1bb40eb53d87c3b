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
// The sum runs on plain doubles, the same products in the same order as complex arithmetic
// would take them: the test programs build unoptimised, where every std::complex operator is a
// call, and the callers sweep long tap sets over hundreds of frequencies.
inline Cd RealisedWithoutDesignDelay(const std::vector<double>& taps, double f, double rate) {
  const Cd step = std::exp(Cd(0.0, -2.0 * kPi * f / rate));
  const double step_re = step.real(), step_im = step.imag();
  double sum_re = 0.0, sum_im = 0.0, turn_re = 1.0, turn_im = 0.0;
  const double* t = taps.data();
  const size_t count = taps.size();
  for (size_t n = 0; n < count; n++) {
    sum_re += t[n] * turn_re;
    sum_im += t[n] * turn_im;
    const double re = turn_re * step_re - turn_im * step_im;
    turn_im = turn_re * step_im + turn_im * step_re;
    turn_re = re;
  }
  return Cd(sum_re, sum_im) * std::exp(Cd(0.0, 2.0 * kPi * f * 100.0 / rate));
}

}  // namespace kv::solver_test
