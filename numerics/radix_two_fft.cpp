// Bit reversal on the 1-based indices, then log2 N butterfly stages whose twiddle factor is
// advanced by complex multiplication, in single precision throughout.
#include "numerics/radix_two_fft.h"

#include <cmath>
#include <utility>

namespace kv {

int32_t ComputeRadixTwoFft(ComplexPair* a, int32_t n, int32_t direction) {
  int32_t j = 1;
  // Steps the reversed index by carrying from the top bit downward, so j is the partner of i. For
  // n = 8, j runs 1, 5, 3, 7, 2, 6, 4, and the j > i test swaps each pair just once (2 with 5, 4
  // with 7).
  for (int32_t i = 1; i < n; ++i) {
    if (j > i) std::swap(a[i], a[j]);
    int32_t m = n / 2;
    while (m >= 1 && j > m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
  int32_t stages = 0;
  for (int32_t k = n; k > 1; k /= 2) ++stages;
  const float sign = direction == kFftInverse ? 1.0f : -1.0f;
  const float pi = 3.14159265f;
  for (int32_t s = 1; s <= stages; ++s) {
    const int32_t le = 1 << s;
    const int32_t half = le / 2;
    float ur = 1.0f, ui = 0.0f;
    const float wr = std::cos(pi / float(half));
    const float wi = sign * std::sin(pi / float(half));
    for (int32_t jj = 1; jj <= half; ++jj) {
      for (int32_t i = jj; i <= n; i += le) {
        ComplexPair& p = a[i];
        ComplexPair& q = a[i + half];
        const float tr = ur * q.re - ui * q.im;
        const float ti = ur * q.im + ui * q.re;
        // q is written first because both results need the old p, which the next two lines
        // overwrite.
        q.re = p.re - tr;
        q.im = p.im - ti;
        p.re += tr;
        p.im += ti;
      }
      const float r = ur * wr - ui * wi;
      ui = ur * wi + ui * wr;
      ur = r;
    }
  }
  // Dividing by n here lets a forward run followed by an inverse one return the input, up to
  // rounding.
  if (direction == kFftInverse) {
    const float scale = 1.0f / float(n);
    for (int32_t i = 1; i <= n; ++i) {
      a[i].re *= scale;
      a[i].im *= scale;
    }
  }
  return 0;
}

}  // namespace kv
