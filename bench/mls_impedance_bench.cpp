// The MLS impedance side at N = 2^18: "VariableWin->SPL" (750 conversions,
// 1,500 FFTs) beside 1,500 bare single-precision FFTW forward transforms of
// the same length; the time-window generation alone (what each of the 750
// conversions clears and builds); IR -> Zin; and reading and processing a
// 2,108,027-byte impulse file of order 18.
#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "data/driver_plot_mapping.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_files.h"
#include "measurement/processing/mls_impedance.h"
#include "measurement/processing/mls_import.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/mls_variable_window.h"
#include "platform/app.h"
#include "platform/file_io.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

constexpr int32_t kMlsImpedancePoints = 1 << 18;

struct StoreMlsImpedance {
  StoreMlsImpedance() {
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
      kv::ImpulseInChannel[60 + k] = 0.1f * v + (k == 0 ? 0.1f : 0.0f);
    }
    kv::MlsRun.refPeakIndex = 60;
    kv::MlsRun.inPeakIndex = 60;
  }
  ~StoreMlsImpedance() {
    kv::FreeMeasurementBuffers();
    kv::FreeGlobalBuffers();
  }
};

void BM_VariableWindowOrder18Vs1500FftwForward(benchmark::State& state) {
  StoreMlsImpedance s;
  fftwf_complex* a = fftwf_alloc_complex(kMlsImpedancePoints);
  fftwf_plan pa = fftwf_plan_dft_1d(kMlsImpedancePoints, a, a, FFTW_FORWARD, FFTW_MEASURE);
  kv::ConvertImpulseToSpl(nullptr);  // plans made
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          for (int32_t k = 0; k < kMlsImpedancePoints; ++k) {
            a[k][0] = kv::ImpulseInChannel[52 + k];
            a[k][1] = 0.0f;
          }
          kv::ClearMeasuredCurves();
        },
        [&] { benchmark::DoNotOptimize(kv::ComputeVariableWindowSpl(nullptr)); },
        [&] {
          for (int32_t i = 0; i < 1500; ++i) fftwf_execute(pa);
          benchmark::DoNotOptimize(a[1][0]);
        });
  }
  timing.Report(state);
  fftwf_destroy_plan(pa);
  fftwf_free(a);
}
BENCHMARK(BM_VariableWindowOrder18Vs1500FftwForward)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

// One window generation of the loop (order 18, Hanning, 2,000 samples).
void BM_TimeWindowGenerationOrder18(benchmark::State& state) {
  StoreMlsImpedance s;
  std::strcpy(kv::MlsSettings.windowWidthText, "2000.00");
  for (auto _ : state) {
    kv::GenerateMlsTimeWindows();
    benchmark::DoNotOptimize(kv::TimeWindowB[10]);
  }
}
BENCHMARK(BM_TimeWindowGenerationOrder18)->Unit(benchmark::kMillisecond);

void BM_IrToZinOrder18(benchmark::State& state) {
  StoreMlsImpedance s;
  kv::ConvertImpulseToZin(nullptr);
  for (auto _ : state) {
    kv::ClearMeasuredCurves();
    benchmark::DoNotOptimize(kv::ConvertImpulseToZin(nullptr));
  }
}
BENCHMARK(BM_IrToZinOrder18)->Unit(benchmark::kMillisecond);

// A 24-bit order-18 impulse file read, checked, de-interleaved, deconvolved
// and aligned.
void BM_ReadAndProcessImpulseFileOrder18(benchmark::State& state) {
  StoreMlsImpedance s;
  kv::Preferences.sampleWidth = 1;
  std::unique_ptr<uint8_t[]> recording(new uint8_t[kv::kRecordingBytes]());
  kv::SetMlsRecordingBuffer(recording.get());
  // A loop-back of a noise-like signal on both channels.
  std::vector<uint8_t> rec(kv::kImpulseRecording24 + 1);
  uint32_t x = 12345;
  for (size_t f = 0; f + 8 <= rec.size(); f += 8) {
    x = x * 1103515245u + 12345u;
    const int32_t v = int32_t(x >> 8) & 0x00ffff00;
    std::memcpy(&rec[f], &v, 4);
    std::memcpy(&rec[f + 4], &v, 4);
  }
  std::vector<uint8_t> image(kv::kImpulseFileLargest);
  const size_t size = kv::FormatImpulseFile(rec.data(), 1, kv::MlsSettings, image.data());
  const std::string path = "/tmp/kv_bench_order18.res";
  plat::WriteWholeFileAtomic(path.c_str(), image.data(), size);
  kv::MlsRun.splRunFlag = 1;
  for (auto _ : state) benchmark::DoNotOptimize(kv::ImportMlsImpulseFile(nullptr, path.c_str()));
  kv::SetMlsRecordingBuffer(nullptr);
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadAndProcessImpulseFileOrder18)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
