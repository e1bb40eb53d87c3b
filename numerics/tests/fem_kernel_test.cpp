// The finite-element kernel against known answers: inverses checked by
// M x M^-1 = I in double, also at the sweeps' orders and for matrices that
// need row exchanges; products and factorisations of hand-made matrices,
// eigenvalues of the second-difference matrix in closed form, the brick
// element's Jacobian for affine bricks; and the refusals with the warnings its
// sink receives (singular blocks, values that are not numbers), each warning
// given once and the matrix left as it was.
#include "numerics/fem_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

using cd = std::complex<double>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A row-pointer matrix of rows x cols, each row its own block.
template <class T>
class RowMatrix {
 public:
  RowMatrix(int32_t rows, int32_t cols, T fill)
      : data_(rows, std::vector<T>(cols, fill)), ptrs_(rows) {
    for (int32_t r = 0; r < rows; r++) ptrs_[r] = data_[r].data();
  }
  T** get() { return ptrs_.data(); }
  T* operator[](int32_t r) { return ptrs_[r]; }

 private:
  std::vector<std::vector<T>> data_;
  std::vector<T*> ptrs_;
};

struct Warning {
  FemWarningOwner owner;
  bool has_caption;
  std::string caption;
  std::string text;
};
std::vector<Warning> warnings;

void RecordWarning(FemWarningOwner owner, const char* caption, const char* text) {
  warnings.push_back({owner, caption != nullptr, caption ? caption : "", text});
}

// Room for an order-n solve: n + 2 rows and columns, as the room models
// allocate them.
class FemKernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    warnings.clear();
    SetFemWarningSink(RecordWarning);
  }
  void TearDown() override { SetFemWarningSink(nullptr); }

  void Allocate(int32_t n) {
    const int32_t rows = n + 2;
    complex_ = std::make_unique<RowMatrix<ComplexPair>>(rows, rows, ComplexPair{kNaN, kNaN});
    k_ = std::make_unique<RowMatrix<float>>(rows, rows, 0.0f);
    h_ = std::make_unique<RowMatrix<float>>(rows, rows, 0.0f);
    w1_ = std::make_unique<RowMatrix<float>>(rows, rows, kNaN);
    w2_ = std::make_unique<RowMatrix<float>>(rows, rows, kNaN);
    source_.assign(rows, 0.0f);
    complex_source_.assign(rows, ComplexPair{0, 0});
    complex_result_.assign(rows, ComplexPair{kNaN, kNaN});
    pressure_.assign(rows, kNaN);
    fem_ = {complex_->get(),
            k_->get(),
            h_->get(),
            w1_->get(),
            w2_->get(),
            source_.data(),
            complex_source_.data(),
            complex_result_.data(),
            pressure_.data()};
  }

  std::unique_ptr<RowMatrix<ComplexPair>> complex_;
  std::unique_ptr<RowMatrix<float>> k_, h_, w1_, w2_;
  std::vector<float> source_, pressure_;
  std::vector<ComplexPair> complex_source_, complex_result_;
  RoomFemMatrices fem_{};
};

// Orders odd and even, small and past one block row of 64: a random,
// diagonally dominant complex matrix times the computed inverse is I.
TEST_F(FemKernelTest, ComplexPartitionedInverseTimesMatrixIsIdentity) {
  for (int32_t n : {1, 2, 3, 4, 7, 8, 31, 64, 101}) {
    SCOPED_TRACE(n);
    Allocate(n);
    std::mt19937 gen(n);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<std::vector<cd>> m(n, std::vector<cd>(n));
    for (int32_t i = 0; i < n; i++) {
      for (int32_t j = 0; j < n; j++) {
        ComplexPair v{dist(gen), dist(gen)};
        if (i == j) v.re += 2.0f * n;
        (*complex_)[i][j] = v;
        m[i][j] = cd(v.re, v.im);
      }
    }
    ASSERT_EQ(InvertComplexMatrixPartitioned(fem_, n), 0);
    double err = 0;
    for (int32_t i = 0; i < n; i++) {
      for (int32_t j = 0; j < n; j++) {
        cd sum = 0;
        for (int32_t k = 0; k < n; k++)
          sum += m[i][k] * cd((*complex_)[k][j].re, (*complex_)[k][j].im);
        err = std::max(err, std::abs(sum - (i == j ? 1.0 : 0.0)));
      }
    }
    EXPECT_LT(err, 2e-6);
  }
}

TEST_F(FemKernelTest, ComplexDiagonalInverse) {
  constexpr int32_t n = 5;
  Allocate(n);
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < n; j++)
      (*complex_)[i][j] = i == j ? ComplexPair{0.0f, float(i + 1)} : ComplexPair{0.0f, 0.0f};
  ASSERT_EQ(InvertComplexMatrixPartitioned(fem_, n), 0);
  for (int32_t i = 0; i < n; i++) {
    EXPECT_NEAR((*complex_)[i][i].re, 0.0, 1e-7);
    EXPECT_NEAR((*complex_)[i][i].im, -1.0 / (i + 1), 1e-7);  // 1 / (i y) = -i / y
    EXPECT_EQ((*complex_)[i][(i + 1) % n].re, 0.0f);
  }
}

TEST_F(FemKernelTest, ComplexBlockWithZeroPivotStillCompletes) {
  ComplexPair* p = FeBlockWorkspace().P;
  p[0] = {0.0f, 0.0f};
  p[1] = {1.0f, 0.0f};
  p[kFeBlockSize] = {1.0f, 0.0f};
  p[kFeBlockSize + 1] = {2.0f, 0.0f};
  EXPECT_EQ(GaussJordanComplexBlockA(2), 0);
  for (int idx : {0, 1, kFeBlockSize, kFeBlockSize + 1}) {
    EXPECT_TRUE(std::isfinite(p[idx].re) && std::isfinite(p[idx].im)) << idx;
  }

  // A regular block becomes the negative of its inverse: -(1 / (1 + i)).
  ComplexPair* s = FeBlockWorkspace().S;
  s[0] = {1.0f, 1.0f};
  EXPECT_EQ(GaussJordanComplexBlockD(1), 0);
  EXPECT_NEAR(s[0].re, -0.5, 1e-7);
  EXPECT_NEAR(s[0].im, 0.5, 1e-7);
}

// Random symmetric positive definite matrices (with the identity padding of
// an odd order in row and column n) times the computed inverse give I.
TEST_F(FemKernelTest, RealPartitionedInverseOfSpdMatrices) {
  for (int32_t n : {1, 2, 5, 6, 33, 80}) {
    SCOPED_TRACE(n);
    Allocate(n);
    std::mt19937 gen(100 + n);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<std::vector<double>> b(n, std::vector<double>(n)), a(n, std::vector<double>(n));
    for (auto& row : b)
      for (double& v : row) v = dist(gen);
    for (int32_t i = 0; i < n; i++) {
      for (int32_t j = 0; j < n; j++) {
        double sum = i == j ? 1.0 : 0.0;
        for (int32_t k = 0; k < n; k++) sum += b[i][k] * b[j][k];
        (*h_)[i][j] = static_cast<float>(sum);
        a[i][j] = (*h_)[i][j];
      }
    }
    if (n % 2 == 1) {
      for (int32_t i = 0; i <= n + 1; i++) (*h_)[i][n] = (*h_)[n][i] = 0.0f;
      (*h_)[n][n] = (*h_)[n + 1][n + 1] = 1.0f;
    }
    ASSERT_EQ(InvertRealMatrixPartitioned(fem_, n), 0);
    double err = 0;
    for (int32_t i = 0; i < n; i++) {
      for (int32_t j = 0; j < n; j++) {
        double sum = 0;
        for (int32_t k = 0; k < n; k++) sum += a[i][k] * (*h_)[k][j];
        err = std::max(err, std::abs(sum - (i == j ? 1.0 : 0.0)));
      }
    }
    EXPECT_LT(err, 5e-4);
    EXPECT_TRUE(warnings.empty());
  }
}

