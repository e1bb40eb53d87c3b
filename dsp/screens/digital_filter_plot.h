// The painter of the "Digital Filter Design" window: a level and phase plot over the system
// frequency range, titled "SPL / Phase vs. Frequency", with the digital filter's design curves
// (0..4 driver levels in their own pens, 5..9 driver phases, 10 system level, 11 system
// phase). Painting rebuilds FrequencyGrid and its pixel columns for the window's width.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The level scale the plot reads from the crossover plots' scale texts: the reference level
// and the dB per division, each the text's number when its check passes (-200 to 200 dB, 1 to
// 100 dB per division), else the row's start-up value (90 dB, 5 dB per division).
struct DigitalFilterScale {
  double reference;
  double resolution;
};
DigitalFilterScale CurrentDigitalFilterScale();

// Paints onto `dc` for the window's client size (ChildClientSize of "Digital Filter Design").
// Returns 0.
int32_t PaintDigitalFilterPlot(plat::Dc& dc);
// The painter of the window class.
void PaintDigitalFilterWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
