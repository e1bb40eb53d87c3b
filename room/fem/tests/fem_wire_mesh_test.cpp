// The "FEM 3D Wire Mesh Model" window as "Room/Car FEM 3D" opens it, sized to a client of
// 510 x 400: kx = 10 pixels per column, ks = 100/9 per row with 8 up, 10 up per layer, the
// floor's front line at 366.67. Node (c, r, l) is drawn at
// (40 + 10c + T(100r/9), T(366.67 - 8r - 10l)), worked out here apart from the code. The
// faces each plan shows, the markers, the refusal and the element-size notice, and a user's
// path from the floor plan's clicks to the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "enclosure/solver/enclosure_services.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/draw_trace.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "platform/testing/traced_paint.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_presets.h"
#include "room/fem/fem_room_solves.h"
#include "room/fem/fem_wire_mesh.h"
#include "room/fem/tests/fem_window_support.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace fem_wire_mesh_test {

constexpr int32_t kWireW = 510;
constexpr int32_t kWireH = 400;
constexpr plat::Colour kFaceBlue = plat::Rgb(0, 0, 192);
constexpr plat::Colour kFaceRed = plat::Rgb(192, 0, 0);
constexpr plat::Colour kFaceGreen = plat::Rgb(0, 164, 0);
constexpr plat::Colour kEdgeGrey = plat::Rgb(164, 164, 164);
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);

plat::Point NodeAt(int32_t c, int32_t r, int32_t l) {
  return {40 + 10 * c + int32_t(std::floor(100.0 * r / 9.0)),
          int32_t(std::floor(366.0 + 2.0 / 3.0 - 8.0 * r - 10.0 * l))};
}

// Local corners of a brick as {dc, dr, dl}.
constexpr int32_t kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

struct Cell {
  int32_t l, r, c;
};

plat::Point CornerAt(const Cell& e, int32_t k) {
  return NodeAt(e.c + kCorner[k][0], e.r + kCorner[k][1], e.l + kCorner[k][2]);
}

using Segment = std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>>;
Segment SegmentOf(plat::Point a, plat::Point b) {
  auto pa = std::make_pair(a.x, a.y), pb = std::make_pair(b.x, b.y);
  return pa < pb ? Segment{pa, pb} : Segment{pb, pa};
}

