// The "System CAD Optimizer" window's picture: the crossover optimizer's picture (frame, the
// optimise and exclude ranges, grid, frequency axis, title, value columns) with the system's
// phase range and its target band of +-5 degrees, and the system optimizer's slots: targets,
// SPL, |Zin| and the phase difference of two driver slots, each Initial, Trial and final.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Slots of SystemOptimizerCurveSlots: targets 0..4, SPL 5..7, |Zin| 8..10, phase difference
// 11..13 (Initial, Trial, Alternative); a slot is drawn while word 750 holds exactly 1.0.
constexpr int32_t kSystemOptimizerFlagWord = 750;
constexpr int32_t kSystemOptimizerDrawnSlots = 14;

// The whole picture for the window's client size, ending with DrawSystemOptimizerCurves; a
// window no wider than 80 pixels gets the frame only. Returns 0.
int32_t PaintSystemOptimizerPlot(plat::Dc& dc);
// The shown slots 0..13 in order, each with its pen, over whatever `dc` holds. Returns 0.
int32_t DrawSystemOptimizerCurves(plat::Dc& dc);
// The painter of the window class "Child_15".
void PaintSystemOptimizerWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
