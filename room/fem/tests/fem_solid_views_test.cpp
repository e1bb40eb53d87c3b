// The "FEM 3D Solid Model" window as "Room/Car FEM 3D" opens it, sized to a client of
// 480 x 400 (cells 20 x 20, b = 200/23, f = 10, floor front line a = 366.67): the cubelets of
// one element in both resolutions where the projection puts them, the colours of a mode
// column and of the node values in the window's picture, the pictures drawn between repaints,
// and the backdrop alone for a mode the model does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/draw_trace.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "platform/testing/traced_paint.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "room/fem/fem_cubelets.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_model_clear.h"
#include "room/fem/fem_solid_views.h"
#include "room/fem/tests/fem_window_support.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace fem_solid_views_test {

constexpr int32_t kSolidW = 480;
constexpr int32_t kSolidH = 400;
constexpr plat::Colour kDarkRed = plat::Rgb(128, 0, 0);
constexpr plat::Colour kDarkBlue = plat::Rgb(0, 0, 128);
constexpr plat::Colour kBandGreen = plat::Rgb(0, 164, 0);

struct SolidPaint : plat::uitest::TracedPaint {
  std::vector<plat::TracedShape> Of(plat::ShapeKind kind) const {
    std::vector<plat::TracedShape> out;
    for (const auto& s : shapes)
      if (s.kind == kind) out.push_back(s);
    return out;
  }
  bool HasText(const std::string& text) const {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const plat::Dc::TracedText& t) { return t.text == text; });
  }
};

// The window as "Room/Car FEM 3D" opens it.
class FemSolidModelOpened : public fem_test::FemWorkspaceOpened {
 protected:
  void SetUp() override {
    FemWorkspaceOpened::SetUp();
    solid_ = WindowHandle(kWinFemSolidModel);
    ASSERT_NE(solid_, nullptr);
  }
  plat::Hwnd solid_ = nullptr;
};

// Sized to a client of 480 x 400.
class FemSolidModelWindow : public FemSolidModelOpened {
 protected:
  void SetUp() override {
    FemSolidModelOpened::SetUp();
    fem_test::SizeClientArea(solid_, kSolidW, kSolidH);
    ASSERT_EQ(ChildClientSize[kWinFemSolidModel].width, kSolidW);
    ASSERT_EQ(ChildClientSize[kWinFemSolidModel].height, kSolidH);
  }

  // One element at layer 0, row 0, column 0, numbered: nodes 0 (c0 r0), 1 (c1 r0), 2 (c0 r1),
  // 3 (c1 r1) on the floor and 4..7 above them.
  static void OneElement(int32_t resolution) {
    FemModel->planMarks[0][0][0] = kGridOccupied;
    FemModel->enhancedResolution = resolution;
    ASSERT_EQ(BuildFemMesh(), 0);
    ASSERT_EQ(FemModel->nodeCount, 8);
  }

  SolidPaint Paint() { return {plat::uitest::TraceRepaint(solid_)}; }
};

using Corners = std::vector<std::pair<int32_t, int32_t>>;
Corners CornersOf(const std::vector<plat::Point>& points) {
  Corners out;
  for (const plat::Point& p : points) out.emplace_back(p.x, p.y);
  return out;
}

// Small cubelet front faces by hand: anchor (X, Y) gives {T(X - 2.67), Y}, {T(X + 2.67), Y - 5}.
Corners SmallFront(int32_t x, int32_t y) {
  return {{x - 3, y}, {x + 2, y - 5}};
}

TEST_F(FemSolidModelWindow, EnhancedResolutionDrawsTheTwentyThreeMarksOfAnElement) {
  OneElement(1);
  const SolidPaint p = Paint();
  const auto rects = p.Of(plat::ShapeKind::Rectangle);
  ASSERT_EQ(rects.size(), 24u);  // the frame and 23 marks
  EXPECT_EQ(CornersOf(rects[0].points), (Corners{{19, 19}, {kSolidW - 20, kSolidH - 20}}));
  EXPECT_EQ(p.Of(plat::ShapeKind::Polygon).size(), 46u);
  // Node (c, r, l) at X = T(T(8.70 c) + cx + T(11.1 r)), Y = T(366.67 + d - 8 r - 10 l).
  struct Mark {
    int32_t index;  // 1-based, drawing order
    int32_t x, y;
  };
  const Mark marks[] = {
      {1, 51, 358},   // corner 010
      {3, 59, 358},   // corner 011: 8 + 40 + 11
      {4, 46, 362},   // 010 with cx 35, d = +f/3: 366.67 + 3.33 - 8
      {6, 40, 366},   // corner 000
      {12, 44, 361},  // front face centre: cx = 40 + 4.35, d = -5
      {13, 54, 356},  // right face centre: 8 + 46, d = -10
      {19, 50, 352},  // top face centre: cx = 40 + 10 on corner 100, d = -4
      {23, 48, 356},  // corner 101, the last
  };
  for (const Mark& m : marks)
    EXPECT_EQ(CornersOf(rects[size_t(m.index)].points), SmallFront(m.x, m.y)) << "mark " << m.index;
  // No node numbers in enhanced resolution: the texts of the backdrop alone.
  const size_t backdropTexts = p.texts.size();
  InitRoomModelDefaults(0, 0);
  EXPECT_EQ(Paint().texts.size(), backdropTexts);
  for (const auto& s : p.Of(plat::ShapeKind::Polygon)) EXPECT_EQ(s.pen.colour, plat::Rgb(0, 0, 0));
}

