// The "Driver Editor" window's painter and cursor handlers, as its window
// procedure calls them: the paint draws the current driver's SPL or impedance
// view (driver_plot_curves.h), and the handlers pass keys and mouse input to
// the cursor editing (driver_plot_edit.h), drawing into the window at once.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Painter of the window class: PaintDriverEditorPlot into the paint context.
void PaintDriverEditorWindow(plat::Hwnd window, plat::Dc& dc);

// Cursor handlers of the SPL (DriverPlotMode 0) and impedance (mode 1) plots,
// on the client size the window last reported. The key handlers take a
// virtual-key code and return the cursor bin after it (0..749). The click
// handlers take a left button press, mouse move or left button release with
// the client position packed in lParam.
int32_t HandleSplPlotCursorKey(uint32_t key);
void HandleSplPlotCursorClick(plat::Message message, plat::LParam lParam);
int32_t HandleImpedancePlotCursorKey(uint32_t key);
void HandleImpedancePlotCursorClick(plat::Message message, plat::LParam lParam);

}  // namespace kv
