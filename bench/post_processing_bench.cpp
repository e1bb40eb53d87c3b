// The post-processing computations: the minimum phase of a measured SPL
// (910 x 909 interval terms), the step response (16,384-point inverse FFT),
// the five buffer thumbnails, and the frequency window's post-processing
// page with six buffers and the phase difference at 830 x 600.
#include <cmath>
#include <array>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/offscreen_main.h"
#include "data/driver_plot_mapping.h"
#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/hbt_transform.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/process_buffers.h"
#include "measurement/processing/step_response.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/frequency_plot_painter.h"
#include "measurement/screens/process_page.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

// The stores with a band-pass response in the driver and in the buffers.
struct PostBench {
  PostBench() {
    kv::AllocateGlobalBuffers();
    kv::AllocateMeasurementBuffers();
    kv::InitPreferenceWorkingValues();
    kv::FrequencyRangeCodes[0] = 4;
    kv::FrequencyRangeCodes[1] = 5;
    kv::ComputeDriverPlotFrequencyGrid(4, 5, 830, kv::FrequencyGrid, kv::FrequencyGridColumns);
    kv::DriverRecord& d = *kv::CurrentDriverRecord;
    for (int32_t i = 0; i < kv::kGridPoints; ++i) {
      const double f = kv::FrequencyGrid[i];
      const double hp = std::pow(f / 60.0, 4) / (1 + std::pow(f / 60.0, 4));
      const double lp = 1 / (1 + std::pow(f / 8000.0, 4));
      d.curves.spl_db[i] = float(90 + 10 * std::log10(hp * lp));
      d.curves.spl_phase[i] = float(std::remainder(-0.36 * f, 360.0));
    }
    kv::ComputeHbtFromMeasuredSpl();
    for (int32_t n = 1; n <= 5; ++n) kv::LoadDriverIntoBuffer(n);
  }
  ~PostBench() {
    kv::FreeMeasurementBuffers();
    kv::FreeGlobalBuffers();
  }
};

void BM_HilbertBodeOfMeasuredSpl(benchmark::State& state) {
  PostBench b;
  for (auto _ : state) benchmark::DoNotOptimize(kv::ComputeHbtFromMeasuredSpl());
}
BENCHMARK(BM_HilbertBodeOfMeasuredSpl)->Unit(benchmark::kMillisecond);

void BM_StepResponse48k(benchmark::State& state) {
  PostBench b;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kv::StepFromDriverComplexSpl(48000.0, kv::CurvePenEntry(2)));
  }
}
BENCHMARK(BM_StepResponse48k)->Unit(benchmark::kMillisecond);

void BM_PaintFiveThumbnails(benchmark::State& state) {
  PostBench b;
  kv::CreateSharedGdiObjects();
  plat::Image image(130, 50, plat::Rgb(255, 255, 255));
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  for (auto _ : state)
    for (int32_t n = 1; n <= 5; ++n) kv::DrawProcessBufferThumbnail(*dc, {0, 0, 125, 47}, n);
}
BENCHMARK(BM_PaintFiveThumbnails)->Unit(benchmark::kMicrosecond);

void BM_PaintPostProcessingPageSixBuffers830x600(benchmark::State& state) {
  PostBench b;
  kv::CreateSharedGdiObjects();
  kv::TabPlotArea[kv::kWinMlsFrequencyDomain] = {830, 600};
  kv::MlsSettings.showPhase = 1;
  kv::SumIntoMaster(std::array<int32_t, 5>{1, 1, 0, 0, 0}.data(),
                    std::array<int32_t, 5>{0, 0, 0, 0, 1}.data());
  for (int32_t n = 1; n <= 6; ++n) kv::BufferReal(n)[kv::kShownWord] = 1.0f;
  kv::PhaseDifference(1, 2);
  plat::Image image(850, 640, plat::Rgb(158, 194, 216));
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  for (auto _ : state) kv::PaintFrequencyDomainPlot(*dc, kv::kMlsPagePostProcessing);
}
BENCHMARK(BM_PaintPostProcessingPageSixBuffers830x600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
