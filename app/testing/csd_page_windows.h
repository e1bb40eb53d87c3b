// The measurement control's decay page and the five windows it works on, opened as a user opens
// them ("Measurement Systems" from the menu, then a click on the control's "CSD" tab), with what
// the tests on either screen size read of them: their frames, the area they cover of one another
// and of the control, and the texts each plot paints.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/testing/text_fit.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv::testing {

// The windows in the order the page's helpers name them: the impulse response the page previews
// in, the waterfall, the tone burst and the two spectrograms; with the title each plot paints
// and the unit at the end of its horizontal axis.
struct CsdPageWindow {
  int32_t id;
  const char* plotTitle;
  const char* axisUnit;
};
inline constexpr std::array<CsdPageWindow, 5> kCsdPageWindows{{
    {kWinMlsImpulseResponse, "Impulse Response vs. Time", "ms"},
    {kWinCsdFrequencyDomain, "Cumulative Spectrum vs. Frequency", "Hz"},
    {kWinCsdToneBurst, "ToneBurst Response vs. Time", "ms"},
    {kWinSpectrogram, "STFT Spectrum vs. Frequency", "Hz"},
    {kWinWaveletSpectrogram, "Wavelets Analysis vs. Frequency", "Hz"},
}};
inline constexpr int32_t kMlsTab = 0;
inline constexpr int32_t kCsdTab = 4;

// Clicks tab `index` of the measurement control.
inline void ClickMeasurementTab(int32_t index) {
  const plat::Hwnd tabs = TabContainerControl[kTabMlsControl];
  ASSERT_NE(tabs, nullptr);
  ASSERT_TRUE(plat::SelectRow(plat::GetParent(tabs), plat::GetDlgCtrlId(tabs), index));
  plat::PumpMessages();
}

// "Measurement Systems" chosen from the menu bar, then the "CSD" tab clicked.
inline void OpenCsdPage() {
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kMeasurementSystems));
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(kWinTabMlsControl));
  ClickMeasurementTab(kCsdTab);
  for (const CsdPageWindow& w : kCsdPageWindows) ASSERT_TRUE(IsOpen(w.id)) << w.plotTitle;
}

inline plat::Rect OnScreen(int32_t id) {
  return IsChildWindowId(id) ? ChildScreenRect(id) : plat::GetWindowRect(WindowHandle(id));
}

inline std::string Describe(const plat::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// The area in px^2 the five windows cover of one another and the control covers of them.
inline int64_t CsdWindowsHidden() {
  const plat::Rect control = OnScreen(kWinTabMlsControl);
  int64_t hidden = 0;
  for (size_t a = 0; a < kCsdPageWindows.size(); ++a) {
    const plat::Rect r = OnScreen(kCsdPageWindows[a].id);
    hidden += plat::OverlapArea(r, control);
    for (size_t b = a + 1; b < kCsdPageWindows.size(); ++b)
      hidden += plat::OverlapArea(r, OnScreen(kCsdPageWindows[b].id));
  }
  return hidden;
}

// Each window lies inside the frame's client area as far as the screen shows it, below the menu
// bar.
inline void ExpectCsdWindowsInsideTheWorkArea(const char* screen) {
  const plat::Rect frame = FrameClientOnScreen();
  const plat::Rect work = plat::VisibleArea(WindowHandle(kWinTabMlsControl));
  const plat::Rect room{std::max(frame.left, work.left), std::max(frame.top, work.top),
                        std::min(frame.right, work.right), std::min(frame.bottom, work.bottom)};
  for (const CsdPageWindow& w : kCsdPageWindows) {
    const plat::Rect r = OnScreen(w.id);
    EXPECT_TRUE(r.left >= room.left && r.top >= room.top && r.right <= room.right &&
                r.bottom <= room.bottom)
        << screen << ": \"" << w.plotTitle << "\" at " << Describe(r) << " outside "
        << Describe(room);
  }
}

// Each plot, painted at the size its window stands at, writes its title whole and its texts
// and the unit of its horizontal axis, all inside the window and none running into another.
inline void ExpectCsdPlotsReadable(const char* screen) {
  for (const CsdPageWindow& w : kCsdPageWindows) {
    const plat::Hwnd window = WindowHandle(w.id);
    const std::string where = std::string(screen) + ", " + w.plotTitle;
    plat::text_fit::ExpectTextsFit(window, where);
    const std::vector<plat::Dc::TracedText> texts = plat::text_fit::TextsOfPaint(window);
    for (const char* text : {w.plotTitle, w.axisUnit}) {
      const bool written =
          std::any_of(texts.begin(), texts.end(),
                      [&](const plat::Dc::TracedText& t) { return t.text == text; });
      EXPECT_TRUE(written) << where << ": \"" << text << "\" not written";
    }
  }
}

}  // namespace kv::testing
