// The diffraction calculator's runs on the default 50 x 80 cm baffle (4 cm
// elements, 64 of them) at 750 frequencies: "Plot" (one driver on axis) and
// "Diff Polar X" (37 angles), with the driver as its centre point (row "1")
// and as the 16-point grid of row "4". No window is open, so the runs only
// compute and store.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "baffle/diffraction_options.h"
#include "baffle/diffraction_runs.h"
#include "data/driver_file.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

struct Setup {
  std::unique_ptr<kv::BaffleImage> baffle = std::make_unique<kv::BaffleImage>();
  std::unique_ptr<kv::DriverRecord> driver = std::make_unique<kv::DriverRecord>();
  std::vector<std::vector<float>> buffers =
      std::vector<std::vector<float>>(17, std::vector<float>(760));
  std::vector<float*> rows;

  explicit Setup(int32_t pistonRow) {
    kv::SetDefaultBaffleOutline(*baffle);
    kv::BaffleRecord = baffle.get();
    kv::CopyFieldText(driver->parameters.diameter, "20.0");
    driver->mic_distance = 100.0f;
    kv::CurrentDriverRecord = driver.get();
    for (auto& b : buffers) rows.push_back(b.data());
    kv::DiffractionCurveStore = rows.data();
    kv::FrequencyRangeCodes[0] = 4;  // 20 Hz
    kv::FrequencyRangeCodes[1] = 5;  // 20 kHz
    kv::ResetDiffractionOptions();
    kv::SetPistonSegments(pistonRow);
    kv::WorkingDesign.listening_distance = 1000;
  }
  ~Setup() {
    kv::DiffractionCurveStore = nullptr;
    kv::CurrentDriverRecord = nullptr;
    kv::BaffleRecord = nullptr;
  }
};

void BM_DiffractionPlotRun(benchmark::State& state) {
  Setup setup(int32_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(kv::RunDiffractionPlot(nullptr));
}
BENCHMARK(BM_DiffractionPlotRun)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_DiffractionPolarRun(benchmark::State& state) {
  Setup setup(int32_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(kv::RunDiffractionPolar(nullptr, true));
}
BENCHMARK(BM_DiffractionPolarRun)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
