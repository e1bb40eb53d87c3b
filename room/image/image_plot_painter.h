// The two pictures of the image method: the "Image Method Analyser" plot (frame, dotted grid,
// title box, dB and frequency scales, the used curves of ImageMethodCurveStore with their
// legends) and the oblique room sketch of the control screen with the speaker cabinet and the
// microphone at their working positions.
#pragma once

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The whole analyser picture for ImagePlotSize and the SPL scale texts; refreshes the working
// positions from the project first. Returns 0.
int32_t DrawImageMethodPlot(plat::Dc& dc);
// Buffers 0..4, then 5..9, each whose used flag is 1.0, by the curve-drawing rule. Returns 0.
int32_t DrawImageMethodCurves(plat::Dc& dc);
// The room sketch, 291 x 234 pixels from the drawing control's top left. Returns 0.
int32_t DrawRoomViews(plat::Dc& dc);

// The painter of the "Image Method Analyser" window class.
void PaintImageMethodAnalyser(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
