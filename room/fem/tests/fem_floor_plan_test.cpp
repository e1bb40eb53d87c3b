// The "FEM Floor Plan" window as a user meets it: opened through "Room/Car FEM 3D", cells marked
// and unmarked with mouse presses sent to the window, the yellow cells found at the pixels the
// plan's mapping predicts, the texts its paint writes, the clipboard copy on the frame, the
// commands refused after a failed allocation, and "Room/House DEL 3D" emptying the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "room/fem/fem_floor_plan.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_presets.h"
#include "room/fem/tests/fem_window_support.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr plat::Colour kYellow = plat::Rgb(255, 255, 0);
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);

// Client 480 x 400: cells of exactly 20 x 20 pixels, so every boundary is known by hand.
constexpr int32_t kW = 480;
constexpr int32_t kH = 400;

// The cell at screen row q, column c: x from 20 + 20c, y from 20 + 20q.
plat::Rect CellByHand(int32_t q, int32_t c) {
  return {20 + 20 * c, 20 + 20 * q, 40 + 20 * c, 40 + 20 * q};
}

TEST(FemPlanMapping, PointsMapToTheCellUnderThem) {
  const FemPlanGeometry g = FemPlanGeometryOf(kW, kH);
  struct Case {
    int32_t x, y;
    bool inside;
    int32_t row, column;
  };
  const Case cases[] = {
      {21, 21, true, 17, 0},     {39, 39, true, 17, 0},   {40, 39, true, 17, 1},
      {39, 40, true, 16, 0},     {459, 379, true, 0, 21}, {20, 100, false, 0, 0},
      {460, 100, false, 0, 0},   {100, 20, false, 0, 0},  {100, 380, false, 0, 0},
      {-5, 100, false, 0, 0},    {100, 900, false, 0, 0}, {81, 301, true, 3, 3},
  };
  for (const Case& c : cases) {
    int32_t row = -1, column = -1, q = -1;
    EXPECT_EQ(FemPlanCellAt(g, c.x, c.y, &row, &column, &q), c.inside) << c.x << "," << c.y;
    if (!c.inside) continue;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(q, 17 - c.row);
  }
  // A size that does not divide: cw = 442 / 22 = 20.09..., ch = 370 / 18 = 20.55...
  const FemPlanGeometry odd = FemPlanGeometryOf(482, 410);
  const plat::Rect r = FemPlanCellRect(odd, 0, 21);
  EXPECT_EQ(r.left, 441);   // 21 * 20.0909 + 20 = 441.9
  EXPECT_EQ(r.right, 462);  // 22 * 20.0909 + 20 = 462.0
  EXPECT_EQ(r.top, 369);     // 17 * 20.5556 + 20 = 369.4
  EXPECT_EQ(r.bottom, 389);  // 349.444 + 20.5556 + 20 in floats falls a hair short of 390
}

// The window as "Room/Car FEM 3D" opens it.
class FemFloorPlanOpened : public fem_test::FemWorkspaceOpened {
 protected:
  void SetUp() override {
    FemWorkspaceOpened::SetUp();
    plan_ = WindowHandle(kWinFemFloorPlan);
    ASSERT_NE(plan_, nullptr);
  }
  plat::Hwnd plan_ = nullptr;
};

// The window sized to a client of 480 x 400.
class FemFloorPlanWindow : public FemFloorPlanOpened {
 protected:
  void SetUp() override {
    FemFloorPlanOpened::SetUp();
    fem_test::SizeClientArea(plan_, kW, kH);
    ASSERT_EQ(plat::GetClientRect(plan_).right, kW);
    ASSERT_EQ(plat::GetClientRect(plan_).bottom, kH);
    ASSERT_EQ(ChildClientSize[kWinFemFloorPlan].width, kW);
  }

  void Click(plat::Message m, int32_t x, int32_t y) {
    const uint32_t keys = m == plat::Msg::LButtonDown ? plat::kMouseLeft : plat::kMouseRight;
    plat::SendMessage(plan_, m, keys, plat::MakeLParam(x, y));
  }

  int MarkCount(int layer) {
    int n = 0;
    for (int r = 0; r < 18; ++r)
      for (int c = 0; c < 22; ++c) n += FemModel->planMarks[layer][r][c] == kGridOccupied;
    return n;
  }
};

