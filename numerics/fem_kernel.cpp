// The finite-element matrix kernel. The partitioned inversions copy the four
// quarters of the row-pointer matrix into contiguous blocks, invert through
// the Schur complement and write the quarters back; all products run row by
// row over contiguous rows, each entry summed in float from index 0 upward.
// Nothing here allocates: the block workspace and the row buffers are static.
#include "numerics/fem_kernel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kv {

FeBlockWorkspaceStore FeBlockWorkspace;
FemElementWorkStore FemElementWork;

namespace {

constexpr char kMessageCaption[] = "Kelvanora Message";
constexpr int32_t kRowBuffer = kFeMaxOrder + 2;

std::atomic<FemWarningSink> warning_sink{nullptr};

void Warn(FemWarningOwner owner, const char* caption, const char* text) {
  if (FemWarningSink sink = warning_sink.load()) sink(owner, caption, text);
}

// Row buffers of the products (one solve at a time).
ComplexPair complex_row[kRowBuffer];
float real_row[kRowBuffer];

inline ComplexPair Mul(ComplexPair a, ComplexPair b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

int32_t HalfOrder(int32_t n) {
  return (n % 2 == 0) ? n / 2 : (n + 1) / 2;
}

// out[j] = sum over k < inner of a[k] x b(k)[j], for j < cols. b(k) returns
// row k of the right operand; out must not alias it.
template <class RowB>
void ComplexRowTimes(const ComplexPair* a, RowB b, int32_t inner, int32_t cols, ComplexPair* out) {
  for (int32_t j = 0; j < cols; j++) out[j] = {0.0f, 0.0f};
  for (int32_t k = 0; k < inner; k++) {
    const float ar = a[k].re, ai = a[k].im;
    const ComplexPair* bk = b(k);
    for (int32_t j = 0; j < cols; j++) {
      out[j].re += ar * bk[j].re - ai * bk[j].im;
      out[j].im += ar * bk[j].im + ai * bk[j].re;
    }
  }
}

template <class RowB>
void RealRowTimes(const float* a, RowB b, int32_t inner, int32_t cols, float* out) {
  for (int32_t j = 0; j < cols; j++) out[j] = 0.0f;
  for (int32_t k = 0; k < inner; k++) {
    const float ak = a[k];
    const float* bk = b(k);
    for (int32_t j = 0; j < cols; j++) out[j] += ak * bk[j];
  }
}

inline ComplexPair* CBlockRow(ComplexPair* block, int32_t r) {
  return block + r * kFeBlockSize;
}
inline float* RBlockRow(float* block, int32_t r) {
  return block + r * kFeBlockSize;
}

int32_t GaussJordanComplex(ComplexPair* x, int32_t h) {
  for (int32_t i = 0; i < h; i++) {
    ComplexPair* row_i = CBlockRow(x, i);
    const double pr = row_i[i].re, pi = row_i[i].im;
    double e = pr * pr + pi * pi;
    if (e < 1e-10) e = 1e-10;
    row_i[i] = {static_cast<float>(-pr / e), static_cast<float>(pi / e)};
    const ComplexPair d = row_i[i];
    for (int32_t j = 0; j < h; j++) {
      if (j != i) CBlockRow(x, j)[i] = Mul(CBlockRow(x, j)[i], d);
    }
    for (int32_t j = 0; j < h; j++) {
      if (j == i) continue;
      ComplexPair* row_j = CBlockRow(x, j);
      const float fr = row_j[i].re, fi = row_j[i].im;
      for (int32_t k = 0; k < h; k++) {
        if (k == i) continue;
        row_j[k].re += fr * row_i[k].re - fi * row_i[k].im;
        row_j[k].im += fr * row_i[k].im + fi * row_i[k].re;
      }
    }
    for (int32_t j = 0; j < h; j++) {
      if (j != i) row_i[j] = Mul(row_i[j], d);
    }
  }
  return 0;
}

// The sweep shared by the real blocks and the Jacobian; x has row stride
// `stride`. A pivot with |p| < min_pivot (compared in double) ends it with 1.
int32_t GaussJordanReal(float* x, int32_t stride, int32_t h, double min_pivot, bool exact_zero) {
  for (int32_t i = 0; i < h; i++) {
    float* row_i = x + i * stride;
    const double p = row_i[i];
    if (exact_zero ? p == 0.0 : std::fabs(p) < min_pivot) return 1;
    const float c = -1.0f / row_i[i];
    row_i[i] = c;
    for (int32_t j = 0; j < h; j++) {
      if (j != i) x[j * stride + i] *= c;
    }
    for (int32_t j = 0; j < h; j++) {
      if (j == i) continue;
      float* row_j = x + j * stride;
      const float f = row_j[i];
      for (int32_t k = 0; k < i; k++) row_j[k] += f * row_i[k];
      for (int32_t k = i + 1; k < h; k++) row_j[k] += f * row_i[k];
    }
    for (int32_t j = 0; j < h; j++) {
      if (j != i) row_i[j] *= c;
    }
  }
  return 0;
}

}  // namespace

void SetFemWarningSink(FemWarningSink sink) {
  warning_sink.store(sink);
}

int32_t GaussJordanComplexBlockA(int32_t h) {
  return GaussJordanComplex(FeBlockWorkspace.P, h);
}
int32_t GaussJordanComplexBlockD(int32_t h) {
  return GaussJordanComplex(FeBlockWorkspace.S, h);
}

int32_t GaussJordanRealBlockA(int32_t h) {
  return GaussJordanReal(FeBlockWorkspace.RA, kFeBlockSize, h, 1e-9, false);
}
int32_t GaussJordanRealBlockD(int32_t h) {
  return GaussJordanReal(FeBlockWorkspace.RD, kFeBlockSize, h, 1e-9, false);
}

int32_t InvertJacobian3x3(int32_t size) {
  float* x = &FemElementWork.Jacobian[0][0];
  if (GaussJordanReal(x, 8, size, 0.0, true) != 0) return 1;
  for (int32_t i = 0; i < size; i++)
    for (int32_t j = 0; j < size; j++)
      FemElementWork.Jacobian[i][j] = -FemElementWork.Jacobian[i][j];
  return 0;
}

int32_t InvertComplexMatrixPartitioned(RoomFemMatrices& fem, int32_t n) {
  if (n < 1 || n > kFeMaxOrder) return 1;
  ComplexPair** m = fem.SystemMatrix;
  FeBlockWorkspaceStore& ws = FeBlockWorkspace;

  for (int32_t i = 0; i <= n + 1; i++) {
    m[i][n] = {0.0f, 0.0f};
    m[n][i] = {0.0f, 0.0f};
  }
  for (int32_t i = n; i <= n + 1; i++) {
    m[i][i] = {static_cast<float>(0.001 + (std::rand() % 10) * 1e-5), 0.0f};
  }

  const int32_t h = HalfOrder(n);
  const size_t row_bytes = sizeof(ComplexPair) * h;
  for (int32_t i = 0; i < h; i++) {
    std::memcpy(CBlockRow(ws.P, i), m[i], row_bytes);
    std::memcpy(CBlockRow(ws.Q, i), m[i] + h, row_bytes);
    std::memcpy(CBlockRow(ws.R, i), m[h + i], row_bytes);
    std::memcpy(CBlockRow(ws.S, i), m[h + i] + h, row_bytes);
    std::memset(CBlockRow(ws.T, i), 0, row_bytes);
    std::memset(CBlockRow(ws.U, i), 0, row_bytes);
  }

  GaussJordanComplexBlockA(h);  // P = -A^-1
  auto rows_of = [](ComplexPair* block) {
    return [block](int32_t k) -> const ComplexPair* { return CBlockRow(block, k); };
  };
  for (int32_t i = 0; i < h; i++)  // T = R x P = -C A^-1
    ComplexRowTimes(CBlockRow(ws.R, i), rows_of(ws.P), h, h, CBlockRow(ws.T, i));
  for (int32_t i = 0; i < h; i++) {  // S = D - C A^-1 B
    ComplexRowTimes(CBlockRow(ws.T, i), rows_of(ws.Q), h, h, complex_row);
    ComplexPair* s = CBlockRow(ws.S, i);
    for (int32_t j = 0; j < h; j++) {
      s[j].re += complex_row[j].re;
      s[j].im += complex_row[j].im;
    }
  }
  GaussJordanComplexBlockD(h);  // S = -(Schur complement)^-1
  for (int32_t i = 0; i < h; i++) {
    const ComplexPair* s = CBlockRow(ws.S, i);
    ComplexPair* out = m[h + i] + h;
    for (int32_t j = 0; j < h; j++) out[j] = {-s[j].re, -s[j].im};
  }
  for (int32_t i = 0; i < h; i++) {  // bottom left = -(S x T)
    ComplexRowTimes(CBlockRow(ws.S, i), rows_of(ws.T), h, h, complex_row);
    ComplexPair* out = m[h + i];
    for (int32_t j = 0; j < h; j++) out[j] = {-complex_row[j].re, -complex_row[j].im};
  }
  for (int32_t i = 0; i < h; i++)  // U = P x Q = -A^-1 B
    ComplexRowTimes(CBlockRow(ws.P, i), rows_of(ws.Q), h, h, CBlockRow(ws.U, i));
  for (int32_t i = 0; i < h; i++) {  // top right = -(U x S); U = top right
    ComplexRowTimes(CBlockRow(ws.U, i), rows_of(ws.S), h, h, complex_row);
    ComplexPair* out = m[i] + h;
    for (int32_t j = 0; j < h; j++) out[j] = {-complex_row[j].re, -complex_row[j].im};
  }
  for (int32_t i = 0; i < h; i++) std::memcpy(CBlockRow(ws.U, i), m[i] + h, row_bytes);
  for (int32_t i = 0; i < h; i++) {  // top left = U x T - P
    ComplexRowTimes(CBlockRow(ws.U, i), rows_of(ws.T), h, h, complex_row);
    const ComplexPair* p = CBlockRow(ws.P, i);
    ComplexPair* out = m[i];
    for (int32_t j = 0; j < h; j++)
      out[j] = {complex_row[j].re - p[j].re, complex_row[j].im - p[j].im};
  }
  return 0;
}

int32_t InvertRealMatrixPartitioned(RoomFemMatrices& fem, int32_t n) {
  if (n < 1 || n > kFeMaxOrder) return 1;
  float** hm = fem.H;
  FeBlockWorkspaceStore& ws = FeBlockWorkspace;
  const int32_t h = HalfOrder(n);
  const size_t row_bytes = sizeof(float) * h;

  for (int32_t i = 0; i < h; i++) {
    std::memcpy(RBlockRow(ws.RA, i), hm[i], row_bytes);
    std::memcpy(RBlockRow(ws.RD, i), hm[h + i] + h, row_bytes);
  }

  char text[64];
  int32_t code = GaussJordanRealBlockA(h);
  if (code >= 1) {
    std::snprintf(text, sizeof text, "Error, Invert_A1( n ),  %d", code);
    Warn(FemWarningOwner::Frame, kMessageCaption, text);
    return 1;
  }
  auto block_rows = [](float* block) {
    return [block](int32_t k) -> const float* { return RBlockRow(block, k); };
  };
  auto top_right_rows = [hm, h](int32_t k) -> const float* { return hm[k] + h; };

  for (int32_t i = 0; i < h; i++)  // R1 = C x RA = -C A^-1
    RealRowTimes(hm[h + i], block_rows(ws.RA), h, h, RBlockRow(ws.R1, i));
  for (int32_t i = 0; i < h; i++)  // R2 = R1 x B
    RealRowTimes(RBlockRow(ws.R1, i), top_right_rows, h, h, RBlockRow(ws.R2, i));
  for (int32_t i = 0; i < h; i++) {  // RD = D - C A^-1 B
    float* rd = RBlockRow(ws.RD, i);
    const float* r2 = RBlockRow(ws.R2, i);
    for (int32_t j = 0; j < h; j++) rd[j] += r2[j];
  }

  code = GaussJordanRealBlockD(h);
  if (code >= 1) {
    std::snprintf(text, sizeof text, "Error, Invert_D( n ),  %d", code);
    Warn(FemWarningOwner::Frame, kMessageCaption, text);
    return 1;
  }

  // Bottom left = RD x (-R1).
  for (int32_t i = 0; i < h; i++) {
    const float* rd = RBlockRow(ws.RD, i);
    float* out = hm[h + i];
    for (int32_t j = 0; j < h; j++) out[j] = 0.0f;
    for (int32_t k = 0; k < h; k++) {
      const float a = rd[k];
      const float* r1 = RBlockRow(ws.R1, k);
      for (int32_t j = 0; j < h; j++) out[j] += a * -r1[j];
    }
  }
  // R2 = RA x (-B) = A^-1 B, B still in the top-right quarter.
  for (int32_t i = 0; i < h; i++) {
    const float* ra = RBlockRow(ws.RA, i);
    float* out = RBlockRow(ws.R2, i);
    for (int32_t j = 0; j < h; j++) out[j] = 0.0f;
    for (int32_t k = 0; k < h; k++) {
      const float a = ra[k];
      const float* b = hm[k] + h;
      for (int32_t j = 0; j < h; j++) out[j] += a * -b[j];
    }
  }
  for (int32_t i = 0; i < h; i++)  // top right = R2 x RD
    RealRowTimes(RBlockRow(ws.R2, i), block_rows(ws.RD), h, h, hm[i] + h);
  for (int32_t i = 0; i < h; i++) {  // RA = RA - top right x R1
    RealRowTimes(hm[i] + h, block_rows(ws.R1), h, h, real_row);
    float* ra = RBlockRow(ws.RA, i);
    for (int32_t j = 0; j < h; j++) ra[j] -= real_row[j];
  }
  for (int32_t i = 0; i < h; i++) {
    const float* ra = RBlockRow(ws.RA, i);
    const float* rd = RBlockRow(ws.RD, i);
    float* top = hm[i];
    float* bottom = hm[h + i] + h;
    for (int32_t j = 0; j < h; j++) {
      top[j] = -ra[j];
      bottom[j] = -rd[j];
    }
  }
  return 0;
}

int32_t MultiplyMatricesBlockedA(RoomFemMatrices& fem, int32_t rows, int32_t inner, int32_t cols) {
  float** h = fem.H;
  for (int32_t i = 0; i < rows; i++)
    RealRowTimes(
        fem.K[i], [h](int32_t k) -> const float* { return h[k]; }, inner, cols, fem.W1[i]);
  return 0;
}

int32_t MultiplyMatricesBlockedB(RoomFemMatrices& fem, int32_t rows, int32_t inner, int32_t cols) {
  float** w1 = fem.W1;
  for (int32_t i = 0; i < rows; i++)
    RealRowTimes(
        fem.H[i], [w1](int32_t k) -> const float* { return w1[k]; }, inner, cols, fem.W2[i]);
  return 0;
}

int32_t MultiplyRealMatrixVector(RoomFemMatrices& fem, int32_t rows, int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    const float* row = fem.H[i];
    float sum = 0.0f;
    for (int32_t j = 0; j < cols; j++) sum += row[j] * fem.SourceVector[j];
    fem.Pressure[i] = sum;
  }
  return 0;
}

