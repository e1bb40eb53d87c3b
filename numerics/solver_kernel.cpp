// The network-solver matrix kernel: plain loops over the given shapes only
// (never the full 256), float products summed in float from index 0 upward,
// and the in-place complex Gauss-Jordan inversion with double temporaries.
#include "numerics/solver_kernel.h"

#include <cstring>
#include <initializer_list>

namespace kv {

namespace {

inline ComplexPair Scale(int32_t s, ComplexPair b) {
  // Incidence entries are +1, -1 or 0, so this conversion and the products below add no rounding.
  const float f = static_cast<float>(s);
  return {f * b.re, f * b.im};
}

inline void Accumulate(ComplexPair& sum, ComplexPair term) {
  sum.re += term.re;
  sum.im += term.im;
}

// Gauss-Jordan inversion of the n x n block of m in place; the pivot
// reciprocal and the updates are formed in double and stored as floats.
int32_t InvertInPlace(ComplexPair** m, int32_t n) {
  // Each pass turns column i into part of the negated inverse, using the entries that earlier
  // passes left behind. For the real block [2 1; 1 1], pass 0 leaves [-0.5 -0.5; -0.5 0.5] and
  // pass 1 leaves [-1 1; 1 -2]; the final sign change gives [1 -1; -1 2].
  for (int32_t i = 0; i < n; i++) {
    const double pr = m[i][i].re, pi = m[i][i].im;
    // The squares are formed in double, where even the smallest float does not underflow, so e is
    // zero only when both components are zero.
    const double e = pr * pr + pi * pi;
    if (e == 0.0) return 1;
    // Stores minus the reciprocal of the pivot: 3 + 4j has e = 25 and becomes -0.12 + 0.16j. The
    // negative sign lets the row update below add instead of subtract.
    m[i][i] = {static_cast<float>(-pr / e), static_cast<float>(pi / e)};
    // Read back from the matrix, so the scaling below uses the reciprocal already rounded to
    // float.
    const double dr = m[i][i].re, di = m[i][i].im;
    // Column i is scaled first because its new entries are the factors of the row update that
    // follows.
    for (int32_t j = 0; j < n; j++) {
      if (j == i) continue;
      const double xr = m[j][i].re, xi = m[j][i].im;
      m[j][i] = {static_cast<float>(xr * dr - xi * di), static_cast<float>(xr * di + xi * dr)};
    }
    for (int32_t j = 0; j < n; j++) {
      if (j == i) continue;
      const double fr = m[j][i].re, fi = m[j][i].im;
      ComplexPair* row = m[j];
      // The update needs the pivot row as it was before scaling, which is why that row is scaled
      // only after every other row is done.
      const ComplexPair* pivot_row = m[i];
      for (int32_t k = 0; k < n; k++) {
        if (k == i) continue;
        const double yr = pivot_row[k].re, yi = pivot_row[k].im;
        row[k] = {static_cast<float>(row[k].re + (fr * yr - fi * yi)),
                  static_cast<float>(row[k].im + (fr * yi + fi * yr))};
      }
    }
    for (int32_t j = 0; j < n; j++) {
      if (j == i) continue;
      const double xr = m[i][j].re, xi = m[i][j].im;
      m[i][j] = {static_cast<float>(xr * dr - xi * di), static_cast<float>(xr * di + xi * dr)};
    }
  }
  // The passes end with the negated inverse, so every entry changes sign once here.
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = 0; j < n; j++) {
      m[i][j].re = -m[i][j].re;
      m[i][j].im = -m[i][j].im;
    }
  }
  return 0;
}

}  // namespace

// The matrices are tables of row pointers, so each row is cleared through its own pointer;
// clearing a table itself would destroy the pointers. Every row must therefore be allocated before
// this call.
int32_t ClearSolverWorkspace(SolverWorkspaceStore& ws) {
  constexpr size_t kIntRow = sizeof(int32_t) * kSolverRows;
  constexpr size_t kComplexRow = sizeof(ComplexPair) * kSolverRows;
  for (int32_t r = 0; r < kSolverRows; r++) {
    std::memset(ws.A[r], 0, kIntRow);
    std::memset(ws.AT[r], 0, kIntRow);
    std::memset(ws.A2[r], 0, kIntRow);
    std::memset(ws.A2T[r], 0, kIntRow);
    std::memset(ws.C1[r], 0, kComplexRow);
    std::memset(ws.C2[r], 0, kComplexRow);
    std::memset(ws.C3[r], 0, kComplexRow);
    std::memset(ws.C4[r], 0, kComplexRow);
    std::memset(ws.C5[r], 0, kComplexRow);
  }
  for (ComplexPair* v : {ws.V1, ws.V2, ws.V3, ws.V4, ws.V5, ws.V6}) std::memset(v, 0, kComplexRow);
  std::memset(ws.F, 0, sizeof(float) * kSolverRows);
  std::memset(ws.F2, 0, sizeof(float) * kSolverRows);
  return 0;
}

