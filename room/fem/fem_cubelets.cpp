/*
 * Draws the solid-model picture, in which small shaded boxes stand at nodes, edge middles and face
 * centres and take their colour from a mode shape or a nodal value. The window size gives a
 * geometry in pixels, and the projection uses it with the element sizes to place each node.
 * Constant tables list the marks of an element or a face, and the drawing loop looks up their
 * nodes, averages values where asked and picks a brush. The picture routine checks the element
 * sizes, draws the backdrop and hands over to a callback for the marks. Node checks must come
 * before values are read, because the reading itself checks nothing.
 */
#include "room/fem/fem_cubelets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "records/room_store.h"
#include "room/fem/fem_view_backdrop.h"
#include "room/fem/room_element_size.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

// A pixel position, truncated toward zero, held to a million pixels either way before the
// conversion (a coordinate beyond lies off every window, and an infinite or NaN one has no
// integer); NaN gives 0.
int32_t TruncCubelet(float v) {
  constexpr float kFar = 1.0e6f;
  // Only NaN differs from itself. It must be caught before the clamp, which would let it through
  // to an integer conversion with no defined result.
  if (!(v == v)) return 0;
  return int32_t(std::clamp(v, -kFar, kFar));
}

// Face proportions of the two sizes: half-width k (of cellW), the heights h1, h2, h3 (of
// cellH) and the right and top faces' slants s and t in pixels.
struct CubeletShape {
  float k, h1, h2, h3, s, t;
};
constexpr CubeletShape kSmallCubeletShape = {2.0f / 15.0f, 0.25f, 4.0f / 9.0f, 1.0f / 6.0f, 4.0f,
                                             5.0f};
constexpr CubeletShape kLargeCubeletShape = {2.0f / 9.0f, 0.4f, 20.0f / 29.0f, 20.0f / 67.0f, 6.0f,
                                             7.0f};

}  // namespace

// Derives every pixel measure from the client size. A window of 740 by 400 gives b = 20, cellH =
// 20, f = 10 and a of about 366.7, while e stays about 11.1 whatever the size.
FemSolidGeometry FemSolidGeometryOf(int32_t width, int32_t height) {
  FemSolidGeometry g{};
  g.width = width;
  g.height = height;
  g.cellW = float(width - 40) / 22.0f;
  g.cellH = float(height - 40) / 18.0f;
  g.a = float(height - 20) - (2.0f / 3.0f) * g.cellH;
  g.b = float(width - 280) / 23.0f;
  g.e = 100.0f / 9.0f;
  g.f = 0.5f * g.cellH;
  return g;
}

FemSolidGeometry FemSolidModelGeometry() {
  const ClientSize& s = ChildClientSize[kWinFemSolidModel];
  return FemSolidGeometryOf(s.width, s.height);
}

// Dividing by the element size turns coordinates into counts of elements, so `size` must have no
// zero. Y moves a point both right and up, which gives the depth. In a 740 by 400 window, a node
// one element along each axis, with cx 40 and d 0, lands at x = 20 + 40 + 11 = 71 and y = 348.
// Each part is truncated separately, so adding them before truncation could shift points by a
// pixel.
plat::Point SolidModelProjection(const FemSolidGeometry& g, const float size[3], const float* xyz,
                                 float cx, float d) {
  const int32_t alongX = TruncCubelet(g.b * xyz[0] / size[0]);
  const int32_t alongY = TruncCubelet(g.e * xyz[1] / size[1]);
  const int32_t up = TruncCubelet(0.4f * g.cellH * xyz[1] / size[1]);
  const int32_t lift = TruncCubelet(g.f * xyz[2] / size[2]);
  return plat::Point{TruncCubelet(float(alongX) + cx + float(alongY)),
                     TruncCubelet((g.a + d - float(up)) - float(lift))};
}

// Maps a value to a brush index in steps of 2. Positive values run from 17 down to 0 and the
// others from 36 down to 19, so 5 gives 15 and -5 gives 34. Zero belongs to the second range and
// gives 36, NaN has its own index 37, and 18 is not produced. The brush array must therefore reach
// index 37.
int32_t CubeletColourBands(float v) {
  if (std::isnan(v)) return 37;
  if (v > 0.0f) {
    if (v >= 34.0f) return 0;
    return 17 - int32_t(std::floor(v * 0.5f));
  }
  if (v <= -34.0f) return 19;
  return 36 - int32_t(std::floor(-v * 0.5f));
}

