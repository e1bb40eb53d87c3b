// The sweep page in the running program: the measurement screen opened through its menu command
// with the virtual loopback as the devices, then its "ESS" tab; a run left going is abandoned.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "platform/testing/ui_test_support.h"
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

  // The program ended as the user ends it (the exit writes the preferences file), `edit`
  // applied to that file's bytes, and the program started again on the file with nothing of the
  // run before kept in memory but through it. Returns what start-up said.
  std::vector<std::string> RestartOnEditedPreferences(
      const std::function<void(std::vector<char>& file)>& edit) {
    plat::QueueMessageBoxAnswer(plat::kAnswerYes);
    EXPECT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kExit));
    Stop();
    std::ifstream in(PreferencesPath(), std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    EXPECT_EQ(file.size(), sizeof(PreferencesRecord));
    if (file.size() == sizeof(PreferencesRecord)) edit(file);
    std::ofstream(PreferencesPath(), std::ios::binary)
        .write(file.data(), std::streamsize(file.size()));
    InitPreferenceWorkingValues();
    plat::ClearMessageBoxRecord();
    Start();
    std::vector<std::string> said = Messages();
    plat::ClearMessageBoxRecord();
    return said;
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

  // Tab `tab` of the measurement container (0 the MLS page, 1 the sweep page) at 48 kHz (or
  // 96 kHz) and 65,536 points (the MLS page's "65535"), no smoothing, output level 10 %.
  void ShowTab(int32_t tab, bool at96kHz = false) {
    ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinTabMlsControl), kContainerTabControlId, tab));
    plat::PumpMessages();
    page_ = MeasurementTabPage;
    ASSERT_TRUE(plat::SelectRow(page_, 10120, (tab == 0 ? 5 : 1) + (at96kHz ? 1 : 0)));
    ASSERT_TRUE(plat::SelectRow(page_, 10144, tab == 0 ? 3 : 0));
    ASSERT_TRUE(plat::SelectRow(page_, 10158, 5));  // "None"
    ASSERT_TRUE(plat::DragSlider(page_, 10125, 10));
  }
  // The screen opened on the identity device, recording 24-bit words, then tab `tab` as
  // ShowTab leaves it.
  void OpenOnIdentity(int32_t tab, bool at96kHz = false) {
    Preferences.sampleWidth = 1;
    ASSERT_NO_FATAL_FAILURE(OpenEssPage());
    plat::VirtualDutSettings device;
    ASSERT_TRUE(plat::VirtualDutPreset("identity", &device));
    plat::SetVirtualDutSettings(device);
    ASSERT_NO_FATAL_FAILURE(ShowTab(tab, at96kHz));
  }
  // The page's run of the identity delayed by `delay` samples, waited for.
  void RunIdentity(int32_t tab, int32_t delay = 0, bool at96kHz = false) {
    plat::VirtualDutSettings device;
    ASSERT_TRUE(plat::VirtualDutPreset("identity", &device));
    device.delaySamples = delay;
    plat::SetVirtualDutSettings(device);
    ASSERT_NO_FATAL_FAILURE(ShowTab(tab, at96kHz));
    ASSERT_TRUE(Press(10102));
    if (tab == 0)
      ASSERT_TRUE(WaitForRun());
    else
      ASSERT_TRUE(plat::uitest::PumpUntil([] { return EssRun.busy == 0 && !EssRunUnderWay(); },
                                          120000));
  }
};

}  // namespace kv
