// The finite-element kernel's inversions at the room models' node capacity,
// 1,350 nodes: the complex system matrix of a frequency-response solve and
// the real matrix of the modal analysis. Only the inversion is timed; the
// matrix is restored between runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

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
};

// A diagonally dominant matrix, like the stiffness-plus-mass systems.
template <class T, class Fill>
void FillSystem(Matrix<T>& m, Fill fill) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  for (int32_t i = 0; i < kNodes; i++)
    for (int32_t j = 0; j < kNodes; j++) m.rows[i][j] = fill(dist(gen), dist(gen), i == j);
}

template <class T>
void Restore(Matrix<T>& m, const Matrix<T>& from) {
  for (int32_t i = 0; i < kRows; i++)
    std::memcpy(m.rows[i].data(), from.rows[i].data(), sizeof(T) * kRows);
}

void BM_InvertComplexMatrixPartitioned(benchmark::State& state) {
  Matrix<kv::ComplexPair> original, work;
  FillSystem(original, [](float a, float b, bool diag) {
    return kv::ComplexPair{a + (diag ? 2.0f * kNodes : 0.0f), b};
  });
  kv::RoomFemMatrices fem{};
  fem.SystemMatrix = work.ptrs.data();
  for (auto _ : state) {
    Restore(work, original);
    const auto start = std::chrono::steady_clock::now();
    kv::InvertComplexMatrixPartitioned(fem, kNodes);
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(work.rows[0][0]);
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
}

void BM_InvertRealMatrixPartitioned(benchmark::State& state) {
  Matrix<float> original, work;
  FillSystem(original, [](float a, float, bool diag) { return a + (diag ? 2.0f * kNodes : 0.0f); });
  kv::RoomFemMatrices fem{};
  fem.H = work.ptrs.data();
  for (auto _ : state) {
    Restore(work, original);
    const auto start = std::chrono::steady_clock::now();
    kv::InvertRealMatrixPartitioned(fem, kNodes);
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(work.rows[0][0]);
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
}

BENCHMARK(BM_InvertComplexMatrixPartitioned)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_InvertRealMatrixPartitioned)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
