// Text through the device context: font sizes in pixels, text colour and
// background mode, alignment to the reference point, formatted text in a
// rectangle, rotated text and the character set of stored texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "platform/draw.h"

namespace plat {
namespace {

constexpr Colour kTextWhite = Rgb(255, 255, 255);
constexpr Colour kTextRed = Rgb(192, 0, 0);
constexpr Colour kPaper = Rgb(10, 200, 90);  // a background no glyph edge blends into by chance

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
  bool Empty() const { return left > right; }
  int Width() const { return Empty() ? 0 : right - left + 1; }
  int Height() const { return Empty() ? 0 : bottom - top + 1; }
};

class TextCanvas : public ::testing::Test {
 protected:
  static constexpr int kW = 400, kH = 200;
  Image image{kW, kH, kTextWhite};
  std::unique_ptr<Dc> dc = MakeImageDc(image);

  // The box around every pixel that differs from the background.
  Box Ink(Colour background) const {
    Box b;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (image.Pixel(x, y) != background) {
          b.left = std::min(b.left, x), b.right = std::max(b.right, x);
          b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        }
    return b;
  }
  void Clear(Colour c) { dc->FillRect(Rect{0, 0, kW, kH}, SolidBrush(c)); }
};

struct FontCase {
  Font font;
  int cellHeight;    // pixels, as asked
  int averageWidth;  // pixels, as asked (0: the face's own)
};

TEST_F(TextCanvas, FontsComeOutAtThePixelSizesAsked) {
  const FontCase cases[] = {
      {{"Helv", 6, 4, 100}, 6, 4},      {{"Arial", 12, 5, 100}, 12, 5},
      {{"Times", 28, 18, 700}, 28, 18}, {{"Helv", 28, 12, 700}, 28, 12},
      {{"Helv", 96, 45, 700}, 96, 45},  {{"Arial", 20, 0, 400}, 20, 0},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(std::string(c.font.face) + " " + std::to_string(c.cellHeight));
    dc->SelectFont(c.font);
    const Size extent = dc->TextExtent("Hg");
    // The cell is never taller than asked and misses it by at most what the
    // nearest size of an outline font allows.
    EXPECT_LE(extent.cy, c.cellHeight);
    EXPECT_GE(extent.cy, c.cellHeight - std::max(1, c.cellHeight / 8));
    EXPECT_EQ(dc->FontAscent() + dc->FontDescent(), extent.cy);
    if (c.averageWidth > 0) {
      EXPECT_NEAR(dc->FontAverageWidth(), c.averageWidth, 1);
    }

    // What is drawn stays within the cell: a capital fills most of the ascent.
    Clear(kTextWhite);
    dc->TextOut(10, 10, "H");
    const Box ink = Ink(kTextWhite);
    if (c.cellHeight >= 12) {
      EXPECT_GE(ink.Height(), c.cellHeight / 2);
      EXPECT_GE(ink.top, 10);
      EXPECT_LE(ink.bottom, 10 + extent.cy);
    }
  }
}

TEST_F(TextCanvas, WiderFontsDrawWiderText) {
  dc->SelectFont(Font{"Arial", 12, 5, 100});
  const int narrow = dc->TextExtent("Frequency 1000 Hz").cx;
  dc->SelectFont(Font{"Arial", 12, 10, 100});
  const int wide = dc->TextExtent("Frequency 1000 Hz").cx;
  EXPECT_NEAR(double(wide) / narrow, 2.0, 0.25);
}

TEST_F(TextCanvas, SystemFontIsTheDefaultAndReadable) {
  const Size extent = dc->TextExtent("Driver Type");
  EXPECT_GE(extent.cy, 14);
  EXPECT_LE(extent.cy, 18);
  EXPECT_GT(extent.cx, 0);
}

// The system font has the native one's proportions: 16 pixels high, its 52
// letters averaging 8 pixels (dialog base units 8 x 16).
TEST_F(TextCanvas, SystemFontLettersAverageEightPixels) {
  dc->SelectFont(SystemFont());
  const Size letters = dc->TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(letters.cy, 16);
  EXPECT_NEAR(letters.cx / 52.0, 8.0, 0.25);
}

// A face's average width is its frequency-weighted lowercase and space, so a
// metric-compatible stand-in reports the named face's own: Arial's is 904/2048
// of the em, 44.1 pixels at 100.
TEST_F(TextCanvas, AverageWidthIsTheNamedFacesOwn) {
  dc->SelectFont(Font{"Arial", -100, 0, 400});
  EXPECT_NEAR(dc->FontAverageWidth(), 44, 1);
  // So a font asked 12 x 5 keeps about its natural proportions, as Arial does
  // at that size (12 pixels high, 10.7 to the em, average 4.7).
  dc->SelectFont(Font{"Arial", 12, 0, 400});
  const int natural = dc->TextExtent("Frequency 1000 Hz").cx;
  dc->SelectFont(Font{"Arial", 12, 5, 100});
  EXPECT_NEAR(dc->TextExtent("Frequency 1000 Hz").cx, natural, natural / 10);
}

// The scale columns of the driver data sheet: dB values at x = 1, ohm values
// at x = 20 and degrees at x = 37 in the label font "Arial" 12 x 5. Three
// digits of dB and two of ohms end before the next column starts, and are not
// squeezed below the face's own digit width (0.556 em, 11 pixels to the em).
TEST_F(TextCanvas, LabelFontColumnsStayApart) {
  dc->SelectFont(Font{"Arial", 12, 5, 100});
  dc->SetBkMode(BkMode::Transparent);
  struct Column {
    const char* text;
    int x, next;
  };
  const Column columns[] = {{"125", 1, 20}, {"100", 1, 20}, {"48", 20, 37}, {"88", 20, 37}};
  for (const Column& c : columns) {
    SCOPED_TRACE(c.text);
    Clear(kTextWhite);
    dc->TextOut(c.x, 10, c.text);
    const Box ink = Ink(kTextWhite);
    EXPECT_LT(ink.right, c.next);
    EXPECT_GE(dc->TextExtent(c.text).cx, int(std::strlen(c.text)) * 6);
  }
}

// The named faces have no cut lighter than regular: weight 100 draws as 400,
// not as a thin grey.
TEST_F(TextCanvas, LightWeightsDrawAsRegular) {
  auto inkCount = [&](int32_t weight) {
    Clear(kTextWhite);
    dc->SelectFont(Font{"Helv", 13, 0, weight});
    dc->TextOut(10, 10, "Frequency Response 20 Hz");
    int dark = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) dark += image.Pixel(x, y) != kTextWhite;
    return dark;
  };
  EXPECT_EQ(inkCount(100), inkCount(400));
}

