// The matched filter in mode 3 at N = 2^18 (four FFTs and two minimum-phase
// evaluations) beside four bare single-precision FFTW transforms of the same
// length; reading a 750-line calibration text; "In1 - In2" at order 18.
#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "data/driver_plot_mapping.h"
#include "measurement/processing/calibration_text.h"
#include "measurement/processing/channel_difference.h"
#include "measurement/processing/matched_filter.h"
#include "measurement/processing/mls_settings.h"
#include "platform/app.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

constexpr int32_t kMlsCalibrationPoints = 1 << 18;

struct Store {
  Store() {
    kv::AllocateGlobalBuffers();
    kv::AllocateMeasurementBuffers();
    kv::InitPreferenceWorkingValues();
    kv::ComputeDriverPlotFrequencyGrid(4, 5, 830, kv::FrequencyGrid, kv::FrequencyGridColumns);
    kv::MlsSettings = kv::MlsAcquisitionSettings{};
    kv::MlsSettings.length = 5;  // "262143"
    for (int32_t k = 0; k < 4000; ++k) {
      const float v = float(std::exp(-k / 300.0) * std::cos(k * 0.3));
      kv::ImpulseRefChannel[52 + k] = k == 0 ? 2.0f : 0.0f;
      kv::ImpulseInChannel[52 + k] = 2.0f * v;
      kv::LongCaptureArray[52 + k] = 2.0f * v;
    }
    kv::MlsRun.refPeakIndex = 60;
    kv::MlsRun.inPeakIndex = 60;
  }
  ~Store() {
    kv::FreeMeasurementBuffers();
    kv::FreeGlobalBuffers();
  }
};

void BM_MatchedFilterMode3Order18VsFourFftw(benchmark::State& state) {
  Store store;
  std::vector<float> work(2 * size_t(kMlsCalibrationPoints)), fft(2 * size_t(kMlsCalibrationPoints)),
      bins(2 * size_t(kMlsCalibrationPoints)), window(kMlsCalibrationPoints, 1.0f);
  kv::MatchedFilterRun run;
  run.shape.startCode = 4;
  run.shape.stopCode = 5;
  run.mode = 3;
  run.n = kMlsCalibrationPoints;
  run.rate = 48000.0;
  run.rawIn = kv::LongCaptureArray;
  run.rawInValues = 3162000;
  run.windowStart = 52;
  run.refWindow = window.data();
  const kv::MatchedFilterBuffers buffers{work.data(), fft.data(), bins.data()};
  fftwf_complex* a = fftwf_alloc_complex(kMlsCalibrationPoints);
  fftwf_plan forward = fftwf_plan_dft_1d(kMlsCalibrationPoints, a, a, FFTW_FORWARD, FFTW_MEASURE);
  fftwf_plan backward = fftwf_plan_dft_1d(kMlsCalibrationPoints, a, a, FFTW_BACKWARD, FFTW_MEASURE);
  kv::ApplyMatchedFilter(run, kv::FrequencyGrid, buffers, fft.data());  // plans made
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          for (int32_t k = 0; k < kMlsCalibrationPoints; ++k) {
            a[k][0] = kv::LongCaptureArray[52 + k];
            a[k][1] = 0.0f;
          }
        },
        [&] {
          kv::ApplyMatchedFilter(run, kv::FrequencyGrid, buffers, fft.data());
          benchmark::DoNotOptimize(fft[100]);
        },
        [&] {
          fftwf_execute(forward);
          fftwf_execute(backward);
          fftwf_execute(forward);
          fftwf_execute(forward);
          benchmark::DoNotOptimize(a[1][0]);
        });
  }
  timing.Report(state);
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(backward);
  fftwf_free(a);
}
BENCHMARK(BM_MatchedFilterMode3Order18VsFourFftw)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadCalibrationText750Lines(benchmark::State& state) {
  Store store;
  std::string text;
  char line[96];
  for (int32_t i = 0; i < 750; ++i) {
    std::snprintf(line, sizeof line, "%.2f    %.2f    %.2f  \r\n", double(kv::FrequencyGrid[i]),
                  -0.01 * i, std::remainder(2.0 * i, 360.0));
    text += line;
  }
  const std::string path = "/tmp/kv_bench_calibration.txt";
  plat::WriteWholeFileAtomic(path.c_str(), text.data(), text.size());
  for (auto _ : state) benchmark::DoNotOptimize(kv::ReadTextCurve(nullptr, path.c_str()));
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadCalibrationText750Lines)->Unit(benchmark::kMicrosecond);

void BM_ChannelDifferenceOrder18(benchmark::State& state) {
  Store store;
  std::snprintf(kv::BaseDirectory, sizeof kv::BaseDirectory, "/tmp/");
  plat::SetTestMode(true);
  for (auto _ : state) benchmark::DoNotOptimize(kv::MeasureChannelDifference(nullptr));
  std::remove("/tmp/NCD_Calibration.ncd");
}
BENCHMARK(BM_ChannelDifferenceOrder18)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
