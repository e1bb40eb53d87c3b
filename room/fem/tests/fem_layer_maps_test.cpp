// The layer maps drawn into the "FEM 3D Solid Model" window as "Room/Car FEM 3D" opens it,
// sized to a client of 480 x 409: cellW = 20, cellH = 20.5, b = 200/23, e = 100/9,
// f = 10.25, the floor's front line a = 375.33. Node (c, r, l) with the offsets cx and d
// stands at X = T(T(8.70 c) + cx + T(11.1 r)), Y = T(375.33 + d - T(8.2 r) - T(10.25 l)),
// worked out here in double precision apart from the code. The refusals, the layer texts,
// the full layers and the walls of both resolutions, the values, and a user's path from the
// marked box through the mode and pressure solves to both maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/draw_trace.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "room/fem/fem_cubelets.h"
#include "room/fem/fem_layer_maps.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_room_solves.h"
#include "room/fem/fem_solid_views.h"
#include "room/fem/tests/fem_window_support.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace fem_layer_maps_test {

constexpr int32_t kMapW = 480;
constexpr int32_t kMapH = 409;
constexpr plat::Colour kMapDarkRed = plat::Rgb(128, 0, 0);
constexpr plat::Colour kMapDarkBlue = plat::Rgb(0, 0, 128);
constexpr plat::Colour kMapGreen = plat::Rgb(0, 164, 0);

constexpr double kB = 200.0 / 23.0, kCellH = 369.0 / 18.0, kF = 0.5 * kCellH;
constexpr double kA = 389.0 - 2.0 / 3.0 * kCellH;

// The anchor of node (c, r, l) with the column term cx and the lift d.
std::pair<int32_t, int32_t> MapAnchor(int32_t c, int32_t r, int32_t l, double cx, double d) {
  const int32_t x = int32_t(std::trunc(kB * c)) + 0 + int32_t(std::trunc(100.0 / 9.0 * r));
  return {int32_t(std::trunc(x + cx)),
          int32_t(std::trunc(kA + d - std::trunc(0.4 * kCellH * r) - std::trunc(kF * l)))};
}

// Small marks' front faces start at T(X - 2.67), large ones' at T(X - 4.44): the anchor X
// less 3 or 5, and the anchor Y.
std::pair<int32_t, int32_t> SmallFrontAt(std::pair<int32_t, int32_t> a) {
  return {a.first - 3, a.second};
}
std::pair<int32_t, int32_t> LargeFrontAt(std::pair<int32_t, int32_t> a) {
  return {a.first - 5, a.second};
}

using Fronts = std::vector<std::pair<int32_t, int32_t>>;

struct MapDrawing {
  int32_t result = -1;
  std::vector<plat::TracedShape> rects;  // the marks' front faces (the frame left out)
  std::vector<plat::Dc::TracedText> texts;
  std::vector<std::pair<int32_t, int32_t>> Fronts() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& r : rects) out.emplace_back(r.points[0].x, r.points[0].y);
    return out;
  }
};

class FemLayerMapWindow : public fem_test::FemWorkspaceOpened {
 protected:
  void SetUp() override {
    FemWorkspaceOpened::SetUp();
    solid_ = WindowHandle(kWinFemSolidModel);
    ASSERT_NE(solid_, nullptr);
    fem_test::SizeClientArea(solid_, kMapW, kMapH);
    ASSERT_EQ(ChildClientSize[kWinFemSolidModel].width, kMapW);
    ASSERT_EQ(ChildClientSize[kWinFemSolidModel].height, kMapH);
    RoomNodeLimit = 1350;
  }

  // Cells (l, r, c) marked and meshed; the mode columns all zero; the model in `state`.
  static void Model(const std::vector<std::tuple<int, int, int>>& cells, int32_t resolution,
                    int32_t state) {
    for (const auto& [l, r, c] : cells) FemModel->planMarks[l][r][c] = kGridOccupied;
    ASSERT_EQ(BuildFemMesh(), 0);
    for (int32_t n = 0; n < FemModel->nodeCount; ++n) {
      for (int32_t m = 0; m < FemModel->nodeCount; ++m) RoomMatrices.modeShapes[n][m] = 0.0f;
      FemModel->nodeValues[n] = 0.0f;
    }
    FemModel->enhancedResolution = resolution;
    FemModel->modelState = state;
  }

