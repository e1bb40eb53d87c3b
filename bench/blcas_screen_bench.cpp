// The BL/Cas screen's drawing beside the fit: the curve-only repaint of the excursion plot with
// the status of a pair (what the fit draws after every trial) against one trial of the fit
// (ComputeBlCasFitError); its ratio should stay at or below 0.5 so that drawing never
// dominates a fit. And one full repaint of the open screen (dialog, meter, three plots).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "bench/offscreen_main.h"
#include "bench/blcas_world.h"
#include "bench/pair_timing.h"
#include "measurement/processing/blcas_fit.h"
#include "measurement/screens/blcas_plots.h"
#include "measurement/screens/blcas_screen.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "resources/dialog_blcas_parameters.h"

namespace {

struct ScreenWorld : World {
  plat::Hwnd dialog = nullptr;
  ScreenWorld() : World(1.0) {
    if (kv::OptimizerStateVectors[0] == nullptr) kv::AllocateOptimizerBuffers();
    kv::BlCasToneFrequency = [] { return 40.0; };
    kv::PreferencesRecordPtr->blCasSystemGain = 100.0f;
    dialog = plat::CreateDialog(kv::BlCasParametersTemplate(), nullptr, kv::BlCasParametersDialog);
    plat::ShowWindow(dialog, plat::kShowNormal);
    // Every excursion slot visible, as during a fit after "Start", "Show" and "Excursion".
    for (const int32_t slot : {5, 6, 7, 8, 18, 19}) {
      std::fill_n(kv::BlCasCurves[slot], kv::kBlCasRecordLength, 20.0f);
      kv::BlCasCurves[slot][kv::kBlCasRecordLength] = 1.0f;
    }
  }
  ~ScreenWorld() { plat::DestroyWindow(dialog); }
};

void BM_FitRepaintBesideOneTrial(benchmark::State& state) {
  ScreenWorld w;
  const plat::Hwnd plot = kv::BlCasPlotWindow(kv::BlCasPlotKind::Excursion);
  kv::BlCasFitPair()[0] = -0.02f;
  kv::BlCasFitPair()[1] = -0.00002f;
  const kv::BlCasSink sink;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {}, [&] { benchmark::DoNotOptimize(kv::PaintExcursionFitStatus(plot, 0, 4)); },
        [&] { benchmark::DoNotOptimize(kv::ComputeBlCasFitError(sink, 0, 3)); });
  }
  timing.Report(state);
}
BENCHMARK(BM_FitRepaintBesideOneTrial)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FullScreenPaint(benchmark::State& state) {
  ScreenWorld w;
  for (auto _ : state) {
    plat::InvalidateWindow(w.dialog);
    for (const auto kind : {kv::BlCasPlotKind::Curves, kv::BlCasPlotKind::Sweep, kv::BlCasPlotKind::Excursion})
      plat::InvalidateWindow(kv::BlCasPlotWindow(kind));
    plat::UpdateWindow(w.dialog);
    for (const auto kind : {kv::BlCasPlotKind::Curves, kv::BlCasPlotKind::Sweep, kv::BlCasPlotKind::Excursion})
      plat::UpdateWindow(kv::BlCasPlotWindow(kind));
  }
}
BENCHMARK(BM_FullScreenPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
