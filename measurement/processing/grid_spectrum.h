// From a spectrum to the 750-point frequency grid of the plots: the one
// mapping of every conversion of both measurement pages, phase unwrapping in
// the curves' scale and the plain moving-average smoothing of the
// measurement conversions.
#pragma once

#include <cstdint>
#include <limits>

#include "numerics/angle_factors.h"
#include "store/global_store.h"

namespace kv {

using GridPairs = float[kGridPoints][2];

// What a grid point at or above the mapping's top frequency holds.
enum class GridAboveTop : int32_t {
  Keep,        // what the grid held
  Fill,        // GridMapping::fill
  RealAt1kHz,  // the real value of the first point at or above 1 kHz, + j0 (the reference pass)
};

struct GridMapping {
  double topHz = std::numeric_limits<double>::infinity();
  GridAboveTop above = GridAboveTop::Keep;
  float fill[2] = {0.0f, 0.0f};
  // The highest bin read (at most n/2 - 1); a point above it holds that bin. -1: n/2 - 1.
  int32_t lastBin = -1;
  // The windowed samples the spectrum is the transform of, x[j] = samples[j] window[j] for
  // j < count (none when null). With them a point where the grid is finer than the bins
  // reads the transform of x at its own frequency instead of a chord between two bins.
  const float* samples = nullptr;
  const float* window = nullptr;
  int32_t count = 0;
};

// The spectrum (n bins of (re, im) pairs, df = rate / n) read at every grid
// frequency f[j] itself, j = 0..749, below the mapping's top. At c = f[j]/df
// bins, with s half a grid step in bins, the mean of the spectrum linearly
// interpolated at c - m .. c + m in steps of one bin, m = min(trunc(s), 2):
// plain interpolation where the grid is finer than the bins (or, given the
// windowed samples, their transform at f[j] itself), the mean of up to five
// bins where a step spans bins, centred on f[j] either way so that a slope
// of the spectrum does not move the point. Both pages' SPL,
// impedance, harmonic and channel-difference conversions read the grid this
// way, so that one device measured on both gives one curve.
void SpectrumOntoGrid(const float* spectrum, int32_t n, double rate, const GridMapping& mapping,
                      GridPairs& grid);
// The same into 750 interleaved (re, im) pairs.
void SpectrumOntoGrid(const float* spectrum, int32_t n, double rate, const GridMapping& mapping,
                      float* pairs);

// Half a turn in the curves' scale: the unwrap threshold that never takes a
// real step of less than half a turn for a wrap.
inline constexpr float kHalfPhaseTurn = float(kPhaseTurn / 2.0);

// Unwraps 750 values of a phase in the curves' scale (atan2 x 57.288): a
// step of more than `t` between neighbours is taken as a wrap of one turn,
// kPhaseTurn. `out` may be `p`.
void UnwrapPhaseDegrees(const float* p, float t, float* out);
inline void UnwrapGridPhase(float* phase, float threshold = kHalfPhaseTurn) {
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