// Draws the front, right and top faces around a point at the middle of the front face's bottom
// edge. The outline uses whichever pen the caller has selected. Any size other than kSmallCubelet
// gives the large shape.
void DrawCubelet(plat::Dc& dc, const FemSolidGeometry& g, int32_t brushIndex, int32_t x,
                 int32_t y, int32_t size) {
  const CubeletShape& s = size == kSmallCubelet ? kSmallCubeletShape : kLargeCubeletShape;
  const float fx = float(x), fy = float(y);
  const float half = s.k * g.cellW;
  const int32_t left = TruncCubelet(fx - half);
  const int32_t right = TruncCubelet(fx + half);
  // One pixel inside the rectangle's right edge, so that the side and top faces start on the front
  // face's border and leave no gap.
  const int32_t inner = TruncCubelet(fx + half - 1.0f);
  const int32_t slanted = TruncCubelet(fx + half + s.s);
  const int32_t y1 = TruncCubelet(fy - s.h1 * g.cellH);
  const int32_t y2 = TruncCubelet(fy - s.h2 * g.cellH);
  const int32_t y3 = TruncCubelet(fy - s.h3 * g.cellH);
  const plat::Brush brush = dc.SelectBrush(SharedGdiObjects.ColourRampBrushes[size_t(brushIndex)]);
  dc.Rectangle(left, y, right, y1);
  const plat::Point rightFace[4] = {{inner, y1}, {slanted, y2}, {slanted, y3}, {inner, y - 1}};
  dc.Polygon(rightFace, 4);
  const plat::Point topFace[4] = {
      {left, y1}, {TruncCubelet(fx - half + s.t), y2}, {slanted, y2}, {inner, y1}};
  dc.Polygon(topFace, 4);
  // Puts the previous brush back, so a caller can draw many cubelets without the selection
  // changing under it.
  dc.SelectBrush(brush);
}

int32_t DrawModeCubelet(plat::Dc& dc, float value, int32_t x, int32_t y, int32_t size) {
  // The factor 36 stretches a mode value to the range of the colour bands: 0.5 becomes 18 and
  // gives index 8, and 1 becomes 36 and gives index 0.
  DrawCubelet(dc, FemSolidModelGeometry(), CubeletColourBands(value * 36.0f), x, y, size);
  return 0;
}

int32_t DrawPressureCubelet(plat::Dc& dc, float value, int32_t x, int32_t y, int32_t size) {
  DrawCubelet(dc, FemSolidModelGeometry(), CubeletColourBands(value), x, y, size);
  return 0;
}

// Leaves its pen and font selected for the marks that follow, so the caller has to save and
// restore them.
void SolidModelBackdrop(plat::Dc& dc, const FemSolidGeometry& g) {
  DrawFemViewFrame(dc, g.width, g.height);
  DrawFemFloorGrid(dc, g.width, g.height, g.cellH);
  DrawFemViewTitle(dc, g.width, g.height, "3D Perspective - Solid Model", -85);
  dc.SelectPen(SharedGdiObjects.PenBlack1);
  dc.SelectFont(SharedGdiObjects.FontHelv);
}

// Horizontal offset of a mark from its anchor's projected position. The plain node offset is 40,
// and the others move from there: LeftOfNode is 5 pixels to the left and HalfColumn is half an
// element to the right.
float CubeletShiftPixels(const FemSolidGeometry& g, CubeletShift shift) {
  switch (shift) {
    case CubeletShift::Node:
      return 40.0f;
    case CubeletShift::HalfColumn:
      return 40.0f + 0.5f * g.b;
    case CubeletShift::LeftOfNode:
      return 35.0f;
    case CubeletShift::RightOfNode:
      return 46.0f;
    case CubeletShift::HalfCell:
      return 40.0f + 0.5f * g.cellW;
  }
  return 40.0f;
}

// The projection adds this to the screen's y, so positive values move a mark down and negative
// ones move it up. With f = 10, ThirdUp places it about 3.3 pixels lower and HalfDown 5 pixels
// higher.
float CubeletLiftPixels(const FemSolidGeometry& g, CubeletLift lift) {
  switch (lift) {
    case CubeletLift::None:
      return 0.0f;
    case CubeletLift::ThirdUp:
      return g.f / 3.0f;
    case CubeletLift::HalfDown:
      return -g.f / 2.0f;
    case CubeletLift::FullDown:
      return -g.f;
    case CubeletLift::TopFace:
      return -0.4f * g.f;
  }
  return 0.0f;
}