TEST_F(FemFloorPlanWindow, ClicksMarkCellsThatShowYellowWhereTheMappingPutsThem) {
  struct Cell {
    int32_t q, c;
  };
  const Cell cells[] = {{0, 0}, {17, 21}, {5, 10}, {14, 2}, {13, 3}, {14, 3}};
  for (const Cell& cell : cells) Click(plat::Msg::LButtonDown, 30 + 20 * cell.c, 30 + 20 * cell.q);
  EXPECT_EQ(MarkCount(0), 6);
  for (const Cell& cell : cells) EXPECT_EQ(FemModel->planMarks[0][17 - cell.q][cell.c], kGridOccupied);
  EXPECT_EQ(FemModel->modelState, 10);
  EXPECT_EQ(plat::GetWindowText(plan_), "X = 3,  Y = 14");
  // Drawn at once, before any repaint: and again after one.
  for (int pass = 0; pass < 2; ++pass) {
    const plat::Image image = plat::CaptureClientArea(plan_);
    for (const Cell& cell : cells) {
      const plat::Rect r = CellByHand(cell.q, cell.c);
      EXPECT_EQ(image.Pixel(r.left, r.top), plat::Rgb(0, 0, 0)) << cell.q << "," << cell.c;
      EXPECT_EQ(image.Pixel(r.right - 3, r.bottom - 3), kYellow) << cell.q << "," << cell.c;
    }
    EXPECT_EQ(image.Pixel(CellByHand(6, 6).left + 5, CellByHand(6, 6).top + 15), kWhite);
    plat::InvalidateWindow(plan_);
    plat::UpdateWindow(plan_);
  }
  // A right click unmarks and repaints the cell empty.
  Click(plat::Msg::RButtonDown, 30 + 20 * 10, 30 + 20 * 5);
  plat::UpdateWindow(plan_);
  EXPECT_EQ(FemModel->planMarks[0][12][10], kGridEmpty);
  EXPECT_EQ(MarkCount(0), 5);
  EXPECT_EQ(plat::CaptureClientArea(plan_).Pixel(CellByHand(5, 10).right - 3,
                                                 CellByHand(5, 10).bottom - 3),
            kWhite);
  // Clicks on the frame lines mark nothing; a right click there copies the screen.
  Click(plat::Msg::LButtonDown, 20, 100);
  Click(plat::Msg::LButtonDown, 100, kH - 20);
  EXPECT_EQ(MarkCount(0), 5);
  plat::ClearMessageBoxRecord();
  Click(plat::Msg::RButtonDown, 20, 100);
  EXPECT_FALSE(plat::ClipboardImage().IsNull());
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Screen Copied");
}

TEST_F(FemFloorPlanWindow, MarksGoToTheLayerShownAndAStrangeLayerTakesNone) {
  CopyFieldText(FemModel->elementLayerText, "4");
  Click(plat::Msg::LButtonDown, 50, 50);
  EXPECT_EQ(FemModel->planMarks[4][16][1], kGridOccupied);
  EXPECT_EQ(FemModel->elementGrid[4][16][1], kGridOccupied);
  EXPECT_EQ(FemModel->nodeGrid[5][17][2], kGridOccupied);
  EXPECT_EQ(MarkCount(0), 0);
  for (const char* text : {"10", "-1", "99"}) {
    CopyFieldText(FemModel->elementLayerText, text);
    Click(plat::Msg::LButtonDown, 90, 90);
    for (int l = 0; l < 10; ++l) EXPECT_EQ(FemModel->planMarks[l][14][3], kGridEmpty) << text;
    const auto texts = plat::text_fit::TextsOfPaint(plan_);
    for (const auto& t : texts) EXPECT_EQ(t.text.find(','), std::string::npos) << text << t.text;
  }
}

TEST_F(FemFloorPlanWindow, PaintWritesTitleAxesAndCellLabelsWhereTheyBelong) {
  FemModel->planMarks[0][17][0] = kGridOccupied;
  FemModel->planMarks[0][3][5] = kGridOccupied;
  MarkFemElementsFromPlan();
  const auto texts = plat::text_fit::TextsOfPaint(plan_);
  const int32_t systemDrop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontSystem);
  const int32_t helvDrop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontHelv);
  struct Expected {
    const char* text;
    int32_t x, y;
  };
  const Expected expected[] = {{"Floor Plan - Layer 0", kW / 2 - 50, 2 + systemDrop},
                               {"Y", 16, 2 + systemDrop},
                               {"X", kW - 15, kH - 30 + systemDrop},
                               {"18,1", 20, 22 + helvDrop},
                               {"4,6", 20 + 5 * 20, 20 + 14 * 20 + 2 + helvDrop}};
  for (const Expected& e : expected) {
    const auto it = std::find_if(texts.begin(), texts.end(),
                                 [&](const plat::Dc::TracedText& t) { return t.text == e.text; });
    ASSERT_NE(it, texts.end()) << e.text;
    EXPECT_EQ(it->cell.left, e.x) << e.text;
    EXPECT_EQ(it->cell.top, e.y) << e.text;
  }
  EXPECT_EQ(texts.size(), 5u);
  // The frame in blue and the dotted green grid on the crossings' lines.
  const plat::Image image = plat::CaptureClientArea(plan_);
  EXPECT_EQ(image.Pixel(19, 200), plat::Rgb(0, 0, 192));
  EXPECT_EQ(image.Pixel(40, 200), plat::Rgb(0, 128, 0));
  EXPECT_EQ(image.Pixel(100, 60), plat::Rgb(0, 128, 0));
}

TEST_F(FemFloorPlanOpened, TextsFitWithEveryCellOfALayerMarked) {
  for (int r = 0; r < 18; ++r)
    for (int c = 0; c < 22; ++c) FemModel->planMarks[0][r][c] = kGridOccupied;
  MarkFemElementsFromPlan();
  EXPECT_GE(plat::GetClientRect(plan_).right, 590);
  plat::text_fit::ExpectTextsFit(plan_, "as opened");
  plat::ShowWindow(plan_, plat::kShowMaximized);
  plat::UpdateWindow(plan_);
  plat::text_fit::ExpectTextsFit(plan_, "maximised");
}