TEST_F(TextCanvas, TextDrawsInTheTextColourInsideItsExtent) {
  dc->SelectFont(Font{"Arial", 20, 0, 700});
  dc->SetTextColour(kTextRed);
  dc->SetBkMode(BkMode::Transparent);
  const char* text = "HELLO 123";
  const Size extent = dc->TextExtent(text);
  dc->TextOut(50, 40, text);
  const Box ink = Ink(kTextWhite);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.left, 50);
  EXPECT_LT(ink.right, 50 + extent.cx);
  EXPECT_GE(ink.top, 40);
  EXPECT_LT(ink.bottom, 40 + extent.cy);
  // Stems are drawn in the text colour itself.
  int exact = 0;
  for (int y = 40; y < 40 + extent.cy; ++y)
    for (int x = 50; x < 50 + extent.cx; ++x) exact += image.Pixel(x, y) == kTextRed;
  EXPECT_GT(exact, 20);
}

TEST_F(TextCanvas, OpaqueModeFillsTheCellAndTransparentModeKeepsTheBackground) {
  dc->SelectFont(Font{"Arial", 20, 0, 400});
  dc->SetTextColour(kTextRed);
  const char* text = "Il";
  const Size extent = dc->TextExtent(text);

  Clear(kPaper);
  dc->SetBkMode(BkMode::Transparent);
  dc->TextOut(20, 20, text);
  int paper = 0;
  for (int y = 20; y < 20 + extent.cy; ++y)
    for (int x = 20; x < 20 + extent.cx; ++x) paper += image.Pixel(x, y) == kPaper;
  EXPECT_GT(paper, extent.cx * extent.cy / 2);

  Clear(kPaper);
  dc->SetBkMode(BkMode::Opaque);
  dc->SetBkColour(kTextWhite);
  dc->TextOut(20, 20, text);
  for (int y = 20; y < 20 + extent.cy; ++y)
    for (int x = 20; x < 20 + extent.cx; ++x) ASSERT_NE(image.Pixel(x, y), kPaper) << x << "," << y;
  // The cell and nothing more.
  EXPECT_EQ(image.Pixel(19, 25), kPaper);
  EXPECT_EQ(image.Pixel(20 + extent.cx, 25), kPaper);
  EXPECT_EQ(image.Pixel(25, 20 + extent.cy), kPaper);
}

