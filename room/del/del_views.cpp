#include "room/del/del_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/print.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_numbering.h"
#include "room/fem/fem_cubelets.h"
#include "room/fem/room_value_texts.h"
#include "shell/shared_gdi.h"

namespace kv {

int32_t DelSelectedMode = 0;

namespace del_views {

constexpr int32_t kMaxViewElements = 3000;  // 8 T
constexpr int32_t kMaxViewNodes = 1350;     // 9 N
constexpr int32_t kViewsSolvedState = 4;
// The base lines of the four sub-planes of a layer: 0, 8, 15 and 23 pixels above its floor.
constexpr int32_t kSubPlaneBase[4] = {600, 592, 585, 577};
constexpr float kLayerHeight = 10.0f;  // plan units
constexpr float kTopPlaneZ = 80.0f;
constexpr float kFieldScale = 36.0f;

int32_t Triangles() {
  return DelMesh.state.triangleCount;
}

// The projected corner i of a wedge at height z (plan units), where `fit` puts it.
plat::Point Corner(const DelViewFit& fit, const DelWedgeRecord& w, int32_t i, float z) {
  const DelMeshNode& c = w.corner[i];
  return fit.At(ProjectDelPoint(c.x, c.y, z));
}

// One triangle of three projected corners, numbered with `nodes` when `highlight`: the thin
// black pen at each corner, its circle and number, the move or line to it drawn black.
void OutlineTriangle(plat::Dc& dc, const plat::Point (&p)[3], const int32_t (&nodes)[3],
                     bool highlight) {
  const SharedGdiSet& g = SharedGdiObjects;
  for (int32_t k = 0; k <= 3; ++k) {
    const plat::Point& q = p[k % 3];
    if (highlight) {
      dc.SelectPen(g.PenBlack1);
      dc.Ellipse(q.x - 2, q.y - 2, q.x + 3, q.y + 3);
      if (k < 3) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", nodes[k]);
        dc.TextOut(q.x + 3, q.y, text);
      }
    }
    if (k == 0)
      dc.MoveTo(q.x, q.y);
    else
      dc.LineTo(q.x, q.y);
    if (highlight) dc.SelectPen(g.PenGrey1);
  }
}

float ColumnValue(int32_t node, int32_t column) {
  if (node < 0 || node >= DelModel->nodeCount) return 0.0f;
  return RoomMatrices.modeShapes[node][column];
}

// The seven cubes of one triangle (plan corners c0..c2 at height z, values w0..w2) on base line
// `base`: centroid, midpoint 2-0, corner 2, midpoint 1-2, corner 1, midpoint 0-1, corner 0.
void PaintTrianglePatches(plat::Dc& dc, const DelViewFit& fit, const DelMeshNode* c, float z,
                          const float (&w)[3], int32_t base) {
  struct Spot {
    float x, y, v;
  };
  auto mid = [&](int32_t a, int32_t b) {
    return Spot{(c[a].x + c[b].x) / 2, (c[a].y + c[b].y) / 2, (w[a] + w[b]) / 2};
  };
  const Spot spots[7] = {{(c[0].x + c[1].x + c[2].x) / 3, (c[0].y + c[1].y + c[2].y) / 3,
                          (w[0] + w[1] + w[2]) / 3},
                         mid(2, 0),
                         {c[2].x, c[2].y, w[2]},
                         mid(1, 2),
                         {c[1].x, c[1].y, w[1]},
                         mid(0, 1),
                         {c[0].x, c[0].y, w[0]}};
  for (const Spot& s : spots) {
    const plat::Point p = fit.At(ProjectDelPoint(s.x, s.y, z, base));
    PaintModeValuePatch(dc, s.v, p.x, p.y);
  }
}

// A cube's rectangle and two polygons in band `band`'s brush, outlined in the band's pen
// (`ownPen`) or the one selected; small (7 x 6 front face) or large (11 x 10).
void DrawCubeShapes(plat::Dc& dc, int32_t band, bool large, bool ownPen, int32_t x, int32_t y) {
  const SharedGdiSet& g = SharedGdiObjects;
  const plat::Brush brush = dc.SelectBrush(g.ColourRampBrushes[size_t(band)]);
  plat::Pen pen;
  if (ownPen)
    pen = dc.SelectPen(band < kColourRampPenCount ? g.ColourRampPens[size_t(band)] : g.PenBlack1);
  if (!large) {
    dc.Rectangle(x - 3, y - 3, x + 4, y + 3);
    const plat::Point side[4] = {{x + 3, y - 3}, {x + 7, y - 7}, {x + 7, y - 2}, {x + 3, y + 2}};
    const plat::Point top[4] = {{x - 3, y - 3}, {x + 1, y - 7}, {x + 7, y - 7}, {x + 3, y - 3}};
    dc.Polygon(side, 4);
    dc.Polygon(top, 4);
  } else {
    dc.Rectangle(x - 5, y - 9, x + 6, y + 1);
    const plat::Point side[4] = {{x + 5, y - 9}, {x + 10, y - 14}, {x + 10, y - 6}, {x + 5, y}};
    const plat::Point top[4] = {{x - 5, y - 9}, {x, y - 14}, {x + 10, y - 14}, {x + 5, y - 9}};
    dc.Polygon(side, 4);
    dc.Polygon(top, 4);
  }
  dc.SelectBrush(brush);
  if (ownPen) dc.SelectPen(pen);
}

// "Typical" and "Small" meshes have the small cubes.
bool CubeIsLarge() {
  const int32_t resolution = DelModel != nullptr ? DelModel->meshResolution : 0;
  return resolution != 1 && resolution != 2;
}

// A cube as the pixels its shapes set, in runs along rows from its anchor. The value field
// draws several hundred cubes a picture; copying a cube's dozen short rows costs a fraction of
// rasterising its three shapes, and gives the same pixels: the shapes fall on whole pixels, so
// a cube moved by whole pixels sets the same pixels moved alike.
struct CubeRun {
  int32_t dx, dy, first, count;
};
struct CubePixels {
  bool made = false;
  bool copyable = false;  // false: the shapes reached the edge of the canvas; draw them
  plat::Pen pen;          // the outline pen it was drawn with
  std::vector<CubeRun> runs;
  std::vector<plat::Colour> colours;
  plat::Rect extent{};  // of the pixels set, from the anchor, right and bottom inclusive
};

constexpr int32_t kCubeCanvas = 48;
constexpr int32_t kCubeAnchor = 24;

// The cube drawn on a white and on a black canvas: a pixel the shapes set reads alike on both,
// one they leave does not.
void MakeCubePixels(CubePixels& cube, int32_t band, bool large, bool ownPen, const plat::Pen& pen) {
  cube = CubePixels{};
  cube.made = true;
  cube.pen = pen;
  plat::Image light(kCubeCanvas, kCubeCanvas, plat::Rgb(255, 255, 255));
  plat::Image dark(kCubeCanvas, kCubeCanvas, plat::Rgb(0, 0, 0));
  for (plat::Image* canvas : {&light, &dark}) {
    const std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(*canvas);
    dc->SelectPen(pen);
    DrawCubeShapes(*dc, band, large, ownPen, kCubeAnchor, kCubeAnchor);
  }
  for (int32_t y = 0; y < kCubeCanvas; ++y) {
    int32_t x = 0;
    while (x < kCubeCanvas) {
      if (light.Pixel(x, y) != dark.Pixel(x, y)) {
        ++x;
        continue;
      }
      if (x == 0 || y == 0 || y == kCubeCanvas - 1) return;
      CubeRun run{x - kCubeAnchor, y - kCubeAnchor, int32_t(cube.colours.size()), 0};
      for (; x < kCubeCanvas && light.Pixel(x, y) == dark.Pixel(x, y); ++x) {
        cube.colours.push_back(light.Pixel(x, y));
        ++run.count;
      }
      if (x == kCubeCanvas) return;
      cube.runs.push_back(run);
    }
  }
  if (cube.runs.empty()) return;
  plat::Rect& e = cube.extent;
  e = {cube.runs[0].dx, cube.runs[0].dy, cube.runs[0].dx, cube.runs[0].dy};
  for (const CubeRun& run : cube.runs) {
    e.left = std::min(e.left, run.dx);
    e.right = std::max(e.right, run.dx + run.count - 1);
    e.top = std::min(e.top, run.dy);
    e.bottom = std::max(e.bottom, run.dy);
  }
  cube.copyable = true;
}

// The cube of a band and size, in its own outline or in `pen` (the selected one); made on
// first use, remade when the selected outline pen changed.
const CubePixels& CubePixelsOf(int32_t band, bool large, bool ownPen, const plat::Pen& pen) {
  static CubePixels own[kColourRampBrushCount][2], framed[kColourRampBrushCount][2];
  CubePixels& cube = (ownPen ? own : framed)[band][large ? 1 : 0];
  const plat::Pen drawn = ownPen ? plat::Pen{} : pen;
  if (!cube.made || !(cube.pen == drawn)) MakeCubePixels(cube, band, large, ownPen, drawn);
  return cube;
}

// Pixels are copied onto screens and images; a printed page, in the printer's resolution, keeps
// the shapes, and so does a raster operation other than the copy or a styled outline (its dashes
// start afresh where the target cuts a shape).
bool CubeCopiesFit(plat::Dc& dc, bool ownPen) {
  if (!ownPen && dc.CurrentPen().style != plat::PenStyle::Solid) return false;
  const plat::Rop2 rop = dc.SetRop2(plat::Rop2::CopyPen);
  dc.SetRop2(rop);
  return rop == plat::Rop2::CopyPen && dc.DotsPerInch() < plat::kPrintDotsPerInch;
}

// Where a cube stands on the target. One that the target's edges cut is drawn as shapes: there
// the rasteriser's cut can differ from the copy's by a pixel; a pixel of margin keeps the
// copies clear of the edges. One wholly outside, two pixels of margin beyond, sets no pixel.
enum class CubePlace : int32_t { Inside, Cut, Outside };
CubePlace CubePlaceOn(const plat::Dc& dc, const CubePixels& cube, int32_t x, int32_t y) {
  const plat::Size size = dc.DeviceSize();
  const int32_t left = x + cube.extent.left, right = x + cube.extent.right;
  const int32_t top = y + cube.extent.top, bottom = y + cube.extent.bottom;
  if (right < -2 || bottom < -2 || left > size.cx + 1 || top > size.cy + 1) return CubePlace::Outside;
  if (left >= 1 && top >= 1 && right <= size.cx - 2 && bottom <= size.cy - 2) return CubePlace::Inside;
  return CubePlace::Cut;
}

}  // namespace del_views

