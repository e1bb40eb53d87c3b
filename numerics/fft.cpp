// Radix-8 complex FFT on bit-reversed input. Every stage is a decimation-in-
// frequency sweep in bit-reversed index order: the butterflies of a block are
// the same for all blocks and its outputs are rotated by powers of one angle
// per block, read from the table in bit-reversed block order. The negative
// direction conjugates the input while it is permuted, runs the same stages
// and conjugates again in its last stage.
#include "numerics/fft.h"

#include <cmath>

namespace kv {

FftWorkAreas SharedFftWorkAreas;

namespace {

bool IsSupportedSize(int32_t n) {
  return n >= 4 && (n & (n - 1)) == 0;
}

// Fills ip[0 .. m-1] with the float offsets of the bit-reversed points of the
// first row; returns m and the remaining length l.
void BuildBitReversalTable(int32_t n, int32_t* ip, int32_t& m, int32_t& l) {
  ip[0] = 0;
  l = n;
  m = 1;
  while ((m << 3) < l) {
    l >>= 1;
    for (int32_t j = 0; j < m; j++) ip[m + j] = ip[j] + l;
    m <<= 1;
  }
}

inline void SwapPoints(float* a, int32_t i, int32_t k) {
  const float xr = a[i], xi = a[i + 1];
  a[i] = a[k];
  a[i + 1] = a[k + 1];
  a[k] = xr;
  a[k + 1] = xi;
}

inline void SwapPointsConj(float* a, int32_t i, int32_t k) {
  const float xr = a[i], xi = -a[i + 1];
  a[i] = a[k];
  a[i + 1] = -a[k + 1];
  a[k] = xr;
  a[k + 1] = xi;
}

inline void Store(float* a, int32_t j, float re, float im, bool conj) {
  a[j] = re;
  a[j + 1] = conj ? -im : im;
}

inline void StoreRotated(float* a, int32_t j, float re, float im, float wr, float wi) {
  a[j] = wr * re - wi * im;
  a[j + 1] = wr * im + wi * re;
}

// The eight points a[j + p l], p = 0..7, hold a block's bit-reversed inputs;
// they receive its positive-direction 8-point transform in natural order,
// output p rotated by wk[p-1] when kRotated, conjugated when kConj.
template <bool kRotated, bool kConj>
inline void Butterfly8(float* a, int32_t j, int32_t l, float wn4r, const float* wk) {
  const int32_t j1 = j + l, j2 = j1 + l, j3 = j2 + l, j4 = j3 + l, j5 = j4 + l, j6 = j5 + l,
                j7 = j6 + l;
  float x0r = a[j] + a[j1], x0i = a[j + 1] + a[j1 + 1];
  float x1r = a[j] - a[j1], x1i = a[j + 1] - a[j1 + 1];
  float x2r = a[j2] + a[j3], x2i = a[j2 + 1] + a[j3 + 1];
  float x3r = a[j2] - a[j3], x3i = a[j2 + 1] - a[j3 + 1];
  const float y0r = x0r + x2r, y0i = x0i + x2i;
  const float y2r = x0r - x2r, y2i = x0i - x2i;
  const float y1r = x1r - x3i, y1i = x1i + x3r;
  const float y3r = x1r + x3i, y3i = x1i - x3r;
  x0r = a[j4] + a[j5];
  x0i = a[j4 + 1] + a[j5 + 1];
  x1r = a[j4] - a[j5];
  x1i = a[j4 + 1] - a[j5 + 1];
  x2r = a[j6] + a[j7];
  x2i = a[j6 + 1] + a[j7 + 1];
  x3r = a[j6] - a[j7];
  x3i = a[j6 + 1] - a[j7 + 1];
  const float y4r = x0r + x2r, y4i = x0i + x2i;
  const float y6r = x0r - x2r, y6i = x0i - x2i;
  float tr = x1r - x3i, ti = x1i + x3r;
  const float y5r = wn4r * (tr - ti), y5i = wn4r * (tr + ti);
  tr = x1r + x3i;
  ti = x1i - x3r;
  const float y7r = wn4r * (tr - ti), y7i = wn4r * (tr + ti);

  const float o0r = y0r + y4r, o0i = y0i + y4i;
  const float o4r = y0r - y4r, o4i = y0i - y4i;
  const float o2r = y2r - y6i, o2i = y2i + y6r;
  const float o6r = y2r + y6i, o6i = y2i - y6r;
  const float o1r = y1r + y5r, o1i = y1i + y5i;
  const float o5r = y1r - y5r, o5i = y1i - y5i;
  const float o3r = y3r - y7i, o3i = y3i + y7r;
  const float o7r = y3r + y7i, o7i = y3i - y7r;
  if constexpr (kRotated) {
    a[j] = o0r;
    a[j + 1] = o0i;
    StoreRotated(a, j1, o1r, o1i, wk[0], wk[1]);
    StoreRotated(a, j2, o2r, o2i, wk[2], wk[3]);
    StoreRotated(a, j3, o3r, o3i, wk[4], wk[5]);
    StoreRotated(a, j4, o4r, o4i, wk[6], wk[7]);
    StoreRotated(a, j5, o5r, o5i, wk[8], wk[9]);
    StoreRotated(a, j6, o6r, o6i, wk[10], wk[11]);
    StoreRotated(a, j7, o7r, o7i, wk[12], wk[13]);
  } else {
    Store(a, j, o0r, o0i, kConj);
    Store(a, j1, o1r, o1i, kConj);
    Store(a, j2, o2r, o2i, kConj);
    Store(a, j3, o3r, o3i, kConj);
    Store(a, j4, o4r, o4i, kConj);
    Store(a, j5, o5r, o5i, kConj);
    Store(a, j6, o6r, o6i, kConj);
    Store(a, j7, o7r, o7i, kConj);
  }
}

// One radix-8 stage of span l floats over blocks of 8 l floats. Block b > 0
// is rotated by powers of the angle in table pair 2b; pair 2b + 1 holds twice
// that angle, and the higher powers follow from the angle-sum identities.
void Radix8Stage(int32_t n, int32_t l, float* a, const float* w) {
  const float wn4r = w[2];
  const int32_t block = l << 3;
  for (int32_t j = 0; j < l; j += 2) Butterfly8<false, false>(a, j, l, wn4r, nullptr);
  int32_t k1 = 0;
  for (int32_t k = block; k < n; k += block) {
    k1 += 4;
    const float wk1r = w[k1], wk1i = w[k1 + 1];
    const float wk2r = w[k1 + 2], wk2i = w[k1 + 3];
    const float wk3r = wk1r - 2 * wk2i * wk1i, wk3i = 2 * wk2i * wk1r - wk1i;
    const float wk4r = 1 - 2 * wk2i * wk2i, wk4i = 2 * wk2i * wk2r;
    const float wk5r = wk3r - 2 * wk4i * wk1i, wk5i = 2 * wk4i * wk1r - wk3i;
    const float wk6r = wk2r - 2 * wk4i * wk2i, wk6i = 2 * wk4i * wk2r - wk2i;
    const float wk7r = wk1r - 2 * wk4i * wk3i, wk7i = 2 * wk4i * wk3r - wk1i;
    const float wk[14] = {wk1r, wk1i, wk2r, wk2i, wk3r, wk3i, wk4r,
                          wk4i, wk5r, wk5i, wk6r, wk6i, wk7r, wk7i};
    for (int32_t j = k; j < k + l; j += 2) Butterfly8<true, false>(a, j, l, wn4r, wk);
  }
}

template <bool kConj>
void Radix4Last(int32_t l, float* a) {
  for (int32_t j = 0; j < l; j += 2) {
    const int32_t j1 = j + l, j2 = j1 + l, j3 = j2 + l;
    const float x0r = a[j] + a[j1], x0i = a[j + 1] + a[j1 + 1];
    const float x1r = a[j] - a[j1], x1i = a[j + 1] - a[j1 + 1];
    const float x2r = a[j2] + a[j3], x2i = a[j2 + 1] + a[j3 + 1];
    const float x3r = a[j2] - a[j3], x3i = a[j2 + 1] - a[j3 + 1];
    Store(a, j, x0r + x2r, x0i + x2i, kConj);
    Store(a, j2, x0r - x2r, x0i - x2i, kConj);
    Store(a, j1, x1r - x3i, x1i + x3r, kConj);
    Store(a, j3, x1r + x3i, x1i - x3r, kConj);
  }
}

template <bool kConj>
void Radix2Last(int32_t l, float* a) {
  for (int32_t j = 0; j < l; j += 2) {
    const int32_t j1 = j + l;
    const float x0r = a[j] + a[j1], x0i = a[j + 1] + a[j1 + 1];
    const float x1r = a[j] - a[j1], x1i = a[j + 1] - a[j1 + 1];
    Store(a, j, x0r, x0i, kConj);
    Store(a, j1, x1r, x1i, kConj);
  }
}

void PositiveButterflies(int32_t n, float* a, const float* w) {
  int32_t l = 2;
  if (n >= 16) {
    Radix8Stage(n, 2, a, w);
    l = 16;
    while ((l << 3) <= n) {
      Radix8Stage(n, l, a, w);
      l <<= 3;
    }
  }
  if ((l << 1) < n) {
    Radix4Last<false>(l, a);
  } else if ((l << 1) == n) {
    Radix2Last<false>(l, a);
  }
}

void NegativeButterflies(int32_t n, float* a, const float* w) {
  int32_t l = 2;
  if (n > 16) {
    Radix8Stage(n, 2, a, w);
    l = 16;
    while ((l << 3) < n) {
      Radix8Stage(n, l, a, w);
      l <<= 3;
    }
  }
  if ((l << 2) < n) {
    const float wn4r = w[2];
    for (int32_t j = 0; j < l; j += 2) Butterfly8<false, true>(a, j, l, wn4r, nullptr);
  } else if ((l << 2) == n) {
    Radix4Last<true>(l, a);
  } else {
    Radix2Last<true>(l, a);
  }
}

}  // namespace

void BitReverseFft(int32_t n, int32_t* ip, float* a) {
  int32_t m, l;
  BuildBitReversalTable(n, ip, m, l);
  const int32_t m2 = 2 * m;
  if ((m << 3) == l) {
    for (int32_t k = 0; k < m; k++) {
      for (int32_t j = 0; j < k; j++) {
        int32_t j1 = 2 * j + ip[k];
        int32_t k1 = 2 * k + ip[j];
        SwapPoints(a, j1, k1);
        j1 += m2;
        k1 += 2 * m2;
        SwapPoints(a, j1, k1);
        j1 += m2;
        k1 -= m2;
        SwapPoints(a, j1, k1);
        j1 += m2;
        k1 += 2 * m2;
        SwapPoints(a, j1, k1);
      }
      const int32_t j1 = 2 * k + m2 + ip[k];
      SwapPoints(a, j1, j1 + m2);
    }
  } else {
    for (int32_t k = 1; k < m; k++) {
      for (int32_t j = 0; j < k; j++) {
        const int32_t j1 = 2 * j + ip[k];
        const int32_t k1 = 2 * k + ip[j];
        SwapPoints(a, j1, k1);
        SwapPoints(a, j1 + m2, k1 + m2);
      }
    }
  }
}

void BitReverseConjFft(int32_t n, int32_t* ip, float* a) {
  int32_t m, l;
  BuildBitReversalTable(n, ip, m, l);
  const int32_t m2 = 2 * m;
  if ((m << 3) == l) {
    for (int32_t k = 0; k < m; k++) {
      for (int32_t j = 0; j < k; j++) {
        int32_t j1 = 2 * j + ip[k];
        int32_t k1 = 2 * k + ip[j];
        SwapPointsConj(a, j1, k1);
        j1 += m2;
        k1 += 2 * m2;
        SwapPointsConj(a, j1, k1);
        j1 += m2;
        k1 -= m2;
        SwapPointsConj(a, j1, k1);
        j1 += m2;
        k1 += 2 * m2;
        SwapPointsConj(a, j1, k1);
      }
      // The diagonal: two points stay, the middle pair is exchanged.
      int32_t k1 = 2 * k + ip[k];
      a[k1 + 1] = -a[k1 + 1];
      const int32_t j1 = k1 + m2;
      k1 = j1 + m2;
      SwapPointsConj(a, j1, k1);
      k1 += m2;
      a[k1 + 1] = -a[k1 + 1];
    }
  } else {
    a[1] = -a[1];
    a[m2 + 1] = -a[m2 + 1];
    for (int32_t k = 1; k < m; k++) {
      for (int32_t j = 0; j < k; j++) {
        const int32_t j1 = 2 * j + ip[k];
        const int32_t k1 = 2 * k + ip[j];
        SwapPointsConj(a, j1, k1);
        SwapPointsConj(a, j1 + m2, k1 + m2);
      }
      const int32_t k1 = 2 * k + ip[k];
      a[k1 + 1] = -a[k1 + 1];
      a[k1 + m2 + 1] = -a[k1 + m2 + 1];
    }
  }
}

void MakeFftTwiddles(int32_t nw, int32_t* ip, float* w) {
  ip[0] = nw;
  ip[1] = 1;
  if (nw <= 2) return;
  const int32_t nwh = nw >> 1;
  const float delta = static_cast<float>(std::atan(1.0) / nwh);
  w[0] = 1;
  w[1] = 0;
  w[nwh] = static_cast<float>(std::cos(static_cast<double>(delta) * nwh));
  w[nwh + 1] = w[nwh];
  if (nwh <= 2) return;
  for (int32_t j = 2; j < nwh; j += 2) {
    const double angle = static_cast<double>(delta) * j;
    const float x = static_cast<float>(std::cos(angle));
    const float y = static_cast<float>(std::sin(angle));
    w[j] = x;
    w[j + 1] = y;
    w[nw - j] = y;
    w[nw - j + 1] = x;
  }
  for (int32_t j = nwh - 2; j >= 2; j -= 2) {
    w[nwh + j] = w[2 * j];
    w[nwh + j + 1] = w[2 * j + 1];
  }
  BitReverseFft(nw, ip + 2, w);
}

void ComplexFft(int32_t n, int32_t isgn, float* a, int32_t* ip, float* w) {
  if (!IsSupportedSize(n)) return;
  if (n > (ip[0] << 2)) MakeFftTwiddles(n >> 2, ip, w);
  if (isgn >= 0) {
    BitReverseFft(n, ip + 2, a);
    PositiveButterflies(n, a, w);
    const float scale = static_cast<float>(2.0 / n);
    for (int32_t i = 0; i < n; i++) a[i] = scale * a[i];
  } else {
    BitReverseConjFft(n, ip + 2, a);
    NegativeButterflies(n, a, w);
  }
}

}  // namespace kv
