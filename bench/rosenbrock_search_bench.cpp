// The rotating-coordinate search beside a textbook Nelder-Mead simplex (reflection 1,
// expansion 2, contraction 0.5, shrink 0.5; a start simplex 5 % off along each axis, 0.00025
// for a coordinate at 0; stopped when every vertex lies within 1e-4 of the best in x and in f)
// on the functions of known minima of the search's tests, from their standard starts: the
// evaluations until the best point lies within 1e-4 of the minimum in every coordinate, and the
// evaluations until each method ends by its own rule (counters *_to_1e-4, *_total). The search
// runs by the rules of the fits (success x3, failure x -0.5, Gram-Schmidt turns, steps of 0.1,
// each stage's steps sized by the last stage's move, converged below 1e-7 of each variable). Then one whole run of the crossover optimizer in the
// started program: the second-order two-way (woofer L 1.8 mH, C 12 uF; tweeter C 6.8 uF, L 0.33
// mH) made to match its own response, its four values started 50 % off (1.5, 0.5, 1.5, 0.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "bench/optimizer_program.h"
#include "crossover/networks/cad_optimizer_run.h"
#include "crossover/optimizer/optimizer_evaluation.h"
#include "platform/draw.h"
#include "store/rosenbrock_search.h"
#include "store/tests/known_minima.h"

namespace {

using kv::known_minima::Problem;

struct SearchCount {
  int64_t toMinimum = -1;  // evaluations until the best point is within 1e-4 of the minimum
  int64_t total = 0;
};

bool NearMinimum(const Problem& p, const double* x) {
  for (int i = 0; i < p.n; ++i)
    if (std::fabs(x[i] - p.minimum[size_t(i)]) > 1e-4) return false;
  return true;
}

SearchCount RotatingSearch(const Problem& p) {
  kv::OptimizerState& s = kv::SharedOptimizerState();
  for (int i = 0; i < p.n; ++i) s.x[i] = float(p.starts[0][size_t(i)]);
  kv::RosenbrockSettings settings;
  settings.variables = p.n;
  settings.baseStep = 0.1f;
  settings.errorBound = -1.0f;
  settings.stepGrowth = 3.0f;
  settings.stepFailure = -0.5f;
  settings.rotation = kv::RosenbrockRotation::GramSchmidt;
  settings.trialAllowed = [](const kv::OptimizerState&) { return true; };
  SearchCount count;
  float best = INFINITY;
  kv::RunRosenbrockSearch(s, settings, [&](kv::OptimizerState& st) {
    double x[kv::known_minima::kEllipsoidSize];
    for (int i = 0; i < p.n; ++i) x[i] = st.x[i];
    st.error = float(p.f(x));
    ++count.total;
    if (st.error < best) {
      best = st.error;
      if (count.toMinimum < 0 && NearMinimum(p, x)) count.toMinimum = count.total;
    }
    return kv::kEvaluationDone;
  });
  return count;
}

SearchCount NelderMead(const Problem& p) {
  const int n = p.n;
  SearchCount count;
  double bestF = INFINITY;
  const auto f = [&](const std::vector<double>& x) {
    const double v = p.f(x.data());
    ++count.total;
    if (v < bestF) {
      bestF = v;
      if (count.toMinimum < 0 && NearMinimum(p, x.data())) count.toMinimum = count.total;
    }
    return v;
  };
  std::vector<std::vector<double>> v(size_t(n) + 1, p.starts[0]);
  for (int i = 0; i < n; ++i)
    v[size_t(i) + 1][size_t(i)] = v[0][size_t(i)] != 0.0 ? 1.05 * v[0][size_t(i)] : 0.00025;
  std::vector<double> fv(size_t(n) + 1);
  for (size_t i = 0; i <= size_t(n); ++i) fv[i] = f(v[i]);
  std::vector<size_t> order(size_t(n) + 1);
  while (count.total < 20000) {
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return fv[a] < fv[b]; });
    double spreadX = 0.0, spreadF = 0.0;
    for (size_t i = 1; i <= size_t(n); ++i) {
      spreadF = std::max(spreadF, std::fabs(fv[order[i]] - fv[order[0]]));
      for (int j = 0; j < n; ++j)
        spreadX = std::max(spreadX, std::fabs(v[order[i]][size_t(j)] - v[order[0]][size_t(j)]));
    }
    if (spreadX <= 1e-4 && spreadF <= 1e-4) break;
    const size_t worst = order[size_t(n)];
    std::vector<double> centre(static_cast<size_t>(n), 0.0);
    for (size_t i = 0; i < size_t(n); ++i)
      for (int j = 0; j < n; ++j) centre[size_t(j)] += v[order[i]][size_t(j)] / n;
    const auto along = [&](double t) {
      std::vector<double> x(static_cast<size_t>(n));
      for (int j = 0; j < n; ++j)
        x[size_t(j)] = centre[size_t(j)] + t * (v[worst][size_t(j)] - centre[size_t(j)]);
      return x;
    };
    const std::vector<double> r = along(-1.0);
    const double fr = f(r);
    if (fr < fv[order[0]]) {
      const std::vector<double> e = along(-2.0);
      const double fe = f(e);
      v[worst] = fe < fr ? e : r;
      fv[worst] = std::min(fe, fr);
    } else if (fr < fv[order[size_t(n) - 1]]) {
      v[worst] = r;
      fv[worst] = fr;
    } else {
      const bool outside = fr < fv[worst];
      const std::vector<double> c = along(outside ? -0.5 : 0.5);
      const double fc = f(c);
      if (fc < (outside ? fr : fv[worst])) {
        v[worst] = c;
        fv[worst] = fc;
      } else {
        for (size_t i = 1; i <= size_t(n); ++i) {
          for (int j = 0; j < n; ++j)
            v[order[i]][size_t(j)] =
                v[order[0]][size_t(j)] + 0.5 * (v[order[i]][size_t(j)] - v[order[0]][size_t(j)]);
          fv[order[i]] = f(v[order[i]]);
        }
      }
    }
  }
  return count;
}

