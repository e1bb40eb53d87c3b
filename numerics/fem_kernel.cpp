// The finite-element matrix kernel. Inversions, Cholesky and the symmetric
// eigen-solver copy the row-pointer matrices into static column-major work
// arrays, call LAPACK (OpenBLAS) there and copy the results back only when
// they are sound; the products run row by row over contiguous rows, each
// entry summed in float from index 0 upward. Nothing here allocates.
#include "numerics/fem_kernel.h"

#include <complex>
#define lapack_complex_float std::complex<float>
#define lapack_complex_double std::complex<double>
#include <cblas.h>
#include <lapacke.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace kv {

FeBlockWorkspaceStore& FeBlockWorkspace() {
  static auto* store = static_cast<FeBlockWorkspaceStore*>(std::calloc(1, sizeof(FeBlockWorkspaceStore)));
  if (store == nullptr) std::abort();
  return *store;
}
FemElementWorkStore FemElementWork;

namespace {

using ComplexFloat = std::complex<float>;

constexpr char kMessageCaption[] = "Kelvanora Message";
constexpr size_t kSquare = size_t{kFeMaxOrder} * kFeMaxOrder;
constexpr int32_t kWorkPerColumn = 128;  // room for the blocked algorithms' panels

// Column-major work of the LAPACK calls, for orders up to kFeMaxOrder (one
// solve at a time, like FeBlockWorkspace).
struct LapackWorkStore {
  float a[kSquare];  // the matrix being factorised; Q of the reduction
  float b[kSquare];  // eigenvectors of the tridiagonal matrix; blocks B and C
  float c[kSquare];  // product of the eigenvectors
  ComplexFloat z[kSquare];
  float work[1 + 4 * kFeMaxOrder + kSquare];  // sstedc needs 1 + 4n + n^2
  ComplexFloat cwork[kWorkPerColumn * kFeMaxOrder];
  ComplexFloat rhs[kFeMaxOrder];
  lapack_int ipiv[kFeMaxOrder];
  lapack_int iwork[3 + 5 * kFeMaxOrder];
  float d[kFeMaxOrder], e[kFeMaxOrder], tau[kFeMaxOrder];
};
// Taken at the first solve, like FeBlockWorkspace (some 45 MB).
LapackWorkStore& LapackWork() {
  static auto* store = static_cast<LapackWorkStore*>(std::calloc(1, sizeof(LapackWorkStore)));
  if (store == nullptr) std::abort();
  return *store;
}
constexpr lapack_int kRealWork = std::extent_v<decltype(LapackWorkStore::work)>;
constexpr lapack_int kComplexWork = std::extent_v<decltype(LapackWorkStore::cwork)>;

std::atomic<FemWarningSink> warning_sink{nullptr};

void Warn(FemWarningOwner owner, const char* caption, const char* text) {
  if (FemWarningSink sink = warning_sink.load()) sink(owner, caption, text);
}

// OpenBLAS spreads a call over the cores only for orders where that pays: the
// sweeps' matrices of several hundred to 1,360 rows run on every core but one
// (left to the user-interface thread, which paints the sweep's progress), the
// Jacobians and small blocks on the calling thread alone, where waking the
// library's threads costs more than the work. "Every core" is OpenBLAS's own
// count: the machine's, or OPENBLAS_NUM_THREADS when that is set.
constexpr int32_t kThreadedOrder = 192;

void UseLibraryThreads(int32_t order) {
  static const int all_cores = openblas_get_num_threads();
  static const int threaded = all_cores > 2 ? all_cores - 1 : all_cores;
  static std::atomic<int> current{all_cores};
  const int wanted = order >= kThreadedOrder ? threaded : 1;
  if (current.exchange(wanted) != wanted) openblas_set_num_threads(wanted);
}

int32_t HalfOrder(int32_t n) {
  return (n % 2 == 0) ? n / 2 : (n + 1) / 2;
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

// Whether none of `count` floats is infinite or not a number: the exponent field all ones, told
// from the bits without a branch per entry so that the scan runs in vector registers.
bool FloatsFinite(const float* x, size_t count) {
  constexpr uint32_t kExponent = 0x7f800000u;
  uint32_t bad = 0;
  for (size_t i = 0; i < count; i++) {
    uint32_t bits;
    std::memcpy(&bits, x + i, sizeof bits);
    bad |= uint32_t((bits & kExponent) == kExponent);
  }
  return bad == 0;
}

bool AllFinite(const float* x, int32_t stride, int32_t rows, int32_t cols) {
  for (int32_t i = 0; i < rows; i++)
    if (!FloatsFinite(x + size_t(i) * stride, size_t(cols))) return false;
  return true;
}

bool AllFinite(const ComplexFloat* x, int32_t stride, int32_t rows, int32_t cols) {
  static_assert(sizeof(ComplexFloat) == 2 * sizeof(float));
  for (int32_t i = 0; i < rows; i++)
    if (!FloatsFinite(reinterpret_cast<const float*>(x + size_t(i) * stride), 2 * size_t(cols)))
      return false;
  return true;
}

// Whether a matrix is singular is decided by its reciprocal condition number (1-norm, LAPACK's
// estimate from its factors), never by an exactly zero pivot alone: whether a matrix singular in
// exact arithmetic leaves one depends on the rounding of the library's kernels (two equal rows
// do on some processors and not on others). In float the figure cannot tell such a matrix from
// a sound finite-element system at a low frequency (a box at 10 Hz reads 2.7e-8, two equal rows
// some 1e-8), so a matrix below the float's epsilon is factorised again in double, where a
// matrix singular in exact arithmetic stays within a rounding of the order times the double's
// epsilon of zero and the systems the models solve lie many orders above it.
constexpr float kMinReciprocalCondition = std::numeric_limits<float>::epsilon();
constexpr double kMinDoubleReciprocalCondition =
    kFeMaxOrder * std::numeric_limits<double>::epsilon();

// The estimate for the column-major n x n matrix (real or complex) whose 1-norm is `norm` and
// whose LU factors (getrf) lie in `lu`; 0 when the library refuses the call.
template <class T>
float ReciprocalCondition(const T* lu, int32_t n, float norm) {
  LapackWorkStore& lw = LapackWork();
  float rcond = 0.0f;
  lapack_int info = 0;
  if constexpr (std::is_same_v<T, float>)
    info = LAPACKE_sgecon_work(LAPACK_COL_MAJOR, '1', n, lu, n, norm, &rcond, lw.work, lw.iwork);
  else
    info = LAPACKE_cgecon_work(LAPACK_COL_MAJOR, '1', n, lu, n, norm, &rcond, lw.cwork, lw.work);
  return info == 0 ? rcond : 0.0f;
}
// Written so that a NaN estimate refuses as well.
bool WellConditioned(float rcond) {
  return rcond >= kMinReciprocalCondition;
}

// The double work of the check below, taken at its first use (some 30 MB).
struct DoubleWorkStore {
  std::complex<double> z[kSquare];
  std::complex<double> work[2 * kFeMaxOrder];
  double rwork[4 * kFeMaxOrder];
  lapack_int ipiv[kFeMaxOrder];
  lapack_int iwork[kFeMaxOrder];
};
DoubleWorkStore& DoubleWork() {
  static auto* store = static_cast<DoubleWorkStore*>(std::calloc(1, sizeof(DoubleWorkStore)));
  if (store == nullptr) std::abort();
  return *store;
}

double Magnitude(float v) { return std::fabs(double{v}); }
double Magnitude(const ComplexPair& v) {
  return std::max(std::fabs(double{v.re}), std::fabs(double{v.im}));
}
std::complex<double> Widened(float v) { return {double{v}, 0.0}; }
std::complex<double> Widened(const ComplexPair& v) { return {double{v.re}, double{v.im}}; }

// Whether the n x n matrix whose row i is rows(i) (each row scaled by a power of two to a
// largest entry in [0.5, 1), as the solves scale them) is singular to the double's working
// precision: a zero row, a zero pivot or a reciprocal condition below
// kMinDoubleReciprocalCondition. The rows read column-major are the transpose, whose condition
// in the 1-norm is the matrix's in the infinity norm.
template <class RowOf>
bool SingularInDoubleRows(RowOf rows, int32_t n) {
  DoubleWorkStore& dw = DoubleWork();
  for (int32_t i = 0; i < n; i++) {
    const auto* row = rows(i);
    double largest = 0.0;
    for (int32_t j = 0; j < n; j++) largest = std::max(largest, Magnitude(row[j]));
    if (!(largest > 0.0)) return true;
    int exponent = 0;
    std::frexp(largest, &exponent);
    const double scale = std::ldexp(1.0, -exponent);
    std::complex<double>* to = dw.z + size_t(i) * n;
    for (int32_t j = 0; j < n; j++) to[j] = Widened(row[j]) * scale;
  }
  const double norm = LAPACKE_zlange_work(LAPACK_COL_MAJOR, '1', n, n, dw.z, n, nullptr);
  if (LAPACKE_zgetrf_work(LAPACK_COL_MAJOR, n, n, dw.z, n, dw.ipiv) != 0) return true;
  double rcond = 0.0;
  if (LAPACKE_zgecon_work(LAPACK_COL_MAJOR, '1', n, dw.z, n, norm, &rcond, dw.work, dw.rwork) != 0)
    return true;
  return !(rcond >= kMinDoubleReciprocalCondition);
}
bool SingularInDouble(ComplexPair** m, int32_t n) {
  return SingularInDoubleRows([m](int32_t i) { return m[i]; }, n);
}
bool SingularInDouble(float** a, int32_t n) {
  return SingularInDoubleRows([a](int32_t i) { return a[i]; }, n);
}
bool SingularInDouble(const float* x, int32_t stride, int32_t n) {
  return SingularInDoubleRows([x, stride](int32_t i) { return x + size_t(i) * stride; }, n);
}

// Divides row i of the system (contiguous `n` entries at row + i n, as the solves copy them) and
// b[i] by the power of two nearest below its largest entry: exact, the solution unchanged, and
// the condition then judged is that of the rows as they weigh against each other, not of their
// scales (an FE row in other units, one huge entry). False when a row is all zero.
template <class T>
bool EquilibrateRows(T* rows, int32_t n, T* b) {
  for (int32_t i = 0; i < n; i++) {
    T* row = rows + size_t(i) * n;
    float largest = 0.0f;
    for (int32_t j = 0; j < n; j++) {
      if constexpr (std::is_same_v<T, float>)
        largest = std::max(largest, std::fabs(row[j]));
      else
        largest = std::max({largest, std::fabs(row[j].real()), std::fabs(row[j].imag())});
    }
    if (!(largest > 0.0f)) return false;
    int exponent = 0;
    std::frexp(largest, &exponent);
    const float scale = std::ldexp(1.0f, -exponent);
    for (int32_t j = 0; j < n; j++) row[j] *= scale;
    b[i] *= scale;
  }
  return true;
}

// A row-major h x h matrix read as column-major is its transpose, and the
// inverse of the transpose is the transpose of the inverse: so getrf and getri
// on the rows as they lie give the inverse in the same row-major layout.
//
// x (row stride `stride`) becomes the negative of its inverse. 1, with x left
// as it was, when it has an entry that is not finite, is singular or
// numerically singular, or has an LU pivot of magnitude below min_pivot. A block
// whose inverse is a block of a larger matrix's (the Schur complement) passes
// that matrix's 1-norm as `outer_norm` and its rows: it is judged by
// ||outer|| ||x^-1||, a lower bound of the larger matrix's condition number,
// and when that is below the float's epsilon, by the larger matrix in double.
int32_t InvertRealNegated(float* x, int32_t stride, int32_t h, double min_pivot,
                          float outer_norm = 0.0f, float** outer_rows = nullptr,
                          int32_t outer_order = 0) {
  LapackWorkStore& lw = LapackWork();
  if (!AllFinite(x, stride, h, h)) return 1;
  for (int32_t i = 0; i < h; i++)
    std::memcpy(lw.a + size_t(i) * h, x + size_t(i) * stride, sizeof(float) * h);
  const float norm =
      std::max(LAPACKE_slange_work(LAPACK_COL_MAJOR, '1', h, h, lw.a, h, nullptr), outer_norm);
  if (LAPACKE_sgetrf_work(LAPACK_COL_MAJOR, h, h, lw.a, h, lw.ipiv) != 0) return 1;
  for (int32_t i = 0; i < h; i++) {
    if (!(std::fabs(double{lw.a[size_t(i) * h + i]}) >= min_pivot)) return 1;
  }
  if (!WellConditioned(ReciprocalCondition(lw.a, h, norm)) &&
      (outer_rows != nullptr ? SingularInDouble(outer_rows, outer_order)
                             : SingularInDouble(x, stride, h)))
    return 1;
  if (LAPACKE_sgetri_work(LAPACK_COL_MAJOR, h, lw.a, h, lw.ipiv, lw.work, kRealWork) != 0) return 1;
  for (int32_t i = 0; i < h; i++) {
    const float* from = lw.a + size_t(i) * h;
    float* to = x + size_t(i) * stride;
    for (int32_t j = 0; j < h; j++) to[j] = -from[j];
  }
  return 0;
}

// x (row stride kFeBlockSize) becomes the negative of its inverse; an LU pivot
// with |p|^2 below 1e-10 is replaced by one of that size and the same phase.
void InvertComplexBlockNegated(ComplexPair* x, int32_t h) {
  LapackWorkStore& lw = LapackWork();
  for (int32_t i = 0; i < h; i++)
    std::memcpy(static_cast<void*>(lw.z + size_t(i) * h), x + size_t(i) * kFeBlockSize,
                sizeof(ComplexPair) * h);
  LAPACKE_cgetrf_work(LAPACK_COL_MAJOR, h, h, lw.z, h, lw.ipiv);  // a zero pivot is floored below
  constexpr float kFloor = 1e-5f;                                 // |p|^2 = 1e-10
  for (int32_t i = 0; i < h; i++) {
    ComplexFloat& p = lw.z[size_t(i) * h + i];
    const double size2 = double{p.real()} * p.real() + double{p.imag()} * p.imag();
    if (size2 < 1e-10)
      p = size2 > 0.0 ? p * static_cast<float>(kFloor / std::sqrt(size2))
                      : ComplexFloat(kFloor, 0.0f);
  }
  LAPACKE_cgetri_work(LAPACK_COL_MAJOR, h, lw.z, h, lw.ipiv, lw.cwork, kComplexWork);
  for (int32_t i = 0; i < h; i++) {
    const ComplexFloat* from = lw.z + size_t(i) * h;
    ComplexPair* to = x + size_t(i) * kFeBlockSize;
    for (int32_t j = 0; j < h; j++) to[j] = {-from[j].real(), -from[j].imag()};
  }
}

inline float* RBlockRow(float* block, int32_t r) {
  return block + r * kFeBlockSize;
}

// C = alpha A B + beta C on h x h row-major blocks of row stride kFeBlockSize.
void BlockProduct(float alpha, const float* a, const float* b, float beta, float* c, int32_t h) {
  cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, h, h, h, alpha, a, kFeBlockSize, b,
              kFeBlockSize, beta, c, kFeBlockSize);
}

}  // namespace