  // A drawing through the window's device context: a map, or the solid view for comparison.
  enum class What { PressureMap, ModeMap, PressureView, ModeView };
  MapDrawing Draw(What what, const char* layer = nullptr, int32_t mode = 0) {
    if (layer != nullptr) {
      CopyFieldText(FemModel->pressureLayerText, layer);
      CopyFieldText(FemModel->modeLayerText, layer);
    }
    MapDrawing d;
    std::vector<plat::TracedShape> shapes;
    plat::TraceShapes(&shapes);
    plat::Dc::TraceTexts(&d.texts);
    plat::Dc* dc = plat::GetDc(solid_);
    switch (what) {
      case What::PressureMap:
        d.result = DrawFemPressureLayerMap(*dc);
        break;
      case What::ModeMap:
        d.result = DrawFemModeLayerMap(*dc, mode);
        break;
      case What::PressureView:
        d.result = DrawFemSolidModelPressure(*dc);
        break;
      case What::ModeView:
        d.result = DrawFemSolidModelModes(*dc, mode);
        break;
    }
    plat::ReleaseDc(solid_, dc);
    plat::TraceShapes(nullptr);
    plat::Dc::TraceTexts(nullptr);
    for (const auto& s : shapes)
      if (s.kind == plat::ShapeKind::Rectangle && !(s.points[0].x == 19 && s.points[0].y == 19))
        d.rects.push_back(s);
    return d;
  }

  static std::vector<std::string> Shown() {
    return plat::ShownMessageTexts();
  }

  plat::Hwnd solid_ = nullptr;
};

std::vector<std::tuple<int, int, int>> Box(int layers, int rows, int columns) {
  std::vector<std::tuple<int, int, int>> cells;
  for (int l = 0; l < layers; ++l)
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) cells.emplace_back(l, r, c);
  return cells;
}

// The whole text is the layer: one read in part ("3x" as 3, "abc" as 0) names none, beyond every
// layer, so that the map refuses it.
TEST(FemMapLayerText, ReadsTheWholeTextWithinTheField) {
  struct Case {
    const char* text;
    int32_t layer;
  };
  constexpr int32_t kNone = 2147483647;
  for (const Case& c : {Case{"", kNone}, Case{"abc", kNone}, Case{" 3x", kNone}, Case{"-1", -1},
                        Case{"-7", -7}, Case{"10", 10}, Case{"11", 11}, Case{"+4", 4},
                        Case{"  -0", 0}, Case{" 3 ", 3}, Case{"- 2", kNone}, Case{"2.9", kNone},
                        Case{"nan", kNone}, Case{"99999999999", kNone}}) {
    char field[11] = {};
    CopyFieldText(field, sizeof field, c.text);
    EXPECT_EQ(FemMapLayerFromText(field, sizeof field), c.layer) << '"' << c.text << '"';
  }
  // A full field without its terminator: the digits beyond it are not read.
  char run[22];
  std::fill(run, run + 22, '1');
  EXPECT_EQ(FemMapLayerFromText(run, 3), 111);
}

TEST_F(FemLayerMapWindow, EachMapNeedsItsOwnKindOfResultAndLeavesThePictureAsItWas) {
  Model(Box(1, 1, 1), 0, 0);
  plat::InvalidateWindow(solid_);
  plat::UpdateWindow(solid_);
  const plat::Image before = plat::CaptureClientArea(solid_);
  const char* kPressureFirst = "[Pressure @[Hz] MUST Be Run First";
  const char* kModesFirst = "[Calculate Room Modes] MUST Be Run First";
  struct Case {
    int32_t state;
    const char* pressureMessage;  // null: drawn
    const char* modeMessage;
  };
  for (const Case& c : {Case{0, kPressureFirst, kModesFirst}, Case{9, kPressureFirst, kModesFirst},
                        Case{10, kPressureFirst, kModesFirst}, Case{1, kPressureFirst, nullptr},
                        Case{2, nullptr, kModesFirst}}) {
    FemModel->modelState = c.state;
    for (bool pressure : {true, false}) {
      const char* message = pressure ? c.pressureMessage : c.modeMessage;
      if (message == nullptr) continue;
      plat::ClearMessageBoxRecord();
      const MapDrawing d = Draw(pressure ? What::PressureMap : What::ModeMap, "0");
      EXPECT_EQ(d.result, 1) << c.state;
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.state;
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, message);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
      EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
      EXPECT_TRUE(d.rects.empty() && d.texts.empty()) << c.state;
      EXPECT_TRUE(plat::CaptureClientArea(solid_) == before) << c.state;
    }
  }
  // Layers beyond the resolution's, and the last one each allows.
  struct Range {
    int32_t resolution;
    const char* layer;
    const char* message;
  };
  FemModel->modelState = 1;
  for (const Range& r : {Range{1, "10", "DOUBLE RESOLUTIOB\nThere is 10 Element Layers: 0.....9"},
                         Range{1, "9", nullptr},
                         Range{0, "11", "STANDARD RESOLUTION\nThere is 11 Nodal Layers: 0.....10"},
                         Range{0, "10", nullptr}}) {
    FemModel->enhancedResolution = r.resolution;
    plat::ClearMessageBoxRecord();
    const MapDrawing d = Draw(What::ModeMap, r.layer);
    EXPECT_EQ(d.result, r.message != nullptr ? 1 : 0) << r.layer;
    EXPECT_EQ(Shown(), r.message != nullptr ? std::vector<std::string>{r.message}
                                            : std::vector<std::string>{})
        << r.layer;
  }
}

