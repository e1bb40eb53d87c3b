// The Volterra harmonic fits in a started program, offscreen, on the self-consistency fixture of
// their tests (the measured F2 and F3 made from the model with the texts' start values, the grid
// 1 to 500 Hz, the fit range 20 to 200 Hz): one "Fit F3" evaluation at 600 drawn points (model,
// drawing, read-outs) beside one PaintVolterraPlots(1) of the same picture (library_us; the
// ratio is a trial's cost in repaints), and a whole "Fit F2" from b1, l1, k1 30 % high (its
// evaluations as a counter).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/startup.h"
#include "bench/pair_timing.h"
#include "bench/program_main.h"
#include "measurement/processing/volterra_fit.h"
#include "measurement/processing/volterra_model.h"
#include "measurement/screens/volterra_fits.h"
#include "measurement/screens/volterra_plots.h"
#include "platform/app.h"
#include "platform/window.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

using namespace kv;

void SetVolterraText(VolterraTextSlot slot, const char* text) {
  CopyFieldText(PreferencesRecordPtr->volterraTexts[slot], kVolterraTextBytes, text);
}

// The program started once, a host window with the plot, the measured curves from the model.
plat::Hwnd FixturePlot() {
  static plat::Hwnd plot = nullptr;
  if (plot != nullptr) return plot;
  StartKelvanora(plat::kShowNormal);
  plat::PumpMessages();
  plat::RegisterClass({"VolterraFitBenchHost", plat::DefWindowProc});
  const plat::Hwnd host = plat::CreateWindow("VolterraFitBenchHost", "Volterra",
                                             plat::kStyleVisible, 0, 0, 1040, 740, nullptr);
  plot = MakeVolterraPlotWindow(host, 5, 5);
  PreferencesRecordPtr->nonLinearStart = 0;
  PreferencesRecordPtr->nonLinearStop = 0;
  SweepStopIndex = kVolterraGridPoints;
  const VolterraModel model = VolterraModelFromTexts(PreferencesRecordPtr->volterraTexts);
  const float* grid = VolterraFrequencyGrid();
  for (int32_t i = 0; i < kVolterraGridPoints; ++i) {
    const VolterraHarmonicPowers p = VolterraHarmonicPowersAt(model.values, model.eg, grid[i]);
    const float correction = VolterraSlopeCorrectionDb(grid, i, 1e-11f);
    CurrentDriverRecord->volterra_curves[1][i] =
        10.0f * std::log10(p.p2 + 1e-8f) - correction + kVolterraFitTargetDb;
    CurrentDriverRecord->volterra_curves[2][i] =
        10.0f * std::log10(p.p3 + 1e-10f) - correction + kVolterraFitTargetDb;
  }
  return plot;
}

void BM_FitF3EvaluationBesideRepaint(benchmark::State& state) {
  const plat::Hwnd plot = FixturePlot();
  SweepStopIndex = 600;
  const float* grid = VolterraFrequencyGrid();
  const int32_t from = VolterraGridIndex(grid, 20.0), to = VolterraGridIndex(grid, 200.0);
  BuildVolterraFitTarget(VolterraFitKind::Third);
  float variables[3];
  ReadVolterraFitVariables(VolterraFitKind::Third, variables);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          plat::Dc* dc = plat::GetDc(plot);
          StepVolterraFit(VolterraFitKind::Third, *dc, variables, from, to, false);
          plat::ReleaseDc(plot, dc);
        },
        [&] { PaintVolterraPlots(plot, 1); });
  }
  timing.Report(state);
  SweepStopIndex = kVolterraGridPoints;
}
BENCHMARK(BM_FitF3EvaluationBesideRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WholeFitF2(benchmark::State& state) {
  const plat::Hwnd plot = FixturePlot();
  const float* grid = VolterraFrequencyGrid();
  const int32_t from = VolterraGridIndex(grid, 20.0), to = VolterraGridIndex(grid, 200.0);
  int32_t evaluations = 0;
  VolterraFitEvaluated = [&](const VolterraFitState&) { ++evaluations; };
  for (auto _ : state) {
    state.PauseTiming();
    SetVolterraText(kVolterraB1, "106.6");
    SetVolterraText(kVolterraL1, "0.11349");
    SetVolterraText(kVolterraK1, "-7887.1");
    evaluations = 0;
    state.ResumeTiming();
    RunVolterraFitCommand(VolterraFitKind::Second, nullptr, plot, from, to);
  }
  VolterraFitEvaluated = nullptr;
  state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_WholeFitF2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInTheProgram(argc, argv, "kv_volterra_fit_bench");
}
