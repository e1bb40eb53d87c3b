// The optimizers' sound-power evaluation (SolveCadOptimizerAnsiSpl, a Trial pass, mode 10 "ANSI
// Sound Power") on the 3-way passive crossover with three drivers carrying turntable sets, beside
// the SPL evaluation of a Trial pass of the same netlist in mode 1 ("H-Measured SPL+Flt") in the
// same iteration (pair_timing.h). Each grid point is solved once for both planes' 74 rows, so the
// ratio (sound power / SPL) stays near 1: 750 solves plus 74 x 750 complex multiply-adds per
// record, against 750 solves. A solve per angle would be about 37 times the SPL evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bench/crossover_network.h"
#include "bench/pair_timing.h"
#include "crossover/optimizer/optimizer_evaluation.h"
#include "crossover/solver/cad_plot_settings.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

// Turntable sets that narrow with frequency above fc, with a phase turning with the angle.
void FillTurntable(DriverRecord& d, double fc) {
  for (int32_t row = 0; row < kTurntableAngleSlots; row++)
    for (int32_t i = 0; i < kGridPoints; i++) {
      const int32_t j = row / 2;
      const double off = 5.0 * (row <= 36 ? row : 72 - row) * 3.14159265 / 180.0;
      const double m = std::pow(std::abs(std::cos(off / 2.0)), 0.5 + FrequencyGrid[i] / fc);
      d.turntable.horizontal_complex[row][i] = {float(m * std::cos(0.3 * j)),
                                                float(-m * std::sin(0.3 * j))};
      d.turntable.vertical_complex[row][i] = {float(0.9 * m), float(0.1 * m)};
    }
}

void SetUpAnsiWorkingCopy() {
  SetUpThreeWayWithResponses();
  static bool done = false;
  if (done) return;
  done = true;
  if (AllocateOptimizerBuffers() != 0) std::abort();
  FillTurntable(*DriverSlotRecords[0], 800.0);
  FillTurntable(*DriverSlotRecords[2], 4000.0);
  FillTurntable(*DriverSlotRecords[3], 12000.0);
  for (int32_t i = 0; i < kCadMaxElements; i++)
    std::memcpy(OptimizerValueRecords[i], CadValueRecords[i], sizeof(CadValueRecord));
  for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = -90.0f;
  OptimizerWords.optimizeStart = 0;
  OptimizerWords.optimizeEnd = kGridPoints;
}

void TrialSoundPowerBesideTrialSpl(benchmark::State& state) {
  SetUpAnsiWorkingCopy();
  kvbench::PairTiming timing;
  for (auto _ : state)
    timing.Iteration(
        state, 1, [] {},
        [&] {
          ResponsePlotMode = kPlotAnsiSoundPower;
          if (SolveCadOptimizerAnsiSpl(OptimizerPassKind::Trial) != 0) state.SkipWithError("ansi");
        },
        [&] {
          ResponsePlotMode = kPlotHorizontalMeasured;
          if (SolveCadOptimizerSpl(OptimizerPassKind::Trial) != 0) state.SkipWithError("spl");
        });
  timing.Report(state);
  state.counters["elements"] = CadElementCount;
}
BENCHMARK(TrialSoundPowerBesideTrialSpl)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