using namespace del_views;

plat::Point ProjectDelPoint(float x, float y, float z, int32_t base) {
  const int32_t half = int32_t(y * 0.5f);
  return {int32_t(x * 10.0f / 17.0f) + half + 20, base - half - int32_t(z * 3.0f)};
}

bool DelViewsOverLimits() {
  return 8 * DelMesh.state.triangleCount > kMaxViewElements ||
         9 * DelMesh.state.nodeCount > kMaxViewNodes;
}

int32_t DelLayerTextPlane() {
  if (DelModel == nullptr) return 0;
  return RoomLayerNumber(FieldText(DelModel->layerText));
}

void PaintFloorMesh(plat::Dc& dc) {
  PaintFloorPlanFrame(dc, DelViewFitOf(dc));
  DrawFloorMeshLayer(dc);
}

void DrawFloorMeshLayer(plat::Dc& dc) {
  const SharedGdiSet& g = SharedGdiObjects;
  const plat::Pen pen = dc.SelectPen(g.PenBlue1);
  const plat::Font font = dc.SelectFont(g.FontHelv);
  const int32_t plane = DelLayerTextPlane();
  const DelViewFit fit = DelViewFitOf(dc);
  if (plane >= 0 && plane <= 8) {
    const int32_t triangles = std::min(Triangles(), kDelWedgeLayerRows);
    for (int32_t t = 0; t < triangles; ++t) {
      const DelMeshNode* c = DelMesh.wedges[0][t].corner;
      plat::Point p[3];
      for (int32_t v = 0; v < 3; ++v)
        p[v] = fit.At(int32_t(c[v].x + 20.0f), int32_t(620.0f - c[v].y));
      dc.MoveTo(p[0].x, p[0].y);
      for (int32_t v = 1; v <= 3; ++v) dc.LineTo(p[v % 3].x, p[v % 3].y);
      const DelWedgeRecord& w = plane < 8 ? DelMesh.wedges[plane][t] : DelMesh.wedges[7][t];
      const int32_t first = plane < 8 ? 0 : 3;
      for (int32_t v = 0; v < 3; ++v) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", w.node[first + v]);
        dc.TextOut(p[v].x + 3, p[v].y, text);
      }
    }
  }
  dc.SelectFont(font);
  dc.SelectPen(pen);
}