int32_t SplitIncidenceColumns(SolverWorkspaceStore& ws, int32_t start, int32_t end, int32_t rows) {
  for (int32_t c = start; c < end; c++) {
    for (int32_t r = 0; r < rows; r++) {
      ws.A2[r][c - start] = ws.A[r][c];
      // Zeroing the moved column keeps its branch out of later products with A. With start 5 and
      // end 7, columns 5 and 6 move to columns 0 and 1 of A2. A second call over the same range
      // would copy these zeros over A2.
      ws.A[r][c] = 0;
    }
  }
  return 0;
}

// AT is a copy that does not follow later changes to A. Running this after SplitIncidenceColumns
// gives AT the zeroed columns as zeroed rows.
int32_t TransposeIncidence(SolverWorkspaceStore& ws, int32_t rows, int32_t cols) {
  for (int32_t r = 0; r < rows; r++)
    for (int32_t c = 0; c < cols; c++) ws.AT[c][r] = ws.A[r][c];
  return 0;
}

int32_t TransposeSourceIncidence(SolverWorkspaceStore& ws, int32_t rows, int32_t cols) {
  for (int32_t r = 0; r < rows; r++)
    for (int32_t c = 0; c < cols; c++) ws.A2T[c][r] = ws.A2[r][c];
  return 0;
}

int32_t MultiplyIncidenceByBranchAdmittance(SolverWorkspaceStore& ws, int32_t rows, int32_t inner,
                                            int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    for (int32_t j = 0; j < cols; j++) {
      ComplexPair sum{0.0f, 0.0f};
      // C4 must still hold the branch admittances here, as MultiplySourceAdmittanceByIncidenceT
      // overwrites it. Following this with MultiplyByIncidenceT forms A x C4 x AT in C3.
      for (int32_t k = 0; k < inner; k++) Accumulate(sum, Scale(ws.A[i][k], ws.C4[k][j]));
      ws.C5[i][j] = sum;
    }
  }
  return 0;
}

// Shares its target C5 with MultiplyIncidenceByBranchAdmittance, so a product left there must be
// used before this call. C1 is read as it stands, so it has to be inverted beforehand if the
// inverse is wanted.
int32_t MultiplySourceIncidenceByInverse(SolverWorkspaceStore& ws, int32_t rows, int32_t inner,
                                         int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    for (int32_t j = 0; j < cols; j++) {
      ComplexPair sum{0.0f, 0.0f};
      for (int32_t k = 0; k < inner; k++) Accumulate(sum, Scale(ws.A2[i][k], ws.C1[k][j]));
      ws.C5[i][j] = sum;
    }
  }
  return 0;
}

int32_t ComputeSourceInjection(SolverWorkspaceStore& ws, int32_t rows, int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    float sum = 0.0f;
    // Reads whatever product C5 holds at the time, so it must run before another operation
    // replaces that product. The result in V6 is what SolveNodeVoltages multiplies.
    for (int32_t j = 0; j < cols; j++) sum += ws.C5[i][j].re * ws.F[j];
    ws.V6[i] = {sum, 0.0f};
  }
  return 0;
}

int32_t MultiplySourceAdmittanceByIncidenceT(SolverWorkspaceStore& ws, int32_t rows, int32_t inner,
                                             int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    for (int32_t j = 0; j < cols; j++) {
      ComplexPair sum{0.0f, 0.0f};
      // The integer factor comes first in Scale although A2T is the right-hand matrix; the order
      // does not matter for a scalar product.
      for (int32_t k = 0; k < inner; k++) Accumulate(sum, Scale(ws.A2T[k][j], ws.C2[i][k]));
      ws.C4[i][j] = sum;
    }
  }
  return 0;
}

int32_t MultiplyComplexMatrices(SolverWorkspaceStore& ws, int32_t rows, int32_t inner,
                                int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    for (int32_t j = 0; j < cols; j++) {
      ComplexPair sum{0.0f, 0.0f};
      // Both factors are earlier product targets and must be filled first. C3 is separate from
      // them, so writing an entry cannot disturb later sums.
      for (int32_t k = 0; k < inner; k++) Accumulate(sum, Mul(ws.C5[i][k], ws.C4[k][j]));
      ws.C3[i][j] = sum;
    }
  }
  return 0;
}

