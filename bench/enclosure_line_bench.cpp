// The two line boxes' full curve sets at the 750 grid points, with a stuffed line and BL(x),
// Cas(x), the port non-linearity (front port of the two-chamber box), the power compression
// and the voice coil switched on: the transmission line's 15 curves (five response, three
// cone, four terminus, three impedance) and the TL-vented box's 16 (three response, three
// cone, four front vent, three rear vent, three impedance). Up to 100 drive passes per grid
// point, each with the line fixed for the bin and, in the two-chamber box, the port's pipe
// branch. One iteration computes the whole set.
#include <benchmark/benchmark.h>

#include "bench/enclosure_bench_driver.h"
#include "enclosure/solver/tl_vented_family.h"
#include "enclosure/solver/transmission_line_family.h"

namespace {

// The benchmark driver at the end of a 2.2 m line stuffed with 4 kg/m^3 (taper 1.2); the
// two-chamber box's front chamber 30 litres tuned to 45 Hz through a 70 mm port.
struct SetupEnclosureLine : bench::EnclosureBenchDriver {
  SetupEnclosureLine() {
    const bench::FieldValue box[] = {
        {kv::kFieldFrontVb, 30.0},     {kv::kFieldFrontQb, 10.0},      {kv::kFieldFrontFb, 45.0},
        {kv::kFieldPortQp, 30.0},      {kv::kFieldPortDiameter, 70.0}, {kv::kFieldLineLength, 2.2},
        {kv::kFieldLineStuffing, 4.0}, {kv::kFieldLineTaper, 1.2},
    };
    Set(box);
  }
};

void BM_TLineCurveSet(benchmark::State& state) {
  SetupEnclosureLine setup;
  int32_t failures = 0;
  for (auto _ : state) {
    for (int32_t code = 0; code < 5; ++code) failures += kv::ComputeTLineResponseCurves(code);
    for (int32_t code = 0; code < 3; ++code) failures += kv::ComputeTLineConeCurves(code);
    for (int32_t code = 0; code < 4; ++code) failures += kv::ComputeTLineTerminalCurves(code);
    for (int32_t code = 0; code < 3; ++code) failures += kv::ComputeTLineImpedanceCurves(code);
  }
  state.counters["curves"] = 15;
  state.counters["failures"] = failures;
}
BENCHMARK(BM_TLineCurveSet)->Unit(benchmark::kMillisecond);

void BM_TlVentedCurveSet(benchmark::State& state) {
  SetupEnclosureLine setup;
  int32_t failures = 0;
  for (auto _ : state) {
    for (int32_t code = 0; code < 3; ++code) failures += kv::ComputeTlVentedResponseCurves(code);
    for (int32_t code = 0; code < 3; ++code) failures += kv::ComputeTlVentedConeCurves(code);
    for (int32_t code = 0; code < 4; ++code) failures += kv::ComputeTlVentedFrontVentCurves(code);
    for (int32_t code = 0; code < 3; ++code) failures += kv::ComputeTlVentedRearVentCurves(code);
    for (int32_t code = 0; code < 3; ++code) failures += kv::ComputeTlVentedImpedanceCurves(code);
  }
  state.counters["curves"] = 16;
  state.counters["failures"] = failures;
}
BENCHMARK(BM_TlVentedCurveSet)->Unit(benchmark::kMillisecond);

// One curve of each member alone: the transmission line's four, then the TL-vented five.
void BM_LineMember(benchmark::State& state) {
  SetupEnclosureLine setup;
  int32_t (*members[9])(int32_t) = {
      kv::ComputeTLineResponseCurves,     kv::ComputeTLineConeCurves,
      kv::ComputeTLineTerminalCurves,     kv::ComputeTLineImpedanceCurves,
      kv::ComputeTlVentedResponseCurves,  kv::ComputeTlVentedConeCurves,
      kv::ComputeTlVentedFrontVentCurves, kv::ComputeTlVentedRearVentCurves,
      kv::ComputeTlVentedImpedanceCurves};
  const auto member = members[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(member(0));
}
BENCHMARK(BM_LineMember)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