void PaintDel3dAxes(plat::Dc& dc) {
  const SharedGdiSet& g = SharedGdiObjects;
  const DelViewFit fit = DelViewFitOf(dc);
  const auto line = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const plat::Point a = fit.At(x0, y0), b = fit.At(x1, y1);
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
  };
  const auto text = [&](int32_t x, int32_t y, const char* s) {
    const plat::Point p = fit.At(x, y);
    dc.TextOut(p.x, p.y, s);
  };
  const plat::Point topLeft = fit.At(5, 5), bottomRight = fit.At(760, 635);
  dc.Rectangle(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Font font = dc.SelectFont(g.FontSystem);
  const plat::Pen pen = dc.SelectPen(g.PenGreenDotted);
  line(10, 607, 10, 140);
  line(10, 607, 680, 607);
  line(10, 607, 460, 155);
  for (int32_t i = 0; i <= 30; ++i) line(10 * i + 24, 597 - 10 * i, 10 * i + 456, 597 - 10 * i);
  for (int32_t i = 1; i <= 29; ++i) line(15 * i + 10, 607, 15 * i + 317, 299);
  text(9, 120, "Z");
  text(685, 597, "X");
  text(460, 140, "Y");
  text(10, 15, "3-D Perspective");
  dc.SetBkMode(plat::BkMode::Opaque);
  dc.SelectPen(pen);
  dc.SelectFont(font);
}

