// One angle slot of the turntable impulse set to SPL and polar storage at order 16, beside
// the transforms it stands on (ComplexFft of 65,536 points), both on plans measured as the
// program measures them, in the same run: two transforms
// without the matched filter, four with it. And "IRs -> SPLs": the 73 slots of a 5-degree
// set in one batch.
#include <cmath>
#include <vector>

#include "bench/measured_fft_plans.h"
#include "bench/pair_timing.h"
#include "data/driver_plot_mapping.h"
#include "directivity/processing/turntable_impulse.h"
#include "directivity/processing/turntable_link.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "numerics/fft.h"
#include "numerics/time_windows.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

constexpr int32_t kTurntableImpulsePoints = 1 << 16;

// The store with a reference delta and a decaying impulse in every slot; order 16, 48 kHz.
struct TurntableBenchTurntableImpulse {
  explicit TurntableBenchTurntableImpulse(bool matchedFilter) {
    kv::AllocateGlobalBuffers();
    kv::AllocateMeasurementBuffers();
    kv::InitPreferenceWorkingValues();
    kv::ComputeDriverPlotFrequencyGrid(2, 7, 830, kv::FrequencyGrid, kv::FrequencyGridColumns);
    kv::ResetTurntableState();
    kv::MlsSettings = kv::MlsAcquisitionSettings{};
    kv::MlsSettings.length = 3;  // order 16
    kv::MlsSettings.matchedFilterActive = matchedFilter ? 1 : 0;
    kv::ImpulseRefChannel[54] = 2.0f;
    for (int32_t s = 0; s < kv::kTurntableIrSlots; ++s)
      for (int32_t k = 0; k < 4000; ++k)
        kv::TurntableIrSet->slots[s][60 + s + k] =
            float(2.0 * std::exp(-k / 300.0) * std::cos(k * 0.3));
  }
  ~TurntableBenchTurntableImpulse() {
    kv::FreeMeasurementBuffers();
    kv::FreeGlobalBuffers();
  }
};

void PairWithTransforms(benchmark::State& state, bool matchedFilter, int transforms) {
  TurntableBenchTurntableImpulse b(matchedFilter);
  std::vector<float> a(2 * size_t(kTurntableImpulsePoints));
  // The slot's plans and the reference's measured as the program measures them.
  kvbench::MeasuredFftPlans plans("kv_turntable_bench", [&] {
    kv::ProcessTurntableImpulse(nullptr, 0);
    for (int t = 0; t < transforms; ++t)
      kv::ComplexFft(2 * kTurntableImpulsePoints, t % 2 == 0 ? -1 : 1, a.data(), nullptr, nullptr);
  });
  if (plans.Measured() == 0) state.SkipWithError("the plans were not measured");
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          for (int32_t k = 0; k < kTurntableImpulsePoints; ++k) {
            a[2 * size_t(k)] = kv::TurntableIrSet->slots[0][k % kv::kTurntableIrSamples];
            a[2 * size_t(k) + 1] = 0.0f;
          }
          for (int32_t& r : kv::CurveRings) r = 0;
        },
        [&] { benchmark::DoNotOptimize(kv::ProcessTurntableImpulse(nullptr, 0)); },
        [&] {
          for (int t = 0; t < transforms; ++t)
            kv::ComplexFft(2 * kTurntableImpulsePoints, t % 2 == 0 ? -1 : 1, a.data(), nullptr, nullptr);
          benchmark::DoNotOptimize(a[2]);
        });
  }
  timing.Report(state);
}

void BM_TurntableSlotOrder16VsTwoComplexFft(benchmark::State& state) {
  PairWithTransforms(state, false, 2);
}
BENCHMARK(BM_TurntableSlotOrder16VsTwoComplexFft)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TurntableSlotMatchedFilterOrder16VsFourComplexFft(benchmark::State& state) {
  PairWithTransforms(state, true, 4);
}
BENCHMARK(BM_TurntableSlotMatchedFilterOrder16VsFourComplexFft)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TurntableIrsToSpls73SlotsOrder16(benchmark::State& state) {
  TurntableBenchTurntableImpulse b(false);
  kv::ProcessTurntableImpulse(nullptr, 0);
  for (auto _ : state) {
    for (int32_t& r : kv::CurveRings) r = 0;
    for (int32_t s = 0; s <= 72; ++s) benchmark::DoNotOptimize(kv::ProcessTurntableImpulse(nullptr, s));
  }
}
BENCHMARK(BM_TurntableIrsToSpls73SlotsOrder16)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
