// Symbols and schematic painting drawn into images: every symbol's pins at the coordinates of
// the element type table, labelled and plain variants, the element-state pens, the wire
// clipping and the element skip at the client edge, the grid, and the element and node
// numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "crossover/schematic/cad_painter.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_symbols.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/draw.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using cad_test::kBlack;
using cad_test::kWhite;
using plat::Colour;
using plat::Rgb;

struct PinOffset {
  int32_t dx, dy;
};

// The pins of each type relative to pin 1 (the element type table), written out by hand.
std::vector<PinOffset> PinsOf(int32_t type) {
  switch (type) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 11:
    case 13:
    case 14:
    case 23:
    case 24:
      return {{0, 0}, {0, 40}};
    case 15:
    case 17:
    case 18:
    case 25:
    case 26:
      return {{0, 0}};
    case 28:
      return {{0, 0}, {40, 10}, {0, 20}};
    case 32:
      return {{0, 0}, {40, -10}, {40, 10}};
    default:
      return {{0, 0}, {40, 0}};
  }
}

bool HasText(int32_t type) {
  return type == 15 || type == 20 || type == 21 || (type >= 27 && type <= 32);
}

plat::Image DrawSymbol(int32_t type, bool labelled, int32_t x = 100, int32_t y = 100) {
  plat::Image image(200, 200, kWhite);
  auto dc = plat::MakeImageDc(image);
  dc->SelectBrush(plat::SolidBrush(kBlack));
  if (labelled)
    EXPECT_EQ(DrawCadSymbol(type, *dc, x, y), 0);
  else
    EXPECT_EQ(DrawCadSymbolPlain(type, *dc, x, y), 0);
  dc->Flush();
  return image;
}

bool AnyPixel(const plat::Image& image, int32_t left, int32_t top, int32_t right, int32_t bottom,
              Colour colour) {
  for (int32_t x = left; x <= right; ++x)
    for (int32_t y = top; y <= bottom; ++y)
      if (image.Pixel(x, y) == colour) return true;
  return false;
}

// Text is drawn smoothed: a glyph's pixels lie between its colour and the background.
bool AnyPixelNear(const plat::Image& image, int32_t left, int32_t top, int32_t right,
                  int32_t bottom, Colour colour) {
  auto channel = [](Colour c, int shift) { return int32_t((c >> shift) & 0xFF); };
  for (int32_t x = left; x <= right; ++x)
    for (int32_t y = top; y <= bottom; ++y) {
      const Colour p = image.Pixel(x, y);
      int32_t far = 0;
      for (const int shift : {0, 8, 16})
        far = std::max(far, std::abs(channel(p, shift) - channel(colour, shift)));
      if (far <= 60) return true;
    }
  return false;
}

class CadSymbols : public ::testing::TestWithParam<int32_t> {};

TEST_P(CadSymbols, PinsSitOnTheTypeTable) {
  const int32_t type = GetParam();
  const plat::Image image = DrawSymbol(type, true);
  for (const PinOffset& p : PinsOf(type))
    EXPECT_EQ(image.Pixel(100 + p.dx, 100 + p.dy), kBlack)
        << "type " << type << " pin at " << p.dx << "," << p.dy;
  // Everything drawn stays within reach of the symbol's 40-pixel frame.
  for (int32_t x = 0; x < 200; ++x)
    for (int32_t y = 0; y < 200; ++y)
      if (x < 70 || x > 150 || y < 70 || y > 150) {
        ASSERT_EQ(image.Pixel(x, y), kWhite) << "type " << type << " at " << x << "," << y;
      }
}

TEST_P(CadSymbols, PlainVariantDiffersOnlyByText) {
  const int32_t type = GetParam();
  const plat::Image labelled = DrawSymbol(type, true);
  const plat::Image plain = DrawSymbol(type, false);
  if (HasText(type))
    EXPECT_FALSE(labelled == plain) << type;
  else
    EXPECT_TRUE(labelled == plain) << type;
  for (const PinOffset& p : PinsOf(type)) EXPECT_EQ(plain.Pixel(100 + p.dx, 100 + p.dy), kBlack);
}

