// Axis labels along one row: a label that would touch one already written is
// left out, so that the unit text and the decades written first stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/draw.h"
#include "shell/axis_labels.h"

namespace kv {
namespace {

// Neighbours closer than a space of the font (3 pixels at least) read as one
// number ("300400"): such a label is left out.
TEST(AxisLabelRow, ALabelCloserThanASpaceToOneAlreadyWrittenIsLeftOut) {
  plat::Image image(400, 40);
  auto dc = plat::MakeImageDc(image);
  dc->SelectFont(plat::SystemFont());
  const int32_t w100 = dc->TextExtent("100").cx;
  const int32_t gap = std::max<int32_t>(3, dc->TextExtent(" ").cx);
  std::vector<plat::Dc::TracedText> drawn;
  plat::Dc::TraceTexts(&drawn);
  AxisLabelRow row(*dc, 20);
  EXPECT_EQ(row.Gap(), gap);
  EXPECT_TRUE(row.Write(100, "100"));
  const struct {
    int32_t x;
    const char* text;
    bool written;
  } cases[] = {
      {100 + w100, "200", false},                              // touching on the right
      {100 + w100 + gap - 1, "250", false},                    // a pixel short of the gap
      {100 + w100 + gap, "300", true},                         // the gap free between
      {100 - dc->TextExtent("80").cx - gap + 1, "80", false},  // too close on the left
      {100 + 1, "1k", false},                                  // over it
      {10, "10", true},                                        // far away
  };
  for (const auto& c : cases) EXPECT_EQ(row.Write(c.x, c.text), c.written) << c.text;
  plat::Dc::TraceTexts(nullptr);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].text, "100");
  EXPECT_EQ(drawn[1].text, "300");
  EXPECT_EQ(drawn[2].text, "10");
}

TEST(AxisLabelRow, DecadesAreTheWholePowersOfTen) {
  const struct {
    double hz;
    bool decade;
  } cases[] = {{1, true},   {10, true},   {1000, true},   {100000, true}, {0.1, true},
               {20, false}, {800, false}, {999.9, false}, {0, false},     {-10, false}};
  for (const auto& c : cases) EXPECT_EQ(IsDecadeFrequency(c.hz), c.decade) << c.hz;
  EXPECT_TRUE(IsDecadeFrequency(double(1000.0f)));
}

// A number's text shortened to a width: its decimals go, then its point, never a digit of
// its whole part; the widths are those of the texts themselves in the font.
TEST(AxisLabelRow, NumberTextsLoseDecimalsToFitButKeepTheirWholePart) {
  plat::Image image(40, 20);
  auto dc = plat::MakeImageDc(image);
  dc->SelectFont(plat::SystemFont());
  const auto w = [&](const char* t) { return dc->TextExtent(t).cx; };
  const struct {
    const char* text;
    int32_t width;
    const char* fitted;
    bool fits;
  } cases[] = {{"180.00", w("180.00"), "180.00", true},  // fits as it is
               {"180.00", w("180.0"), "180.0", true},
               {"180.00", w("180.") - 1, "180", true},
               {"90.0", w("90."), "90", true},  // no point left hanging
               {"-9.50", w("-9.5"), "-9.5", true},
               {"1250", w("125"), "1250", false},  // no decimals to drop: whole, and says so
               {"12.5", 1, "12", false}};
  for (const auto& c : cases) {
    char text[16];
    std::snprintf(text, sizeof text, "%s", c.text);
    EXPECT_EQ(FitNumberText(*dc, text, c.width), c.fits) << c.text << " in " << c.width;
    EXPECT_STREQ(text, c.fitted) << c.text << " in " << c.width;
  }
}

// Value-axis rows closer than a text line are labelled every second (or third) row.
TEST(AxisLabelRow, RowStepLeavesALineOfTextBetweenLabels) {
  plat::Image image(40, 20);
  auto dc = plat::MakeImageDc(image);
  dc->SelectFont(plat::SystemFont());
  const float line = float(dc->FontAscent() + dc->FontDescent());
  EXPECT_EQ(AxisLabelRowStep(*dc, line), 1);
  EXPECT_EQ(AxisLabelRowStep(*dc, line + 5.0f), 1);
  EXPECT_EQ(AxisLabelRowStep(*dc, line - 1.0f), 2);
  EXPECT_EQ(AxisLabelRowStep(*dc, line / 2.0f), 2);
  EXPECT_EQ(AxisLabelRowStep(*dc, line / 2.0f - 0.5f), 3);
}

// The 400 x 200 plot the legend blocks are placed in, in the system font.
constexpr int32_t kLabelRowW = 400, kLabelRowH = 200;
struct LegendPlot {
  plat::Image image{kLabelRowW, kLabelRowH};
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  LegendPlot() { dc->SelectFont(plat::SystemFont()); }
};

