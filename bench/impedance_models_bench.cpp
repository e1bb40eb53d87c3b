// The driver editor's impedance models, one run each on the 750-point grid with the enclosure
// benchmarks' driver (BL(x), Cas(x) and the hot coil on, 100 W, the expanded L-R coil): the
// free-air and tweeter models without a pass loop, the others up to 100 passes per point
// around their boxes (the lines and dipoles add a stuffed duct per point, the horn its
// 32-segment chain). The argument is the type row of the page's list.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/enclosure_bench_driver.h"
#include "enclosure/solver/horn_family.h"
#include "enclosure/solver/impedance_models.h"
#include "platform/draw.h"

namespace {

struct SetupImpedanceModels : bench::EnclosureBenchDriver {
  SetupImpedanceModels() {
    const bench::FieldValue box[] = {
        {kv::kFieldRearVb, 60.0},         {kv::kFieldRearQb, 7.0},
        {kv::kFieldRearFb, 30.0},         {kv::kFieldFrontVb, 30.0},
        {kv::kFieldFrontQb, 10.0},        {kv::kFieldFrontFb, 60.0},
        {kv::kFieldPortQp, 30.0},         {kv::kFieldPortDiameter, 80.0},
        {kv::kFieldRadiatorFp, 20.0},     {kv::kFieldRadiatorVap, 50.0},
        {kv::kFieldRadiatorDiameter, 30}, {kv::kFieldLineLength, 2.5},
        {kv::kFieldLineStuffing, 2.0},    {kv::kFieldLineTaper, 1.0},
        {kv::kFieldHornFlare, 2.2},       {kv::kFieldHornThroat, 0.3},
        {kv::kFieldHornF3, 20.0},         {27688, 0.3},  // dipole frame width W
        {27699, 0.4},                                    // H-frame rear duct L
    };
    Set(box);
    kv::SetDriverInt(*driver, kv::kFieldHornType, kv::kHornExponential);
  }
};

void BM_ImpedanceModel(benchmark::State& state) {
  SetupImpedanceModels setup;
  plat::Image image(8, 8);
  const std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  const auto routine = kv::kImpedanceModelRoutines[state.range(0)];
  int32_t failures = 0;
  for (auto _ : state) failures += routine(*dc);
  state.SetLabel(kv::kImpedanceModelTypeNames[state.range(0)]);
  state.counters["failures"] = failures;
}
BENCHMARK(BM_ImpedanceModel)->DenseRange(0, kv::kImpedanceModelTypeCount - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