// At half size every pin lies at half its offset from pin 1, and everything drawn stays within
// half the reach of the full-size symbol.
TEST_P(CadSymbols, HalfSizePinsSitAtHalfTheirOffsets) {
  const int32_t type = GetParam();
  plat::Image image(200, 200, kWhite);
  {
    auto dc = plat::MakeImageDc(image);
    dc->SelectBrush(plat::SolidBrush(kBlack));
    plat::Font small{};
    std::strncpy(small.face, "Arial", sizeof small.face - 1);
    small.height = 6;
    small.width = 2;
    EXPECT_EQ(DrawCadSymbolScaled(type, *dc, 100, 100, 0.5, small), 0);
  }
  for (const PinOffset& p : PinsOf(type))
    EXPECT_TRUE(AnyPixel(image, 100 + p.dx / 2 - 1, 100 + p.dy / 2 - 1, 100 + p.dx / 2 + 1,
                         100 + p.dy / 2 + 1, kBlack))
        << "type " << type << " pin at " << p.dx / 2 << "," << p.dy / 2;
  for (int32_t x = 0; x < 200; ++x)
    for (int32_t y = 0; y < 200; ++y) {
      if (x < 85 || x > 125 || y < 85 || y > 125) {
        ASSERT_EQ(image.Pixel(x, y), kWhite) << "type " << type << " at " << x << "," << y;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, CadSymbols, ::testing::Range(1, 33));

// The boxes the symbols cover, by hand from their strokes: the horizontal resistor's pin rings
// (x - 2 .. x + 42, rows y - 2 .. y + 2) and body (rows y - 3 .. y + 3); the ground's ring, its
// lead down to y + 13 and its bars (x - 5 .. x + 5, down to y + 17); no box for other codes.
TEST(CadSymbolCodes, BoundsCoverTheStrokes) {
  const struct {
    int32_t type;
    plat::Rect box;
  } cases[] = {{kCadResistorH, {-2, -3, 42, 4}}, {18, {-5, -2, 6, 18}}, {0, {}}, {33, {}}};
  for (const auto& c : cases) {
    const plat::Rect box = CadSymbolBounds(c.type);
    EXPECT_EQ(box.left, c.box.left) << c.type;
    EXPECT_EQ(box.top, c.box.top) << c.type;
    EXPECT_EQ(box.right, c.box.right) << c.type;
    EXPECT_EQ(box.bottom, c.box.bottom) << c.type;
  }
}

TEST(CadSymbolCodes, CodesOutsideTheTableDrawNothing) {
  const plat::Image empty(200, 200, kWhite);
  for (const int32_t type : {0, 33, -1, 1000}) {
    EXPECT_TRUE(DrawSymbol(type, true) == empty) << type;
    EXPECT_TRUE(DrawSymbol(type, false) == empty) << type;
  }
}

// The plain input terminal strokes its letters I and N above the pin; the labelled one
// writes "In" below it instead.
TEST(CadSymbolCodes, PlainInputTerminalStrokesItsLetters) {
  const plat::Image plain = DrawSymbol(kCadInput, false);
  const plat::Image labelled = DrawSymbol(kCadInput, true);
  EXPECT_EQ(plain.Pixel(100 - 12, 100 - 10), kBlack);  // the I
  EXPECT_EQ(plain.Pixel(100 - 8, 100 - 8), kBlack);    // the N's left leg
  EXPECT_EQ(labelled.Pixel(100 - 12, 100 - 10), kWhite);
  EXPECT_TRUE(AnyPixel(labelled, 86, 101, 100, 118, kBlack));
  EXPECT_FALSE(AnyPixel(plain, 86, 104, 100, 118, kBlack));
}

class CadSchematicPainting : public cad_test::CadStoreTest {
 protected:
  void SetUp() override {
    CadStoreTest::SetUp();
    ChildClientSize[kWinCadEditor] = {300, 300};
    CadScrollOffsets[0] = 0;
    CadScrollOffsets[1] = 0;
    CadLastEditedElement = -1;
    CadShowSchematicNodes = 0;
    Preferences.integerSettings[kShowCadNodes] = 0;
  }
  void TearDown() override {
    Preferences.integerSettings[kShowCadNodes] = 0;
    CadShowSchematicNodes = 0;
    CadLastEditedElement = -1;
  }

  static int32_t Place(int32_t type, int32_t x, int32_t y, float state = 0.0f) {
    const int32_t i = CadElementCount++;
    CadElementRecord& e = *CadElements[i];
    e.type = type;
    e.pin1_x = x;
    e.pin1_y = y;
    e.pin2_x = x;
    e.pin2_y = y + 40;
    CadValueRecords[i]->parameters[14] = state;
    return i;
  }

  static plat::Image Paint(int32_t (*painter)(plat::Dc&)) {
    plat::Image image(400, 400, Rgb(1, 2, 3));
    auto dc = plat::MakeImageDc(image);
    painter(*dc);
    dc->Flush();
    return image;
  }
};

// Each element's body edge (x + 3, y + 12 .. y + 28 of a vertical resistor or driver box) in
// the pen its type, flags and state choose.
TEST_F(CadSchematicPainting, ElementStatePens) {
  struct PenCase {
    int32_t type;
    float state;
    int32_t inverted;
    int32_t monitor;
    bool last_edited;
    Colour colour;
  };
  const PenCase cases[] = {
      {kCadResistorV, 0, 0, 0, false, kBlack},
      {kCadResistorV, 1, 0, 0, false, Rgb(0, 0, 192)},
      {kCadResistorV, 2, 0, 0, true, Rgb(255, 0, 255)},  // open wins over last edited
      {kCadResistorV, 0, 0, 0, true, Rgb(0, 164, 0)},
      {kCadDriver, 0, 1, 0, false, Rgb(0, 0, 192)},
      {kCadDriver, 2, 0, 0, false, Rgb(0, 128, 0)},  // a driver's pen ignores the state
      {kCadMonitorNode, 0, 0, 1, false, Rgb(0, 164, 0)},
      {kCadMonitorNode, 0, 1, 1, false, Rgb(0, 0, 192)},
      {kCadMonitorNode, 2, 0, 0, false, Rgb(255, 0, 255)},  // inactive marker: by state
  };
  int32_t x = 20;
  for (const PenCase& c : cases) {
    const int32_t i = Place(c.type, x, 50, c.state);
    CadElements[i]->inverted = c.inverted;
    CadElements[i]->monitor_on = c.monitor;
    if (c.last_edited) CadLastEditedElement = i;
    x += 30;
  }
  // Two elements cannot both be the last edited: paint once per case that needs it.
  for (size_t k = 0; k < std::size(cases); ++k) {
    CadLastEditedElement = cases[k].last_edited ? int32_t(k) : -1;
    const plat::Image image = Paint(PaintCadSchematic);
    const int32_t px = 20 + 30 * int32_t(k);
    const bool dot = cases[k].type == kCadMonitorNode;
    EXPECT_TRUE(dot ? AnyPixel(image, px - 4, 46, px + 4, 54, cases[k].colour)
                    : AnyPixel(image, px + 2, 62, px + 4, 78, cases[k].colour))
        << "case " << k;
    EXPECT_EQ(CadElementPen(int32_t(k)).colour, cases[k].colour) << "case " << k;
  }
}

TEST_F(CadSchematicPainting, BackgroundWiresAndClientEdge) {
  Place(kCadResistorV, 100, 100);
  Place(kCadResistorV, 310, 100);  // right of the 300-pixel client: not drawn
  *CadWires[CadWireCount++] = {100, 140, 390, 200, 0, 0};
  const plat::Image image = Paint(PaintCadSchematic);
  EXPECT_EQ(image.Pixel(150, 20), kWhite);
  EXPECT_EQ(image.Pixel(350, 20), Rgb(1, 2, 3));  // the fill covers the client area only
  EXPECT_EQ(image.Pixel(100, 105), kBlack);
  EXPECT_EQ(image.Pixel(200, 140), Rgb(0, 0, 192));  // the wire's horizontal leg
  EXPECT_EQ(image.Pixel(299, 140), Rgb(0, 0, 192));
  EXPECT_EQ(image.Pixel(300, 170), Rgb(0, 0, 192));  // the leg drawn at the client edge
  EXPECT_FALSE(AnyPixel(image, 301, 100, 399, 399, Rgb(0, 0, 192)));
  EXPECT_FALSE(AnyPixel(image, 305, 100, 320, 145, kBlack));
}

TEST_F(CadSchematicPainting, ScrollOffsetsShiftTheDrawing) {
  Place(kCadCapacitorV, 160, 90);
  CadScrollOffsets[0] = 100;
  CadScrollOffsets[1] = 50;
  const plat::Image image = Paint(PaintCadSchematic);
  EXPECT_EQ(image.Pixel(60, 45), kBlack);  // lead from pin 1
  EXPECT_EQ(image.Pixel(60, 70), kBlack);  // lead to pin 2
  EXPECT_EQ(image.Pixel(64, 58), kBlack);  // plate at y + 18
  EXPECT_EQ(image.Pixel(160, 90), kWhite);
}

TEST_F(CadSchematicPainting, GridDotsWhenShown) {
  Preferences.integerSettings[kShowCadNodes] = 1;
  const plat::Image image = Paint(PaintCadSchematic);
  EXPECT_EQ(image.Pixel(10, 10), Rgb(112, 112, 112));
  EXPECT_EQ(image.Pixel(290, 290), Rgb(112, 112, 112));
  EXPECT_EQ(image.Pixel(15, 10), kWhite);
  EXPECT_EQ(image.Pixel(0, 0) == Rgb(112, 112, 112), false);
  Preferences.integerSettings[kShowCadNodes] = 0;
  EXPECT_EQ(Paint(PaintCadSchematic).Pixel(10, 10), kWhite);
}

TEST_F(CadSchematicPainting, SelectionAndPastePreviewDrawOnlyTheirRecords) {
  Place(kCadResistorV, 50, 50);
  Place(kCadResistorV, 150, 50);
  CadElements[1]->selected = 1;
  const plat::Image selection = Paint(PaintCadSelection);
  EXPECT_EQ(selection.Pixel(150, 55), Rgb(0, 128, 0));
  EXPECT_EQ(selection.Pixel(50, 55), Rgb(1, 2, 3));
  // A paste in progress writes past the counts; the preview draws exactly those.
  CadElements[2]->type = kCadResistorH;
  CadElements[2]->pin1_x = 200;
  CadElements[2]->pin1_y = 200;
  CadPasteBuffer.element_count = 1;
  const plat::Image preview = Paint(DrawPastePreview);
  EXPECT_EQ(preview.Pixel(205, 200), kBlack);
  EXPECT_EQ(preview.Pixel(150, 55), Rgb(1, 2, 3));
}

// With "Schem Nodes" on, an unconnected resistor shows its number but no node numbers; once
// wired, its pins show the net numbers. Grounds get no element number.
TEST_F(CadSchematicPainting, ElementAndNodeNumbers) {
  Place(kCadResistorV, 100, 100);
  Place(kCadGround, 200, 100);
  Place(kCadCapacitorV, 200, 200);
  CadShowSchematicNodes = 1;
  plat::Image image = Paint(PaintCadNodeNumbers);
  constexpr Colour kNumber = Rgb(0, 96, 0);
  constexpr Colour kNode = Rgb(128, 0, 0);
  EXPECT_TRUE(AnyPixelNear(image, 86, 126, 100, 140, kNumber));   // "0" at (-14, +26)
  EXPECT_TRUE(AnyPixelNear(image, 186, 226, 200, 240, kNumber));  // "1": the ground is skipped
  EXPECT_FALSE(AnyPixelNear(image, 0, 0, 399, 399, kNode));
  CadElements[0]->node1 = 0;
  CadElements[0]->node2 = 3;
  image = Paint(PaintCadNodeNumbers);
  EXPECT_TRUE(AnyPixelNear(image, 102, 95, 110, 108, kNode));   // node 1 at pin 1 + (2, -5)
  EXPECT_TRUE(AnyPixelNear(image, 102, 134, 110, 147, kNode));  // node 2 at pin 2 + (2, -6)
  CadShowSchematicNodes = 0;
  image = Paint(PaintCadNodeNumbers);
  EXPECT_FALSE(AnyPixelNear(image, 0, 0, 399, 399, kNumber));
  EXPECT_FALSE(AnyPixelNear(image, 0, 0, 399, 399, kNode));
}

}  // namespace
}  // namespace kv
