// Every curve code of the vented family (five response, three cone, five vent and three
// impedance curves) at the 750 grid points, with BL(x), Cas(x), the port non-linearity,
// the power compression and the voice coil switched on: up to 100 drive passes per grid
// point, that is at most 75,000 pass evaluations per curve (the impedance curves run two
// pass loops). One iteration computes the whole set. The band-pass types BP1 to BP3 run on
// the same driver with the rear box as their rear chamber and a 30-litre front chamber.
#include <benchmark/benchmark.h>

#include "bench/enclosure_bench_driver.h"
#include "enclosure/solver/bp1_family.h"
#include "enclosure/solver/bp2_family.h"
#include "enclosure/solver/bp3_family.h"
#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/solver/vented_family.h"

namespace {

// The benchmark driver in a 60-litre box tuned to 30 Hz.
struct SetupEnclosureVented : bench::EnclosureBenchDriver {
  SetupEnclosureVented() {
    const bench::FieldValue box[] = {
        {kv::kFieldRearVb, 60.0}, {kv::kFieldRearQb, 10.0},        {kv::kFieldRearFb, 30.0},
        {kv::kFieldPortQp, 30.0}, {kv::kFieldPortDiameter, 100.0},
        {kv::kFieldFrontVb, 30.0}, {kv::kFieldFrontQb, 10.0},      {kv::kFieldFrontFb, 70.0},
    };
    Set(box);
  }
};

void BM_VentedCurveSet(benchmark::State& state) {
  SetupEnclosureVented setup;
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

// Every curve of a band-pass type: range 0 BP1 (14 curves), 1 BP2 and 2 BP3 (17 each).
void BM_BandpassCurveSet(benchmark::State& state) {
  SetupEnclosureVented setup;
  using Member = int32_t (*)(int32_t);
  struct Group {
    Member member;
    int32_t codes;
  };
  const Group types[3][5] = {{{kv::ComputeBP1ResponseCurves, 3},
                              {kv::ComputeBP1ConeCurves, 3},
                              {kv::ComputeBP1PortCurves, 5},
                              {kv::ComputeBP1ImpedanceCurves, 3},
                              {nullptr, 0}},
                             {{kv::ComputeBP2ResponseCurves, 3},
                              {kv::ComputeBP2ConeCurves, 3},
                              {kv::ComputeBP2FrontVentCurves, 4},
                              {kv::ComputeBP2RearVentCurves, 4},
                              {kv::ComputeBP2ImpedanceCurves, 3}},
                             {{kv::ComputeBP3ResponseCurves, 3},
                              {kv::ComputeBP3ConeCurves, 3},
                              {kv::ComputeBP3FrontVentCurves, 4},
                              {kv::ComputeBP3RearVentCurves, 4},
                              {kv::ComputeBP3ImpedanceCurves, 3}}};
  int32_t failures = 0, curves = 0;
  for (auto _ : state) {
    curves = 0;
    for (const Group& g : types[state.range(0)])
      for (int32_t code = 0; code < g.codes; ++code, ++curves) failures += g.member(code);
  }
  state.counters["curves"] = curves;
  state.counters["failures"] = failures;
}
BENCHMARK(BM_BandpassCurveSet)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One curve of each member alone, for the cost of a single member run.
void BM_VentedMember(benchmark::State& state) {
  SetupEnclosureVented setup;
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
  SetupEnclosureVented setup;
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