TEST_F(TextCanvas, AlignmentPlacesTheCellAroundTheReferencePoint) {
  dc->SelectFont(Font{"Arial", 24, 0, 700});
  dc->SetBkMode(BkMode::Opaque);
  dc->SetBkColour(Rgb(0, 0, 0));  // the opaque cell shows exactly where the text went
  const char* text = "Mid";
  const Size e = dc->TextExtent(text);
  const int ascent = dc->FontAscent();
  struct {
    uint32_t align;
    int left, top;  // expected cell corner for the reference point (200, 100)
  } cases[] = {
      {kAlignLeft | kAlignTop, 200, 100},
      {kAlignRight | kAlignTop, 200 - e.cx, 100},
      {kAlignCentre | kAlignTop, 200 - e.cx / 2, 100},
      {kAlignLeft | kAlignBaseline, 200, 100 - ascent},
      {kAlignLeft | kAlignBottom, 200, 100 - e.cy},
      {kAlignCentre | kAlignBottom, 200 - e.cx / 2, 100 - e.cy},
  };
  for (const auto& c : cases) {
    Clear(kTextWhite);
    dc->SetTextAlign(c.align);
    dc->TextOut(200, 100, text);
    const Box cell = Ink(kTextWhite);
    EXPECT_EQ(cell.left, c.left) << c.align;
    EXPECT_EQ(cell.top, c.top) << c.align;
    EXPECT_EQ(cell.Width(), e.cx) << c.align;
    EXPECT_EQ(cell.Height(), e.cy) << c.align;
  }
}

// The small "Helv" label font is drawn at its 6-pixel size but placed as painters lay it out, in
// the 13-pixel cell of the bitmap face it names: digits written at the top of that cell have their
// middle at its middle, 6.5 pixels down, and so do digits written at its bottom. Faces and sizes
// that have their own cell keep the reference point at their cell's edge.
TEST_F(TextCanvas, SmallLabelFontLiesInTheMiddleOfTheCellItIsLaidOutFor) {
  struct {
    Font font;
    uint32_t align;
    double middle;  // of the digits' ink, from the reference point (100)
    double slack;
  } cases[] = {
      {{"Helv", 6, 4, 100}, kAlignTop, 6.5, 1.0},
      {{"MS Sans Serif", 8, 0, 400}, kAlignTop, 6.5, 1.0},
      {{"Helv", 6, 4, 100}, kAlignBottom, -6.5, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.font.face) + " " + std::to_string(c.font.height) + " align " +
                 std::to_string(c.align));
    dc->SelectFont(c.font);
    dc->SetTextAlign(c.align);
    Clear(kTextWhite);
    dc->TextOut(20, 100, "1809");
    const Box ink = Ink(kTextWhite);
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0 - 100.0, c.middle, c.slack);
  }
  // The baseline stays where it is: digits stand on it.
  dc->SelectFont(Font{"Helv", 6, 4, 100});
  dc->SetTextAlign(kAlignBaseline);
  Clear(kTextWhite);
  dc->TextOut(20, 100, "1809");
  EXPECT_EQ(Ink(kTextWhite).bottom, 99);
  // A font with a cell of its own: the opaque cell starts at the reference point.
  dc->SetTextAlign(kAlignTop);
  dc->SetBkMode(BkMode::Opaque);
  dc->SetBkColour(Rgb(0, 0, 0));
  for (const Font& f : {Font{"Arial", 12, 5, 100}, Font{"Helv", 16, 0, 400}}) {
    dc->SelectFont(f);
    Clear(kTextWhite);
    dc->TextOut(20, 100, "1809");
    EXPECT_EQ(Ink(kTextWhite).top, 100) << f.face << " " << f.height;
    EXPECT_EQ(dc->TextCellTop(), 0) << f.face << " " << f.height;
  }
  // The small font's opaque cell, TextExtent high, starts TextCellTop rows below the point.
  dc->SelectFont(Font{"Helv", 6, 4, 100});
  Clear(kTextWhite);
  dc->TextOut(20, 100, "1809");
  const Box cell = Ink(kTextWhite);
  EXPECT_GT(cell.top, 100);
  EXPECT_EQ(dc->TextCellTop(), cell.top - 100);
  EXPECT_EQ(cell.Height(), dc->TextExtent("1809").cy);
}

