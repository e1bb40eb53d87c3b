// The stores of the impulse set and its processing without the program's screens: the global
// and measurement stores, default settings, a page window that owns the boxes, and the
// frequency grid of the system range 5 Hz .. 100 kHz.
#pragma once

#include <gtest/gtest.h>

#include "data/driver_plot_mapping.h"
#include "directivity/processing/turntable_ir_file.h"
#include "directivity/processing/turntable_link.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/side_files_state.h"

namespace kv::testing {

class TurntableSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::uitest::ResetUiRecords();
    plat::ClearFileDialogRecord();
    ASSERT_EQ(AllocateGlobalBuffers(), 0);
    ASSERT_EQ(AllocateMeasurementBuffers(), 0);
    InitPreferenceWorkingValues();
    MlsSettings = MlsAcquisitionSettings{};
    ImpulseViewState = ImpulseView{};
    SmoothingSpan = SmoothingSpanOf(MlsSettings.smoothing);
    ResetTurntableState();
    TurntableUseForCad = 1;
    CtaDisplaySource = 0;
    for (int32_t& r : CurveRings) r = 0;
    static bool registered = false;
    if (!registered) {
      plat::WindowClass wc;
      wc.name = "TurntableSetTestPage";
      wc.proc = plat::DefWindowProc;
      ASSERT_TRUE(plat::RegisterClass(wc));
      registered = true;
    }
    page_ = plat::CreateWindow("TurntableSetTestPage", "page", 0, 0, 0, 100, 100, nullptr);
    ASSERT_NE(page_, nullptr);
    FrequencyRangeCodes[0] = 2;
    FrequencyRangeCodes[1] = 7;
    ComputeDriverPlotFrequencyGrid(2, 7, 830, FrequencyGrid, FrequencyGridColumns);
  }
  void TearDown() override {
    if (page_ != nullptr) plat::DestroyWindow(page_);
    FreeGlobalBuffers();
  }

  plat::Hwnd page_ = nullptr;
};

}  // namespace kv::testing
