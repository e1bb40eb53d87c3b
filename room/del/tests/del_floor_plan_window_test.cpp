// The "Delaunay 2D Floor Plan" window driven as a user does: opened through "Room/House DEL
// 3D", the pointer's grid point in metres in the title, points added, closed, deleted and
// inserted with left presses sent to the window, the refusals with their messages, the
// painted frame, squares, edges and numbers, and the FEM model emptied by the command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "platform/clipboard.h"
#include "platform/draw_trace.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_presets.h"
#include "room/del/tests/del_test_support.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

using del_test::P;
using del_test::Points;
using del_test::SetPoints;
using del_test::Shown;

// A grid point (gx, gy) has its centre at pixel (20 + 10 * gx, 620 - 10 * gy), and its square
// reaches 4 pixels left and up and 5 right and down. The accepted area is x 17 to 745 and y 17 to
// 634, so the cases sit on both sides of each limit. Below the bottom row the result must round
// down: y 626 gives (625 - 626) / 10, which is row -1, where plain integer division would give 0.
TEST(DelPlanMapping, PixelsMapToTheGridPointWhoseSquareHoldsThem) {
  struct Case {
    int32_t px, py;
    bool inside;
    int32_t gx, gy;
  };
  const Case cases[] = {
      {17, 17, true, 0, 60},   {16, 100, false, 0, 0},  {746, 100, false, 0, 0},
      {745, 17, true, 72, 60}, {100, 16, false, 0, 0},  {100, 635, false, 0, 0},
      {100, 626, true, 8, -1}, {100, 634, true, 8, -1}, {100, 625, true, 8, 0},
      // Grid point (5, 30) at pixel (70, 320) owns x 66..75, y 316..325.
      {66, 320, true, 5, 30},  {65, 320, true, 4, 30},  {75, 320, true, 5, 30},
      {76, 320, true, 6, 30},  {70, 316, true, 5, 30},  {70, 315, true, 5, 31},
      {70, 325, true, 5, 30},  {70, 326, true, 5, 29},
  };
  for (const Case& c : cases) {
    // Start values that no case expects, so an accepted pixel whose outputs were left unwritten
    // fails the comparison.
    int32_t gx = -99, gy = -99;
    EXPECT_EQ(DelPlanPointAt(c.px, c.py, &gx, &gy), c.inside) << c.px << "," << c.py;
    // For a refused pixel just the return value is checked; what the outputs then hold is left
    // open.
    if (!c.inside) continue;
    EXPECT_EQ(gx, c.gx) << c.px << "," << c.py;
    EXPECT_EQ(gy, c.gy) << c.px << "," << c.py;
  }
}

// Runs the started program with the floor plan window opened through the menu command, so the
// tests exercise the real window procedure and the shared DelModel.
class DelFloorPlanWindow : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomDel3d));
    plan_ = WindowHandle(kWinDelaunayFloorPlan);
    ASSERT_NE(plan_, nullptr);
    // Drops whatever was recorded during start-up, so that Shown() reports just the messages a
    // test causes.
    plat::ClearMessageBoxRecord();
  }
  // Aims at the centre pixel of a grid point's square, so the window maps the message back to the
  // same (gx, gy). The left-button flag goes with a press; a move is sent with no button held.
  void Send(plat::Message m, int32_t gx, int32_t gy) {
    const plat::Point p = DelPlanPixel(gx, gy);
    plat::SendMessage(plan_, m, m == plat::Msg::LButtonDown ? uint32_t(plat::kMouseLeft) : 0u,
                      plat::MakeLParam(p.x, p.y));
  }
  plat::Hwnd plan_ = nullptr;
};

// 63 points, the full capacity of a plan, zigzagging between rows 0 and 1. They are all distinct
// and none is (70, 50), so the overflow cases cannot be mistaken for closing or repeating a point.
std::vector<P> Line63() {
  std::vector<P> p;
  for (int32_t i = 0; i < 63; ++i) p.push_back({i, i % 2});
  return p;
}

