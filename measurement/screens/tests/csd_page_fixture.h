// The decay page in the running program: the measurement screen opened
// through its menu command, an MLS run of the virtual device's "resonance"
// preset, the "CSD" tab, and the helpers that read the painted windows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "measurement/processing/csd_decay.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/csd_waterfall.h"
#include "measurement/screens/impulse_window.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

constexpr int32_t kCsdTab = 4;

class CsdPageTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    plat::ClearMessageBoxRecord();
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    CsdSettings = CsdPageSettings{};
    OpenMeasurementScreen();
  }
  void TearDown() override {
    AbandonMlsRun();
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    StartedProgram::TearDown();
  }
  void OpenMeasurementScreen() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kMeasurementSystems));
    plat::PumpMessages();
    ASSERT_NE(MeasurementTabPage, nullptr);
  }
  void RunResonance() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
    plat::PumpMessages();
    plat::Hwnd prefs = WindowHandle(kWinSystemPreferences);
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(plat::SelectRow(prefs, kIdInputDeviceList, plat::VirtualLoopbackInDevice()));
    ASSERT_TRUE(plat::SelectRow(prefs, kIdOutputDeviceList, plat::VirtualLoopbackOutDevice()));
    plat::SendMessage(prefs, plat::Msg::Close, 0, 0);
    plat::PumpMessages();
    OpenMeasurementScreen();
    plat::VirtualDutSettings dut;
    ASSERT_TRUE(plat::VirtualDutPreset("resonance", &dut));
    plat::SetVirtualDutSettings(dut);
    ASSERT_TRUE(plat::PressButton(MeasurementTabPage, 10102));  // "Run MLS"
    ASSERT_TRUE(plat::uitest::PumpUntil([] { return !MlsRunUnderWay() && !MlsDeviceBusy(); }, 300000));
    ASSERT_NE(MlsRun.inPeakIndex, 0);
  }
  plat::Hwnd ShowCsdTab() {
    plat::Hwnd tabs = TabContainerControl[kTabMlsControl];
    EXPECT_NE(tabs, nullptr);
    EXPECT_TRUE(plat::SelectRow(plat::GetParent(tabs), plat::GetDlgCtrlId(tabs), kCsdTab));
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
  plat::Colour PixelOf(plat::Hwnd w, int32_t x, int32_t y) {
    plat::Dc* dc = plat::GetDc(w);
    const plat::Colour c = dc->GetPixel(x, y);
    plat::ReleaseDc(w, dc);
    return c;
  }
  // Paints "CSD Frequency Domain" and returns its view as the painter sees it.
  CsdWaterfallView PaintedView() {
    plat::Hwnd w = WindowHandle(kWinCsdFrequencyDomain);
    plat::InvalidateWindow(w, true);
    plat::UpdateWindow(w);
    const ClientSize size = ChildClientSize[kWinCsdFrequencyDomain];
    return CurrentCsdWaterfallView(size.width, size.height);
  }
  // The y of a displayed point of slice s (levels or the difference), clamped, shifted.
  static double SliceY(const CsdWaterfallView& v, double storedOrDifference, int32_t s) {
    const double u = (v.height - 40) / 18.0;
    const double R = v.resolution > 0 ? v.resolution : 1;
    const double y = v.mode == kCsdShowDifference
                         ? 25 + 5 * u - (u / R) * storedOrDifference
                         : 25 + 2 * u + (u / R) * (v.centre - 90.0 - storedOrDifference);
    return std::clamp(y, 25.0, 25 + 11 * u) + s * u / 6;
  }
  static double Column(const CsdWaterfallView& v, int32_t j) {
    return 80.0 + (j + 1) * (v.width - 125.0) / 750.0;
  }
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : plat::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
};

}  // namespace kv