namespace fem_cubelet_tables {
using S = CubeletShift;
using L = CubeletLift;
// The digits are the layer, row and column offsets from the element's first grid cell, in the
// order in which the corner array is indexed.
constexpr FemCorner c000{0, 0, 0}, c001{0, 0, 1}, c010{0, 1, 0}, c011{0, 1, 1}, c100{1, 0, 0},
    c101{1, 0, 1}, c110{1, 1, 0}, c111{1, 1, 1};

// Holds 8 corners, 12 edge middles and 3 face centres. Marks are drawn in table order and later
// ones cover earlier ones, so reordering changes which cubelets stay visible. Within each layer
// the corners of row 1 come before those of row 0. When the last field is false, only the first of
// the two value nodes is read.
constexpr std::array<FemCubeletMark, 23> kElement = {{
    {c010, S::Node, L::None, c010, c010, false},
    {c010, S::HalfColumn, L::None, c010, c011, true},
    {c011, S::Node, L::None, c011, c011, false},
    {c010, S::LeftOfNode, L::ThirdUp, c010, c000, true},
    {c011, S::LeftOfNode, L::ThirdUp, c011, c001, true},
    {c000, S::Node, L::None, c000, c000, false},
    {c000, S::HalfColumn, L::None, c000, c001, true},
    {c001, S::Node, L::None, c001, c001, false},
    {c000, S::Node, L::HalfDown, c000, c100, true},
    {c010, S::Node, L::HalfDown, c010, c110, true},
    {c011, S::Node, L::HalfDown, c011, c111, true},
    {c000, S::HalfColumn, L::HalfDown, c000, c101, true},  // front face centre
    {c001, S::RightOfNode, L::FullDown, c001, c111, true},  // right face centre
    {c001, S::Node, L::HalfDown, c001, c101, true},
    {c110, S::Node, L::None, c110, c110, false},
    {c110, S::HalfColumn, L::None, c110, c111, true},
    {c111, S::Node, L::None, c111, c111, false},
    {c110, S::LeftOfNode, L::ThirdUp, c110, c100, true},
    {c100, S::HalfCell, L::TopFace, c100, c111, true},  // top face centre
    {c111, S::LeftOfNode, L::ThirdUp, c111, c101, true},
    {c100, S::Node, L::None, c100, c100, false},
    {c100, S::HalfColumn, L::None, c100, c101, true},
    {c101, S::Node, L::None, c101, c101, false},
}};

// The nine marks of the face where row is 1: four corners, four edge middles and the centre, which
// averages two opposite corners.
constexpr std::array<FemCubeletMark, 9> kBackFace = {{
    {c010, S::Node, L::None, c010, c010, false},
    {c010, S::HalfColumn, L::None, c010, c011, true},
    {c011, S::Node, L::None, c011, c011, false},
    {c010, S::Node, L::HalfDown, c010, c110, true},
    {c010, S::HalfColumn, L::HalfDown, c010, c111, true},
    {c011, S::Node, L::HalfDown, c011, c111, true},
    {c110, S::Node, L::None, c110, c110, false},
    {c110, S::HalfColumn, L::None, c110, c111, true},
    {c111, S::Node, L::None, c111, c111, false},
}};

// The same nine kinds of mark for the face where column is 0. Its centre is anchored at c000 and
// shifted, but takes the mean of c000 and c110.
constexpr std::array<FemCubeletMark, 9> kLeftFace = {{
    {c010, S::Node, L::None, c010, c010, false},
    {c010, S::LeftOfNode, L::ThirdUp, c010, c000, true},
    {c000, S::Node, L::None, c000, c000, false},
    {c010, S::Node, L::HalfDown, c010, c110, true},
    {c000, S::RightOfNode, L::FullDown, c000, c110, true},
    {c000, S::Node, L::HalfDown, c000, c100, true},
    {c110, S::Node, L::None, c110, c110, false},
    {c110, S::LeftOfNode, L::ThirdUp, c110, c100, true},
    {c100, S::Node, L::None, c100, c100, false},
}};

}  // namespace fem_cubelet_tables

// The sources are constexpr, so these tables are ready before any dynamic initialization and can
// be used from other files' initializers.
const std::array<FemCubeletMark, 23> kFemElementCubelets = fem_cubelet_tables::kElement;
const std::array<FemCubeletMark, 9> kFemBackFaceCubelets = fem_cubelet_tables::kBackFace;
const std::array<FemCubeletMark, 9> kFemLeftFaceCubelets = fem_cubelet_tables::kLeftFace;

// Has to be asked before At. A negative mode selects the model's own nodal values, which have
// kRoomNodeSlots entries, so that limit applies only then. The mode column itself is tested by
// FemModeColumnExists.
bool FemMarkValues::Holds(int32_t n) const {
  if (n < 0 || n >= RoomMatrices.rows || RoomMatrices.nodeCoordinates == nullptr) return false;
  return mode >= 0 || n < kRoomNodeSlots;
}

float FemMarkValues::At(int32_t n) const {
  return mode >= 0 ? RoomMatrices.modeShapes[n][mode] : FemModel->nodeValues[n];
}

// Mode values get the same factor of 36 as in DrawModeCubelet, while nodal values go to the bands
// as they are.
int32_t FemMarkValues::Brush(float v) const {
  return CubeletColourBands(mode >= 0 ? v * 36.0f : v);
}

