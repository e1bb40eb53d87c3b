// The bass processor's work at 48 kHz, each beside the plain work it stands on in the same run:
// one block without drawing (two input transforms, the peak pick and synthesizer with its
// transform, the equalized spectra, the mirror, two inverse transforms, the overlap-add) beside
// one ComplexFft of 2F points (budget 6x), short and long block; the two response tables
// (every section active: an 8th-order Bessel high-pass, two shelves, an 8th-order Butterworth
// low-pass, the peak/notch, and the 80 Hz low-pass) beside a plain loop evaluating five
// complex 8th-order polynomial quotients per bin at the same 65,536 frequencies (budget 1.5x);
// one whole block with its drawing on an image as a share of its period (budget 10 %),
// short (85.3 ms) and long (170.7 ms); a block with the recorder's copy beside the same block
// without a take (budget 1.05x); and the take of 3,000 short blocks written beside one
// WavWriteFrames16 call writing the same 49,152,000 bytes (budget 1.2x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "instruments/screens/bass_processing.h"
#include "instruments/signal/bass_block.h"
#include "instruments/signal/bass_eq.h"
#include "instruments/signal/spectrum_analysis.h"
#include "instruments/signal/tests/bass_work_arrays.h"
#include "numerics/fft.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "platform/wav.h"
#include "shell/shared_gdi.h"

namespace {

constexpr double kBassRate = 48000.0;

// Every section active.
kv::BassEqSettingsRecord BusyEqualizer() {
  kv::BassEqSettingsRecord s;
  s.highPassType = kv::kBassFilterBessel;
  s.highPassSlope = 9;
  s.shelf1Type = 1;
  s.shelf2Type = 4;
  s.lowPassType = kv::kBassFilterButterworth;
  s.lowPassSlope = 4;
  s.notchType = 0;
  return s;
}

// Music-like input: a bass line, mid tones and a little noise.
std::vector<int16_t> Input(int32_t frames) {
  std::vector<int16_t> v(2 * size_t(frames));
  uint32_t seed = 12345;
  for (int32_t t = 0; t < frames; ++t) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = (double(seed >> 8) / 16777216.0 - 0.5) * 400.0;
    const double s = 6000 * std::sin(2 * M_PI * 98.0 * t / kBassRate) +
                     3000 * std::sin(2 * M_PI * 440.0 * t / kBassRate) + noise;
    v[2 * size_t(t)] = int16_t(s);
    v[2 * size_t(t) + 1] = int16_t(0.8 * s);
  }
  return v;
}

std::vector<float> Grid() {
  std::vector<float> f(kv::kBassEqCurvePoints);
  kv::BuildSpectrumGrid(20.0, 20000.0, f.data());
  return f;
}

// A running processor's block on the work arrays: rate 48 kHz, bass level 40, unity output.
kv::BassProcessorIo BenchIo(const kv::BassWorkBuffers& w, int32_t blockBytes) {
  kv::BassProcessorIo io;
  io.work = w;
  io.blockBytes = blockBytes;
  io.rate = kBassRate;
  io.bassLevel = 40;
  io.outputLevel = 50;
  return io;
}

// The work arrays cleared, the busy equalizer's tables, the default band.
struct BenchProcessor {
  kv::testing::BassWorkArrays arrays;
  kv::BassWorkBuffers w = arrays.Work();
  kv::BassSynthStateRecord synth;
  explicit BenchProcessor(int32_t blockBytes) {
    kv::ClearBassWork(w);
    kv::ComputeBassEqResponse(nullptr, nullptr, BusyEqualizer(), kBassRate, blockBytes, w);
    kv::SetBassBand(synth, 50.0f, 150.0f, kv::BassBinWidth(kBassRate, blockBytes));
  }
};