void SetFemWarningSink(FemWarningSink sink) {
  warning_sink.store(sink);
}

int32_t GaussJordanComplexBlockA(int32_t h) {
  UseLibraryThreads(h);
  InvertComplexBlockNegated(FeBlockWorkspace().P, h);
  return 0;
}
int32_t GaussJordanComplexBlockD(int32_t h) {
  UseLibraryThreads(h);
  InvertComplexBlockNegated(FeBlockWorkspace().S, h);
  return 0;
}

int32_t GaussJordanRealBlockA(int32_t h) {
  UseLibraryThreads(h);
  return InvertRealNegated(FeBlockWorkspace().RA, kFeBlockSize, h, 1e-9);
}
int32_t GaussJordanRealBlockD(int32_t h) {
  UseLibraryThreads(h);
  return InvertRealNegated(FeBlockWorkspace().RD, kFeBlockSize, h, 1e-9);
}

int32_t InvertJacobian3x3(int32_t size) {
  UseLibraryThreads(size);
  float* x = &FemElementWork.Jacobian[0][0];
  constexpr int32_t kStride = 8;
  // The smallest positive float: only an exactly zero pivot fails.
  if (InvertRealNegated(x, kStride, size, std::numeric_limits<float>::denorm_min()) != 0) return 1;
  for (int32_t i = 0; i < size; i++)
    for (int32_t j = 0; j < size; j++) x[i * kStride + j] = -x[i * kStride + j];
  return 0;
}

