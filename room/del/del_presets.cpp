/*
 * Fills the floor-plan record and the mesher's work tables with one of four ready polygons. A list
 * pick goes through SelectDelLoadModel, which resets the model and calls a loader; each loader
 * only describes its plan and leaves the work to Load. Load clears the mesh counts first, then
 * stores every corner twice, in grid steps for the record and in plan units for the mesher. With a
 * null device context the data is stored all the same and only the drawing is left out.
 */
#include "room/del/del_presets.h"

#include <initializer_list>

#include "records/record_text.h"
#include "records/room_store.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesh_tables.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"

namespace kv {

// Row k is loaded by entry k of kLoaders in SelectDelLoadModel, so the two arrays have to keep the
// same order.
const char* const kDelLoadModelRows[kDelPresetCount] = {"Sedan ", "House ", "Speaker Box", "Room"};

namespace {

struct GridPoint {
  int32_t gx, gy;
};

struct Label {
  const char* text;
  int32_t x, y;
};

// The initializer lists refer to arrays that live only until the Load call ends, so a Preset must
// not be kept beyond it.
struct Preset {
  std::initializer_list<GridPoint> points;
  const char* sizes[3];
  std::initializer_list<Label> labels;
  // The first entry decides for all nine: {nullptr} leaves every speaker text untouched.
  const char* speakers[9];  // null: left as they are
  int32_t meshResolution;   // -1: as the reset left it
};

int32_t Load(plat::Dc* dc, const Preset& p) {
  // Has to come before the fill, since it clears the counts that are set below. The empty frame is
  // drawn even when there is no model to fill.
  ResetFloorPlanWindow(dc);
  if (DelModel == nullptr) return 0;
  DelModelRecord& d = *DelModel;
  int32_t n = 0;
  for (const GridPoint& g : p.points) {
    d.floorPoints[n] = {g.gx, g.gy, 0.0f, 0.0f};
    // One grid step is 10 plan units: the sedan's corner (12, 31) becomes (120, 310). n is not
    // compared with the table size, so a new plan must fit the 64 polygon entries; the sedan, the
    // longest here, has 32.
    DelMesh.polygon[n] = {float(10 * g.gx), float(10 * g.gy), 0.0f, 0, 0};
    ++n;
  }
  d.floorPointCount = n;
  DelMesh.state.nodeCount = n;
  if (dc != nullptr && p.labels.size() > 0) {
    const plat::Font font = dc->SelectFont(SharedGdiObjects.FontSystem);
    // Label positions are window pixels, not grid steps or plan units.
    for (const Label& l : p.labels) dc->TextOut(l.x, l.y, l.text);
    dc->SelectFont(font);
  }
  CopyFieldText(d.gridSizeXText, p.sizes[0]);
  CopyFieldText(d.gridSizeYText, p.sizes[1]);
  CopyFieldText(d.gridSizeZText, p.sizes[2]);
  if (p.speakers[0] != nullptr)
    for (int32_t i = 0; i < 9; ++i) CopyFieldText(d.speakerNodeTexts[i], p.speakers[i]);
  if (p.meshResolution >= 0) d.meshResolution = p.meshResolution;
  d.modelState = 2;
  // Gets only the device context, so the tables must be complete by now.
  if (dc != nullptr) PaintFloorPlanEdges(*dc);
  return 0;
}

}  // namespace

void ResetFloorPlanWindow(plat::Dc* dc) {
  ClearDelMeshCounts();
  if (dc != nullptr) PaintFloorPlanFrame(*dc);
}

int32_t LoadDelPresetSedan(plat::Dc* dc) {
  return Load(dc, {{{0, 32},  {12, 31}, {13, 32}, {15, 32}, {18, 16}, {29, 17}, {30, 16},
                    {30, 12}, {28, 12}, {28, 6},  {42, 6},  {42, 10}, {39, 10}, {39, 15},
                    {36, 33}, {38, 35}, {41, 35}, {44, 16}, {55, 18}, {56, 17}, {56, 11},
                    {50, 10}, {50, 6},  {64, 6},  {71, 14}, {71, 21}, {66, 24}, {55, 26},
                    {55, 30}, {71, 32}, {45, 46}, {20, 46}},
                   {"0.05", "0.05", "0.35"},
                   {{"Car Passenger Cabin", 270, 230}},
                   {nullptr},
                   -1});
}

int32_t LoadDelPresetHouse(plat::Dc* dc) {
  // Inner walls are notches one grid step wide in the single outline: (20, 2), (20, 20), (30, 20),
  // (30, 19), (21, 19), (21, 2) runs around an L-shaped wall and leaves it outside the polygon.
  return Load(dc, {{{5, 2},   {20, 2},  {20, 20}, {30, 20}, {30, 19}, {21, 19}, {21, 2},
                    {50, 2},  {50, 19}, {40, 19}, {40, 21}, {48, 21}, {48, 30}, {40, 30},
                    {40, 32}, {50, 32}, {50, 43}, {25, 43}, {25, 32}, {31, 32}, {31, 30},
                    {24, 30}, {24, 43}, {4, 43},  {4, 28},  {5, 28}},
                   {"0.25", "0.25", "0.35"},
                   {{"Entry Hall", 420, 360},
                    {"Dining Room", 340, 240},
                    {"Sitting Room", 320, 510},
                    {"Kitchen", 140, 260},
                    {"Family Room", 100, 510}},
                   {nullptr},
                   -1});
}

int32_t LoadDelPresetSpeakerBox(plat::Dc* dc) {
  return Load(dc, {{{0, 36}, {24, 36}, {24, 60}, {0, 60}},
                   {"0.02", "0.02", "0.094"},
                   {},
                   {"42", "43", "44", "82", "83", "84", "122", "123", "124"},
                   1});
}

int32_t LoadDelPresetRoom(plat::Dc* dc) {
  return Load(dc, {{{0, 18}, {12, 18}, {12, 30}, {0, 30}},
                   {"0.25", "0.15", "0.25"},
                   {},
                   {"8", "*", "*", "*", "*", "*", "*", "*", "*"},
                   2});
}

void SelectDelLoadModel(int32_t row) {
  if (DelModel == nullptr || row < 0 || row >= kDelPresetCount) return;
  using Loader = int32_t (*)(plat::Dc*);
  static constexpr Loader kLoaders[kDelPresetCount] = {LoadDelPresetSedan, LoadDelPresetHouse,
                                                       LoadDelPresetSpeakerBox, LoadDelPresetRoom};
  DelModel->loadModel = row;
  const plat::Hwnd plan = WindowHandle(kWinDelaunayFloorPlan);
  plat::Dc* dc = plan != nullptr ? plat::GetDc(plan) : nullptr;
  // Resetting after the loader ran would wipe out the preset.
  ResetDelModel(dc);
  kLoaders[row](dc);
  if (dc != nullptr) plat::ReleaseDc(plan, dc);
}

}  // namespace kv
