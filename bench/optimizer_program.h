// The started program the crossover optimizer's benchmarks draw in: the 3-way of
// crossover_network.h with its drivers, the "CAD Optimizer" and schematic windows open, a page
// with the value list.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/shutdown.h"
#include "app/startup.h"
#include "bench/crossover_network.h"
#include "crossover/schematic/component_value_list.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv::bench_optimizer {

using namespace kv::bench_network;

constexpr std::array<plat::ControlDef, 1> kBenchListControls = {
    {{plat::ControlKind::Static, kComponentValueListStatic, "", 4, 4, 100, 90}}};
constexpr plat::DialogTemplate kBenchListPage = {
    "OptimizerPlotBenchPage", "Value list",      10, 10, 120, 110, "", 8,
    plat::kDlgVisible,        kBenchListControls};

inline plat::LResult BenchListPageProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

// The program started once with "Filter/Crossover Optimizer" chosen (schematic and plot windows
// open), the 3-way with its drivers (and 1 Mohm resistors across its input until `symbols`
// elements have a symbol), its values in the working copy, a flat target over the whole grid and
// ten values picked. Returns the value-list window of a page made for it.
inline plat::Hwnd StartedThreeWay(int32_t symbols_wanted) {
  static plat::Hwnd list = nullptr;
  if (list != nullptr) return list;
  StartKelvanora(plat::kShowNormal);
  plat::PumpMessages();
  plat::ChooseMenuItem(FrameWindow, cmd::kCrossoverOptimizer);
  plat::PumpMessages();
  ClearCad();
  FillDriverImpedance(*DriverSlotRecords[0], 5.6, 1.2);
  FillDriverImpedance(*DriverSlotRecords[2], 6.2, 0.4);
  FillDriverImpedance(*DriverSlotRecords[3], 4.8, 0.05);
  FillDriverResponse(*DriverSlotRecords[0], 35.0);
  FillDriverResponse(*DriverSlotRecords[2], 300.0);
  FillDriverResponse(*DriverSlotRecords[3], 1200.0);
  PlaceThreeWayWithDrivers();
  int32_t symbols = 0;
  for (int32_t e = 0; e < CadElementCount; e++)
    symbols += CadElements[e]->type != kCadInput && CadElements[e]->type != kCadGround;
  while (symbols < symbols_wanted) {
    Add(kCadResistorV, 1, 0, 1.0e6f);
    symbols++;
  }
  for (int32_t e = 0; e < CadElementCount; e++) {
    CadElements[e]->pin1_x = 40 + 60 * (e % 10);
    CadElements[e]->pin1_y = 40 + 80 * (e / 10);
  }
  const int32_t numbers = BuildComponentLabels();
  int32_t picked = 0;
  for (int32_t s = 0; s < numbers; s++) {
    if (ComponentOptimizeFlags[s] == kOptimizeFixed) continue;
    ComponentOptimizeFlags[s] = picked < 10 ? kOptimizeOn : kOptimizeOff;
    picked++;
  }
  for (int32_t i = 0; i < kCadMaxElements; i++)
    std::memcpy(OptimizerValueRecords[i], CadValueRecords[i], sizeof(CadValueRecord));
  for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = 0.0f;
  OptimizerWords.optimizeStart = 0;
  OptimizerWords.optimizeEnd = kGridPoints - 1;
  ResponsePlotMode = kPlotHorizontalMeasured;
  PlotControlOptions.disable_history = 1;
  const plat::Hwnd page = plat::CreateDialog(kBenchListPage, FrameWindow, BenchListPageProc);
  list = MakeComponentValueListWindow(page, kComponentValueListStatic);
  return list;
}

// The benchmarks' main: the application offscreen in a folder of its own, message boxes taking
// their default button, the program ended after the benchmarks.
inline int RunInStartedProgram(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char pattern[] = "/tmp/kv_optimizer_bench_XXXXXX";
  if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) return 1;
  plat::StartApplication(argc, argv);
  plat::SetTestMode(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Teardown();
  plat::StopApplication();
  std::filesystem::remove_all(pattern);
  return 0;
}

}  // namespace kv::bench_optimizer
