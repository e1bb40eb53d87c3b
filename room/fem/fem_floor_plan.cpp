/*
 * Draws the floor plan of the brick model and turns mouse clicks into cell marks. Drawing and hit
 * testing share one geometry, taken from the window's stored client size, in which row 0 is the
 * front and lies at the bottom of the picture. A click writes planMarks, has the element grid
 * rebuilt from them and then refreshes the windows that are open. The drawing routines read the
 * element and node grids, not the marks, so the rebuild has to come before a redraw.
 */
#include "room/fem/fem_floor_plan.h"

#include <cstdio>
#include <string>

#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/fem_mesh.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/pixel_coordinate.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

constexpr plat::Colour kGridGreen = plat::Rgb(0, 128, 0);

int32_t Trunc(float v) {
  return PixelCoordinate(v);
}

// Title box and its text; `layerText` the field shown.
void DrawTitleBox(plat::Dc& dc, const FemPlanGeometry& g, const char* layerText, size_t bytes) {
  const SharedGdiSet& gdi = SharedGdiObjects;
  const int32_t half = g.width / 2;
  const plat::Pen pen = dc.SelectPen(gdi.PenBlue2);
  const plat::Brush brush = dc.SelectBrush(gdi.BrushYellow);
  dc.RoundRect(half - 120, 1, half + 135, 21, 15, 15);
  const plat::Font font = dc.SelectFont(gdi.FontSystem);
  const plat::BkMode mode = dc.SetBkMode(plat::BkMode::Transparent);
  // The field's size goes along with its text so that reading it stays within the fixed-length
  // record field.
  const std::string title = "Floor Plan - Layer " + std::string(FieldText(layerText, bytes));
  dc.TextOut(half - 50, 2, title.c_str());
  dc.SetBkMode(mode);
  dc.SelectFont(font);
  dc.SelectBrush(brush);
  dc.SelectPen(pen);
}

// Fills the cells of element layer `layer` whose grid entry `fill` accepts.
template <class Accept>
void FillLayerCells(plat::Dc& dc, const FemPlanGeometry& g, int32_t layer, Accept fill,
                    bool withText) {
  // Callers must have checked that FemModel is set and that the layer indexes elementGrid.
  const FemModelRecord& f = *FemModel;
  for (int32_t r = 0; r < kFemRows; ++r)
    for (int32_t c = 0; c < kFemColumns; ++c) {
      if (!fill(f.elementGrid[layer][r][c])) continue;
      const plat::Rect cell = FemPlanCellRect(g, r, c);
      dc.Rectangle(cell.left, cell.top, cell.right, cell.bottom);
      if (!withText) continue;
      char text[32];
      std::snprintf(text, sizeof text, "%d,%d", r + 1, c + 1);
      // The label starts at the cell's left edge and 2 pixels below its top, using the same 17 - r
      // flip as FemPlanCellRect.
      dc.TextOut(Trunc(float(c) * g.cellWidth + 20.0f),
                 Trunc(float(17 - r) * g.cellHeight + 22.0f), text);
    }
}

}  // namespace

// The 40 is the 20-pixel margin on both sides. A client of 480 x 400 gives cells of 440 / 22 = 20
// by 360 / 18 = 20 pixels.
FemPlanGeometry FemPlanGeometryOf(int32_t width, int32_t height) {
  return {width, height, float(width - 40) / 22.0f, float(height - 40) / 18.0f};
}

FemPlanGeometry FemFloorPlanGeometry() {
  const ClientSize& s = ChildClientSize[kWinFemFloorPlan];
  return FemPlanGeometryOf(s.width, s.height);
}

// Row 0 is drawn lowest: with 20-pixel cells, row 0, column 0 covers x 20 to 40 and y 360 to 380,
// while row 17 starts at y = 20.
plat::Rect FemPlanCellRect(const FemPlanGeometry& g, int32_t row, int32_t column) {
  const float left = float(column) * g.cellWidth;
  const float top = float(17 - row) * g.cellHeight;
  return {Trunc(left + 20.0f), Trunc(top + 20.0f), Trunc(left + g.cellWidth + 20.0f),
          Trunc(top + g.cellHeight + 20.0f)};
}