TEST_F(FemKernelTest, RealBlockPivotThreshold) {
  struct Case {
    float pivot;
    int32_t expected;
  };
  for (const Case& c : {Case{1e-10f, 1}, Case{-1e-10f, 1}, Case{0.0f, 1}, Case{1e-8f, 0}}) {
    SCOPED_TRACE(c.pivot);
    FeBlockWorkspace().RA[0] = c.pivot;
    EXPECT_EQ(GaussJordanRealBlockA(1), c.expected);
    FeBlockWorkspace().RD[0] = c.pivot;
    EXPECT_EQ(GaussJordanRealBlockD(1), c.expected);
  }
  // A regular block becomes the negative of its inverse.
  float* ra = FeBlockWorkspace().RA;
  ra[0] = 4.0f;
  ra[1] = 7.0f;
  ra[kFeBlockSize] = 2.0f;
  ra[kFeBlockSize + 1] = 6.0f;  // inverse (6, -7; -2, 4) / 10
  ASSERT_EQ(GaussJordanRealBlockA(2), 0);
  EXPECT_NEAR(ra[0], -0.6, 1e-6);
  EXPECT_NEAR(ra[1], 0.7, 1e-6);
  EXPECT_NEAR(ra[kFeBlockSize], 0.2, 1e-6);
  EXPECT_NEAR(ra[kFeBlockSize + 1], -0.4, 1e-6);
}

// A tiny leading block fails with the first message, a singular Schur
// complement with the second; the sink gets the text, the frame as owner and
// the message caption.
TEST_F(FemKernelTest, RealInversionFailuresWarnThroughTheSink) {
  Allocate(2);
  (*h_)[0][0] = 1e-10f;
  (*h_)[0][1] = 1.0f;
  (*h_)[1][0] = 1.0f;
  (*h_)[1][1] = 1.0f;
  EXPECT_EQ(InvertRealMatrixPartitioned(fem_, 2), 1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text, "Error, Invert_A1( n ),  1");
  EXPECT_EQ(warnings[0].caption, "Kelvanora Message");
  EXPECT_EQ(warnings[0].owner, FemWarningOwner::Frame);

  // (1 1; 1 1): A = 1 is fine, D - C A^-1 B = 0.
  (*h_)[0][0] = 1.0f;
  EXPECT_EQ(InvertRealMatrixPartitioned(fem_, 2), 1);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[1].text, "Error, Invert_D( n ),  1");
  EXPECT_EQ(warnings[1].caption, "Kelvanora Message");

  // Without a sink the failure is still reported by the result.
  SetFemWarningSink(nullptr);
  EXPECT_EQ(InvertRealMatrixPartitioned(fem_, 2), 1);
  EXPECT_EQ(warnings.size(), 2u);
}

// Orders past the point where the library runs on several threads, checked
// by M x M^-1 = I in double: a complex matrix that is not diagonally dominant
// (random entries plus a moderate diagonal, as near a room resonance), and a
// symmetric positive definite real one, I + B B^T / n, as the modal analysis
// inverts.
TEST_F(FemKernelTest, InversesAtTheSweepsOrders) {
  for (int32_t n : {201, 300}) {
    SCOPED_TRACE(n);
    Allocate(n);
    std::mt19937 gen(900 + n);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<std::vector<cd>> m(n, std::vector<cd>(n));
    std::vector<std::vector<double>> b(n, std::vector<double>(n)), a(n, std::vector<double>(n));
    for (int32_t i = 0; i < n; i++) {
      for (int32_t j = 0; j < n; j++) {
        ComplexPair v{dist(gen), dist(gen)};
        if (i == j) v.re += 0.25f * std::sqrt(float(n));
        (*complex_)[i][j] = v;
        m[i][j] = cd(v.re, v.im);
        b[i][j] = dist(gen);
      }
    }
    for (int32_t i = 0; i < n; i++)
      for (int32_t j = 0; j < n; j++) {
        double sum = i == j ? 1.0 : 0.0;
        for (int32_t k = 0; k < n; k++) sum += b[i][k] * b[j][k] / n;
        (*h_)[i][j] = static_cast<float>(sum);
        a[i][j] = (*h_)[i][j];
      }
    if (n % 2 == 1) {
      for (int32_t i = 0; i <= n + 1; i++) (*h_)[i][n] = (*h_)[n][i] = 0.0f;
      (*h_)[n][n] = (*h_)[n + 1][n + 1] = 1.0f;
    }
    ASSERT_EQ(InvertComplexMatrixPartitioned(fem_, n), 0);
    ASSERT_EQ(InvertRealMatrixPartitioned(fem_, n), 0);
    double complex_err = 0, real_err = 0;
    for (int32_t i = 0; i < n; i++) {
      for (int32_t j = 0; j < n; j++) {
        cd sum = 0;
        double real_sum = 0;
        for (int32_t k = 0; k < n; k++) {
          sum += m[i][k] * cd((*complex_)[k][j].re, (*complex_)[k][j].im);
          real_sum += a[i][k] * (*h_)[k][j];
        }
        complex_err = std::max(complex_err, std::abs(sum - (i == j ? 1.0 : 0.0)));
        real_err = std::max(real_err, std::abs(real_sum - (i == j ? 1.0 : 0.0)));
      }
    }
    EXPECT_LT(complex_err, 2e-4);
    EXPECT_LT(real_err, 2e-5);
    EXPECT_TRUE(warnings.empty());
  }
}

// Zeros on the diagonal need row exchanges: the complex anti-diagonal matrix
// with entries a_i at (i, n-1-i) has the anti-diagonal inverse 1 / a_i at
// (n-1-i, i); the real matrix with A = (0 2; 3 0), B = C = 0, D = (0 1; 1 0)
// has the inverse A^-1 = (0 1/3; 1/2 0), D^-1 = D.
TEST_F(FemKernelTest, ZeroDiagonalsAreInvertedByRowExchanges) {
  constexpr int32_t n = 4;
  Allocate(n);
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < n; j++) (*complex_)[i][j] = {0.0f, 0.0f};
  const cd entries[n] = {cd(1, 1), cd(0, 2), cd(-4, 0), cd(0.5, -0.5)};
  for (int32_t i = 0; i < n; i++)
    (*complex_)[i][n - 1 - i] = {float(entries[i].real()), float(entries[i].imag())};
  ASSERT_EQ(InvertComplexMatrixPartitioned(fem_, n), 0);
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = 0; j < n; j++) {
      const cd expected = (i == n - 1 - j) ? 1.0 / entries[j] : cd(0, 0);
      const cd got((*complex_)[i][j].re, (*complex_)[i][j].im);
      EXPECT_NEAR(std::abs(got - expected), 0.0, 1e-6) << i << "," << j;
    }
  }

  const float h[n][n] = {{0, 2, 0, 0}, {3, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}};
  const float inverse[n][n] = {{0, 1 / 3.0f, 0, 0}, {0.5f, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}};
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < n; j++) (*h_)[i][j] = h[i][j];
  ASSERT_EQ(InvertRealMatrixPartitioned(fem_, n), 0);
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < n; j++) EXPECT_NEAR((*h_)[i][j], inverse[i][j], 1e-7) << i << "," << j;
  EXPECT_TRUE(warnings.empty());
}

