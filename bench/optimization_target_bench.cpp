// The optimizer target: ComputeOptimizationTarget(0) for a Butterworth -12 dB/oct reference at
// 4500 Hz with three ripples, beside the 750-point solve of the same reference
// network alone (pair_timing.h; ratio = target / solve), and one ripple step's Refresh with the
// "CAD Optimizer", crossover, system and measurement frequency windows open.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "bench/optimizer_program.h"
#include "bench/pair_timing.h"
#include "crossover/networks/add_ripples_dialog.h"
#include "crossover/networks/optimization_target.h"
#include "crossover/networks/optimizer_target_inputs.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/reference_network.h"
#include "data/optimizer_target_settings.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace {

using namespace kv;

// The program started once, the reference generated from the settings: Butterworth,
// "L-P Passive, -12dB/oct" at 4500 Hz, three ripples.
void StartWithReference() {
  static bool started = false;
  if (started) return;
  started = true;
  StartKelvanora(plat::kShowNormal);
  plat::PumpMessages();
  std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", KV_TEMPLATE_DIR);
  SetDefaultOptimizerTargetSettings();
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  CopyFieldText(s.lowPassText, "4500.0");
  for (int32_t r = 0; r < kTargetRipples; ++r) {
    s.RippleNumeratorQ(r) = 0.8f;
    s.RippleDenominatorQ(r) = 1.25f;
  }
  // A refused Qo or attenuation text would leave the generator inputs of another run.
  if (const std::string fault = SetTargetReferenceInputs(true); !fault.empty()) {
    std::fprintf(stderr, "optimization_target_bench: %s\n", fault.c_str());
    std::abort();
  }
  if (BuildTargetReference(nullptr) != kTargetReferenceReady) std::abort();
}

// The reference network solved at the 750 grid points, as the target's own loop solves it.
void SolveReferenceAlone() {
  NetworkVariant variant;
  variant.source = NetworkSource::Reference;
  variant.single_precision_admittances = true;
  variant.branch_currents = false;
  if (BuildNetworkModel(variant) != kNetworkBuilt) std::abort();
  float sum = 0.0f;
  for (int32_t k = 0; k < kGridPoints; ++k) {
    if (SolveNetworkAtFrequency(k, FrequencyGrid[k]) != kBinSolved) std::abort();
    sum += NodeVoltage(ActiveNetwork.output_row).re;
  }
  benchmark::DoNotOptimize(sum);
}

void TargetBesideReferenceSolve(benchmark::State& state) {
  StartWithReference();
  kvbench::PairTiming timing;
  for (auto _ : state)
    timing.Iteration(
        state, 1, [] {},
        [&] {
          if (ComputeOptimizationTarget(0) != kTargetSolved) state.SkipWithError("target");
        },
        [] { SolveReferenceAlone(); });
  timing.Report(state);
}
BENCHMARK(TargetBesideReferenceSolve)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One Peak's Refresh: four target computations (the optimizer plot, both frequency windows with
// the phase, the measurement window), each written into every open window, and their repaints.
void RippleRefreshFourWindows(benchmark::State& state) {
  StartWithReference();
  CreateCadOptimizerWindow();
  CreateCadFrequencyDomainWindow();
  CreateSystemFrequencyDomainWindow();
  CreateMlsFrequencyDomainWindow();
  plat::PumpMessages();
  for (const int32_t id : {kWinCadOptimizer, kWinCadFrequencyDomain, kWinSystemFrequencyDomain,
                           kWinMlsFrequencyDomain})
    if (WindowHandle(id) == nullptr) state.SkipWithError("window");
  for (auto _ : state) {
    RefreshRippleTargets();
    plat::PumpMessages();
  }
}
BENCHMARK(RippleRefreshFourWindows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return kv::bench_optimizer::RunInStartedProgram(argc, argv);
}