// The inverse of FemPlanCellRect. With 20-pixel cells, the point (60, 360) gives column 40 / 20 =
// 2 and screen row 340 / 20 = 17, hence row 0. The three outputs are written only when the result
// is true.
bool FemPlanCellAt(const FemPlanGeometry& g, int32_t x, int32_t y, int32_t* row, int32_t* column,
                   int32_t* screenRow) {
  if (!(x > 20 && x < g.width - 20 && y > 20 && y < g.height - 20)) return false;
  if (g.cellWidth <= 0.0f || g.cellHeight <= 0.0f) return false;
  const int32_t c = Trunc(float(x - 20) / g.cellWidth);
  const int32_t q = Trunc(float(y - 20) / g.cellHeight);
  // The last pixels before the far frame line belong to the last cell.
  if (c < 0 || c >= kFemColumns || q < 0 || q >= kFemRows) return false;
  *column = c;
  *screenRow = q;
  *row = 17 - q;
  return true;
}

void DrawFloorPlanLayer(plat::Dc& dc) {
  if (FemModel == nullptr) return;
  const FemPlanGeometry g = FemFloorPlanGeometry();
  const SharedGdiSet& gdi = SharedGdiObjects;
  const plat::Pen pen = dc.SelectPen(gdi.PenBlue2);
  // The frame comes first because the rectangle also fills its inside and would cover the grid
  // dots.
  dc.Rectangle(19, 19, g.width - 20, g.height - 20);
  dc.SelectPen(pen);
  // Runs to kFemRows inclusive, since the cells need one more line than there are rows; the
  // columns below do the same.
  for (int32_t i = 0; i <= kFemRows; ++i) {
    const int32_t y = Trunc(float(i) * g.cellHeight + 20.0f);
    for (int32_t x = 20; x < g.width - 20; x += 2) dc.SetPixel(x, y, kGridGreen);
  }
  for (int32_t i = 0; i <= kFemColumns; ++i) {
    const int32_t x = Trunc(float(i) * g.cellWidth + 20.0f);
    for (int32_t y = 20; y < g.height - 20; y += 2) dc.SetPixel(x, y, kGridGreen);
  }
  DrawTitleBox(dc, g, FemModel->elementLayerText, sizeof FemModel->elementLayerText);
  const plat::Font font = dc.SelectFont(gdi.FontSystem);
  const plat::BkMode mode = dc.SetBkMode(plat::BkMode::Transparent);
  dc.TextOut(16, 2, "Y");
  dc.TextOut(g.width - 15, g.height - 30, "X");
  dc.SetBkMode(mode);
  dc.SelectFont(font);
}

void DrawElementLayerGrid(plat::Dc& dc) {
  const int32_t layer = FemElementLayer();
  if (layer < 0) return;
  const FemPlanGeometry g = FemFloorPlanGeometry();
  const SharedGdiSet& gdi = SharedGdiObjects;
  const plat::Pen pen = dc.SelectPen(gdi.PenBlack1);
  const plat::Brush brush = dc.SelectBrush(gdi.ColourRampBrushes[10]);  // yellow
  const plat::Font font = dc.SelectFont(gdi.FontHelv);
  dc.SetBkMode(plat::BkMode::Transparent);
  // Accepts occupied cells as well as numbered ones, so a cell shows before its element has a
  // number.
  FillLayerCells(dc, g, layer, [](int32_t v) { return v != kGridEmpty; }, true);
  dc.SetBkMode(plat::BkMode::Opaque);
  dc.SelectFont(font);
  dc.SelectBrush(brush);
  dc.SelectPen(pen);
}

