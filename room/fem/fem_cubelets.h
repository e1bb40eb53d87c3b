// The colour marks of the brick model's solid views and layer maps: the picture geometry of
// the "FEM 3D Solid Model" window, the oblique projection of a node, the 36 colour bands, the
// cubelets (a small box, front, right and top face, in the band colour of a value), the
// backdrop both pictures start from, and the 23 marks of one element in enhanced resolution.
#pragma once

#include <array>
#include <cstdint>

#include "platform/draw.h"
#include "platform/types.h"

namespace kv {

// The picture of a client of W x H pixels: cellW = (W - 40) / 22, cellH = (H - 40) / 18,
// a = (H - 20) - (2/3) cellH (the floor's front line), b = (W - 280) / 23 pixels right per
// column, e = 100/9 pixels right per row, f = 0.5 cellH pixels up per layer.
struct FemSolidGeometry {
  int32_t width;
  int32_t height;
  float cellW;
  float cellH;
  float a;
  float b;
  float e;
  float f;
};
FemSolidGeometry FemSolidGeometryOf(int32_t width, int32_t height);
// The geometry of the solid-model window's client size as last stored (the cubelets use it
// whichever window they draw into).
FemSolidGeometry FemSolidModelGeometry();

// Node (x, y, z) in metres with element sizes (dx, dy, dz) at
// X = T(T(b x / dx) + cx + T(e y / dy)), Y = T((a + d - T(0.4 cellH y / dy)) - T(f z / dz)),
// T truncating toward zero; cx = 40 and d = 0 place the node itself.
plat::Point SolidModelProjection(const FemSolidGeometry& g, const float size[3], const float* xyz,
                                 float cx, float d);

// Ramp index of the band of v: bands 2 units wide, 0 < v < 2 index 17 up to 32 <= v < 34
// index 1, 34 and above 0; -2 < v <= 0 index 36 down to -34 < v <= -32 index 20, -34 and below
// 19. A value that is not a number gets 37 (black): a broken result shows as black.
int32_t CubeletColourBands(float v);

constexpr int32_t kSmallCubelet = 1;
constexpr int32_t kLargeCubelet = 0;

// One cubelet anchored at (x, y), the bottom centre of its front face, with the brush of the
// band of value x 36 (mode shapes lie in -1 .. 1) or of the value itself (pressures stored on
// the band scale); size 1 small, any other size large; outlined with the pen selected.
// Both restore the brush and return 0.
int32_t DrawModeCubelet(plat::Dc& dc, float value, int32_t x, int32_t y, int32_t size);
int32_t DrawPressureCubelet(plat::Dc& dc, float value, int32_t x, int32_t y, int32_t size);
// The same with the brush index given, on the geometry given.
void DrawCubelet(plat::Dc& dc, const FemSolidGeometry& g, int32_t brushIndex, int32_t x,
                 int32_t y, int32_t size);

// Frame, floor grid, the title "3D Perspective - Solid Model" with "Z" and "X"; ends with a
// transparent background, the 1-pixel black pen and the "Helv" font selected (the caller
// restores what it found).
void SolidModelBackdrop(plat::Dc& dc, const FemSolidGeometry& g);

// The column offset cx and the lift d of a mark.
enum class CubeletShift : int8_t {
  Node,          // cx = 40
  HalfColumn,    // 40 + 0.5 b, half-way along x
  LeftOfNode,    // 35
  RightOfNode,   // 46
  HalfCell,      // 40 + 0.5 cellW
};
enum class CubeletLift : int8_t {
  None,      // d = 0
  ThirdUp,   // +f/3
  HalfDown,  // -f/2
  FullDown,  // -f
  TopFace,   // -0.4 f
};
float CubeletShiftPixels(const FemSolidGeometry& g, CubeletShift shift);
float CubeletLiftPixels(const FemSolidGeometry& g, CubeletLift lift);

// A corner (i j k) of the element at (layer l, row r, column c): node grid
// [l + i][r + j][c + k].
struct FemCorner {
  int8_t layer;
  int8_t row;
  int8_t column;
};

// One mark: placed at the projection of `anchor` with its offsets, coloured by the value at
// corner p, or by the mean (v(p) + v(q)) 0.5 when `mean` is set.
struct FemCubeletMark {
  FemCorner anchor;
  CubeletShift shift;
  CubeletLift lift;
  FemCorner p;
  FemCorner q;
  bool mean;
};

// The 23 small marks of an element in enhanced resolution, in drawing order: corners, edge
// midpoints and the centres of the front, right and top faces.
extern const std::array<FemCubeletMark, 23> kFemElementCubelets;
// The 9 marks of an element's back face (the back wall of a layer map) and of its left face
// (the left wall), in drawing order.
extern const std::array<FemCubeletMark, 9> kFemBackFaceCubelets;
extern const std::array<FemCubeletMark, 9> kFemLeftFaceCubelets;

// What a picture colours its marks with: column `mode` of `modeShapes` (x 36 onto the bands,
// as DrawModeCubelet does) or, with mode -1, `nodeValues` (as DrawPressureCubelet does).
struct FemMarkValues {
  int32_t mode;
  // Whether node n has a value and coordinates.
  bool Holds(int32_t n) const;
  float At(int32_t n) const;
  int32_t Brush(float v) const;
};

// Whether column `mode` is one of the model's modes (0 .. nodes - 1, within the matrices).
bool FemModeColumnExists(int32_t mode);

// The eight corner nodes of the element at (l, r, c), [i][j][k] as the corner (i j k); false
// when a corner is not a node the values hold.
bool FemElementCornerNodes(int32_t l, int32_t r, int32_t c, const FemMarkValues& values,
                           int32_t corner[2][2][2]);

// Marks [begin, end) of `marks` for the element with those corners, at its nodes' projections
// with the element sizes in force, each a cubelet of `size`.
void DrawFemElementMarks(plat::Dc& dc, const FemSolidGeometry& g, const FemCubeletMark* marks,
                         int32_t begin, int32_t end, const int32_t corner[2][2][2],
                         const FemMarkValues& values, int32_t size);

// Node n's place (cx 40, d 0) with the element sizes in force.
plat::Point FemNodeProjection(const FemSolidGeometry& g, int32_t n);

// The marks of a picture over its backdrop, with the values given and a layer (the maps' L).
using FemPictureMarks = void (*)(plat::Dc& dc, const FemSolidGeometry& g,
                                 const FemMarkValues& values, int32_t layer);

// A solid view or layer map on the window's stored size: with usable element sizes the
// backdrop, then `marks` when the coordinates are there and the values exist (the node values
// for mode -1, else the mode column), then the pen, font and text colour as found and the
// background opaque: true. With unusable sizes the frame and "Element Size Error": false.
bool DrawFemSolidPicture(plat::Dc& dc, int32_t mode, FemPictureMarks marks, int32_t layer);

// A floor node's number "%d" in red at (x + 4, y) of its anchor; the text colour back to black.
void DrawFemNodeNumber(plat::Dc& dc, int32_t n, plat::Point anchor);

}  // namespace kv
