// The two views of the meshed DEL model: the "Delaunay 2D Floor Mesh" window (the floor
// triangles with the 3-D node numbers of one node plane) and the "Delaunay 3D Modes" window, an
// oblique view of the eight wedge layers drawn either as a wireframe with one node plane
// highlighted or, once modes or a response field exist (`modelState` 4), as a field of small
// coloured cubes showing one column of `modeShapes`.
//
// Node plane p (0-7) is the set of bottom nodes of layer p's wedges; plane 8 the top nodes of
// layer 7. Everything drawn comes from the mesher's tables, the DEL record and the shared
// matrices: the views keep no state. Both are laid out on the picture of `del_view_fit.h` and
// drawn fitted to what they draw on (a window's client area, an image), whatever its size.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"
#include "room/del/del_view_fit.h"

namespace kv {

constexpr const char* kDelModesTitle = "Delaunay 3D Modes";

// The column of `modeShapes` that the value field shows (the modes list's pick).
extern int32_t DelSelectedMode;

// The base line of the oblique projection unless another is given.
constexpr int32_t kDelViewBaseLine = 600;

// Plan point (x, y, z) in plan units to the 3-D view's layout, each product truncated on its own:
// X = trunc(x 10/17) + trunc(y 0.5) + 20, Y = base - trunc(y 0.5) - trunc(z 3).
plat::Point ProjectDelPoint(float x, float y, float z, int32_t base = kDelViewBaseLine);

// Whether the mesh is beyond what the views draw: 8 T > 3000 or 9 N > 1350.
bool DelViewsOverLimits();

// The 2-D window: the floor-plan frame, then the node plane of `layerText`.
void PaintFloorMesh(plat::Dc& dc);
// Every floor triangle at layout point (x + 20, 620 - y) in dark blue with the node numbers of plane
// `layerText` (0-8) at its corners; nothing for any other plane.
void DrawFloorMeshLayer(plat::Dc& dc);

// The 3-D window's frame, axes, floor grid and captions.
void PaintDel3dAxes(plat::Dc& dc);
// The wireframe of the nine node planes, plane `plane` (0-8) black with circled, numbered
// nodes; any other value highlights nothing. 0; 1 above the limits (axes only).
int32_t PaintRoomModes(plat::Dc& dc, int32_t plane);
// The plane (0-8) of 3-D node `node`, -1 when no wedge has it or above the limits.
int32_t FindNodePlane(int32_t node);
// The value field of column `column` of `modeShapes`: four sub-planes per layer, seven cubes
// per wedge and sub-plane, then the top plane. 0; 1 (axes only) when `modelState` is not 4,
// above the limits, or when the column lies outside the model.
int32_t ProjectRoomMesh3d(plat::Dc& dc, int32_t column);
// One cube of value v (scaled by 36 into the bands) anchored at (x, y): small for "Typical" and
// "Small" meshes, large otherwise; outlined in its own colour unless "Frame Nodes ?" is set,
// when the current pen outlines it.
// On screens and images the cube's pixels are copied from a cube of its band, size and
// outline drawn once; a printed page, a raster operation, a styled outline and a cube that the
// target's edges cut have the shapes drawn.
void PaintModeValuePatch(plat::Dc& dc, float v, int32_t x, int32_t y);
// The same cube drawn as its rectangle and two polygons, always.
void PaintModeValuePatchShapes(plat::Dc& dc, float v, int32_t x, int32_t y);

// The windows' paints: the 2-D mesh, and the 3-D view (the field of `DelSelectedMode` in
// state 4, the wireframe of plane `layerText` otherwise).
void PaintDelFloorMeshWindow(plat::Hwnd window, plat::Dc& dc);
void PaintDelModesWindow(plat::Hwnd window, plat::Dc& dc);

// The plane that `layerText` names: the whole text one whole number 0..99, else -1.
int32_t DelLayerTextPlane();

}  // namespace kv
