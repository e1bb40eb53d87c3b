// The horn-loaded box's full curve set at the 750 grid points, with a lightly stuffed
// exponential horn and BL(x), Cas(x), the power compression and the voice coil switched on:
// three response, four cone and three impedance curves. At every grid point the chain of the
// 32 sections' exact two-ports (formed in double precision) runs from the mouth to the throat
// and the pressure and flow march from the throat to the mouth; up to 100 drive passes per point (two loops of 100 in the impedance
// member). One iteration computes the whole set. Also the horn at one frequency alone.
#include <benchmark/benchmark.h>

#include "bench/enclosure_bench_driver.h"
#include "enclosure/solver/horn_family.h"

namespace {

// The benchmark driver behind a 20-litre chamber, in front of a 2.5 m exponential horn
// (m = 2.2 per metre, throat 0.3 of the cone area) stuffed with 2 kg/m^3.
struct SetupEnclosureHorn : bench::EnclosureBenchDriver {
  SetupEnclosureHorn() {
    const bench::FieldValue box[] = {
        {kv::kFieldRearVb, 20.0},      {kv::kFieldRearQb, 10.0},   {kv::kFieldLineLength, 2.5},
        {kv::kFieldLineStuffing, 2.0}, {kv::kFieldHornFlare, 2.2}, {kv::kFieldHornThroat, 0.3},
        {kv::kFieldHornF3, 20.0},
    };
    Set(box);
    kv::SetDriverInt(*driver, kv::kFieldHornType, kv::kHornExponential);
  }
};

void BM_HornCurveSet(benchmark::State& state) {
  SetupEnclosureHorn setup;
  int32_t failures = 0;
  for (auto _ : state) {
    kv::ResetHornRefusalNotice();
    for (int32_t code = 0; code < 3; ++code) failures += kv::ComputeHornResponseCurves(code);
    for (int32_t code = 0; code < 4; ++code) failures += kv::ComputeHornConeCurves(code);
    for (int32_t code = 0; code < 3; ++code) failures += kv::ComputeHornImpedanceCurves(code);
  }
  state.counters["curves"] = 10;
  state.counters["failures"] = failures;
}
BENCHMARK(BM_HornCurveSet)->Unit(benchmark::kMillisecond);

// One curve of each member alone: response, cone, impedance.
void BM_HornMember(benchmark::State& state) {
  SetupEnclosureHorn setup;
  int32_t (*members[3])(int32_t) = {kv::ComputeHornResponseCurves, kv::ComputeHornConeCurves,
                                    kv::ComputeHornImpedanceCurves};
  const auto member = members[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(member(0));
}
BENCHMARK(BM_HornMember)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The horn at one frequency: the 32 sections' chain and the march, for a single-precision
// member.
void BM_HornAtOneFrequency(benchmark::State& state) {
  kv::HornSegmentTable<float> table;
  kv::BuildHornSegmentTable(int32_t(kv::kHornExponential), 2.5f, 0.015f, 2.2f, 1.0f, table);
  const kv::LineStuffing<float> air = kv::StuffingConstants(2.0f, 344.0f, 2000.0f);
  float f = 100.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kv::SolveHorn(table, air, f));
    f = f < 2000.0f ? f * 1.01f : 2.0f;
  }
}
BENCHMARK(BM_HornAtOneFrequency);

}  // namespace

BENCHMARK_MAIN();
