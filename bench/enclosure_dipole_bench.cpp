// The dipoles: one polar run (360 angles at the "Time/Polar Freq", with the ring path sum over
// the cone on) of each frame, and a Plot of each frame through the curve dispatcher, as the
// plotting page runs it: System SPL alone (one response curve and the polar run it starts),
// and all fifteen curves of the frame (five response curves, so five polar runs, then three
// cone, three impedance and four terminal curves). The benchmark driver on a 0.4 m frame
// 0.35 m wide, stuffed with 2 kg/m^3, the H-frame's rear duct 0.25 m.
#include <benchmark/benchmark.h>

#include <cstring>

#include "baffle/diffraction_options.h"
#include "bench/enclosure_bench_driver.h"
#include "enclosure/solver/dipole_polar_runs.h"
#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/solver/enclosure_scale_fields.h"

namespace {

struct SetupEnclosureDipole : bench::EnclosureBenchDriver {
  SetupEnclosureDipole() {
    const bench::FieldValue frame[] = {
        {kv::kFieldDipoleWidth, 0.35},         {kv::kFieldLineLength, 0.4},
        {kv::kFieldDipoleRearLength, 0.25},    {kv::kFieldLineStuffing, 2.0},
        {kv::kFieldTimePolarFrequency, 120.0}, {kv::kFieldPolarPlotOffset, 0.0},
    };
    Set(frame);
    driver->mic_distance = 100.0f;
    kv::DiffractionOptions.directivity = 1;
  }
  ~SetupEnclosureDipole() { kv::ResetDiffractionOptions(); }

  // Only the frame ticked, with the curve switches given.
  void Select(kv::EnclosureType type, bool allCurves) {
    int32_t* s = driver->enclosure_plot_selection;
    std::memset(s, 0, sizeof(int32_t) * kv::kSelectionWords);
    s[kv::kSelectionTypeFlags + type] = 1;
    for (int32_t c = 0; c < kv::kCurveSwitchCount; ++c)
      s[kv::kSelectionCurveSwitches + c] = allCurves || c == kv::kSwitchSystemSpl ? 1 : 0;
  }
};

// Arg 0: the H-frame, 1: the U-frame.
void BM_DipolePolarRun(benchmark::State& state) {
  SetupEnclosureDipole setup;
  const auto run =
      state.range(0) == 0 ? kv::ComputeHDipolePolarCurves : kv::ComputeUDipolePolarCurves;
  int32_t failures = 0;
  for (auto _ : state) failures += run(0);
  state.counters["angles"] = kv::kDipolePolarAngles;
  state.counters["failures"] = failures;
}
BENCHMARK(BM_DipolePolarRun)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Args: frame (0 H, 1 U), curves (0 System SPL alone, 1 all fifteen).
void BM_DipolePlot(benchmark::State& state) {
  SetupEnclosureDipole setup;
  setup.Select(state.range(0) == 0 ? kv::kTypeHDipole : kv::kTypeUDipole, state.range(1) == 1);
  int32_t failures = 0;
  for (auto _ : state) failures += kv::DispatchEnclosureCurves(0.0f, 0.0f);
  state.counters["failures"] = failures;
}
BENCHMARK(BM_DipolePlot)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