TEST_F(DelFloorPlanWindow, EditRules) {
  const std::string name = "Delaunay 2D Floor Plan";
  const std::vector<P> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  std::vector<P> line63 = Line63();
  std::vector<P> inserted63 = line63;
  // Inserting after point 5 puts the new point at index 6. On a full plan the insertion still
  // takes place, with the size message, and the former last point (62, 0) falls off the end.
  inserted63.insert(inserted63.begin() + 6, P{70, 50});
  inserted63.pop_back();
  // One press: the model before it (points, state, edit mode, insertion index) and what must be
  // found after it. Mode 1 adds, 2 deletes, 3 inserts and 0 does nothing. State 0 is an open
  // polygon, 2 a closed one, and 4 refuses edits because modes exist.
  struct Case {
    const char* name;
    std::vector<P> start;
    int32_t state;
    float mode;
    int32_t after;
    P click;
    std::vector<P> points;
    int32_t endState;
    std::string title;  // "" when the click leaves the title alone
    std::string message;
  };
  // In add mode the title carries the count before the click, hence 0 for the first point. The
  // other titles give metres at the default steps of 0.20 by 0.25, so (70, 50) reads 14.00 and
  // 12.50. An insertion index may run from -1 to count - 1; outside that the title still changes
  // but the points stay. Deleting down to one point reopens the polygon, while two remaining
  // points keep it closed. One click removes one of two adjacent equal points, but both when
  // another point lies between them.
  const Case cases[] = {
      {"first click", {}, 0, 1.0f, 0, {3, 4}, {{3, 4}}, 0, name + ", 0", ""},
      {"closing one point", {{3, 4}}, 0, 1.0f, 0, {3, 4}, {{3, 4}}, 2, name + ", 1", "SLPG Closed"},
      {"closing two points", {{3, 4}, {8, 4}}, 0, 1.0f, 0, {3, 4}, {{3, 4}, {8, 4}}, 2,
       name + ", 2", "SLPG Closed"},
      {"repeat of point 2", square, 0, 1.0f, 0, {10, 10}, square, 0, name + ", 4",
       "SLPG Closed Incorrectly"},
      {"adding beyond 63", line63, 0, 1.0f, 0, {70, 50}, line63, 0, name + ", 63",
       "SLPG Size Exceeded"},
      {"inserting beyond 63", line63, 0, 3.0f, 5, {70, 50}, inserted63, 0,
       name + ", INSERTING X=14.00[m] Y=12.50[m]", "SLPG Size Exceeded"},
      {"deleting point 0 of a closed polygon", square, 2, 2.0f, 0, {0, 0},
       {{10, 0}, {10, 10}, {0, 10}}, 2, name + ", DELETING X=0.00[m] Y=0.00[m]", ""},
      {"two equal points, one click", {{0, 0}, {5, 5}, {5, 5}, {0, 10}}, 0, 2.0f, 0, {5, 5},
       {{0, 0}, {5, 5}, {0, 10}}, 0, name + ", DELETING X=1.00[m] Y=1.25[m]", ""},
      {"equal points apart, one click", {{5, 5}, {9, 0}, {5, 5}, {0, 10}}, 2, 2.0f, 0, {5, 5},
       {{9, 0}, {0, 10}}, 2, name + ", DELETING X=1.00[m] Y=1.25[m]", ""},
      {"delete leaving one point", {{1, 1}, {2, 2}}, 2, 2.0f, 0, {1, 1}, {{2, 2}}, 0,
       name + ", DELETING X=0.20[m] Y=0.25[m]", ""},
      {"delete of no point", square, 2, 2.0f, 0, {4, 4}, square, 2, "", ""},
      {"insert after the last", square, 2, 3.0f, 3, {20, 20},
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 20}}, 2, name + ", INSERTING X=4.00[m] Y=5.00[m]",
       ""},
      {"insert at the count", square, 2, 3.0f, 4, {20, 20}, square, 2,
       name + ", INSERTING X=4.00[m] Y=5.00[m]",
       "Unable To Execute\nRequested Insertion Point\nIs Beyond The End-Point"},
      {"insert before point 0", square, 2, 3.0f, -1, {20, 20},
       {{20, 20}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2, name + ", INSERTING X=4.00[m] Y=5.00[m]",
       ""},
      {"insert below -1", square, 2, 3.0f, -2, {20, 20}, square, 2,
       name + ", INSERTING X=4.00[m] Y=5.00[m]",
       "Unable To Execute\nRequested Insertion Point\nIs Beyond The End-Point"},
      {"click after the modes", square, 4, 1.0f, 0, {20, 20}, square, 4, "",
       "Modes Have Been Calculated Now\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG"},
      {"no edit mode", square, 2, 0.0f, 0, {20, 20}, square, 2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset comes first, so nothing from the previous case survives; the points and the case's
    // own state, mode and index are then laid over the fresh model.
    ResetDelModel(nullptr);
    SetPoints(c.start);
    DelModel->modelState = c.state;
    DelModel->nodeEditMode = c.mode;
    DelModel->insertAfterNode = c.after;
    // With the title blanked, an expected "" proves that the click did not write one.
    plat::SetWindowText(plan_, "");
    plat::ClearMessageBoxRecord();
    Send(plat::Msg::LButtonDown, c.click.x, c.click.y);
    EXPECT_TRUE(Points() == c.points);
    EXPECT_EQ(DelModel->floorPointCount, int32_t(c.points.size()));
    EXPECT_EQ(DelModel->modelState, c.endState);
    EXPECT_EQ(plat::GetWindowText(plan_), c.title);
    if (c.message.empty())
      EXPECT_TRUE(Shown().empty());
    else
      EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
  }
  // A repeat of point 2 also empties the slot it was written into.
  EXPECT_EQ(DelModel->floorPoints[4].gridX, 0);
}