int32_t InvertComplexMatrixPartitioned(RoomFemMatrices& fem, int32_t n) {
  LapackWorkStore& lw = LapackWork();
  if (n < 1 || n > kFeMaxOrder) return 1;
  ComplexPair** m = fem.SystemMatrix;
  for (int32_t i = 0; i <= n + 1; i++) {
    m[i][n] = {0.0f, 0.0f};
    m[n][i] = {0.0f, 0.0f};
  }
  for (int32_t i = n; i <= n + 1; i++) {
    m[i][i] = {static_cast<float>(0.001 + (std::rand() % 10) * 1e-5), 0.0f};
  }

  // The padded order: with an odd n, row and column n join and decouple.
  const int32_t order = 2 * HalfOrder(n);
  UseLibraryThreads(order);
  const size_t row_bytes = sizeof(ComplexPair) * order;
  for (int32_t i = 0; i < order; i++)
    std::memcpy(static_cast<void*>(lw.z + size_t(i) * order), m[i], row_bytes);
  if (!AllFinite(lw.z, order, order, order)) return 1;
  if (LAPACKE_cgetrf_work(LAPACK_COL_MAJOR, order, order, lw.z, order, lw.ipiv) != 0) return 1;
  if (LAPACKE_cgetri_work(LAPACK_COL_MAJOR, order, lw.z, order, lw.ipiv, lw.cwork, kComplexWork) !=
      0)
    return 1;
  if (!AllFinite(lw.z, order, order, order)) return 1;
  // The padding decouples: the leading n x n block of the inverse is the inverse of the
  // matrix's own, whose condition is judged alone (the padding's small diagonal would make a
  // matrix of large entries look ill-conditioned). Both 1-norms exactly, from the two.
  double norm = 0.0, inverse_norm = 0.0;
  for (int32_t j = 0; j < n; j++) {
    double column = 0.0, inverse_column = 0.0;
    for (int32_t i = 0; i < n; i++) {
      column += std::hypot(double{m[i][j].re}, double{m[i][j].im});
      inverse_column += std::abs(lw.z[size_t(i) * order + j]);
    }
    norm = std::max(norm, column);
    inverse_norm = std::max(inverse_norm, inverse_column);
  }
  if (!WellConditioned(static_cast<float>(1.0 / (norm * inverse_norm))) && SingularInDouble(m, n))
    return 1;
  for (int32_t i = 0; i < order; i++) std::memcpy(m[i], lw.z + size_t(i) * order, row_bytes);
  return 0;
}

