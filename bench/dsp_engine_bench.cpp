// The real-time engine and its filter design. ConvolveBlock for 2, 3 and 4
// ways in both word lengths, beside a plain direct-form loop of the same 8192
// taps over the same 1024 frames and channels (counters: speedup over the
// loop, both timed in the same pairs, and the block's mean time in the
// benchmark's own loop in % of the 21.33 ms period at 48 kHz).
// BuildPartitionedFirFilters in both window sets beside the 36 transforms of
// the plain design alone (4 inverse of 8192 points, 32 forward of 2048; the
// causal set's all-zero partitions 4..7 need none).
// ConvolveBlock at 8 channels (2x4-way) with 8 non-zero partitions per link
// beside a plain FFTW uniformly partitioned convolver of the same partitions
// (real 2048-point transforms, a ring of input spectra, the product sum over
// the 1025 bins of the half spectrum, overlap-add into float outputs), both
// on measured plans (ratio = engine / FFTW convolver).
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <random>
#include <thread>
#include <vector>

#include "bench/pair_timing.h"
#include "dsp/solver/fir_design.h"
#include "dsp/solver/partitioned_convolver.h"
#include "numerics/fft.h"
#include "numerics/fft_plans.h"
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
// The plain convolver: what an engineer writes on FFTW for 8 partitions of
// 1024 taps, per block: one real forward transform per side into a ring of
// spectra, per channel the complex product sum over 1025 bins and 8
// partitions, one real inverse transform and the overlap-add with 1/2048.
class FftwPartitionedConvolver {
 public:
  static constexpr int32_t kPoints = 2048, kBins = 1025, kParts = 8, kChannels = 8;
  // taps[link][8192] for links 1..4; channel c runs side c / 4 through link c % 4.
  explicit FftwPartitionedConvolver(const std::vector<std::vector<float>>& taps) {
    time_ = fftwf_alloc_real(kPoints);
    acc_ = fftwf_alloc_complex(kBins);
    forward_ = fftwf_plan_dft_r2c_1d(kPoints, time_, acc_, FFTW_MEASURE);
    inverse_ = fftwf_plan_dft_c2r_1d(kPoints, acc_, time_, FFTW_MEASURE);
    for (int32_t l = 0; l < 4; ++l) {
      for (int32_t p = 0; p < kParts; ++p) {
        filters_[l][p] = fftwf_alloc_complex(kBins);
        std::fill_n(time_, kPoints, 0.0f);
        std::copy_n(taps[size_t(l)].data() + 1024 * p, 1024, time_);
        fftwf_execute_dft_r2c(forward_, time_, filters_[l][p]);
      }
    }
    for (auto& side : history_)
      for (auto& slot : side) {
        slot = fftwf_alloc_complex(kBins);
        std::fill_n(&slot[0][0], 2 * kBins, 0.0f);
      }
    for (auto& t : tails_) t.assign(1024, 0.0f);
    out_.assign(size_t(kChannels) * 1024, 0.0f);
  }
  ~FftwPartitionedConvolver() {
    fftwf_destroy_plan(forward_);
    fftwf_destroy_plan(inverse_);
    for (auto& link : filters_)
      for (fftwf_complex* p : link) fftwf_free(p);
    for (auto& side : history_)
      for (fftwf_complex* p : side) fftwf_free(p);
    fftwf_free(time_);
    fftwf_free(acc_);
  }
  FftwPartitionedConvolver(const FftwPartitionedConvolver&) = delete;
  FftwPartitionedConvolver& operator=(const FftwPartitionedConvolver&) = delete;