int32_t MultiplyComplexMatrixRealVector(RoomFemMatrices& fem, int32_t rows, int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    const ComplexPair* row = fem.SystemMatrix[i];
    ComplexPair sum{0.0f, 0.0f};
    for (int32_t j = 0; j < cols; j++) {
      sum.re += row[j].re * fem.SourceVector[j];
      sum.im += row[j].im * fem.SourceVector[j];
    }
    fem.ComplexResult[i] = sum;
  }
  return 0;
}

int32_t MultiplyComplexMatrixComplexVector(RoomFemMatrices& fem, int32_t rows, int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    const ComplexPair* row = fem.SystemMatrix[i];
    ComplexPair sum{0.0f, 0.0f};
    for (int32_t j = 0; j < cols; j++) {
      const ComplexPair p = Mul(row[j], fem.ComplexSource[j]);
      sum.re += p.re;
      sum.im += p.im;
    }
    fem.ComplexResult[i] = sum;
  }
  return 0;
}

float CholeskyDotProduct(int32_t lo, int32_t hi, int32_t a, int32_t b, float** p, float** q) {
  float sum = 0.0f;
  for (int32_t k = lo; k <= hi; k++) sum += p[k][a] * q[k][b];
  return sum;
}

void CholeskyDecompose(float** p, int32_t n) {
  float dmax = 0.0f;
  for (int32_t i = 0; i < n; i++) dmax = std::max(dmax, p[i][i]);
  const float threshold = static_cast<float>(1e-8 * dmax);
  for (int32_t i = 0; i < n; i++) {
    const float b = p[i][i] - CholeskyDotProduct(0, i - 1, i, i, p, p);
    // Written so that a NaN pivot stops as well.
    if (!(b > threshold)) return;
    p[i][i] = std::sqrt(b);
    for (int32_t j = i + 1; j < n; j++)
      p[i][j] = (p[i][j] - CholeskyDotProduct(0, i - 1, j, i, p, p)) / p[i][i];
  }
}