TEST_F(TextCanvas, RotatedTextRunsUpwardsFromTheReferencePoint) {
  Font f{"Arial", 16, 0, 400};
  f.escapement = 900;
  dc->SelectFont(f);
  dc->SetBkMode(BkMode::Transparent);
  dc->TextOut(100, 150, "WWWWWWWW");
  const Box ink = Ink(kTextWhite);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GT(ink.Height(), 3 * ink.Width());
  EXPECT_LE(ink.bottom, 151);
  EXPECT_GE(ink.left, 99);
}

TEST_F(TextCanvas, DrawTextAlignsInsideTheRectangleAndClipsToIt) {
  dc->SelectFont(Font{"Arial", 16, 0, 700});
  dc->SetBkMode(BkMode::Transparent);
  Rect r{100, 50, 300, 150};
  dc->DrawText("Centre", -1, &r, kDtCentre | kDtVCentre | kDtSingleLine);
  const Box ink = Ink(kTextWhite);
  ASSERT_FALSE(ink.Empty());
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 200, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 100, 4);

  Clear(kTextWhite);
  Rect right{100, 50, 300, 150};
  dc->DrawText("Right", -1, &right, kDtRight | kDtSingleLine);
  const Box rink = Ink(kTextWhite);
  EXPECT_LE(rink.right, 299);
  EXPECT_GE(rink.right, 295);
  EXPECT_LT(rink.top, 60);

  Clear(kTextWhite);
  Rect small{100, 50, 130, 150};
  dc->DrawText("A long line clipped", -1, &small, kDtLeft | kDtSingleLine);
  const Box cink = Ink(kTextWhite);
  EXPECT_GE(cink.left, 100);
  EXPECT_LT(cink.right, 130);
}

TEST_F(TextCanvas, WordBreakWrapsAndCalcRectMeasuresWithoutDrawing) {
  dc->SelectFont(Font{"Arial", 12, 0, 400});
  const int line = dc->TextExtent("X").cy;
  // Five words of the same letters; the width holds one word and a bit of the
  // next, so each word takes a line of its own.
  const char* text = "aaaa bbbb aaaa bbbb aaaa";
  const int oneWord = dc->TextExtent("aaaa b").cx;

  Rect wide{0, 0, 390, 0};
  const int h1 = dc->DrawText(text, -1, &wide, kDtWordBreak | kDtCalcRect);
  EXPECT_NEAR(h1, line, 1);
  EXPECT_EQ(wide.bottom, h1);

  Rect narrow{0, 0, oneWord, 0};
  const int h2 = dc->DrawText(text, -1, &narrow, kDtWordBreak | kDtCalcRect);
  EXPECT_NEAR(h2, 5 * line, 5);
  EXPECT_EQ(narrow.bottom, h2);
  EXPECT_EQ(narrow.right, oneWord);  // a word-broken measure keeps the width
  EXPECT_TRUE(Ink(kTextWhite).Empty());

  Rect single{10, 10, 10, 10};
  dc->DrawText("abc", -1, &single, kDtSingleLine | kDtCalcRect);
  EXPECT_EQ(single.right - single.left, dc->TextExtent("abc").cx);

  // Drawn, the lines stack down the rectangle and stay inside its width.
  Rect box{20, 20, 20 + oneWord, 190};
  dc->DrawText(text, -1, &box, kDtWordBreak);
  const Box ink = Ink(kTextWhite);
  EXPECT_GE(ink.Height(), 4 * line);
  EXPECT_LT(ink.right, 20 + oneWord);
}

