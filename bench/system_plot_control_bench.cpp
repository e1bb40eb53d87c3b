// The system "Frequency" page's costly actions in a started program, offscreen, on the
// 3-way of the system solver benchmark: a whole polar set ("Generate H-Polar Plots", 37 solves
// and stores) in plot modes 1 and 4 on the default baffle (N = 0), with the front 3-D view
// closed and open, timed beside one mode-1
// response solve (library_us; the ratio is the set's cost in response solves); and one step of
// the component tweak's scroll bar (value, label, list row, schematic repaint into its backing
// image, the system and zoom re-solves), with the Zoom Window closed (0) and open (1).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/shutdown.h"
#include "app/startup.h"
#include "baffle/diffraction_options.h"
#include "baffle/front_panel_state.h"
#include "bench/crossover_network.h"
#include "bench/pair_timing.h"
#include "bench/system_drivers.h"
#include "crossover/plots/component_tweak_list.h"
#include "store/cad_labels.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "system/screens/listening_sweep_guard.h"
#include "system/screens/polar_set_generation.h"
#include "system/solver/system_history.h"
#include "system/solver/system_response.h"

namespace {

using namespace kv;
using namespace kv::bench_network;

// The program started once, the 3-way drawn into its schematic with the drivers placed on the
// default baffle, the system plot control on its "Frequency" page in `mode`, "Multiplot" off.
plat::Hwnd FrequencyPage(int32_t mode) {
  static bool started = false;
  if (!started) {
    started = true;
    StartKelvanora(plat::kShowNormal);
    plat::PumpMessages();
    ClearCad();
    FillDriverImpedance(*DriverSlotRecords[0], 5.6, 1.2);
    FillDriverImpedance(*DriverSlotRecords[2], 6.2, 0.4);
    FillDriverImpedance(*DriverSlotRecords[3], 4.8, 0.05);
    FillSystemDriver(*DriverSlotRecords[0], 35.0);
    FillSystemDriver(*DriverSlotRecords[2], 300.0);
    FillSystemDriver(*DriverSlotRecords[3], 1200.0);
    PlaceThreeWayWithDrivers();
    BuildComponentLabels();
    const float heights_mm[3] = {200.0f, 400.0f, 550.0f};
    for (int32_t k = 0; k < 3; ++k) {
      SlotPlacementOf(k)->x = 250.0f;
      SlotPlacementOf(k)->y = heights_mm[k];
    }
    SetPistonSegments(0);
    SystemDisableHistory = 1;
    plat::ChooseMenuItem(FrameWindow, cmd::kCadSchematicEditor);
    plat::PumpMessages();
    plat::ChooseMenuItem(FrameWindow, cmd::kSystemFrequencyTimeDomain);
    plat::PumpMessages();
    plat::SelectRow(WindowHandle(kWinSystemPlotControl), kContainerTabControlId, 1);
    plat::PumpMessages();
  }
  const plat::Hwnd page = TabContainerPage[kTabSystemPlotControl];
  plat::SelectRow(page, kFreqPlotMode, mode);
  if (plat::IsDlgButtonChecked(page, kFreqMultiplot)) plat::PressButton(page, kFreqMultiplot);
  plat::ClearMessageBoxRecord();
  return page;
}

// The page in mode range(0), the front 3-D view open when range(1) is 1 and closed when 0.
plat::Hwnd PolarPage(const benchmark::State& state) {
  const plat::Hwnd page = FrequencyPage(static_cast<int32_t>(state.range(0)));
  const plat::Hwnd rotation = WindowHandle(kWinFrontRotation);
  if (state.range(1) == 0 && rotation != nullptr) plat::DestroyWindow(rotation);
  if (state.range(1) == 1 && rotation == nullptr)
    plat::ChooseMenuItem(FrameWindow, cmd::kFrontPanelLayout);
  plat::PumpMessages();
  return page;
}

// Modes 1 and 4, the front 3-D view closed and open; timed by hand, in milliseconds.
void PolarRuns(benchmark::internal::Benchmark* b) {
  for (const int64_t mode : {kPlotHorizontalMeasured, kPlotOffAxisFiltered})
    for (const int64_t rotation : {0, 1}) b->Args({mode, rotation});
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Arguments: the plot mode; 1 with the "Front 3D Rotation" window open, 0 with it closed.
void PolarSetBesideOneResponse(benchmark::State& state) {
  PolarPage(state);
  if (GeneratePolarSet(true) != 1) state.SkipWithError("generation refused");
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {}, [] { benchmark::DoNotOptimize(GeneratePolarSet(true)); },
        [] {
          const int32_t mode = ResponsePlotMode;
          ResponsePlotMode = kPlotHorizontalMeasured;
          benchmark::DoNotOptimize(SolveSystemResponse(1));
          ResponsePlotMode = mode;
        });
  }
  timing.Report(state);
}
BENCHMARK(PolarSetBesideOneResponse)
    ->Apply(PolarRuns);

// "Generate H-Polar Plots" as the user runs it: the page's button pressed with the Horizontal
// Polar Plots window open (and the front 3-D view open when range(1) is 1), the messages pumped
// until every window has painted; beside the bare solves of the same run in the same iteration
// (library_us: the drivers divided as the sweep does, 37 response solves on the swept angle, the
// solve at the restored listening point). The ratio is what the windows and stores add.
void PolarGenerationBesideItsSolves(benchmark::State& state) {
  const plat::Hwnd page = PolarPage(state);
  if (GeneratePolarSet(true) != 1) state.SkipWithError("generation refused");
  plat::PumpMessages();
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [page] {
          plat::PressButton(page, kSystemGenerateHorizontal);
          plat::PumpMessages();
        },
        [] {
          {
            ListeningSweepGuard geometry(SweepDividesDrivers());
            for (int32_t k = 0; k < 37; ++k) {
              ListeningHorizontal() = 5 * k;
              benchmark::DoNotOptimize(SolveSystemResponse(0));
            }
            geometry.RestorePoint();
            benchmark::DoNotOptimize(SolveSystemResponse(1));
          }
        });
  }
  if (!plat::ShownMessageBoxes().empty()) state.SkipWithError("a message was shown");
  timing.Report(state);
}
BENCHMARK(PolarGenerationBesideItsSolves)
    ->Apply(PolarRuns);

void TweakScrollStep(benchmark::State& state) {
  const plat::Hwnd page = FrequencyPage(kPlotHorizontalMeasured);
  const bool zoom = state.range(0) == 1;
  if (plat::IsDlgButtonChecked(page, kFreqZoomShow) != zoom) plat::PressButton(page, kFreqZoomShow);
  plat::PumpMessages();
  plat::SelectRow(page, kFreqTweakList, 0);
  const plat::LParam bar = reinterpret_cast<plat::LParam>(plat::GetDlgItem(page, kFreqTweakScroll));
  int32_t percent = 100;
  for (auto _ : state) {
    percent = percent == 100 ? 101 : 100;
    plat::SendMessage(page, plat::Msg::HScroll,
                      plat::MakeWParam(plat::kScrollThumbPosition, percent), bar);
  }
  if (!plat::ShownMessageBoxes().empty()) state.SkipWithError("a solve refused");
}
BENCHMARK(TweakScrollStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char pattern[] = "/tmp/kv_sysplot_bench_XXXXXX";
  if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) return 1;
  plat::StartApplication(argc, argv);
  plat::SetTestMode(true);  // message boxes take their default button
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Teardown();
  plat::StopApplication();
  std::filesystem::remove_all(pattern);
  return 0;
}