// A singular block or an entry that is not a number fails with the message of
// the block where it shows, once, and leaves H as it was.
TEST_F(FemKernelTest, RealInversionRefusalsLeaveTheMatrixAsItWas) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    int32_t row, col;  // where `value` goes into a well-conditioned matrix
    float value;
    const char* message;
  };
  const Case cases[] = {
      {"NaN in A", 1, 2, kNaN, "Error, Invert_A1( n ),  1"},
      {"NaN in B", 0, 5, kNaN, "Error, Invert_D( n ),  1"},
      {"NaN in C", 4, 0, kNaN, "Error, Invert_D( n ),  1"},
      {"infinity in D", 6, 6, kInf, "Error, Invert_D( n ),  1"},
  };
  constexpr int32_t n = 8;
  auto fill = [&] {
    for (int32_t i = 0; i < n + 2; i++)
      for (int32_t j = 0; j < n + 2; j++) (*h_)[i][j] = i == j ? 4.0f : 1.0f / (1 + i + j);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Allocate(n);
    warnings.clear();
    fill();
    (*h_)[c.row][c.col] = c.value;
    const RowMatrix<float> before = *h_;
    EXPECT_EQ(InvertRealMatrixPartitioned(fem_, n), 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, c.message);
    for (int32_t i = 0; i < n + 2; i++)
      for (int32_t j = 0; j < n + 2; j++) {
        const float was = const_cast<RowMatrix<float>&>(before)[i][j];
        EXPECT_TRUE((*h_)[i][j] == was || (std::isnan(was) && std::isnan((*h_)[i][j])));
      }
  }

  // Rows 0 and 1 of A equal: A is singular although no diagonal entry is small.
  Allocate(n);
  warnings.clear();
  fill();
  for (int32_t j = 0; j < n / 2; j++) (*h_)[1][j] = (*h_)[0][j];
  EXPECT_EQ(InvertRealMatrixPartitioned(fem_, n), 1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text, "Error, Invert_A1( n ),  1");
}

// A complex matrix that holds a NaN or an all-zero row is refused with 1 and
// no result: only the padding row and column are written.
TEST_F(FemKernelTest, ComplexInversionRefusesNaNAndSingularMatrices) {
  constexpr int32_t n = 6;
  for (const char* name : {"NaN", "zero row"}) {
    SCOPED_TRACE(name);
    Allocate(n);
    for (int32_t i = 0; i < n; i++)
      for (int32_t j = 0; j < n; j++)
        (*complex_)[i][j] = i == j ? ComplexPair{3.0f, 1.0f} : ComplexPair{0.5f, -0.25f};
    if (std::string(name) == "NaN") {
      (*complex_)[4][1] = {1.0f, kNaN};
    } else {
      for (int32_t j = 0; j < n; j++) (*complex_)[2][j] = {0.0f, 0.0f};
    }
    std::vector<std::vector<ComplexPair>> before(n, std::vector<ComplexPair>(n));
    for (int32_t i = 0; i < n; i++)
      for (int32_t j = 0; j < n; j++) before[i][j] = (*complex_)[i][j];
    EXPECT_EQ(InvertComplexMatrixPartitioned(fem_, n), 1);
    for (int32_t i = 0; i < n; i++)
      for (int32_t j = 0; j < n; j++) {
        const ComplexPair got = (*complex_)[i][j], was = before[i][j];
        EXPECT_TRUE(got.re == was.re && (got.im == was.im || std::isnan(was.im))) << i << "," << j;
      }
    EXPECT_TRUE(warnings.empty());
  }
}

// The solve against the product: a random non-symmetric complex matrix needing row exchanges
// (zero diagonal) times the computed x gives back b, for real and complex right-hand sides;
// the matrix itself is not touched.
TEST_F(FemKernelTest, ComplexSolveReproducesTheRightHandSide) {
  for (int32_t n : {1, 2, 5, 64, 131}) {
    for (FemRightHandSide kind : {FemRightHandSide::Real, FemRightHandSide::Complex}) {
      SCOPED_TRACE(::testing::Message() << n << (kind == FemRightHandSide::Real ? " real" : " complex"));
      Allocate(n);
      std::mt19937 gen(n + 7);
      std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
      for (int32_t i = 0; i < n; i++) {
        for (int32_t j = 0; j < n; j++) (*complex_)[i][j] = {dist(gen), dist(gen)};
        (*complex_)[i][i] = {0.0f, 0.0f};
        source_[i] = dist(gen);
        complex_source_[i] = {dist(gen), dist(gen)};
      }
      if (n == 1) (*complex_)[0][0] = {0.0f, 2.0f};
      std::vector<ComplexPair> before((*complex_)[0], (*complex_)[0] + n);
      ASSERT_EQ(SolveComplexSystem(fem_, n, kind), 0);
      double err = 0, size = 0;
      for (int32_t i = 0; i < n; i++) {
        cd sum = 0;
        for (int32_t k = 0; k < n; k++)
          sum += cd((*complex_)[i][k].re, (*complex_)[i][k].im) *
                 cd(complex_result_[k].re, complex_result_[k].im);
        const cd b = kind == FemRightHandSide::Real ? cd(source_[i], 0)
                                                    : cd(complex_source_[i].re, complex_source_[i].im);
        err = std::max(err, std::abs(sum - b));
        size = std::max(size, std::abs(b));
      }
      EXPECT_LT(err / size, 5e-4);
      for (int32_t j = 0; j < n; j++) EXPECT_EQ((*complex_)[0][j].re, before[j].re);
    }
  }
  // 1 / (2j) = -0.5j, by hand.
  Allocate(1);
  (*complex_)[0][0] = {0.0f, 2.0f};
  source_[0] = 1.0f;
  ASSERT_EQ(SolveComplexSystem(fem_, 1, FemRightHandSide::Real), 0);
  EXPECT_FLOAT_EQ(complex_result_[0].re, 0.0f);
  EXPECT_FLOAT_EQ(complex_result_[0].im, -0.5f);
}

// Refusals write nothing: a singular matrix (two equal rows), a NaN or an infinity in either
// part of an entry or of the right-hand side (real or complex), and orders outside
// 1 .. kFeMaxOrder. The largest finite float and a denormal are entries like any other.
TEST_F(FemKernelTest, ComplexSolveRefusalsWriteNothing) {
  constexpr int32_t n = 4;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    int32_t row, col;  // entry made `bad`, -1 for none
    bool imaginary;    // in the imaginary part (else the real part)
    float bad;
    bool singular, badSource;
    FemRightHandSide kind;
    int32_t order;
    int32_t result;
  } rows[] = {{"singular", -1, -1, false, 0.0f, true, false, FemRightHandSide::Real, n, 1},
              {"NaN entry", 2, 1, false, kNaN, false, false, FemRightHandSide::Real, n, 1},
              {"infinite imaginary part", 3, 3, true, kInf, false, false, FemRightHandSide::Real, n, 1},
              {"minus infinity, last entry", 3, 2, false, -kInf, false, false, FemRightHandSide::Complex, n, 1},
              {"NaN source", -1, -1, false, kNaN, false, true, FemRightHandSide::Real, n, 1},
              {"infinite complex source", -1, -1, true, kInf, false, true, FemRightHandSide::Complex, n, 1},
              {"order 0", -1, -1, false, 0.0f, false, false, FemRightHandSide::Real, 0, 1},
              {"order beyond the workspace", -1, -1, false, 0.0f, false, false, FemRightHandSide::Real,
               kFeMaxOrder + 1, 1},
              {"largest finite entry", 0, 3, true, std::numeric_limits<float>::max(), false, false,
               FemRightHandSide::Real, n, 0},
              {"denormal entry", 1, 2, false, std::numeric_limits<float>::denorm_min(), false, false,
               FemRightHandSide::Complex, n, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Allocate(n);
    for (int32_t i = 0; i < n; i++) {
      for (int32_t j = 0; j < n; j++) (*complex_)[i][j] = {float(i == j ? 3 : 1), float(j)};
      source_[i] = 1.0f;
      complex_source_[i] = {1.0f, -1.0f};
    }
    if (row.singular)
      for (int32_t j = 0; j < n; j++) (*complex_)[3][j] = (*complex_)[1][j];
    if (row.row >= 0) (row.imaginary ? (*complex_)[row.row][row.col].im : (*complex_)[row.row][row.col].re) = row.bad;
    if (row.badSource) {
      if (row.kind == FemRightHandSide::Real) source_[2] = row.bad;
      (row.imaginary ? complex_source_[2].im : complex_source_[2].re) = row.bad;
    }
    for (auto& r : complex_result_) r = {7.0f, 7.0f};
    EXPECT_EQ(SolveComplexSystem(fem_, row.order, row.kind), row.result);
    for (int32_t i = 0; i < n; i++) {
      const ComplexPair x = complex_result_[i];
      if (row.result != 0)
        EXPECT_EQ(x.re, 7.0f);
      else
        EXPECT_TRUE(std::isfinite(x.re) && std::isfinite(x.im) && x.re != 7.0f) << i;
    }
  }
  EXPECT_TRUE(warnings.empty());
}

