// Page "SYSTEM_FreqPlots" (tab "Frequency" of the system plot control): the crossover
// "Frequency" page's controls and settings over the system solvers and SystemPlotHistory, plus
// the polar set buttons. It hosts the component tweak list with the system's re-solve.
#pragma once

#include <cstdint>

#include "crossover/plots/cad_freq_plots_page.h"
#include "platform/window.h"

namespace kv {

// The plot sequence: with the System Frequency Domain window open, the current records of the
// six groups made visible, the netlist checked, in plot modes 2 and 4 the baffle checked and
// the drivers divided by the diffraction at the listening point, the system solved (per driver
// with "Multiplot", else the averages in modes 10 and 11 or the response, then the impedance)
// and the window invalidated; then, with the Zoom Window open, the zoom system curves.
// 0 solved (or nothing open), 1 the netlist check refused, 2 the baffle refused (the zoom
// curves are then left as they are).
int32_t ReplotSystemCurves();

// "Clear": the system rings' records 0..24 emptied, the PPDR ring hidden, the beam legends
// empty, every ring index 0 and the zoom curves hidden.
void ClearSystemCurves();
// "Disable History" switched on: every position of the six rings hidden, the indexes 0, and
// position 0 of each ring visible again with the plot mode in its SPL record.
void RestartSystemHistory();

plat::LResult SYSTEM_FreqPlots(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);

}  // namespace kv
