// The "System Frequency Domain" painter into a 1200 x 800 backing image, each page timed beside
// the crossover window's paint of the same curves in the same iteration (kelvanora_us the
// system page, library_us the crossover page): "SPL" with five overlays and their legends,
// "Overlap" with all 25 ring curves, "Power / Directivity" with its three triples (beside the
// crossover's power page with nine branch curves). Then the power page's "Calculate" (one
// network solve over the grid, combined at 37 swept directions and once at the listening angles)
// on a 3-way, beside one response solve, in mode 1 ("H-Measured SPL+Flt") and mode 4
// ("Off-Axis SPL+Dif+Flt", default baffle, N = 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_sums.h"
#include "baffle/front_panel_state.h"
#include "bench/crossover_network.h"
#include "bench/pair_timing.h"
#include "crossover/plots/cad_plot_painter.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/zoom_grid.h"
#include "records/record_text.h"
#include "platform/app.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_history.h"
#include "system/solver/system_response.h"
#include "system/screens/system_plot_painter.h"
#include "system/screens/system_plot_state.h"
#include "system/screens/system_power_page.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

constexpr int32_t kSystemFreqWindowW = 1200, kSystemFreqWindowH = 800;

// A visible record: a swept curve of its quantity with pen entry `k`.
void Fill(float* r, int32_t k, float base, float swing) {
  for (int32_t i = 0; i < kGridPoints; i++)
    r[i] = base + swing * std::sin(0.01f * float(i) + float(k));
  r[kCurveValidWord] = 1.0f;
  r[751] = float(40 * k % 256);
  r[752] = 80.0f;
  r[753] = float(200 - 30 * k);
  r[754] = float(1 + k % 2);
  r[755] = 1.0f;
  r[756] = 1.0f;
}

void SetUpCurves() {
  static bool done = false;
  if (done) return;
  done = true;
  StartThreeWayStore();
  struct Ring {
    int32_t base;
    float level, swing;
  } rings[] = {{0, 0, 20}, {5, 0, 170}, {10, 20, 15}, {15, 0, 80}, {20, 1, 2}};
  for (const Ring& g : rings)
    for (int32_t s = 0; s < 5; s++) {
      Fill(SystemCurve(g.base + s), s, g.level, g.swing);
      Fill(CadCurve(g.base + s), s, g.level, g.swing);
      CopyFieldText(SystemComponentLegends[s], kLegendBytes, "R1 = 4.7 ohm");
      CopyFieldText(SystemSolverLegends[s], kLegendBytes, "Mx=0 deg, My=0 deg, Mz=100.0 cm");
      CopyFieldText(SystemWindowNameLegends[s], kLegendBytes, "Single Beam");
      CopyFieldText(CrossoverSolverLegends[s], kLegendBytes, "R1 = 4.7 ohm");
      CopyFieldText(CrossoverPlotLegends[s], kLegendBytes, "Single Beam");
      SystemCurve(s)[760] = CadCurve(s)[760] = 1.0f;
      SystemCurve(s)[761] = CadCurve(s)[761] = 1.0f;
    }
  for (int32_t r = 56; r <= 64; r++) Fill(SystemCurve(r), r - 56, r % 3 == 1 ? 5.0f : -10.0f, 5);
  // The branch curves with the widths of the power page's fixed pens.
  constexpr float kPowerPenWidths[9] = {2, 1, 2, 1, 2, 2, 1, 2, 2};
  for (int32_t b = 0; b < 9; b++) {
    Fill(CadCurve(kBranchPowerBase + b), b, 3, 2);
    CadCurve(kBranchPowerBase + b)[754] = kPowerPenWidths[b];
  }
  for (int32_t& f : PowerCurveFlags) f = 1;
  for (int32_t g = 0; g < 5; g++) SystemOverlapCurveFlags[g] = OverlapCurveFlags[g] = 1;
  FrequencyRangeCodes[0] = 2;
  FrequencyRangeCodes[1] = 7;
}

void PaintBesideCrossover(benchmark::State& state, int32_t kind) {
  SetUpCurves();
  plat::Image image(kSystemFreqWindowW, kSystemFreqWindowH);
  auto dc = plat::MakeImageDc(image);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          PaintSystemPlotFrame(*dc, kind, kSystemFreqWindowW, kSystemFreqWindowH);
          dc->Flush();
        },
        [&] {
          PaintCadPlotFrame(*dc, kind, kSystemFreqWindowW, kSystemFreqWindowH);
          dc->Flush();
        });
  }
  timing.Report(state);
}
void SplPage(benchmark::State& state) {
  PaintBesideCrossover(state, kPageSpl);
}
void OverlapPage(benchmark::State& state) {
  PaintBesideCrossover(state, kPageOverlap);
}
void PowerPage(benchmark::State& state) {
  PaintBesideCrossover(state, kPagePower);
}
BENCHMARK(SplPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OverlapPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PowerPage)->UseManualTime()->Unit(benchmark::kMillisecond);

void FillDriver(DriverRecord& d, double fs, const char* diameter) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double x = FrequencyGrid[i] / fs;
    d.curves.spl_real[i] = static_cast<float>(x * x / (1.0 + x * x));
    d.curves.spl_imag[i] = static_cast<float>(x / (1.0 + x * x));
  }
  CopyFieldText(d.parameters.efficiency, "88");
  CopyFieldText(d.parameters.diameter, diameter);
  d.spl_complex_valid = 1;
}

void SetUpThreeWaySystemFreqWindow() {
  static bool done = false;
  if (done) return;
  done = true;
  StartThreeWayStore();
  FillDriver(*DriverSlotRecords[0], 35.0, "20.0");
  FillDriver(*DriverSlotRecords[2], 300.0, "10.0");
  FillDriver(*DriverSlotRecords[3], 1200.0, "2.5");
  PlaceThreeWayWithDrivers();
  const float y[3] = {200.0f, 450.0f, 650.0f};
  for (int32_t s = 0; s < 3; s++) {
    SlotPlacementOf(s)->x = 250.0f;
    SlotPlacementOf(s)->y = y[s];
  }
  PlotControlOptions.disable_history = 1;
  SystemDisableHistory = 1;
  CadNodeCount = 64;
  SetDefaultBaffleRecord();
  ResetDiffractionOptions();
  SetPistonSegments(0);
  InstallDriverPathFactorHooks({ComputeDriverDirectResponse, ComputeDriverDiffractedResponse});
}

void Calculate(benchmark::State& state) {
  SetUpThreeWaySystemFreqWindow();
  ResponsePlotMode = static_cast<int32_t>(state.range(0));
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {}, [] { benchmark::DoNotOptimize(CalculatePowerSweep(false)); },
        [] {
          ResponsePlotMode = kPlotHorizontalMeasured;
          benchmark::DoNotOptimize(SolveSystemResponse(1));
        });
    ResponsePlotMode = static_cast<int32_t>(state.range(0));
  }
  timing.Report(state);
}
BENCHMARK(Calculate)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The painter's fonts need the application object, offscreen.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::StartApplication(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  plat::StopApplication();
  return 0;
}
