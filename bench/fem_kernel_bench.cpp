// The finite-element kernel at the room models' node capacity, 1,350 nodes,
// beside the bare LAPACK calls on the same matrix in the same run: the
// eigen-solver (tridiagonal reduction, then the tridiagonal eigenproblem, with
// vectors) against ssyevd, the complex and real inversions against
// getrf + getri, and Cholesky against spotrf. Only the calls are timed; the
// inputs are restored between them. OpenBLAS runs on the threads the kernel
// chooses for this order (all cores unless OPENBLAS_NUM_THREADS says less),
// for both.
//
// On the assembled K and M of rigid boxes of 315, 910 and 1,320 nodes: the mode solve
// (SolveGeneralizedEigen) beside ssygvd with vectors, and the pressure solve (SolveRealSystem
// of K - k^2 M) beside sgesv.
#include <complex>
#define lapack_complex_float std::complex<float>
#define lapack_complex_double std::complex<double>
#include <lapacke.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/pair_timing.h"
#include "numerics/fem_kernel.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_mesh.h"
#include "store/preferences.h"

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

// The rigid box of the mode checks, 2.0 x 1.5 x 1.0 m, in bricks of h (315 nodes at 0.25 m,
// 910 at 1/6 m), or 10 x 11 x 9 bricks of 0.1 m (1,320 nodes); K and M assembled.
int32_t AssembleBenchBox(int32_t nodes) {
  kv::InitRoomModelDefaults(0, 0);
  kv::RoomNodeLimit = 1350;
  const int32_t cells[3][3] = {{8, 6, 4}, {12, 9, 6}, {10, 11, 9}};
  const char* sizes[3] = {"0.25", "0.16666667", "0.1"};
  const int32_t which = nodes == 315 ? 0 : nodes == 910 ? 1 : 2;
  for (int32_t l = 0; l < cells[which][2]; l++)
    for (int32_t r = 0; r < cells[which][1]; r++)
      for (int32_t c = 0; c < cells[which][0]; c++) kv::FemModel->planMarks[l][r][c] = kv::kGridOccupied;
  for (char* t : {kv::FemModel->elementSizeXText, kv::FemModel->elementSizeYText,
                  kv::FemModel->elementSizeZText})
    kv::CopyFieldText(t, 11, sizes[which]);
  if (kv::BuildFemMesh() != 0 || kv::AssembleFemGlobalMatrices() != 0) return 0;
  return kv::FemModel->nodeCount;
}

std::vector<float> ColumnMajor(float** rows, int32_t n) {
  std::vector<float> out(size_t(n) * n);
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < n; j++) out[size_t(j) * n + i] = rows[i][j];
  return out;
}

void BM_ModeSolveBesideSsygvd(benchmark::State& state) {
  const int32_t n = AssembleBenchBox(int32_t(state.range(0)));
  if (n == 0) state.SkipWithError("the box was refused");
  float** k = kv::RoomMatrices.kMatrix;
  float** m = kv::RoomMatrices.mMatrix;
  const std::vector<float> kc = ColumnMajor(k, n), mc = ColumnMajor(m, n);
  std::vector<float> ka, ma, lambda(size_t(n) + 1), w(size_t(n) + 1);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          ka = kc;
          ma = mc;
        },
        [&] {
          kv::SolveGeneralizedEigen(k, m, n, lambda.data(), kv::RoomMatrices.modeShapes);
        },
        [&] {
          LAPACKE_ssygvd(LAPACK_COL_MAJOR, 1, 'V', 'L', n, ka.data(), n, ma.data(), n, w.data());
        });
    benchmark::DoNotOptimize(lambda[1]);
  }
  timing.Report(state);
  state.counters["nodes"] = double(n);
}

void BM_PressureSolveBesideSgesv(benchmark::State& state) {
  const int32_t n = AssembleBenchBox(int32_t(state.range(0)));
  if (n == 0) state.SkipWithError("the box was refused");
  kv::FormFemSystemMatrix(kv::FemDamping::Real, 30.0f, 0.0f, n);
  float** h = kv::RoomMatrices.mMatrix;
  const std::vector<float> hc = ColumnMajor(h, n);
  const size_t order = static_cast<size_t>(n);
  std::vector<float> b(order, 0.0f), x(order), ha, bl;
  b[7] = 1.0f;
  std::vector<lapack_int> ipiv(size_t(n) + 1);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          ha = hc;
          bl = b;
        },
        [&] { kv::SolveRealSystem(h, n, b.data(), x.data()); },
        [&] { LAPACKE_sgesv(LAPACK_COL_MAJOR, n, 1, ha.data(), n, ipiv.data(), bl.data(), n); });
    benchmark::DoNotOptimize(x[0]);
  }
  timing.Report(state);
  state.counters["nodes"] = double(n);
}

BENCHMARK(BM_ModeSolveBesideSsygvd)->Arg(315)->Arg(910)->Arg(1320)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PressureSolveBesideSgesv)->Arg(315)->Arg(910)->Arg(1320)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_EigenWithVectors)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LibraryEigenvaluesOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InvertComplexMatrix)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_InvertRealMatrix)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Cholesky)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
  if (kv::AllocateRoomModels(kv::kRoomElementCapacity, 1350) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kv::FreeRoomModels(kv::kRoomElementCapacity, 1350);
  return 0;
}