// The whole model drawn in full: the solid view's marks, in its order and colours.
TEST_F(FemLayerMapWindow, TheTopLayerGivesTheSolidViewWithTheFloorNumbered) {
  Model(Box(2, 2, 2), 1, 2);
  for (int32_t n = 0; n < FemModel->nodeCount; ++n) FemModel->nodeValues[n] = float(n % 7) * 6.0f - 18.0f;
  const MapDrawing view = Draw(What::PressureView);
  const MapDrawing map = Draw(What::PressureMap, "9");
  ASSERT_EQ(map.result, 0);
  ASSERT_EQ(view.rects.size(), 8u * 23u);
  ASSERT_EQ(map.rects.size(), view.rects.size());
  for (size_t i = 0; i < map.rects.size(); ++i) {
    EXPECT_EQ(map.Fronts()[i], view.Fronts()[i]) << i;
    EXPECT_EQ(map.rects[i].brush, view.rects[i].brush) << i;
  }
  // Beyond the view's texts, the number of each floor element's back-right corner (011), at
  // its anchor + (4, 0): nodes (1, 1), (2, 1), (1, 2), (2, 2) of layer 0, and no other.
  ASSERT_EQ(map.texts.size(), view.texts.size() + 4);
  std::vector<std::string> extra;
  for (const auto& t : map.texts)
    if (std::none_of(view.texts.begin(), view.texts.end(), [&](const auto& v) {
          return v.text == t.text && v.cell.left == t.cell.left && v.cell.top == t.cell.top;
        }))
      extra.push_back(t.text + "@" + std::to_string(t.cell.left));
  std::vector<std::string> expected;
  for (const auto& [c, r] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}, std::pair{2, 2}})
    expected.push_back(std::to_string(FemModel->nodeGrid[0][r][c]) + "@" +
                       std::to_string(MapAnchor(c, r, 0, 40, 0).first + 4));
  std::sort(extra.begin(), extra.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(extra, expected);
  // Standard resolution with node layer 10: the same picture as the view, numbers included.
  FemModel->enhancedResolution = 0;
  const MapDrawing standardView = Draw(What::PressureView);
  const MapDrawing standardMap = Draw(What::PressureMap, "10");
  EXPECT_EQ(standardMap.Fronts(), standardView.Fronts());
  EXPECT_EQ(standardMap.texts.size(), standardView.texts.size());
  ASSERT_EQ(standardMap.rects.size(), 27u);
}

TEST_F(FemLayerMapWindow, LayerMinusOneDrawsOnlyTheWalls) {
  Model(Box(2, 2, 2), 1, 1);
  const size_t backdropTexts = Draw(What::ModeView).texts.size();
  for (const char* layer : {"-1", "-7"}) {
    const MapDrawing d = Draw(What::ModeMap, layer);
    ASSERT_EQ(d.result, 0) << layer;
    // Per layer: the back row's two elements (table B, 9 each), then the first element of
    // rows 1 and 0 (table C, 9 each); no numbers.
    EXPECT_EQ(d.rects.size(), 2u * (2u * 9u + 2u * 9u)) << layer;
    EXPECT_EQ(d.texts.size(), backdropTexts) << layer;
  }
  // Standard: of each node layer's 3 x 3 nodes the back row's three and the leftmost of the
  // two rows before it; the floor's nine numbers all the same.
  FemModel->enhancedResolution = 0;
  const MapDrawing d = Draw(What::ModeMap, "-1");
  std::vector<std::pair<int32_t, int32_t>> expected;
  for (int32_t l = 0; l <= 2; ++l) {
    for (int32_t c = 0; c <= 2; ++c) expected.push_back(LargeFrontAt(MapAnchor(c, 2, l, 40, 0)));
    expected.push_back(LargeFrontAt(MapAnchor(0, 1, l, 40, 0)));
    expected.push_back(LargeFrontAt(MapAnchor(0, 0, l, 40, 0)));
  }
  EXPECT_EQ(d.Fronts(), expected);
  EXPECT_EQ(d.texts.size(), backdropTexts + 9);
}