TEST_F(DelFloorPlanWindow, ClicksOutsideTheAreaEditNothing) {
  // Add mode on an open, empty plan: a press taken as inside would add a point and raise the
  // count.
  DelModel->nodeEditMode = 1.0f;
  for (const plat::Point p : {plat::Point{16, 100}, plat::Point{746, 100}, plat::Point{100, 16},
                              plat::Point{100, 635}}) {
    // Raw pixels are sent because Send aims at square centres and could not hit these places, one
    // pixel beyond the left, right, top and bottom limits.
    plat::SendMessage(plan_, plat::Msg::LButtonDown, plat::kMouseLeft, plat::MakeLParam(p.x, p.y));
    plat::SendMessage(plan_, plat::Msg::MouseMove, 0, plat::MakeLParam(p.x, p.y));
  }
  EXPECT_EQ(DelModel->floorPointCount, 0);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(DelFloorPlanWindow, GridTextsThatDoNotParseShowZeroMetres) {
  // A text that is not a number counts as a step of 0, so X is 10 * 0 = 0.00, while Y keeps its
  // own step: 20 * 0.25 = 5.00.
  CopyFieldText(DelModel->gridSizeXText, "wide");
  Send(plat::Msg::MouseMove, 10, 20);
  EXPECT_EQ(plat::GetWindowText(plan_), "Delaunay 2D Floor Plan, X=0.00[m] Y=5.00[m]");
}

TEST_F(DelFloorPlanWindow, PaintDrawsTheFrameSquaresEdgesAndNumbers) {
  SetPoints({{2, 50}, {12, 50}, {12, 58}});
  // The edge from the last point back to point 0 belongs to a closed polygon, so the state must be
  // 2 for the third line to be expected.
  DelModel->modelState = 2;
  std::vector<plat::TracedPath> paths;
  std::vector<plat::Dc::TracedText> texts;
  // Tracing has to be on before the forced repaint, and off again before the local vectors go out
  // of scope, since the tracers hold their addresses.
  plat::TracePaths(&paths);
  plat::Dc::TraceTexts(&texts);
  plat::InvalidateWindow(plan_);
  plat::UpdateWindow(plan_);
  plat::TracePaths(nullptr);
  plat::Dc::TraceTexts(nullptr);
  // Edges 0-1, 1-2 and the closing 2-0, pixel to pixel.
  auto hasLine = [&](plat::Point a, plat::Point b) {
    // The match is directional and takes two-point paths, so an edge drawn from its far end, or as
    // part of a longer path, would not be found.
    return std::any_of(paths.begin(), paths.end(), [&](const plat::TracedPath& p) {
      return p.points.size() == 2 && p.points[0].x == a.x && p.points[0].y == a.y && p.points[1].x == b.x &&
             p.points[1].y == b.y;
    });
  };
  EXPECT_TRUE(hasLine({40, 120}, {140, 120}));
  EXPECT_TRUE(hasLine({140, 120}, {140, 40}));
  EXPECT_TRUE(hasLine({140, 40}, {40, 120}));
  const int32_t drop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontSystem);
  // A number stands 5 pixels right of and 7 above its point: point 0 at (40, 120) gives (45, 113).
  // The drop then accounts for where the font's text cell starts.
  const plat::Point labels[] = {{45, 113}, {145, 113}, {145, 33}};
  for (int i = 0; i < 3; ++i) {
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const plat::Dc::TracedText& t) {
      return t.text == std::to_string(i);
    });
    ASSERT_NE(it, texts.end()) << i;
    EXPECT_EQ(it->cell.left, labels[i].x);
    EXPECT_EQ(it->cell.top, labels[i].y + drop);
  }
  const plat::Image image = plat::CaptureClientArea(plan_);
  EXPECT_EQ(image.Pixel(5, 100), plat::Rgb(0, 0, 0));                   // frame
  EXPECT_EQ(image.Pixel(16, 16), plat::Rgb(164, 164, 164));             // square of (0, 60)
  EXPECT_EQ(image.Pixel(20, 20), plat::Rgb(255, 255, 255));             // inside it
  EXPECT_EQ(image.Pixel(38, 122), plat::Rgb(255, 255, 0));              // point 0's square
  EXPECT_EQ(image.Pixel(36, 116), plat::Rgb(0, 0, 0));                 // its outline
}