// The rows copied as they lie make the column-major transpose A^T: its LU, then the solve of
// (A^T)^T x = b ('T'), gives x without transposing anything.
int32_t SolveComplexSystem(RoomFemMatrices& fem, int32_t n, FemRightHandSide rhs) {
  LapackWorkStore& lw = LapackWork();
  if (n < 1 || n > kFeMaxOrder) return 1;
  ComplexPair** m = fem.SystemMatrix;
  UseLibraryThreads(n);
  const size_t row_bytes = sizeof(ComplexPair) * n;
  // Each row checked as it is copied, while it is in the cache.
  for (int32_t i = 0; i < n; i++) {
    ComplexFloat* to = lw.z + size_t(i) * n;
    std::memcpy(static_cast<void*>(to), m[i], row_bytes);
    if (!AllFinite(to, n, 1, n)) return 1;
  }
  for (int32_t i = 0; i < n; i++) {
    lw.rhs[i] = rhs == FemRightHandSide::Real
                    ? ComplexFloat(fem.SourceVector[i], 0.0f)
                    : ComplexFloat(fem.ComplexSource[i].re, fem.ComplexSource[i].im);
  }
  if (!AllFinite(lw.rhs, n, 1, n)) return 1;
  if (!EquilibrateRows(lw.z, n, lw.rhs)) return 1;
  const float norm = LAPACKE_clange_work(LAPACK_COL_MAJOR, '1', n, n, lw.z, n, nullptr);
  if (LAPACKE_cgetrf_work(LAPACK_COL_MAJOR, n, n, lw.z, n, lw.ipiv) != 0) return 1;
  if (!WellConditioned(ReciprocalCondition(lw.z, n, norm)) && SingularInDouble(m, n)) return 1;
  if (LAPACKE_cgetrs_work(LAPACK_COL_MAJOR, 'T', n, 1, lw.z, n, lw.ipiv, lw.rhs, n) != 0) return 1;
  if (!AllFinite(lw.rhs, n, 1, n)) return 1;
  for (int32_t i = 0; i < n; i++) fem.ComplexResult[i] = {lw.rhs[i].real(), lw.rhs[i].imag()};
  return 0;
}

