// The "Enclosure Time Domain" window: the frame, grids, title and axis labels, which also keep
// the driver record's "Time/Polar Freq" text within 1..2000 Hz, then the legends and traces of
// the visible curves of EnclosureTimeCurves (13 enclosure types and "Test").
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The legends of the 14 buffers.
extern const char* const kEnclosureTimeLegends[14];

// Level label i (0..18) of p percent per division: "%.2f" of 9p - ip cut to four characters.
void TimeLevelLabel(int32_t i, double percent, char text[8]);

// On a client area of W x H pixels. Both return 0; the frame ends with the curves.
int32_t DrawTimeDomainPlotFrameAt(plat::Dc& dc, int32_t width, int32_t height);
int32_t DrawTimeDomainCurvesAt(plat::Dc& dc, int32_t width, int32_t height);
// The same on the window's kept client size.
int32_t DrawTimeDomainPlotFrame(plat::Dc& dc);
int32_t DrawTimeDomainCurves(plat::Dc& dc);
// The window's painter.
void PaintEnclosureTimeDomainWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
