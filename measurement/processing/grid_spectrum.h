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
  // Points at or above the top take the real value of the first point at or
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

// Unwraps 750 degrees: a step of more than `t` between neighbours is taken
// as a wrap of 360; out[0] = out[1]. `out` may be `p`.
void UnwrapPhaseDegrees(const float* p, float t, float* out);
inline void UnwrapGridPhase(float* phase, float threshold) {
  UnwrapPhaseDegrees(phase, threshold, phase);
}

// The mean over j - m .. j + m for j = m .. 749 - m; the points below m take
// the value at m, those above 749 - m the value at 749 - m. `out` may not be
// `in`; SmoothGridValues smooths in place.
void SmoothGridCurve(const float* in, int32_t m, float* out);
void SmoothGridValues(float* values, int32_t h);

// The reference correction of the SPL conversions: with r the reference
// level raised to 1e-4 dB where lower and R its largest value, R - r at the
// points below `fTop` and 0 from `fTop` on.
void ReferenceLevelCorrection(const float* referenceDb, double fTop, float* correction);

// The smoothing half-width of a smoothing index: 5, 4, 3, 2, 1, 0.
inline int32_t GridSmoothingHalfWidth(int32_t smoothing) {
  return smoothing < 0 ? 5 : smoothing > 5 ? 0 : 5 - smoothing;
}

}  // namespace kv