int32_t SolveRealSystem(float** a, int32_t n, const float* b, float* x) {
  LapackWorkStore& lw = LapackWork();
  if (n < 1 || n > kFeMaxOrder) return 1;
  UseLibraryThreads(n);
  for (int32_t i = 0; i < n; i++) std::memcpy(lw.a + size_t(i) * n, a[i], sizeof(float) * n);
  if (!AllFinite(lw.a, n, n, n) || !AllFinite(b, n, 1, n)) return 1;
  std::memcpy(lw.d, b, sizeof(float) * n);
  bool singular = !EquilibrateRows(lw.a, n, lw.d);
  if (!singular) {
    const float norm = LAPACKE_slange_work(LAPACK_COL_MAJOR, '1', n, n, lw.a, n, nullptr);
    singular = LAPACKE_sgetrf_work(LAPACK_COL_MAJOR, n, n, lw.a, n, lw.ipiv) != 0 ||
               (!WellConditioned(ReciprocalCondition(lw.a, n, norm)) && SingularInDouble(a, n));
  }
  if (singular) {
    Warn(FemWarningOwner::Frame, kMessageCaption, "Error, Invert_A1( n ),  1");
    return 1;
  }
  // The rows read column-major are A^T: solve with its transpose.
  if (LAPACKE_sgetrs_work(LAPACK_COL_MAJOR, 'T', n, 1, lw.a, n, lw.ipiv, lw.d, n) != 0) return 1;
  if (!AllFinite(lw.d, n, 1, n)) return 1;
  std::memcpy(x, lw.d, sizeof(float) * n);
  return 0;
}