TEST_F(FemSolidModelWindow, StandardResolutionDrawsALargeCubeletPerNodeAndNumbersTheFloor) {
  OneElement(0);
  const SolidPaint p = Paint();
  const auto rects = p.Of(plat::ShapeKind::Rectangle);
  ASSERT_EQ(rects.size(), 9u);
  // Drawing order: layer 0 rows back to front (nodes 2, 3, then 0, 1), then layer 1.
  // Large front faces: {T(X - 4.44), Y}, {T(X + 4.44), Y - 8}.
  const Corners expected[] = {{{46, 358}, {55, 350}}, {{54, 358}, {63, 350}},
                              {{35, 366}, {44, 358}}, {{43, 366}, {52, 358}},
                              {{46, 348}, {55, 340}}, {{54, 348}, {63, 340}},
                              {{35, 356}, {44, 348}}, {{43, 356}, {52, 348}}};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(CornersOf(rects[i + 1].points), expected[i]) << i;
  const int32_t drop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontHelv);
  struct Number {
    const char* text;
    int32_t x, y;
  };
  for (const Number& n : {Number{"0", 44, 366}, Number{"1", 52, 366}, Number{"2", 55, 358},
                          Number{"3", 63, 358}}) {
    const auto it = std::find_if(p.texts.begin(), p.texts.end(), [&](const plat::Dc::TracedText& t) {
      return t.text == n.text && t.cell.left == n.x;
    });
    ASSERT_NE(it, p.texts.end()) << n.text;
    EXPECT_EQ(it->cell.top, n.y + drop) << n.text;
  }
  // The numbers are red: node 0's number lies below every cubelet (its small glyph's ink is
  // blended at the edges, so any strongly red pixel counts).
  const plat::Image image = plat::CaptureClientArea(solid_);
  bool red = false;
  for (int32_t y = 366; y < 366 + 14; ++y)
    for (int32_t x = 44; x < 52; ++x) {
      const plat::Colour c = image.Pixel(x, y);
      red = red || (plat::RedOf(c) > 160 && plat::GreenOf(c) < 100 && plat::BlueOf(c) < 100);
    }
  EXPECT_TRUE(red);
  InitRoomModelDefaults(0, 0);
  EXPECT_EQ(Paint().texts.size() + 4, p.texts.size());  // the floor's four, none above it
}

TEST_F(FemSolidModelWindow, ModeColumnColoursItsNodesAndLastsUntilTheNextPaint) {
  OneElement(0);
  for (int32_t n = 0; n < 8; ++n)
    for (int32_t m = 0; m < 8; ++m) RoomMatrices.modeShapes[n][m] = 0.0f;
  RoomMatrices.modeShapes[0][3] = 1.0f;   // the front-left floor corner
  RoomMatrices.modeShapes[7][3] = -1.0f;  // the opposite corner, back-right on top
  plat::Dc* dc = plat::GetDc(solid_);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(DrawFemSolidModelModes(*dc, 3), 0);
  plat::ReleaseDc(solid_, dc);
  // Node 0 at (40, 366): front face 35..44 x 358..366; node 7 at (59, 348): 54..63 x 340..348.
  plat::Image image = plat::CaptureClientArea(solid_);
  EXPECT_EQ(image.Pixel(40, 363), kDarkRed);
  EXPECT_EQ(image.Pixel(61, 344), kDarkBlue);
  EXPECT_EQ(image.Pixel(47, 362), kBandGreen);  // node 1 at (48, 366) holds 0
  // The repaint draws the mode the window selects (0, all zeros).
  plat::InvalidateWindow(solid_);
  plat::UpdateWindow(solid_);
  image = plat::CaptureClientArea(solid_);
  EXPECT_EQ(image.Pixel(40, 363), kBandGreen);
  EXPECT_EQ(image.Pixel(61, 344), kBandGreen);
  // Selected, mode 3 is what every paint shows.
  SelectedFemMode = 3;
  plat::InvalidateWindow(solid_);
  plat::UpdateWindow(solid_);
  image = plat::CaptureClientArea(solid_);
  EXPECT_EQ(image.Pixel(40, 363), kDarkRed);
  EXPECT_EQ(image.Pixel(61, 344), kDarkBlue);
}

