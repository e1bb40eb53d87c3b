// The room correction's design beside what it is made of, timed in the same iteration so that
// the machine's load falls on both alike: two Bode integrals on the work grid and two designs
// of a link from its bins. The ratio of the design to that sum is its own overhead (targets,
// ripples, tails, EQs and bins).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "bench/pair_timing.h"
#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/fir_design.h"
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

}  // namespace

BENCHMARK_MAIN();
