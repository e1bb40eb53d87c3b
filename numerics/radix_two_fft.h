// The small in-place radix-2 transform of the distortion estimate: decimation in time over a
// buffer of complex pairs addressed from 1, so that a caller can keep a sample 0 in front of
// the transformed block.
#pragma once

#include <cstdint>

#include "numerics/solver_kernel.h"

namespace kv {

enum FftDirection : int32_t {
  kFftForward = 0,  // X(m) = sum x(n) e^(-j 2 pi m n / N), not scaled
  kFftInverse = 1,  // x(n) = (1/N) sum X(m) e^(+j 2 pi m n / N)
};

// Transforms elements[1..n] in place (x(k) in element k + 1); elements[0] is not touched. n is
// a power of two, at least 2; any direction other than kFftInverse runs forward. Returns 0.
int32_t ComputeRadixTwoFft(ComplexPair* elements, int32_t n, int32_t direction);

}  // namespace kv
