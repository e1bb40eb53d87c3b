// ComplexFft on FFTW (single precision): the plan of the size, direction and
// alignment class (numerics/fft_plans.cpp), run on the caller's array, and
// the 1/N of the inverse.
#include "numerics/fft.h"

#include <fftw3.h>

namespace kv {

FftWorkAreas SharedFftWorkAreas;

namespace {

// The inverse's 1/N, a pass of its own after the library's: at small sizes it
// is a tenth of the call, so it is also built for the wider vector units and
// the widest the processor has is chosen at the first inverse transform. Each
// product is one rounding whatever the width, so all give the same floats.
// (Chosen by a call rather than by a load-time resolver, which would run
// before a sanitizer's runtime is ready.)
[[gnu::always_inline]] inline void ScaleLoop(float* a, int32_t n, float scale) {
  for (int32_t i = 0; i < n; i++) a[i] = scale * a[i];
}
[[gnu::target("avx512f")]] void ScaleAvx512(float* a, int32_t n, float scale) {
  ScaleLoop(a, n, scale);
}
[[gnu::target("avx2")]] void ScaleAvx2(float* a, int32_t n, float scale) {
  ScaleLoop(a, n, scale);
}
void ScaleBaseline(float* a, int32_t n, float scale) {
  ScaleLoop(a, n, scale);
}

using ScaleFunction = void (*)(float*, int32_t, float);

ScaleFunction WidestScale() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return ScaleAvx512;
  if (__builtin_cpu_supports("avx2")) return ScaleAvx2;
  return ScaleBaseline;
}

void Scale(float* a, int32_t n, float scale) {
  static const ScaleFunction chosen = WidestScale();
  chosen(a, n, scale);
}

}  // namespace

void ComplexFft(int32_t n, int32_t isgn, float* a, int32_t* ip, float* w) {
  if (n < 4 || (n & (n - 1)) != 0) return;
  const int32_t points = n / 2;
  const bool inverse = isgn >= 0;
  fftwf_complex* data = reinterpret_cast<fftwf_complex*>(a);
  fftwf_execute_dft(FftPlanFor(points, inverse, a), data, data);
  if (inverse) Scale(a, n, static_cast<float>(2.0 / n));
}

void ComplexFftInverseUnscaled(int32_t n, float* a) {
  if (n < 4 || (n & (n - 1)) != 0) return;
  fftwf_complex* data = reinterpret_cast<fftwf_complex*>(a);
  fftwf_execute_dft(FftPlanFor(n / 2, true, a), data, data);
}

void RealFftForward(int32_t points, const float* in, float* out) {
  if (points < 2 || (points & (points - 1)) != 0) return;
  fftwf_execute_dft_r2c(RealFftPlanFor(points, false, in, out), const_cast<float*>(in),
                        reinterpret_cast<fftwf_complex*>(out));
}

void RealFftInverseUnscaled(int32_t points, float* in, float* out) {
  if (points < 2 || (points & (points - 1)) != 0) return;
  fftwf_execute_dft_c2r(RealFftPlanFor(points, true, in, out),
                        reinterpret_cast<fftwf_complex*>(in), out);
}

}  // namespace kv