// Marks of a table for the element at (l, r, c), by hand from the table's corners and offsets.
struct TableMark {
  int i, j, k;  // anchor corner: layer, row, column
  double cx, d;
};

std::vector<std::pair<int32_t, int32_t>> TableFronts(const std::vector<TableMark>& table, int l,
                                                     int r, int c) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const TableMark& m : table)
    out.push_back(SmallFrontAt(MapAnchor(c + m.k, r + m.j, l + m.i, m.cx, m.d)));
  return out;
}

const std::vector<TableMark> kBackFace = {
    {0, 1, 0, 40, 0},          {0, 1, 0, 40 + kB / 2, 0},       {0, 1, 1, 40, 0},
    {0, 1, 0, 40, -kF / 2},    {0, 1, 0, 40 + kB / 2, -kF / 2}, {0, 1, 1, 40, -kF / 2},
    {1, 1, 0, 40, 0},          {1, 1, 0, 40 + kB / 2, 0},       {1, 1, 1, 40, 0}};
const std::vector<TableMark> kLeftFace = {
    {0, 1, 0, 40, 0},       {0, 1, 0, 35, kF / 3}, {0, 0, 0, 40, 0},
    {0, 1, 0, 40, -kF / 2}, {0, 0, 0, 46, -kF},    {0, 0, 0, 40, -kF / 2},
    {1, 1, 0, 40, 0},       {1, 1, 0, 35, kF / 3}, {1, 0, 0, 40, 0}};

TEST_F(FemLayerMapWindow, BackWallThenLeftWallAboveTheLayer) {
  Model(Box(2, 1, 3), 1, 1);  // one row, three columns, two layers high
  const MapDrawing d = Draw(What::ModeMap, "0");
  ASSERT_EQ(d.rects.size(), 3u * 23u + 3u * 9u + 9u);
  std::vector<std::pair<int32_t, int32_t>> expected;
  for (int c = 0; c < 3; ++c) {
    const auto b = TableFronts(kBackFace, 1, 0, c);
    expected.insert(expected.end(), b.begin(), b.end());
  }
  const auto left = TableFronts(kLeftFace, 1, 0, 0);
  expected.insert(expected.end(), left.begin(), left.end());
  const auto fronts = d.Fronts();
  const Fronts tail(fronts.begin() + 69, fronts.end());
  EXPECT_EQ(tail, expected);
}

TEST_F(FemLayerMapWindow, ANotchOnTheLeftIsFollowedByEachResolutionItsOwnWay) {
  // Element rows 0 and 3 span columns 1..3, rows 1 and 2 only column 3; two layers.
  std::vector<std::tuple<int, int, int>> cells;
  for (int l = 0; l < 2; ++l)
    for (int r = 0; r < 4; ++r)
      for (int c = (r == 1 || r == 2) ? 3 : 1; c <= 3; ++c) cells.emplace_back(l, r, c);
  Model(cells, 1, 1);
  // Double, L = 0: layer 1's back row 3 (table B, three elements), then each row's leftmost.
  MapDrawing d = Draw(What::ModeMap, "0");
  std::vector<std::pair<int32_t, int32_t>> expected;
  for (int c = 1; c <= 3; ++c) {
    const auto b = TableFronts(kBackFace, 1, 3, c);
    expected.insert(expected.end(), b.begin(), b.end());
  }
  for (const auto& [r, c] : {std::pair{3, 1}, std::pair{2, 3}, std::pair{1, 3}, std::pair{0, 1}}) {
    const auto left = TableFronts(kLeftFace, 1, r, c);
    expected.insert(expected.end(), left.begin(), left.end());
  }
  auto fronts = d.Fronts();
  ASSERT_EQ(fronts.size(), 8u * 23u + expected.size());
  const Fronts walls(fronts.begin() + 8 * 23, fronts.end());
  EXPECT_EQ(walls, expected);
  // Standard, L = 0: node layers 1 and 2 keep the back row 4 and every node at or left of the
  // smallest column met so far (1): the notch's nodes at column 3 of row 2 stay hidden.
  FemModel->enhancedResolution = 0;
  d = Draw(What::ModeMap, "0");
  expected.clear();
  for (int l = 1; l <= 2; ++l) {
    for (int c = 1; c <= 4; ++c) expected.push_back(LargeFrontAt(MapAnchor(c, 4, l, 40, 0)));
    for (int r : {3, 1, 0}) expected.push_back(LargeFrontAt(MapAnchor(1, r, l, 40, 0)));
  }
  fronts = d.Fronts();
  const size_t floorNodes = 4 + 4 + 2 + 4 + 4;  // node rows 0..4 of layer 0
  ASSERT_EQ(fronts.size(), floorNodes + expected.size());
  const Fronts above(fronts.begin() + floorNodes, fronts.end());
  EXPECT_EQ(above, expected);
}