TEST_F(FemSolidModelWindow, PressureStateShowsTheNodeValuesOnTheirOwnScale) {
  OneElement(1);
  for (int32_t n = 0; n < 8; ++n) FemModel->nodeValues[n] = 1.0f;  // 0 < v < 2
  FemModel->nodeValues[2] = 36.0f;   // corner 010: the first mark
  FemModel->nodeValues[5] = -36.0f;  // corner 101: the last
  FemModel->modelState = 2;
  const SolidPaint p = Paint();
  const auto rects = p.Of(plat::ShapeKind::Rectangle);
  ASSERT_EQ(rects.size(), 24u);
  EXPECT_EQ(rects[1].brush.colour, kDarkRed);
  EXPECT_EQ(rects[2].brush.colour, plat::Rgb(255, 192, 0));  // (36 + 1) / 2 = 18.5
  EXPECT_EQ(rects[23].brush.colour, kDarkBlue);
  EXPECT_EQ(rects[6].brush.colour, plat::Rgb(64, 164, 0));
  const plat::Image image = plat::CaptureClientArea(solid_);
  EXPECT_EQ(image.Pixel(48, 354), kDarkBlue);  // the last mark, at (48, 356), drawn over
}

TEST_F(FemSolidModelWindow, AModeTheModelDoesNotHaveShowsTheBackdropAlone) {
  OneElement(0);
  struct Case {
    int32_t mode;
    size_t rects;
  };
  for (const Case& c : {Case{7, 9}, Case{8, 1}, Case{-1, 1}, Case{1 << 30, 1}}) {
    SelectedFemMode = c.mode;
    const SolidPaint p = Paint();
    EXPECT_EQ(p.Of(plat::ShapeKind::Rectangle).size(), c.rects) << c.mode;
    EXPECT_TRUE(p.HasText("3D Perspective - Solid Model")) << c.mode;
  }
  // After a Clear every mode is out of range, and the plan is empty.
  SelectedFemMode = 0;
  ClearFemModel();
  SolidPaint p = Paint();
  EXPECT_EQ(p.Of(plat::ShapeKind::Rectangle).size(), 1u);
  EXPECT_TRUE(p.Of(plat::ShapeKind::Polygon).empty());
  // An empty plan in the pressure state: nothing numbered, so the backdrop alone.
  FemModel->modelState = 2;
  p = Paint();
  EXPECT_EQ(p.Of(plat::ShapeKind::Rectangle).size(), 1u);
  EXPECT_TRUE(p.HasText("19"));
}

TEST_F(FemSolidModelWindow, ElementSizesOfZeroGiveTheFrameAndANotice) {
  OneElement(1);
  CopyFieldText(FemModel->elementSizeYText, "0");
  const SolidPaint p = Paint();
  EXPECT_EQ(p.Of(plat::ShapeKind::Rectangle).size(), 1u);
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_EQ(p.texts[0].text, "Element Size Error");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(FemSolidModelWindow, BackdropWritesItsTitleAndFloorNumbersWhereTheyBelong) {
  const SolidPaint p = Paint();
  const int32_t systemDrop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontSystem);
  const int32_t helvDrop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontHelv);
  struct Expected {
    const char* text;
    int32_t x, y;
  };
  // Rows: y = T(8 q + 20), dots from 510 - 11q while x < 715 - 11q: the first x that fails is
  // 716 - 11q, and the number of row q stands at 718 - 11q.
  const Expected expected[] = {
      {"3D Perspective - Solid Model", kSolidW / 2 - 85, 2 + systemDrop},
      {"Z", 16, 2 + systemDrop},
      {"X", kSolidW - 15, kSolidH - 30 + systemDrop},
      {"19", 718 - 275, 220 - 6 + helvDrop},  // q = 25
      {"1", 718 - 473, 364 - 6 + helvDrop},   // q = 43
      {"1", 35, kSolidH - 35 + helvDrop},     // column q = 0: g = 0
      {"2", 35 + 200 / 23, kSolidH - 35 + helvDrop},
  };
  for (const Expected& e : expected) {
    const bool found = std::any_of(p.texts.begin(), p.texts.end(), [&](const plat::Dc::TracedText& t) {
      return t.text == e.text && t.cell.left == e.x && t.cell.top == e.y;
    });
    EXPECT_TRUE(found) << e.text << " at " << e.x << "," << e.y;
  }
  const plat::Image image = plat::CaptureClientArea(solid_);
  EXPECT_EQ(image.Pixel(19, 200), plat::Rgb(0, 0, 192));
  EXPECT_EQ(image.Pixel(510 - 11 * 25, 220), plat::Rgb(0, 128, 0));  // the back row's first dot
  EXPECT_EQ(image.Pixel(240, 220), plat::Rgb(0, 128, 0));             // column 0 at the back
}

// Floor numbers of nodes on the front row meet the column numbers at this size, as the layout
// places them; the model stands further back.
TEST_F(FemSolidModelOpened, TextsFitAtTheDefaultSize) {
  FemModel->planMarks[0][3][4] = kGridOccupied;
  FemModel->planMarks[0][3][5] = kGridOccupied;
  ASSERT_EQ(BuildFemMesh(), 0);
  plat::text_fit::ExpectTextsFit(solid_, "standard resolution");
}

}  // namespace fem_solid_views_test
}  // namespace kv
