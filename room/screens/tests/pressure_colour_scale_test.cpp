// The colour legend of the finite-element containers as the "FEM Process Control" window
// paints it after "Room/Car FEM 3D": 36 cells of 20 x 10 pixels in the colours the ramp gives,
// dark red at the top through green to dark blue at the bottom, and the three labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "platform/clipboard.h"
#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "platform/menu.h"
#include "platform/testing/text_fit.h"
#include "platform/testing/traced_paint.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "room/screens/pressure_colour_scale.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"

namespace kv {
namespace pressure_colour_scale_test {

using plat::Rgb;

// Top to bottom: ramp entries 0..17, then 36 down to 19 (entry 18 is not used).
constexpr plat::Colour kLegendCells[36] = {
    Rgb(128, 0, 0),   Rgb(196, 0, 0),   Rgb(228, 0, 0),   Rgb(255, 32, 0),  Rgb(255, 64, 0),
    Rgb(255, 96, 0),  Rgb(255, 128, 0), Rgb(255, 164, 0), Rgb(255, 192, 0), Rgb(255, 228, 0),
    Rgb(255, 255, 0), Rgb(228, 255, 0), Rgb(196, 255, 0), Rgb(164, 255, 0), Rgb(128, 255, 0),
    Rgb(96, 228, 0),  Rgb(64, 196, 0),  Rgb(64, 164, 0),  Rgb(0, 164, 0),   Rgb(0, 196, 32),
    Rgb(0, 212, 64),  Rgb(0, 222, 96),  Rgb(0, 232, 128), Rgb(0, 242, 164), Rgb(0, 255, 196),
    Rgb(0, 255, 255), Rgb(0, 228, 255), Rgb(0, 196, 255), Rgb(0, 164, 255), Rgb(0, 128, 255),
    Rgb(0, 96, 255),  Rgb(0, 64, 255),  Rgb(0, 32, 255),  Rgb(0, 0, 228),   Rgb(0, 0, 196),
    Rgb(0, 0, 128),
};

class FemContainerLegend : public testing::StartedProgram {};

TEST_F(FemContainerLegend, CellsRunFromDarkRedThroughGreenToDarkBlue) {
  Start();
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
  const plat::Hwnd container = WindowHandle(kWinTabFemControl);
  ASSERT_NE(container, nullptr);
  const plat::uitest::TracedPaint paint = plat::uitest::TraceRepaint(container);
  const auto& texts = paint.texts;
  std::vector<plat::TracedShape> cells;
  for (const auto& s : paint.shapes)
    if (s.kind == plat::ShapeKind::Rectangle && s.points[0].x == 10 && s.points[1].x == 30)
      cells.push_back(s);
  ASSERT_EQ(cells.size(), 36u);
  for (int32_t k = 0; k < 36; ++k) {
    const plat::TracedShape& c = cells[size_t(k)];
    EXPECT_EQ(c.points[0].y, 10 + 10 * k) << k;
    EXPECT_EQ(c.points[1].y, 20 + 10 * k) << k;
    EXPECT_EQ(c.brush.colour, kLegendCells[k]) << k;
    EXPECT_EQ(c.pen, plat::SolidPen(1, Rgb(0, 0, 0))) << k;
  }
  const int32_t drop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontHelv);
  struct Label {
    const char* text;
    int32_t y;
  };
  for (const Label& l : {Label{"1.0", 10}, Label{"0.0", 180}, Label{"-1.0", 360}}) {
    const bool found = std::any_of(texts.begin(), texts.end(), [&](const auto& t) {
      return t.text == l.text && t.cell.left == 35 && t.cell.top == l.y + drop;
    });
    EXPECT_TRUE(found) << l.text;
  }
  // And on the screen: the middle of the top, the two middle and the bottom cells.
  const plat::Image image = plat::CaptureClientArea(container);
  for (int32_t k : {0, 17, 18, 35}) EXPECT_EQ(image.Pixel(20, 15 + 10 * k), kLegendCells[k]) << k;
}

// Both finite-element containers ("Room/Car FEM 3D", "Room/House DEL 3D"), as they open and
// given the outer size that leaves 363 client rows (a desktop's taller frame; the container then
// grows to hold its tabs): the cells and each label of the legend stand whole inside the client,
// the labels in the strip between the cells and the tab control, their ink inside their cells,
// clear of the control by the gap two texts keep.
TEST_F(FemContainerLegend, LabelsStandWholeBetweenTheCellsAndTheTabs) {
  Start();
  const struct {
    int32_t command, id;
    TabContainerId tabs;
  } containers[] = {{cmd::kRoomFem3d, kWinTabFemControl, kTabFemControl},
                    {cmd::kRoomDel3d, kWinTabDelControl, kTabDelControl}};
  for (const auto& [command, id, tabs] : containers) {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, command));
    plat::PumpMessages();
    const plat::Hwnd container = WindowHandle(id);
    ASSERT_NE(container, nullptr);
    for (const int32_t clientHeight : {0, 363}) {
      if (clientHeight > 0) {
        const plat::Rect r = plat::GetWindowRect(container);
        const plat::Rect c = plat::GetClientRect(container);
        plat::MoveWindow(container, r.left, r.top, r.Width(),
                         r.Height() - (c.Height() - clientHeight));
        plat::PumpMessages();
        ASSERT_GE(plat::GetClientRect(container).Height(), clientHeight);
      }
      const plat::uitest::TracedPaint paint = plat::uitest::TraceRepaint(container);
      int32_t cells = 0;
      for (const auto& shape : paint.shapes)
        if (shape.kind == plat::ShapeKind::Rectangle && shape.points[0].x == 10 &&
            shape.points[1].x == 30) {
          ++cells;
          EXPECT_LE(shape.points[1].y, plat::GetClientRect(container).bottom) << clientHeight;
        }
      EXPECT_EQ(cells, 36) << clientHeight;
      ASSERT_NE(TabContainerControl[tabs], nullptr);
      const int32_t tabsLeft = plat::GetWindowRect(TabContainerControl[tabs]).left;
      const plat::Image image = plat::CaptureClientArea(container);
      for (const char* label : {"1.0", "0.0", "-1.0"}) {
        const auto t = std::find_if(paint.texts.begin(), paint.texts.end(),
                                    [&](const auto& x) { return x.text == label; });
        ASSERT_NE(t, paint.texts.end()) << label;
        const plat::Rect& cell = t->cell;
        EXPECT_GE(cell.left, 31) << label;
        EXPECT_LE(cell.right + plat::text_fit::kTextGap, tabsLeft)
            << label << " ends at " << cell.right << ", the tabs begin at " << tabsLeft;
        EXPECT_LE(cell.bottom, plat::GetClientRect(container).bottom) << label;
        // No ink of the label right of its cell up to the tabs.
        const plat::Colour back = image.Pixel(cell.right + 1, cell.bottom + 2);
        for (int32_t x = cell.right; x < tabsLeft; ++x)
          for (int32_t y = cell.top; y < cell.bottom; ++y)
            EXPECT_EQ(image.Pixel(x, y), back) << label << " at " << x << "," << y;
      }
    }
  }
}

