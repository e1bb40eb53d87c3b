/*
 * Draws the solid-model window's picture from the model record, either a mode shape or the
 * pressure field. The paint refreshes the element sizes, picks the view by modelState and passes a
 * mode number, or -1 for pressure, to the shared picture routine. That routine receives one of two
 * drawing callbacks, one marking nodes and one marking elements, chosen by the model's resolution
 * setting. DrawFemSolidModelNow runs the same paint at once, outside the normal repaint.
 */
#include "room/fem/fem_solid_views.h"

#include <limits>

#include "records/room_store.h"
#include "room/fem/fem_cubelets.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/room_element_size.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {

int32_t SelectedFemMode = 0;

namespace {

// The grids hold either a number or one of two marks, and neither mark may be used as an index.
bool SolidNodeNumbered(int32_t n) {
  return n != kGridEmpty && n != kGridOccupied;
}

void DrawStandardResolution(plat::Dc& dc, const FemSolidGeometry& g, const FemMarkValues& values,
                            int32_t) {
  const FemModelRecord& f = *FemModel;
  // The limits are inclusive because a row of N cells has N + 1 nodes. Rows run from high to low,
  // so marks of lower rows are painted over those of higher ones.
  for (int32_t l = 0; l <= kFemLayers; ++l)
    for (int32_t r = kFemRows; r >= 0; --r)
      for (int32_t c = 0; c <= kFemColumns; ++c) {
        const int32_t n = f.nodeGrid[l][r][c];
        if (!SolidNodeNumbered(n) || !values.Holds(n)) continue;
        const plat::Point p = FemNodeProjection(g, n);
        // Node numbers are written for the bottom layer alone, before the cubelet at the same
        // point.
        if (l == 0) DrawFemNodeNumber(dc, n, p);
        DrawCubelet(dc, g, values.Brush(values.At(n)), p.x, p.y, kLargeCubelet);
      }
}

void DrawEnhancedResolution(plat::Dc& dc, const FemSolidGeometry& g, const FemMarkValues& values,
                            int32_t) {
  const FemModelRecord& f = *FemModel;
  int32_t corner[2][2][2];
  for (int32_t l = 0; l < kFemLayers; ++l)
    for (int32_t r = kFemRows - 1; r >= 0; --r)
      for (int32_t c = 0; c < kFemColumns; ++c) {
        if (!SolidNodeNumbered(f.elementGrid[l][r][c])) continue;
        // An element whose corners cannot be supplied is skipped, since corner would not be filled
        // for it.
        if (!FemElementCornerNodes(l, r, c, values, corner)) continue;
        DrawFemElementMarks(dc, g, kFemElementCubelets.data(), 0, int32_t(kFemElementCubelets.size()),
                            corner, values, kSmallCubelet);
      }
}

// The pressure view (mode -1), or the mode view of column `mode`.
int32_t DrawSolidView(plat::Dc& dc, int32_t mode) {
  if (FemModel == nullptr) return 0;
  DrawFemSolidPicture(dc, mode,
                      FemModel->enhancedResolution == 1 ? DrawEnhancedResolution : DrawStandardResolution,
                      0);
  return 0;
}

}  // namespace

int32_t DrawFemSolidModelModes(plat::Dc& dc, int32_t mode) {
  // A negative column is no mode: the backdrop alone.
  return DrawSolidView(dc, mode < 0 ? std::numeric_limits<int32_t>::max() : mode);
}

int32_t DrawFemSolidModelPressure(plat::Dc& dc) {
  return DrawSolidView(dc, -1);
}

void PaintFemSolidModel(plat::Hwnd, plat::Dc& dc) {
  if (FemModel == nullptr) return;
  const FemModelRecord& f = *FemModel;
  // RoomElementSize is global, so it is set from this model's texts before anything is drawn.
  ParseRoomElementSize(f.elementSizeXText, f.elementSizeYText, f.elementSizeZText,
                       sizeof f.elementSizeXText);
  // Any state other than 2 takes the mode view, including a model with no solution yet.
  if (f.modelState == 2)
    DrawFemSolidModelPressure(dc);
  else
    DrawFemSolidModelModes(dc, SelectedFemMode);
}

void DrawFemSolidModelNow() {
  if (!IsOpen(kWinFemSolidModel)) return;
  const plat::Hwnd window = WindowHandle(kWinFemSolidModel);
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return;
  PaintFemSolidModel(window, *dc);
  plat::ReleaseDc(window, dc);
}

}  // namespace kv
