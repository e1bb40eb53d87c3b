// The "Delaunay 2D Floor Plan" window: a frame of 73 x 61 grid points 10 pixels apart, the
// polygon (the SLPG) drawn and edited on it with the mouse, the check that hands a polygon to
// the mesher, and the reset of the whole DEL model.
//
// Grid point (gx, gy) sits at pixel (10 gx + 20, 620 - 10 gy); gy counts upwards.
#pragma once

#include <cstdint>
#include <string>

#include "platform/draw.h"
#include "platform/types.h"
#include "platform/window.h"
#include "room/del/del_numbering.h"
#include "room/del/del_view_fit.h"

namespace kv {

constexpr const char* kDelFloorPlanTitle = "Delaunay 2D Floor Plan";

// Edit modes of `nodeEditMode`.
constexpr float kDelAddNode = 1.0f;
constexpr float kDelDeleteNode = 2.0f;
constexpr float kDelInsertNode = 3.0f;

// The point "Insert After Node" names (`insertAfterNode`): -1 puts the click before point 0, the
// highest is the last point the table holds (the polygon may still grow before the click). A
// click after a point the polygon does not have is refused where it lands.
constexpr int32_t kDelInsertAfterLowest = -1;
constexpr int32_t kDelInsertAfterHighest = kDelEditablePoints - 1;
// "" (and the index stored) when the whole text, blanks around it aside, is one whole number
// within kDelInsertAfterLowest..kDelInsertAfterHighest; else "Insert After Node <text> Out Of
// Range (-1-62)".
std::string DelInsertAfterTextFault(const std::string& text, int32_t* index = nullptr);

// The grid point under pixel (px, py): false outside 16 < px < 746, 16 < py < 635.
bool DelPlanPointAt(int32_t px, int32_t py, int32_t* gx, int32_t* gy);
// The pixel of grid point (gx, gy).
plat::Point DelPlanPixel(int32_t gx, int32_t gy);

// The frame (5, 5)-(755, 635) with the current pen and brush, and a grey square around every
// grid point.
void PaintFloorPlanFrame(plat::Dc& dc);
// The same frame where `fit` puts it, its grey squares 9 pixels wide: where the fit brings grid
// points closer than 10 pixels, only every second (third, ...) point along that axis keeps its
// square, so that the squares stay apart.
void PaintFloorPlanFrame(plat::Dc& dc, const DelViewFit& fit);
// The polygon's edges (the closing one once it is closed) and its numbered yellow points.
void PaintFloorPlanEdges(plat::Dc& dc);
// The window's paint: frame, then polygon.
void PaintDelFloorPlan(plat::Hwnd window, plat::Dc& dc);

// Mouse moves (the title shows the point in metres) and left presses (add, delete or insert a
// point by `nodeEditMode`) of the floor-plan window; lParam: client x, y.
void EditFloorPlan(plat::Message message, plat::LParam lParam);

// Before meshing: the points in plan units (with their scatter) into the record and the
// mesher's polygon copy, the polygon edge list, then the refusals: fewer than 3 points
// (silently), duplicate points, edges that cross, a clockwise boundary. 0 = may be meshed.
int32_t CheckFloorPlanBoundary();

// Clears the DEL model (points, grid texts, states, results over the full capacities, mode
// rows, counts), draws the empty frame on `dc` when one is given and has the floor mesh and 3-D
// views repainted. 0.
int32_t ResetDelModel(plat::Dc* dc);

}  // namespace kv
