// The system Time page: the system's frequency-route response and Test curve into the "System
// Time Domain" window, the plot mode, the test frequency and "Clear" of that window.
#include "crossover/plots/select_system_time_plots_page.h"

#include <cstring>

#include "crossover/plots/cad_freq_plots_page.h"
#include "crossover/plots/select_time_plots_page.h"
#include "crossover/plots/time_curves.h"
#include "crossover/plots/time_response.h"
#include "crossover/schematic/crossover_view_painter.h"
#include "crossover/schematic/value_stepping.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/controls.h"
#include "resources/dialog_time_pages.h"
#include "shell/frame.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

plat::Hwnd TimeWindow() {
  const plat::Hwnd window = WindowHandle(kWinSystemTimeDomain);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}

void Repaint() {
  if (const plat::Hwnd window = TimeWindow()) plat::InvalidateWindow(window);
}

void CommandSelectSystemTimePlotsPage(plat::Hwnd page, int32_t id, uint32_t code) {
  if (id == kTimeTestFrequency) plat::EnableDlgItem(page, id, true);
  if (TimePageSharedCommand(page, id, code, kWinSystemTimeDomain)) return;
  switch (id) {
    case kTimeSystem:
      if (!TimeFrequencyRouteAllowed(page)) return;
      // A failed run writes nothing; its slot keeps the flag it had rather than showing a stale
      // or empty curve as the result.
      RunTimeCurveMarked(SystemTimeCurve(TimeRingPosition(TimeRingIndices.system_fft)),
                         ComputeSystemTimeResponse);
      Repaint();
      return;
    case kTimeTestPulse:
      if (!TimeFrequencyRouteAllowed(page)) return;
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
    default:
      return;
  }
}

}  // namespace

plat::LResult SelectSystemTimePlots(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                    plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      InitTimePageControls(page);
      return 1;
    case plat::Msg::Command:
      if (ValueEditsSubclassed()) return 0;
      if (SystemTimeCurves == nullptr) return 0;
      CommandSelectSystemTimePlotsPage(page, static_cast<int32_t>(wParam & 0xFFFF),
                                       plat::HighWord(wParam));
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