TEST_F(FemLayerMapWindow, ValuesColourTheirCornersAndTheMeansBetweenThem) {
  Model(Box(1, 1, 1), 1, 1);
  RoomMatrices.modeShapes[FemModel->nodeGrid[0][0][0]][2] = 1.0f;  // corner 000
  const MapDrawing d = Draw(What::ModeMap, "0", 2);
  ASSERT_EQ(d.rects.size(), 23u);
  // Marks of corner 000 (6) and of its means with 001 (7), 010 (4), 100 (9), 101 (12):
  // 36 and 18 on the bands; every other mark 0.
  for (size_t i = 0; i < 23; ++i) {
    const int mark = int(i) + 1;
    const plat::Colour expected = mark == 6                                              ? kMapDarkRed
                                  : (mark == 4 || mark == 7 || mark == 9 || mark == 12) ? plat::Rgb(255, 192, 0)
                                                                                         : kMapGreen;
    EXPECT_EQ(d.rects[i].brush.colour, expected) << "mark " << mark;
  }
  EXPECT_EQ(d.Fronts()[5], SmallFrontAt(MapAnchor(0, 0, 0, 40, 0)));
  // Node values of +-36 take the outermost colours.
  FemModel->modelState = 2;
  FemModel->nodeValues[FemModel->nodeGrid[0][1][0]] = 36.0f;   // corner 010: mark 1
  FemModel->nodeValues[FemModel->nodeGrid[1][0][1]] = -36.0f;  // corner 101: mark 23
  const MapDrawing p = Draw(What::PressureMap, "0");
  ASSERT_EQ(p.rects.size(), 23u);
  EXPECT_EQ(p.rects[0].brush.colour, kMapDarkRed);
  EXPECT_EQ(p.rects[22].brush.colour, kMapDarkBlue);
  // A mode the model does not have: the backdrop alone.
  FemModel->modelState = 1;
  EXPECT_EQ(Draw(What::ModeMap, "0", 8).rects.size(), 0u);
  EXPECT_EQ(Draw(What::ModeMap, "0", -1).rects.size(), 0u);
}

TEST_F(FemLayerMapWindow, ARepaintBringsBackTheSolidView) {
  Model(Box(2, 2, 2), 0, 1);
  RoomMatrices.modeShapes[0][0] = 1.0f;
  plat::InvalidateWindow(solid_);
  plat::UpdateWindow(solid_);
  const plat::Image view = plat::CaptureClientArea(solid_);
  ASSERT_EQ(Draw(What::ModeMap, "-1").result, 0);
  const plat::Image map = plat::CaptureClientArea(solid_);
  EXPECT_FALSE(map == view);
  EXPECT_FALSE(plat::PaintPending(solid_));  // the map does not invalidate the window
  plat::InvalidateWindow(solid_);
  plat::UpdateWindow(solid_);
  EXPECT_TRUE(plat::CaptureClientArea(solid_) == view);
}

