// The virtual loopback device's large-signal driver ("driver-nonlinear") is a real-time path:
// in RealTime pacing one block of 256 frames at 96 kHz lasts 2.67 ms, and the driver's share
// of it must stay under 25 %. Times one block of a 40 Hz tone at 10 V (and at 48 kHz, where
// each sample takes two substeps) and reports the share as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/audio.h"

namespace {

void BM_VirtualDriverBlock(benchmark::State& state) {
  const uint32_t rate = uint32_t(state.range(0));
  constexpr int kBlock = 256;
  plat::VirtualDriverModel model(plat::NonlinearPresetDriver(), rate);
  // One period of the tone (an integer number of samples at both rates), played round.
  const size_t period = rate / 40;
  std::vector<double> tone(period);
  for (size_t n = 0; n < period; ++n) tone[n] = 0.5 * std::sin(2.0 * M_PI * double(n) / period);
  size_t at = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    double sum = 0.0;
    for (int n = 0; n < kBlock; ++n) {
      sum += model.Next(tone[at]);
      if (++at == period) at = 0;
    }
    benchmark::DoNotOptimize(sum);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The share of the block's duration (256 / rate seconds) one block's driver takes, in %.
  const double block = double(kBlock) / rate;
  state.counters["block_share_pct"] =
      state.iterations() > 0 ? 100.0 * seconds / (double(state.iterations()) * block) : 0.0;
  state.counters["substeps"] = plat::VirtualDriverSubsteps(plat::NonlinearPresetDriver(), rate);
}
BENCHMARK(BM_VirtualDriverBlock)->Arg(96000)->Arg(48000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
