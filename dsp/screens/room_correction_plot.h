// The "Digital Room Correction" window: the selected room channel's curves (its measured SPL,
// the level and phase of its minimum-phase response, its EQ and the equalized level) over the
// design plots' frame with levels 125 .. 35 dB on its labels (0 dB on the line labelled 90),
// and the editor of that channel's SPL: the arrow keys move a cursor along the curve and
// raise or lower the point under it by one pixel's worth, the left mouse button draws the
// curve freehand. The editors draw into the window at once and change the record; they
// design nothing.
#pragma once

#include <cstdint>

#include "data/driver_plot_edit.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The cursor of the SPL editing (bin 0 at column 60 at start) and the drag flag.
struct RoomPlotCursorState {
  EditorCursorState cursor;
  int32_t held;
};
extern RoomPlotCursorState RoomPlotCursor;

// Limits of the key editing, dB.
constexpr float kRoomEditTopDb = 34.75f;
constexpr float kRoomEditBottomDb = -55.0f;

// The channel the plot shows and edits: right when its flag is 1 and the left one's is not.
int32_t RoomPlotChannel();

// Frame, grid and labels for the window's client size; rebuilds FrequencyGrid and its pixel
// columns for that width. Returns 0.
int32_t DrawRoomCorrectionGrid(plat::Dc& dc);
// Under the plot's top edge in dark red, one line each, the channels whose taps of the last
// design do not play their correction within 0.5 dB and 5 degrees (RoomCorrectionMissText:
// "Left Channel: Filter Misses The Design By 0.59 dB / 5.7 Deg From 20 Hz To 9 kHz").
void DrawRoomCorrectionMisses(plat::Dc& dc);
// The grid, then the selected channel's curves whose plot flag is 1, in record order, and the
// channels' misses; sets the window's title to "Digital Room Correction". Returns 0.
int32_t PaintRoomCorrectionPlot(plat::Dc& dc);
// The window class's painter.
void PaintRoomCorrectionWindow(plat::Hwnd window, plat::Dc& dc);

// One key on the window: left and right move the cursor (wrapping at the ends), up and down
// raise or lower the point by 5 / u dB within -55 .. 34.75 dB. Returns the cursor bin.
int32_t DrawRoomCorrectionCursorA(uint32_t key);
// A left button press, a move while it is held, or its release (lParam: x low, y high word).
// Inside the plot the point under the pointer (the nearest one at the plot's edges) takes
// the level of the row under it. Returns 0.
int32_t DrawRoomCorrectionCursorB(plat::Message message, plat::LParam lParam);

}  // namespace kv
