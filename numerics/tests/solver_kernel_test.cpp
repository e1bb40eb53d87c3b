// The network-solver kernel against closed forms: inverses of small complex
// matrices, a complex system with a known solution, and an RLC divider run
// through the solvers' whole sequence of operations and compared with its
// transfer function; plus the contract details callers rely on (which
// entries an operation reads and writes, zero pivots).
#include "numerics/solver_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace kv {
namespace {

using cd = std::complex<double>;

// Owns the rows of one workspace, the way the global store allocates it.
class SolverKernelTest : public ::testing::Test {
 protected:
  SolverKernelTest() {
    auto int_matrix = [this](int32_t**& m) {
      int_rows_.emplace_back(kSolverRows, std::vector<int32_t>(kSolverRows, 0));
      int_tables_.emplace_back(kSolverRows);
      for (int32_t r = 0; r < kSolverRows; r++) int_tables_.back()[r] = int_rows_.back()[r].data();
      m = int_tables_.back().data();
    };
    auto complex_matrix = [this](ComplexPair**& m) {
      complex_rows_.emplace_back(kSolverRows, std::vector<ComplexPair>(kSolverRows, Garbage()));
      complex_tables_.emplace_back(kSolverRows);
      for (int32_t r = 0; r < kSolverRows; r++)
        complex_tables_.back()[r] = complex_rows_.back()[r].data();
      m = complex_tables_.back().data();
    };
    auto complex_vector = [this](ComplexPair*& v) {
      vectors_.emplace_back(kSolverRows, Garbage());
      v = vectors_.back().data();
    };
    int_rows_.reserve(4);
    int_tables_.reserve(4);
    complex_rows_.reserve(5);
    complex_tables_.reserve(5);
    vectors_.reserve(6);
    int_matrix(ws_.A);
    int_matrix(ws_.AT);
    int_matrix(ws_.A2);
    int_matrix(ws_.A2T);
    complex_matrix(ws_.C1);
    complex_matrix(ws_.C2);
    complex_matrix(ws_.C3);
    complex_matrix(ws_.C4);
    complex_matrix(ws_.C5);
    complex_vector(ws_.V1);
    complex_vector(ws_.V2);
    complex_vector(ws_.V3);
    complex_vector(ws_.V4);
    complex_vector(ws_.V5);
    complex_vector(ws_.V6);
    f_.assign(kSolverRows, 7.0f);
    f2_.assign(kSolverRows, 7.0f);
    ws_.F = f_.data();
    ws_.F2 = f2_.data();
  }

  // Storage starts as garbage so that a read of an unwritten entry shows.
  static ComplexPair Garbage() {
    return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
  }
  static cd C(ComplexPair p) { return {p.re, p.im}; }
  static ComplexPair P(cd z) {
    return {static_cast<float>(z.real()), static_cast<float>(z.imag())};
  }

