// The system window's "Compare" page and its overlap-curves control, over the compare copies of
// SystemPlotHistory in the one compare store module. The read-out and the pick go through
// every copy whatever its visible flag; an SPL copy reads out as its curve stands, by its own
// plot-mode word.
#include <string>

#include "crossover/plots/cad_compare_page.h"
#include "crossover/plots/cad_plot_pages.h"
#include "crossover/plots/cad_scales.h"
#include "platform/dialog.h"
#include "resources/dialog_cad_plots.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "system/solver/system_history.h"
#include "system/screens/system_freq_pages.h"
#include "system/screens/system_plot_painter.h"
#include "system/screens/system_plot_state.h"

namespace kv {

// Builds the title text from a piece per compare slot, with the frequency last. An n outside
// 0..kGridPoints - 1, which is what a pointer off the plot gives, returns before the loop, so r[n]
// and FrequencyGrid[n] are read in range only.
std::string SystemCompareReadout(int32_t n) {
  std::string text = std::string(kSystemFrequencyTitle) + "  ";
  if (n < 0 || n >= kGridPoints) return text;
  for (int32_t c = 0; c < kCompareSlots; c++) {
    const float* r = CompareCurve(SystemHistory(), c);
    text += CompareReadoutPiece(CompareKindOf(r), r[n], SplIsRelative(SystemRecordPlotMode(r)));
  }
  return text + FormatText("Freq=%.1f Hz", double(FrequencyGrid[n]));
}

plat::LResult SystemCompareTabProc(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      plat::CreateControl(page, plat::ControlKind::Button, kCompareClearButton, "Clear",
                          plat::Rect{60, 1, 100, 17});
      return 0;
    case plat::Msg::Command:
      if (int32_t(plat::LowWord(wParam)) == kCompareClearButton) {
        ClearCompareStore(SystemHistory());
        InvalidateSystemPlotWindow(page);
      }
      return 0;
    case plat::Msg::MouseMove: {
      const plat::Point p = PointerOf(lParam);
      const int32_t n = CadPlotIndexAt(p.x, p.y, SystemPageArea());
      SetSystemPlotTitle(SystemCompareReadout(n));
      return 0;
    }
    case plat::Msg::LButtonDown: {
      const plat::Point p = PointerOf(lParam);
      const CadPlotArea a = SystemPageArea();
      const int32_t n = CadPlotIndexAt(p.x, p.y, a);
      // A click off the plot picks nothing. It puts the plain title back and leaves the curves and
      // the window as they are.
      if (n < 0) {
        SetSystemPlotTitle(kSystemFrequencyTitle);
        return 0;
      }
      // A negative result means that no curve was picked, so the repaint is left out.
      // SystemRecordPlotMode goes in as a function because each copy has to be placed by the plot
      // mode it was stored with, not by the current one.
      if (PickAndEraseCompareCurve(SystemHistory(), page, n, p.y, SystemScaleValues(), a,
                                   SystemRecordPlotMode) >= 0)
        InvalidateSystemPlotWindow(page);
      return 0;
    }
    // This case has to stand ahead of the shared handler, which would answer a right click with
    // the scale dialog. The repaint follows the dialog so that the plot shows what was changed
    // there.
    case plat::Msg::RButtonDown:
      plat::DialogBox(CadOverlapCurvesControlTemplate(), page, SystemOverlapCurvesControlProc);
      InvalidateSystemPlotWindow(page);
      return 1;
    default: {
      plat::LResult result = 0;
      // Paint, background and left button up still come from the shared handler. Its button-up
      // repaint also applies here, since only the Overlap page is exempt.
      if (HandleSystemPageMessage(kPageCompare, page, message, wParam, lParam, &result))
        return result;
      return 0;
    }
  }
}

plat::LResult SystemOverlapCurvesControlProc(plat::Hwnd dialog, plat::Message message,
                                             plat::WParam wParam, plat::LParam lParam) {
  return CompareCurvesControl(SystemHistory(), kWinSystemFrequencyDomain, dialog, message, wParam,
                              lParam);
}

}  // namespace kv