// The edges of each face, named by their corners.
enum Face { kRight, kFront, kTop, kAllEdges };
const std::vector<std::pair<int32_t, int32_t>>& FaceEdges(Face face) {
  static const std::vector<std::pair<int32_t, int32_t>> right = {{1, 5}, {2, 6}, {1, 2}, {5, 6}};
  static const std::vector<std::pair<int32_t, int32_t>> front = {{1, 0}, {5, 4}, {1, 5}, {0, 4}};
  static const std::vector<std::pair<int32_t, int32_t>> top = {{6, 7}, {5, 4}, {5, 6}, {4, 7}};
  static const std::vector<std::pair<int32_t, int32_t>> all = {
      {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  switch (face) {
    case kRight:
      return right;
    case kFront:
      return front;
    case kTop:
      return top;
    default:
      return all;
  }
}

std::set<Segment> SegmentsOf(const std::vector<Cell>& cells, Face face) {
  std::set<Segment> out;
  for (const Cell& e : cells)
    for (const auto& [a, b] : FaceEdges(face)) out.insert(SegmentOf(CornerAt(e, a), CornerAt(e, b)));
  return out;
}

// Segments of every traced path, by pen colour.
std::map<plat::Colour, std::set<Segment>> SegmentsByColour(const std::vector<plat::TracedPath>& paths) {
  std::map<plat::Colour, std::set<Segment>> out;
  for (const auto& p : paths)
    for (size_t i = 1; i < p.points.size(); ++i)
      out[p.colour].insert(SegmentOf(p.points[i - 1], p.points[i]));
  return out;
}

// A pixel of `colour` at or next to (x, y): a 2-pixel line covers its point and one neighbour.
bool ColourNear(const plat::Image& image, int32_t x, int32_t y, plat::Colour colour) {
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx)
      if (image.Pixel(x + dx, y + dy) == colour) return true;
  return false;
}

struct WirePaint : plat::uitest::TracedPaint {
  std::string Joined() const {
    std::string s;
    for (const auto& t : texts) s += (s.empty() ? "" : " ") + t.text;
    return s;
  }
};

// The window as "Room/Car FEM 3D" opens it.
class FemWireMeshOpened : public fem_test::FemWorkspaceOpened {
 protected:
  void SetUp() override {
    FemWorkspaceOpened::SetUp();
    wire_ = WindowHandle(kWinFemWireMesh);
    ASSERT_NE(wire_, nullptr);
  }

  WirePaint Paint() { return {plat::uitest::TraceRepaint(wire_)}; }

  plat::Hwnd wire_ = nullptr;
};

class FemWireMeshWindow : public FemWireMeshOpened {
 protected:
  void SetUp() override {
    FemWireMeshOpened::SetUp();
    fem_test::SizeClientArea(wire_, kWireW, kWireH);
    ASSERT_EQ(ChildClientSize[kWinFemWireMesh].width, kWireW);
    ASSERT_EQ(ChildClientSize[kWinFemWireMesh].height, kWireH);
    RoomNodeLimit = 1350;
  }
  static void Mark(const std::vector<Cell>& cells) {
    for (const Cell& e : cells) FemModel->planMarks[e.l][e.r][e.c] = kGridOccupied;
  }
};

TEST_F(FemWireMeshWindow, EachPlanShowsTheFacesThatFaceTheViewer) {
  struct Case {
    const char* name;
    std::vector<Cell> plan;
    int32_t enhanced;
    std::vector<Cell> right, front, top;  // the elements that show each face
  };
  const Case cases[] = {
      {"one element", {{0, 0, 0}}, 0, {{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 0}}},
      {"one element, every edge", {{0, 0, 0}}, 1, {{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 0}}},
      {"two in a row", {{0, 0, 0}, {0, 0, 1}}, 0, {{0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}},
       {{0, 0, 0}, {0, 0, 1}}},
      {"an L", {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, 0, {{0, 0, 1}, {0, 1, 0}},
       {{0, 0, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
      {"one on another", {{0, 0, 0}, {1, 0, 0}}, 0, {{0, 0, 0}, {1, 0, 0}},
       {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}}},
      {"the last column and the top layer", {{9, 1, 21}}, 0, {{9, 1, 21}}, {{9, 1, 21}},
       {{9, 1, 21}}},
  };
  for (const Case& c : cases) {
    InitRoomModelDefaults(0, 0);
    FemSourceMode[0] = 0;
    Mark(c.plan);
    FemModel->enhancedResolution = c.enhanced;
    const WirePaint p = Paint();
    auto drawn = SegmentsByColour(p.paths);
    EXPECT_EQ(drawn[kFaceBlue], SegmentsOf(c.right, kRight)) << c.name;
    EXPECT_EQ(drawn[kFaceRed], SegmentsOf(c.front, kFront)) << c.name;
    EXPECT_EQ(drawn[kFaceGreen], SegmentsOf(c.top, kTop)) << c.name;
    EXPECT_EQ(drawn[kEdgeGrey], c.enhanced ? SegmentsOf(c.plan, kAllEdges) : std::set<Segment>{})
        << c.name;
    for (const auto& path : p.paths) EXPECT_EQ(path.width, path.colour == kEdgeGrey ? 1 : 2) << c.name;
  }
}

using WireCorners = std::vector<std::pair<int32_t, int32_t>>;
WireCorners WireCornersOf(const std::vector<plat::Point>& points) {
  WireCorners out;
  for (const plat::Point& p : points) out.emplace_back(p.x, p.y);
  return out;
}

// Rings of radius 5, 4, 3 around a node, and the one front-node ring of radius 3.
std::vector<plat::TracedShape> RingsAround(const std::vector<plat::TracedShape>& shapes,
                                           plat::Point at) {
  std::vector<plat::TracedShape> out;
  for (const auto& s : shapes) {
    if (s.kind != plat::ShapeKind::Ellipse) continue;
    const int32_t radius = (s.points[1].x - s.points[0].x) / 2;
    if (WireCornersOf(s.points) ==
        WireCorners{{at.x - radius, at.y - radius}, {at.x + radius, at.y + radius}})
      out.push_back(s);
  }
  return out;
}

TEST_F(FemWireMeshWindow, SpeakersAndTheMicrophoneAreMarkedAtTheirNodes) {
  // Two layers of 2 rows x 22 columns: 3 x 3 x 23 = 207 nodes.
  for (int32_t l = 0; l < 2; ++l)
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 22; ++c) FemModel->planMarks[l][r][c] = kGridOccupied;
  CopyFieldText(FemModel->speakerNodeTexts[0], "-124");
  CopyFieldText(FemModel->speakerNodeTexts[1], "99999999999");
  CopyFieldText(FemModel->speakerNodeTexts[2], "207");  // one past the last node
  CopyFieldText(FemModel->speakerNodeTexts[3], "5");
  CopyFieldText(FemModel->speakerNodeTexts[4], "12x");  // no whole integer: no node 12
  CopyFieldText(FemModel->speakerNodeTexts[5], "abc");  // nor node 0
  CopyFieldText(FemModel->speakerNodeTexts[6], "7");
  FemModel->mikeNode = 3;
  const WirePaint p = Paint();
  ASSERT_EQ(FemModel->nodeCount, 207);
  // Where the numbering put each node, read back from the grid.
  auto place = [](int32_t node) {
    for (int32_t l = 0; l <= 10; ++l)
      for (int32_t r = 0; r <= 18; ++r)
        for (int32_t c = 0; c <= 22; ++c)
          if (FemModel->nodeGrid[l][r][c] == node) return NodeAt(c, r, l);
    ADD_FAILURE() << "node " << node << " not numbered";
    return plat::Point{};
  };
  const int32_t drop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontArial);
  struct Marker {
    int32_t node;
    plat::Colour pen;
    const char* text;
  };
  for (const Marker& m : {Marker{124, kFaceRed, "124"}, Marker{5, plat::Rgb(192, 0, 192), "5"},
                          Marker{7, plat::Rgb(192, 0, 192), "7"},
                          Marker{3, plat::Rgb(0, 0, 0), "M=3"}}) {
    const plat::Point at = place(m.node);
    const auto rings = RingsAround(p.shapes, at);
    ASSERT_EQ(rings.size(), 3u) << m.node;
    for (const auto& ring : rings) EXPECT_EQ(ring.pen.colour, m.pen) << m.node;
    const bool labelled = std::any_of(p.texts.begin(), p.texts.end(), [&](const auto& t) {
      return t.text == m.text && t.cell.left == at.x + 3 && t.cell.top == at.y + 1 + drop;
    });
    EXPECT_TRUE(labelled) << m.text;
  }
  // Nothing else is ringed: the texts that name no node of the mesh draw no marker.
  size_t ellipses = 0;
  for (const auto& s : p.shapes) ellipses += s.kind == plat::ShapeKind::Ellipse;
  EXPECT_EQ(ellipses, 12u);
}

TEST_F(FemWireMeshWindow, MyEnclosureMarksTheFrontNodesAndNoMicrophone) {
  Mark({{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}});
  for (auto& text : FemModel->speakerNodeTexts) CopyFieldText(text, "*");
  FemSourceMode[0] = kFemMyEnclosure;
  const WirePaint p = Paint();
  std::vector<plat::TracedShape> ellipses;
  for (const auto& s : p.shapes)
    if (s.kind == plat::ShapeKind::Ellipse) ellipses.push_back(s);
  // Node layers 0 and 1, columns 0..2: the row-0 node of each.
  ASSERT_EQ(ellipses.size(), 6u);
  size_t i = 0;
  for (int32_t l = 0; l <= 1; ++l)
    for (int32_t c = 0; c <= 2; ++c, ++i) {
      const plat::Point at = NodeAt(c, 0, l);
      EXPECT_EQ(WireCornersOf(ellipses[i].points),
                (WireCorners{{at.x - 3, at.y - 3}, {at.x + 3, at.y + 3}}))
          << l << "," << c;
      EXPECT_EQ(ellipses[i].pen.colour, plat::Rgb(0, 0, 0));
    }
  for (const auto& t : p.texts) EXPECT_EQ(t.text.rfind("M=", 0), std::string::npos) << t.text;
  // Out of that mode the microphone is back, on node 0.
  FemSourceMode[0] = 0;
  const WirePaint q = Paint();
  EXPECT_TRUE(std::any_of(q.texts.begin(), q.texts.end(), [](const auto& t) { return t.text == "M=0"; }));
}

TEST_F(FemWireMeshWindow, ARefusedMeshShowsItsTextAndNoBoxOnEveryPaint) {
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t c = 0; c < 10; ++c) FemModel->planMarks[0][r][c] = kGridOccupied;
  RoomNodeLimit = 100;
  for (int pass = 0; pass < 2; ++pass) {
    const WirePaint p = Paint();
    EXPECT_EQ(p.Joined(), "Number Of Nodes Is Greater Than Limit Set In Preferences Screen 154 > 100");
    EXPECT_TRUE(p.paths.empty());
    ASSERT_EQ(p.shapes.size(), 1u);  // the frame
    EXPECT_EQ(WireCornersOf(p.shapes[0].points), (WireCorners{{19, 19}, {kWireW - 20, kWireH - 20}}));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    for (const auto& t : p.texts) EXPECT_LE(t.cell.right, kWireW - 25) << t.text;
  }
  // A solve button's build shows the box, once.
  EXPECT_EQ(CalculateFemPressure(), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "Number Of Nodes Is Greater Than Limit Set In Preferences Screen 154 > 100");
}

TEST_F(FemWireMeshWindow, ElementSizesOfZeroGiveTheFrameAndANotice) {
  Mark({{0, 0, 0}});
  CopyFieldText(FemModel->elementSizeZText, "0");
  WirePaint p = Paint();
  EXPECT_EQ(p.Joined(), "Element Size Error");
  EXPECT_TRUE(p.paths.empty());
  EXPECT_EQ(p.shapes.size(), 1u);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  CopyFieldText(FemModel->elementSizeZText, "abc");
  p = Paint();
  EXPECT_EQ(p.Joined(), "Element Size Error");
}

TEST_F(FemWireMeshWindow, FloorGridAndTitleStandWhereTheyBelong) {
  const WirePaint p = Paint();
  const int32_t systemDrop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontSystem);
  const int32_t helvDrop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontHelv);
  struct Expected {
    const char* text;
    int32_t x, y;
  };
  // Rows: dots from 510 - 11u while x < 745 - 11u; the first x that fails is 746 - 11u, so
  // the number stands at 748 - 11u. Columns: t = 10u, numbers at (t + 35, H - 35).
  const Expected expected[] = {{"3D Perspective", kWireW / 2 - 40, 2 + systemDrop},
                               {"Z", 16, 2 + systemDrop},
                               {"X", kWireW - 15, kWireH - 30 + systemDrop},
                               {"19", 748 - 275, 220 - 6 + helvDrop},
                               {"1", 748 - 473, 364 - 6 + helvDrop},
                               {"1", 35, kWireH - 35 + helvDrop}};
  for (const Expected& e : expected) {
    const bool found = std::any_of(p.texts.begin(), p.texts.end(), [&](const auto& t) {
      return t.text == e.text && t.cell.left == e.x && t.cell.top == e.y;
    });
    EXPECT_TRUE(found) << e.text << " at " << e.x << "," << e.y;
  }
  const plat::Image image = plat::CaptureClientArea(wire_);
  // Column 1 (t = 10) leans 11 pixels left per row of 8 pixels: at the back row y = 220 it is
  // at x = 250, two pixels lower at T(250 - 2.75) = 247.
  EXPECT_EQ(image.Pixel(250, 220), plat::Rgb(0, 128, 0));
  EXPECT_EQ(image.Pixel(247, 222), plat::Rgb(0, 128, 0));
  EXPECT_EQ(image.Pixel(19, 200), kFaceBlue);
  EXPECT_EQ(image.Pixel(kWireW / 2, 10), plat::Rgb(255, 255, 64));
  // Columns 10 pixels apart leave out numbers that would run together; 20 apart (W = 740) show
  // all 23 at t + 35 = 20u + 35.
  std::vector<plat::Rect> shown;
  for (const auto& t : p.texts)
    if (t.cell.top == kWireH - 35 + helvDrop) shown.push_back(t.cell);
  EXPECT_LT(shown.size(), 23u);
  EXPECT_GT(shown.size(), 11u);
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_GE(shown[i].left, shown[i - 1].right + plat::text_fit::kTextGap);
  fem_test::SizeClientArea(wire_, 740, kWireH);
  const WirePaint wide = Paint();
  for (int32_t u = 0; u <= 22; ++u) {
    const std::string text = std::to_string(u + 1);
    const bool found = std::any_of(wide.texts.begin(), wide.texts.end(), [&](const auto& t) {
      return t.text == text && t.cell.left == 20 * u + 35 && t.cell.top == kWireH - 35 + helvDrop;
    });
    EXPECT_TRUE(found) << text;
  }
}