int32_t SubtractFromSourceTerm(SolverWorkspaceStore& ws, int32_t n) {
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = 0; j < n; j++) {
      // Working in place is possible because each entry depends only on its own old value. A
      // second call would subtract the difference again and bring back the product.
      ws.C3[i][j] = {ws.C2[i][j].re - ws.C3[i][j].re, ws.C2[i][j].im - ws.C3[i][j].im};
    }
  }
  return 0;
}

int32_t SolveNodeVoltages(SolverWorkspaceStore& ws, int32_t rows, int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    ComplexPair sum{0.0f, 0.0f};
    // C3 is used as a ready multiplier, so it must be inverted through InvertNodalMatrix before
    // this call if it holds the nodal matrix itself.
    for (int32_t j = 0; j < cols; j++) Accumulate(sum, Mul(ws.C3[i][j], ws.V6[j]));
    ws.V2[i] = {-sum.re, -sum.im};
  }
  return 0;
}

int32_t MultiplyByIncidenceT(SolverWorkspaceStore& ws, int32_t rows, int32_t inner, int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    for (int32_t j = 0; j < cols; j++) {
      ComplexPair sum{0.0f, 0.0f};
      for (int32_t k = 0; k < inner; k++) Accumulate(sum, Scale(ws.AT[k][j], ws.C5[i][k]));
      ws.C3[i][j] = sum;
    }
  }
  return 0;
}

// Starts the vector chain: V5 gives V1, MultiplyNodalByVector gives V2,
// BranchVoltagesFromNodeVoltages gives V3, MultiplyByBranchVoltages fills column 0 of C5, and
// AddSourceColumn adds V5 again.
int32_t MultiplyIncidenceByVector(SolverWorkspaceStore& ws, int32_t rows, int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    ComplexPair sum{0.0f, 0.0f};
    for (int32_t j = 0; j < cols; j++) Accumulate(sum, Scale(ws.A[i][j], ws.V5[j]));
    ws.V1[i] = sum;
  }
  return 0;
}

int32_t MultiplyNodalByVector(SolverWorkspaceStore& ws, int32_t rows, int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    ComplexPair sum{0.0f, 0.0f};
    for (int32_t j = 0; j < cols; j++) Accumulate(sum, Mul(ws.C3[i][j], ws.V1[j]));
    // Writes the same V2 as SolveNodeVoltages but without the sign change, so whichever of the two
    // ran last decides what the branch voltages are formed from.
    ws.V2[i] = sum;
  }
  return 0;
}

// Here rows counts branches and cols counts nodes, the reverse of the calls that read A.
int32_t BranchVoltagesFromNodeVoltages(SolverWorkspaceStore& ws, int32_t rows, int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    ComplexPair sum{0.0f, 0.0f};
    for (int32_t j = 0; j < cols; j++) Accumulate(sum, Scale(ws.AT[i][j], ws.V2[j]));
    ws.V3[i] = sum;
  }
  return 0;
}

int32_t MultiplyByBranchVoltages(SolverWorkspaceStore& ws, int32_t rows, int32_t cols) {
  for (int32_t i = 0; i < rows; i++) {
    ComplexPair sum{0.0f, 0.0f};
    for (int32_t j = 0; j < cols; j++) Accumulate(sum, Mul(ws.C4[i][j], ws.V3[j]));
    // Column 0 of any matrix product still in C5 is lost here.
    ws.C5[i][0] = sum;
  }
  return 0;
}

int32_t AddSourceColumn(SolverWorkspaceStore& ws, int32_t n) {
  for (int32_t i = 0; i < n; i++)
    ws.V4[i] = {ws.V5[i].re + ws.C5[i][0].re, ws.V5[i].im + ws.C5[i][0].im};
  return 0;
}

int32_t InvertSourceBlockMatrix(SolverWorkspaceStore& ws, int32_t n) {
  // The status must be checked before C1 is used, since a zero pivot leaves a mix of old and
  // updated entries.
  return InvertInPlace(ws.C1, n);
}

int32_t InvertNodalMatrix(SolverWorkspaceStore& ws, int32_t n) {
  // On success the nodal matrix is gone from C3, and it must be formed again before another
  // inversion at a new frequency.
  return InvertInPlace(ws.C3, n);
}

}  // namespace kv
