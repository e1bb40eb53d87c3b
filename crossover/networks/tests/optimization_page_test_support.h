// The started program on the crossover optimizer's "Optimization" page, for the page's tests:
// menu 804, the tab clicked, presses and the messages shown, with the optimizer's settings, words
// and the impedance texts of the design at their start values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "crossover/networks/cad_optimization_main_page.h"
#include "crossover/networks/cad_optimizer_run.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/optimizer/optimizer_evaluation.h"
#include "crossover/optimizer/optimizer_packing.h"
#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "crossover/plots/cad_optimizer_plot.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/zoom_grid.h"
#include "data/optimizer_target_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_opt_targets.h"
#include "resources/dialog_cad_optimization_main.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv::optimization_page_test {

class OptimizationPage : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", KV_TEMPLATE_DIR);
    SetDefaultOptimizerTargetSettings();
    SetDefaultOptimizerWords();
    OptimizerSettings = OptimizerSettingsRecord{};
    // No search since the start: the page's progress line reads the last search's words.
    OptimizerState& search = SharedOptimizerState();
    search.error = search.best = 0.0f;
    search.variables = search.count = 0;
    ResponsePlotMode = kPlotHorizontalMeasured;
    // The impedance texts as a new design has them (the page takes them from the design).
    CopyFieldText(WorkingDesign.optimizer_target_texts[10], "4.0");
    CopyFieldText(WorkingDesign.optimizer_text_b, "6.0");
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }
  void TearDown() override {
    plat::ClearFileDialogRecord();
    CadProgramTest::TearDown();
  }

  // Menu 804, then the "Optimization" tab as the user clicks it.
  plat::Hwnd OpenPage() {
    Choose(cmd::kCrossoverOptimizer);
    EXPECT_NE(WindowHandle(kWinCadOptimizer), nullptr);
    return ClickTab(1);
  }
  static plat::Hwnd ClickTab(int32_t tab) {
    EXPECT_TRUE(plat::SelectRow(WindowHandle(kWinOptimization), kContainerTabControlId, tab));
    plat::PumpMessages();
    return CurrentTabPage;
  }
  static void Press(plat::Hwnd page, int32_t id) {
    ASSERT_TRUE(plat::PressButton(page, id)) << id;
    plat::PumpMessages();
  }
  static std::vector<std::string> Shown() {
    return plat::ShownMessageTexts();
  }
  static bool Highlighted(plat::Hwnd page, int32_t row) {
    return plat::ListGetSel(page, kOptMainComponentList, row);
  }
};

}  // namespace kv::optimization_page_test
