// The program's one complex FFT: in place, single precision, on a power-of-two
// number of interleaved (re, im) float pairs. FFTW computes it, with one plan
// per size, direction and alignment (numerics/fft_plans.h); the caller-owned
// work areas of the interface stay, unused.
#pragma once

#include <cstdint>

#include "numerics/fft_plans.h"

namespace kv {

// ComplexFft(n, isgn, a, ip, w)
//   n    number of floats = 2 x points; a power of two, at least 4. Other sizes
//        are refused (the call returns with `a` untouched).
//   isgn < 0:  X[k] = sum_j x[j] exp(-2 pi i j k / N), unscaled (forward).
//   isgn >= 0: X[k] = (1/N) sum_j x[j] exp(+2 pi i j k / N) (inverse); the
//        factor is applied as (2.0f / n) * a[i] after the transform.
//   a    n floats, a[2k] real and a[2k+1] imaginary component of point k; in/out,
//        natural order on both sides; any float alignment.
//   ip, w  the work areas callers hand on; neither read nor written (the
//        library keeps its tables inside its plans).
// The first call for a size and direction makes the plan: from measured
// wisdom when there is some for it, else by FFTW_ESTIMATE; either way no
// measurement runs, so it takes microseconds to a few milliseconds and never
// touches `a`. While plan measurement is on (StartFftPlanMeasurement), an
// estimated plan is measured in the background and replaces it for later
// calls. Calls after the first neither lock nor wait, and allocate nothing
// beyond what FFTW's execution of the plan itself does. Any thread may call
// it; two calls may run at once on different arrays.
void ComplexFft(int32_t n, int32_t isgn, float* a, int32_t* ip, float* w);

// The inverse transform of ComplexFft (isgn >= 0) without the factor: for a
// caller that applies it as it reads the result, as (2.0f / n) * a[i], which
// is the float ComplexFft would have stored. Same refusals and planning.
void ComplexFftInverseUnscaled(int32_t n, float* a);

// Real transforms of `points` reals (a power of two, at least 2) between two
// arrays that do not overlap. Forward: the reals of `in` to the half spectrum
// X[k] = sum_j x[j] exp(-2 pi i j k / N), k = 0..points/2, in `out` as
// (re, im) pairs (points + 2 floats), unscaled; the bins are those of
// ComplexFft on the same reals. Inverse: the half spectrum in `in` (destroyed)
// to N times the reals of the inverse in `out` (no 1/N). Other sizes are
// refused.
void RealFftForward(int32_t points, const float* in, float* out);
void RealFftInverseUnscaled(int32_t points, float* in, float* out);

// The shared work areas that callers pass on, sized for the largest transform
// of the program, 1,048,576 floats (524,288 points). Static storage.
constexpr int32_t kFftWorkIntCount = 655360;
constexpr int32_t kFftTableFloatCount = 655360;
constexpr int32_t kFftMaxFloats = 1048576;

struct FftWorkAreas {
  int32_t ip[kFftWorkIntCount];
  float w[kFftTableFloatCount];
};

extern FftWorkAreas SharedFftWorkAreas;

}  // namespace kv
