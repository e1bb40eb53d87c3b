// The finite-element kernel at the room models' node capacity, 1,350 nodes,
// beside the bare LAPACK calls on the same matrix in the same run: the
// eigen-solver (tridiagonal reduction, then the tridiagonal eigenproblem, with
// vectors) against ssyevd, the complex and real inversions against
// getrf + getri, and Cholesky against spotrf. Only the calls are timed; the
// inputs are restored between them. OpenBLAS runs on the threads the kernel
// chooses for this order (all cores unless OPENBLAS_NUM_THREADS says less),
// for both.
#include <complex>
#define lapack_complex_float std::complex<float>
#define lapack_complex_double std::complex<double>
#include <lapacke.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/pair_timing.h"
#include "numerics/fem_kernel.h"

namespace {

constexpr int32_t kNodes = 1350;
constexpr int32_t kRows = kNodes + 2;

template <class T>
struct Matrix {
  std::vector<std::vector<T>> rows{kRows, std::vector<T>(kRows)};
  std::vector<T*> ptrs;
  Matrix() {
    for (auto& r : rows) ptrs.push_back(r.data());
  }
  void CopyFrom(const Matrix& from) {
    for (int32_t i = 0; i < kRows; i++)
      std::memcpy(static_cast<void*>(rows[i].data()), from.rows[i].data(), sizeof(T) * kRows);
  }
  // The top-left order x order block by rows, read by LAPACK as column-major
  // (the transpose: the same for the symmetric inputs, and the inverse of the
  // transpose is the transpose of the inverse).
  void CopyTo(std::vector<T>& out, int32_t order) const {
    out.resize(size_t(order) * order);
    for (int32_t i = 0; i < order; i++)
      std::memcpy(static_cast<void*>(out.data() + size_t(i) * order), rows[i].data(),
                  sizeof(T) * order);
  }
};

// A diagonally dominant matrix, like the stiffness-plus-mass systems;
// symmetric when asked (the eigen-solver's and Cholesky's inputs).
template <class T, class Fill>
void FillSystem(Matrix<T>& m, bool symmetric, Fill fill) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  for (int32_t i = 0; i < kNodes; i++)
    for (int32_t j = symmetric ? i : 0; j < kNodes; j++) {
      m.rows[i][j] = fill(dist(gen), dist(gen), i == j);
      if (symmetric) m.rows[j][i] = m.rows[i][j];
    }
}

float RealEntry(float a, float, bool diag) {
  return a + (diag ? 2.0f * kNodes : 0.0f);
}

void BM_EigenWithVectors(benchmark::State& state) {
  Matrix<float> original, work;
  FillSystem(original, true, RealEntry);
  // The modal analysis hands the kernel 1-based copies.
  Matrix<float> shifted;
  for (int32_t i = 0; i < kNodes; i++)
    for (int32_t j = 0; j < kNodes; j++) shifted.rows[i + 1][j + 1] = original.rows[i][j];
  std::vector<float> d(kRows), e(kRows), column_major, lib, w(kNodes);
  original.CopyTo(column_major, kNodes);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          work.CopyFrom(shifted);
          lib = column_major;
        },
        [&] {
          kv::HouseholderTridiagonalize(work.ptrs.data(), kNodes, d.data(), e.data());
          kv::TridiagonalQLImplicit(d.data(), e.data(), kNodes, work.ptrs.data());
        },
        [&] { LAPACKE_ssyevd(LAPACK_COL_MAJOR, 'V', 'L', kNodes, lib.data(), kNodes, w.data()); });
    benchmark::DoNotOptimize(d[1]);
  }
  timing.Report(state);
}

// For reference: what the eigenvalues alone cost the library.
void BM_LibraryEigenvaluesOnly(benchmark::State& state) {
  Matrix<float> original;
  FillSystem(original, true, RealEntry);
  std::vector<float> column_major, lib, w(kNodes);
  original.CopyTo(column_major, kNodes);
  for (auto _ : state) {
    const double t = kvbench::PairTiming::Time(
        [&] { lib = column_major; },
        [&] { LAPACKE_ssyevd(LAPACK_COL_MAJOR, 'N', 'L', kNodes, lib.data(), kNodes, w.data()); });
    state.SetIterationTime(t);
  }
}

void BM_InvertComplexMatrix(benchmark::State& state) {
  Matrix<kv::ComplexPair> original, work;
  FillSystem(original, false, [](float a, float b, bool diag) {
    return kv::ComplexPair{a + (diag ? 2.0f * kNodes : 0.0f), b};
  });
  kv::RoomFemMatrices fem{};
  fem.SystemMatrix = work.ptrs.data();
  // The library inverts the same padded matrix the kernel inverts.
  work.CopyFrom(original);
  kv::InvertComplexMatrixPartitioned(fem, kNodes);
  Matrix<kv::ComplexPair> padded;
  padded.CopyFrom(original);
  for (int32_t i = kNodes; i < kRows; i++) padded.rows[i][i] = work.rows[i][i];
  std::vector<kv::ComplexPair> column_major, lib;
  padded.CopyTo(column_major, kNodes);
  std::vector<lapack_int> ipiv(kNodes);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          work.CopyFrom(original);
          lib = column_major;
        },
        [&] { kv::InvertComplexMatrixPartitioned(fem, kNodes); },
        [&] {
          auto* a = reinterpret_cast<std::complex<float>*>(lib.data());
          LAPACKE_cgetrf(LAPACK_COL_MAJOR, kNodes, kNodes, a, kNodes, ipiv.data());
          LAPACKE_cgetri(LAPACK_COL_MAJOR, kNodes, a, kNodes, ipiv.data());
        });
    benchmark::DoNotOptimize(work.rows[0][0]);
  }
  timing.Report(state);
}

void BM_InvertRealMatrix(benchmark::State& state) {
  Matrix<float> original, work;
  FillSystem(original, false, RealEntry);
  kv::RoomFemMatrices fem{};
  fem.H = work.ptrs.data();
  std::vector<float> column_major, lib;
  original.CopyTo(column_major, kNodes);
  std::vector<lapack_int> ipiv(kNodes);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          work.CopyFrom(original);
          lib = column_major;
        },
        [&] { kv::InvertRealMatrixPartitioned(fem, kNodes); },
        [&] {
          LAPACKE_sgetrf(LAPACK_COL_MAJOR, kNodes, kNodes, lib.data(), kNodes, ipiv.data());
          LAPACKE_sgetri(LAPACK_COL_MAJOR, kNodes, lib.data(), kNodes, ipiv.data());
        });
    benchmark::DoNotOptimize(work.rows[0][0]);
  }
  timing.Report(state);
}

void BM_Cholesky(benchmark::State& state) {
  Matrix<float> original, work;
  FillSystem(original, true, RealEntry);
  std::vector<float> column_major, lib;
  original.CopyTo(column_major, kNodes);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          work.CopyFrom(original);
          lib = column_major;
        },
        [&] { kv::CholeskyDecompose(work.ptrs.data(), kNodes); },
        [&] { LAPACKE_spotrf(LAPACK_COL_MAJOR, 'L', kNodes, lib.data(), kNodes); });
    benchmark::DoNotOptimize(work.rows[0][0]);
  }
  timing.Report(state);
}

BENCHMARK(BM_EigenWithVectors)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LibraryEigenvaluesOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InvertComplexMatrix)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_InvertRealMatrix)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Cholesky)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
