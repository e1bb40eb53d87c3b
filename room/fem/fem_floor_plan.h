// The "FEM Floor Plan" window: its geometry (22 x 18 cells inside a 20-pixel margin), the
// background, the cells of the element layer shown, the node layer view, and the marking of
// cells with the mouse.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/types.h"
#include "platform/window.h"

namespace kv {

// Cell width and height of a client area of W x H pixels.
struct FemPlanGeometry {
  int32_t width;
  int32_t height;
  float cellWidth;   // (W - 40) / 22
  float cellHeight;  // (H - 40) / 18
};
FemPlanGeometry FemPlanGeometryOf(int32_t width, int32_t height);
// The geometry of the floor-plan window's client size as last stored.
FemPlanGeometry FemFloorPlanGeometry();

// The rectangle of cell (row r from the front, column c); right and bottom exclusive.
plat::Rect FemPlanCellRect(const FemPlanGeometry& g, int32_t row, int32_t column);

// The cell under client point (x, y): false outside 20 < x < W - 20, 20 < y < H - 20.
bool FemPlanCellAt(const FemPlanGeometry& g, int32_t x, int32_t y, int32_t* row, int32_t* column,
                   int32_t* screenRow);

// Frame, dotted grid, title box "Floor Plan - Layer %s" with the element layer, "Y" and "X".
void DrawFloorPlanLayer(plat::Dc& dc);
// The occupied or numbered cells of the element layer shown, yellow, each with "row,column"
// counted from 1. Nothing for a layer text outside 0-9.
void DrawElementLayerGrid(plat::Dc& dc);
// The node layer view: background, the title with the node layer, the numbered elements that
// touch node layer a, and each node number of that layer beside its grid crossing.
void DrawFemNodeLayer(plat::Dc& dc);
// The window's paint: DrawFloorPlanLayer, then DrawElementLayerGrid.
void PaintFemFloorPlan(plat::Hwnd window, plat::Dc& dc);

// Left and right button presses of the floor-plan window (lParam: client x, y): a left click
// marks the cell of the element layer shown, a right click unmarks it; a right click outside
// the grid copies the screen to the clipboard.
void MarkFloorPlanCellAtCursor(plat::Message message, plat::LParam lParam);

}  // namespace kv
