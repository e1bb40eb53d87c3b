// Device context geometry: which pixels lines, shapes and fills land on, pen
// widths and styles, raster operations for rubber bands, clipping and the
// selection of pens, brushes and fonts.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/draw.h"
#include "platform/draw_trace.h"

namespace plat {
namespace {

// Expected pixels are compared for exact equality with these values. White doubles as the blank
// canvas, so a drawing colour has to differ from it for a mark to show up in a scan for non-white
// pixels.
constexpr Colour kShapesWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kShapesRed = Rgb(192, 0, 0);
constexpr Colour kShapesBlue = Rgb(0, 0, 164);

using PixelSet = std::set<std::pair<int, int>>;

// gtest builds a new fixture object for each TEST_F, so every test here starts with a blank white
// 64 x 48 image and a fresh context. Several tests lean on that context's defaults without
// selecting anything: a solid black pen one pixel wide, a solid white brush, opaque background
// mode and plain copying.
class Canvas : public ::testing::Test {
 protected:
  static constexpr int kW = 64, kH = 48;
  Image image{kW, kH, kShapesWhite};
  // Declared after the image it draws on: members are built in order and destroyed in reverse, so
  // the context is gone before its image.
  std::unique_ptr<Dc> dc = MakeImageDc(image);

  Colour At(int x, int y) const { return dc->GetPixel(x, y); }
  // Collects the coordinates of the pixels that differ from the given background. Comparing the
  // whole set with an expected one catches stray pixels as well as missing ones. The set is
  // ordered by x and then y, and the shallow line test depends on that order.
  PixelSet PixelsNot(Colour background) const {
    PixelSet s;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(x, y) != background) s.insert({x, y});
    return s;
  }
  // A background that no operation here produces by chance: every pixel
  // differs from its neighbours.
  void FillPattern() {
    // One step in x changes red by 37 and one step in y changes it by 11, both modulo 256, so
    // adjacent pixels cannot match. Pixel (5, 40), for example, gets red 625 & 255 = 113, green
    // 2865 & 255 = 49 and blue 45 * 13 & 255 = 73.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        dc->SetPixel(x, y,
                     Rgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, (x ^ y) * 13 & 0xFF));
  }
  // Row-major copy of the canvas: pixel (x, y) sits at index y * kW + x, so (5, 40) is entry 2565.
  // The tests that index into the result repeat this formula and must change with the loop order.
  std::vector<Colour> Snapshot() const {
    std::vector<Colour> v;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) v.push_back(At(x, y));
    return v;
  }
};

// ---- Lines ------------------------------------------------------------------

struct LineCase {
  const char* name;
  Point from, to;
  PixelSet expected;  // the end point is never among them
};

// The start pixel counts as the first of the n, so a line's expected run has as many pixels as it
// has steps: from x = 3 to x = 13, n = 10 gives 3 to 12. With n = 0 the set is empty.
PixelSet PixelRun(int x0, int y0, int dx, int dy, int n) {
  PixelSet s;
  for (int i = 0; i < n; ++i) s.insert({x0 + i * dx, y0 + i * dy});
  return s;
}

// Opposite directions are separate cases because the omitted pixel depends on where the line ends,
// not on which side is left or top: drawing from 13 to 3 covers 13 down to 4. A line without
// length therefore draws nothing with the default one-pixel pen.
TEST_F(Canvas, LinesLandOnTheirPixelsAndLeaveOutTheEndPixel) {
  const LineCase cases[] = {
      {"right", {3, 5}, {13, 5}, PixelRun(3, 5, 1, 0, 10)},
      {"left", {13, 7}, {3, 7}, PixelRun(13, 7, -1, 0, 10)},
      {"down", {20, 2}, {20, 12}, PixelRun(20, 2, 0, 1, 10)},
      {"up", {22, 12}, {22, 2}, PixelRun(22, 12, 0, -1, 10)},
      {"diagonal down-right", {30, 2}, {38, 10}, PixelRun(30, 2, 1, 1, 8)},
      {"diagonal up-left", {50, 20}, {42, 12}, PixelRun(50, 20, -1, -1, 8)},
      {"single pixel", {5, 30}, {6, 30}, PixelRun(5, 30, 1, 0, 1)},
      {"zero length", {8, 30}, {8, 30}, {}},
  };
  for (const LineCase& c : cases) {
    // The cases share one canvas, so the previous line has to be wiped or its pixels would count
    // against the next case.
    dc->FillRect(Rect{0, 0, kW, kH}, SolidBrush(kShapesWhite));
    dc->MoveTo(c.from.x, c.from.y);
    dc->LineTo(c.to.x, c.to.y);
    EXPECT_EQ(PixelsNot(kShapesWhite), c.expected) << c.name;
    // The position moves onto the end point even though that pixel was not drawn. The next LineTo
    // then starts there and draws the joint once.
    EXPECT_EQ(dc->CurrentPosition().x, c.to.x) << c.name;
    EXPECT_EQ(dc->CurrentPosition().y, c.to.y) << c.name;
  }
}

TEST_F(Canvas, ShallowLineStepsOnceAndCoversEachColumnOnce) {
  dc->MoveTo(2, 10);
  dc->LineTo(42, 20);  // 40 columns, 10 rows of rise
  const PixelSet got = PixelsNot(kShapesWhite);
  ASSERT_EQ(got.size(), 40u);
  int x = 2;
  // The set iterates in x order, so 40 entries whose x counts up by one from 2 prove one pixel per
  // column. At x = 4 the ideal y is 10.5, and both row 10 and row 11 pass; the small tolerance
  // keeps such ties from failing on rounding.
  for (const auto& [px, py] : got) {
    EXPECT_EQ(px, x++);
    // The ideal line y = 10 + (x - 2) / 4; an aliased line stays within half a pixel.
    EXPECT_LE(std::abs(py - (10.0 + (px - 2) / 4.0)), 0.5 + 1e-9) << px;
  }
}

