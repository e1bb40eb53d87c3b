// The BL/Cas pair fit: one trial (1500 steps in free air, the alignment and the error) beside
// the plain Runge-Kutta loop; the search's own work per trial (bookkeeping and rotation) on an
// objective that costs nothing, for n = 2 and n = 20, as a share of one trial; and a whole
// "Nonlinear Fit" (pairs 1, 2, 3, 4 twice from the Clear defaults) on a record made from
// known terms at 20 V and 40 Hz, with its evaluation count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <vector>

#include "bench/blcas_world.h"
#include "bench/pair_timing.h"
#include "measurement/processing/blcas_fit.h"
#include "store/rosenbrock_search.h"

namespace {

constexpr kv::BlCasModelTerms kClearTerms = {0.0f, -0.02f, -0.0005f, 0.0f,
                                             0.0f, -0.00002f, -0.0015f, 0.0f};
constexpr kv::BlCasModelTerms kKnownTerms = {0.002f, -0.01f, -0.0008f, 0.5f,
                                             -0.001f, -0.00005f, -0.001f, -0.3f};

void SetTerms(const kv::BlCasModelTerms& t) {
  const float words[8] = {t.a1, t.a2, t.a4, t.as, t.b1, t.b2, t.b4, t.bs};
  const int32_t index[8] = {3, 5, 9, 11, 14, 16, 20, 22};
  for (int32_t k = 0; k < 8; ++k)
    std::memcpy(&kv::PreferencesRecordPtr->blCasModelWords[index[k]], &words[k], 4);
}

struct FitWorld : World {
  FitWorld() : World(1.0) {
    if (kv::OptimizerStateVectors[0] == nullptr) kv::AllocateOptimizerBuffers();
    kv::BlCasToneFrequency = [] { return 40.0; };
    kv::PreferencesRecordPtr->blCasSystemGain = 100.0f;  // the tests' system gain
    SetTerms(kKnownTerms);
    kv::BlCasFitPair()[0] = kKnownTerms.as;
    kv::BlCasFitPair()[1] = kKnownTerms.bs;
    kv::ComputeBlCasFitError(kv::BlCasSink{}, 1, 1);
    std::copy_n(kv::BlCasSimulatedExcursion(), kv::kBlCasRecordLength,
                kv::BlCasMeasuredExcursion());
  }
};

double SecondsOf(const std::function<void()>& work, int32_t calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int32_t k = 0; k < calls; ++k) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

void BM_FitTrialBesidePlainLoop(benchmark::State& state) {
  FitWorld w;
  const Plain plain = PlainOf(w.d, w.d.c0, 40.0, 0.000125);
  std::vector<float> out(kv::kBlCasRecordSteps);
  // Pair 3 at the known terms' values.
  kv::BlCasFitPair()[0] = kKnownTerms.a2;
  kv::BlCasFitPair()[1] = kKnownTerms.b2;
  const kv::BlCasSink sink;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {}, [&] { benchmark::DoNotOptimize(kv::ComputeBlCasFitError(sink, 0, 3)); },
        [&] {
          plain.Run(kv::kBlCasRecordSteps, [&](int32_t n, double v) { out[size_t(n)] = float(v); });
          benchmark::DoNotOptimize(out.data());
        });
  }
  timing.Report(state);
}
BENCHMARK(BM_FitTrialBesidePlainLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The search on a bowl whose evaluation costs nothing: its time per trial is its own work.
void BM_SearchWorkPerTrial(benchmark::State& state) {
  FitWorld w;
  const int32_t n = int32_t(state.range(0));
  kv::OptimizerState& s = kv::SharedOptimizerState();
  int64_t trials = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    for (int32_t i = 0; i < n; ++i) s.x[i] = 1.0f + 0.3f * float(i);
    kv::RosenbrockSettings settings;
    settings.variables = n;
    settings.baseStep = 0.01f;
    settings.errorBound = -1.0f;
    settings.historyThreshold = 0.0;
    settings.evaluationCap = 20000;
    settings.stepGrowth = 3.0f;
    settings.trialAllowed = [](const kv::OptimizerState&) { return true; };
    const auto start = std::chrono::steady_clock::now();
    kv::RunRosenbrockSearch(s, settings, [n](kv::OptimizerState& st) {
      float e = 0.0f;
      for (int32_t i = 0; i < n; ++i) e += float(i + 1) * (st.x[i] - 0.5f) * (st.x[i] - 0.5f);
      st.error = e;
      return kv::kEvaluationDone;
    });
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    trials += s.count;
  }
  const double perTrial = seconds / double(trials);
  const double trial = SecondsOf(
      [] {
        kv::BlCasFitPair()[0] = kKnownTerms.a2;
        kv::BlCasFitPair()[1] = kKnownTerms.b2;
        kv::ComputeBlCasFitError(kv::BlCasSink{}, 0, 3);
      },
      50);
  state.counters["search_us_per_trial"] = perTrial * 1e6;
  state.counters["fit_trial_us"] = trial * 1e6;
  state.counters["share_of_trial"] = perTrial / trial;
}
BENCHMARK(BM_SearchWorkPerTrial)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WholeNonlinearFit(benchmark::State& state) {
  FitWorld w;
  int32_t evaluations = 0;
  const kv::BlCasSink sink;
  int32_t rounds = 0;
  for (auto _ : state) {
    SetTerms(kClearTerms);
    evaluations = 0;
    // Every trial of the pairs' rounds and of the joint search passes through the status hook.
    kv::BlCasSink counting = sink;
    counting.fitStatus = [&evaluations](int32_t full, int32_t) { evaluations += full == 0; };
    rounds = kv::FitBlCasModel(counting).rounds;
  }
  state.counters["evaluations"] = evaluations;
  state.counters["rounds"] = rounds;
}
BENCHMARK(BM_WholeNonlinearFit)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
