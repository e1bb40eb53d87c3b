// The matrix kernel of the AC network solvers: the incidence, admittance and
// nodal matrices of one circuit in a fixed workspace of 256 rows, and the
// small operations the solvers run on it per frequency point. Which matrix an
// operation reads and which it overwrites is fixed by the operation.
#pragma once

#include <cstdint>

namespace kv {

// A complex value as the program's buffers hold it: real component first.
struct ComplexPair {
  float re;
  float im;
};
static_assert(sizeof(ComplexPair) == 8);

// The product of two complex values, in single precision like the buffers.
inline ComplexPair Mul(ComplexPair a, ComplexPair b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

constexpr int32_t kSolverRows = 256;

// The workspace: every matrix is a table of kSolverRows row pointers, each row
// of kSolverRows entries; every vector kSolverRows entries. The global store
// allocates it once at start-up. Indices run from 0 and are not checked: every
// dimension passed to the operations below must be at most kSolverRows.
struct SolverWorkspaceStore {
  int32_t** A;       // incidence, node rows x branch columns (+1, -1, 0)
  int32_t** AT;      // transpose of A
  int32_t** A2;      // incidence of the source branches
  int32_t** A2T;     // transpose of A2
  ComplexPair** C1;  // source-branch block, inverted in place
  ComplexPair** C2;  // source coupling block, later the reduced source term
  ComplexPair** C3;  // product target and nodal matrix, inverted in place
  ComplexPair** C4;  // branch admittances and product target
  ComplexPair** C5;  // product target; column 0 receives branch currents
  ComplexPair* V1;
  ComplexPair* V2;  // node voltages
  ComplexPair* V3;  // passive-branch voltages
  ComplexPair* V4;  // source-branch results
  ComplexPair* V5;
  ComplexPair* V6;  // nodal injection
  float* F;         // real source values
  float* F2;
};

// All arithmetic is single precision, summed from index 0 upward. Shapes are
// rows x columns; a product overwrites every target entry inside its shape and
// leaves the rest. Every operation returns 0, except the two inversions.

int32_t ClearSolverWorkspace(SolverWorkspaceStore& ws);
// A2[r][c - start] = A[r][c], then A[r][c] = 0, for c in [start, end), r < rows.
int32_t SplitIncidenceColumns(SolverWorkspaceStore& ws, int32_t start, int32_t end, int32_t rows);
// AT[c][r] = A[r][c].
int32_t TransposeIncidence(SolverWorkspaceStore& ws, int32_t rows, int32_t cols);
// A2T[c][r] = A2[r][c].
int32_t TransposeSourceIncidence(SolverWorkspaceStore& ws, int32_t rows, int32_t cols);
// C5 = A x C4.
int32_t MultiplyIncidenceByBranchAdmittance(SolverWorkspaceStore& ws, int32_t rows, int32_t inner,
                                            int32_t cols);
// C5 = A2 x C1.
int32_t MultiplySourceIncidenceByInverse(SolverWorkspaceStore& ws, int32_t rows, int32_t inner,
                                         int32_t cols);
// V6[i] = (sum_j Re C5[i][j] x F[j], 0): the imaginary components of C5 do not enter.
int32_t ComputeSourceInjection(SolverWorkspaceStore& ws, int32_t rows, int32_t cols);
// C4 = C2 x A2T.
int32_t MultiplySourceAdmittanceByIncidenceT(SolverWorkspaceStore& ws, int32_t rows, int32_t inner,
                                             int32_t cols);
// C3 = C5 x C4.
int32_t MultiplyComplexMatrices(SolverWorkspaceStore& ws, int32_t rows, int32_t inner,
                                int32_t cols);
// C3[i][j] = C2[i][j] - C3[i][j] for i, j < n.
int32_t SubtractFromSourceTerm(SolverWorkspaceStore& ws, int32_t n);
// V2[i] = -(sum_j C3[i][j] x V6[j]).
int32_t SolveNodeVoltages(SolverWorkspaceStore& ws, int32_t rows, int32_t cols);
// C3 = C5 x AT.
int32_t MultiplyByIncidenceT(SolverWorkspaceStore& ws, int32_t rows, int32_t inner, int32_t cols);
// V1 = A x V5.
int32_t MultiplyIncidenceByVector(SolverWorkspaceStore& ws, int32_t rows, int32_t cols);
// V2 = C3 x V1.
int32_t MultiplyNodalByVector(SolverWorkspaceStore& ws, int32_t rows, int32_t cols);
// V3 = AT x V2.
int32_t BranchVoltagesFromNodeVoltages(SolverWorkspaceStore& ws, int32_t rows, int32_t cols);
// C5[i][0] = sum_j C4[i][j] x V3[j]; the other columns of C5 are untouched.
int32_t MultiplyByBranchVoltages(SolverWorkspaceStore& ws, int32_t rows, int32_t cols);
// V4[i] = V5[i] + C5[i][0] for i < n.
int32_t AddSourceColumn(SolverWorkspaceStore& ws, int32_t n);
// Replace the n x n block of C1 (or C3) by its inverse in place: Gauss-Jordan
// on the diagonal, without pivot search or row exchange. 1 as soon as a pivot
// is exactly zero (the block is then left part-way), else 0.
int32_t InvertSourceBlockMatrix(SolverWorkspaceStore& ws, int32_t n);
int32_t InvertNodalMatrix(SolverWorkspaceStore& ws, int32_t n);

}  // namespace kv