  void Block(const float* left, const float* right) {
    newest_ = (newest_ + kParts - 1) % kParts;
    const float* in[2] = {left, right};
    for (int32_t s = 0; s < 2; ++s) {
      std::copy_n(in[s], 1024, time_);
      std::fill_n(time_ + 1024, 1024, 0.0f);
      fftwf_execute_dft_r2c(forward_, time_, history_[s][newest_]);
    }
    for (int32_t c = 0; c < kChannels; ++c) {
      const int32_t side = c / 4, link = c % 4;
      float* __restrict y = &acc_[0][0];
      std::fill_n(y, 2 * kBins, 0.0f);
      for (int32_t p = 0; p < kParts; ++p) {
        const float* __restrict x = &history_[side][(newest_ + p) % kParts][0][0];
        const float* __restrict h = &filters_[link][p][0][0];
        for (int32_t i = 0; i < 2 * kBins; i += 2) {
          y[i] += x[i] * h[i] - x[i + 1] * h[i + 1];
          y[i + 1] += x[i] * h[i + 1] + x[i + 1] * h[i];
        }
      }
      fftwf_execute_dft_c2r(inverse_, acc_, time_);
      float* tail = tails_[size_t(c)].data();
      float* out = out_.data() + size_t(c) * 1024;
      for (int32_t j = 0; j < 1024; ++j) {
        out[j] = time_[j] * (1.0f / kPoints) + tail[j];
        tail[j] = time_[j + 1024] * (1.0f / kPoints);
      }
    }
    benchmark::DoNotOptimize(out_.data());
  }

 private:
  float* time_;
  fftwf_complex* acc_;
  fftwf_plan forward_, inverse_;
  fftwf_complex* filters_[4][kParts];
  fftwf_complex* history_[2][kParts];
  int32_t newest_ = 0;
  std::vector<float> tails_[kChannels];
  std::vector<float> out_;
};

void BM_ConvolveBlockAgainstFftwConvolver(benchmark::State& state) {
  EngineBench& e = Bench();
  const bool wide = state.range(0) != 0;
  // Eight partitions of decaying noise per link, written as the design writes them.
  const kv::DspBuffers b = kv::StoreDspBuffers();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<std::vector<float>> taps(4, std::vector<float>(kEngineTaps));
  for (int32_t l = 0; l < 4; ++l) {
    for (int32_t n = 0; n < kEngineTaps; ++n)
      taps[size_t(l)][size_t(n)] = 0.02f * u(rng) * std::exp(-float(n) / 3000.0f);
    for (int32_t p = 0; p < 8; ++p) {
      float* part = b.filterPartitionSpectra[l][p];
      std::fill_n(part, 4096, 0.0f);
      for (int32_t j = 0; j < kFrames; ++j) part[2 * j] = taps[size_t(l)][size_t(1024 * p + j)];
      kv::ComplexFft(4096, -1, part, kv::SharedFftWorkAreas.ip, kv::SharedFftWorkAreas.w);
    }
  }
  kv::Preferences.sampleWidth = wide ? 1 : 0;
  kv::Preferences.referenceChannelSign = 1;
  kv::Preferences.dataChannelSign = 1;
  kv::ConvolverPlan plan;
  plan.ways = 4;
  kv::ResetConvolver(kv::ConvolverResetStep::BeforeDevices);
  kv::ResetConvolver(kv::ConvolverResetStep::AfterStart);
  const uint8_t* frames = wide ? e.frames24.data() : e.frames16.data();

  // The engine's plans measured as the program measures them, in the background.
  kv::ResetFftPlansForTest();
  char pattern[] = "/tmp/kv_engine_bench_XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string folder = std::string(pattern) + "/";
  kv::StartFftPlanMeasurement(folder.c_str());
  kv::ConvolveBlock(frames, plan);
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < patience) {
    const kv::FftPlanStatus status = kv::GetFftPlanStatus();
    if (status.measured >= 2 && status.waiting == 0 && !status.measuring) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kv::StopFftPlanMeasurement();
  if (kv::GetFftPlanStatus().measured < 2) state.SkipWithError("the plans were not measured");
  FftwPartitionedConvolver reference(taps);

  kvbench::PairTiming pair;
  constexpr int32_t kCalls = 20;
  for (auto _ : state) {
    pair.Iteration(
        state, kCalls, [] {},
        [&] {
          for (int32_t i = 0; i < kCalls; ++i) kv::ConvolveBlock(frames, plan);
        },
        [&] {
          for (int32_t i = 0; i < kCalls; ++i) reference.Block(e.left.data(), e.right.data());
        });
  }
  pair.Report(state);
  kv::ResetFftPlansForTest();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ConvolveBlockAgainstFftwConvolver)
    ->ArgName("24bit")
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_BuildPartitionedFirFilters)
    ->ArgName("centred")
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