// The real solve against the product: a random matrix with a zero diagonal (row exchanges)
// times x gives b; a singular matrix warns with the inverter's text and writes nothing.
TEST_F(FemKernelTest, RealSolveReproducesTheRightHandSideOrRefuses) {
  for (int32_t n : {1, 3, 40, 131}) {
    SCOPED_TRACE(n);
    Allocate(n);
    std::mt19937 gen(n + 3);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int32_t i = 0; i < n; i++) {
      for (int32_t j = 0; j < n; j++) (*k_)[i][j] = dist(gen);
      if (n > 1) (*k_)[i][i] = 0.0f;
      source_[i] = dist(gen);
    }
    if (n == 1) (*k_)[0][0] = 4.0f;
    std::vector<float> x(n, kNaN);
    ASSERT_EQ(SolveRealSystem(k_->get(), n, source_.data(), x.data()), 0);
    double err = 0;
    for (int32_t i = 0; i < n; i++) {
      double sum = 0;
      for (int32_t j = 0; j < n; j++) sum += double((*k_)[i][j]) * x[j];
      err = std::max(err, std::fabs(sum - source_[i]));
    }
    EXPECT_LT(err, 2e-4);
  }
  EXPECT_TRUE(warnings.empty());
  // Scale is no singularity: (2 1; 1 3) x 1e-12 with b = (1, 2) x 1e-12 gives x = (0.2, 0.6),
  // and so with one row alone that small.
  for (float second_row : {1e-12f, 1.0f}) {
    SCOPED_TRACE(second_row);
    Allocate(2);
    (*k_)[0][0] = 2e-12f;
    (*k_)[0][1] = 1e-12f;
    (*k_)[1][0] = 1 * second_row;
    (*k_)[1][1] = 3 * second_row;
    const float b[2] = {1e-12f, 2 * second_row};
    float x[2] = {kNaN, kNaN};
    ASSERT_EQ(SolveRealSystem(k_->get(), 2, b, x), 0);
    EXPECT_NEAR(x[0], 0.2, 1e-6);
    EXPECT_NEAR(x[1], 0.6, 1e-6);
  }
  EXPECT_TRUE(warnings.empty());
  Allocate(3);
  const float rows[3][3] = {{1, 2, 3}, {0, 1, 5}, {1, 2, 3}};  // two equal rows
  for (int32_t i = 0; i < 3; i++)
    for (int32_t j = 0; j < 3; j++) (*k_)[i][j] = rows[i][j];
  std::vector<float> x(3, 7.0f);
  source_.assign(5, 1.0f);
  EXPECT_EQ(SolveRealSystem(k_->get(), 3, source_.data(), x.data()), 1);
  EXPECT_EQ(x, std::vector<float>(3, 7.0f));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text, "Error, Invert_A1( n ),  1");
  EXPECT_EQ(warnings[0].caption, "Kelvanora Message");
}

// The pencil of linear elements on a string of N inner nodes, spacing h, both ends held:
// K = tridiag(-1, 2, -1) / h, M = h tridiag(1, 4, 1) / 6, with the closed-form eigenvalues
// (6 / h^2) (1 - cos t) / (2 + cos t), t = j pi / (N + 1). The vectors are M-orthonormal and
// satisfy K x = lambda M x; the stages come in their order.
std::vector<FemEigenStage> eigenStages;
TEST_F(FemKernelTest, GeneralizedEigenOfTheStringPencilInClosedForm) {
  constexpr int32_t n = 60;
  const double h = 1.0 / (n + 1);
  Allocate(n);
  for (int32_t i = 0; i < n; i++) {
    (*k_)[i][i] = float(2 / h);
    (*h_)[i][i] = float(4 * h / 6);
    if (i + 1 < n) {
      (*k_)[i][i + 1] = (*k_)[i + 1][i] = float(-1 / h);
      (*h_)[i][i + 1] = (*h_)[i + 1][i] = float(h / 6);
    }
  }
  std::vector<float> lambda(n);
  eigenStages.clear();
  ASSERT_EQ(SolveGeneralizedEigen(k_->get(), h_->get(), n, lambda.data(), w1_->get(),
                                  [](FemEigenStage s) { eigenStages.push_back(s); }),
            kFemEigenDone);
  EXPECT_EQ(eigenStages,
            (std::vector<FemEigenStage>{FemEigenStage::Decomposition, FemEigenStage::Reduction,
                                        FemEigenStage::Tridiagonal, FemEigenStage::Eigensolve,
                                        FemEigenStage::Eigenvectors}));
  // What a float solve can hold: a backward-stable one moves each eigenvalue by up to a small
  // multiple of eps ||K||_2 ||M^-1||_2 (some 0.005 here, an absolute figure, so the lowest
  // modes lose the most digits), whatever kernels the library picks for the processor.
  const double c = std::cos(std::numbers::pi / (n + 1));
  const double k_norm = 2 / h * (1 + c), m_inverse_norm = 6 / (h * (4 - 2 * c));
  const double bound = 4 * std::numeric_limits<float>::epsilon() * k_norm * m_inverse_norm;
  double worst = 0;
  for (int32_t j = 0; j < n; j++) {
    const double t = (j + 1) * std::numbers::pi / (n + 1);
    const double truth = 6 / (h * h) * (1 - std::cos(t)) / (2 + std::cos(t));
    EXPECT_NEAR(lambda[j], truth, bound) << j;
    worst = std::max(worst, std::fabs(lambda[j] - truth));
  }
  std::printf("[ measured ] eigenvalues within %.5f (bound %.5f)\n", worst, bound);
  // M-orthonormal, and the residual of the pencil small against K x.
  for (int32_t a : {0, 7, 59}) {
    for (int32_t b : {0, 7, 59}) {
      double xmx = 0;
      for (int32_t i = 0; i < n; i++)
        for (int32_t j = 0; j < n; j++) xmx += double((*w1_)[i][a]) * (*h_)[i][j] * (*w1_)[j][b];
      EXPECT_NEAR(xmx, a == b ? 1.0 : 0.0, 1e-4) << a << "," << b;
    }
    double residual = 0, size = 0;
    for (int32_t i = 0; i < n; i++) {
      double kx = 0, mx = 0;
      for (int32_t j = 0; j < n; j++) {
        kx += double((*k_)[i][j]) * (*w1_)[j][a];
        mx += double((*h_)[i][j]) * (*w1_)[j][a];
      }
      residual = std::max(residual, std::fabs(kx - lambda[a] * mx));
      size = std::max(size, std::fabs(kx));
    }
    EXPECT_LT(residual / size, 5e-3) << a;  // float vectors of a pencil of condition ~4,000
  }
  EXPECT_TRUE(warnings.empty());
  // K and M as they were.
  EXPECT_FLOAT_EQ((*k_)[3][4], float(-1 / h));
  EXPECT_FLOAT_EQ((*h_)[3][3], float(4 * h / 6));
}

// Refusals write nothing: an indefinite M (no warning, its own result), a NaN in K ("Too many
// iterations" once).
TEST_F(FemKernelTest, GeneralizedEigenRefusals) {
  constexpr int32_t n = 4;
  for (bool nan : {false, true}) {
    SCOPED_TRACE(nan ? "NaN in K" : "M indefinite");
    warnings.clear();
    Allocate(n);
    for (int32_t i = 0; i < n; i++) {
      (*k_)[i][i] = 2.0f;
      (*h_)[i][i] = i == 2 && !nan ? -1.0f : 1.0f;
    }
    if (nan) (*k_)[1][1] = kNaN;
    std::vector<float> lambda(n, 5.0f);
    EXPECT_EQ(SolveGeneralizedEigen(k_->get(), h_->get(), n, lambda.data(), w2_->get()),
              nan ? kFemEigenFailed : kFemEigenNotDefinite);
    EXPECT_EQ(lambda, std::vector<float>(n, 5.0f));
    EXPECT_TRUE(std::isnan((*w2_)[0][0]));
    EXPECT_EQ(warnings.size(), nan ? 1u : 0u);
    if (nan) {
      EXPECT_EQ(warnings[0].text, "Too many iterations");
    }
  }
}

