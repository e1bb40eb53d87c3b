// IR -> SPL at N = 2^18 (both passes, the grid stages, the output stage),
// on plans measured as the program measures them, beside two bare
// single-precision FFTW forward transforms of the same length; the grid stage alone (at most six bin reads per point); and the
// SPL page painted with ten SPL, ten phase and ten group-delay curves at
// 830 x 600; beside it the minimum-phase screen's plot at the size of its
// template static, all 38 of its curves shown.
#include <fftw3.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/measured_fft_plans.h"
#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "bench/spl_page_curves.h"
#include "data/driver_plot_mapping.h"
#include "dsp/screens/minimum_phase_screen.h"
#include "dsp/solver/minimum_phase_state.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/frequency_plot_painter.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "resources/dialog_inverse_hbt.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

constexpr int32_t kMlsSplPoints = 1 << 18;

// The store with a decaying impulse on both channels and the order-18 settings.
struct SplBench {
  SplBench() {
    kv::AllocateGlobalBuffers();
    kv::AllocateMeasurementBuffers();
    kv::InitPreferenceWorkingValues();
    kv::ComputeDriverPlotFrequencyGrid(2, 7, 830, kv::FrequencyGrid, kv::FrequencyGridColumns);
    kv::MlsSettings = kv::MlsAcquisitionSettings{};
    kv::MlsSettings.length = 5;  // "262143"
    kv::MlsSettings.smoothing = 2;
    kv::SmoothingSpan = 4;
    for (int32_t k = 0; k < 4000; ++k) {
      const float v = float(std::exp(-k / 300.0) * std::cos(k * 0.3));
      kv::ImpulseRefChannel[60 + k] = k == 0 ? 2.0f : 0.0f;
      kv::ImpulseInChannel[60 + k] = 2.0f * v;
    }
    kv::MlsRun.refPeakIndex = 60;
    kv::MlsRun.inPeakIndex = 60;
  }
  ~SplBench() {
    kv::FreeMeasurementBuffers();
    kv::FreeGlobalBuffers();
  }
};

void BM_IrToSplOrder18VsTwoFftwForward(benchmark::State& state) {
  SplBench b;
  // The conversion's plans measured as the program measures them.
  kvbench::MeasuredFftPlans plans("kv_spl_bench", [] { kv::ConvertImpulseToSpl(nullptr); });
  if (plans.Measured() == 0) state.SkipWithError("the plans were not measured");
  fftwf_complex* a = fftwf_alloc_complex(kMlsSplPoints);
  fftwf_complex* c = fftwf_alloc_complex(kMlsSplPoints);
  fftwf_plan pa = fftwf_plan_dft_1d(kMlsSplPoints, a, a, FFTW_FORWARD, FFTW_MEASURE);
  fftwf_plan pc = fftwf_plan_dft_1d(kMlsSplPoints, c, c, FFTW_FORWARD, FFTW_MEASURE);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          for (int32_t k = 0; k < kMlsSplPoints; ++k) {
            a[k][0] = c[k][0] = kv::ImpulseInChannel[52 + k];
            a[k][1] = c[k][1] = 0.0f;
          }
          kv::ClearMeasuredCurves();
        },
        [&] { benchmark::DoNotOptimize(kv::ConvertImpulseToSpl(nullptr)); },
        [&] {
          fftwf_execute(pa);
          fftwf_execute(pc);
          benchmark::DoNotOptimize(a[1][0] + c[1][0]);
        });
  }
  timing.Report(state);
  fftwf_destroy_plan(pa);
  fftwf_destroy_plan(pc);
  fftwf_free(a);
  fftwf_free(c);
}
BENCHMARK(BM_IrToSplOrder18VsTwoFftwForward)->UseManualTime()->Unit(benchmark::kMillisecond);

// The grid stage of one pass: 750 points read from an interleaved spectrum of 2^18 bins.
void BM_SpectrumOntoGridOrder18(benchmark::State& state) {
  SplBench b;
  std::vector<float> spectrum(2 * size_t(kMlsSplPoints));
  kv::GridPairs h;
  for (int32_t k = 0; k < kMlsSplPoints; ++k) {
    spectrum[2 * size_t(k)] = std::cos(k * 0.001f);
    spectrum[2 * size_t(k) + 1] = std::sin(k * 0.001f);
  }
  kv::GridMapping mapping;
  mapping.topHz = 24000.0;
  mapping.above = kv::GridAboveTop::Fill;
  for (auto _ : state) {
    kv::SpectrumOntoGrid(spectrum.data(), kMlsSplPoints, 48000.0, mapping, h);
    benchmark::DoNotOptimize(h[700][0]);
  }
}
BENCHMARK(BM_SpectrumOntoGridOrder18)->Unit(benchmark::kMicrosecond);

void BM_PaintSplPage30Curves830x600(benchmark::State& state) {
  SplBench b;
  kv::CreateSharedGdiObjects();
  kvbench::StoreSplPage30Curves();
  plat::Image image(850, 640, plat::Rgb(158, 194, 216));
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::PaintFrequencyDomainPlot(*dc, kv::kMlsPageSplPhaseGd);
    dc->Flush();
    benchmark::ClobberMemory();
  }
  dc.reset();
  kv::DeleteSharedGdiObjects();
}
BENCHMARK(BM_PaintSplPage30Curves830x600)->Unit(benchmark::kMillisecond);

// Control 5046 of the template in pixels; every curve a different swing
// over the grid (levels about 85 dB, phases about +-150 degrees, the error
// curves a few units), shown.
void BM_PaintMinimumPhasePlot38Curves(benchmark::State& state) {
  SplBench b;
  kv::CreateSharedGdiObjects();
  kv::ComputeSystemFrequencyGrid(4, 5, 800);
  const plat::Rect r = plat::DialogUnitsToPixels(kv::InverseHbtTemplate(), {2, 127, 2 + 496, 127 + 199});
  for (int32_t c = 0; c < kv::kMpCurveCount; ++c) {
    float* curve = kv::TransferFunctionCurves[c];
    for (int32_t i = 0; i < kv::kGridPoints; ++i) {
      const double u = std::sin(0.01 * i * (1 + c % 7) + c);
      curve[i] = float(c == 36 || c == 37 ? 5.0 + 4.0 * u
                       : c % 2 == 1      ? 150.0 * u
                                         : 85.0 + 10.0 * u);
    }
    kv::ShowMinimumPhaseCurve(c, true);
  }
  plat::Image image(r.Width(), r.Height(), plat::Rgb(158, 194, 216));
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::PaintMinimumPhasePlot(*dc, r.Width(), r.Height(), 1);
    dc->Flush();
    benchmark::ClobberMemory();
  }
  state.counters["width"] = r.Width();
  state.counters["height"] = r.Height();
  dc.reset();
  kv::DeleteSharedGdiObjects();
}
BENCHMARK(BM_PaintMinimumPhasePlot38Curves)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
