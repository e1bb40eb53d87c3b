// The large-signal model of the BL/Cas screen: "Excursion" (1500 steps) and one SPL/THD point
// (4096 steps and the 16,384-point transform), each beside the same Runge-Kutta loop written
// plainly here (three sines per step, BL and Cas at every stage, no sink, no checks; the point's
// transform by the same library call); and the whole 750-point sweep, for a coil whose step
// fits RK4's range (Le 1 mH) and for the README's driver (Le 0.35 mH, two substeps a step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/blcas_world.h"
#include "bench/pair_timing.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "measurement/processing/blcas_model.h"
#include "measurement/processing/blcas_sweep.h"
#include "numerics/fft.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

void BM_TransientBesidePlainLoop(benchmark::State& state) {
  World w(1.0);
  const Plain plain = PlainOf(w.d, w.d.ct, 40.0, 0.000125);
  std::vector<float> out(kv::kBlCasRecordSteps);
  const kv::BlCasSink sink;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {}, [&] { benchmark::DoNotOptimize(kv::SimulateBlCasTransient(sink)); },
        [&] {
          plain.Run(kv::kBlCasRecordSteps, [&](int32_t n, double v) { out[size_t(n)] = float(v); });
          benchmark::DoNotOptimize(out.data());
        });
  }
  timing.Report(state);
}
BENCHMARK(BM_TransientBesidePlainLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SweepPointBesidePlainLoop(benchmark::State& state) {
  World w(1.0);
  const double f = 47.3;
  const Plain plain = PlainOf(w.d, w.d.ct, f, 1.0 / kv::kBlCasSweepSteps);
  const kv::BlCasMotor motor = kv::BlCasSimulationMotor(w.d, kv::BlCasModel(), true, true);
  auto work = std::make_unique<kv::BlCasSweepWork>();
  kv::FillBlCasSweepWindow(*work);
  std::vector<float> transform(2 * kv::kBlCasSweepPoints);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] { benchmark::DoNotOptimize(kv::RunBlCasSweepPoint(w.d, motor, 20.0, f, *work)); },
        [&] {
          std::fill(transform.begin(), transform.end(), 0.0f);
          plain.Run(kv::kBlCasSweepSteps, [&](int32_t n, double v) {
            transform[size_t(2 * n)] = float(work->window[n] * v);
          });
          kv::ComplexFft(2 * kv::kBlCasSweepPoints, -1, transform.data(),
                         kv::SharedFftWorkAreas.ip, kv::SharedFftWorkAreas.w);
          benchmark::DoNotOptimize(transform.data());
        });
  }
  timing.Report(state);
}
BENCHMARK(BM_SweepPointBesidePlainLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole "SPL/THD": Arg = Le in 0.01 mH.
void BM_WholeSweep(benchmark::State& state) {
  World w(double(state.range(0)) * 0.01);
  const kv::BlCasSink sink;
  for (auto _ : state) benchmark::DoNotOptimize(kv::ComputeBlCasFrequencySweep(sink));
  state.counters["substeps"] = kv::BlCasSubsteps(1.0 / kv::kBlCasSweepSteps, w.d.re, w.d.le);
}
BENCHMARK(BM_WholeSweep)->Arg(100)->Arg(35)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
