// The sweep measurement's processing at P = 2^18 (48 kHz, "131072"): the
// deconvolution of both channels with the inverse filter beside the same
// transforms done by FFTW directly (the sweep's spectrum, then each channel
// forward, multiplied, inverse: three forward and two inverse complex
// transforms of 2^18 points), as a second run of the same sweep (/0: its
// inverse filter is kept from the first) and as a first run (/1: the level
// changes every run, so the filter is built each time); the whole processing
// of a capture (scaling, both channels, inverse filter, alignment,
// previews); and the harmonic curves of "IR -> SPL".
#include <fftw3.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "measurement/processing/ess_conversions.h"
#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/ess_sweep.h"
#include "platform/app.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

constexpr int32_t kEssProcessingRate = 1, kLength = 1;  // 48 kHz, "131072": P = 262,144

// The stores and a loop-back recording of the sweep (32-bit words), the
// measurement channel through y = x + 0.01 x^2 + 0.02 x^3.
struct EssBench {
  kv::EssBlocks b;
  std::vector<float> sweepCopy = std::vector<float>(kv::kEssSpectrumFloats);
  std::vector<uint8_t> capture = std::vector<uint8_t>(kv::kEssCaptureBlockBytes);

  EssBench() {
    kv::AllocateGlobalBuffers();
    kv::AllocateMeasurementBuffers();
    kv::InitPreferenceWorkingValues();
    kv::ComputeSystemFrequencyGrid(kv::FrequencyRangeCodes[0], kv::FrequencyRangeCodes[1], 800);
    kv::AllocateEssWorkBlocks();
    b = kv::StoreEssBlocks();
    kv::GenerateExponentialSweep(b.play, b.sweepCopy, 4.0f, 23500.0f, {kEssProcessingRate, kLength, 1, 50});
    std::copy_n(b.sweepCopy, sweepCopy.size(), sweepCopy.data());
    for (size_t f = 0; f < kv::kEssPlayBytes / 8; ++f) {
      int32_t w;
      std::memcpy(&w, b.play + 8 * f, 4);
      const double x = w / 2147483648.0;
      const int32_t y = int32_t((x + 0.01 * x * x + 0.02 * x * x * x) * 2147483647.0);
      std::memcpy(capture.data() + 8 * f, &w, 4);
      std::memcpy(capture.data() + 8 * f + 4, &y, 4);
    }
  }
  ~EssBench() {
    kv::FreeEssWorkBlocks();
    kv::FreeMeasurementBuffers();
    kv::FreeGlobalBuffers();
  }
  void Restore() {
    std::copy(sweepCopy.begin(), sweepCopy.end(), b.sweepCopy);
    std::copy(capture.begin(), capture.end(), b.capture);
  }
};

