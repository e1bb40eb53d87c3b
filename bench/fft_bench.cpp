// ComplexFft at the sizes the program uses most: 2,048 points (one block of
// the real-time filters), 65,536 and 524,288 points (the largest transform),
// in both directions, on the shared work areas with the table already built.
// Only the transform is timed; the input is restored between runs so that
// repeated transforms neither overflow nor sink into denormals.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "numerics/fft.h"

namespace {

void BM_ComplexFft(benchmark::State& state, int32_t isgn) {
  const int32_t points = static_cast<int32_t>(state.range(0));
  const int32_t n = 2 * points;
  std::vector<float> input(n);
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  for (float& v : input) v = dist(gen);
  std::vector<float> a = input;
  kv::FftWorkAreas& work = kv::SharedFftWorkAreas;
  kv::ComplexFft(n, isgn, a.data(), work.ip, work.w);  // builds the table

  for (auto _ : state) {
    std::memcpy(a.data(), input.data(), sizeof(float) * n);
    const auto start = std::chrono::steady_clock::now();
    kv::ComplexFft(n, isgn, a.data(), work.ip, work.w);
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(a.data());
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  state.SetItemsProcessed(state.iterations() * points);
}

void BM_ComplexFftForward(benchmark::State& state) {
  BM_ComplexFft(state, -1);
}
void BM_ComplexFftInverse(benchmark::State& state) {
  BM_ComplexFft(state, 1);
}

BENCHMARK(BM_ComplexFftForward)
    ->Arg(2048)
    ->Arg(65536)
    ->Arg(524288)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComplexFftInverse)
    ->Arg(2048)
    ->Arg(65536)
    ->Arg(524288)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
