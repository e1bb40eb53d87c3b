// The sweep page in the running program: the measurement screen opened through its menu command
// with the virtual loopback as the devices, then its "ESS" tab; a run left going is abandoned.
#pragma once

#include <gtest/gtest.h>

#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "store/preferences.h"

namespace kv {

class EssScreenTest : public MeasurementScreenTest {
 protected:
  bool OpensScreenAtStart() const override { return false; }
  void ResetPageSettings() override {
    Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
    Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
    EssSettings = EssAcquisitionSettings{};
    EssRun = EssRunState{};
    // The MLS page's settings the sweep page shares (the window) and the ring positions the
    // curves are filed at, as a start leaves them: earlier cases of the program move them.
    MlsSettings = MlsAcquisitionSettings{};
    ImpulseViewState = ImpulseView{};
    for (int32_t& r : CurveRings) r = 0;
  }
  void TearDown() override {
    AbandonEssRun();
    FailEssWorkBlocksForTest = false;
    MeasurementScreenTest::TearDown();
  }

  // The measurement screen from its menu command, then its "ESS" tab.
  void OpenEssPage() {
    ASSERT_NO_FATAL_FAILURE(OpenMeasurementScreen());
    plat::Hwnd container = WindowHandle(kWinTabMlsControl);
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, 1));
    plat::PumpMessages();
    page_ = MeasurementTabPage;
    ASSERT_NE(page_, nullptr);
    ASSERT_EQ(plat::GetDlgItemText(page_, 10102), "Run ESS");
  }

  // The page with the virtual device set to `preset`, recording 24-bit words.
  void OpenEssPageOn(const char* preset) {
    plat::VirtualDutSettings device;
    ASSERT_TRUE(plat::VirtualDutPreset(preset, &device));
    plat::SetVirtualDutSettings(device);
    Preferences.sampleWidth = 1;
    OpenEssPage();
  }
};

}  // namespace kv