// A legend block of two rows 15 apart ("AB" at x, a pen sample each 20 columns right of the
// text), placed in a 400 x 200 plot against a few lines: where nothing is in the way it stays; a
// line through its rows moves it to the nearest rows clear of it; below the frame it comes up
// inside; a line through every row of its columns moves it sideways, the fewest columns that
// leave 6 clear between line and text, to the left where its sample would leave the frame.
TEST(LegendBlock, MovesToTheNearestClearPlaceInsideTheFrame) {
  LegendPlot plot;
  plat::Dc* dc = plot.dc.get();
  const int32_t cx = dc->TextExtent("AB").cx;
  const int32_t height = 15 + std::max(kLegendRowHeight, dc->TextExtent("AB").cy);
  struct Case {
    const char* what;
    std::vector<plat::Point> line;  // none when empty
    int32_t x, y;                   // the first row as the page gives it
    int32_t sample;                 // the sample's first column
    int32_t dx, dy;                 // where the block must go
  };
  const Case cases[] = {
      {"nothing in the way", {}, 100, 60, 300, 0, 0},
      // Crossing its last rows: three rows up clear it, the way down is the block's height.
      {"a line through the block", {{60, 57 + height}, {380, 57 + height}}, 100, 60, 300, 0, -3},
      {"below the frame", {}, 100, 190, 300, 0, (kLabelRowH - 22 - height) - 190},
      // Column 102: the text goes to 103 + 6; leftwards it would go cx + 4.
      {"a line through every row", {{102, 19}, {102, 180}}, 100, 60, 300, 9, 0},
      // The sample ends on column 379, the last inside the frame: only leftwards, by cx + 4.
      {"the sample at the frame", {{302, 19}, {302, 180}}, 300, 60, 359, -(cx + 4), 0},
  };
  for (const Case& c : cases) {
    CurveCover cover;
    if (!c.line.empty()) cover.AddPolyline(c.line.data(), int32_t(c.line.size()), 1);
    // The cells of the two texts where the page puts them, then where the block draws them.
    std::vector<plat::Dc::TracedText> given, drawn;
    plat::Dc::TraceTexts(&given);
    dc->TextOut(c.x, c.y, "AB");
    dc->TextOut(c.x, c.y + 15, "AB");
    plat::Dc::TraceTexts(nullptr);
    LegendBlock block(*dc);
    block.Text(c.x, c.y, "AB");
    block.Sample(c.sample, c.sample + 20, c.y + 5, plat::SolidPen(1, plat::Rgb(255, 0, 0)));
    block.Text(c.x, c.y + 15, "AB");
    plat::Dc::TraceTexts(&drawn);
    EXPECT_EQ(block.PlaceAndDraw(cover, kLabelRowW, kLabelRowH), c.dy) << c.what;
    plat::Dc::TraceTexts(nullptr);
    ASSERT_EQ(drawn.size(), 2u) << c.what;
    for (size_t i = 0; i < 2; i++) {
      EXPECT_EQ(drawn[i].cell.left, given[i].cell.left + c.dx) << c.what << " row " << i;
      EXPECT_EQ(drawn[i].cell.top, given[i].cell.top + c.dy) << c.what << " row " << i;
    }
  }
}

// A block placed after another where that one stands goes clear of it, 2 columns apart at the
// least: below, when the other fills the rows above.
TEST(LegendBlock, KeepsClearOfTheBlocksPlacedBefore) {
  LegendPlot plot;
  plat::Dc* dc = plot.dc.get();
  const int32_t cx = dc->TextExtent("AB").cx;
  const int32_t height = std::max(kLegendRowHeight, dc->TextExtent("AB").cy);
  CurveCover cover;
  LegendBlock first(*dc);
  first.Text(100, 21, "AB");
  EXPECT_EQ(first.PlaceAndDraw(cover, kLabelRowW, kLabelRowH), 0);
  const struct {
    int32_t x, dy;
  } cases[] = {{100 + cx + 1, height}, {100 + cx + 2, 0}, {100 - cx - 1, height}};
  for (const auto& c : cases) {
    CurveCover copy = cover;
    LegendBlock next(*dc);
    next.Text(c.x, 21, "AB");
    EXPECT_EQ(next.PlaceAndDraw(copy, kLabelRowW, kLabelRowH), c.dy) << c.x;
  }
}

