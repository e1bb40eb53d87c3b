// The reverberation time of decaying white noise (RT60 300 ms) at n = 2^16
// and 2^18, with the abort poll installed as the page installs it (a call at
// most every 20 ms); and the component fits of an inductor and a capacitor
// on closed-form curves, with their evaluation counts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "store/optimizer_state.h"
#include "measurement/processing/rlc_fit.h"
#include "measurement/processing/rt60.h"
#include "store/global_store.h"

namespace {

void BM_Rt60(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  std::vector<float> in(size_t(n) + 100);
  std::mt19937 gen(3);
  std::normal_distribution<double> g(0.0, 1.0);
  for (size_t k = 0; k < in.size(); ++k)
    in[k] = float(g(gen) * std::exp(-std::log(1000.0) / (0.3 * 48000.0) * double(k)));
  std::vector<float> e(kv::kRt60WorkValues), s(kv::kRt60WorkValues);
  std::vector<float> storage(kv::kRt60CurveCount * 756);
  float* curves[kv::kRt60CurveCount];
  for (int32_t c = 0; c < kv::kRt60CurveCount; ++c) curves[c] = storage.data() + 756 * c;
  int64_t polls = 0;
  kv::Rt60Input input;
  input.in = in;
  input.n = n;
  input.e = e;
  input.s = s;
  input.curves = curves;
  input.poll = [&polls](int32_t) {
    ++polls;
    return false;
  };
  for (auto _ : state) {
    for (int32_t subtract : {0, 1}) {
      input.settings.subtractMode = subtract;
      benchmark::DoNotOptimize(kv::RunRt60(input));
    }
  }
  state.counters["polls_per_run"] = double(polls) / double(2 * state.iterations());
  state.SetLabel("Truncate + Subtract");
}
BENCHMARK(BM_Rt60)->Arg(1 << 16)->Arg(1 << 18)->Unit(benchmark::kMillisecond);

void BM_RlcFit(benchmark::State& state) {
  const int32_t mode = int32_t(state.range(0));
  kv::AllocateOptimizerBuffers();
  std::vector<float> grid(kv::kGridPoints), z(kv::kGridPoints), model(kv::kGridPoints);
  for (int32_t i = 0; i < kv::kGridPoints; ++i) {
    grid[size_t(i)] = float(10.0 * std::pow(4000.0, i / 749.0));
    const double w = 2.0 * std::numbers::pi * grid[size_t(i)];
    z[size_t(i)] = mode == kv::kRlcInductor ? float(std::hypot(0.5, w * 1.5e-3))
                                             : float(1.0 / (w * 10e-6));
  }
  kv::RlcFitInput in;
  in.measured = z.data();
  in.grid = grid.data();
  in.limitHz = 20000.0;
  in.model = model.data();
  int64_t evaluations = 0;
  for (auto _ : state) {
    kv::RlcFitValues v;
    kv::SetRlcStartValue(mode, in, v);
    benchmark::DoNotOptimize(kv::FitRlcComponent(mode, v, in));
    evaluations += kv::SharedOptimizerState().count;
  }
  state.counters["evaluations"] = double(evaluations) / double(state.iterations());
  state.SetLabel(mode == kv::kRlcInductor ? "R 0.5 + L 1.5 mH" : "C 10 uF");
}
BENCHMARK(BM_RlcFit)->Arg(kv::kRlcInductor)->Arg(kv::kRlcCapacitor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
