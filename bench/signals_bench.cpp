// The measurement signal work done once per acquisition: the sequence, tags
// and play buffer of the longest MLS (order 18), its pre-emphasised variant,
// the deconvolution of one period (two permutations and one Hadamard
// transform) and the minimum-phase response of a level curve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numerics/fft.h"
#include "numerics/minimum_phase.h"
#include "numerics/mls.h"

namespace {

struct MlsStore {
  std::vector<int32_t> bits = std::vector<int32_t>(2144000);
  std::vector<int32_t> inTags = std::vector<int32_t>(268000);
  std::vector<int32_t> outTags = std::vector<int32_t>(268000);
  std::vector<std::byte> play = std::vector<std::byte>(4288000);
  std::vector<char> title = std::vector<char>(256);
  std::vector<float> hadamard = std::vector<float>(1072000);
  std::vector<float> h = std::vector<float>(524288);
  std::vector<float> x = std::vector<float>(524288);
  std::vector<float> y = std::vector<float>(524288);
  std::vector<float> ref = std::vector<float>(1072000);
  kv::MlsBuffers Buffers() { return {bits, inTags, outTags, play, title}; }
  kv::PreEmphasisBuffers Work() {
    return {hadamard, h, x, y, ref, kv::SharedFftWorkAreas.ip, kv::SharedFftWorkAreas.w};
  }
};

void BM_GenerateMlsSequence(benchmark::State& state) {
  MlsStore store;
  kv::MlsSignalSettings settings;
  const int32_t order = static_cast<int32_t>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(kv::GenerateMlsSequence(order, settings, store.Buffers()));
}
BENCHMARK(BM_GenerateMlsSequence)->Arg(13)->Arg(18)->Unit(benchmark::kMillisecond);

void BM_GeneratePreEmphasisedMls(benchmark::State& state) {
  MlsStore store;
  kv::MlsSignalSettings settings;
  settings.preEmphasisCornerText = "500";
  for (auto _ : state)
    benchmark::DoNotOptimize(
        kv::GeneratePreEmphasisedMls(18, settings, store.Buffers(), store.Work()));
}
BENCHMARK(BM_GeneratePreEmphasisedMls)->Unit(benchmark::kMillisecond);

void BM_MlsDeconvolution(benchmark::State& state) {
  MlsStore store;
  kv::MlsSignalSettings settings;
  const int32_t order = 18, n = 1 << order, length = n - 1;
  kv::GenerateMlsSequence(order, settings, store.Buffers());
  std::vector<float> capture(length), impulse(length);
  for (int32_t i = 0; i < length; ++i) capture[size_t(i)] = std::sin(0.01f * i);
  for (auto _ : state) {
    for (int32_t q = 0; q < length; ++q)
      store.hadamard[size_t(store.inTags[size_t(q)])] = capture[size_t(q)];
    store.hadamard[0] = 0.0f;
    kv::FastHadamardTransform(n, store.hadamard);
    for (int32_t p = 0; p < length; ++p)
      impulse[size_t(p)] = store.hadamard[size_t(store.outTags[size_t(p)])];
    benchmark::DoNotOptimize(impulse.data());
  }
}
BENCHMARK(BM_MlsDeconvolution)->Unit(benchmark::kMillisecond);

void BM_ComputeHilbertBodeMlsCurve(benchmark::State& state) {
  std::vector<float> level(1500, 0.0f), out(4098);
  for (int32_t m = 0; m < 750; ++m) level[2 * size_t(m)] = -40.0f / (1.0f + m / 50.0f);
  kv::HilbertBodeSettings settings;
  kv::HilbertBodeTables tables;
  for (auto _ : state)
    benchmark::DoNotOptimize(kv::ComputeHilbertBodeMlsCurve(settings, level, tables, out));
}
BENCHMARK(BM_ComputeHilbertBodeMlsCurve)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
