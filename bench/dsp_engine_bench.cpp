// The real-time engine and its filter design. ConvolveBlock for 2, 3 and 4
// ways in both word lengths, beside a plain direct-form loop of the same 8192
// taps over the same 1024 frames and channels (counters: speedup over the
// loop, both timed in the same pairs, and the block's mean time in the
// benchmark's own loop in % of the 21.33 ms period at 48 kHz).
// BuildPartitionedFirFilters in both window sets beside the 36 transforms of
// the plain design alone (4 inverse of 8192 points, 32 forward of 2048; the
// causal set's all-zero partitions 4..7 need none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "bench/pair_timing.h"
#include "dsp/solver/fir_design.h"
#include "dsp/solver/partitioned_convolver.h"
#include "numerics/fft.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

constexpr int32_t kFrames = 1024;
constexpr int32_t kEngineTaps = 8192;
constexpr double kBlockPeriodUs = 1e6 * 1024.0 / 48000.0;

// The store, four designed links (Linkwitz-Riley bands with the design's
// delay) and a block of noise in each layout.
struct EngineBench {
  std::vector<std::vector<float>> taps;  // per link, back from the design
  std::vector<uint8_t> frames16, frames24;
  std::vector<float> left, right;  // the same noise as floats
  EngineBench() {
    kv::AllocateMeasurementBuffers();
    const kv::DspBuffers b = kv::StoreDspBuffers();
    for (int32_t d = 0; d < 4; ++d) {
      const double fc = 200.0 * std::pow(4.0, d);
      for (int32_t k = 0; k < 4096; ++k) {
        const std::complex<double> s(0.0, k * 48000.0 / 8192 / fc);
        std::complex<double> h = 1.0 / (s * s + std::sqrt(2.0) * s + 1.0);
        h = d % 2 == 0 ? h * h : (s * s * h) * (s * s * h);
        b.driverTransferBins[d][k] = {float(h.real()), float(h.imag())};
      }
    }
    const float links[4] = {1, 2, 3, 4};
    kv::BuildPartitionedFirFilters(nullptr, 0, links);
    std::vector<float> part(4096);
    for (int32_t l = 0; l < 4; ++l) {
      std::vector<float> t(kEngineTaps);
      for (int32_t p = 0; p < 8; ++p) {
        std::copy_n(b.filterPartitionSpectra[l][p], 4096, part.begin());
        kv::ComplexFft(4096, 1, part.data(), kv::SharedFftWorkAreas.ip, kv::SharedFftWorkAreas.w);
        for (int32_t j = 0; j < kFrames; ++j) t[size_t(1024 * p + j)] = part[size_t(2 * j)];
      }
      taps.push_back(t);
    }
    std::mt19937 rng(1);
    std::uniform_int_distribution<int32_t> u(-20000, 20000);
    for (int32_t j = 0; j < kFrames; ++j) {
      const int16_t l = int16_t(u(rng)), r = int16_t(u(rng));
      left.push_back(l);
      right.push_back(r);
      for (const int16_t v : {l, r}) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        frames16.insert(frames16.end(), p, p + 2);
        const int32_t w = int32_t(v) * 65536;
        const auto* q = reinterpret_cast<const uint8_t*>(&w);
        frames24.insert(frames24.end(), q, q + 4);
      }
    }
  }
};

EngineBench& Bench() {
  static EngineBench bench;
  return bench;
}

// The plain form: each output sample the sum of 8192 taps times the input's
// past samples (a history of 8191 samples before the block), in float.
struct DirectLoop {
  std::vector<float> history[2];
  std::vector<float> out;
  DirectLoop() {
    for (auto& h : history) h.assign(kEngineTaps - 1 + kFrames, 0.0f);
  }
  void Run(const EngineBench& e, int32_t ways) {
    out.resize(size_t(kFrames) * 2 * size_t(ways));
    std::copy(e.left.begin(), e.left.end(), history[0].begin() + kEngineTaps - 1);
    std::copy(e.right.begin(), e.right.end(), history[1].begin() + kEngineTaps - 1);
    for (int32_t s = 0; s < 2; ++s) {
      for (int32_t l = 0; l < ways; ++l) {
        const float* h = e.taps[size_t(l)].data();
        for (int32_t j = 0; j < kFrames; ++j) {
          const float* x = history[s].data() + kEngineTaps - 1 + j;
          float acc = 0.0f;
          for (int32_t k = 0; k < kEngineTaps; ++k) acc += h[k] * x[-k];
          out[size_t(j) * 2 * size_t(ways) + size_t(s * ways + l)] = acc;
        }
      }
    }
    for (auto& h : history) std::copy(h.end() - (kEngineTaps - 1), h.end(), h.begin());
    benchmark::DoNotOptimize(out.data());
  }
};

void BM_ConvolveBlock(benchmark::State& state) {
  EngineBench& e = Bench();
  const int32_t ways = int32_t(state.range(0));
  const bool wide = state.range(1) != 0;
  kv::Preferences.sampleWidth = wide ? 1 : 0;
  kv::Preferences.referenceChannelSign = 1;
  kv::Preferences.dataChannelSign = 1;
  kv::ConvolverPlan plan;
  plan.ways = ways;
  kv::ResetConvolver(kv::ConvolverResetStep::BeforeDevices);
  kv::ResetConvolver(kv::ConvolverResetStep::AfterStart);
  const uint8_t* frames = wide ? e.frames24.data() : e.frames16.data();
  DirectLoop direct;
  kvbench::PairTiming pair;
  // The direct loop takes tens of milliseconds: a few pairs give its median.
  for (int32_t i = 0; i < 5; ++i)
    pair.Sample(
        1, [] {}, [&] { kv::ConvolveBlock(frames, plan); }, [&] { direct.Run(e, ways); });
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) kv::ConvolveBlock(frames, plan);
  const double blockUs =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
      double(std::max<int64_t>(1, state.iterations()));
  pair.Report(state);
  state.counters["speedup_over_loop"] =
      state.counters["library_us"] / state.counters["kelvanora_us"];
  state.counters["pct_of_block_period"] = 100.0 * blockUs / kBlockPeriodUs;
}
BENCHMARK(BM_ConvolveBlock)
    ->ArgsProduct({{2, 3, 4}, {0, 1}})
    ->ArgNames({"ways", "24bit"})
    ->Unit(benchmark::kMicrosecond);

void BM_BuildPartitionedFirFilters(benchmark::State& state) {
  Bench();
  const float links[4] = {1, 2, 3, 4};
  std::vector<float> big(4 * 16384, 1.0f), small(32 * 4096, 1.0f);
  kvbench::PairTiming pair;
  auto* ip = kv::SharedFftWorkAreas.ip;
  auto* w = kv::SharedFftWorkAreas.w;
  const auto transforms = [&] {
    for (int32_t i = 0; i < 4; ++i) kv::ComplexFft(16384, 1, big.data() + 16384 * i, ip, w);
    for (int32_t i = 0; i < 32; ++i) kv::ComplexFft(4096, -1, small.data() + 4096 * i, ip, w);
  };
  const int32_t centred = int32_t(state.range(0));
  for (auto _ : state) {
    pair.Iteration(
        state, 1, [] {}, [&] { kv::BuildPartitionedFirFilters(nullptr, centred, links); },
        transforms);
  }
  pair.Report(state);
}
BENCHMARK(BM_BuildPartitionedFirFilters)
    ->ArgName("centred")
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
