// The harmonic-distortion estimate of each of the 13 enclosure types at the 750 grid points,
// drawn into pictures of the dialog's sizes: per grid point up to 100 passes, each shaping 65
// waveform samples by the motor model, one 64-point transform, the bars and the curve point.
// The benchmark driver (BL(x), Cas(x), the mechanical motor and the power compression on)
// in each box; the horn is an exponential one of 128 segments, recomputed at every grid point.
// Also one run of all 13 types in a row, as a user plotting each in turn.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/offscreen_main.h"
#include "bench/enclosure_bench_driver.h"
#include "enclosure/solver/horn_family.h"
#include "enclosure/screens/thd_engine.h"
#include "numerics/radix_two_fft.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "shell/shared_gdi.h"

namespace {

struct SetupEnclosureThd : bench::EnclosureBenchDriver {
  plat::Image curve{840, 340};
  plat::Image bar{460, 200};
  std::unique_ptr<plat::Dc> curveDc = plat::MakeImageDc(curve);
  std::unique_ptr<plat::Dc> barDc = plat::MakeImageDc(bar);
  SetupEnclosureThd() {
    const bench::FieldValue box[] = {
        {kv::kFieldRearVb, 60.0},
        {kv::kFieldRearQb, 7.0},
        {kv::kFieldRearFb, 30.0},
        {kv::kFieldFrontVb, 30.0},
        {kv::kFieldFrontQb, 7.0},
        {kv::kFieldFrontFb, 60.0},
        {kv::kFieldPortQp, 20.0},
        {kv::kFieldPortDiameter, 80.0},
        {kv::kFieldRadiatorVap, 80.0},
        {kv::kFieldRadiatorFp, 22.0},
        {kv::kFieldLineLength, 2.5},
        {kv::kFieldLineStuffing, 2.0},
        {kv::kFieldLineTaper, 1.0},
        {kv::kFieldHornFlare, 2.2},
        {kv::kFieldHornThroat, 0.3},
        {27688, 0.4},
        {27699, 1.0},
        {27959, 40.0},
        {27970, 60.0},
        {27981, 20.0},
        {27992, 30.0},
    };
    Set(box);
    kv::SetDriverInt(*driver, kv::kFieldHornType, kv::kHornExponential);
    kv::SetDriverInt(*driver, kv::kFieldMotorModel, 0);
    if (!kv::SharedGdiObjects.created) kv::CreateSharedGdiObjects();
  }
};

void BM_ThdOfType(benchmark::State& state) {
  SetupEnclosureThd setup;
  const kv::ThdMember member = kv::ThdMemberOfType(int32_t(state.range(0)));
  int32_t refused = 0;
  for (auto _ : state) {
    kv::ResetThdLegendState();
    refused += member(*setup.curveDc, *setup.barDc);
  }
  state.counters["refused"] = refused;
  state.counters["points"] = kv::ThdLastRun.points;
}
BENCHMARK(BM_ThdOfType)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);

void BM_ThdAllThirteenTypes(benchmark::State& state) {
  SetupEnclosureThd setup;
  int32_t refused = 0;
  for (auto _ : state) {
    kv::ResetThdLegendState();
    for (int32_t type = 0; type < kv::kThdEnclosureTypes; ++type)
      refused += kv::ThdMemberOfType(type)(*setup.curveDc, *setup.barDc);
  }
  state.counters["refused"] = refused;
}
BENCHMARK(BM_ThdAllThirteenTypes)->Unit(benchmark::kMillisecond);

// The 64-point transform alone.
void BM_RadixTwoFft64(benchmark::State& state) {
  kv::ComplexPair a[65];
  for (int32_t n = 0; n <= 64; ++n) a[n] = {float(n % 7) - 3.0f, 0.0f};
  for (auto _ : state) {
    kv::ComputeRadixTwoFft(a, 64, kv::kFftForward);
    kv::ComputeRadixTwoFft(a, 64, kv::kFftInverse);
    benchmark::DoNotOptimize(a[1]);
  }
}
BENCHMARK(BM_RadixTwoFft64);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
