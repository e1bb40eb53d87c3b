// The crossover network solver on a 3-way passive crossover (31 elements: three drivers, a
// Zobel, L-pads, a notch, a baffle-step and an impedance equaliser) at all 750 grid points:
// the sweep alone (the per-bin solution), the network build plus the sweep, and, for the
// ratio, the same sweep through the kernel's dense incidence products and Gauss-Jordan
// inversion on the same network. Reported per solve of 750 points.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/crossover_network.h"
#include "store/cad_store.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

void SetUpThreeWay() {
  static bool done = false;
  if (done) return;
  done = true;
  StartThreeWayStore();
  Add(kCadInput, -1, 1);
  Add(kCadGround, 0, -1);
  // Woofer: baffle step, fourth-order low-pass, Zobel, impedance peak equaliser, driver.
  Add(kCadParallelRLH, 1, 10, 4.0f, 2.5f);
  Add(kCadSeriesLRV, 10, 2, 0.2f, 2.2f);
  Add(kCadCapacitorV, 2, 0, 0, 0, 22.0f);
  Add(kCadSeriesLRV, 2, 3, 0.15f, 1.0f);
  Add(kCadCapacitorV, 3, 0, 0, 0, 10.0f);
  Add(kCadSeriesRCV, 3, 0, 5.6f, 0, 33.0f);
  Add(kCadParallelRLCH, 3, 11, 12.0f, 8.0f, 200.0f);
  Add(kCadResistorV, 11, 0, 0.01f);
  CadElements[Add(kCadDriver, 3, 0)]->driver_kind = 1;
  // Midrange: second-order high-pass, second-order low-pass, L-pad, Zobel, notch, driver.
  Add(kCadCapacitorH, 1, 4, 0, 0, 33.0f);
  Add(kCadSeriesLRV, 4, 0, 0.3f, 1.8f);
  Add(kCadSeriesLRH, 4, 5, 0.2f, 0.6f);
  Add(kCadCapacitorV, 5, 0, 0, 0, 6.8f);
  Add(kCadResistorH, 5, 6, 2.2f);
  Add(kCadResistorV, 6, 0, 15.0f);
  Add(kCadSeriesRCV, 6, 0, 6.2f, 0, 8.2f);
  Add(kCadSeriesLRCV, 6, 0, 3.0f, 0.5f, 47.0f);
  CadElements[Add(kCadDriver, 6, 0)]->driver_kind = 3;
  // Tweeter: third-order high-pass, L-pad, Zobel, driver.
  Add(kCadCapacitorH, 1, 7, 0, 0, 6.8f);
  Add(kCadSeriesLRV, 7, 0, 0.1f, 0.25f);
  Add(kCadCapacitorH, 7, 8, 0, 0, 10.0f);
  Add(kCadResistorH, 8, 9, 3.3f);
  Add(kCadResistorV, 9, 0, 6.8f);
  Add(kCadParallelRCV, 9, 12, 1.0f, 0, 2.2f);
  Add(kCadSeriesRCV, 12, 0, 4.7f, 0, 2.7f);
  Add(kCadSeriesLRV, 8, 13, 0.05f, 0.1f);
  Add(kCadResistorV, 13, 0, 30.0f);
  CadElements[Add(kCadDriver, 9, 0)]->driver_kind = 4;
}

NetworkVariant DriverVariant() {
  NetworkVariant v;
  v.drivers_are_branches = true;
  v.source_resistance = 0.00001f;
  v.branch_currents = false;
  return v;
}

void Sweep750(benchmark::State& state) {
  SetUpThreeWay();
  if (BuildNetworkModel(DriverVariant()) != kNetworkBuilt) state.SkipWithError("build");
  for (auto _ : state) {
    for (int32_t i = 0; i < kGridPoints; i++) benchmark::DoNotOptimize(SolveNetworkAtBin(i));
    benchmark::ClobberMemory();
  }
  state.counters["elements"] = CadElementCount;
  state.counters["nodes"] = ActiveNetwork.N;
  state.counters["branches"] = ActiveNetwork.B;
}
BENCHMARK(Sweep750)->Unit(benchmark::kMicrosecond);

void BuildAndSweep750(benchmark::State& state) {
  SetUpThreeWay();
  for (auto _ : state) {
    BuildNetworkModel(DriverVariant());
    for (int32_t i = 0; i < kGridPoints; i++) benchmark::DoNotOptimize(SolveNetworkAtBin(i));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BuildAndSweep750)->Unit(benchmark::kMicrosecond);

// The same nodal equations through the kernel's dense operations: stamp C1, C2 and the branch
// admittances, the incidence products, the Gauss-Jordan inversion and the injection.
void DenseKernelSweep750(benchmark::State& state) {
  SetUpThreeWay();
  BuildNetworkModel(DriverVariant());
  const NetworkModel& m = ActiveNetwork;
  SolverWorkspaceStore& ws = SolverWorkspace;
  const int32_t n = m.N, k = m.K, l = m.L, b = m.B;
  for (auto _ : state) {
    for (int32_t i = 0; i < kGridPoints; i++) {
      for (int32_t r = 0; r < b + 4; r++) {
        std::memset(static_cast<void*>(ws.C1[r]), 0, sizeof(ComplexPair) * (b + 4));
        std::memset(static_cast<void*>(ws.C2[r]), 0, sizeof(ComplexPair) * (b + 4));
        std::memset(static_cast<void*>(ws.C5[r]), 0, sizeof(ComplexPair) * (b + 4));
      }
      ws.C1[l - 1][l - 1] = {0.00001f, 0.0f};
      ws.C2[l - 1][l - 1] = {-1.0f, 0.0f};
      InvertSourceBlockMatrix(ws, l);
      MultiplySourceIncidenceByInverse(ws, n, l, l);
      ComputeSourceInjection(ws, n, l);
      MultiplySourceAdmittanceByIncidenceT(ws, b, l, n);
      MultiplyComplexMatrices(ws, n, l, n);
      for (int32_t r = 0; r < n; r++)
        std::memcpy(static_cast<void*>(ws.C2[r]), ws.C3[r], sizeof(ComplexPair) * n);
      for (int32_t r = 0; r < b + n; r++) {
        std::memset(static_cast<void*>(ws.C3[r]), 0, sizeof(ComplexPair) * (b + n));
        std::memset(static_cast<void*>(ws.C4[r]), 0, sizeof(ComplexPair) * (b + n));
        std::memset(static_cast<void*>(ws.C5[r]), 0, sizeof(ComplexPair) * (b + n));
      }
      for (int32_t j = 0; j < k; j++) {
        const PassiveBranch& br = m.passive[j];
        const Admittance y = PassiveAdmittance(br.type, br.params, FrequencyGrid[i], br.driver, i);
        ws.C4[j][j] = {static_cast<float>(y.g), static_cast<float>(y.b)};
      }
      MultiplyIncidenceByBranchAdmittance(ws, n, k, k);
      MultiplyByIncidenceT(ws, n, k, n);
      SubtractFromSourceTerm(ws, n);
      benchmark::DoNotOptimize(InvertNodalMatrix(ws, n));
      SolveNodeVoltages(ws, n, n);
      BranchVoltagesFromNodeVoltages(ws, k, n);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DenseKernelSweep750)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