// Column-major, the lower triangles: a = K, then C, then the reflectors of the reduction;
// b = M, then L; c = the eigenvectors of T, then of C, then of the pencil.
int32_t SolveGeneralizedEigen(float** k, float** m, int32_t n, float* lambda, float** vectors,
                              FemEigenProgress progress) {
  LapackWorkStore& lw = LapackWork();
  if (n < 1 || n > kFeMaxOrder) return kFemEigenFailed;
  auto stage = [progress](FemEigenStage s) {
    if (progress != nullptr) progress(s);
  };
  UseLibraryThreads(n);
  // Row i of a symmetric matrix is its column i.
  for (int32_t i = 0; i < n; i++) {
    std::memcpy(lw.a + size_t(i) * n, k[i], sizeof(float) * n);
    std::memcpy(lw.b + size_t(i) * n, m[i], sizeof(float) * n);
  }
  auto fail = [] {
    Warn(FemWarningOwner::FemModelWindow, nullptr, "Too many iterations");
    return kFemEigenFailed;
  };
  if (!AllFinite(lw.a, n, n, n) || !AllFinite(lw.b, n, n, n)) return fail();
  stage(FemEigenStage::Decomposition);
  // An M singular in exact arithmetic may still leave positive pivots in float: it is refused
  // by its condition as well, or its null space would come out as eigenvalues of any size.
  const float m_norm = LAPACKE_slansy_work(LAPACK_COL_MAJOR, '1', 'L', n, lw.b, n, lw.work);
  if (LAPACKE_spotrf_work(LAPACK_COL_MAJOR, 'L', n, lw.b, n) != 0) return kFemEigenNotDefinite;
  float m_rcond = 0.0f;
  if (LAPACKE_spocon_work(LAPACK_COL_MAJOR, 'L', n, lw.b, n, m_norm, &m_rcond, lw.work,
                          lw.iwork) != 0 ||
      !WellConditioned(m_rcond))
    return kFemEigenNotDefinite;
  stage(FemEigenStage::Reduction);
  if (LAPACKE_ssygst_work(LAPACK_COL_MAJOR, 1, 'L', n, lw.a, n, lw.b, n) != 0) return fail();
  stage(FemEigenStage::Tridiagonal);
  if (LAPACKE_ssytrd_work(LAPACK_COL_MAJOR, 'L', n, lw.a, n, lw.d, lw.e, lw.tau, lw.work,
                          kRealWork) != 0)
    return fail();
  stage(FemEigenStage::Eigensolve);
  if (LAPACKE_sstedc_work(LAPACK_COL_MAJOR, 'I', n, lw.d, lw.e, lw.c, n, lw.work, kRealWork,
                          lw.iwork, 3 + 5 * kFeMaxOrder) != 0)
    return fail();
  stage(FemEigenStage::Eigenvectors);
  // Q V, then x = L^-T y.
  if (LAPACKE_sormtr_work(LAPACK_COL_MAJOR, 'L', 'L', 'N', n, n, lw.a, n, lw.tau, lw.c, n,
                          lw.work, kRealWork) != 0)
    return fail();
  cblas_strsm(CblasColMajor, CblasLeft, CblasLower, CblasTrans, CblasNonUnit, n, n, 1.0f, lw.b, n,
              lw.c, n);
  if (!AllFinite(lw.c, n, n, n) || !AllFinite(lw.d, n, 1, n)) return fail();
  for (int32_t i = 0; i < n; i++) {
    lambda[i] = lw.d[i];
    float* row = vectors[i];
    for (int32_t j = 0; j < n; j++) row[j] = lw.c[size_t(j) * n + i];
  }
  return kFemEigenDone;
}

