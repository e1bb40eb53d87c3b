// The program's one complex FFT: in place, single precision, radix 8, on a
// power-of-two number of interleaved (re, im) float pairs, with caller-owned
// work areas (bit-reversal scratch and a cosine/sine table that is built on
// first use and rebuilt only when a larger transform comes), and the shared
// pair of work areas that most callers use.
#pragma once

#include <cstdint>

namespace kv {

// ComplexFft(n, isgn, a, ip, w)
//   n    number of floats = 2 x points; a power of two, at least 4. Other sizes
//        are refused (the call returns with `a` untouched).
//   isgn < 0:  X[k] = sum_j x[j] exp(-2 pi i j k / N), unscaled (forward).
//   isgn >= 0: X[k] = (1/N) sum_j x[j] exp(+2 pi i j k / N) (inverse); the
//        factor is applied as (2.0f / n) * a[i] after the butterflies.
//   a    n floats, a[2k] real and a[2k+1] imaginary part of point k; in/out,
//        natural order on both sides.
//   ip   ip[0] = size nw of the table in `w` (0 = none), ip[1] = 1 once a table
//        exists, ip[2..] scratch rewritten on every call; needs at least
//        2 + sqrt(n / 2) entries.
//   w    the table: at least n / 4 floats.
// A table built for nw serves every transform with n <= 4 * nw; a larger n
// rebuilds it (trigonometric functions run only then), it is never shrunk.
// No allocation. One pair (ip, w) must not serve two transforms at once.
void ComplexFft(int32_t n, int32_t isgn, float* a, int32_t* ip, float* w);

// Builds the table for transforms of up to 4 * nw floats: ip[0] = nw,
// ip[1] = 1, w[0 .. nw-1] the cosine/sine pairs in bit-reversed order.
void MakeFftTwiddles(int32_t nw, int32_t* ip, float* w);

// Bit-reversal permutation of the n / 2 complex points of `a`; `ip` is the
// scratch part of the work area (ip + 2 of ComplexFft's `ip`). The Conj
// variant also negates every imaginary part exactly once.
void BitReverseFft(int32_t n, int32_t* ip, float* a);
void BitReverseConjFft(int32_t n, int32_t* ip, float* a);

// The shared work areas: large enough for the largest transform of the
// program, 1,048,576 floats (524,288 points). Static storage, so they start
// zero-filled and the first call builds the table.
constexpr int32_t kFftWorkIntCount = 655360;
constexpr int32_t kFftTableFloatCount = 655360;
constexpr int32_t kFftMaxFloats = 1048576;

struct FftWorkAreas {
  int32_t ip[kFftWorkIntCount];
  float w[kFftTableFloatCount];
};

// User-interface thread only (see ComplexFft on sharing a pair).
extern FftWorkAreas SharedFftWorkAreas;

}  // namespace kv
