// From a spectrum to the 750-point frequency grid of the plots: the average
// of the bins between two grid points, phase unwrapping and the plain
// moving-average smoothing of the measurement conversions.
#pragma once

#include <cstdint>

#include "store/global_store.h"

namespace kv {

using GridPairs = float[kGridPoints][2];

enum class GridAveraging : int32_t {
  Plain,
  // Points at or above the top take the real part of the first point at or
  // above 1 kHz (the reference pass of the SPL conversion).
  ReferenceAt1kHz,
  // 747 is copied to 748 before the ends are filled (the impedance
  // measurement pass).
  ImpedanceMeasurement,
};

// For grid point j = 1..749: the complex mean of bins trunc(f[j-1]/df) ..
// trunc(f[j]/df) (at most six bins, none beyond `bMax`; an empty range
// repeats the previous mean) when f[j] < fTop, else 0 (or the 1 kHz rule);
// then point 749 = 748 and point 0 = 1. `spectrum` holds (re, im) pairs,
// df = rate / n. Points whose value is not written keep what `grid` held.
void AverageSpectrumOntoGrid(const float* spectrum, int32_t n, double rate, double fTop,
                             double bMax, GridAveraging rule, GridPairs& grid);

// Unwraps degrees in place: a step of more than `threshold` between
// neighbours is taken as a wrap of 360; point 0 takes the value of point 1.
void UnwrapGridPhase(float* phase, float threshold);

// The mean over j - h .. j + h for j = h .. 749 - h; the points below h take
// the value at h, those above 749 - h the value at 749 - h.
void SmoothGridValues(float* values, int32_t h);

// The smoothing half-width of a smoothing index: 5, 4, 3, 2, 1, 0.
inline int32_t GridSmoothingHalfWidth(int32_t smoothing) {
  return smoothing < 0 ? 5 : smoothing > 5 ? 0 : 5 - smoothing;
}

}  // namespace kv
