// The "Delaunay 3D Frequency Response" window's plot: the room models' response plot with the
// wedge model's inputs: its own range table (stop 500 Hz .. 100 kHz), the DEL record's axis
// choice and gain, the DEL source mode ("My Enclosure" the impedance plot), DelResponseCurves,
// and the volume of the floor mesh times the eight layers.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"
#include "room/fem/fem_response_plot.h"

namespace kv {

constexpr char kDelResponseTitle[] = "Delaunay 3D Frequency Response";

// The plot as the DEL model stands, on the window's stored client size.
RoomResponsePlotView DelResponsePlotView();

// The frame painter (the curve routine last), with RoomElementSize as it stands. 0.
int32_t PaintDel3dResponse(plat::Dc& dc);
// The gain and volume line and the curves. 0.
int32_t PaintDelGainVolumeLine(plat::Dc& dc);

// The window's paint: the grid sizes of the DEL record into RoomElementSize, then the plot.
void PaintDelResponseWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
