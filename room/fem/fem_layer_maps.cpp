/*
 * Draws the solid-model picture cut at a chosen layer: everything up to that layer in full, and
 * above it only the back and left walls. A request passes from the window wrapper to a shared
 * routine that checks the model state and the layer text, then picks element marks for enhanced
 * resolution or node cubelets for standard. DrawFemSolidPicture paints the backdrop and calls the
 * chosen routine back with the values and the layer. Results are 0 for a drawn map and 1 for a
 * refusal or failure.
 */
#include "room/fem/fem_layer_maps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/fem_cubelets.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_solid_views.h"
#include "room/fem/room_element_size.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

bool MapNumbered(int32_t v) {
  return v != kGridEmpty && v != kGridOccupied;
}

// Returns the failure code so that a caller can warn and leave in one statement. The frame owns
// the message when the solid-model window is closed.
int32_t RefuseMap(const char* text) {
  WarnUser(IsOpen(kWinFemSolidModel) ? WindowHandle(kWinFemSolidModel) : FrameWindow, text);
  return 1;
}

void DrawElementMapLayers(plat::Dc& dc, const FemSolidGeometry& g, const FemMarkValues& values,
                          int32_t last) {
  const FemModelRecord& f = *FemModel;
  int32_t corner[2][2][2];
  const FemCubeletMark* marks = kFemElementCubelets.data();
  const int32_t count = int32_t(kFemElementCubelets.size());
  // Full layers 0 .. last, the floor's elements numbering their back-right corner (011)
  // after its mark.
  for (int32_t l = 0; l <= std::min(last, kFemLayers - 1); ++l)
    for (int32_t r = kFemRows - 1; r >= 0; --r)
      for (int32_t c = 0; c < kFemColumns; ++c) {
        // Rows run from back to front and layers upward, so nearer cubelets paint over those
        // behind. The call also fills corner, which the drawing below uses.
        if (!MapNumbered(f.elementGrid[l][r][c]) || !FemElementCornerNodes(l, r, c, values, corner))
          continue;
        if (l != 0) {
          DrawFemElementMarks(dc, g, marks, 0, count, corner, values, kSmallCubelet);
          continue;
        }
        // The first three marks are drawn apart so that the node number can go in before the
        // remaining marks.
        DrawFemElementMarks(dc, g, marks, 0, 3, corner, values, kSmallCubelet);
        const int32_t n = corner[0][1][1];
        DrawFemNodeNumber(dc, n, FemNodeProjection(g, n));
        DrawFemElementMarks(dc, g, marks, 3, count, corner, values, kSmallCubelet);
      }
  // Above: the back wall (the row of the layer's first element) then the left wall (each
  // row's first element). A layer number below -1 starts at layer 0 all the same.
  for (int32_t l = std::max(last + 1, 0); l < kFemLayers; ++l) {
    int32_t backRow = -1;
    for (int32_t r = kFemRows - 1; r >= 0; --r)
      for (int32_t c = 0; c < kFemColumns; ++c) {
        if (!MapNumbered(f.elementGrid[l][r][c])) continue;
        // The first numbered element met from the back fixes the wall's row for this layer. If
        // that is row 12, the numbered elements of row 12 are drawn and row 11 is skipped.
        if (backRow < 0) backRow = r;
        if (r != backRow || !FemElementCornerNodes(l, r, c, values, corner)) continue;
        DrawFemElementMarks(dc, g, kFemBackFaceCubelets.data(), 0,
                            int32_t(kFemBackFaceCubelets.size()), corner, values, kSmallCubelet);
      }
    for (int32_t r = kFemRows - 1; r >= 0; --r)
      for (int32_t c = 0; c < kFemColumns; ++c) {
        if (!MapNumbered(f.elementGrid[l][r][c])) continue;
        if (FemElementCornerNodes(l, r, c, values, corner))
          DrawFemElementMarks(dc, g, kFemLeftFaceCubelets.data(), 0,
                              int32_t(kFemLeftFaceCubelets.size()), corner, values, kSmallCubelet);
        // Leaves the column loop at the row's first numbered element, even when its corners hold
        // no values.
        break;
      }
  }
}

