// The measurement screen in the running program: opened through its menu
// command with the virtual device under test reset and paced as fast as it
// goes, and the steps the page tests share: the virtual loopback chosen in
// the preferences, an MLS run of a named device and the wait for a run, a
// tab of the measurement container shown, a pixel read from a painted window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_cycle.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "records/driver_record.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

class MeasurementScreenTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    plat::ClearMessageBoxRecord();
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    // The start allocates the curve slots afresh; their rings start at each group's first slot
    // as in a new process (an earlier test's runs moved them on).
    std::fill(std::begin(CurveRings), std::end(CurveRings), 0);
    ResetPageSettings();
    if (OpensScreenAtStart()) OpenMeasurementScreen();
  }
  void TearDown() override {
    AbandonMlsRun();
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    StartedProgram::TearDown();
  }
  // The page's own settings as a fresh start leaves them.
  virtual void ResetPageSettings() {}
  // Whether the screen opens before each test, or only when the test opens it (after setting what
  // the screen reads as it opens).
  virtual bool OpensScreenAtStart() const { return true; }
  // The screen opened through its menu command: the page it shows and the MLS frequency window.
  void OpenMeasurementScreen() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kMeasurementSystems));
    plat::PumpMessages();
    page_ = MeasurementTabPage;
    ASSERT_NE(page_, nullptr);
    ASSERT_NE(WindowHandle(kWinMlsFrequencyDomain), nullptr);
  }
  // The virtual loopback in the preferences' device lists; the screen opened again.
  void ChooseVirtualLoopback() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
    plat::PumpMessages();
    plat::Hwnd prefs = WindowHandle(kWinSystemPreferences);
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(plat::SelectRow(prefs, kIdInputDeviceList, plat::VirtualLoopbackInDevice()));
    ASSERT_TRUE(plat::SelectRow(prefs, kIdOutputDeviceList, plat::VirtualLoopbackOutDevice()));
    plat::SendMessage(prefs, plat::Msg::Close, 0, 0);
    plat::PumpMessages();
    OpenMeasurementScreen();
  }
  // The named device under test on the virtual loopback.
  void ChooseDevice(const char* preset) {
    ChooseVirtualLoopback();
    plat::VirtualDutSettings dut;
    ASSERT_TRUE(plat::VirtualDutPreset(preset, &dut));
    plat::SetVirtualDutSettings(dut);
  }
  // Messages pumped until the run under way has ended and the device is free, within a guard
  // against a run that never ends: the 65,535-point runs through a filtering device take over a
  // minute on a loaded machine under the sanitisers.
  static bool WaitForRun(int32_t timeoutMs = 300000) {
    return plat::uitest::PumpUntil([] { return !MlsRunUnderWay() && !MlsDeviceBusy(); }, timeoutMs);
  }
  // "Run MLS" pressed and the run waited for.
  static void RunMls() {
    ASSERT_TRUE(plat::PressButton(MeasurementTabPage, 10102));  // "Run MLS"
    ASSERT_TRUE(WaitForRun());
  }
  static plat::Hwnd ShowMeasurementTab(int32_t tab) {
    plat::Hwnd tabs = TabContainerControl[kTabMlsControl];
    EXPECT_NE(tabs, nullptr);
    EXPECT_TRUE(plat::SelectRow(plat::GetParent(tabs), plat::GetDlgCtrlId(tabs), tab));
    plat::PumpMessages();
    return MeasurementTabPage;
  }
  static int32_t InPeak() {
    int32_t peak = 0;
    for (int32_t i = 0; i < 268000; ++i)
      if (std::fabs(ImpulseInChannel[i]) > std::fabs(ImpulseInChannel[peak])) peak = i;
    return peak;
  }
  static int32_t PointAt(double hz) {
    int32_t j = 0;
    while (j < 749 && FrequencyGrid[j] < hz) ++j;
    return j;
  }
  // A button of the page pressed and what it posted handled; false when the page has no such
  // button.
  bool Press(int32_t id) {
    const bool pressed = plat::PressButton(page_, id);
    plat::PumpMessages();
    return pressed;
  }
  // The texts of the message boxes shown since the record was last cleared.
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : plat::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  // The current driver record as bytes, to compare a record before and after.
  static std::vector<uint8_t> DriverBytes() {
    const auto* d = reinterpret_cast<const uint8_t*>(CurrentDriverRecord);
    return std::vector<uint8_t>(d, d + sizeof(DriverRecord));
  }
  static plat::Colour PixelOf(plat::Hwnd w, int32_t x, int32_t y) {
    plat::Dc* dc = plat::GetDc(w);
    const plat::Colour c = dc->GetPixel(x, y);
    plat::ReleaseDc(w, dc);
    return c;
  }
  // The pixel once what is invalid of the window has been painted.
  static plat::Colour PaintedPixelOf(plat::Hwnd w, int32_t x, int32_t y) {
    plat::UpdateWindow(w);
    return PixelOf(w, x, y);
  }

  plat::Hwnd page_ = nullptr;  // the page the screen showed when last opened
};

}  // namespace kv
