// Dense linear algebra of the finite-element room, cabin and box models:
// inversion of the complex system matrix and of the real matrices of the
// modal analysis, LU solves of the complex and real systems, products,
// Cholesky, the symmetric eigen-solver (tridiagonal reduction, then the
// tridiagonal eigenproblem), the generalised symmetric eigen-solve K x =
// lambda M x, and the Gauss points, shape
// derivatives and Jacobian of the 8-node brick. The factorisations and the
// eigen-solver run on LAPACK (OpenBLAS). The kernel shows no user interface:
// its warnings go to a sink the application sets, which may be called from
// the frequency-sweep worker.
#pragma once

#include <cstdint>

#include "numerics/solver_kernel.h"  // ComplexPair

namespace kv {

// The shared finite-element matrices the kernel works on: row-pointer
// matrices, each row its own block, allocated by the room models for their
// node capacity plus two rows and columns (the partitioned inversions use
// row and column n and n + 1 as padding).
struct RoomFemMatrices {
  ComplexPair** SystemMatrix;  // complex system matrix of a frequency-response solve
  float** K;                   // left operand of MultiplyMatricesBlockedA
  float** H;                   // inverted in place by InvertRealMatrixPartitioned
  float** W1;                  // K x H
  float** W2;                  // H x W1
  float* SourceVector;         // real right-hand side
  ComplexPair* ComplexSource;  // complex right-hand side
  ComplexPair* ComplexResult;  // result of the complex matrix-vector products
  float* Pressure;             // one float per node, in the model's record
};

// Block workspace of the partitioned inversions: complex blocks P, Q, R, S,
// T, U and real blocks RA, RD, R1, R2, each kFeBlockSize x kFeBlockSize with
// that row stride. A block holds h = ceil(n / 2) rows, so n <= 1,360. The
// real inversion works in RA, RD, R1 and R2; the complex one inverts the whole
// matrix at once, so only the block routines use P and S, and Q, R, T, U are
// free.
constexpr int32_t kFeBlockSize = 680;
constexpr int32_t kFeMaxOrder = 2 * kFeBlockSize;

struct FeBlockWorkspaceStore {
  ComplexPair P[kFeBlockSize * kFeBlockSize];
  ComplexPair Q[kFeBlockSize * kFeBlockSize];
  ComplexPair R[kFeBlockSize * kFeBlockSize];
  ComplexPair S[kFeBlockSize * kFeBlockSize];
  ComplexPair T[kFeBlockSize * kFeBlockSize];
  ComplexPair U[kFeBlockSize * kFeBlockSize];
  float RA[kFeBlockSize * kFeBlockSize];
  float RD[kFeBlockSize * kFeBlockSize];
  float R1[kFeBlockSize * kFeBlockSize];
  float R2[kFeBlockSize * kFeBlockSize];
};
// Taken from the heap at its first use (some 29 MB): a program that never
// solves a room model neither holds it nor has it scanned for leaks at exit.
FeBlockWorkspaceStore& FeBlockWorkspace();

// Element work of the brick: the caller fills NodeCoordinates and clears
// Jacobian before each Gauss point.
struct FemElementWorkStore {
  float Jacobian[3][8];          // first three columns used
  float GaussPoints[6][8];       // rows xi, eta, zeta, then three weight rows
  float ShapeDerivatives[3][8];  // d/dxi, d/deta, d/dzeta per element node
  float NodeCoordinates[8][3];   // x, y, z of the element's nodes
};
extern FemElementWorkStore FemElementWork;

// Only one solve may use the static workspaces at a time; the room models
// guarantee it with their single running flag.

// ---- Warnings ---------------------------------------------------------------
// Which window owns a warning box: the frame ("Kelvanora Message" caption) or
// the finite-element model window (no caption of its own: caption is null).
// Every warning carries the warning icon. The sink is called on the thread
// that runs the kernel and must copy the text before it returns; with no sink
// set, warnings are dropped.
enum class FemWarningOwner : int32_t { Frame, FemModelWindow };
using FemWarningSink = void (*)(FemWarningOwner owner, const char* caption, const char* text);
void SetFemWarningSink(FemWarningSink sink);

// ---- Inversions ---------------------------------------------------------------
// The inversions factorise with partial pivoting (LAPACK getrf/getri) in
// static column-major work arrays; the matrices keep their row-pointer layout.
// "Singular" below means singular to working precision, so that a refusal does
// not hang on how the library's kernels round: an exactly zero pivot, or a
// reciprocal condition number (1-norm) below the float's epsilon that the
// matrix, factorised again in double, confirms (below kFeMaxOrder times the
// double's epsilon there). A sound system that is merely ill-conditioned in
// float (a finite-element box at a few hertz) is solved.
//
// Pads row and column n (zero, diagonal 0.001 + (rand() % 10) x 1e-5 at n and
// n + 1), then inverts the 2h x 2h top-left block of SystemMatrix in place.
// 0; 1 when n > kFeMaxOrder (nothing touched), or when an entry is not finite
// or the n x n matrix is singular (its condition judged without the padding;
// only the padding written).
int32_t InvertComplexMatrixPartitioned(RoomFemMatrices& m, int32_t n);
// Block P (A) or S (D) of FeBlockWorkspace becomes the negative of its inverse;
// a pivot with |p|^2 below 1e-10 is taken as 1e-10 in size. Always 0.
int32_t GaussJordanComplexBlockA(int32_t h);
int32_t GaussJordanComplexBlockD(int32_t h);
// Inverts the 2h x 2h top-left block of H in place through the blocks A, D and
// the Schur complement D - C A^-1 B (with odd n the caller has set row and
// column n). 0; 1 after the warning "Error, Invert_A1( n ),  %d" or
// "Error, Invert_D( n ),  %d" when that block (A, or the Schur complement) is
// singular, has a pivot below
// 1e-9 in magnitude or an entry that is not finite (H untouched); 1 without a
// warning when n > kFeMaxOrder.
int32_t InvertRealMatrixPartitioned(RoomFemMatrices& m, int32_t n);
// Block RA (A) or RD (D) becomes the negative of its inverse; 1 (block
// untouched) when it is singular, has a pivot of magnitude below 1e-9 or an
// entry that is not finite, else 0.
int32_t GaussJordanRealBlockA(int32_t h);
int32_t GaussJordanRealBlockD(int32_t h);
// Inverts FemElementWork.Jacobian (size is 3) in place; 1 (untouched) when it
// is singular (a flat or folded brick) or not finite, else 0.
int32_t InvertJacobian3x3(int32_t size);

// ---- Solves ------------------------------------------------------------------------
// The right-hand side of SolveComplexSystem: SourceVector (real) or ComplexSource.
enum class FemRightHandSide : int32_t { Real, Complex };
// Solves SystemMatrix x = b for the n x n top-left block by LU with partial pivoting and one
// right-hand side (LAPACK cgetrf and cgetrs in the static work arrays, each row and its entry of
// b first scaled by a power of two to a largest entry in [0.5, 1)): x into ComplexResult[0 .. n-1].
// SystemMatrix and the right-hand side stay as they were. 0; 1 with nothing written when
// n < 1 or n > kFeMaxOrder, when an entry of the matrix or of b is not finite, when the
// matrix is singular (a zero row or pivot, or, with the rows scaled, singular to working
// precision as above) or when x comes out not finite.
int32_t SolveComplexSystem(RoomFemMatrices& m, int32_t n, FemRightHandSide rhs);

// Solves a x = b for the n x n top-left block of the real row-pointer matrix a by LU with
// partial pivoting (LAPACK sgetrf, sgetrs), the rows scaled as SolveComplexSystem scales them:
// x[0 .. n-1] (x may be b). a and b stay as they were. 0; 1 with nothing written when n < 1 or
// n > kFeMaxOrder, when an entry is not finite, or, after the warning
// "Error, Invert_A1( n ),  1", when the system is singular to working precision (a zero row or
// pivot, or, with the rows scaled, as above), whatever its scale.
int32_t SolveRealSystem(float** a, int32_t n, const float* b, float* x);

// The stages of SolveGeneralizedEigen, reported as each begins.
enum class FemEigenStage : int32_t {
  Decomposition,  // Cholesky of M
  Reduction,      // C = L^-1 K L^-T
  Tridiagonal,    // Householder reduction of C
  Eigensolve,     // eigenpairs of the tridiagonal matrix (divide and conquer)
  Eigenvectors    // back-transformation to the pencil's vectors
};
using FemEigenProgress = void (*)(FemEigenStage stage);

enum FemEigenResult : int32_t {
  kFemEigenDone = 0,
  kFemEigenFailed = 1,          // "Too many iterations" shown: no convergence, or not finite
  kFemEigenNotDefinite = 2,     // M is not positive definite, or singular to working precision
                                // (reciprocal condition below the float's epsilon; no warning)
};
// The generalised symmetric problem K x = lambda M x on the n x n top-left blocks of the
// row-pointer matrices k and m (lower triangles read), along LAPACK's route: Cholesky
// M = L L^T, C = L^-1 K L^-T, tridiagonal reduction, divide and conquer, back-transformation.
// Eigenvalues ascending into lambda[0 .. n-1]; vectors[i][j] = entry i of the eigenvector of
// lambda[j], M-orthonormal (x^T M x = 1). k and m stay as they were. `progress` (may be null)
// is called as each stage begins. On any result but kFemEigenDone nothing is written; n < 1
// or n > kFeMaxOrder gives kFemEigenFailed without a warning.
int32_t SolveGeneralizedEigen(float** k, float** m, int32_t n, float* lambda, float** vectors,
                              FemEigenProgress progress = nullptr);

// ---- Products (sums from index 0 upward, float) --------------------------------
int32_t MultiplyMatricesBlockedA(RoomFemMatrices& m, int32_t rows, int32_t inner, int32_t cols);
int32_t MultiplyMatricesBlockedB(RoomFemMatrices& m, int32_t rows, int32_t inner, int32_t cols);
// Pressure[i] = sum_j H[i][j] x SourceVector[j].
int32_t MultiplyRealMatrixVector(RoomFemMatrices& m, int32_t rows, int32_t cols);
// ComplexResult[i] = sum_j SystemMatrix[i][j] x SourceVector[j].
int32_t MultiplyComplexMatrixRealVector(RoomFemMatrices& m, int32_t rows, int32_t cols);
// ComplexResult[i] = sum_j SystemMatrix[i][j] x ComplexSource[j].
int32_t MultiplyComplexMatrixComplexVector(RoomFemMatrices& m, int32_t rows, int32_t cols);

// ---- Cholesky and eigenvectors --------------------------------------------------
// Upper factor U with U^T U = p over the upper triangle of p (the lower one is
// neither read nor written). At the first reduced pivot at or below 1e-8 times
// the largest diagonal entry (or not a number) it stops: the rows above it
// hold U, the rest stay as they were, and the result is 1. 0 when every row
// is factorised; 1 (nothing written) when n > kFeMaxOrder.
int32_t CholeskyDecompose(float** p, int32_t n);
// sum over k = lo .. hi of p[k][a] x q[k][b].
float CholeskyDotProduct(int32_t lo, int32_t hi, int32_t a, int32_t b, float** p, float** q);
// Divides each column first .. last-1 by its entry of largest magnitude over
// rows 0 .. rows-1 (the first on ties, sign kept); a zero column stays.
void NormalizeEigenvectorColumns(float** p, int32_t rows, int32_t first, int32_t last);
// Householder reduction of the symmetric a[1..n][1..n] to tridiagonal form,
// a = Q T Q^T: diagonal of T into d[1..n], sub-diagonal into e[2..n] (e[1] = 0),
// a replaced by Q. 1-based: a has n + 1 rows and columns. 0; 1 (nothing
// written) when n < 1 or n > kFeMaxOrder.
int32_t HouseholderTridiagonalize(float** a, int32_t n, float* d, float* e);
// The eigenproblem of the tridiagonal matrix (d[1..n], e[2..n]): eigenvalues
// into d[1..n] (in ascending order), and z[1..n][1..n] multiplied by its
// eigenvectors, so that with z = Q from HouseholderTridiagonalize column j
// becomes the unit eigenvector of the original matrix for d[j]; e is kept.
// 0; when an entry of d, e or z is not finite or the iteration does not
// converge, the warning "Too many iterations" once and 1, with d and z
// untouched; 1 without a warning when n < 1 or n > kFeMaxOrder.
int32_t TridiagonalQLImplicit(float* d, float* e, int32_t n, float** z);
float Pythag(float a, float b);

// ---- Brick element --------------------------------------------------------------
int32_t SetGaussPoints2x2x2();
// Fills ShapeDerivatives for Gauss point i (0..7) and adds the Jacobian of the
// element's NodeCoordinates into Jacobian.
int32_t ComputeBrickShapeDerivatives(int32_t i);

}  // namespace kv
