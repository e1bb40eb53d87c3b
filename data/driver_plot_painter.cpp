// The driver editor window's painter and cursor handlers: the editing draws
// through a device context of the window, when the window exists.
#include "data/driver_plot_painter.h"

#include "data/driver_plot_curves.h"
#include "data/driver_plot_edit.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

// Passes keys and mouse input on the driver editor's two plots to the shared editing routines,
// with a flag that picks impedance (true) or SPL (false). Without a current driver record clicks
// are dropped and a key returns the cursor bin unchanged. Painting skips these helpers and draws
// into the context it is handed.
int32_t CursorKey(bool impedance, uint32_t key) {
  if (CurrentDriverRecord == nullptr) return EditorCursor.bin;
  PlotEditDc dc(WindowHandle(kWinDriverEditor));
  return DriverPlotEditKey(dc.get(), *CurrentDriverRecord, CurrentDriverPlotScales(), impedance,
                           key);
}

void CursorClick(bool impedance, plat::Message message, plat::LParam lParam) {
  if (CurrentDriverRecord == nullptr) return;
  // Both halves are read as signed because a position left of or above the client area is
  // negative: 0xFFFB must give -5, not 65531.
  const int32_t x = plat::LowSigned(uintptr_t(lParam));
  const int32_t y = plat::HighSigned(uintptr_t(lParam));
  PlotEditDc dc(WindowHandle(kWinDriverEditor));
  DriverPlotEditMouse(dc.get(), *CurrentDriverRecord, CurrentDriverPlotScales(), impedance, message,
                      x, y);
}

}  // namespace

void PaintDriverEditorWindow(plat::Hwnd, plat::Dc& dc) {
  PaintDriverEditorPlot(dc);
}

int32_t HandleSplPlotCursorKey(uint32_t key) {
  return CursorKey(false, key);
}
void HandleSplPlotCursorClick(plat::Message message, plat::LParam lParam) {
  CursorClick(false, message, lParam);
}
int32_t HandleImpedancePlotCursorKey(uint32_t key) {
  return CursorKey(true, key);
}
void HandleImpedancePlotCursorClick(plat::Message message, plat::LParam lParam) {
  CursorClick(true, message, lParam);
}

}  // namespace kv