void BM_BassBlockBesideFft(benchmark::State& state) {
  const int32_t blockBytes = state.range(0) ? kv::kBassLongBlockBytes : kv::kBassShortBlockBytes;
  const int32_t frames = blockBytes / 4;
  BenchProcessor bench(blockBytes);
  const kv::BassWorkBuffers& w = bench.w;
  kv::BassSynthStateRecord& synth = bench.synth;
  kv::BassProcessorIo io = BenchIo(w, blockBytes);
  const std::vector<int16_t> input = Input(frames);
  const std::span<const std::byte> captured(reinterpret_cast<const std::byte*>(input.data()),
                                            size_t(blockBytes));
  std::vector<float> data(static_cast<size_t>(blockBytes)), source(static_cast<size_t>(blockBytes));
  for (size_t i = 0; i < source.size(); ++i) source[i] = float(std::sin(0.001 * double(i)));
  auto& fft = kv::SharedFftWorkAreas;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [&] { std::copy(source.begin(), source.end(), data.begin()); },
        [&] {
          kv::ProcessBassBlock(io, synth, captured);
          benchmark::DoNotOptimize(w.block);
        },
        [&] {
          kv::ComplexFft(blockBytes, -1, data.data(), fft.ip, fft.w);
          benchmark::DoNotOptimize(data.data());
        });
  }
  timing.Report(state);
  state.SetLabel(state.range(0) ? "long, 8,192 frames" : "short, 4,096 frames");
}
BENCHMARK(BM_BassBlockBesideFft)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// c / D(jx) for an 8th-order D, five times per bin, multiplied together.
void PlainPolynomialQuotients(double binWidth, float* out) {
  static constexpr double kD[9] = {1, 5.1258, 13.1371, 21.8462, 25.6884, 21.8462, 13.1371, 5.1258, 1};
  static constexpr double kFo[5] = {30.0, 100.0, 10000.0, 18000.0, 5000.0};
  for (int32_t j = 0; j < kv::kBassEqTableEntries; ++j) {
    const double f = double(j + 1) * binWidth;
    double hr = 1.0, hi = 0.0;
    for (double fo : kFo) {
      const double x = f / fo;
      double re = kD[8], im = 0.0;
      for (int k = 7; k >= 0; --k) {  // (re + j im)(j x) + d_k
        const double r = -im * x + kD[k];
        im = re * x;
        re = r;
      }
      const double m = 1.0 / (re * re + im * im);
      const double qr = re * m, qi = -im * m;
      const double nr = hr * qr - hi * qi;
      hi = hr * qi + hi * qr;
      hr = nr;
    }
    out[2 * j] = float(hr);
    out[2 * j + 1] = float(hi);
  }
}