// Matrices singular in exact arithmetic (their entries exact in float) whose LU in float leaves
// no zero pivot: whether a pivot comes out exactly zero depends on how the library's kernels
// round, so each entry refuses them by their condition, writing nothing.
// The cases are checked to be of that kind: an elimination with partial pivoting in float
// (written here) leaves every pivot nonzero.
namespace singular {

using Rows = std::vector<std::vector<cd>>;

// The smallest pivot magnitude of Gaussian elimination with partial pivoting in float.
float SmallestFloatPivot(Rows rows) {
  const size_t n = rows.size();
  std::vector<std::vector<std::complex<float>>> a(n);
  for (size_t i = 0; i < n; i++)
    for (const cd& v : rows[i]) a[i].push_back(std::complex<float>(v));
  float smallest = std::numeric_limits<float>::infinity();
  for (size_t k = 0; k < n; k++) {
    size_t p = k;
    for (size_t i = k + 1; i < n; i++)
      if (std::abs(a[i][k]) > std::abs(a[p][k])) p = i;
    std::swap(a[k], a[p]);
    smallest = std::min(smallest, std::abs(a[k][k]));
    if (a[k][k] == 0.0f) continue;
    for (size_t i = k + 1; i < n; i++) {
      const std::complex<float> f = a[i][k] / a[k][k];
      for (size_t j = k; j < n; j++) a[i][j] -= f * a[k][j];
    }
  }
  return smallest;
}

struct Case {
  const char* name;
  Rows rows;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // r2 = r0 + r1 exactly; the multipliers 0.3 and 0.7 round, the last pivot 2^-23.
  const Rows three = {{3, 1, 2}, {7, 5, 1}, {10, 6, 3}};
  cases.push_back({"third row the sum", three});
  Rows turned = three;  // the same times 1 + 2i: complex rounding
  for (auto& row : turned)
    for (cd& v : row) v *= cd(1, 2);
  cases.push_back({"the same times 1 + 2i", turned});
  // Order 8 of small dyadic entries, row 5 = row 1 + row 3 and row 7 = 3 row 0 - row 6, all
  // exact in float.
  std::mt19937 gen(12);
  std::uniform_int_distribution<int> pick(-9, 9);
  Rows eight(8, std::vector<cd>(8));
  for (auto& row : eight)
    for (cd& v : row) v = cd(pick(gen), pick(gen) / 4.0);
  for (int32_t j = 0; j < 8; j++) {
    eight[5][j] = eight[1][j] + eight[3][j];
    eight[7][j] = 3.0 * eight[0][j] - eight[6][j];
  }
  cases.push_back({"order 8, two rows combined", eight});
  return cases;
}

}  // namespace singular

TEST_F(FemKernelTest, NumericallySingularMatricesAreRefusedByEveryEntry) {
  for (const singular::Case& c : singular::Cases()) {
    SCOPED_TRACE(c.name);
    const int32_t n = int32_t(c.rows.size());
    singular::Rows real_rows = c.rows;
    for (auto& row : real_rows)
      for (cd& v : row) v = v.real();
    ASSERT_GT(singular::SmallestFloatPivot(c.rows), 0.0f);
    Allocate(n);
    auto load_complex = [&] {
      for (int32_t i = 0; i < n + 2; i++)
        for (int32_t j = 0; j < n + 2; j++)
          (*complex_)[i][j] = i < n && j < n ? ComplexPair{float(c.rows[i][j].real()),
                                                           float(c.rows[i][j].imag())}
                                             : ComplexPair{0.0f, 0.0f};
    };
    load_complex();
    for (int32_t i = 0; i < n; i++) {
      source_[i] = float(i + 1);
      complex_source_[i] = {1.0f, float(i)};
    }
    for (FemRightHandSide kind : {FemRightHandSide::Real, FemRightHandSide::Complex}) {
      for (auto& r : complex_result_) r = {7.0f, 7.0f};
      EXPECT_EQ(SolveComplexSystem(fem_, n, kind), 1);
      for (int32_t i = 0; i < n; i++) EXPECT_EQ(complex_result_[i].re, 7.0f);
    }
    EXPECT_EQ(InvertComplexMatrixPartitioned(fem_, n), 1);
    for (int32_t i = 0; i < n; i++)
      for (int32_t j = 0; j < n; j++) EXPECT_EQ((*complex_)[i][j].re, float(c.rows[i][j].real()));

    // The real parts alone (singular as well: each case's relation has real factors).
    if (singular::SmallestFloatPivot(real_rows) == 0.0f) continue;
    for (int32_t i = 0; i < n + 2; i++)
      for (int32_t j = 0; j < n + 2; j++)
        (*k_)[i][j] = (*h_)[i][j] = i < n && j < n ? float(real_rows[i][j].real()) : 0.0f;
    if (n % 2 == 1) (*h_)[n][n] = (*h_)[n + 1][n + 1] = 1.0f;
    warnings.clear();
    std::vector<float> x(n, 7.0f);
    EXPECT_EQ(SolveRealSystem(k_->get(), n, source_.data(), x.data()), 1);
    EXPECT_EQ(x, std::vector<float>(n, 7.0f));
    EXPECT_EQ(InvertRealMatrixPartitioned(fem_, n), 1);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].text, "Error, Invert_A1( n ),  1");
    EXPECT_EQ(warnings[1].text.rfind("Error, Invert_", 0), 0u) << warnings[1].text;
    if (n == 3) {
      for (int32_t i = 0; i < 3; i++)
        for (int32_t j = 0; j < 3; j++) FemElementWork.Jacobian[i][j] = float(real_rows[i][j].real());
      EXPECT_EQ(InvertJacobian3x3(3), 1);
      EXPECT_EQ(FemElementWork.Jacobian[2][2], 3.0f);
    }
  }
}

// A sound system that is merely ill-conditioned in float is solved, as a finite-element model
// at a few hertz is: the string's K with free ends (K 1 = 0, eigenvalues 2 - 2 cos(k pi / n))
// plus d I, d = 2^-22 (exact in float beside 1 and 2), of condition (4 - ...) / d, above the
// float's 1 / epsilon, solves K x + d x = d 1 by x = 1 (to what that condition allows), and
// backward stably: |A x - b| within a rounding of |A| |x|. K alone (d = 0) is singular and
// refused (the solves' refusals are checked in full above).
TEST_F(FemKernelTest, AnIllConditionedSoundSystemIsSolvedNotRefused) {
  constexpr int32_t n = 40;
  const float d = std::ldexp(1.0f, -22);
  const double condition = (2 - 2 * std::cos((n - 1) * std::numbers::pi / n) + d) / d;
  ASSERT_GT(condition, 1 / std::numeric_limits<float>::epsilon());
  Allocate(n);
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < n; j++) (*complex_)[i][j] = {0.0f, 0.0f};
  for (int32_t i = 0; i < n; i++) {
    (*complex_)[i][i] = {(i == 0 || i == n - 1 ? 1.0f : 2.0f) + d, 0.0f};
    if (i + 1 < n) (*complex_)[i][i + 1] = (*complex_)[i + 1][i] = {-1.0f, 0.0f};
    complex_source_[i] = {d, 0.0f};
    source_[i] = d;
  }
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < n; j++) (*k_)[i][j] = (*complex_)[i][j].re;
  ASSERT_EQ(SolveComplexSystem(fem_, n, FemRightHandSide::Complex), 0);
  std::vector<float> x(n, kNaN);
  ASSERT_EQ(SolveRealSystem(k_->get(), n, source_.data(), x.data()), 0);
  double complex_backward = 0, real_backward = 0, scale = 0;
  for (int32_t i = 0; i < n; i++) {
    cd sum = 0;
    double real_sum = 0, size = 0;
    for (int32_t j = 0; j < n; j++) {
      sum += double((*complex_)[i][j].re) * cd(complex_result_[j].re, complex_result_[j].im);
      real_sum += double((*k_)[i][j]) * x[j];
      size += std::fabs(double((*k_)[i][j])) * std::fabs(x[j]);
    }
    complex_backward = std::max(complex_backward, std::abs(sum - double(d)));
    real_backward = std::max(real_backward, std::fabs(real_sum - double(d)));
    scale = std::max(scale, size);
  }
  EXPECT_LT(complex_backward / scale, 1e-5);
  EXPECT_LT(real_backward / scale, 1e-5);
  EXPECT_NEAR(complex_result_[n / 2].re, 1.0, 0.5);
  EXPECT_NEAR(x[n / 2], 1.0, 0.5);
  EXPECT_TRUE(warnings.empty());
  for (int32_t i : {0, n - 1}) (*complex_)[i][i].re = 1.0f;
  for (int32_t i = 1; i + 1 < n; i++) (*complex_)[i][i].re = 2.0f;
  EXPECT_EQ(SolveComplexSystem(fem_, n, FemRightHandSide::Complex), 1);
}