  SolverWorkspaceStore ws_{};
  std::vector<std::vector<std::vector<int32_t>>> int_rows_;
  std::vector<std::vector<int32_t*>> int_tables_;
  std::vector<std::vector<std::vector<ComplexPair>>> complex_rows_;
  std::vector<std::vector<ComplexPair*>> complex_tables_;
  std::vector<std::vector<ComplexPair>> vectors_;
  std::vector<float> f_, f2_;
};

TEST_F(SolverKernelTest, ClearZeroesEveryMatrixAndVector) {
  ClearSolverWorkspace(ws_);
  for (int32_t r : {0, 128, 255}) {
    for (int32_t c : {0, 200, 255}) {
      EXPECT_EQ(ws_.A2T[r][c], 0);
      EXPECT_EQ(ws_.C1[r][c].re, 0.0f);
      EXPECT_EQ(ws_.C5[r][c].im, 0.0f);
    }
    EXPECT_EQ(ws_.V6[r].re, 0.0f);
    EXPECT_EQ(ws_.F[r], 0.0f);
    EXPECT_EQ(ws_.F2[r], 0.0f);
  }
}

// Both inversions on closed forms: 1 x 1, the 2 x 2 adjugate formula and a
// diagonal block; entries outside the block are left alone.
TEST_F(SolverKernelTest, InversionsMatchClosedForms) {
  struct Target {
    const char* name;
    ComplexPair** (*matrix)(SolverWorkspaceStore&);
    int32_t (*invert)(SolverWorkspaceStore&, int32_t);
  };
  const Target targets[] = {
      {"C1", [](SolverWorkspaceStore& w) { return w.C1; }, InvertSourceBlockMatrix},
      {"C3", [](SolverWorkspaceStore& w) { return w.C3; }, InvertNodalMatrix},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    ComplexPair** m = t.matrix(ws_);

    m[0][0] = {3.0f, -4.0f};
    m[0][1] = {9.0f, 9.0f};
    m[1][0] = {9.0f, 9.0f};
    ASSERT_EQ(t.invert(ws_, 1), 0);
    EXPECT_NEAR(m[0][0].re, 0.12, 1e-7);  // 1 / (3 - 4i) = (3 + 4i) / 25
    EXPECT_NEAR(m[0][0].im, 0.16, 1e-7);
    EXPECT_EQ(m[0][1].re, 9.0f);
    EXPECT_EQ(m[1][0].im, 9.0f);

    const cd a(1, 2), b(0, -1), c(3, 0), d(2, 2);
    m[0][0] = P(a);
    m[0][1] = P(b);
    m[1][0] = P(c);
    m[1][1] = P(d);
    m[2][2] = {5.0f, 5.0f};
    ASSERT_EQ(t.invert(ws_, 2), 0);
    const cd det = a * d - b * c;
    const cd expected[2][2] = {{d / det, -b / det}, {-c / det, a / det}};
    for (int i = 0; i < 2; i++)
      for (int j = 0; j < 2; j++) EXPECT_LT(std::abs(C(m[i][j]) - expected[i][j]), 1e-6);
    EXPECT_EQ(m[2][2].re, 5.0f);

    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++) m[i][j] = i == j ? P(cd(i + 1, -(i + 1))) : ComplexPair{0, 0};
    ASSERT_EQ(t.invert(ws_, 4), 0);
    for (int i = 0; i < 4; i++) {
      EXPECT_LT(std::abs(C(m[i][i]) - 1.0 / cd(i + 1, -(i + 1))), 1e-7);
      EXPECT_EQ(m[i][(i + 1) % 4].re, 0.0f);
    }
  }
}

TEST_F(SolverKernelTest, ZeroPivotFailsWithoutRowExchange) {
  ws_.C1[0][0] = {0.0f, 0.0f};
  EXPECT_EQ(InvertSourceBlockMatrix(ws_, 1), 1);

  // Invertible, but the first diagonal entry is zero: no row exchange.
  ws_.C3[0][0] = {0.0f, 0.0f};
  ws_.C3[0][1] = {1.0f, 0.0f};
  ws_.C3[1][0] = {1.0f, 0.0f};
  ws_.C3[1][1] = {0.0f, 0.0f};
  EXPECT_EQ(InvertNodalMatrix(ws_, 2), 1);

  // A tiny but non-zero pivot is accepted.
  ws_.C3[0][0] = {1e-20f, 0.0f};
  EXPECT_EQ(InvertNodalMatrix(ws_, 1), 0);
}

TEST_F(SolverKernelTest, RandomDiagonallyDominantInverse) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  constexpr int32_t n = 40;
  std::vector<std::vector<cd>> m(n, std::vector<cd>(n));
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) {
      m[i][j] = cd(dist(gen), dist(gen));
      if (i == j) m[i][j] += cd(n, 0);
      ws_.C3[i][j] = P(m[i][j]);
      m[i][j] = C(ws_.C3[i][j]);
    }
  }
  ASSERT_EQ(InvertNodalMatrix(ws_, n), 0);
  double err = 0;
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) {
      cd sum = 0;
      for (int k = 0; k < n; k++) sum += m[i][k] * C(ws_.C3[k][j]);
      err = std::max(err, std::abs(sum - (i == j ? 1.0 : 0.0)));
    }
  }
  EXPECT_LT(err, 1e-5);
}

// (2 - i) x0 + x1 = 3 - i, x0 + (1 + i) x1 = 2 + i has the solution (1, 1).
// The direct time-domain path forms the right-hand side as A x V5.
TEST_F(SolverKernelTest, DirectPathSolvesAKnownSystem) {
  ws_.C3[0][0] = {2.0f, -1.0f};
  ws_.C3[0][1] = {1.0f, 0.0f};
  ws_.C3[1][0] = {1.0f, 0.0f};
  ws_.C3[1][1] = {1.0f, 1.0f};
  ASSERT_EQ(InvertNodalMatrix(ws_, 2), 0);
  // Node 0 has branches 0 (+) and 1 (-), node 1 has branches 1 (+) and 2 (+).
  ws_.A[0][0] = 1;
  ws_.A[0][1] = -1;
  ws_.A[0][2] = 0;
  ws_.A[1][0] = 0;
  ws_.A[1][1] = 1;
  ws_.A[1][2] = 1;
  ws_.V5[0] = {2.0f, 0.0f};
  ws_.V5[1] = {-1.0f, 1.0f};
  ws_.V5[2] = {3.0f, 0.0f};  // A x V5 = (3 - i, 2 + i)
  MultiplyIncidenceByVector(ws_, 2, 3);
  EXPECT_EQ(C(ws_.V1[0]), cd(3, -1));
  EXPECT_EQ(C(ws_.V1[1]), cd(2, 1));
  MultiplyNodalByVector(ws_, 2, 2);
  EXPECT_LT(std::abs(C(ws_.V2[0]) - cd(1, 0)), 1e-6);
  EXPECT_LT(std::abs(C(ws_.V2[1]) - cd(1, 0)), 1e-6);
}