int32_t PaintRoomModes(plat::Dc& dc, int32_t plane) {
  PaintDel3dAxes(dc);
  if (DelViewsOverLimits()) return 1;
  const SharedGdiSet& g = SharedGdiObjects;
  const plat::Font font = dc.SelectFont(g.FontHelv);
  const plat::Pen pen = dc.SelectPen(g.PenGrey1);
  const DelViewFit fit = DelViewFitOf(dc);
  const int32_t triangles = Triangles();
  for (int32_t layer = 0; layer < kDelLayers; ++layer)
    for (int32_t t = triangles - 1; t >= 0; --t) {
      const DelWedgeRecord& w = DelMesh.wedges[layer][t];
      const float z = kLayerHeight * float(layer);
      const plat::Point p[3] = {Corner(fit, w, 0, z), Corner(fit, w, 1, z), Corner(fit, w, 2, z)};
      const int32_t nodes[3] = {w.node[0], w.node[1], w.node[2]};
      OutlineTriangle(dc, p, nodes, layer == plane);
    }
  for (int32_t t = 0; t < triangles; ++t) {
    const DelWedgeRecord& w = DelMesh.wedges[7][t];
    const plat::Point p[3] = {Corner(fit, w, 3, kTopPlaneZ), Corner(fit, w, 4, kTopPlaneZ),
                              Corner(fit, w, 5, kTopPlaneZ)};
    const int32_t nodes[3] = {w.node[3], w.node[4], w.node[5]};
    OutlineTriangle(dc, p, nodes, plane == 8);
  }
  dc.SelectPen(pen);
  dc.SelectFont(font);
  return 0;
}