// A solid line of the frame (a rule) through a text of a block clear of curves: the block goes
// the fewest rows that take both its texts ("AB" at rows 60 and 75) off it; a rule between its
// rows strikes no text and leaves it; where every other row would cross a curve it stays on the
// rule.
TEST(LegendBlock, PrefersRowsClearOfTheFramesRules) {
  LegendPlot plot;
  plat::Dc* dc = plot.dc.get();
  const int32_t cy = dc->TextExtent("AB").cy;
  const int32_t height = 15 + std::max(kLegendRowHeight, cy);
  struct Case {
    const char* what;
    int32_t rule;  // the rule's row
    bool boxed;    // curves fill the frame above and below the block's own rows
    int32_t dy;
  };
  std::vector<Case> cases = {
      // The first text's cell is rows 60 .. 59 + cy: 3 rows down put its top under row 62; up
      // it would take cy - 2 rows (more than 3 for any readable font).
      {"a rule through the first text", 62, false, 3},
      // Its second text's cell from row 75: up cy - 2 rows clear it (the first text's cell then
      // ends above 77); down, the first text's cell would reach 77 unless moved 18 rows.
      {"a rule through the second text", 77, false, cy - 2 < 18 ? 2 - cy : 18},
      // Curves filling the frame above and below the block: only its own rows are free.
      {"no clear rows but these", 62, true, 0},
  };
  if (60 + cy < 74) cases.push_back({"a rule between the rows", 74, false, 0});
  for (const Case& c : cases) {
    CurveCover cover;
    if (c.boxed) {
      cover.AddBox(plat::Rect{60, 21, 381, 60});
      cover.AddBox(plat::Rect{60, 60 + height, 381, kLabelRowH - 20});
    }
    cover.AddRule(c.rule, 60, 381);
    LegendBlock block(*dc);
    block.Text(100, 60, "AB");
    block.Sample(300, 320, 65, plat::SolidPen(1, plat::Rgb(255, 0, 0)));
    block.Text(100, 75, "AB");
    EXPECT_EQ(block.PlaceAndDraw(cover, kLabelRowW, kLabelRowH), c.dy) << c.what;
  }
  // A cover without rules places as before: PlaceLegendBlock's nearest top clear of a curve.
  CurveCover plain;
  const plat::Point line[] = {{60, 62}, {380, 62}};
  plain.AddPolyline(line, 2, 1);
  EXPECT_EQ(PlaceLegendBlock(plain, 100, 140, 60, 13, 21, 160), 63);
  plain.AddRule(70, 60, 381);
  EXPECT_EQ(PlaceLegendBlock(plain, 100, 140, 60, 13, 21, 160), 71);
  // A curve through every row of the block's columns: every top crosses it once. A rule through
  // the given rows 60..72 moves the block as before, to the nearest top that crosses no more and
  // leaves the rule out: 63.
  CurveCover crossed;
  const plat::Point down[] = {{120, 19}, {120, 180}};
  crossed.AddPolyline(down, 2, 1);
  EXPECT_EQ(PlaceLegendBlock(crossed, 100, 140, 60, 13, 21, 160), 60);
  crossed.AddRule(62, 60, 381);
  EXPECT_EQ(PlaceLegendBlock(crossed, 100, 140, 60, 13, 21, 160), 63);
}

// The small label font is drawn lower than the place given to it (in the middle of the cell it
// is laid out for). A rule through the drawn letters of a block's first text but under its given
// cell: a block that tests its given cells stays; one that tests the drawn cells goes the one row
// up that frees both texts' letters, and no letter is drawn on the rule's row.
TEST(LegendBlock, TestsTheRulesAgainstTheRowsItsTextsAreDrawnIn) {
  LegendPlot plot;
  plat::Dc* dc = plot.dc.get();
  dc->SelectFont(plat::Font{"Helv", 6, 4, 100});
  // Where a text given row 60 is drawn, traced.
  std::vector<plat::Dc::TracedText> probe;
  plat::Dc::TraceTexts(&probe);
  dc->TextOut(100, 60, "AB");
  plat::Dc::TraceTexts(nullptr);
  ASSERT_EQ(probe.size(), 1u);
  const plat::Rect drawn = probe[0].cell;
  ASSERT_GT(drawn.top, 60) << "the small font is drawn where it is given";
  const int32_t rule = drawn.bottom - 1;  // the first text's last drawn row
  ASSERT_GE(rule, 60 + dc->TextExtent("AB").cy) << "the rule lies in the given cell";
  ASSERT_LT(drawn.bottom - drawn.top, 15);
  const struct {
    LegendBlock::RuleRows rows;
    int32_t dy;
  } cases[] = {{LegendBlock::RuleRows::GivenCell, 0}, {LegendBlock::RuleRows::DrawnCell, -1}};
  for (const auto& c : cases) {
    const bool byDrawn = c.rows == LegendBlock::RuleRows::DrawnCell;
    CurveCover cover;
    cover.AddRule(rule, 60, 381);
    LegendBlock block(*dc);
    block.TestRulesAgainst(c.rows);
    block.Text(100, 60, "AB");
    block.Sample(300, 320, 65, plat::SolidPen(1, plat::Rgb(255, 0, 0)));
    block.Text(100, 75, "AB");
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    EXPECT_EQ(block.PlaceAndDraw(cover, kLabelRowW, kLabelRowH), c.dy) << byDrawn;
    plat::Dc::TraceTexts(nullptr);
    ASSERT_EQ(texts.size(), 2u);
    bool struck = false;
    for (const auto& t : texts) struck |= t.cell.top <= rule && rule < t.cell.bottom;
    EXPECT_EQ(struck, !byDrawn) << byDrawn;
  }
}

}  // namespace
}  // namespace kv