TEST_F(SolverKernelTest, SourceInjectionUsesRealPartsOnly) {
  ws_.C5[0][0] = {0.0f, 5.0f};
  ws_.C5[0][1] = {0.0f, -3.0f};
  ws_.C5[1][0] = {2.0f, 5.0f};
  ws_.C5[1][1] = {-1.0f, 8.0f};
  ws_.F[0] = 3.0f;
  ws_.F[1] = 4.0f;
  ComputeSourceInjection(ws_, 2, 2);
  EXPECT_EQ(C(ws_.V6[0]), cd(0, 0));
  EXPECT_EQ(C(ws_.V6[1]), cd(2, 0));  // 2 x 3 - 1 x 4
}

TEST_F(SolverKernelTest, BranchCurrentsUseColumnZeroOnly) {
  ws_.C4[0][0] = {2.0f, 0.0f};
  ws_.C4[0][1] = {0.0f, 1.0f};
  ws_.C4[1][0] = {1.0f, 1.0f};
  ws_.C4[1][1] = {0.0f, 0.0f};
  ws_.V3[0] = {1.0f, 1.0f};
  ws_.V3[1] = {2.0f, 0.0f};
  ws_.C5[0][1] = {42.0f, 42.0f};
  ws_.C5[1][1] = {43.0f, 43.0f};
  MultiplyByBranchVoltages(ws_, 2, 2);
  EXPECT_EQ(C(ws_.C5[0][0]), cd(2, 4));  // 2 (1 + i) + i 2
  EXPECT_EQ(C(ws_.C5[1][0]), cd(0, 2));  // (1 + i)(1 + i)
  EXPECT_EQ(C(ws_.C5[0][1]), cd(42, 42));
  EXPECT_EQ(C(ws_.C5[1][1]), cd(43, 43));

  ws_.V5[0] = {1.0f, 0.0f};
  ws_.V5[1] = {0.0f, -1.0f};
  AddSourceColumn(ws_, 2);
  EXPECT_EQ(C(ws_.V4[0]), cd(3, 4));
  EXPECT_EQ(C(ws_.V4[1]), cd(0, 1));
}

TEST_F(SolverKernelTest, SplitMovesSourceColumnsAndEmptyRangeChangesNothing) {
  ClearSolverWorkspace(ws_);
  for (int32_t r = 0; r < 3; r++)
    for (int32_t c = 0; c < 5; c++) ws_.A[r][c] = 10 * r + c;
  SplitIncidenceColumns(ws_, 4, 4, 3);
  for (int32_t r = 0; r < 3; r++) {
    for (int32_t c = 0; c < 5; c++) EXPECT_EQ(ws_.A[r][c], 10 * r + c);
    EXPECT_EQ(ws_.A2[r][0], 0);
  }
  SplitIncidenceColumns(ws_, 3, 5, 3);
  for (int32_t r = 0; r < 3; r++) {
    EXPECT_EQ(ws_.A2[r][0], 10 * r + 3);
    EXPECT_EQ(ws_.A2[r][1], 10 * r + 4);
    EXPECT_EQ(ws_.A[r][2], 10 * r + 2);
    EXPECT_EQ(ws_.A[r][3], 0);
    EXPECT_EQ(ws_.A[r][4], 0);
  }
  TransposeSourceIncidence(ws_, 3, 2);
  EXPECT_EQ(ws_.A2T[1][2], 24);
  EXPECT_EQ(ws_.A2T[0][1], 13);
}

