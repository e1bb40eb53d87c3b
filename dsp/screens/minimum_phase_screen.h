// "Minimum Phase Extraction" (template InverseHBT): the measured phase of the
// current driver against its minimum-phase models. The screen assembles the
// work curves to compare, runs the HBT and IHBT methods and shows their work
// in the progress strip and the plot. Both are panes of the screen's own laid
// over the template's statics 5035 and 5046, so they keep a picture of their
// own; the mouse reads the plot in the pane's coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The geometry entry the screen keeps its position in.
constexpr int32_t kMinimumPhaseGeometryEntry = 3;

// Creates the screen when absent (owned by the frame, at its kept place) and
// shows it; the open one otherwise.
plat::Hwnd OpenMinimumPhaseScreen();

plat::LResult InverseHbtDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);

// The panes of an open screen (null when it has none).
plat::Hwnd MinimumPhaseStripWindow(plat::Hwnd dialog);
plat::Hwnd MinimumPhasePlotWindow(plat::Hwnd dialog);
// The plot redrawn now (plot kind 1 first, as every repaint the screen starts).
void RepaintMinimumPhasePlot(plat::Hwnd dialog);

// The plot of a width x height pane: fill, frame, grid, title and scales of
// plot `kind` (1 level and phase, 2 impedance and phase), then the curves.
int32_t PaintMinimumPhasePlot(plat::Dc& dc, int32_t width, int32_t height, int32_t kind);
// The visible curves only.
int32_t DrawMinimumPhaseCurves(plat::Dc& dc, int32_t width, int32_t height);

// The caption for the mouse at column x of a plot `width` pixels wide:
// "Freq = %.1f Hz" of the grid point under it, else the screen's caption.
std::string MinimumPhaseCaptionAt(int32_t x, int32_t width);

}  // namespace kv