void NormalizeEigenvectorColumns(float** p, int32_t rows, int32_t first, int32_t last) {
  for (int32_t c = first; c < last; c++) {
    float largest = 0.0f;
    for (int32_t r = 0; r < rows; r++) {
      if (std::fabs(p[r][c]) > std::fabs(largest)) largest = p[r][c];
    }
    if (largest == 0.0f) continue;
    for (int32_t r = 0; r < rows; r++) p[r][c] /= largest;
  }
}

float Pythag(float a, float b) {
  const float absa = std::fabs(a), absb = std::fabs(b);
  if (absa > absb) {
    const float q = absb / absa;
    return absa * std::sqrt(1.0f + q * q);
  }
  if (absb == 0.0f) return 0.0f;
  const float q = absa / absb;
  return absb * std::sqrt(1.0f + q * q);
}

void HouseholderTridiagonalize(float** a, int32_t n, float* d, float* e) {
  for (int32_t i = n; i >= 2; i--) {
    const int32_t l = i - 1;
    float h = 0.0f, scale = 0.0f;
    if (l > 1) {
      for (int32_t k = 1; k <= l; k++) scale += std::fabs(a[i][k]);
      if (scale == 0.0f) {
        e[i] = a[i][l];
      } else {
        for (int32_t k = 1; k <= l; k++) {
          a[i][k] /= scale;
          h += a[i][k] * a[i][k];
        }
        float f = a[i][l];
        float g = f >= 0.0f ? -std::sqrt(h) : std::sqrt(h);
        e[i] = scale * g;
        h -= f * g;
        a[i][l] = f - g;
        f = 0.0f;
        for (int32_t j = 1; j <= l; j++) {
          a[j][i] = a[i][j] / h;
          g = 0.0f;
          for (int32_t k = 1; k <= j; k++) g += a[j][k] * a[i][k];
          for (int32_t k = j + 1; k <= l; k++) g += a[k][j] * a[i][k];
          e[j] = g / h;
          f += e[j] * a[i][j];
        }
        const float hh = f / (h + h);
        for (int32_t j = 1; j <= l; j++) {
          f = a[i][j];
          e[j] = g = e[j] - hh * f;
          for (int32_t k = 1; k <= j; k++) a[j][k] -= (f * e[k] + g * a[i][k]);
        }
      }
    } else {
      e[i] = a[i][l];
    }
    d[i] = h;
  }
  d[1] = 0.0f;
  e[1] = 0.0f;
  for (int32_t i = 1; i <= n; i++) {
    const int32_t l = i - 1;
    if (d[i] != 0.0f) {
      for (int32_t j = 1; j <= l; j++) {
        float g = 0.0f;
        for (int32_t k = 1; k <= l; k++) g += a[i][k] * a[k][j];
        for (int32_t k = 1; k <= l; k++) a[k][j] -= g * a[k][i];
      }
    }
    d[i] = a[i][i];
    a[i][i] = 1.0f;
    for (int32_t j = 1; j <= l; j++) a[j][i] = a[i][j] = 0.0f;
  }
}