// The legend drawn for clients of fewer rows than its 36 cells of 10 and its labels take (a
// screen with no room to grow the container to its tabs): on a picture taller than the client,
// the 36 colours in order down the cells' middle column, each cell at least 3 rows inside its
// border, and nothing drawn below the client's last row; the bottom label's ink beside the bottom
// cell.
TEST(PressureLegendInAShortClient, EverythingStandsInsideTheRowsGiven) {
  constexpr plat::Colour kWhite = Rgb(255, 255, 255), kBlack = Rgb(0, 0, 0);
  for (const int32_t mode : {0, 1})
    for (const int32_t height : {413, 380, 363, 300, 220}) {
      const std::string what =
          "mode " + std::to_string(mode) + ", " + std::to_string(height) + " rows";
      plat::Image image(120, height + 60, kWhite);
      {
        const std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
        ASSERT_NE(dc, nullptr);
        DrawPressureColourScale(*dc, mode, height);
      }
      std::vector<plat::Colour> colours;
      std::vector<int32_t> rows;
      for (int32_t y = 0; y < image.Height(); ++y) {
        const plat::Colour c = image.Pixel(20, y);
        if (c == kWhite || c == kBlack) continue;
        if (colours.empty() || colours.back() != c || rows.back() == 0) {
          colours.push_back(c);
          rows.push_back(0);
        }
        ++rows.back();
        if (y + 1 < image.Height() && image.Pixel(20, y + 1) == kBlack) rows.push_back(0);
      }
      std::vector<int32_t> cellRows;
      for (const int32_t r : rows)
        if (r > 0) cellRows.push_back(r);
      ASSERT_EQ(colours.size(), 36u) << what;
      for (size_t k = 0; k < 36; ++k) {
        EXPECT_EQ(colours[k], kLegendCells[k]) << what << ", cell " << k;
        EXPECT_GE(cellRows[k], 3) << what << ", cell " << k;
      }
      int32_t lowestInk = -1;
      for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
          if (image.Pixel(x, y) != kWhite) lowestInk = y;
      EXPECT_LT(lowestInk, height) << what;
      // The bottom label beside the bottom cell: ink right of the cells from its top row on.
      int32_t bottomCellTop = image.Height();
      while (bottomCellTop > 0 && image.Pixel(20, bottomCellTop - 1) != kLegendCells[35])
        --bottomCellTop;
      while (bottomCellTop > 0 && image.Pixel(20, bottomCellTop - 1) == kLegendCells[35])
        --bottomCellTop;
      bool labelInk = false;
      for (int32_t y = bottomCellTop; y < height; ++y)
        for (int32_t x = 35; x < image.Width(); ++x)
          labelInk = labelInk || image.Pixel(x, y) != kWhite;
      EXPECT_TRUE(labelInk) << what;
    }
}

}  // namespace pressure_colour_scale_test
}  // namespace kv
