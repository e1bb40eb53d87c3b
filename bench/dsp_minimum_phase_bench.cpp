// The Bode integral of the minimum-phase tools beside a plain double-precision
// trapezoid loop over the same 910 x 909 terms; one guiding-filter evaluation
// (both curves, the error) beside the 3750 section evaluations it is made of,
// and the same for the evaluations of a whole fit.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "bench/pair_timing.h"
#include "dsp/solver/guiding_filter.h"
#include "measurement/processing/calibration_curves.h"
#include "numerics/analog_filter.h"
#include "numerics/constants.h"
#include "numerics/minimum_phase.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace {

constexpr int32_t kPoints = kv::kHilbertBodePoints;

// A band-pass level on the 20 Hz to 20 kHz work grid, tails included.
kv::HilbertBodeTables TestTables() {
  kv::HilbertBodeTables t{};
  for (int32_t k = 0; k < kPoints; ++k) {
    const double f = 20.0 * std::pow(1000.0, (k - 79) / 750.0);
    t.grid[size_t(k)] = float(f);
    const double xh = f / 60.0, xl = f / 8000.0;
    t.level[size_t(k)] =
        float(10.0 * std::log10(std::pow(xh, 4) / (1.0 + std::pow(xh, 4)) / (1.0 + std::pow(xl, 4))));
  }
  return t;
}

// The textbook loop: every interval's trapezoid of (L - Li)/(w^2 - wi^2),
// both ends computed for every interval, the singular intervals moved as the
// kernel moves them; no tail terms.
void PlainTrapezoid(const kv::HilbertBodeTables& t, std::array<float, kPoints>& phase) {
  for (int32_t i = 0; i < kPoints; ++i) {
    const double wi = kv::kExactTwoPi * t.grid[size_t(i)], wi2 = wi * wi, li = t.level[size_t(i)];
    double sum = 0.0;
    for (int32_t j = 0; j < kPoints - 1; ++j) {
      double wa = kv::kExactTwoPi * t.grid[size_t(j)], wb = kv::kExactTwoPi * t.grid[size_t(j) + 1];
      double la = t.level[size_t(j)], lb = t.level[size_t(j) + 1];
      if (j == i) {
        wa = wi + 0.12 * (t.grid[size_t(i) + 1] - t.grid[size_t(i)]);
        la = li + 0.02 * (lb - li);
      } else if (j + 1 == i) {
        wb = wi + 0.12 * (t.grid[size_t(i)] - t.grid[size_t(j)]);
        lb = li + 0.02 * (li - la);
      }
      sum += ((la - li) / (wa * wa - wi2) + (lb - li) / (wb * wb - wi2)) * (wb - wa);
    }
    phase[size_t(i)] = float(4.0 * t.grid[size_t(i)] * 0.0575638959 * sum);
  }
}

void BM_BodePhaseOnExtendedGrid(benchmark::State& state) {
  const kv::HilbertBodeTables tables = TestTables();
  std::array<float, kPoints> ours{}, plain{};
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] { kv::BodePhaseOnExtendedGrid(tables, kv::BodeIntegralShape{0.12f, 2.0, 2.0}, ours); },
        [&] { PlainTrapezoid(tables, plain); });
    benchmark::DoNotOptimize(ours[400]);
    benchmark::DoNotOptimize(plain[400]);
  }
  timing.Report(state);
}
BENCHMARK(BM_BodePhaseOnExtendedGrid)->UseManualTime()->Unit(benchmark::kMillisecond);

// The 3750 section evaluations of one chain evaluation, in its order.
float SectionCalls(const kv::AnalogFilterSections& chain) {
  float sum = 0.0f;
  for (int32_t i = 0; i < kv::kGridPoints; ++i)
    for (int32_t k = 0; k < 5; ++k) {
      const kv::AnalogFilterSection& c = chain.sections[k];
      float h[2];
      kv::EvaluateAnalogFilterResponse(h, kv::FrequencyGrid[i], c.family, c.configuration,
                                       c.cutoff, k, chain);
      sum += h[0];
    }
  return sum;
}

void BM_GuidingFilterEvaluation(benchmark::State& state) {
  kv::AllocateGlobalBuffers();
  kv::AllocateOptimizerBuffers();
  kv::ComputeSystemFrequencyGrid(4, 5, 800);
  kv::CalibrationFilterSettings = kv::DefaultAnalogFilterSections();
  kv::OptimizerState& s = kv::SharedOptimizerState();
  const float start[5] = {90.0f, 30.0f, 5000.0f, 2.0f, 2.0f};
  const kv::AnalogFilterSections& chain = kv::CalibrationFilterSettings;
  kvbench::PairTiming timing;
  float sink = 0.0f;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [&] { std::copy_n(start, 5, s.x); },
        [&] { kv::EvaluateGuidingFilter(nullptr, 1); },
        [&] { sink += SectionCalls(chain); });
    benchmark::DoNotOptimize(sink);
  }
  timing.Report(state);
  kv::FreeOptimizerBuffers();
  kv::FreeGlobalBuffers();
}
BENCHMARK(BM_GuidingFilterEvaluation)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The evaluations of a fit, as the search runs them: one run from the default
// sections to a target the chain makes from other variables, its time over its
// evaluation count, beside as many times 3750 section evaluations.
void BM_GuidingFilterFitPerEvaluation(benchmark::State& state) {
  kv::AllocateGlobalBuffers();
  kv::AllocateOptimizerBuffers();
  kv::ComputeSystemFrequencyGrid(4, 5, 800);
  kv::AnalogFilterSections& chain = kv::CalibrationFilterSettings;
  chain = kv::DefaultAnalogFilterSections();
  kv::TransferFunctionTab = kv::TransferFunctionTabState{};
  kv::TransferFunctionTab.level = 88.0f;
  chain.sections[0].cutoff = 45.0f;
  chain.sections[4].cutoff = 3500.0f;
  chain.sections[1].gain = 3.0f;
  chain.sections[3].gain = 2.5f;
  kv::EvaluateGuidingFilterCurves();
  for (int32_t i = 0; i < kv::kGridPoints; ++i)
    kv::CurrentDriverRecord->curves.spl_db[i] = kv::TransferFunctionCurves[9][i] + 90.0f;
  auto restore = [&] {
    chain = kv::DefaultAnalogFilterSections();
    kv::TransferFunctionTab = {90.0f, 60, 700};
  };
  restore();
  kv::RunGuidingFilterOptimizer(nullptr, 1);
  const int32_t evaluations = kv::SharedOptimizerState().count;
  kvbench::PairTiming timing;
  float sink = 0.0f;
  for (auto _ : state) {
    timing.Iteration(
        state, evaluations, restore, [&] { kv::RunGuidingFilterOptimizer(nullptr, 1); },
        [&] {
          for (int32_t n = 0; n < evaluations; ++n) sink += SectionCalls(chain);
        });
    benchmark::DoNotOptimize(sink);
  }
  timing.Report(state);
  state.counters["evaluations"] = evaluations;
  kv::FreeOptimizerBuffers();
  kv::FreeGlobalBuffers();
}
BENCHMARK(BM_GuidingFilterFitPerEvaluation)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
