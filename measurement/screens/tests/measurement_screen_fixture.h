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

#include "app/testing/fresh_values.h"
#include "app/testing/startup_fixture.h"
#include "measurement/processing/blcas_capture.h"
#include "measurement/processing/blcas_fit.h"
#include "measurement/processing/blcas_model.h"
#include "measurement/processing/calibration_curves.h"
#include "measurement/processing/calibration_text.h"
#include "measurement/processing/cepstrum.h"
#include "measurement/processing/csd_decay.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/hbt_transform.h"
#include "measurement/processing/last_measurement_flags.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_files.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/rlc_fit.h"
#include "measurement/processing/rt60.h"
#include "measurement/processing/sweep_range.h"
#include "measurement/processing/ts_analysis.h"
#include "measurement/processing/volterra_fit.h"
#include "measurement/processing/volterra_model.h"
#include "measurement/processing/volterra_sweep.h"
#include "measurement/screens/cepstrum_plots.h"
#include "measurement/screens/frequency_pages.h"
#include "measurement/screens/process_page.h"
#include "measurement/screens/reflection_page.h"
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
#include "platform/testing/file_bytes.h"

namespace kv {

// The measurement screens' program-wide values that no start sets: the pages' settings and
// texts, the runs' states, the curve rings and the copy buffers' count, the fits' results, the
// files' paths. The start allocates the curve slots, the impulse channels and the records afresh.
inline std::vector<testing::FreshValue> MeasurementFreshValues() {
  using testing::Fresh;
  return {Fresh(CurveRings),        Fresh(CopiedCurveCount),     Fresh(MlsSelectedCurve),
          Fresh(MlsMergeBuffers),   Fresh(LastResultKind),       Fresh(LastMeasurementWasSpl),
          Fresh(LastMeasurementWasImpedance),                    Fresh(MlsSettings),
          Fresh(MlsSettingsLoaded), Fresh(ImpulseViewState),     Fresh(SmoothingSpan),
          Fresh(MlsRun),            Fresh(AcquisitionSource),    Fresh(EssSettings),
          Fresh(EssRun),            Fresh(CsdSettings),          Fresh(CepstrumSettings),
          Fresh(CepstrumEditState), Fresh(Rt60Settings),         Fresh(Rt60Results),
          Fresh(RlcFit),            Fresh(PostProcessTexts),     Fresh(ProcessPageTexts),
          Fresh(ReflectionTexts),   Fresh(AsciiFormat),          Fresh(CalibrationFilterSettings),
          Fresh(ImpulseFilePath),   Fresh(SettingsFilePath),     Fresh(SweepFromText),
          Fresh(SweepToText),       Fresh(SweepStartIndex),      Fresh(SweepCurrentIndex),
          Fresh(SweepStopIndex),    Fresh(SplScaleMode),         Fresh(TsBoxResults),
          Fresh(TsFreeAirImpedance), Fresh(TsModifiedImpedance), Fresh(TsFilledBoxImpedance),
          Fresh(TsFitTarget),       Fresh(TsModelImpedance),     Fresh(VolterraTonePhase),
          Fresh(VolterraRecordCounter), Fresh(BlCasFitRangeHits), Fresh(BlCasTonePhase),
          Fresh(BlcCaptureImage),   Fresh(VolterraFit),
          Fresh(SaidMatchedFilterTrustNote)};
}
inline testing::FreshValues* const MeasurementFresh =
    testing::KeepFreshValues(&MeasurementFreshValues);

class MeasurementScreenTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    // The values a new process holds, before the start as in a new process.
    MeasurementFresh->Restore();
    Start();
    plat::ClearMessageBoxRecord();
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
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
    return plat::ShownMessageTexts();
  }
  // The current driver record as bytes, to compare a record before and after.
  // A vector when kept, compared in place (plat::testing::BytesView).
  static plat::testing::BytesView DriverBytes() {
    return plat::testing::BytesView(*CurrentDriverRecord);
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