// A mass matrix singular to working precision, though its Cholesky factor in float has
// positive pivots: M = (1, 1 - d; 1 - d, 1) with d = 2^-24 (exact entries) is positive definite
// in exact arithmetic (determinant 2d - d^2), of condition 2 / d, some 3.4e7; in float the
// second pivot is sqrt(2^-23). Its "eigenvalue" 1 / d would be noise: refused as not definite,
// nothing written. With d = 2^-10 the pencil (I, M) solves to 1 / (2 - d) and 1 / d.
TEST_F(FemKernelTest, GeneralizedEigenRefusesANumericallySingularMass) {
  for (int32_t power : {24, 10}) {
    SCOPED_TRACE(power);
    const float d = std::ldexp(1.0f, -power);
    Allocate(2);
    (*k_)[0][0] = (*k_)[1][1] = 1.0f;
    (*h_)[0][0] = (*h_)[1][1] = 1.0f;
    (*h_)[0][1] = (*h_)[1][0] = 1.0f - d;
    ASSERT_NE(1.0f - d, 1.0f);
    const float second = 1.0f - (1.0f - d) * (1.0f - d);  // the float Cholesky's pivot squared
    ASSERT_GT(second, 0.0f);
    std::vector<float> lambda(2, 5.0f);
    const int32_t result = SolveGeneralizedEigen(k_->get(), h_->get(), 2, lambda.data(), w2_->get());
    if (power == 24) {
      EXPECT_EQ(result, kFemEigenNotDefinite);
      EXPECT_EQ(lambda, std::vector<float>(2, 5.0f));
      EXPECT_TRUE(std::isnan((*w2_)[0][0]));
    } else {
      ASSERT_EQ(result, kFemEigenDone);
      EXPECT_NEAR(lambda[0], 1 / (2 - double(d)), 1e-6);
      EXPECT_NEAR(lambda[1] * d, 1.0, 1e-3);
    }
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(FemKernelTest, OrdersBeyondTheBlockWorkspaceAreRefused) {
  Allocate(1);
  EXPECT_EQ(InvertComplexMatrixPartitioned(fem_, kFeMaxOrder + 1), 1);
  EXPECT_EQ(InvertRealMatrixPartitioned(fem_, kFeMaxOrder + 1), 1);
}

// W1 = K x H and W2 = H x W1 with hand-computed results; nothing is written
// outside the requested shape, even for an odd size.
TEST_F(FemKernelTest, BlockedProducts) {
  Allocate(3);
  const float k[3][3] = {{1, 2, 0}, {0, 1, -1}, {3, 0, 1}};
  const float h[3][3] = {{2, 0, 1}, {1, 1, 0}, {0, -2, 3}};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      (*k_)[i][j] = k[i][j];
      (*h_)[i][j] = h[i][j];
    }
  MultiplyMatricesBlockedA(fem_, 3, 3, 3);
  const float kh[3][3] = {{4, 2, 1}, {1, 3, -3}, {6, -2, 6}};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_EQ((*w1_)[i][j], kh[i][j]) << i << "," << j;
  MultiplyMatricesBlockedB(fem_, 3, 3, 3);
  const float hkh[3][3] = {{14, 2, 8}, {5, 5, -2}, {16, -12, 24}};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_EQ((*w2_)[i][j], hkh[i][j]) << i << "," << j;
  for (int i = 0; i < 5; i++) {
    EXPECT_TRUE(std::isnan((*w1_)[i][3]) && std::isnan((*w1_)[3][i % 3]));
    EXPECT_TRUE(std::isnan((*w2_)[i][4]));
  }
}

TEST_F(FemKernelTest, MatrixVectorProducts) {
  Allocate(2);
  (*h_)[0][0] = 1.0f;
  (*h_)[0][1] = 2.0f;
  (*h_)[1][0] = -3.0f;
  (*h_)[1][1] = 0.5f;
  source_[0] = 2.0f;
  source_[1] = 4.0f;
  MultiplyRealMatrixVector(fem_, 2, 2);
  EXPECT_EQ(pressure_[0], 10.0f);
  EXPECT_EQ(pressure_[1], -4.0f);
  EXPECT_TRUE(std::isnan(pressure_[2]));

  (*complex_)[0][0] = {1.0f, 1.0f};
  (*complex_)[0][1] = {0.0f, -1.0f};
  (*complex_)[1][0] = {2.0f, 0.0f};
  (*complex_)[1][1] = {1.0f, 3.0f};
  MultiplyComplexMatrixRealVector(fem_, 2, 2);
  EXPECT_EQ(complex_result_[0].re, 2.0f);  // 2 (1 + i) + 4 (-i) = 2 - 2i
  EXPECT_EQ(complex_result_[0].im, -2.0f);
  EXPECT_EQ(complex_result_[1].re, 8.0f);  // 4 + 4 (1 + 3i) = 8 + 12i
  EXPECT_EQ(complex_result_[1].im, 12.0f);

  complex_source_[0] = {0.0f, 1.0f};
  complex_source_[1] = {1.0f, 1.0f};
  MultiplyComplexMatrixComplexVector(fem_, 2, 2);
  // (1 + i) i + (-i)(1 + i) = 0;  2 i + (1 + 3i)(1 + i) = -2 + 6i
  EXPECT_EQ(complex_result_[0].re, 0.0f);
  EXPECT_EQ(complex_result_[0].im, 0.0f);
  EXPECT_EQ(complex_result_[1].re, -2.0f);
  EXPECT_EQ(complex_result_[1].im, 6.0f);
}

TEST(Cholesky, RecoversAKnownUpperFactor) {
  // P = U^T U for U = (2 1 -1; 0 3 2; 0 0 1).
  const float u[3][3] = {{2, 1, -1}, {0, 3, 2}, {0, 0, 1}};
  RowMatrix<float> p(3, 3, 0.0f);
  for (int i = 0; i < 3; i++)
    for (int j = i; j < 3; j++) {
      float sum = 0;
      for (int k = 0; k < 3; k++) sum += u[k][i] * u[k][j];
      p[i][j] = sum;
    }
  p[1][0] = p[2][0] = p[2][1] = 99.0f;  // the lower triangle is neither read nor written
  CholeskyDecompose(p.get(), 3);
  for (int i = 0; i < 3; i++)
    for (int j = i; j < 3; j++) EXPECT_NEAR(p[i][j], u[i][j], 1e-6) << i << "," << j;
  EXPECT_EQ(p[1][0], 99.0f);
  EXPECT_EQ(p[2][1], 99.0f);
  EXPECT_FLOAT_EQ(CholeskyDotProduct(0, 1, 1, 2, p.get(), p.get()), 1 * -1 + 3 * 2);
}

TEST(Cholesky, StopsAtTheFirstNonPositivePivot) {
  // Second reduced pivot: 1 - 2 x 2 / 1 < 0; row 1 on stays as it was.
  RowMatrix<float> p(3, 3, 0.0f);
  const float a[3][3] = {{1, 2, 3}, {0, 1, 4}, {0, 0, 5}};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) p[i][j] = a[i][j];
  CholeskyDecompose(p.get(), 3);
  EXPECT_EQ(p[0][0], 1.0f);
  EXPECT_EQ(p[0][2], 3.0f);
  EXPECT_EQ(p[1][1], 1.0f);
  EXPECT_EQ(p[1][2], 4.0f);
  EXPECT_EQ(p[2][2], 5.0f);

  RowMatrix<float> q(2, 2, 0.0f);
  q[0][0] = kNaN;
  q[1][1] = 4.0f;
  CholeskyDecompose(q.get(), 2);
  EXPECT_TRUE(std::isnan(q[0][0]));
  EXPECT_EQ(q[1][1], 4.0f);
}