TEST_F(Canvas, PolylineJoinsEveryPointAndLeavesOutTheLast) {
  const Point pts[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
  dc->Polyline(pts, 4);
  // Each segment leaves out its own end, and the next one supplies it as its start: (15, 5) comes
  // from the second run and (15, 15) from the third. Only (5, 15) stays undrawn, which gives 30
  // pixels.
  PixelSet expected = PixelRun(5, 5, 1, 0, 10);
  for (auto p : PixelRun(15, 5, 0, 1, 10)) expected.insert(p);
  for (auto p : PixelRun(15, 15, -1, 0, 10)) expected.insert(p);
  EXPECT_EQ(PixelsNot(kShapesWhite), expected);
  // The current position is neither used nor moved.
  EXPECT_EQ(dc->CurrentPosition().x, 0);
}

TEST_F(Canvas, MoveToReturnsThePreviousPosition) {
  dc->MoveTo(3, 4);
  const Point before = dc->MoveTo(10, 11);
  EXPECT_EQ(before.x, 3);
  EXPECT_EQ(before.y, 4);
  EXPECT_TRUE(PixelsNot(kShapesWhite).empty());
}

// Counts coloured rows in column 30, in the middle of the line from 10 to 50, so the shape of the
// line's ends has no influence. For even widths the test does not fix which side of the line gets
// the extra row, only that row 20 is covered.
TEST_F(Canvas, WiderPensCoverAsManyRowsAsTheirWidth) {
  for (int width : {1, 2, 3, 4, 6}) {
    dc->FillRect(Rect{0, 0, kW, kH}, SolidBrush(kShapesWhite));
    dc->SelectPen(SolidPen(width, kShapesBlue));
    dc->MoveTo(10, 20);
    dc->LineTo(50, 20);
    int rows = 0;
    for (int y = 0; y < kH; ++y) rows += At(30, y) == kShapesBlue;
    EXPECT_EQ(rows, width) << "width " << width;
    // The band contains the line's own row.
    EXPECT_EQ(At(30, 20), kShapesBlue) << "width " << width;
  }
}

// The counterpart of the zero-length case above: a one-pixel pen leaves no mark there, while a
// wide pen stamps its round tip.
TEST_F(Canvas, WidePenLeavesARoundDotWhereTheLineHasNoLength) {
  // The cursor dot: a 4-pixel pen moved to and drawn to the same point.
  dc->SelectPen(SolidPen(4, kBlack));
  dc->MoveTo(20, 20);
  dc->LineTo(20, 20);
  const PixelSet dot = PixelsNot(kShapesWhite);
  ASSERT_FALSE(dot.empty());
  for (auto [x, y] : dot) {
    EXPECT_LE(std::abs(x - 20), 2) << x;
    EXPECT_LE(std::abs(y - 20), 2) << y;
  }
  // A disc of diameter 4 has an area of about 12.6 pixels. The limits leave room for different
  // roundings of the circle, from 8 up to the 16 of a full 4 x 4 block.
  EXPECT_GE(dot.size(), 8u);  // about a disc of diameter 4
  EXPECT_LE(dot.size(), 16u);
}

// Both lines start at x = 0, so the dots fall on even columns. In transparent mode the odd columns
// keep the white canvas; in opaque mode the same gaps are painted in the background colour.
TEST_F(Canvas, DottedPenAlternatesPixelsAndOpaqueModeFillsTheGaps) {
  dc->SelectPen(Pen{PenStyle::Dot, 1, kShapesRed});
  dc->SetBkMode(BkMode::Transparent);
  dc->MoveTo(0, 3);
  dc->LineTo(40, 3);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(At(x, 3), x % 2 == 0 ? kShapesRed : kShapesWhite) << x;

  dc->SetBkMode(BkMode::Opaque);
  dc->SetBkColour(kShapesBlue);
  dc->MoveTo(0, 6);
  dc->LineTo(40, 6);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(At(x, 6), x % 2 == 0 ? kShapesRed : kShapesBlue) << x;
  EXPECT_EQ(At(40, 6), kShapesWhite);  // the end pixel stays out
}

TEST_F(Canvas, DashedPenHasGapsAndAWideStyledPenDrawsSolid) {
  dc->SetBkMode(BkMode::Transparent);
  dc->SelectPen(Pen{PenStyle::Dash, 1, kBlack});
  dc->MoveTo(0, 2);
  dc->LineTo(60, 2);
  // With 18 pixels on and 6 off, the pattern the next test checks, 60 columns hold 18 + 18 + 12 =
  // 48 black ones. The bounds ask only for more dashes than gaps, and at least one gap.
  int on = 0;
  for (int x = 0; x < 60; ++x) on += At(x, 2) == kBlack;
  EXPECT_GT(on, 30);
  EXPECT_LT(on, 60);

  dc->SelectPen(Pen{PenStyle::Dot, 2, kBlack});
  dc->MoveTo(0, 10);
  dc->LineTo(60, 10);
  // A styled pen wider than one pixel has no gaps. The first and last two columns are skipped so
  // that the shape of the line's ends is not tested here.
  for (int x = 2; x < 58; ++x) EXPECT_EQ(At(x, 10), kBlack) << x;
}

// A curve drawn as many short connected lines keeps one pattern (18 on, 6 off), as one long
// line does; MoveTo starts the pattern again.
TEST_F(Canvas, ConnectedLinesKeepOneDashPattern) {
  dc->SetBkMode(BkMode::Transparent);
  dc->SelectPen(Pen{PenStyle::Dash, 1, kBlack});
  dc->MoveTo(0, 2);
  // Twenty segments of three pixels each. Were the pattern to restart with every LineTo, each
  // segment would lie within the first 18 pixels and the whole row would be black. Instead, column
  // 18 has to be the start of a gap.
  for (int x = 3; x <= 60; x += 3) dc->LineTo(x, 2);
  for (int x = 0; x < 60; ++x) EXPECT_EQ(At(x, 2), x % 24 < 18 ? kBlack : kShapesWhite) << x;
  // The previous curve stopped 60 pixels into the pattern, at phase 60 % 24 = 12. Carried over to
  // this row, that would open a gap from x = 26; ten black pixels show that the pattern began
  // afresh.
  dc->MoveTo(20, 5);
  dc->LineTo(23, 5);
  dc->MoveTo(23, 5);
  dc->LineTo(30, 5);
  for (int x = 20; x < 30; ++x) EXPECT_EQ(At(x, 5), kBlack) << x;
}

TEST_F(Canvas, NullPenDrawsNothingButStillMoves) {
  dc->SelectPen(NullPen());
  dc->MoveTo(1, 1);
  dc->LineTo(30, 30);
  EXPECT_TRUE(PixelsNot(kShapesWhite).empty());
  // Code that mixes visible and invisible strokes relies on the position advancing as usual under
  // a null pen.
  EXPECT_EQ(dc->CurrentPosition().x, 30);
}

// ---- Shapes -------------------------------------------------------------------

TEST_F(Canvas, RectangleFramesTheExclusiveBoxAndFillsInside) {
  dc->SelectPen(SolidPen(1, kBlack));
  dc->SelectBrush(SolidBrush(kShapesRed));
  // Right and bottom are exclusive: the box covers columns 10 to 19 and rows 10 to 15, frame
  // included. The loops scan two pixels further on each side to catch a frame drawn too far out.
  dc->Rectangle(10, 10, 20, 16);
  for (int y = 8; y < 18; ++y) {
    for (int x = 8; x < 22; ++x) {
      const bool inside = x >= 10 && x <= 19 && y >= 10 && y <= 15;
      const bool edge = inside && (x == 10 || x == 19 || y == 10 || y == 15);
      const Colour want = !inside ? kShapesWhite : edge ? kBlack : kShapesRed;
      EXPECT_EQ(At(x, y), want) << x << "," << y;
    }
  }
}

// Every pixel of a rectangle: the frame round the exclusive box in the pen's colour, the brush
// inside it (the whole box without a pen), what was there elsewhere; cut by the image's edges and
// the clip, whichever way the corners are given, down to boxes two pixels wide.
TEST_F(Canvas, RectanglePixelsAreTheFrameAndTheBrushInsideTheBox) {
  // One row of the table below. The corners may be given in either order and may lie outside the
  // image; the check works out the resulting box by itself.
  struct Case {
    const char* name;
    Rect given;
    Pen pen;
    Brush brush;
    Rect clip;  // empty: none
  };
  const Case cases[] = {
      {"framed and filled", {10, 10, 30, 20}, SolidPen(1, kBlack), SolidBrush(kShapesRed), {}},
      {"corners given upside down", {30, 20, 10, 10}, SolidPen(1, kBlack), SolidBrush(kShapesRed),
       {}},
      {"hollow", {5, 6, 25, 40}, SolidPen(1, kShapesBlue), HollowBrush(), {}},
      {"no pen", {5, 6, 25, 40}, NullPen(), SolidBrush(kShapesBlue), {}},
      {"no pen, one pixel wide", {7, 3, 8, 30}, NullPen(), SolidBrush(kShapesRed), {}},
      {"two by two", {40, 40, 42, 42}, SolidPen(1, kBlack), SolidBrush(kShapesRed), {}},
      {"three by two", {40, 40, 43, 42}, SolidPen(1, kBlack), SolidBrush(kShapesRed), {}},
      {"over the image's edges", {-5, -7, kW + 3, kH + 9}, SolidPen(1, kBlack),
       SolidBrush(kShapesRed), {}},
      {"over the right and bottom edges", {50, 30, kW + 1, kH + 1}, SolidPen(1, kShapesBlue),
       SolidBrush(kShapesRed), {}},
      {"clipped", {10, 10, 50, 40}, SolidPen(1, kBlack), SolidBrush(kShapesRed), {20, 5, 40, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillPattern();
    // Whatever the rectangle must not touch is expected to keep its patterned value. On a plain
    // white canvas, a stray write of white would go unnoticed.
    const std::vector<Colour> before = Snapshot();
    dc->SelectPen(c.pen);
    dc->SelectBrush(c.brush);
    // A value-initialised Rect has right equal to left, so it reads as no clip.
    const bool clipped = c.clip.right > c.clip.left;
    if (clipped) dc->SetClipRect(c.clip);
    dc->Rectangle(c.given.left, c.given.top, c.given.right, c.given.bottom);
    // Has to happen before the next case: SetPixel obeys the clip too, so a leftover one would
    // keep FillPattern from repainting the whole canvas.
    dc->ClearClip();
    // Puts the corners in order and turns the exclusive limits into the last covered pixel. The
    // upside-down case {30, 20, 10, 10} becomes columns 10 to 29 and rows 10 to 19, the same box
    // as the first case.
    const int left = std::min(c.given.left, c.given.right);
    const int right = std::max(c.given.left, c.given.right) - 1;
    const int top = std::min(c.given.top, c.given.bottom);
    const int bottom = std::max(c.given.top, c.given.bottom) - 1;
    const bool framed = c.pen.style != PenStyle::Null;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inBox = x >= left && x <= right && y >= top && y <= bottom;
        const bool inClip = !clipped || (x >= c.clip.left && x < c.clip.right &&
                                         y >= c.clip.top && y < c.clip.bottom);
        // The frame belongs to the unclipped box. In the case over the image's edges the sides lie
        // at x = -5 and 66 and y = -7 and 56, so only brush shows. A box two pixels wide or high
        // consists of frame alone, which leaves the brush no pixel.
        const bool edge = framed && (x == left || x == right || y == top || y == bottom);
        Colour want = before[y * kW + x];
        if (inBox && inClip) {
          if (edge)
            want = c.pen.colour;
          else if (c.brush.style == BrushStyle::Solid)
            want = c.brush.colour;
        }
        // ASSERT rather than EXPECT, so that a wrong rectangle reports its first bad pixel instead
        // of thousands of them.
        ASSERT_EQ(At(x, y), want) << x << "," << y;
      }
  }
}

TEST_F(Canvas, HollowBrushLeavesTheInteriorAndNullPenFillsTheWholeBox) {
  FillPattern();
  const std::vector<Colour> before = Snapshot();
  dc->SelectBrush(HollowBrush());
  dc->Rectangle(10, 10, 30, 30);
  // The range stays one pixel inside the box on each side, because the default black pen has drawn
  // the frame on columns and rows 10 and 29.
  for (int y = 11; y < 29; ++y)
    for (int x = 11; x < 29; ++x) ASSERT_EQ(At(x, y), before[y * kW + x]) << x << "," << y;
  EXPECT_EQ(At(10, 20), kBlack);

  dc->SelectPen(NullPen());
  dc->SelectBrush(SolidBrush(kShapesBlue));
  dc->Rectangle(40, 10, 50, 20);
  // Without a pen there is no frame to leave room for, so the brush also takes the outermost
  // pixels, columns 40 to 49 and rows 10 to 19.
  for (int y = 10; y < 20; ++y)
    for (int x = 40; x < 50; ++x) EXPECT_EQ(At(x, y), kShapesBlue);
  EXPECT_NE(At(50, 15), kShapesBlue);
  EXPECT_NE(At(45, 20), kShapesBlue);
}

TEST_F(Canvas, FilledPolygonCoversItsInteriorOnly) {
  // Right triangle with the right angle at (10, 40).
  const Point tri[] = {{10, 10}, {10, 40}, {40, 40}};
  // The sloping side is the line x = y, drawn to close the figure from the last point back to the
  // first. Inside means x < y: (15, 35) is filled, while (35, 15) lies in the same bounding box
  // but across that side.
  dc->SelectPen(SolidPen(1, kBlack));
  dc->SelectBrush(SolidBrush(kShapesRed));
  dc->Polygon(tri, 3);
  EXPECT_EQ(At(15, 35), kShapesRed);    // well inside
  EXPECT_EQ(At(35, 15), kShapesWhite);  // across the hypotenuse
  EXPECT_EQ(At(10, 25), kBlack);  // on the vertical edge
  EXPECT_EQ(At(5, 25), kShapesWhite);   // left of it

  dc->SelectBrush(HollowBrush());
  const Point tri2[] = {{45, 5}, {45, 30}, {60, 30}};
  dc->Polygon(tri2, 3);
  // At row 25 the sloping side is at x = 45 + 15 * 20 / 25 = 57, so column 48 is inside the
  // triangle and still white.
  EXPECT_EQ(At(48, 25), kShapesWhite);
  EXPECT_EQ(At(45, 20), kBlack);
}

TEST_F(Canvas, EllipseFillsItsCentreAndLeavesTheBoxCorners) {
  dc->SelectBrush(SolidBrush(kShapesRed));
  // The exclusive box covers columns 10 to 40 and rows 10 to 30. Both counts are odd, 31 and 21,
  // so there is an exact centre pixel at (25, 20), and the outline touches the box in that row and
  // that column.
  dc->Ellipse(10, 10, 41, 31);
  EXPECT_EQ(At(25, 20), kShapesRed);
  for (auto [x, y] : {std::pair{10, 10}, {40, 10}, {10, 30}, {40, 30}}) EXPECT_EQ(At(x, y), kShapesWhite);
  // The outline reaches the box edges at the axes and stays inside the box.
  EXPECT_EQ(At(10, 20), kBlack);
  EXPECT_EQ(At(25, 10), kBlack);
  for (auto [x, y] : PixelsNot(kShapesWhite)) {
    EXPECT_GE(x, 10);
    EXPECT_LE(x, 40);
    EXPECT_GE(y, 10);
    EXPECT_LE(y, 30);
  }
}

TEST_F(Canvas, RoundRectRoundsTheCornersOnly) {
  dc->SelectBrush(SolidBrush(kShapesRed));
  // The box ends at column 49 and row 39, so the two white checks look at its outermost corner
  // pixels. The black ones sit halfway along a side, clear of the rounding.
  dc->RoundRect(10, 10, 50, 40, 16, 16);
  EXPECT_EQ(At(10, 10), kShapesWhite);
  EXPECT_EQ(At(49, 39), kShapesWhite);
  EXPECT_EQ(At(30, 10), kBlack);  // straight top edge
  EXPECT_EQ(At(10, 25), kBlack);  // straight left edge
  EXPECT_EQ(At(30, 25), kShapesRed);
}

TEST_F(Canvas, PieAndArcRunCounterClockwiseFromTheFirstRay) {
  dc->SelectBrush(SolidBrush(kShapesRed));
  // From the ray to the right round to the ray upwards: the upper-right quarter.
  dc->Pie(10, 4, 50, 44, 60, 24, 30, 0);
  // The centre is (30, 24), and the last two points only give the directions of the rays; both lie
  // outside the ellipse. One sample in each quarter shows which way the sweep went, since the
  // opposite direction would fill the other three.
  EXPECT_EQ(At(38, 14), kShapesRed);
  EXPECT_EQ(At(22, 14), kShapesWhite);
  EXPECT_EQ(At(22, 34), kShapesWhite);
  EXPECT_EQ(At(38, 34), kShapesWhite);

  dc->FillRect(Rect{0, 0, kW, kH}, SolidBrush(kShapesWhite));
  // From upwards round to the right: three quarters, everything but that quarter.
  dc->Arc(10, 4, 50, 44, 30, 0, 60, 24);
  // The same two rays in swapped order select the remaining three quarters. Pixels within two of
  // the axes are ignored, because the arc's ends fall there.
  bool upperRight = false, lowerLeft = false;
  for (auto [x, y] : PixelsNot(kShapesWhite)) {
    if (x > 32 && y < 22) upperRight = true;
    if (x < 28 && y > 26) lowerLeft = true;
  }
  EXPECT_FALSE(upperRight);
  EXPECT_TRUE(lowerLeft);
}

TEST_F(Canvas, FillAndFrameRectIgnoreTheSelectedPenAndBrush) {
  dc->SelectPen(SolidPen(3, kShapesRed));
  dc->SelectBrush(SolidBrush(kShapesRed));
  dc->FillRect(Rect{5, 5, 15, 10}, SolidBrush(kShapesBlue));
  // Ten columns by five rows, with right and bottom exclusive. The red three-pixel pen selected
  // above would show as a border or as extra pixels if FillRect used it.
  PixelSet fill;
  for (int y = 5; y < 10; ++y)
    for (int x = 5; x < 15; ++x) fill.insert({x, y});
  EXPECT_EQ(PixelsNot(kShapesWhite), fill);

  dc->FillRect(Rect{0, 0, kW, kH}, SolidBrush(kShapesWhite));
  dc->FrameRect(Rect{20, 20, 30, 26}, SolidBrush(kBlack));
  PixelSet frame;
  // The corners are inserted by both loops, which a set absorbs. The frame is one pixel thick and
  // lies inside the rectangle, whatever the width of the selected pen.
  for (int x = 20; x < 30; ++x) frame.insert({x, 20}), frame.insert({x, 25});
  for (int y = 20; y < 26; ++y) frame.insert({20, y}), frame.insert({29, y});
  EXPECT_EQ(PixelsNot(kShapesWhite), frame);
}

TEST_F(Canvas, SetPixelAndGetPixelRoundTripAndOutsideReadsZero) {
  dc->SetPixel(7, 9, Rgb(1, 2, 3));
  EXPECT_EQ(At(7, 9), Rgb(1, 2, 3));
  EXPECT_EQ(image.Pixel(7, 9), Rgb(1, 2, 3));
  // Outside the image GetPixel gives 0, the same value as black, so a caller cannot tell the two
  // apart from the result alone.
  EXPECT_EQ(At(-1, 0), 0u);
  EXPECT_EQ(At(kW, 0), 0u);
}

// A run of pixels: each its own colour, cut at the image's edges and at the clip, the rest of
// the row untouched.
TEST_F(Canvas, SetPixelRowWritesItsRunWithinImageAndClip) {
  const Colour run[5] = {Rgb(1, 0, 0), Rgb(2, 0, 0), Rgb(3, 0, 0), Rgb(4, 0, 0), Rgb(5, 0, 0)};
  dc->SetPixelRow(10, 4, run, 5);
  for (int x = 9; x <= 15; ++x) EXPECT_EQ(At(x, 4), x >= 10 && x < 15 ? run[x - 10] : kShapesWhite) << x;
  // Cutting drops colours and does not shift them: the first two of the run fall at x = -2 and -1,
  // so column 0 shows run[2]. At the right edge only run[0] and run[1] fit, in columns 62 and 63.
  dc->SetPixelRow(-2, 6, run, 5);
  EXPECT_EQ(At(0, 6), run[2]);
  EXPECT_EQ(At(2, 6), run[4]);
  EXPECT_EQ(At(3, 6), kShapesWhite);
  dc->SetPixelRow(kW - 2, 8, run, 5);
  EXPECT_EQ(At(kW - 1, 8), run[1]);
  dc->SetPixelRow(0, kH, run, 5);  // below the image: nothing
  // The clip leaves columns 11 and 12, which must show run[1] and run[2], each colour still in its
  // own column.
  dc->SetClipRect(Rect{11, 0, 13, kH});
  dc->SetPixelRow(10, 12, run, 5);
  for (int x = 9; x <= 15; ++x) EXPECT_EQ(At(x, 12), x == 11 || x == 12 ? run[x - 10] : kShapesWhite) << x;
}

// ---- Raster operations ---------------------------------------------------------

TEST_F(Canvas, XorDrawingTwiceRestoresTheImageExactly) {
  FillPattern();
  const std::vector<Colour> before = Snapshot();
  dc->SetRop2(Rop2::XorPen);
  dc->SelectPen(SolidPen(1, Rgb(0x5A, 0xA5, 0x3C)));
  dc->SelectBrush(HollowBrush());
  // The figures may cross, and a crossing pixel is then inverted more than once per call.
  // Restoring still works, because both calls touch each pixel equally often and an even number of
  // XORs with one value cancels out.
  auto draw = [&] {
    dc->MoveTo(2, 3);
    dc->LineTo(61, 44);
    dc->Rectangle(8, 8, 40, 30);
    const Point l[] = {{50, 2}, {60, 12}, {45, 20}};
    dc->Polyline(l, 3);
  };
  draw();
  EXPECT_NE(Snapshot(), before);
  // Exactly pixel ^ pen where the line ran.
  EXPECT_EQ(At(2, 3), before[3 * kW + 2] ^ Rgb(0x5A, 0xA5, 0x3C));
  draw();
  EXPECT_EQ(Snapshot(), before);
}

// White XOR white is black, but a corner drawn by two sides would be inverted twice and turn white
// again. The outline must therefore hold 2 * 20 + 2 * 10 - 4 = 56 black pixels.
TEST_F(Canvas, XorRectangleInvertsEveryOutlinePixelOnceCornersIncluded) {
  dc->SetRop2(Rop2::XorPen);
  dc->SelectPen(SolidPen(1, kShapesWhite));
  dc->SelectBrush(HollowBrush());
  dc->Rectangle(10, 10, 30, 20);
  PixelSet outline;
  for (int x = 10; x < 30; ++x) outline.insert({x, 10}), outline.insert({x, 19});
  for (int y = 10; y < 20; ++y) outline.insert({10, y}), outline.insert({29, y});
  const PixelSet got = PixelsNot(kShapesWhite);
  EXPECT_EQ(got, outline);
  for (auto [x, y] : got) EXPECT_EQ(At(x, y), kBlack) << x << "," << y;
}

// Not complements the pixel and ignores the pen colour; NotXorPen complements pixel ^ pen. Either
// one undoes itself when repeated. The mask drops the high byte that ~ sets, leaving the three
// colour channels. At (5, 40) the pattern (113, 49, 73) becomes (142, 206, 182) under Not.
TEST_F(Canvas, NotAndNotXorRubberBandsRestoreWhenDrawnTwice) {
  FillPattern();
  const std::vector<Colour> before = Snapshot();
  struct {
    Rop2 rop;
    Colour penColour;
    Colour expectAtStart;  // at (5, 40), from the background there
  } cases[] = {
      {Rop2::Not, kShapesRed, ~before[40 * kW + 5] & 0xFFFFFFu},
      {Rop2::NotXorPen, Rgb(0x12, 0x34, 0x56),
       ~(before[40 * kW + 5] ^ Rgb(0x12, 0x34, 0x56)) & 0xFFFFFFu},
  };
  for (const auto& c : cases) {
    dc->SetRop2(c.rop);
    dc->SelectPen(SolidPen(1, c.penColour));
    dc->SelectBrush(HollowBrush());
    dc->MoveTo(5, 40);
    dc->LineTo(55, 40);
    dc->Rectangle(4, 4, 30, 30);
    // Read between the two drawings, at the line's first pixel, which the rectangle does not
    // reach. Without this check, an operation that drew nothing would pass as restored.
    EXPECT_EQ(At(5, 40), c.expectAtStart);
    dc->MoveTo(5, 40);
    dc->LineTo(55, 40);
    dc->Rectangle(4, 4, 30, 30);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(Canvas, InvertRectTwiceRestoresAndOnceComplementsOnlyInside) {
  FillPattern();
  const std::vector<Colour> before = Snapshot();
  dc->InvertRect(Rect{10, 5, 30, 25});
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 5 && y < 25;
      ASSERT_EQ(At(x, y), inside ? (~before[y * kW + x] & 0xFFFFFFu) : before[y * kW + x])
          << x << "," << y;
    }
  }
  // The second call has to cover exactly the same half-open rectangle; a pixel more or less on any
  // side would stay inverted.
  dc->InvertRect(Rect{10, 5, 30, 25});
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Canvas, PatBltDstInvertTakesNegativeExtentsBackFromThePoint) {
  Image other(kW, kH, kShapesWhite);
  auto dc2 = MakeImageDc(other);
  dc->PatBlt(10, 5, 20, 15, Rop3::DstInvert);
  // Negative extents reach back from the point and leave the point itself out: from (30, 20) they
  // cover columns 10 to 29 and rows 5 to 19, as the forward call from (10, 5) does.
  dc2->PatBlt(30, 20, -20, -15, Rop3::DstInvert);  // the same rectangle, dragged backwards
  EXPECT_TRUE(image == other);
  EXPECT_EQ(dc->GetPixel(10, 5), kBlack);
  EXPECT_EQ(dc->GetPixel(29, 19), kBlack);
  EXPECT_EQ(dc->GetPixel(30, 19), kShapesWhite);
}

// ---- Clipping ---------------------------------------------------------------------

TEST_F(Canvas, ClippingKeepsEveryKindOfDrawingInside) {
  // As large as the canvas and not white, so a block copy that ignored the clip would show
  // everywhere.
  Image sprite(kW, kH, kShapesBlue);
  const std::pair<const char*, std::function<void()>> ops[] = {
      {"fill",
       [&] {
         dc->FillRect(Rect{0, 0, kW, kH}, SolidBrush(kShapesRed));
       }},
      {"line", [&] { dc->MoveTo(0, 15), dc->LineTo(60, 15); }},
      {"wide line",
       [&] { dc->SelectPen(SolidPen(4, kBlack)), dc->MoveTo(0, 15), dc->LineTo(60, 15); }},
      {"rectangle", [&] { dc->SelectBrush(SolidBrush(kShapesRed)), dc->Rectangle(0, 0, kW, kH); }},
      {"ellipse", [&] { dc->SelectBrush(SolidBrush(kShapesRed)), dc->Ellipse(0, 0, kW, kH); }},
      {"text", [&] { dc->TextOut(0, 8, "WWWWWWWWWWWWWWWW"); }},
      {"invert",
       [&] {
         dc->InvertRect(Rect{0, 0, kW, kH});
       }},
      {"pixel", [&] { dc->SetPixel(5, 5, kShapesRed), dc->SetPixel(15, 15, kShapesRed); }},
      {"bitblt", [&] { dc->BitBlt(0, 0, kW, kH, sprite, 0, 0, Rop3::SrcCopy); }},
  };
  const Rect clip{10, 10, 30, 20};
  for (const auto& [name, draw] : ops) {
    // The clip goes first so that the white fill reaches the whole canvas. Pen and brush are
    // selected again because some of the operations replace them and would otherwise affect the
    // ones that follow.
    dc->ClearClip();
    dc->FillRect(Rect{0, 0, kW, kH}, SolidBrush(kShapesWhite));
    dc->SelectPen(SolidPen(1, kBlack));
    dc->SelectBrush(SolidBrush(kShapesWhite));
    dc->SetClipRect(clip);
    draw();
    // The clip is still set during this scan, so the check depends on GetPixel reading the real
    // pixels outside it.
    const PixelSet changed = PixelsNot(kShapesWhite);
    // Guards against an empty pass: an operation that drew nothing would satisfy the loop below.
    // The pixel case sets one point on each side of the clip for the same reason.
    EXPECT_FALSE(changed.empty()) << name;
    for (auto [x, y] : changed) {
      EXPECT_TRUE(x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
          << name << " at " << x << "," << y;
    }
  }
}

TEST_F(Canvas, ClipRectanglesIntersectAndClear) {
  dc->SetClipRect(Rect{10, 10, 30, 20});
  // The result is the overlap of the two, columns 20 to 29 and rows 10 to 19. Replacing the clip
  // instead of narrowing it would let the fill spread over rows 0 to 47.
  dc->IntersectClipRect(Rect{20, 0, kW, kH});
  dc->FillRect(Rect{0, 0, kW, kH}, SolidBrush(kShapesBlue));
  PixelSet inside;
  for (int y = 10; y < 20; ++y)
    for (int x = 20; x < 30; ++x) inside.insert({x, y});
  EXPECT_EQ(PixelsNot(kShapesWhite), inside);

  dc->ClearClip();
  dc->FillRect(Rect{0, 0, kW, kH}, SolidBrush(kShapesRed));
  EXPECT_EQ(PixelsNot(kShapesRed).size(), 0u);
}

// ---- Memory images and block copies ------------------------------------------------

TEST_F(Canvas, BitBltCopiesAMemoryImageToTheOffset) {
  Image sprite(6, 4, kBlack);
  {
    auto s = MakeImageDc(sprite);
    // Every sprite pixel gets its own colour, so a copy shifted by one is noticed. The fixed blue
    // of 7 keeps them all from being white, which lets the count of 24 non-white pixels stand for
    // the whole 6 x 4 block.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) s->SetPixel(x, y, Rgb(x * 40, y * 60, 7));
  }
  dc->BitBlt(30, 20, 6, 4, sprite, 0, 0, Rop3::SrcCopy);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(30 + x, 20 + y), Rgb(x * 40, y * 60, 7));
  EXPECT_EQ(PixelsNot(kShapesWhite).size(), 24u);

  // A part of the source.
  dc->BitBlt(2, 2, 2, 2, sprite, 3, 1, Rop3::SrcCopy);
  // The copy starts at sprite pixel (3, 1), which has red 3 * 40 and green 1 * 60. One step right
  // and down it is (4, 2), with 160 and 120.
  EXPECT_EQ(At(2, 2), Rgb(120, 60, 7));
  EXPECT_EQ(At(3, 3), Rgb(160, 120, 7));
}

TEST_F(Canvas, BlockCopyRasterOperations) {
  FillPattern();
  const std::vector<Colour> before = Snapshot();
  Image src(8, 8, Rgb(0x0F, 0xF0, 0x3C));
  dc->BitBlt(4, 4, 8, 8, src, 0, 0, Rop3::SrcInvert);
  EXPECT_EQ(At(5, 6), before[6 * kW + 5] ^ Rgb(0x0F, 0xF0, 0x3C));
  // XOR with the same source a second time brings the destination back, so the saved pixels are
  // valid again for the checks that follow.
  dc->BitBlt(4, 4, 8, 8, src, 0, 0, Rop3::SrcInvert);
  EXPECT_EQ(Snapshot(), before);

  dc->BitBlt(20, 4, 8, 8, src, 0, 0, Rop3::NotSrcCopy);
  EXPECT_EQ(At(21, 5), Rgb(0xF0, 0x0F, 0xC3));
  // DstInvert uses only the destination; the source passed here must have no effect on the result.
  dc->BitBlt(40, 4, 8, 8, src, 0, 0, Rop3::DstInvert);
  EXPECT_EQ(At(41, 5), ~before[5 * kW + 41] & 0xFFFFFFu);
}

TEST_F(Canvas, StretchBltScalesAndMirrors) {
  Image src(2, 1, kShapesWhite);
  {
    auto s = MakeImageDc(src);
    s->SetPixel(0, 0, kShapesRed);
    s->SetPixel(1, 0, kShapesBlue);
  }
  // Each source pixel grows to a 4 x 4 block. The exact colours up to the border between columns
  // 13 and 14 rule out any blending.
  dc->StretchBlt(10, 10, 8, 4, src, 0, 0, 2, 1, Rop3::SrcCopy);
  for (int y = 10; y < 14; ++y) {
    for (int x = 10; x < 14; ++x) EXPECT_EQ(At(x, y), kShapesRed);
    for (int x = 14; x < 18; ++x) EXPECT_EQ(At(x, y), kShapesBlue);
  }
  EXPECT_EQ(PixelsNot(kShapesWhite).size(), 32u);

  // A negative destination width mirrors left to right.
  dc->StretchBlt(40, 30, -2, 1, src, 0, 0, 2, 1, Rop3::SrcCopy);
  // A width of -2 from x = 40 covers columns 38 and 39. Unmirrored, red would come first.
  EXPECT_EQ(At(38, 30), kShapesBlue);
  EXPECT_EQ(At(39, 30), kShapesRed);
}

TEST_F(Canvas, CopyOutAndImageCopiesHaveTheirOwnPixels) {
  dc->SetPixel(3, 4, kShapesRed);
  Image part = dc->CopyOut(Rect{2, 2, 6, 6});
  // The copied rectangle's corner becomes the new origin, so canvas pixel (3, 4) is found at (1,
  // 2).
  EXPECT_EQ(part.Width(), 4);
  EXPECT_EQ(part.Pixel(1, 2), kShapesRed);

  // An Image behaves as a value: drawing on the original after this line must leave the copy
  // alone, and the context must go on writing to the original, not to the copy.
  Image copy = image;
  dc->SetPixel(3, 4, kShapesBlue);  // the context is still drawing on the original
  EXPECT_EQ(copy.Pixel(3, 4), kShapesRed);
  EXPECT_EQ(part.Pixel(1, 2), kShapesRed);
  EXPECT_EQ(image.Pixel(3, 4), kShapesBlue);
  EXPECT_FALSE(copy == image);
}

// Drawing alternates between two live contexts, and each result must end up in the shared image. A
// context that worked on pixels of its own and wrote them back later could lose the other's marks.
TEST(DcImage, TwoContextsOnOneImageTakeTurns) {
  Image image(20, 20, kShapesWhite);
  auto a = MakeImageDc(image);
  auto b = MakeImageDc(image);
  a->SetPixel(1, 1, kShapesRed);
  b->SetPixel(2, 2, kShapesBlue);
  a->MoveTo(0, 5);
  a->LineTo(10, 5);
  b->FillRect(Rect{15, 15, 18, 18}, SolidBrush(kBlack));
  EXPECT_EQ(image.Pixel(1, 1), kShapesRed);
  EXPECT_EQ(image.Pixel(2, 2), kShapesBlue);
  EXPECT_EQ(image.Pixel(9, 5), kBlack);
  EXPECT_EQ(image.Pixel(16, 16), kBlack);
}

TEST(DcImage, NullImageDrawsNothingAndDoesNotCrash) {
  Image empty;
  EXPECT_TRUE(empty.IsNull());
  // A null image still gives a context that can be called; drawing has no effect and reading gives
  // 0. An image with a zero width counts as null too, even if its height is not zero.
  auto dc = MakeImageDc(empty);
  dc->MoveTo(0, 0);
  dc->LineTo(10, 10);
  dc->Rectangle(0, 0, 5, 5);
  dc->TextOut(0, 0, "x");
  EXPECT_EQ(dc->GetPixel(0, 0), 0u);
  EXPECT_EQ(Image(0, 5).IsNull(), true);
}

// ---- Selection --------------------------------------------------------------------

// The shared pens, brushes and fonts of the program are tables of plain values.
constexpr Pen kPenTable[] = {{PenStyle::Solid, 2, Rgb(0, 0, 164)},
                             {PenStyle::Dot, 1, Rgb(0, 128, 0)}};
constexpr Brush kBrushTable[] = {SolidBrush(Rgb(255, 255, 64)), SolidBrush(Rgb(0, 255, 255))};
constexpr Font kFontTable[] = {{"Helv", 6, 4, 100}, {"Times", 28, 18, 700}, {"Arial", 12, 5, 100}};
// Evaluated at compile time, so the build breaks if a pen, brush or font stops being a plain
// constant, for instance by gaining a constructor that has to run at startup.
static_assert(kPenTable[1].style == PenStyle::Dot && kBrushTable[0].colour == Rgb(255, 255, 64));
static_assert(kFontTable[1].height == 28 && kFontTable[1].face[0] == 'T');

// Each setter hands back the value it replaces. The first call of a kind therefore shows the
// default of a fresh context, and the second shows that the first selection was stored with all
// its fields.
TEST_F(Canvas, EverySelectionReturnsWhatWasSelectedBefore) {
  const Pen pen{PenStyle::Dot, 1, Rgb(0, 128, 0)};
  EXPECT_EQ(dc->SelectPen(pen), SolidPen(1, kBlack));
  EXPECT_EQ(dc->SelectPen(SolidPen(2, kShapesBlue)), pen);

  const Brush hatch = HatchBrush(HatchStyle::Cross, kShapesRed);
  EXPECT_EQ(dc->SelectBrush(hatch), SolidBrush(kShapesWhite));
  EXPECT_EQ(dc->SelectBrush(HollowBrush()), hatch);

  const Font arial{"Arial", 12, 5, 100};
  EXPECT_EQ(dc->SelectFont(arial), SystemFont());
  EXPECT_EQ(dc->SelectFont(SystemFont()), arial);

  EXPECT_EQ(dc->SetTextColour(kShapesRed), kBlack);
  EXPECT_EQ(dc->SetTextColour(kBlack), kShapesRed);
  EXPECT_EQ(dc->SetBkColour(kShapesBlue), kShapesWhite);
  EXPECT_EQ(dc->SetBkMode(BkMode::Transparent), BkMode::Opaque);
  EXPECT_EQ(dc->SetRop2(Rop2::XorPen), Rop2::CopyPen);
  EXPECT_EQ(dc->SetRop2(Rop2::CopyPen), Rop2::XorPen);
  EXPECT_EQ(dc->SetTextAlign(kAlignRight | kAlignBaseline), kAlignLeft | kAlignTop);

  // Restoring the previous pen draws with it again.
  const Pen old = dc->SelectPen(SolidPen(1, kShapesRed));
  // The pen handed back is the blue one of width 2 selected near the top, which is why two blue
  // rows are expected. The raster operation was put back to CopyPen before this; under XorPen the
  // line would come out in another colour.
  dc->SelectPen(old);
  dc->MoveTo(0, 10);
  dc->LineTo(20, 10);
  int rows = 0;
  for (int y = 0; y < kH; ++y) rows += At(10, y) == kShapesBlue;
  EXPECT_EQ(rows, 2);
}

TEST_F(Canvas, HatchedBrushLeavesGapsThatOpaqueModeFills) {
  dc->SelectPen(NullPen());
  dc->SetBkMode(BkMode::Transparent);
  dc->SelectBrush(HatchBrush(HatchStyle::Horizontal, kBlack));
  dc->Rectangle(0, 0, 32, 32);
  int black = 0, white = 0;
  // Horizontal hatch lines cross every column, so a single one is enough to sample. A pixel that
  // is neither black nor white adds nothing to either count.
  for (int y = 0; y < 32; ++y)
    (At(10, y) == kBlack ? black : white) += (At(10, y) == kBlack || At(10, y) == kShapesWhite);
  EXPECT_GT(black, 0);
  EXPECT_GT(white, black);

  dc->SetBkMode(BkMode::Opaque);
  dc->SetBkColour(kShapesRed);
  // Drawn beside the first square on untouched canvas. With an opaque background no white may
  // remain: the gaps take the background colour.
  dc->Rectangle(32, 0, 64, 32);
  for (int y = 0; y < 32; ++y) EXPECT_TRUE(At(40, y) == kBlack || At(40, y) == kShapesRed) << y;
}

TEST_F(Canvas, DeviceSizeAndResolutionOfAnImage) {
  EXPECT_EQ(dc->DeviceSize().cx, kW);
  EXPECT_EQ(dc->DeviceSize().cy, kH);
  EXPECT_GT(dc->DotsPerInch(), 0);
}

// The traces tests read pictures by: lines with their pen's width and colour, and the filled
// shapes with their arguments as given and the pen and brush they were drawn with.
TEST_F(Canvas, TracesKeepEachLineAndShapeWithItsPenAndBrush) {
  std::vector<TracedPath> paths;
  std::vector<TracedShape> shapes;
  // The traces are switched on by free functions, not on the context, and are given the addresses
  // of local vectors. They have to be switched off with nullptr before these go out of scope, or
  // later drawing would write to dead objects.
  TracePaths(&paths);
  TraceShapes(&shapes);
  dc->SelectPen(SolidPen(2, kShapesRed));
  dc->MoveTo(1, 1);
  dc->LineTo(9, 1);
  dc->LineTo(9, 7);
  dc->SelectPen(SolidPen(1, kShapesBlue));
  dc->SelectBrush(SolidBrush(kShapesRed));
  dc->Rectangle(10, 30, 20, 20);  // upside down, as given
  const Point triangle[3] = {{30, 30}, {40, 30}, {35, 20}};
  dc->Polygon(triangle, 3);
  dc->SelectBrush(HollowBrush());
  dc->Ellipse(2, 2, 8, 8);
  TracePaths(nullptr);
  TraceShapes(nullptr);
  dc->Rectangle(1, 1, 5, 5);  // no longer traced
  // Two LineTo calls after one MoveTo make a single path of three points. The outlines of the
  // shapes do not appear among the paths.
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].points.size(), 3u);
  EXPECT_EQ(paths[0].width, 2);
  EXPECT_EQ(paths[0].colour, kShapesRed);
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0].kind, ShapeKind::Rectangle);
  // The trace keeps the corners in the order of the call, with y = 30 before y = 20, although the
  // drawn box is the upright one checked at the end.
  EXPECT_EQ(shapes[0].points[0].y, 30);
  EXPECT_EQ(shapes[0].points[1].y, 20);
  EXPECT_EQ(shapes[0].brush, SolidBrush(kShapesRed));
  EXPECT_EQ(shapes[0].pen, SolidPen(1, kShapesBlue));
  EXPECT_EQ(shapes[1].kind, ShapeKind::Polygon);
  EXPECT_EQ(shapes[1].points.size(), 3u);
  EXPECT_EQ(shapes[1].points[2].x, 35);
  EXPECT_EQ(shapes[2].kind, ShapeKind::Ellipse);
  EXPECT_EQ(shapes[2].brush, HollowBrush());
  // The rectangle traced upside down is drawn as the same box.
  EXPECT_EQ(At(15, 25), kShapesRed);
  EXPECT_EQ(At(10, 20), kShapesBlue);
}

}  // namespace
}  // namespace plat
