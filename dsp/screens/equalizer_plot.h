// The painter of the "Digital Equalizer Design" window: the design plots' frame over the system
// range (the stop frequency labelled too) and the visible curves of the equalizer's design
// curves: 0..4 the equalized drivers, 5..9 their phase, 10..14 the EQ levels in their own pens,
// 15..19 and 20..24 the drivers' own minimum-phase level and phase, 25 and 26 the system level
// and phase, 27..31 the EQ levels of the system view; under the plot's top edge, in dark red, a
// line for each output whose boost the last solve limited ("Driver 1: EQ Boost Limited To +12
// dB, Target Rolled Off Below 40 Hz").
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Frame, grid and labels for the window's client size (rebuilding FrequencyGrid for its
// width), then DrawEqCurve. Returns 0.
int32_t DrawEqSplPhasePlot(plat::Dc& dc);
// Curves 0..31 whose visible flag is exactly 1.0, in slot order, then the boost limits' lines;
// only draws. Returns 0.
int32_t DrawEqCurve(plat::Dc& dc);
// The painter of the window class.
void PaintDigitalEqualizerWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
