// The "Driver Transfer Function" window painted at 830 x 600 with 30 curves
// shown (the reference and Hilbert-Bode curves, the phase difference, the
// guiding filter and twenty level curves), beside the MLS SPL page painted
// with ten SPL, ten phase and ten group-delay curves at the same size, in the
// same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "bench/spl_page_curves.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_plot_mapping.h"
#include "dsp/screens/transfer_function_plot.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/frequency_plot_painter.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

void BM_PaintTransferFunction30CurvesBesideSplPage830x600(benchmark::State& state) {
  kv::AllocateGlobalBuffers();
  kv::AllocateMeasurementBuffers();
  kv::InitPreferenceWorkingValues();
  kv::CreateSharedGdiObjects();
  kv::ComputeDriverPlotFrequencyGrid(2, 7, 830, kv::FrequencyGrid, kv::FrequencyGridColumns);
  // The MLS page's 30 curves.
  kvbench::StoreSplPage30Curves();
  // The transfer-function window's 30: curves 0..9 and 16..35.
  kv::ChildClientSize[kv::kWinTransferFunction] = {830, 600};
  kv::SharedPlotKind = 1;
  for (int32_t c = 0; c < 38; ++c) {
    float* curve = kv::TransferFunctionCurves[c];
    const bool phase = c == 1 || c == 3 || c == 5 || c == 7 || c == 8;
    for (int32_t j = 0; j < 750; ++j)
      curve[j] = phase ? float(std::remainder(j * 3.0 + c * 20.0, 360.0))
                       : float(85.0 + 5 * std::sin(j * 0.02 + c));
    curve[750] = (c <= 9 || (c >= 16 && c <= 35)) ? 1.0f : 0.0f;
  }
  plat::Image image(850, 640, plat::Rgb(158, 194, 216));
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          kv::PaintDriverTransferFunctionPlot(*dc);
          dc->Flush();
        },
        [&] {
          kv::PaintFrequencyDomainPlot(*dc, kv::kMlsPageSplPhaseGd);
          dc->Flush();
        });
    benchmark::ClobberMemory();
  }
  timing.Report(state);
  dc.reset();
  kv::DeleteSharedGdiObjects();
  kv::FreeMeasurementBuffers();
  kv::FreeGlobalBuffers();
}
BENCHMARK(BM_PaintTransferFunction30CurvesBesideSplPage830x600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
