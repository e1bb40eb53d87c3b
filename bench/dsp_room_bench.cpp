// The room correction's design beside what it is made of, timed in the same iteration so that
// the machine's load falls on both alike: two Bode integrals on the work grid and two designs
// of a link from its bins. The ratio of the design to that sum is its own overhead (targets,
// ripples, tails, EQs and bins).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>
#include <cmath>

#include "bench/pair_timing.h"
#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/fir_design.h"
#include "dsp/solver/partitioned_convolver.h"
#include "dsp/solver/room_correction_solve.h"
#include "numerics/minimum_phase.h"
#include "records/room_store.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

using namespace kv;

RoomCorrectionRecord g_roomBenchRecord;

// A room of two peaking sections in both channels, the default target, over 20 Hz .. 20 kHz.
void SetUpRoom() {
  static bool done = false;
  if (done) return;
  done = true;
  AllocateMeasurementBuffers();
  FrequencyRangeCodes[0] = 4;
  FrequencyRangeCodes[1] = 5;
  ComputeSystemFrequencyGrid(4, 5, 830);
  RoomCorrection = &g_roomBenchRecord;
  InitRoomModelDefaults(4, 5);
  for (int32_t side : {kRoomLeft, kRoomRight})
    for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
      const double f = FrequencyGrid[j];
      const double a = std::log(f / 63.0), b = std::log(f / 1200.0);
      RoomCorrection->Block(side, kRoomSpl)[j] =
          float(8.0 * std::exp(-a * a * 40.0) - 5.0 * std::exp(-b * b * 6.0));
    }
}

void RoomCorrectionDesign(benchmark::State& state) {
  SetUpRoom();
  for (auto _ : state) {
    BuildRoomCorrectionFilters();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(RoomCorrectionDesign)->Unit(benchmark::kMillisecond);

// The design (kelvanora_us) against the sum of its parts (library_us), timed in the same
// iterations; the ratio of their medians is the design's own overhead.
void DesignAgainstItsParts(benchmark::State& state) {
  SetUpRoom();
  const DspBuffers buffers = StoreDspBuffers();
  std::array<float, kHilbertBodePoints> phase;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {}, [] { BuildRoomCorrectionFilters(); },
        [&] {
          for (int32_t n = 0; n < 2; n++)
            BodePhaseOnExtendedGrid(HbtWorkGrid.tables, BodeIntegralShape{0.08f, 0.0, -0.5}, phase);
          for (int32_t link = 1; link <= 2; link++)
            DesignLinkPartitions(buffers.driverTransferBins[link - 1],
                                 SpectrumCompletion::Hermitian, FirWindowSet::Causal, link);
        });
    benchmark::DoNotOptimize(phase[400]);
  }
  timing.Report(state);
}
BENCHMARK(DesignAgainstItsParts)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The room player's block from memory: 1024 frames of 24-bit line input (32-bit words), the
// left through link 1 and the right through link 2, left in the output block; its share of the
// 21.33 ms period of 1024 frames at 48 kHz.
void RoomPlayerBlock(benchmark::State& state) {
  SetUpRoom();
  BuildRoomCorrectionFilters();
  Preferences.referenceChannelSign = 1;
  Preferences.dataChannelSign = 1;
  std::vector<int32_t> frames(2 * 1024);
  for (size_t i = 0; i < frames.size(); ++i)
    frames[i] = int32_t((int64_t(i * 2654435761u % 2000001) - 1000000) * 256);
  ConvolverPlan plan;
  plan.filters = ConvolverFilters::Link1LeftLink2Right;
  plan.output = ConvolverOutput::Direct;
  plan.wordLength = 1;
  plan.passThrough = state.range(0) == 0 ? 1 : 0;
  ResetConvolver(ConvolverResetStep::BeforeDevices);
  ResetConvolver(ConvolverResetStep::AfterStart);
  const auto* bytes = reinterpret_cast<const uint8_t*>(frames.data());
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ConvolveBlock(bytes, plan);
    benchmark::ClobberMemory();
  }
  const double us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
      double(std::max<int64_t>(1, state.iterations()));
  state.counters["pct_of_block_period"] = 100.0 * us / (1024.0 / 48000.0 * 1e6);
}
BENCHMARK(RoomPlayerBlock)->ArgName("runEq")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