TEST_F(TextCanvas, StoredLatin1TextsAndUtf8TextsDrawTheSameCharacters) {
  dc->SelectFont(Font{"Arial", 20, 0, 400});
  const char latin1[] = "90\xB0";    // degree sign in Latin-1
  const char utf8[] = "90\xC2\xB0";  // the same in UTF-8
  EXPECT_EQ(dc->TextExtent(latin1).cx, dc->TextExtent(utf8).cx);
  EXPECT_GT(dc->TextExtent(latin1).cx, dc->TextExtent("90").cx);
  // A length shorter than the text takes that many bytes only.
  EXPECT_EQ(dc->TextExtent("90 dB", 2).cx, dc->TextExtent("90").cx);
  EXPECT_EQ(dc->TextExtent("").cx, 0);
}

}  // namespace
// A left-aligned text needs no width to be placed. However it is drawn, it lands on the pixels of
// the same text right-aligned at the point its measured width further along its baseline, which
// places the text by that width: the cell, the glyphs and their blending, in every font (stretched,
// bold, italic, the small label face, rotated, the system font, a face with few letters), vertical alignment and background mode,
// over texts with kerned pairs, stored Latin-1 characters and characters the face lacks.
TEST(LeftAlignedText, LandsOnThePixelsOfTheTextPlacedByItsWidth) {
  constexpr int kW = 320, kH = 200, kX = 40, kY = 100;
  Font upwards{"Arial", 16, 0, 400};
  upwards.escapement = 900;
  Font upwardsHelv{"Helv", 6, 4, 100};
  upwardsHelv.escapement = 900;
  const Font fonts[] = {Font{"Helv", 6, 4, 100},    Font{"Arial", 16, 0, 400},
                        Font{"Arial", 12, 5, 100},  Font{"Times", 28, 18, 700},
                        Font{"Helv", 28, 12, 700},  Font{"MS Sans Serif", 8, 0, 400},
                        Font{"Courier", 13, 0, 400}, Font{"Arial", 15, 9, 400},
                        Font{"Times", 20, 0, 400, 1}, Font{"Symbol", 16, 0, 400},
                        SystemFont(),               upwards,
                        upwardsHelv};
  const char* texts[] = {"C12 = 4.700000 uF", "AVATAR Wa To LT y. r, ff fi",
                         "Ag 1809 = 0.1234", "90\xB0 \xB5" "F \xD8",
                         "Zin \xE2\x84\xA6 \xE4\xB8\xAD\xE6\x96\x87 x", "i"};
  const uint32_t verticals[] = {kAlignTop, kAlignBaseline, kAlignBottom};
  const Image blank(kW, kH, kPaper);
  for (const Font& font : fonts)
    for (const char* text : texts)
      for (const uint32_t vertical : verticals)
        for (const BkMode mode : {BkMode::Opaque, BkMode::Transparent}) {
          SCOPED_TRACE(std::string(font.face) + " " + std::to_string(font.height) + "/" +
                       std::to_string(font.width) + " escapement " +
                       std::to_string(font.escapement) + " text '" + text + "' vertical " +
                       std::to_string(vertical) + " opaque " +
                       std::to_string(mode == BkMode::Opaque));
          const auto draw = [&](Image& image, uint32_t align, int x, int y) {
            auto dc = MakeImageDc(image);
            dc->SelectFont(font);
            dc->SetTextAlign(align | vertical);
            dc->SetBkMode(mode);
            dc->SetBkColour(Rgb(0, 0, 160));
            dc->SetTextColour(kTextRed);
            dc->TextOut(x, y, text);
            return dc->TextExtent(text).cx;
          };
          Image left(kW, kH, kPaper);
          const int width = draw(left, kAlignLeft, kX, kY);
          ASSERT_FALSE(left == blank);
          Image right(kW, kH, kPaper);
          if (font.escapement == 900)
            draw(right, kAlignRight, kX, kY - width);
          else
            draw(right, kAlignRight, kX + width, kY);
          EXPECT_TRUE(left == right);
        }
}

