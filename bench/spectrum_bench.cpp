// The spectrum analyser's per-buffer work at 48 kHz, each beside the plain work it stands on in
// the same run: the linear analysis without drawing (sum under the window, the zero-padded
// 32,768-point transform, bin powers, bands, octave sums and THD) beside one ComplexFft of
// 32,768 points (budget 2.5x); the warped all-pass chain of W = 407 sections over 16,384 values
// beside a plain loop of the same 407 x 16,384 multiply-adds, each on the one before (budget
// 1.3x); and one whole capture return, drawing included, as a share of the 341 ms buffer in
// linear mode (budget 5 %) and in warped mode with W = 407 (budget 10 %).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "instruments/screens/spectrum_analyser.h"
#include "instruments/screens/spectrum_plot.h"
#include "instruments/signal/spectrum_analysis.h"
#include "numerics/fft.h"
#include "platform/app.h"
#include "platform/draw.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kTaps = 407;

std::vector<int16_t> Capture() {
  std::vector<int16_t> captured(size_t(kv::kSpectrumFrames) * 2);
  for (int32_t i = 0; i < kv::kSpectrumFrames; ++i)
    captured[size_t(2 * i)] = captured[size_t(2 * i + 1)] =
        int16_t(16000.0 * std::sin(2.0 * M_PI * 1000.0 * i / kRate));
  return captured;
}

void BM_SpectrumLinearBesideFft(benchmark::State& state) {
  const std::vector<int16_t> captured = Capture();
  std::vector<float> window(kv::kSpectrumFrames), f(kv::kSpectrumPoints);
  kv::FillSpectrumWindow(0, kv::kSpectrumFrames, window.data());
  kv::BuildSpectrumGrid(20.0, 20000.0, f.data());
  std::vector<float> data(2 * kv::kSpectrumFftPoints), fftOnly(data.size()), input(data.size(), 0.0f);
  std::vector<float> power(kv::kSpectrumHighestBin + 1), band(kv::kSpectrumPoints),
      levels(kv::kSpectrumPoints), hold(kv::kSpectrumPoints, 0.0f), octave(kv::kSpectrumPoints, 0.0f);
  float p1 = 0, p2 = 0;
  kv::SumSpectrumCapture(reinterpret_cast<const std::byte*>(captured.data()), kv::kSpectrumFrames,
                         false, window.data(), input.data(), 2, &p1, &p2);
  const double binHz = kRate / kv::kSpectrumFftPoints;
  auto& fft = kv::SharedFftWorkAreas;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [&] { std::copy(input.begin(), input.end(), fftOnly.begin()); },
        [&] {
          std::fill(data.begin(), data.end(), 0.0f);
          kv::SumSpectrumCapture(reinterpret_cast<const std::byte*>(captured.data()),
                                 kv::kSpectrumFrames, false, window.data(), data.data(), 2, &p1, &p2);
          kv::ComplexFft(int32_t(data.size()), -1, data.data(), fft.ip, fft.w);
          kv::SpectrumBinPowers(data.data(), kv::kSpectrumHighestBin + 1, power.data());
          const int32_t p = kv::AnalyseSpectrumBands(power.data(), binHz, f.data(), 2, band.data(),
                                                     levels.data(), hold.data());
          kv::AccumulateOctaveSums(power.data(), binHz, f.data(), 1.25991, 3.45, octave.data());
          benchmark::DoNotOptimize(kv::SpectrumThdPercent(power.data(), binHz, f.data(), p, kRate, 0));
        },
        [&] {
          kv::ComplexFft(int32_t(fftOnly.size()), -1, fftOnly.data(), fft.ip, fft.w);
          benchmark::DoNotOptimize(fftOnly.data());
        });
  }
  timing.Report(state);
}
BENCHMARK(BM_SpectrumLinearBesideFft)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same number of multiply-adds in the same two loops, each on the result of the one before.
void PlainMultiplyAdds(const float* u, int32_t frames, const float* s, int32_t taps, float lambda,
                       float* out) {
  for (int32_t k = 0; k < frames; ++k) {
    float x = u[k];
    for (int32_t j = 0; j < taps; ++j) x = lambda * x + s[j];
    out[k] = x;
  }
}

void BM_WarpedChainBesideMultiplyAdds(benchmark::State& state) {
  std::vector<float> u(kv::kSpectrumFrames), s(kTaps, 0.0f), start(kTaps), out(kv::kSpectrumFrames);
  for (int32_t k = 0; k < kv::kSpectrumFrames; ++k) u[size_t(k)] = float(std::sin(k * 0.013));
  kv::RunWarpedChain(u.data(), kv::kSpectrumFrames, s.data(), kTaps, 0.95f);  // settled states
  start = s;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [&] { s = start; },
        [&] {
          kv::RunWarpedChain(u.data(), kv::kSpectrumFrames, s.data(), kTaps, 0.95f);
          benchmark::DoNotOptimize(s.data());
        },
        [&] {
          PlainMultiplyAdds(u.data(), kv::kSpectrumFrames, start.data(), kTaps, 0.95f, out.data());
          benchmark::DoNotOptimize(out.data());
        });
  }
  timing.Report(state);
}
BENCHMARK(BM_WarpedChainBesideMultiplyAdds)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One capture return on the screen's image: analysis and drawing, Refresh mode, peak hold, the
// 1/3-octave curve in linear mode.
void BM_SpectrumCaptureReturn(benchmark::State& state) {
  const bool warped = state.range(0) != 0;
  const std::vector<int16_t> captured = Capture();
  kv::SpectrumSettings = kv::SpectrumSettingsRecord{};
  kv::SpectrumSettings.warped = warped ? 1 : 0;
  kv::SpectrumSettings.warpTaps = kTaps;
  kv::SpectrumArraysRecord& a = kv::SpectrumArrays();
  kv::FillSpectrumWindow(0, kv::kSpectrumFrames, a.window.data());
  kv::FillSpectrumWindow(0, kTaps, a.warpedWindow.data());
  kv::BuildSpectrumGrid(20.0, 20000.0, kv::SpectrumGrid.data());
  kv::SpectrumScreen.refresh = 1;
  kv::SpectrumScreen.showPeak = 1;
  kv::SpectrumScreen.octaveIndex = warped ? 0 : 1;
  kv::SpectrumScreen.binHz = kRate / kv::kSpectrumFftPoints;
  kv::SpectrumScreen.stream.memory = plat::Image(760, 430, plat::Rgb(48, 106, 165));
  plat::Image image(860, 455, plat::Rgb(48, 106, 165));
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  const std::span<const std::byte> data(reinterpret_cast<const std::byte*>(captured.data()),
                                        captured.size() * 2);
  std::vector<double> seconds;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    kv::ShowSpectrumBuffer(*dc, data, false);
    dc->Flush();
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds.push_back(t);
    state.SetIterationTime(t);
  }
  std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
  state.counters["share_of_buffer_pct"] = seconds[seconds.size() / 2] / (16384.0 / kRate) * 100.0;
  state.SetLabel(warped ? "warped, W = 407" : "linear");
  kv::SpectrumScreen.stream.memory = plat::Image();
  kv::SpectrumSettings = kv::SpectrumSettingsRecord{};
}
BENCHMARK(BM_SpectrumCaptureReturn)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
