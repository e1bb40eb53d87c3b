// The "MLS Frequency Domain" window of the measurement screen in the running program: the
// fixture that opens it with the page's settings as a start leaves them, and the one that
// writes flat curves into its slots for the bookkeeping and read-out tables.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/frequency_pages.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {

class MlsFrequencyWindowTest : public MeasurementScreenTest {
 protected:
  // The page's settings and the ring positions these cases read (slot 0 holds the first
  // conversion), as a start leaves them: earlier cases of the program move them.
  void ResetPageSettings() override {
    MlsSettings = MlsAcquisitionSettings{};
    ImpulseViewState = ImpulseView{};
    for (int32_t& r : CurveRings) r = 0;
  }
  // A click on tab `index` of the window's tab control; the page shown then.
  plat::Hwnd ShowTab(int32_t index) {
    plat::Hwnd tabs = TabHostControl[kWinMlsFrequencyDomain];
    EXPECT_TRUE(plat::SelectRow(plat::GetParent(tabs), plat::GetDlgCtrlId(tabs), index));
    plat::PumpMessages();
    return TabHostPage[kWinMlsFrequencyDomain];
  }
  static plat::Colour PenColour(const float* record) {
    return plat::Rgb(uint32_t(record[751]), uint32_t(record[752]), uint32_t(record[753]));
  }
  std::string Title() { return plat::GetWindowText(WindowHandle(kWinMlsFrequencyDomain)); }
  int32_t W() const { return TabPlotArea[kWinMlsFrequencyDomain].width; }
  int32_t H() const { return TabPlotArea[kWinMlsFrequencyDomain].height; }
};

class MlsPagesTable : public MlsFrequencyWindowTest {
 protected:
  void SetUp() override {
    MlsFrequencyWindowTest::SetUp();
    ClearMeasuredCurves();
    for (int32_t k = 0; k < 20; ++k) std::fill_n(CurveSlot(105 + k), kCurveSlotWords, 0.0f);
    CopiedCurveCount = 0;
    LastResultKind = 1;
    std::fill(std::begin(MlsSelectedCurve), std::end(MlsSelectedCurve), 0);
    ShowTab(0);
    plat::UpdateWindow(TabHostPage[kWinMlsFrequencyDomain]);  // the grid for this size
  }
  // A flat curve of `value` into the group's next ring record.
  void Flat(CurveGroup group, float value) {
    float v[750];
    std::fill_n(v, 750, value);
    StoreRingResult(group, v, nullptr, CurvePenEntry(0));
  }
  void Click(plat::Hwnd page, int32_t j, int32_t y) {
    plat::SendMessage(page, plat::Msg::LButtonDown, 0, plat::MakeLParam(MlsPointColumn(j, W()), y));
  }
};

}  // namespace kv