void DrawFemNodeLayer(plat::Dc& dc) {
  if (FemModel == nullptr) return;
  DrawFloorPlanLayer(dc);
  const FemPlanGeometry g = FemFloorPlanGeometry();
  // Painted over the title box that DrawFloorPlanLayer has just drawn with the element layer,
  // replacing it with the node layer.
  DrawTitleBox(dc, g, FemModel->nodeLayerText, sizeof FemModel->nodeLayerText);
  const int32_t a = FemNodeLayer();
  // A node layer that cannot be used leaves the background and title alone.
  if (a < 0) return;
  const SharedGdiSet& gdi = SharedGdiObjects;
  const plat::Pen pen = dc.SelectPen(gdi.PenBlack1);
  const plat::Brush brush = dc.SelectBrush(gdi.BrushYellow);
  // The element layers that touch node layer a: the one below it and the one above it.
  const auto numbered = [](int32_t v) { return v != kGridEmpty && v != kGridOccupied; };
  // Node layer a is the bottom of element layer a and the top of layer a - 1. The lowest node
  // layer therefore has only the first of these, and the topmost only the second.
  if (a < kFemLayers) FillLayerCells(dc, g, a, numbered, false);
  if (a > 0) FillLayerCells(dc, g, a - 1, numbered, false);
  const plat::Font font = dc.SelectFont(gdi.FontHelv);
  const plat::BkMode mode = dc.SetBkMode(plat::BkMode::Transparent);
  const FemModelRecord& f = *FemModel;
  // The node grid has one more row and column than the cells. This pass follows the fills so that
  // the yellow cells do not hide the numbers.
  for (int32_t nr = 0; nr <= kFemRows; ++nr)
    for (int32_t nc = 0; nc <= kFemColumns; ++nc) {
      const int32_t n = f.nodeGrid[a][nr][nc];
      if (n == kGridEmpty || n == kGridOccupied) continue;
      char text[32];
      std::snprintf(text, sizeof text, "%d", n);
      // Uses 18 - nr, not 17, because a node lies on a grid line: with 20-pixel cells, node row 0
      // is on the bottom line at y = 380 and its number starts at y = 381.
      dc.TextOut(Trunc(float(nc) * g.cellWidth + 21.0f),
                 Trunc(float(18 - nr) * g.cellHeight + 21.0f), text);
    }
  dc.SetBkMode(mode);
  dc.SelectFont(font);
  dc.SelectBrush(brush);
  dc.SelectPen(pen);
}

// The cells must follow the background, whose filled frame would erase them.
void PaintFemFloorPlan(plat::Hwnd, plat::Dc& dc) {
  DrawFloorPlanLayer(dc);
  DrawElementLayerGrid(dc);
}

void MarkFloorPlanCellAtCursor(plat::Message message, plat::LParam lParam) {
  if (FemModel == nullptr) return;
  const bool left = message == plat::Msg::LButtonDown;
  if (!left && message != plat::Msg::RButtonDown) return;
  const int32_t x = plat::LowSigned(uintptr_t(lParam));
  const int32_t y = plat::HighSigned(uintptr_t(lParam));
  int32_t r = 0, c = 0, q = 0;
  if (!FemPlanCellAt(FemFloorPlanGeometry(), x, y, &r, &c, &q)) {
    if (!left) CopyScreenToClipboard(FrameWindow);
    return;
  }
  // A layer text outside 0-9 names no layer of the plan: the click marks nothing.
  const int32_t layer = FemElementLayer();
  if (layer < 0) return;
  FemModelRecord& f = *FemModel;
  const plat::Hwnd plan = WindowHandle(kWinFemFloorPlan);
  // The layer maps accept only states 1 and 2, so changing the mesh stops them from showing
  // results of the old one.
  f.modelState = 10;
  char title[48];
  // Both numbers count from 0 and Y counts from the top: the front left cell, labelled "1,1" in
  // the plan, reads X = 0, Y = 17.
  std::snprintf(title, sizeof title, "X = %d,  Y = %d", c, q);
  if (plan != nullptr) plat::SetWindowText(plan, title);
  if (left) {
    f.planMarks[layer][r][c] = kGridOccupied;
    MarkFemElementsFromPlan();
    if (plan != nullptr) {
      if (plat::Dc* dc = plat::GetDc(plan)) {
        // A new mark only adds yellow cells, so they are drawn straight onto the window without
        // repainting the background.
        DrawElementLayerGrid(*dc);
        plat::ReleaseDc(plan, dc);
      }
    }
    InvalidateIfOpen(kWinFemWireMesh);
    InvalidateIfOpen(kWinFemSolidModel);
    return;
  }
  f.planMarks[layer][r][c] = kGridEmpty;
  MarkFemElementsFromPlan();
  // Removing a mark has to erase a cell, which needs a full repaint of the plan.
  InvalidateIfOpen(kWinFemFloorPlan);
  InvalidateIfOpen(kWinFemWireMesh);
}

}  // namespace kv