// A user's path: the floor plan marked by clicks in an L, the wire mesh drawn at the predicted
// pixels; the node limit raised in the Preferences window and "Example 2" drawn whole; the
// limit lowered again and the refusal shown in the window with no box.
TEST_F(FemWireMeshWindow, ClicksOnTheFloorPlanShowInTheWireMesh) {
  const plat::Hwnd plan = WindowHandle(kWinFemFloorPlan);
  ASSERT_NE(plan, nullptr);
  fem_test::SizeClientArea(plan, 480, 400);  // 20-pixel cells: screen row q is row 17 - q
  RoomNodeLimit = 100;
  for (const auto& [q, c] : {std::pair{17, 0}, std::pair{17, 1}, std::pair{16, 0}})
    plat::SendMessage(plan, plat::Msg::LButtonDown, plat::kMouseLeft,
                      plat::MakeLParam(30 + 20 * c, 30 + 20 * q));
  plat::UpdateWindow(wire_);
  EXPECT_EQ(plat::GetWindowText(wire_), "FEM 3D Wire Mesh Model,  Elements: 3,   Nodes: 16, ");
  plat::Image image = plat::CaptureClientArea(wire_);
  auto mid = [](plat::Point a, plat::Point b) { return plat::Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  const Cell front0{0, 0, 0}, front1{0, 0, 1}, back0{0, 1, 0};
  struct Probe {
    plat::Point at;
    plat::Colour colour;
    bool present;
  };
  const Probe probes[] = {
      {mid(CornerAt(front1, 2), CornerAt(front1, 6)), kFaceBlue, true},   // right face, back edge
      {mid(CornerAt(back0, 2), CornerAt(back0, 6)), kFaceBlue, true},     // the L's inner corner
      {mid(CornerAt(front0, 1), CornerAt(front0, 2)), kFaceBlue, false},  // shared with front1
      {mid(CornerAt(front0, 1), CornerAt(front0, 0)), kFaceRed, true},
      {mid(CornerAt(back0, 0), CornerAt(back0, 4)), kFaceRed, false},  // front0 stands before it
      {mid(CornerAt(front1, 6), CornerAt(front1, 7)), kFaceGreen, true},
      {mid(CornerAt(back0, 6), CornerAt(back0, 7)), kFaceGreen, true},
  };
  for (const Probe& pr : probes)
    EXPECT_EQ(ColourNear(image, pr.at.x, pr.at.y, pr.colour), pr.present)
        << pr.at.x << "," << pr.at.y;
  const plat::Point inner = mid(CornerAt(front0, 1), CornerAt(front0, 2));
  EXPECT_EQ(image.Pixel(inner.x, inner.y), kWhite);

  // The limit typed into the Preferences window (which closes the room windows), the model
  // opened again, and "Example 2" loaded.
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
  const plat::Hwnd preferences = WindowHandle(kWinSystemPreferences);
  ASSERT_TRUE(plat::IsWindow(preferences));
  ASSERT_TRUE(plat::ReplaceText(preferences, kIdFemNodeLimitEdit, "1350"));
  ASSERT_EQ(RoomNodeLimit, 1350);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
  wire_ = WindowHandle(kWinFemWireMesh);
  ASSERT_NE(wire_, nullptr);
  EXPECT_EQ(FemModel->planMarks[0][1][0], kGridOccupied);  // the model stayed
  plat::ClearMessageBoxRecord();
  LoadFemPresetExample2(nullptr);
  WirePaint p = Paint();
  EXPECT_EQ(plat::GetWindowText(wire_), "FEM 3D Wire Mesh Model,  Elements: 962,   Nodes: 1344, ");
  // One green top per marked cell with no marked cell above it, counted from the marks.
  size_t tops = 0;
  for (int32_t l = 0; l < 10; ++l)
    for (int32_t r = 0; r < 18; ++r)
      for (int32_t c = 0; c < 22; ++c)
        tops += FemModel->planMarks[l][r][c] == kGridOccupied &&
                (l == 9 || FemModel->planMarks[l + 1][r][c] != kGridOccupied);
  size_t greenPaths = 0;
  for (const auto& path : p.paths) greenPaths += path.colour == kFaceGreen;
  EXPECT_GT(tops, 0u);
  EXPECT_EQ(greenPaths, 4 * tops);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
  ASSERT_TRUE(plat::ReplaceText(WindowHandle(kWinSystemPreferences), kIdFemNodeLimitEdit, "100"));
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
  wire_ = WindowHandle(kWinFemWireMesh);
  ASSERT_NE(wire_, nullptr);
  p = Paint();
  EXPECT_EQ(p.Joined(), "Number Of Nodes Is Greater Than Limit Set In Preferences Screen 1344 > 100");
  EXPECT_TRUE(p.paths.empty());
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// Labels of nodes on the floor's front row meet the column numbers at this size, as the layout
// places them; the model stands further back. Speaker 1 and the microphone both start on node
// 0, where their labels coincide by design: the microphone goes to the back corner on top.
TEST_F(FemWireMeshOpened, TextsFitAtTheDefaultSize) {
  FemModel->planMarks[0][3][4] = kGridOccupied;
  FemModel->planMarks[0][4][4] = kGridOccupied;
  FemModel->mikeNode = 11;
  plat::text_fit::ExpectTextsFit(wire_, "a small model");
  // Over a node limit the user set (154 nodes > 100): the view shows its frame alone.
  RoomNodeLimit = 100;
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t c = 0; c < 10; ++c) FemModel->planMarks[0][r][c] = kGridOccupied;
  plat::text_fit::ExpectTextsFit(wire_, "refused");
}

}  // namespace fem_wire_mesh_test
}  // namespace kv