// A known factor at an order where the library runs on several threads:
// P = U^T U in double for a random upper U with a diagonal in [1, 2].
TEST(Cholesky, RecoversALargeKnownFactor) {
  constexpr int32_t n = 300;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<std::vector<double>> u(n, std::vector<double>(n, 0.0));
  for (int32_t i = 0; i < n; i++) {
    u[i][i] = 1.5 + 0.5 * dist(gen);
    for (int32_t j = i + 1; j < n; j++) u[i][j] = 0.1 * dist(gen);
  }
  RowMatrix<float> p(n, n, 0.0f);
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = i; j < n; j++) {
      double sum = 0;
      for (int32_t k = 0; k <= i; k++) sum += u[k][i] * u[k][j];
      p[i][j] = static_cast<float>(sum);
    }
  EXPECT_EQ(CholeskyDecompose(p.get(), n), 0);
  double err = 0;
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = i; j < n; j++) err = std::max(err, std::abs(p[i][j] - u[i][j]));
  EXPECT_LT(err, 2e-5);
  EXPECT_EQ(p[n - 1][0], 0.0f);  // the lower triangle is not written
}

// Where the factorisation stops: a negative reduced pivot deep in a large
// matrix (the library fails there), and a positive pivot below 1e-8 times the
// largest diagonal entry (the library succeeds, the kernel stops). The rows
// above the stop hold U, the rest are as they were, and the result is 1.
TEST(Cholesky, StopsAtANegativeOrTinyPivot) {
  {
    constexpr int32_t n = 300, stop = 250;
    std::vector<std::vector<double>> u(n, std::vector<double>(n, 0.0));
    std::mt19937 gen(6);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (int32_t i = 0; i < n; i++) {
      u[i][i] = 1.5 + 0.5 * dist(gen);
      for (int32_t j = i + 1; j < n; j++) u[i][j] = 0.1 * dist(gen);
    }
    RowMatrix<float> p(n, n, 0.0f);
    for (int32_t i = 0; i < n; i++)
      for (int32_t j = i; j < n; j++) {
        double sum = 0;
        for (int32_t k = 0; k <= i; k++) sum += u[k][i] * u[k][j];
        p[i][j] = static_cast<float>(sum - (i == stop && j == stop ? 10.0 : 0.0));
      }
    const RowMatrix<float> before = p;
    EXPECT_EQ(CholeskyDecompose(p.get(), n), 1);
    double err = 0;
    for (int32_t i = 0; i < stop; i++)
      for (int32_t j = i; j < n; j++) err = std::max(err, std::abs(p[i][j] - u[i][j]));
    EXPECT_LT(err, 2e-5);
    int changed = 0;
    for (int32_t i = stop; i < n; i++)
      for (int32_t j = 0; j < n; j++)
        changed += p[i][j] != const_cast<RowMatrix<float>&>(before)[i][j];
    EXPECT_EQ(changed, 0);
  }
  {
    RowMatrix<float> p(3, 3, 0.0f);
    p[0][0] = 4.0f;
    p[1][1] = 1e-9f;  // below 1e-8 x 4
    p[2][2] = 1.0f;
    p[0][1] = 0.0f;
    EXPECT_EQ(CholeskyDecompose(p.get(), 3), 1);
    EXPECT_EQ(p[0][0], 2.0f);
    EXPECT_EQ(p[1][1], 1e-9f);
    EXPECT_EQ(p[2][2], 1.0f);
  }
}

TEST(NormalizeEigenvectors, LargestEntryBecomesPlusOne) {
  RowMatrix<float> p(3, 4, 0.0f);
  const float cols[4][3] = {{2, -4, 3}, {0, 0, 0}, {3, -3, 1}, {5, 6, 7}};
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 3; r++) p[r][c] = cols[c][r];
  NormalizeEigenvectorColumns(p.get(), 3, 0, 3);
  EXPECT_FLOAT_EQ(p[0][0], -0.5f);
  EXPECT_FLOAT_EQ(p[1][0], 1.0f);
  EXPECT_FLOAT_EQ(p[2][0], -0.75f);
  for (int r = 0; r < 3; r++) EXPECT_EQ(p[r][1], 0.0f);
  EXPECT_FLOAT_EQ(p[0][2], 1.0f);  // the first of two equal magnitudes
  EXPECT_FLOAT_EQ(p[1][2], -1.0f);
  EXPECT_EQ(p[2][3], 7.0f);  // column `last` is not touched
}