void TridiagonalQLImplicit(float* d, float* e, int32_t n, float** z) {
  for (int32_t i = 2; i <= n; i++) e[i - 1] = e[i];
  e[n] = 0.0f;
  for (int32_t l = 1; l <= n; l++) {
    int32_t iter = 0;
    int32_t m;
    do {
      for (m = l; m <= n - 1; m++) {
        const float dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
        if (static_cast<float>(std::fabs(e[m]) + dd) == dd) break;
      }
      if (m != l) {
        if (iter == kQlIterationLimit) return;
        if (iter++ == 30) {
          Warn(FemWarningOwner::FemModelWindow, nullptr, "Too many iterations");
        }
        float g = static_cast<float>((d[l + 1] - d[l]) / (2.0 * e[l]));
        float r = Pythag(g, 1.0f);
        g = d[m] - d[l] + e[l] / (g + (g >= 0.0f ? std::fabs(r) : -std::fabs(r)));
        float s = 1.0f, c = 1.0f, p = 0.0f;
        int32_t i;
        for (i = m - 1; i >= l; i--) {
          float f = s * e[i];
          const float b = c * e[i];
          e[i + 1] = (r = Pythag(f, g));
          if (r == 0.0f) {
            d[i + 1] -= p;
            e[m] = 0.0f;
            break;
          }
          s = f / r;
          c = g / r;
          g = d[i + 1] - p;
          r = static_cast<float>((d[i] - g) * s + 2.0 * c * b);
          d[i + 1] = g + (p = s * r);
          g = c * r - b;
          for (int32_t k = 1; k <= n; k++) {
            f = z[k][i + 1];
            z[k][i + 1] = s * z[k][i] + c * f;
            z[k][i] = c * z[k][i] - s * f;
          }
        }
        if (r == 0.0f && i >= l) continue;
        d[l] -= p;
        e[l] = g;
        e[m] = 0.0f;
      }
    } while (m != l);
  }
}