int32_t FindNodePlane(int32_t node) {
  if (DelViewsOverLimits()) return -1;
  const int32_t triangles = Triangles();
  for (int32_t layer = 0; layer < kDelLayers; ++layer)
    for (int32_t t = triangles - 1; t >= 0; --t) {
      const int32_t* n = DelMesh.wedges[layer][t].node;
      if (n[0] == node || n[1] == node || n[2] == node) return layer;
    }
  for (int32_t t = triangles - 1; t >= 0; --t) {
    const int32_t* n = DelMesh.wedges[7][t].node;
    if (n[3] == node || n[4] == node || n[5] == node) return 8;
  }
  return -1;
}

int32_t ProjectRoomMesh3d(plat::Dc& dc, int32_t column) {
  PaintDel3dAxes(dc);
  if (DelViewsOverLimits() || DelModel == nullptr) return 1;
  if (DelModel->modelState != kViewsSolvedState) return 1;
  if (column < 0 || column >= DelModel->nodeCount || RoomMatrices.modeShapes == nullptr) return 1;
  const DelViewFit fit = DelViewFitOf(dc);
  const int32_t triangles = Triangles();
  for (int32_t layer = 0; layer < kDelLayers; ++layer)
    for (int32_t s = 0; s < 4; ++s)
      for (int32_t t = triangles - 1; t >= 0; --t) {
        const DelWedgeRecord& wedge = DelMesh.wedges[layer][t];
        float w[3];
        for (int32_t k = 0; k < 3; ++k) {
          const float b = ColumnValue(wedge.node[k], column);
          const float top = ColumnValue(wedge.node[k + 3], column);
          const float middle = (b + top) / 2;
          w[k] = s == 0 ? b : s == 1 ? (middle + b) / 2 : s == 2 ? middle : (middle + top) / 2;
        }
        PaintTrianglePatches(dc, fit, wedge.corner, kLayerHeight * float(layer), w,
                             kSubPlaneBase[s]);
      }
  for (int32_t t = 0; t < triangles; ++t) {
    const DelWedgeRecord& wedge = DelMesh.wedges[7][t];
    const float w[3] = {ColumnValue(wedge.node[3], column), ColumnValue(wedge.node[4], column),
                        ColumnValue(wedge.node[5], column)};
    PaintTrianglePatches(dc, fit, wedge.corner + 3, kTopPlaneZ, w, kDelViewBaseLine);
  }
  return 0;
}

void PaintModeValuePatchShapes(plat::Dc& dc, float v, int32_t x, int32_t y) {
  const int32_t band = CubeletColourBands(kFieldScale * v);
  const bool ownPen = DelModel == nullptr || DelModel->frameNodes == 0;
  DrawCubeShapes(dc, band, CubeIsLarge(), ownPen, x, y);
}

void PaintModeValuePatch(plat::Dc& dc, float v, int32_t x, int32_t y) {
  const int32_t band = CubeletColourBands(kFieldScale * v);
  const bool ownPen = DelModel == nullptr || DelModel->frameNodes == 0;
  const bool large = CubeIsLarge();
  if (!CubeCopiesFit(dc, ownPen)) {
    DrawCubeShapes(dc, band, large, ownPen, x, y);
    return;
  }
  const CubePixels& cube = CubePixelsOf(band, large, ownPen, dc.CurrentPen());
  const CubePlace place = cube.copyable ? CubePlaceOn(dc, cube, x, y) : CubePlace::Cut;
  if (place == CubePlace::Outside) return;
  if (place == CubePlace::Cut) {
    DrawCubeShapes(dc, band, large, ownPen, x, y);
    return;
  }
  for (const CubeRun& run : cube.runs)
    dc.SetPixelRow(x + run.dx, y + run.dy, &cube.colours[size_t(run.first)], run.count);
}

void PaintDelFloorMeshWindow(plat::Hwnd, plat::Dc& dc) {
  PaintFloorMesh(dc);
}

void PaintDelModesWindow(plat::Hwnd, plat::Dc& dc) {
  if (DelModel != nullptr && DelModel->modelState == kViewsSolvedState)
    ProjectRoomMesh3d(dc, DelSelectedMode);
  else
    PaintRoomModes(dc, DelLayerTextPlane());
}

}  // namespace kv
