// The three plots of the BL/Cas screen, each in a window of its own over its static: the
// drawing area at the static's place and the label margins around it, so that the axis labels
// beside the area are the plot's own pixels. The painters hold no state: they draw from the
// model terms, the curve slots and the driver's resolution texts each time they are called.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

enum class BlCasPlotKind { Curves, Sweep, Excursion };

// Where a kind's drawing area starts inside its plot window (the label margin left of it).
int32_t BlCasPlotOriginX(BlCasPlotKind kind);

// The plot window over static `staticId` of `dialog`.
plat::Hwnd MakeBlCasPlotWindow(plat::Hwnd dialog, int32_t staticId, BlCasPlotKind kind);

// "BL(x) / Cas(x) Curves": BL(x) and Cas(x) of the current terms in percent of their value at
// rest, from -24 to +24 mm.
int32_t PaintBlCasCurves(plat::Hwnd window);
// "Excursion/SPL/THD vs. Frequency": full 1 draws frame, labels and the curves of slots 14, 15
// and 16; any other value the curves alone.
int32_t PaintExcursionSplThdPlot(plat::Hwnd window, int32_t full);
// "Excursion vs. Time": full as above; pair > 0 adds the fit's counter and error, 1..4 the two
// terms of that pair too.
int32_t PaintExcursionFitStatus(plat::Hwnd window, int32_t full, int32_t pair);

// The sweep's progress text and its dots, at drawing-area coordinates of the plot.
void BlCasPlotText(plat::Hwnd window, int32_t x, int32_t y, const char* text);
void BlCasPlotDot(plat::Hwnd window, int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue);

}  // namespace kv