TEST_F(DelFloorPlanWindow, PresetLabelsAreDrawnOnceAtTheirPlaces) {
  const int32_t drop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontSystem);
  struct Label {
    int32_t row;
    const char* text;
    int32_t x, y;
  };
  const Label labels[] = {{0, "Car Passenger Cabin", 270, 230}, {1, "Entry Hall", 420, 360},
                          {1, "Dining Room", 340, 240},        {1, "Sitting Room", 320, 510},
                          {1, "Kitchen", 140, 260},            {1, "Family Room", 100, 510}};
  for (int32_t row : {0, 1}) {
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    // Selecting the preset is what draws its room names, so tracing surrounds this call; a later
    // repaint does not bring them back.
    SelectDelLoadModel(row);
    plat::Dc::TraceTexts(nullptr);
    for (const Label& l : labels) {
      if (l.row != row) continue;
      const auto it = std::find_if(texts.begin(), texts.end(),
                                   [&](const plat::Dc::TracedText& t) { return t.text == l.text; });
      ASSERT_NE(it, texts.end()) << l.text;
      EXPECT_EQ(it->cell.left, l.x) << l.text;
      EXPECT_EQ(it->cell.top, l.y + drop) << l.text;
    }
    EXPECT_EQ(DelModel->loadModel, row);
    // A repaint draws the frame and the polygon only.
    for (const auto& t : plat::text_fit::TextsOfPaint(plan_))
      EXPECT_TRUE(t.text.find_first_not_of("0123456789") == std::string::npos) << t.text;
  }
}

TEST_F(DelFloorPlanWindow, TextsOfASparsePlanFit) {
  SelectDelLoadModel(3);  // "Room"
  plat::text_fit::ExpectTextsFit(plan_, "Room");
}

TEST_F(DelFloorPlanWindow, DrawingARoomByHandClosesItAndTheCommandsShareTheMatrices) {
  DelModel->nodeEditMode = 1.0f;
  Send(plat::Msg::MouseMove, 10, 20);
  EXPECT_EQ(plat::GetWindowText(plan_), "Delaunay 2D Floor Plan, X=2.00[m] Y=5.00[m]");
  // The fifth click repeats the first corner. It closes the polygon instead of being stored,
  // leaving four points, and the closing edge runs from pixel (120, 220) to (120, 420).
  const P corners[] = {{10, 20}, {30, 20}, {30, 40}, {10, 40}, {10, 20}};
  for (const P& p : corners) Send(plat::Msg::LButtonDown, p.x, p.y);
  EXPECT_EQ(Shown(), std::vector<std::string>{"SLPG Closed"});
  EXPECT_EQ(DelModel->modelState, 2);
  EXPECT_EQ(DelModel->floorPointCount, 4);
  EXPECT_EQ(CheckFloorPlanBoundary(), 0);
  // The closing edge shows in the window at once.
  EXPECT_EQ(plat::CaptureClientArea(plan_).Pixel(120, 320), plat::Rgb(0, 0, 0));
  DelModel->nodeEditMode = 2.0f;
  Send(plat::Msg::LButtonDown, 30, 40);
  EXPECT_TRUE(Points() == (std::vector<P>{{10, 20}, {30, 20}, {10, 40}}));
  // "Room/Car FEM 3D" then "Room/House DEL 3D": the brick model is empty again.
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
  // Marks the brick model as used, so the values checked after the next command can come only from
  // its being emptied.
  FemModel->planMarks[0][0][0] = kGridOccupied;
  FemModel->modelState = 10;
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomDel3d));
  EXPECT_EQ(FemModel->planMarks[0][0][0], kGridEmpty);
  EXPECT_EQ(FemModel->modelState, 0);
  EXPECT_EQ(DelModel->floorPointCount, 3);  // the DEL plan stays
}

}  // namespace
}  // namespace kv
