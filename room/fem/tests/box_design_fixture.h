// The enclosure design window as the box tests of the room solvers use it: a sealed box of a
// 25 cm driver (Fs 30 Hz, Qb 1000) with only the system SPL curve selected, the curves drawn in
// one colour; a box solved by a room model checked as drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "enclosure/screens/enclosure_curve_pages.h"
#include "enclosure/screens/enclosure_design_common.h"
#include "enclosure/screens/tests/enclosure_test_support.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/tests/enclosure_fixture.h"
#include "platform/clipboard.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::testing {

class BoxDesignTest : public StartedProgram, protected EnclosurePageInput {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    Preferences.integerSettings[kCycleColour] = 0;
    ResetBoxCurveSelections();
    ResetEnclosureDesignState();
    DriverRecord& r = *CurrentDriverRecord;
    SetDefaultScaleTexts(r);
    VentedDesign design;
    WriteVentedDesign(r, design);  // a 25 cm driver of Fs 30 Hz, Qb 1000
    int32_t* selection = r.enclosure_plot_selection;
    std::memset(selection, 0, sizeof(int32_t) * kSelectionWords);
    selection[kSelectionTypeFlags + kTypeSealed] = 1;
    selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 1;
  }

  static std::vector<float> Curve(int32_t slot) {
    const float* s = EnclosureSlot(kKindSystemSpl, slot);
    return std::vector<float>(s, s + kGridPoints);
  }

  // The system SPL of slot 0, solved by the room model `element` ("Brick Element"), is drawn:
  // the design window's title names the element and the last frequency solved, and points
  // `from`, `from + step`, ... below `to` lie on the plot in the curve's pen at the rows the
  // level scale (90 dB centre, 5 dB a division) gives. Call with ASSERT_NO_FATAL_FAILURE.
  static void ExpectSolvedCurveDrawn(const char* element, const HandGeometry& geo, int32_t from,
                                     int32_t to, int32_t step) {
    const float* curve = EnclosureSlot(kKindSystemSpl, 0);
    ASSERT_EQ(curve[kSlotVisibleWord], 1.0f);
    char title[96];
    std::snprintf(title, sizeof title, "%s,  Fr = %.2f Hz,", element,
                  double(FrequencyGrid[749]));
    EXPECT_EQ(plat::GetWindowText(WindowHandle(kWinEnclosureDesign)).rfind(title, 0), 0u)
        << plat::GetWindowText(WindowHandle(kWinEnclosureDesign));
    const plat::Colour pen =
        plat::Rgb(uint32_t(curve[751]), uint32_t(curve[752]), uint32_t(curve[753]));
    const plat::Image image = plat::CaptureClientArea(TabHostPage[kWinEnclosureDesign]);
    for (int32_t i = from; i < to; i += step) {
      const double row = 20 + 7 * geo.d() + (90 - curve[i]) * geo.d() / 5;
      EXPECT_EQ(image.Pixel(geo.X(i), geo.Y(row)), pen) << i;
    }
  }

  plat::Hwnd frame_ = nullptr;
};

}  // namespace kv::testing
