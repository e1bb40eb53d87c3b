// The enclosure alignment optimizer: a whole 30-run series (29 fits and the final choice) per
// box type for the bench driver (Fs 28 Hz, Qts 0.35, Vas 110 litres) on the enclosure grid,
// with the page's proposed start values. The counter "longest_run_ms" is the slowest single
// run of the series; each run has to end inside one 100 ms tick of the container's timer. The
// "Drawn" variants redraw each step's curve into a 900 x 500 image as the plot window does, with
// the type's five references on show.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "bench/offscreen_main.h"
#include "bench/enclosure_bench_driver.h"
#include "enclosure/screens/enclosure_optimizer_runs.h"
#include "enclosure/solver/enclosure_optimizer_fit.h"
#include "platform/app.h"
#include "platform/draw.h"

namespace {

void Page(int32_t text, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  kv::SetOptimizerPageText(text, buffer);
}

struct Canvas {
  plat::Image image{900, 500};
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  int32_t box = 0;
};

void DrawStep(void* context, int32_t what) {
  auto* canvas = static_cast<Canvas*>(context);
  kv::DrawOptimizerStep(*canvas->dc, canvas->box, what, 900, 500);
}

void Series(benchmark::State& state, int32_t box, int32_t alignment, bool drawn = false) {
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
  Canvas canvas;
  canvas.box = box;
  kv::OptimizerSearchHooks hooks;
  if (drawn) {
    hooks.context = &canvas;
    hooks.drawn = DrawStep;
    for (int32_t k = 0; k < 5; ++k)
      kv::SetOptimizerSlotVisible(kv::OptimizerReferenceSlot(box, k), true);
  }
  double longest = 0.0;
  for (auto _ : state) {
    kv::ResetEnclosureFit();
    kv::EnclosureFit.corner = float(kv::OptimizerPageValue(kv::kTextF3));
    kv::ClearOptimizerRows();
    for (int32_t run = 0; run < kv::kOptimizerRuns - 1; ++run) {
      const auto start = std::chrono::steady_clock::now();
      kv::RunOptimizerFit(box, run, hooks);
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
void BM_SealedSeriesDrawn(benchmark::State& state) {
  Series(state, kv::kOptSealed, 5, true);
}
void BM_VentedSeriesDrawn(benchmark::State& state) {
  Series(state, kv::kOptVented, 11, true);
}
void BM_BandpassSeriesDrawn(benchmark::State& state) {
  Series(state, kv::kOptBandpass, 1, true);
}
BENCHMARK(BM_SealedSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VentedSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandpassSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SealedSeriesDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VentedSeriesDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandpassSeriesDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
