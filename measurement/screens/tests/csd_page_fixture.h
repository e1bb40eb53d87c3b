// The decay page in the running program: the measurement screen opened
// through its menu command, an MLS run of the virtual device's "resonance"
// preset, the "CSD" tab, and the helpers that read the painted windows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "measurement/processing/csd_decay.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/csd_waterfall.h"
#include "measurement/screens/impulse_window.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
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

// A refusal's range "(<low>-<high> Hz)" between two points of the frequency grid, each end
// named with the fewest digits (six at least) that read back as that point itself.
inline std::string GridRangeText(int32_t low, int32_t high) {
  const auto end = [](float f) {
    char text[32];
    for (int digits = 6;; ++digits) {
      std::snprintf(text, sizeof text, "%.*g", digits, double(f));
      if (std::strtof(text, nullptr) == f) return std::string(text);
    }
  };
  return "(" + end(FrequencyGrid[low]) + "-" + end(FrequencyGrid[high]) + " Hz)";
}

class CsdPageTest : public MeasurementScreenTest {
 protected:
  void ResetPageSettings() override { CsdSettings = CsdPageSettings{}; }
  void RunResonance() {
    ChooseDevice("resonance");
    RunMls();
    ASSERT_NE(MlsRun.inPeakIndex, 0);
  }
  plat::Hwnd ShowCsdTab() { return ShowMeasurementTab(kCsdTab); }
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
    return plat::ShownMessageTexts();
  }
};

}  // namespace kv