// A context keeps what it found out about its font from one text to the next. Whatever it drew
// before (texts in other fonts, formatted text, rotated text) and whoever painted on its image in
// between, a text comes out in the pixels a new context draws it in, in every alignment,
// background mode and direction.
TEST(TextAfterOtherDrawing, LandsOnTheSamePixelsAsFromANewContext) {
  constexpr int kW = 240, kH = 120;
  const char* text = "Ag 1809 = 0.1234";
  Font rotated{"Arial", 16, 0, 400};
  rotated.escapement = 900;
  const Font fonts[] = {Font{"Arial", 16, 0, 400}, Font{"Helv", 6, 4, 100}, SystemFont(), rotated};
  const uint32_t aligns[] = {kAlignLeft | kAlignTop,       kAlignCentre | kAlignTop,
                             kAlignRight | kAlignTop,      kAlignLeft | kAlignBaseline,
                             kAlignCentre | kAlignBaseline, kAlignRight | kAlignBaseline,
                             kAlignLeft | kAlignBottom,    kAlignCentre | kAlignBottom,
                             kAlignRight | kAlignBottom};
  const auto draw = [&](Dc& dc, const Font& font, uint32_t align, BkMode mode) {
    dc.SelectFont(font);
    dc.SetTextAlign(align);
    dc.SetBkMode(mode);
    dc.SetBkColour(Rgb(0, 0, 160));
    dc.SetTextColour(kTextRed);
    dc.TextOut(kW / 2, kH / 2, text);
  };
  struct Before {
    const char* what;
    std::function<void(Image&, Dc&, const Font&)> run;
  };
  const Before befores[] = {
      {"nothing", [](Image&, Dc&, const Font&) {}},
      {"the same text", [&](Image&, Dc& dc, const Font&) { dc.TextOut(kW / 2, kH / 2, text); }},
      {"text in another font",
       [](Image&, Dc& dc, const Font&) {
         dc.SelectFont(Font{"Times", 28, 18, 700});
         dc.TextOut(3, 3, "Wide");
       }},
      {"rotated text",
       [&](Image&, Dc& dc, const Font&) {
         dc.SelectFont(rotated);
         dc.TextOut(30, 100, "Up");
       }},
      {"formatted text in another font",
       [](Image&, Dc& dc, const Font&) {
         dc.SelectFont(Font{"Times", 28, 18, 700});
         Rect r{0, 0, 200, 40};
         dc.DrawText("Centred", -1, &r, kDtCentre | kDtSingleLine);
       }},
      {"another context on the image, in the font about to be used",
       [](Image& image, Dc& dc, const Font& font) {
         dc.SelectFont(font);
         dc.TextOut(3, 3, "mine");
         auto other = MakeImageDc(image);
         other->SelectFont(Font{"Times", 28, 18, 700});
         other->TextOut(3, 3, "theirs");
       }},
  };
  const Image blank(kW, kH, kPaper);
  for (const Font& font : fonts)
    for (const uint32_t align : aligns)
      for (const BkMode mode : {BkMode::Opaque, BkMode::Transparent}) {
        Image expected(kW, kH, kPaper);
        draw(*MakeImageDc(expected), font, align, mode);
        ASSERT_FALSE(expected == blank);
        for (const Before& before : befores) {
          SCOPED_TRACE(std::string(font.face) + " escapement " + std::to_string(font.escapement) +
                       " align " + std::to_string(align) + " opaque " +
                       std::to_string(mode == BkMode::Opaque) + " after " + before.what);
          Image image(kW, kH, kPaper);
          auto dc = MakeImageDc(image);
          draw(*dc, fonts[(&font - fonts + 1) % std::size(fonts)], align, mode);
          before.run(image, *dc, font);
          dc->FillRect(Rect{0, 0, kW, kH}, SolidBrush(kPaper));
          draw(*dc, font, align, mode);
          EXPECT_TRUE(image == expected);
        }
      }
}

}  // namespace plat