int32_t SetGaussPoints2x2x2() {
  constexpr float g = 0.57735026f;
  constexpr float kXi[8] = {-g, g, g, -g, -g, g, g, -g};
  constexpr float kEta[8] = {-g, -g, g, g, -g, -g, g, g};
  constexpr float kZeta[8] = {-g, -g, -g, -g, g, g, g, g};
  for (int32_t p = 0; p < 8; p++) {
    FemElementWork.GaussPoints[0][p] = kXi[p];
    FemElementWork.GaussPoints[1][p] = kEta[p];
    FemElementWork.GaussPoints[2][p] = kZeta[p];
    for (int32_t w = 3; w < 6; w++) FemElementWork.GaussPoints[w][p] = 1.0f;
  }
  return 0;
}

int32_t ComputeBrickShapeDerivatives(int32_t i) {
  // Node j of the reference brick sits at (+-1, +-1, +-1) in the same order
  // as the Gauss points.
  constexpr float kNodeXi[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
  constexpr float kNodeEta[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
  constexpr float kNodeZeta[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  FemElementWorkStore& w = FemElementWork;
  const float xi = w.GaussPoints[0][i], eta = w.GaussPoints[1][i], zeta = w.GaussPoints[2][i];
  for (int32_t j = 0; j < 8; j++) {
    const float a = 1.0f + xi * kNodeXi[j];
    const float b = 1.0f + eta * kNodeEta[j];
    const float c = 1.0f + zeta * kNodeZeta[j];
    w.ShapeDerivatives[0][j] = kNodeXi[j] * b * c / 8.0f;
    w.ShapeDerivatives[1][j] = kNodeEta[j] * a * c / 8.0f;
    w.ShapeDerivatives[2][j] = kNodeZeta[j] * a * b / 8.0f;
  }
  for (int32_t k = 0; k < 3; k++) {
    for (int32_t c = 0; c < 3; c++) {
      float sum = 0.0f;
      for (int32_t j = 0; j < 8; j++) sum += w.ShapeDerivatives[k][j] * w.NodeCoordinates[j][c];
      w.Jacobian[k][c] += sum;
    }
  }
  return 0;
}

}  // namespace kv
