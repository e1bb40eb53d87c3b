// The enclosure alignment optimizer: a whole 30-run series (29 fits and the final choice) per
// box type for the bench driver (Fs 28 Hz, Qts 0.35, Vas 110 litres) on the enclosure grid,
// with the page's proposed start values. The counter "longest_run_ms" is the slowest single
// run of the series; each run has to end inside one 100 ms tick of the container's timer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "bench/enclosure_bench_driver.h"
#include "enclosure/solver/enclosure_optimizer_fit.h"

namespace {

void Page(int32_t text, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  kv::SetOptimizerPageText(text, buffer);
}

void Series(benchmark::State& state, int32_t box, int32_t alignment) {
  bench::EnclosureBenchDriver setup;
  const double fs = 28.0, qts = 0.35, vas = 110.0;
  bench::Text(*setup.driver, kv::kFieldQts, qts);
  kv::EnclosureOptimizerAlignment[box] = alignment;
  // The proposals of the pages.
  if (box == kv::kOptSealed) {
    Page(kv::kTextF3, fs / std::sqrt(qts));
    Page(kv::kTextVbox, 10.0 * vas * qts * qts);
  } else if (box == kv::kOptVented) {
    Page(kv::kTextF3, fs);
    Page(kv::kTextVbox, 15.0 * vas * std::pow(qts, 2.87));
    Page(kv::kTextFbox, 0.42 * fs / std::pow(qts, 0.9));
  } else {
    Page(kv::kTextF3, 0.5 * fs);
    Page(kv::kTextUpperF3, 7.5 * fs);
    Page(kv::kTextFbox, 0.6 * fs);
    Page(kv::kTextFrontFbox, 6.5 * fs);
    Page(kv::kTextVbox, 15.0 * vas * std::pow(qts, 2.87));
    Page(kv::kTextFrontVbox, 5.0 * vas * std::pow(qts, 2.87));
  }
  double longest = 0.0;
  for (auto _ : state) {
    kv::ResetEnclosureFit();
    kv::EnclosureFit.corner = float(kv::OptimizerPageValue(kv::kTextF3));
    kv::ClearOptimizerRows();
    for (int32_t run = 0; run < kv::kOptimizerRuns - 1; ++run) {
      const auto start = std::chrono::steady_clock::now();
      kv::RunOptimizerFit(box, run, {});
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      longest = std::max(longest, took.count());
    }
    benchmark::DoNotOptimize(kv::ChooseBestOptimizerRow());
  }
  state.counters["longest_run_ms"] = longest;
}

void BM_SealedSeries(benchmark::State& state) {
  Series(state, kv::kOptSealed, 5);
}
void BM_VentedSeries(benchmark::State& state) {
  Series(state, kv::kOptVented, 11);
}
void BM_BandpassSeries(benchmark::State& state) {
  Series(state, kv::kOptBandpass, 1);
}
BENCHMARK(BM_SealedSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VentedSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandpassSeries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