TEST(Pythag, HypotenuseWithoutOverflow) {
  EXPECT_FLOAT_EQ(Pythag(3.0f, 4.0f), 5.0f);
  EXPECT_FLOAT_EQ(Pythag(-12.0f, 5.0f), 13.0f);
  EXPECT_EQ(Pythag(0.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(Pythag(3e30f, 4e30f), 5e30f);
}

// Householder then QL on 1-based copies, as the modal analysis runs them.
class EigenTest : public FemKernelTest {
 protected:
  // Returns the eigenvalues (d[1..n]) and leaves the eigenvectors in z.
  std::vector<float> Solve(const std::vector<std::vector<double>>& a, RowMatrix<float>& z) {
    const int32_t n = static_cast<int32_t>(a.size());
    for (int32_t i = 0; i < n; i++)
      for (int32_t j = 0; j < n; j++) z[i + 1][j + 1] = static_cast<float>(a[i][j]);
    std::vector<float> d(n + 1), e(n + 1);
    HouseholderTridiagonalize(z.get(), n, d.data(), e.data());
    TridiagonalQLImplicit(d.data(), e.data(), n, z.get());
    return d;
  }

  // Every column j of z is a unit eigenvector of a for d[j]; the columns are
  // orthogonal.
  void ExpectEigenpairs(const std::vector<std::vector<double>>& a, const std::vector<float>& d,
                        RowMatrix<float>& z, double tol) {
    const int32_t n = static_cast<int32_t>(a.size());
    for (int32_t j = 1; j <= n; j++) {
      double residual = 0;
      for (int32_t i = 0; i < n; i++) {
        double av = 0;
        for (int32_t k = 0; k < n; k++) av += a[i][k] * z[k + 1][j];
        residual = std::max(residual, std::abs(av - d[j] * z[i + 1][j]));
      }
      EXPECT_LT(residual, tol) << "eigenpair " << j;
      for (int32_t q = j; q <= n; q++) {
        double dot = 0;
        for (int32_t i = 1; i <= n; i++) dot += double(z[i][j]) * z[i][q];
        EXPECT_NEAR(dot, q == j ? 1.0 : 0.0, tol) << j << "," << q;
      }
    }
  }
};

TEST_F(EigenTest, SecondDifferenceMatrixHasClosedFormEigenvalues) {
  constexpr int32_t n = 12;
  std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
  for (int32_t i = 0; i < n; i++) {
    a[i][i] = 2.0;
    if (i > 0) a[i][i - 1] = a[i - 1][i] = -1.0;
  }
  RowMatrix<float> z(n + 1, n + 1, 0.0f);
  std::vector<float> d = Solve(a, z);
  std::vector<float> found(d.begin() + 1, d.end());
  std::sort(found.begin(), found.end());
  for (int32_t k = 1; k <= n; k++) {
    const double expected = 2.0 - 2.0 * std::cos(k * std::numbers::pi / (n + 1));
    EXPECT_NEAR(found[k - 1], expected, 2e-6) << k;
  }
  ExpectEigenpairs(a, d, z, 2e-5);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(EigenTest, DiagonalAndRandomSymmetricMatrices) {
  {
    const std::vector<std::vector<double>> a = {{3, 0, 0}, {0, -1, 0}, {0, 0, 7}};
    RowMatrix<float> z(4, 4, 0.0f);
    std::vector<float> d = Solve(a, z);
    std::vector<float> found(d.begin() + 1, d.end());
    std::sort(found.begin(), found.end());
    EXPECT_FLOAT_EQ(found[0], -1.0f);
    EXPECT_FLOAT_EQ(found[1], 3.0f);
    EXPECT_FLOAT_EQ(found[2], 7.0f);
  }
  constexpr int32_t n = 40;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<std::vector<double>> a(n, std::vector<double>(n));
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j <= i; j++) a[i][j] = a[j][i] = static_cast<float>(dist(gen));
  RowMatrix<float> z(n + 1, n + 1, 0.0f);
  std::vector<float> d = Solve(a, z);
  ExpectEigenpairs(a, d, z, 5e-5);
  double trace = 0, sum = 0;
  for (int32_t i = 0; i < n; i++) trace += a[i][i];
  for (int32_t j = 1; j <= n; j++) sum += d[j];
  EXPECT_NEAR(sum, trace, 1e-4);
  EXPECT_TRUE(warnings.empty());
}

// The second-difference matrix at orders 1, 2 and past the library's
// threading point: eigenvalues 2 - 2 cos(k pi / (n + 1)), unit orthogonal
// eigenvectors, no warning.
TEST_F(EigenTest, SecondDifferenceEigenvaluesAtSeveralOrders) {
  for (int32_t n : {1, 2, 300}) {
    SCOPED_TRACE(n);
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    for (int32_t i = 0; i < n; i++) {
      a[i][i] = 2.0;
      if (i > 0) a[i][i - 1] = a[i - 1][i] = -1.0;
    }
    RowMatrix<float> z(n + 1, n + 1, 0.0f);
    std::vector<float> d = Solve(a, z);
    std::vector<float> found(d.begin() + 1, d.end());
    std::sort(found.begin(), found.end());
    double err = 0;
    for (int32_t k = 1; k <= n; k++)
      err = std::max(
          err, std::abs(found[k - 1] - (2.0 - 2.0 * std::cos(k * std::numbers::pi / (n + 1)))));
    EXPECT_LT(err, 4e-6);
    ExpectEigenpairs(a, d, z, 5e-5);
  }
  EXPECT_TRUE(warnings.empty());
}

// A NaN in the transformation matrix gives the warning once and result 1, and
// leaves the eigenvalues and z as they were.
TEST_F(EigenTest, NaNInTheTransformationIsRefusedOnce) {
  constexpr int32_t n = 4;
  RowMatrix<float> z(n + 1, n + 1, 0.0f);
  for (int32_t i = 1; i <= n; i++) z[i][i] = 1.0f;
  z[2][3] = kNaN;
  std::vector<float> d = {0, 1, 2, 3, 4}, e = {0, 0, 1, 1, 1};
  EXPECT_EQ(TridiagonalQLImplicit(d.data(), e.data(), n, z.get()), 1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text, "Too many iterations");
  EXPECT_EQ(d, (std::vector<float>{0, 1, 2, 3, 4}));
  EXPECT_EQ(z[1][1], 1.0f);
  EXPECT_EQ(z[1][2], 0.0f);
  EXPECT_TRUE(std::isnan(z[2][3]));
}

// A NaN never deflates: the iteration warns once, then ends instead of
// looping forever.
TEST_F(EigenTest, NaNInputEndsWithTheWarning) {
  constexpr int32_t n = 4;
  RowMatrix<float> z(n + 1, n + 1, 0.0f);
  std::vector<float> d = {0, 1, kNaN, 3, 4}, e = {0, 0, 1, 1, 1};
  for (int32_t i = 1; i <= n; i++) z[i][i] = 1.0f;
  TridiagonalQLImplicit(d.data(), e.data(), n, z.get());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text, "Too many iterations");
  EXPECT_FALSE(warnings[0].has_caption);
  EXPECT_EQ(warnings[0].owner, FemWarningOwner::FemModelWindow);
}

TEST(BrickElement, GaussPointsAndShapeDerivatives) {
  SetGaussPoints2x2x2();
  constexpr float g = 0.57735026f;
  EXPECT_EQ(FemElementWork.GaussPoints[0][0], -g);
  EXPECT_EQ(FemElementWork.GaussPoints[1][2], g);
  EXPECT_EQ(FemElementWork.GaussPoints[2][3], -g);
  EXPECT_EQ(FemElementWork.GaussPoints[2][4], g);
  for (int r = 3; r < 6; r++)
    for (int p = 0; p < 8; p++) EXPECT_EQ(FemElementWork.GaussPoints[r][p], 1.0f);

  ComputeBrickShapeDerivatives(0);
  // Node 0 at (-1, -1, -1), point 0 at (-g, -g, -g): dN0/dxi = -(1 + g)^2 / 8.
  EXPECT_NEAR(FemElementWork.ShapeDerivatives[0][0], -(1 + g) * (1 + g) / 8, 1e-7);
  // Node 6 at (1, 1, 1): dN6/dzeta = (1 - g)^2 / 8.
  EXPECT_NEAR(FemElementWork.ShapeDerivatives[2][6], (1 - g) * (1 - g) / 8, 1e-7);
  for (int k = 0; k < 3; k++) {  // the shape functions sum to one everywhere
    float sum = 0;
    for (int j = 0; j < 8; j++) sum += FemElementWork.ShapeDerivatives[k][j];
    EXPECT_NEAR(sum, 0.0, 1e-7);
  }
}

// Affine bricks: x = 2 xi + 0.5 eta, y = 3 eta, z = 0.5 zeta has the constant
// Jacobian (2 0 0; 0.5 3 0; 0 0 0.5) (rows d/dxi, d/deta, d/dzeta); the
// reference cube's is the identity; a flat brick has none.
TEST(BrickElement, JacobianOfAffineBricksAndItsInverse) {
  constexpr float kXi[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
  constexpr float kEta[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
  constexpr float kZeta[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  struct Case {
    const char* name;
    float map[3][3];  // coordinate c = sum over directions k of map[k][c] x reference k
    int32_t invert_result;
  };
  const Case cases[] = {
      {"cube", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0},
      {"sheared", {{2, 0, 0}, {0.5f, 3, 0}, {0, 0, 0.5f}}, 0},
      {"flat", {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, 1},
  };
  SetGaussPoints2x2x2();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int j = 0; j < 8; j++) {
      const float ref[3] = {kXi[j], kEta[j], kZeta[j]};
      for (int col = 0; col < 3; col++)
        FemElementWork.NodeCoordinates[j][col] =
            ref[0] * c.map[0][col] + ref[1] * c.map[1][col] + ref[2] * c.map[2][col];
    }
    for (int32_t point = 0; point < 8; point++) {
      for (auto& row : FemElementWork.Jacobian)
        for (float& v : row) v = 0.0f;
      ComputeBrickShapeDerivatives(point);
      for (int k = 0; k < 3; k++)
        for (int col = 0; col < 3; col++)
          EXPECT_NEAR(FemElementWork.Jacobian[k][col], c.map[k][col], 1e-6);
      ASSERT_EQ(InvertJacobian3x3(3), c.invert_result);
      if (c.invert_result != 0) continue;
      for (int i = 0; i < 3; i++) {  // map x inverse = I
        for (int j = 0; j < 3; j++) {
          double sum = 0;
          for (int k = 0; k < 3; k++) sum += c.map[i][k] * FemElementWork.Jacobian[k][j];
          EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-6);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kv