void BM_EssDeconvolutionVsFftwConvolution(benchmark::State& state) {
  EssBench e;
  const int32_t p = kv::EssDeconvolutionPoints(kEssProcessingRate, kLength);
  fftwf_complex* s = fftwf_alloc_complex(p);
  fftwf_complex* x = fftwf_alloc_complex(p);
  fftwf_complex* y = fftwf_alloc_complex(p);
  fftwf_plan fs = fftwf_plan_dft_1d(p, s, s, FFTW_FORWARD, FFTW_MEASURE);
  fftwf_plan fx = fftwf_plan_dft_1d(p, x, x, FFTW_FORWARD, FFTW_MEASURE);
  fftwf_plan fy = fftwf_plan_dft_1d(p, y, y, FFTW_FORWARD, FFTW_MEASURE);
  fftwf_plan bx = fftwf_plan_dft_1d(p, x, x, FFTW_BACKWARD, FFTW_MEASURE);
  fftwf_plan by = fftwf_plan_dft_1d(p, y, y, FFTW_BACKWARD, FFTW_MEASURE);
  kv::EssDeconvolutionOptions o;
  o.rateIndex = kEssProcessingRate;
  o.lengthIndex = kLength;
  kvbench::PairTiming timing;
  const bool firstRun = state.range(0) == 1;
  int32_t runs = 0;
  auto multiply = [&](fftwf_complex* a) {
    for (int32_t k = 0; k < p; ++k) {
      const float re = a[k][0] * s[k][0] - a[k][1] * s[k][1];
      const float im = a[k][0] * s[k][1] + a[k][1] * s[k][0];
      a[k][0] = re;
      a[k][1] = im;
    }
  };
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          e.Restore();
          // A first run: every deconvolution meets another sweep level than
          // the last (this restore serves both sides, so it counts twice).
          if (firstRun)
            kv::GenerateExponentialSweep(e.b.play, e.b.sweepCopy, 4.0f, 23500.0f,
                                         {kEssProcessingRate, kLength, 1, 50 + (++runs / 2) % 2});
          for (int32_t i = 0; i < p; ++i) {
            s[i][0] = e.sweepCopy[2 * size_t(i)];
            s[i][1] = 0.0f;
            int32_t l, r;
            std::memcpy(&l, e.capture.data() + 8 * size_t(i), 4);
            std::memcpy(&r, e.capture.data() + 8 * size_t(i) + 4, 4);
            x[i][0] = float(l);
            y[i][0] = float(r);
            x[i][1] = y[i][1] = 0.0f;
          }
        },
        [&] { benchmark::DoNotOptimize(kv::DeconvolveEssCapture(o, e.b).refPeakIndex); },
        [&] {
          fftwf_execute(fs);
          fftwf_execute(fx);
          multiply(x);
          fftwf_execute(bx);
          fftwf_execute(fy);
          multiply(y);
          fftwf_execute(by);
          benchmark::DoNotOptimize(y[0][0]);
        });
  }
  timing.Report(state);
  for (fftwf_plan plan : {fs, fx, fy, bx, by}) fftwf_destroy_plan(plan);
  for (fftwf_complex* a : {s, x, y}) fftwf_free(a);
}
BENCHMARK(BM_EssDeconvolutionVsFftwConvolution)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_EssProcessCapture48kHz131072(benchmark::State& state) {
  EssBench e;
  kv::EssSettings.rateIndex = kEssProcessingRate;
  kv::EssSettings.lengthIndex = kLength;
  for (auto _ : state) {
    state.PauseTiming();
    e.Restore();
    state.ResumeTiming();
    benchmark::DoNotOptimize(kv::ProcessEssCapture(kv::EssRunKind::Spl, false));
  }
  state.SetLabel("levels, inverse filter kept, 2 channels deconvolved and aligned, previews");
}
BENCHMARK(BM_EssProcessCapture48kHz131072)->Unit(benchmark::kMillisecond);

void BM_EssHarmonicCurves(benchmark::State& state) {
  EssBench e;
  kv::EssSettings.rateIndex = kEssProcessingRate;
  kv::EssSettings.lengthIndex = kLength;
  kv::EssSettings.harmonics = 1;
  kv::EssDeconvolutionOptions o;
  o.rateIndex = kEssProcessingRate;
  o.lengthIndex = kLength;
  o.harmonics = true;
  o.windowWidth = 2000;
  e.Restore();
  const kv::EssDeconvolutionResult r = kv::DeconvolveEssCapture(o, e.b);
  kv::EssConversionSettings s;
  s.rateIndex = kEssProcessingRate;
  s.lengthIndex = kLength;
  s.windowWidthText = "2000";
  s.refFlag = r.refFlag;
  s.inFlag = r.inFlag;
  kv::EssImpulseToSpl(s);
  for (auto _ : state) benchmark::DoNotOptimize(kv::ComputeEssHarmonicResponses(s));
  state.SetLabel("six harmonics: window, transform of 131,072 points, grid, corrections; THD");
}
BENCHMARK(BM_EssHarmonicCurves)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