void BM_BassEqTablesBesidePolynomials(benchmark::State& state) {
  kv::testing::BassWorkArrays b;
  const kv::BassWorkBuffers w = b.Work();
  const kv::BassEqSettingsRecord eq = BusyEqualizer();
  const double binWidth = kv::BassBinWidth(kBassRate, kv::kBassShortBlockBytes);
  std::vector<float> plain(2 * kv::kBassEqTableEntries);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          kv::ComputeBassEqResponse(nullptr, nullptr, eq, kBassRate, kv::kBassShortBlockBytes, w);
          benchmark::DoNotOptimize(w.eqResponse);
        },
        [&] {
          PlainPolynomialQuotients(binWidth, plain.data());
          benchmark::DoNotOptimize(plain.data());
        });
  }
  timing.Report(state);
}
BENCHMARK(BM_BassEqTablesBesidePolynomials)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One block as the dialog runs it: the plot restored from the memory image, both live curves
// and the markers drawn, the output formed.
void BM_BassBlockWithDrawing(benchmark::State& state) {
  const int32_t blockBytes = state.range(0) ? kv::kBassLongBlockBytes : kv::kBassShortBlockBytes;
  const int32_t frames = blockBytes / 4;
  if (!kv::SharedGdiObjects.created) kv::CreateSharedGdiObjects();
  kv::testing::BassWorkArrays b;
  const kv::BassWorkBuffers w = b.Work();
  kv::ClearBassWork(w);
  const std::vector<float> grid = Grid();
  plat::Image memory(kv::kBassPlotWidth, kv::kBassPlotHeight, plat::Rgb(48, 106, 165));
  {
    auto dc = plat::MakeImageDc(memory);
    kv::ComputeBassEqResponse(dc.get(), grid.data(), BusyEqualizer(), kBassRate, blockBytes, w);
  }
  plat::Image image(860, 455, plat::Rgb(48, 106, 165));
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  kv::BassSynthStateRecord synth;
  kv::SetBassBand(synth, 50.0f, 150.0f, kv::BassBinWidth(kBassRate, blockBytes));
  kv::BassProcessorIo io = BenchIo(w, blockBytes);
  io.plot = dc.get();
  io.memory = &memory;
  io.grid = grid.data();
  const std::vector<int16_t> input = Input(frames);
  const std::span<const std::byte> captured(reinterpret_cast<const std::byte*>(input.data()),
                                            size_t(blockBytes));
  std::vector<double> seconds;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    kv::ProcessBassBlock(io, synth, captured);
    dc->Flush();
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds.push_back(t);
    state.SetIterationTime(t);
  }
  std::nth_element(seconds.begin(), seconds.begin() + long(seconds.size() / 2), seconds.end());
  state.counters["share_of_block_pct"] = seconds[seconds.size() / 2] / (frames / kBassRate) * 100.0;
  state.SetLabel(state.range(0) ? "long, 170.7 ms" : "short, 85.3 ms");
}
BENCHMARK(BM_BassBlockWithDrawing)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BassRecorderBesideBlock(benchmark::State& state) {
  const int32_t blockBytes = kv::kBassShortBlockBytes;
  BenchProcessor bench(blockBytes);
  const kv::BassWorkBuffers& w = bench.w;
  kv::BassSynthStateRecord& synth = bench.synth;
  kv::RecordedBlockList take;
  take.Allocate();
  kv::BassProcessorIo recording = BenchIo(w, blockBytes), plain = BenchIo(w, blockBytes);
  recording.recording = true;
  recording.take = &take;
  const std::vector<int16_t> input = Input(blockBytes / 4);
  const std::span<const std::byte> captured(reinterpret_cast<const std::byte*>(input.data()),
                                            size_t(blockBytes));
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [&] { take.ReleaseBlocks(); },
        [&] { kv::ProcessBassBlock(recording, synth, captured); },
        [&] { kv::ProcessBassBlock(plain, synth, captured); });
  }
  timing.Report(state);
}
BENCHMARK(BM_BassRecorderBesideBlock)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WriteRecordedWavBesideOneWrite(benchmark::State& state) {
  constexpr int32_t kBlocks = 3000, kBlockBytes = kv::kBassShortBlockBytes;
  const std::string ours = (std::filesystem::temp_directory_path() / "kv_bench_take.wav").string();
  const std::string plainPath = (std::filesystem::temp_directory_path() / "kv_bench_one.wav").string();
  std::vector<int16_t> all(size_t(kBlocks) * kBlockBytes / 2);
  for (size_t i = 0; i < all.size(); ++i) all[i] = int16_t(i * 7919);
  kv::RecordedBlockList take;
  take.Allocate();
  char title[kv::kBassTitleSize];
  auto fill = [&] {
    take.ReleaseBlocks();
    for (int32_t n = 0; n < kBlocks; ++n)
      kv::RecordBassBlock(take, reinterpret_cast<const std::byte*>(all.data()) + size_t(n) * kBlockBytes,
                          kBlockBytes, title, sizeof title);
  };
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, fill, [&] { kv::WriteRecordedWav(ours, 44100, take); },
        [&] {
          plat::WavFile* file = nullptr;
          plat::WavOpenWrite16Stereo(plainPath, 44100, &file);
          plat::WavWriteFrames16(file, all.data(), int64_t(all.size() / 2));
          plat::WavClose(file);
        });
  }
  timing.Report(state);
  std::filesystem::remove(ours);
  std::filesystem::remove(plainPath);
}
BENCHMARK(BM_WriteRecordedWavBesideOneWrite)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