void DrawNodeMapLayers(plat::Dc& dc, const FemSolidGeometry& g, const FemMarkValues& values,
                       int32_t last) {
  const FemModelRecord& f = *FemModel;
  for (int32_t layer = 0; layer <= kFemLayers; ++layer) {
    int32_t backRow = -1, leftColumn = 0;
    for (int32_t r = kFemRows; r >= 0; --r)
      for (int32_t c = 0; c <= kFemColumns; ++c) {
        const int32_t n = f.nodeGrid[layer][r][c];
        if (!MapNumbered(n)) continue;
        if (backRow < 0) {
          backRow = r;
          leftColumn = c;
        } else {
          // A running minimum over the rows visited so far. If the back row starts at column 5 and
          // the next at 3, the limit drops to 3; a later row starting at 6 adds nothing to the
          // left wall.
          leftColumn = std::min(leftColumn, c);
        }
        // Tested after the wall limits are updated, so a node without a value still helps to place
        // the walls.
        if (!values.Holds(n)) continue;
        const plat::Point p = FemNodeProjection(g, n);
        if (layer == 0) DrawFemNodeNumber(dc, n, p);
        // Above the chosen layer a node is drawn only on the left limit or in the back row.
        if (layer <= last || c <= leftColumn || r >= backRow)
          DrawCubelet(dc, g, values.Brush(values.At(n)), p.x, p.y, kLargeCubelet);
      }
  }
}

int32_t DrawFemLayerMap(plat::Dc& dc, bool pressure, int32_t mode) {
  if (FemModel == nullptr) return 1;
  const FemModelRecord& f = *FemModel;
  // State 2 is required for pressures and state 1 for modes, so each map refuses while the other's
  // results are the current ones.
  if (pressure && f.modelState != 2) return RefuseMap("[Pressure @[Hz] MUST Be Run First");
  if (!pressure && f.modelState != 1) return RefuseMap("[Calculate Room Modes] MUST Be Run First");
  const int32_t last = pressure
                           ? FemMapLayerFromText(f.pressureLayerText, sizeof f.pressureLayerText)
                           : FemMapLayerFromText(f.modeLayerText, sizeof f.modeLayerText);
  const bool elements = f.enhancedResolution == 1;
  // Text that names no layer arrives here as the largest integer and is refused like a layer that
  // is too high. This also keeps last + 1 from overflowing in DrawElementMapLayers.
  if (elements && last > kFemLayers - 1)
    return RefuseMap("DOUBLE RESOLUTIOB\nThere is 10 Element Layers: 0.....9");
  if (!elements && last > kFemLayers)
    return RefuseMap("STANDARD RESOLUTION\nThere is 11 Nodal Layers: 0.....10");
  // A negative column is no mode: the backdrop alone.
  const int32_t column = pressure ? -1 : mode < 0 ? std::numeric_limits<int32_t>::max() : mode;
  return DrawFemSolidPicture(dc, column, elements ? DrawElementMapLayers : DrawNodeMapLayers, last)
             ? 0
             : 1;
}

int32_t ShowFemLayerMap(bool pressure) {
  if (!IsOpen(kWinFemSolidModel)) return 1;
  const plat::Hwnd window = WindowHandle(kWinFemSolidModel);
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return 1;
  // The result is kept so that the device context is released before returning, whether or not the
  // map was drawn.
  const int32_t result = pressure ? DrawFemPressureLayerMap(*dc) : DrawFemModeLayerMap(*dc, SelectedFemMode);
  plat::ReleaseDc(window, dc);
  return result;
}

}  // namespace

int32_t FemMapLayerFromText(const char* text, size_t fieldBytes) {
  const std::string t(FieldText(text, fieldBytes));
  double v = 0.0;
  // A layer below the floor is a picture of the walls alone; no layer lies this far either way.
  if (!ValueTextFault("Layer", t.c_str(), -1e6, 1e6, "", &v).empty() || v != std::floor(v))
    return std::numeric_limits<int32_t>::max();
  return int32_t(v);
}

int32_t DrawFemPressureLayerMap(plat::Dc& dc) {
  return DrawFemLayerMap(dc, true, 0);
}

int32_t DrawFemModeLayerMap(plat::Dc& dc, int32_t mode) {
  return DrawFemLayerMap(dc, false, mode);
}

int32_t ShowFemPressureLayerMap() {
  return ShowFemLayerMap(true);
}

int32_t ShowFemModeLayerMap() {
  return ShowFemLayerMap(false);
}

}  // namespace kv