// The blocks: A, B / C, D are the quarters of H; RA, RD, R1, R2 those of
// FeBlockWorkspace, RB and RC contiguous copies of B and C in lw.b. With
// RA = -A^-1 and S = D - C A^-1 B, RD = -S^-1:
//   bottom left = -S^-1 C A^-1 = RD (-R1)  with R1 = C RA,
//   top right = -A^-1 B S^-1 = R2 RD  with R2 = RA (-B),
//   top left = A^-1 + A^-1 B S^-1 C A^-1 = -(RA - top right R1),
//   bottom right = S^-1 = -RD.
int32_t InvertRealMatrixPartitioned(RoomFemMatrices& fem, int32_t n) {
  LapackWorkStore& lw = LapackWork();
  if (n < 1 || n > kFeMaxOrder) return 1;
  float** hm = fem.H;
  FeBlockWorkspaceStore& ws = FeBlockWorkspace();
  const int32_t h = HalfOrder(n);
  UseLibraryThreads(2 * h);
  const size_t row_bytes = sizeof(float) * h;
  float* rb = lw.b;
  float* rc = lw.b + size_t{kFeBlockSize} * kFeBlockSize;
  for (int32_t i = 0; i < h; i++) {
    std::memcpy(RBlockRow(ws.RA, i), hm[i], row_bytes);
    std::memcpy(RBlockRow(rb, i), hm[i] + h, row_bytes);
    std::memcpy(RBlockRow(rc, i), hm[h + i], row_bytes);
    std::memcpy(RBlockRow(ws.RD, i), hm[h + i] + h, row_bytes);
  }

  char text[64];
  int32_t code = InvertRealNegated(ws.RA, kFeBlockSize, h, 1e-9);
  if (code >= 1) {
    std::snprintf(text, sizeof text, "Error, Invert_A1( n ),  %d", code);
    Warn(FemWarningOwner::Frame, kMessageCaption, text);
    return 1;
  }
  BlockProduct(1.0f, rc, ws.RA, 0.0f, ws.R1, h);  // R1 = C RA = -C A^-1
  BlockProduct(1.0f, ws.R1, rb, 1.0f, ws.RD, h);  // RD = D - C A^-1 B
  // (D - C A^-1 B)^-1 is the bottom-right block of H^-1: H is singular to working precision
  // when ||H|| ||RD^-1|| is, though RD may look well-conditioned on its own scale.
  float h_norm = 0.0f;
  for (int32_t j = 0; j < 2 * h; j++) {
    float column = 0.0f;
    for (int32_t i = 0; i < 2 * h; i++) column += std::fabs(hm[i][j]);
    h_norm = std::max(h_norm, column);
  }
  code = InvertRealNegated(ws.RD, kFeBlockSize, h, 1e-9, h_norm, hm, 2 * h);
  if (code >= 1) {
    std::snprintf(text, sizeof text, "Error, Invert_D( n ),  %d", code);
    Warn(FemWarningOwner::Frame, kMessageCaption, text);
    return 1;
  }
  BlockProduct(-1.0f, ws.RD, ws.R1, 0.0f, rc, h);  // bottom left
  BlockProduct(-1.0f, ws.RA, rb, 0.0f, ws.R2, h);  // R2 = A^-1 B
  BlockProduct(1.0f, ws.R2, ws.RD, 0.0f, rb, h);   // top right
  BlockProduct(-1.0f, rb, ws.R1, 1.0f, ws.RA, h);  // RA - top right R1
  for (int32_t i = 0; i < h; i++) {
    const float* ra = RBlockRow(ws.RA, i);
    const float* rd = RBlockRow(ws.RD, i);
    float* top = hm[i];
    float* bottom = hm[h + i];
    std::memcpy(top + h, RBlockRow(rb, i), row_bytes);
    std::memcpy(bottom, RBlockRow(rc, i), row_bytes);
    for (int32_t j = 0; j < h; j++) {
      top[j] = -ra[j];
      bottom[h + j] = -rd[j];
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

// The upper triangle of p by rows is the lower triangle of a column-major
// matrix: spotrf('L') there gives L = U^T, whose columns are the rows of U.
// Row i of U depends only on the rows up to i, so after a stop at row s the
// first s columns of L are the rows the caller keeps.
int32_t CholeskyDecompose(float** p, int32_t n) {
  LapackWorkStore& lw = LapackWork();
  if (n < 1) return 0;
  if (n > kFeMaxOrder) return 1;
  UseLibraryThreads(n);
  float dmax = 0.0f;
  for (int32_t i = 0; i < n; i++) dmax = std::max(dmax, p[i][i]);
  const float threshold = static_cast<float>(1e-8 * dmax);
  auto copy_in = [&] {
    for (int32_t i = 0; i < n; i++)
      std::memcpy(lw.a + size_t(i) * n + i, p[i] + i, sizeof(float) * (n - i));
  };
  copy_in();
  const lapack_int info = LAPACKE_spotrf_work(LAPACK_COL_MAJOR, 'L', n, lw.a, n);
  int32_t rows = n;
  if (info > 0) {
    // The leading minor of order info - 1 is positive definite: factorise it
    // again from the input and solve for the rest of its columns.
    rows = info - 1;
    copy_in();
    if (rows > 0) {
      LAPACKE_spotrf_work(LAPACK_COL_MAJOR, 'L', rows, lw.a, n);
      cblas_strsm(CblasColMajor, CblasRight, CblasLower, CblasTrans, CblasNonUnit, n - rows, rows,
                  1.0f, lw.a, n, lw.a + rows, n);
    }
  }
  // Written so that a NaN pivot stops as well.
  for (int32_t i = 0; i < rows; i++) {
    const float l = lw.a[size_t(i) * n + i];
    if (!(l * l > threshold)) {
      rows = i;
      break;
    }
  }
  for (int32_t i = 0; i < rows; i++)
    std::memcpy(p[i] + i, lw.a + size_t(i) * n + i, sizeof(float) * (n - i));
  return rows < n ? 1 : 0;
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

// LAPACK's reduction gives A = Q T Q^T with Q column-major; the caller's a
// receives Q by rows.
int32_t HouseholderTridiagonalize(float** a, int32_t n, float* d, float* e) {
  LapackWorkStore& lw = LapackWork();
  if (n < 1 || n > kFeMaxOrder) return 1;
  UseLibraryThreads(n);
  for (int32_t i = 0; i < n; i++)
    std::memcpy(lw.a + size_t(i) * n, a[i + 1] + 1, sizeof(float) * n);
  LAPACKE_ssytrd_work(LAPACK_COL_MAJOR, 'L', n, lw.a, n, lw.d, lw.e, lw.tau, lw.work, kRealWork);
  LAPACKE_sorgtr_work(LAPACK_COL_MAJOR, 'L', n, lw.a, n, lw.tau, lw.work, kRealWork);
  constexpr int32_t kTile = 32;  // transpose in tiles that stay in the cache
  for (int32_t i0 = 0; i0 < n; i0 += kTile)
    for (int32_t j0 = 0; j0 < n; j0 += kTile)
      for (int32_t i = i0; i < std::min(n, i0 + kTile); i++) {
        float* row = a[i + 1] + 1;
        for (int32_t j = j0; j < std::min(n, j0 + kTile); j++) row[j] = lw.a[size_t(j) * n + i];
      }
  e[1] = 0.0f;
  for (int32_t i = 0; i < n; i++) {
    d[i + 1] = lw.d[i];
    if (i > 0) e[i + 1] = lw.e[i - 1];
  }
  return 0;
}

// With V the eigenvectors of T (column-major) and z holding Z by rows, which
// read column-major is Z^T, the new z by rows is (Z V)^T = V^T Z^T.
int32_t TridiagonalQLImplicit(float* d, float* e, int32_t n, float** z) {
  LapackWorkStore& lw = LapackWork();
  if (n < 1 || n > kFeMaxOrder) return 1;
  UseLibraryThreads(n);
  bool finite = true;
  for (int32_t i = 1; i <= n && finite; i++) {
    finite = std::isfinite(d[i]) && (i == 1 || std::isfinite(e[i]));
    for (int32_t j = 1; j <= n && finite; j++) finite = std::isfinite(z[i][j]);
  }
  lapack_int info = 1;
  if (finite) {
    for (int32_t i = 0; i < n; i++) {
      lw.d[i] = d[i + 1];
      if (i + 1 < n) lw.e[i] = e[i + 2];
    }
    info = LAPACKE_sstedc_work(LAPACK_COL_MAJOR, 'I', n, lw.d, lw.e, lw.b, n, lw.work, kRealWork,
                               lw.iwork, 3 + 5 * kFeMaxOrder);
  }
  if (info != 0) {
    Warn(FemWarningOwner::FemModelWindow, nullptr, "Too many iterations");
    return 1;
  }
  for (int32_t i = 0; i < n; i++)
    std::memcpy(lw.a + size_t(i) * n, z[i + 1] + 1, sizeof(float) * n);
  cblas_sgemm(CblasColMajor, CblasTrans, CblasNoTrans, n, n, n, 1.0f, lw.b, n, lw.a, n, 0.0f, lw.c,
              n);
  for (int32_t i = 0; i < n; i++) {
    std::memcpy(z[i + 1] + 1, lw.c + size_t(i) * n, sizeof(float) * n);
    d[i + 1] = lw.d[i];
  }
  return 0;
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
