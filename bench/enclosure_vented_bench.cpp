// Every curve code of the vented family (five response, three cone, five vent and three
// impedance curves) at the 750 grid points, with BL(x), Cas(x), the port non-linearity,
// the power compression and the voice coil switched on: up to 100 drive passes per grid
// point, that is at most 75,000 pass evaluations per curve (the impedance curves run two
// pass loops). One iteration computes the whole set.
#include <benchmark/benchmark.h>

#include "bench/enclosure_bench_driver.h"
#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/solver/vented_family.h"

namespace {

// The benchmark driver in a 60-litre box tuned to 30 Hz.
struct Setup : bench::EnclosureBenchDriver {
  Setup() {
    const bench::FieldValue box[] = {
        {kv::kFieldRearVb, 60.0}, {kv::kFieldRearQb, 10.0},        {kv::kFieldRearFb, 30.0},
        {kv::kFieldPortQp, 30.0}, {kv::kFieldPortDiameter, 100.0},
    };
    Set(box);
  }
};

void BM_VentedCurveSet(benchmark::State& state) {
  Setup setup;
  int32_t failures = 0;
  for (auto _ : state) {
    for (int32_t code = 0; code < 5; ++code) failures += kv::ComputeVentedResponseCurves(code);
    for (int32_t code = 0; code < 3; ++code) failures += kv::ComputeVentedConeCurves(code);
    for (int32_t code = 0; code < 5; ++code) failures += kv::ComputeVentedVentCurves(code);
    for (int32_t code = 0; code < 3; ++code) failures += kv::ComputeVentedImpedanceCurves(code);
  }
  state.counters["curves"] = 16;
  state.counters["failures"] = failures;
}
BENCHMARK(BM_VentedCurveSet)->Unit(benchmark::kMillisecond);

// One curve of each member alone, for the cost of a single member run.
void BM_VentedMember(benchmark::State& state) {
  Setup setup;
  int32_t (*members[4])(int32_t) = {kv::ComputeVentedResponseCurves, kv::ComputeVentedConeCurves,
                                    kv::ComputeVentedVentCurves, kv::ComputeVentedImpedanceCurves};
  const auto member = members[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(member(0));
}
BENCHMARK(BM_VentedMember)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A family sweep through the dispatcher: the rear box Q over five values with the six curves
// a sweep computes (SPL, phase, group delay, Zin, Zin phase, cone excursion), that is 30
// member runs; range 0 the sealed box, 1 the vented box, same driver and box texts.
void BM_FamilySweep(benchmark::State& state) {
  Setup setup;
  int32_t* selection = setup.driver->enclosure_plot_selection;
  selection[kv::kSelectionTypeFlags + (state.range(0) == 0 ? kv::kTypeSealed : kv::kTypeVented)] =
      1;
  for (int32_t s : {kv::kSwitchSystemSpl, kv::kSwitchSystemPhase, kv::kSwitchGroupDelay,
                    kv::kSwitchImpedance, kv::kSwitchImpPhase, kv::kSwitchConeExcursion})
    selection[kv::kSelectionCurveSwitches + s] = 1;
  selection[kv::kSelectionFamilyFlags + kv::kFamilyRearQb] = 1;
  int32_t failures = 0;
  for (auto _ : state) failures += kv::DispatchEnclosureCurves(5.0f, 15.0f);
  state.counters["curves"] = 30;
  state.counters["failures"] = failures;
}
BENCHMARK(BM_FamilySweep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