// A user's path: a 4 x 3 x 2 box marked by clicks on the floor plan, the mode solve, the mode
// map at layers 0 and 1 (standard resolution), then the pressure solve at 60 Hz and its map.
TEST_F(FemLayerMapWindow, MarkedBoxSolvedAndMappedLayerByLayer) {
  const plat::Hwnd plan = WindowHandle(kWinFemFloorPlan);
  ASSERT_NE(plan, nullptr);
  fem_test::SizeClientArea(plan, 480, 400);
  RoomNodeLimit = 100;
  for (const char* layer : {"0", "1"}) {
    CopyFieldText(FemModel->elementLayerText, layer);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        plat::SendMessage(plan, plat::Msg::LButtonDown, plat::kMouseLeft,
                          plat::MakeLParam(30 + 20 * c, 30 + 20 * (17 - r)));
  }
  ASSERT_EQ(CalculateFemRoomModes(nullptr), 0);
  ASSERT_EQ(FemModel->nodeCount, 60);
  ASSERT_EQ(FemModel->modelState, 1);
  // Column 1, the lowest mode above the rigid one: half a cosine along the 2 m length, +-1 at
  // the two end walls and 0 half-way.
  SelectedFemMode = 1;
  std::map<std::pair<int32_t, int32_t>, plat::Colour> colourAt;
  CopyFieldText(FemModel->modeLayerText, "0");
  plat::Dc::TraceTexts(nullptr);
  std::vector<plat::TracedShape> shapes;
  plat::TraceShapes(&shapes);
  EXPECT_EQ(ShowFemModeLayerMap(), 0);
  plat::TraceShapes(nullptr);
  size_t marks = 0;
  for (const auto& s : shapes)
    if (s.kind == plat::ShapeKind::Rectangle && s.points[0].x != 19) {
      ++marks;
      colourAt[{s.points[0].x, s.points[0].y}] = s.brush.colour;
    }
  // Node layer 0 in full (5 x 4), then layers 1 and 2: the back row's 5 and column 0 of rows
  // 2, 1, 0.
  EXPECT_EQ(marks, 20u + 2u * 8u);
  const plat::Colour left = colourAt[LargeFrontAt(MapAnchor(0, 0, 0, 40, 0))];
  const plat::Colour right = colourAt[LargeFrontAt(MapAnchor(4, 0, 0, 40, 0))];
  const plat::Colour middle = colourAt[LargeFrontAt(MapAnchor(2, 0, 0, 40, 0))];
  EXPECT_TRUE((left == kMapDarkRed && right == kMapDarkBlue) ||
              (left == kMapDarkBlue && right == kMapDarkRed));
  EXPECT_TRUE(middle == kMapGreen || middle == plat::Rgb(64, 164, 0));
  CopyFieldText(FemModel->modeLayerText, "1");
  shapes.clear();
  plat::TraceShapes(&shapes);
  EXPECT_EQ(ShowFemModeLayerMap(), 0);
  plat::TraceShapes(nullptr);
  marks = 0;
  for (const auto& s : shapes) marks += s.kind == plat::ShapeKind::Rectangle && s.points[0].x != 19;
  EXPECT_EQ(marks, 40u + 8u);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  CopyFieldText(FemModel->pressureFrequencyText, "60");
  ASSERT_EQ(CalculateFemPressure(), 0);
  ASSERT_EQ(FemModel->modelState, 2);
  CopyFieldText(FemModel->pressureLayerText, "0");
  shapes.clear();
  plat::TraceShapes(&shapes);
  EXPECT_EQ(ShowFemPressureLayerMap(), 0);
  plat::TraceShapes(nullptr);
  // The peak node is stored at +-36 and shows an outermost colour.
  int32_t peak = -1;
  for (int32_t n = 0; n < 60 && peak < 0; ++n)
    if (std::fabs(FemModel->nodeValues[n]) == 36.0f) peak = n;
  ASSERT_GE(peak, 0);
  bool outermost = false;
  for (int32_t l = 0; l <= 2; ++l)
    for (int32_t r = 0; r <= 3; ++r)
      for (int32_t c = 0; c <= 4; ++c)
        if (FemModel->nodeGrid[l][r][c] == peak)
          for (const auto& s : shapes)
            if (s.kind == plat::ShapeKind::Rectangle &&
                std::pair{s.points[0].x, s.points[0].y} == LargeFrontAt(MapAnchor(c, r, l, 40, 0)))
              outermost = outermost || s.brush.colour == kMapDarkRed || s.brush.colour == kMapDarkBlue;
  EXPECT_TRUE(outermost);
  // Now the mode map refuses.
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(ShowFemModeLayerMap(), 1);
  EXPECT_EQ(Shown(), std::vector<std::string>{"[Calculate Room Modes] MUST Be Run First"});
}

}  // namespace fem_layer_maps_test
}  // namespace kv