// A source of 1 V behind 1 milliohm drives a series inductor into a capacitor
// parallel to a load resistor. Run through the solvers' sequence of kernel
// operations, the node voltages and branch currents must follow the divider's
// closed form at every frequency.
TEST_F(SolverKernelTest, RlcDividerFollowsItsTransferFunction) {
  constexpr double kRs = 0.001, kL = 1e-3, kC = 10e-6, kR = 8.0;
  constexpr int32_t kNodes = 2, kPassive = 3, kSources = 1;

  ClearSolverWorkspace(ws_);
  // Branch 0: L from node 0 to node 1; 1: C, node 1 to ground; 2: R, node 1
  // to ground; 3: the source into node 0.
  ws_.A[0][0] = 1;
  ws_.A[1][0] = -1;
  ws_.A[1][1] = 1;
  ws_.A[1][2] = 1;
  ws_.A[0][3] = 1;
  SplitIncidenceColumns(ws_, kPassive, kPassive + kSources, kNodes);
  TransposeIncidence(ws_, kNodes, kPassive);
  TransposeSourceIncidence(ws_, kNodes, kSources);
  ws_.F[kSources - 1] = 1.0f;

  for (double hz : {20.0, 300.0, 1000.0, 1591.55, 2500.0, 10000.0, 20000.0}) {
    SCOPED_TRACE(hz);
    const double omega = 2 * std::numbers::pi * hz;
    const cd yl = 1.0 / cd(0, omega * kL), yc(0, omega * kC), yr(1.0 / kR, 0);

    // The source branch: its resistance in C1, the coupling -1 in C2, so that
    // the node equation reads (Yn + 1/Rs at node 0) V = 1/Rs at node 0.
    ws_.C1[0][0] = {static_cast<float>(kRs), 0.0f};
    ws_.C2[0][0] = {-1.0f, 0.0f};
    ASSERT_EQ(InvertSourceBlockMatrix(ws_, kSources), 0);
    MultiplySourceIncidenceByInverse(ws_, kNodes, kSources, kSources);
    ComputeSourceInjection(ws_, kNodes, kSources);
    MultiplySourceAdmittanceByIncidenceT(ws_, kSources, kSources, kNodes);
    MultiplyComplexMatrices(ws_, kNodes, kSources, kNodes);
    for (int32_t i = 0; i < kNodes; i++)
      for (int32_t j = 0; j < kNodes; j++) ws_.C2[i][j] = ws_.C3[i][j];

    for (int32_t i = 0; i < kPassive; i++)
      for (int32_t j = 0; j < kPassive; j++) ws_.C4[i][j] = {0.0f, 0.0f};
    ws_.C4[0][0] = P(yl);
    ws_.C4[1][1] = P(yc);
    ws_.C4[2][2] = P(yr);
    MultiplyIncidenceByBranchAdmittance(ws_, kNodes, kPassive, kPassive);
    MultiplyByIncidenceT(ws_, kNodes, kPassive, kNodes);
    for (int32_t i = 0; i < kPassive; i++)
      for (int32_t j = 0; j < kPassive; j++) ws_.C5[i][j] = {0.0f, 0.0f};

    SubtractFromSourceTerm(ws_, kNodes);
    ASSERT_EQ(InvertNodalMatrix(ws_, kNodes), 0);
    SolveNodeVoltages(ws_, kNodes, kNodes);
    BranchVoltagesFromNodeVoltages(ws_, kPassive, kNodes);
    MultiplyByBranchVoltages(ws_, kPassive, kPassive);
    for (int32_t i = 0; i < kPassive; i++) ws_.V5[i] = {0.0f, 0.0f};
    AddSourceColumn(ws_, kPassive);

    const cd z_load = 1.0 / (yc + yr);
    const cd z_total = kRs + cd(0, omega * kL) + z_load;
    const cd i_in = 1.0 / z_total;
    const cd v1 = z_load / z_total;
    const cd v0 = 1.0 - kRs * i_in;
    const double tol = 2e-5;
    EXPECT_LT(std::abs(C(ws_.V2[1]) - v1), tol * std::abs(v1) + 1e-7);
    EXPECT_LT(std::abs(C(ws_.V2[0]) - v0), tol);
    EXPECT_LT(std::abs(C(ws_.V3[0]) - (v0 - v1)), tol * std::abs(v0 - v1) + 1e-7);
    EXPECT_LT(std::abs(C(ws_.V4[0]) - i_in), tol * std::abs(i_in));
    EXPECT_LT(std::abs(C(ws_.V4[1]) - v1 * yc), tol * std::abs(v1 * yc) + 1e-9);
    EXPECT_LT(std::abs(C(ws_.V4[2]) - v1 * yr), tol * std::abs(v1 * yr) + 1e-9);
  }
}

}  // namespace
}  // namespace kv