bool FemModeColumnExists(int32_t mode) {
  // The mode must lie below the node count as well as the allocated rows, so columns beyond the
  // present model are refused.
  return FemModel != nullptr && RoomMatrices.modeShapes != nullptr && mode >= 0 &&
         mode < FemModel->nodeCount && mode < RoomMatrices.rows;
}

// Collects the eight nodes of the element at (l, r, c). The caller must keep l + 1, r + 1 and c +
// 1 inside the grid. One unusable corner rejects the whole element and leaves `corner` partly
// filled, so it may be used only after true.
bool FemElementCornerNodes(int32_t l, int32_t r, int32_t c, const FemMarkValues& values,
                           int32_t corner[2][2][2]) {
  const FemModelRecord& f = *FemModel;
  for (int32_t i = 0; i < 2; ++i)
    for (int32_t j = 0; j < 2; ++j)
      for (int32_t k = 0; k < 2; ++k) {
        const int32_t n = f.nodeGrid[l + i][r + j][c + k];
        if (n == kGridEmpty || n == kGridOccupied || !values.Holds(n)) return false;
        corner[i][j][k] = n;
      }
  return true;
}

// Draws the marks from `begin` up to but not including `end`, which lets a caller draw part of a
// table. The corners must already have passed FemElementCornerNodes, as nothing is checked here.
void DrawFemElementMarks(plat::Dc& dc, const FemSolidGeometry& g, const FemCubeletMark* marks,
                         int32_t begin, int32_t end, const int32_t corner[2][2][2],
                         const FemMarkValues& values, int32_t size) {
  const auto node = [&](const FemCorner& k) { return corner[k.layer][k.row][k.column]; };
  for (int32_t i = begin; i < end; ++i) {
    const FemCubeletMark& mark = marks[i];
    const plat::Point p =
        SolidModelProjection(g, RoomElementSize, RoomMatrices.nodeCoordinates[node(mark.anchor)],
                             CubeletShiftPixels(g, mark.shift), CubeletLiftPixels(g, mark.lift));
    // Values are averaged before the colour is chosen. Mode values 0.5 and -0.25 give 0.125, which
    // scales to 4.5 and index 15, while 0.5 and -0.5 cancel to 0 and index 36.
    const float v = mark.mean ? (values.At(node(mark.p)) + values.At(node(mark.q))) * 0.5f
                              : values.At(node(mark.p));
    DrawCubelet(dc, g, values.Brush(v), p.x, p.y, size);
  }
}

plat::Point FemNodeProjection(const FemSolidGeometry& g, int32_t n) {
  // The offsets 40 and 0 match CubeletShift::Node with no lift, so a point from here coincides
  // with the node's own cubelet.
  return SolidModelProjection(g, RoomElementSize, RoomMatrices.nodeCoordinates[n], 40.0f, 0.0f);
}

bool DrawFemSolidPicture(plat::Dc& dc, int32_t mode, FemPictureMarks marks, int32_t layer) {
  const FemSolidGeometry g = FemSolidModelGeometry();
  // The sizes are tested first because the projection divides by them. On refusal, the window
  // shows only the frame and a notice.
  if (!FemElementSizesUsable(RoomElementSize)) {
    DrawFemViewFrame(dc, g.width, g.height);
    DrawFemViewNotice(dc, g.width, kFemElementSizeError);
    return false;
  }
  // Pen, font and text colour are saved before the backdrop changes them and are put back after
  // the marks.
  const plat::Pen pen = dc.CurrentPen();
  const plat::Font font = dc.CurrentFont();
  const plat::Colour text = dc.SetTextColour(plat::Rgb(0, 0, 0));
  SolidModelBackdrop(dc, g);
  // A negative mode needs no mode column. When the data is not there, the backdrop stands alone
  // and the result is still true.
  if (RoomMatrices.nodeCoordinates != nullptr && (mode < 0 || FemModeColumnExists(mode)))
    marks(dc, g, FemMarkValues{mode}, layer);
  dc.SetTextColour(text);
  dc.SelectFont(font);
  dc.SelectPen(pen);
  // The background mode is set to Opaque outright, not restored, so a caller that had another mode
  // must set it again.
  dc.SetBkMode(plat::BkMode::Opaque);
  return true;
}

void DrawFemNodeNumber(plat::Dc& dc, int32_t n, plat::Point anchor) {
  // Sixteen bytes hold any 32-bit integer, at most 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  dc.SetTextColour(plat::Rgb(255, 0, 0));
  dc.TextOut(anchor.x + 4, anchor.y, text);
  // Returns to black, the colour DrawFemSolidPicture sets for its marks, and not to whatever
  // colour was selected before the call.
  dc.SetTextColour(plat::Rgb(0, 0, 0));
}

}  // namespace kv