TEST_F(FemFloorPlanWindow, NodeLayerViewNumbersTheNodesOfItsLayer) {
  FemModel->planMarks[0][0][0] = kGridOccupied;
  FemModel->planMarks[1][0][0] = kGridOccupied;
  RoomNodeLimit = 1350;
  ASSERT_EQ(BuildFemMesh(), 0);
  RoomNodeLimit = 100;
  CopyFieldText(FemModel->nodeLayerText, "1");
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  plat::Dc* dc = plat::GetDc(plan_);
  ASSERT_NE(dc, nullptr);
  DrawFemNodeLayer(*dc);
  plat::ReleaseDc(plan_, dc);
  plat::Dc::TraceTexts(nullptr);
  const int32_t drop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontHelv);
  // Node layer 1: nodes 4..7 at (column, row) (0,0), (1,0), (0,1), (1,1).
  struct Expected {
    const char* text;
    int32_t nc, nr;
  };
  for (const Expected& e : {Expected{"4", 0, 0}, Expected{"5", 1, 0}, Expected{"6", 0, 1},
                            Expected{"7", 1, 1}}) {
    const auto it = std::find_if(texts.begin(), texts.end(),
                                 [&](const plat::Dc::TracedText& t) { return t.text == e.text; });
    ASSERT_NE(it, texts.end()) << e.text;
    EXPECT_EQ(it->cell.left, 20 * e.nc + 21);
    EXPECT_EQ(it->cell.top, 20 * (18 - e.nr) + 21 + drop);
  }
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [](const plat::Dc::TracedText& t) { return t.text == "Floor Plan - Layer 1"; }),
            texts.end());
  // Both element layers touching node layer 1 fill cell (row 0, column 0) light yellow.
  EXPECT_EQ(plat::CaptureClientArea(plan_).Pixel(CellByHand(17, 0).right - 3, CellByHand(17, 0).top + 3),
            plat::Rgb(255, 255, 64));
}

TEST_F(FemFloorPlanWindow, HouseCommandEmptiesTheBrickModel) {
  Click(plat::Msg::LButtonDown, 50, 50);
  ASSERT_EQ(MarkCount(0), 1);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomDel3d));
  EXPECT_EQ(MarkCount(0), 0);
  EXPECT_EQ(FemModel->modelState, 0);
  EXPECT_EQ(FemModel->elementGrid[0][16][1], kGridEmpty);
  EXPECT_EQ(WindowHandle(kWinFemFloorPlan), nullptr);
}

// A preset over the node limit the user set in the Preferences window is refused by the mesh
// build until the user raises the limit there; then its mesh is built with the counts of its
// name. (A new installation's limit holds every preset.)
TEST_F(FemFloorPlanOpened, PresetMeshesOnceThePreferencesRaiseTheNodeLimit) {
  EXPECT_EQ(RoomNodeLimit, 1350);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
  ASSERT_TRUE(plat::ReplaceText(WindowHandle(kWinSystemPreferences), kIdFemNodeLimitEdit, "100"));
  ASSERT_EQ(RoomNodeLimit, 100);
  plat::ClearMessageBoxRecord();
  LoadFemPresetExample2(nullptr);
  EXPECT_EQ(BuildFemMesh(), 1);
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().text,
            "Number Of Nodes Is Greater Than Limit Set In Preferences Screen 1344 > 100");
  EXPECT_EQ(FemModel->nodeCount, 0);
  const plat::Hwnd preferences = WindowHandle(kWinSystemPreferences);
  ASSERT_TRUE(plat::IsWindow(preferences));
  ASSERT_TRUE(plat::ReplaceText(preferences, kIdFemNodeLimitEdit, "1350"));
  ASSERT_EQ(RoomNodeLimit, 1350);
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(BuildFemMesh(), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(FemModel->elementCount, 962);
  EXPECT_EQ(FemModel->nodeCount, 1344);
  EXPECT_EQ(FemModel->modelState, 9);
}

class RoomCommandsWithoutMatrices : public testing::StartedProgram {
 protected:
  void TearDown() override {
    SetRoomAllocationFailureForTest(0);
    StartedProgram::TearDown();
  }
};

TEST_F(RoomCommandsWithoutMatrices, ShowTheStepCodeAndOpenNothing) {
  // The fifth block taken is the first row of the complex matrix.
  SetRoomAllocationFailureForTest(5);
  Start();
  const auto& shown = plat::ShownMessageBoxes();
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const plat::ShownMessageBox& box) {
    return box.text == "FEM Memory Allocation 18 Error";
  }));
  for (int32_t command : {cmd::kRoomFem3d, cmd::kRoomDel3d}) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, command));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << command;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "FEM Memory Allocation 18 Error");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(WindowHandle(kWinFemFloorPlan), nullptr);
    EXPECT_EQ(WindowHandle(kWinDelaunayFloorPlan), nullptr);
  }
}

}  // namespace
}  // namespace kv
