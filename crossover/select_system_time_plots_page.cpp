// The system Time page: the system's frequency-route response and Test curve into the "System
// Time Domain" window, the plot mode, the test frequency and "Clear" of that window.
#include "crossover/select_system_time_plots_page.h"

#include <cstring>

#include "app/shell/frame.h"
#include "app/shell/print_capture.h"
#include "app/shell/window_handles.h"
#include "crossover/cad_freq_plots_page.h"
#include "crossover/cad_plot_settings.h"
#include "crossover/crossover_view_painter.h"
#include "crossover/select_time_plots_page.h"
#include "crossover/time_curves.h"
#include "crossover/time_response.h"
#include "crossover/value_stepping.h"
#include "data/record_text.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "resources/dialog_time_pages.h"

namespace kv {

namespace {

constexpr int32_t kTestFrequencyChars = 9;

plat::Hwnd TimeWindow() {
  const plat::Hwnd window = WindowHandle(kWinSystemTimeDomain);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}

void Repaint() {
  if (const plat::Hwnd window = TimeWindow()) plat::InvalidateWindow(window);
}

void Warn(const char* text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

bool Allowed() {
  if (ResponsePlotMode == kPlotAnsiSoundPower || ResponsePlotMode == kPlotAnsiListenWindow) {
    Warn(kTimeScalarModes);
    return false;
  }
  const int32_t g = TimeScaleFactor();
  if (g < 1 || g > 10) {
    Warn(kTimeScaleTo10);
    return false;
  }
  return true;
}

void Command(plat::Hwnd page, int32_t id) {
  switch (id) {
    case kTimeSystem:
      if (!Allowed()) return;
      {
        // A failed run writes nothing; its slot keeps the flag it had rather than showing a stale
        // or empty curve as the result.
        float& visible =
            SystemTimeCurve(TimeRingPosition(TimeRingIndices.system_fft))[kTimeVisibleWord];
        const float before = visible;
        visible = 1.0f;
        if (ComputeSystemTimeResponse() != 0) visible = before;
        Repaint();
        return;
      }
    case kTimeTestPulse:
      if (!Allowed()) return;
      SystemTimeCurve(kSystemTestSlot)[kTimeVisibleWord] = 1.0f;
      BuildSystemTimeStimulus();
      Repaint();
      return;
    case kTimeClearScreen:
      if (TimeWindow() == nullptr) return;
      TimeRingIndices.system_fft = 0;
      for (int32_t s = 0; s <= kSystemTestSlot; s++)
        std::memset(SystemTimeCurve(s), 0, sizeof(float) * (kTimeVisibleWord + 1));
      Repaint();
      return;
    case kTimeTestFrequency: {
      plat::EnableDlgItem(page, id, true);
      char text[kTestFrequencyChars + 1] = {};
      plat::GetDlgItemText(page, id, text, sizeof text);
      CopyFieldText(TimeDomainSettings.test_frequency, text);
      return;
    }
    case kTimePlotMode: {
      const int32_t mode = plat::ComboGetCurSel(page, id);
      if (mode >= 0 && mode < kPlotModeCount) ResponsePlotMode = mode;
      return;
    }
    case kTimeSelectScales:
      RunCadScalesDialog(FrameWindow);
      Repaint();
      return;
    case kTimePrint:
      if (FrameWindow != nullptr && plat::IsWindow(FrameWindow))
        PrintWindowCapture(FrameWindow, page);
      return;
    default:
      return;
  }
}

}  // namespace

plat::LResult SelectSystemTimePlots(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                    plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      for (int32_t mode = 0; mode < kPlotModeCount; mode++)
        plat::ComboAddString(page, kTimePlotMode, PlotModeText(mode));
      plat::ComboSetCurSel(page, kTimePlotMode, ResponsePlotMode);
      plat::SetDlgItemText(page, kTimeTestFrequency, TimeDomainSettings.test_frequency);
      return 1;
    case plat::Msg::Command:
      if (ValueEditsSubclassed()) return 0;
      if (SystemTimeCurves == nullptr) return 0;
      Command(page, static_cast<int32_t>(wParam & 0xFFFF));
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