// Arg: the problem (0 2-D Rosenbrock, 1 5-D Rosenbrock, 2 Beale, 3 the rotated ellipsoid).
void SearchBesideNelderMead(benchmark::State& state) {
  if (kv::OptimizerStateVectors[0] == nullptr && kv::AllocateOptimizerBuffers() != 0)
    state.SkipWithError("optimizer buffers");
  const Problem p = kv::known_minima::Problems()[size_t(state.range(0))];
  SearchCount search, simplex;
  for (auto _ : state) {
    search = RotatingSearch(p);
    simplex = NelderMead(p);
  }
  state.SetLabel(p.name);
  state.counters["search_to_1e-4"] = double(search.toMinimum);
  state.counters["search_total"] = double(search.total);
  state.counters["nm_to_1e-4"] = double(simplex.toMinimum);
  state.counters["nm_total"] = double(simplex.total);
}
BENCHMARK(SearchBesideNelderMead)->DenseRange(0, 3)->Iterations(1);

// The two-way in the started program: the woofer record (slot 0, kind 1) and the tweeter's
// (slot 3, kind 4) with their impedances and responses, traces on both drivers, the known
// values' response the target over the whole grid, the four values picked.
struct TwoWay {
  int32_t elements[4];   // woofer L, woofer C, tweeter C, tweeter L
  int32_t parameter[4];  // 1 L, 2 C
  float known[4];
};

TwoWay PlaceTwoWay() {
  using namespace kv;
  using namespace kv::bench_network;
  kv::bench_optimizer::StartedThreeWay(0);
  ClearCad();
  Add(kCadInput, -1, 1);
  Add(kCadGround, 0, -1);
  TwoWay w{};
  w.elements[0] = Add(kCadSeriesLRV, 1, 2, 0.25f, 1.8f);
  w.elements[1] = Add(kCadCapacitorV, 2, 0, 0, 0, 12.0f);
  CadElements[Add(kCadDriver, 2, 0)]->driver_kind = 1;
  w.elements[2] = Add(kCadCapacitorH, 1, 3, 0, 0, 6.8f);
  w.elements[3] = Add(kCadSeriesLRV, 3, 0, 0.1f, 0.33f);
  CadElements[Add(kCadDriver, 3, 0)]->driver_kind = 4;
  const int32_t parameters[4] = {1, 2, 2, 1};
  const float known[4] = {1.8f, 12.0f, 6.8f, 0.33f};
  for (int32_t i = 0; i < 4; i++) {
    w.parameter[i] = parameters[i];
    w.known[i] = known[i];
  }
  const char* from[2] = {"2", "3"};
  const int32_t kinds[2] = {1, 4};
  for (int32_t t = 0; t < kCadTraceSlots; t++) SystemDriverSlots.on_flags[t] = 0;
  SetDriverTraces(from, kinds, 2);
  const int32_t numbers = BuildComponentLabels();
  for (int32_t s = 0; s < numbers; s++)
    if (ComponentOptimizeFlags[s] != kOptimizeFixed) ComponentOptimizeFlags[s] = kOptimizeOff;
  WalkComponentNumbers([&](int32_t e, const ComponentValueEntry* entries, int32_t count,
                           int32_t first) {
    for (int32_t j = 0; j < count; j++)
      for (int32_t i = 0; i < 4; i++)
        if (e == w.elements[i] && entries[j].parameter == w.parameter[i])
          ComponentOptimizeFlags[first + j] = kOptimizeOn;
  });
  CopyOptimizerValueSet(OptimizerValueRecords, CadValueRecords);
  SolveCadOptimizerSpl(OptimizerPassKind::Initial);
  for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = responseCurve[k];
  OptimizerWords.optimizeStart = 0;
  OptimizerWords.optimizeEnd = kGridPoints - 1;
  OptimizerWords.excludeStart = OptimizerWords.excludeEnd = 0;
  OptimizerSettings = OptimizerSettingsRecord{};
  return w;
}

void CrossoverTwoWayRunFromFiftyPercentOff(benchmark::State& state) {
  using namespace kv;
  const TwoWay w = PlaceTwoWay();
  plat::Image image(1000, 700);
  auto dc = plat::MakeImageDc(image);
  const plat::Hwnd list = kv::bench_optimizer::StartedThreeWay(0);
  double worst = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = 0; i < 4; i++) {
      const float start = w.known[i] * (i % 2 == 0 ? 1.5f : 0.5f);
      CadValueRecords[w.elements[i]]->parameters[w.parameter[i]] = start;
      OptimizerValueRecords[w.elements[i]]->parameters[w.parameter[i]] = start;
    }
    state.ResumeTiming();
    RunCadOptimizer(*dc, list, nullptr);
  }
  for (int32_t i = 0; i < 4; i++)
    worst = std::max(worst, std::fabs(double(OptimizerValueRecords[w.elements[i]]
                                                 ->parameters[w.parameter[i]]) /
                                          w.known[i] -
                                      1.0));
  state.counters["trials"] = OptimizerWords.trialCount;
  state.counters["worst_value_off_%"] = 100.0 * worst;
}
BENCHMARK(CrossoverTwoWayRunFromFiftyPercentOff)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return kv::bench_optimizer::RunInStartedProgram(argc, argv);
}
