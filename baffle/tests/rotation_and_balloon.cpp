// The rotated front view and the balloon drawn into images: a four-corner rectangle shows
// corner battens, a sloping outline the lining; a brace quad's corners join modulo 4 whatever
// the corner count; the balloon's colour bands, dots, mesh radius, key and maximum readout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "baffle/directivity_balloon_painter.h"
#include "baffle/front_scene.h"
#include "baffle/rotation_view_painter.h"
#include "baffle/tests/front_panel_fixture.h"

namespace kv {
namespace {

using testing::FrontPanelRecords;

constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kBatten = plat::Rgb(64, 64, 64);

class RotationViewTest : public FrontPanelRecords {
 protected:
  plat::Image Paint(float vd, int32_t w = 600, int32_t h = 600) {
    plat::Image image(w, h, kWhite);
    std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
    PaintFront3DRotation(*dc, plat::Rect{0, 0, w, h}, 0, 0, 0, w / 2.0f, h / 2.0f, vd);
    dc->Flush();
    return image;
  }
};

TEST_F(RotationViewTest, RectangleTestChoosesBattensOrLining) {
  EXPECT_TRUE(BaffleIsRectangle());
  BaffleRecord->nodes[1].y = 0.4f;  // the first edge slopes by 0.4 cm
  EXPECT_FALSE(BaffleIsRectangle());
  BaffleRecord->nodes[1].y = 0.0f;
  BaffleNodeCount(*BaffleRecord) = 5;
  EXPECT_FALSE(BaffleIsRectangle());
}

TEST_F(RotationViewTest, BraceQuadCornersJoinModuloFour) {
  // Two corners left of a four-corner outline (corners 2 and 3 are the old ones): the
  // rectangle test still passes, and each brace quad must be drawn as its four sides. Brace
  // X 5, Brace Y 0.5 on a 20 x 0.2 cm outline: quad 0 runs from x -24.3 to -12.15 and from
  // y 0.243 down to -0.972 scene units (sy = 1 - 0.5 x 80 / 0.2 x 0.025 = -4). No depth.
  BaffleImage& b = *BaffleRecord;
  const auto corner = [](float x, float y) {  // the node's other words zero
    BaffleNode n{};
    n.x = x;
    n.y = y;
    return n;
  };
  b.nodes[0] = corner(0.0f, 0.0f);
  b.nodes[1] = corner(20.0f, 0.2f);
  b.nodes[2] = corner(20.0f, 40.0f);
  b.nodes[3] = corner(0.0f, 40.0f);
  BaffleNodeCount(b) = 2;
  CopyFieldText(BraceYText(), "0.5");
  Project().box_dimensions[2] = 0.0f;
  ListeningDistanceMm() = 1;
  ASSERT_EQ(BuildFront3DScene(), 1);
  ASSERT_TRUE(BaffleIsRectangle());
  const plat::Image image = Paint(50.0f);  // 10 px per scene unit at the baffle
  // The quad's lower side (corner 2 to corner 3) at y = -9.72 px (row 290), x from -121.5 to
  // -243 px; joined modulo the corner count (2) that side would be missing.
  EXPECT_EQ(image.Pixel(300 - 182, 290), kBatten);
  EXPECT_EQ(image.Pixel(300 - 150, 290), kBatten);
}

TEST_F(RotationViewTest, DefaultBoxHeadOnShowsItsFrontRingAndTitleAngles) {
  Project().box_dimensions[2] = 30.0f;
  ASSERT_EQ(BuildFront3DScene(), 1);
  const plat::Image image = Paint(500.0f);
  // Identity: the front face is 121.5 x 194.4 scene units about the centre, at 500 / 500.
  EXPECT_TRUE(Near(image, 300 + 60, 300, plat::Rgb(192, 0, 0), 2));
  EXPECT_TRUE(Near(image, 300, 300 - 97, plat::Rgb(192, 0, 0), 2));
  // The rear ring, Dz = 73.2 behind, is smaller: 60.75 x 500 / 573.2 = 53 px.
  EXPECT_TRUE(Near(image, 300 + 53, 300, plat::Rgb(0, 164, 0), 2));
}

class BalloonPainterTest : public FrontPanelRecords {
 protected:
  void SetUp() override {
    FrontPanelRecords::SetUp();
    for (auto& row : DirectivityBalloonGrid)
      for (float& v : row) v = 0.0f;
  }
  void TearDown() override {
    for (auto& row : DirectivityBalloonGrid)
      for (float& v : row) v = 0.0f;
    FrontPanelRecords::TearDown();
  }
};

TEST_F(BalloonPainterTest, BandColoursRunTheRampBothWays) {
  EXPECT_EQ(BalloonBandColour(0), plat::Rgb(128, 0, 0));
  EXPECT_EQ(BalloonBandColour(10), plat::Rgb(255, 255, 0));
  EXPECT_EQ(BalloonBandColour(18), plat::Rgb(0, 128, 0));
  EXPECT_EQ(BalloonBandColour(19), plat::Rgb(0, 164, 0));
  EXPECT_EQ(BalloonBandColour(36), plat::Rgb(0, 0, 128));
  EXPECT_EQ(BalloonBandColour(37), plat::Rgb(0, 0, 0));
  EXPECT_EQ(BalloonBandColour(-1), plat::Rgb(0, 0, 0));
}

TEST_F(BalloonPainterTest, DotSizesAndMeshRadius) {
  struct Case {
    int32_t size;
    int32_t half;  // pixels each side; 0 = nothing drawn
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{4, 0}}) {
    BalloonOptions.dotSize = c.size;
    plat::Image image(40, 40, kWhite);
    std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
    PaintBalloonDot(*dc, 5, 20.7f, 20.2f);
    dc->Flush();
    const plat::Colour orange = plat::Rgb(255, 96, 0);
    if (c.half == 0) {
      EXPECT_EQ(image.Pixel(20, 20), kWhite);
    } else {
      EXPECT_EQ(image.Pixel(20 - c.half + 1, 20 - c.half + 1), orange) << c.size;
      EXPECT_EQ(image.Pixel(20 + c.half - 1, 20 + c.half - 1), orange) << c.size;
      EXPECT_EQ(image.Pixel(20 + c.half + 1, 20), kWhite) << c.size;
    }
  }
  struct Mesh {
    const char* text;
    float radius;
  };
  // A text refused whole (no number, not finite, more after the number, past +-200 dB) draws
  // at 0 dB, never at a piece of it or a NaN radius.
  for (const Mesh& m : {Mesh{"-50", 20.0f}, Mesh{"40", 280.0f}, Mesh{"0.0", 160.0f},
                        Mesh{"x", 160.0f}, Mesh{"10", 200.0f}, Mesh{"nan", 160.0f},
                        Mesh{"-inf", 160.0f}, Mesh{"10x", 160.0f}, Mesh{"7 7", 160.0f},
                        Mesh{"1e300", 160.0f}, Mesh{"-200", 20.0f}, Mesh{"-7.5", 130.0f}}) {
    CopyFieldText(BalloonOptions.meshLevelText, m.text);
    EXPECT_FLOAT_EQ(BalloonMeshRadius(), m.radius) << m.text;
  }
}

TEST_F(BalloonPainterTest, LevelsGiveRadiiAndBands) {
  // 100 dB at v 90, h 120; 62.5 dB is band 37 (black), 61.9 dB is not drawn.
  for (auto& row : DirectivityBalloonGrid)
    for (float& v : row) v = 61.9f;
  DirectivityBalloonGrid[90][120] = 100.0f;
  DirectivityBalloonGrid[90][90] = 62.5f;
  DirectivityBalloonGrid[0][0] = -45.0f;
  BalloonOptions.showMesh = 0;
  plat::Image image(800, 800, kWhite);
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  // A far view distance keeps the whole balloon in front of the eye.
  PaintDirectivityBalloon(*dc, plat::Rect{0, 0, 800, 800}, 0, 0, 0, 400, 400, 2000.0f);
  dc->Flush();
  EXPECT_FLOAT_EQ(BalloonPoints[90][120][3], 560.0f);  // 4 (100 + 40)
  EXPECT_FLOAT_EQ(BalloonPoints[0][0][3], 0.0f);       // raised from -20
  EXPECT_NEAR(BalloonPoints[90][120][0], 280.0f, 1e-3f);
  EXPECT_NEAR(BalloonPoints[90][120][2], 484.97f, 1e-2f);
  // The on-axis point (radius 410) is 37.5 dB down, band 37, black; mirrored to depth
  // 2000 - 410 it lands on the centre.
  EXPECT_EQ(image.Pixel(400, 400), plat::Rgb(0, 0, 0));
  // The loud point: 500 x 280 / (2000 - 484.97) = 92.4 px right, dark red.
  EXPECT_EQ(image.Pixel(492, 400), plat::Rgb(128, 0, 0));
  // Points 61.9 dB are 38.1 dB down and not drawn: a point 45 degrees up is background.
  EXPECT_EQ(image.Pixel(400, 400 - 120), plat::Rgb(220, 220, 220));
}

// The key beside the balloon: 38 values a decibel apart from the loudest point, each written
// whole ("-10.0", not cut to "-10."), none over its colour box.
TEST_F(BalloonPainterTest, KeyValuesAreWholeAndClearOfTheirBoxes) {
  DirectivityBalloonGrid[90][90] = 0.0f;  // the loudest point: 0 dB with no offset
  BalloonOptions.showMesh = 0;
  plat::Image image(800, 800, kWhite);
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  PaintDirectivityBalloon(*dc, plat::Rect{0, 0, 800, 800}, 0, 0, 0, 400, 400, 2000.0f);
  plat::Dc::TraceTexts(nullptr);
  dc->Flush();
  int32_t checked = 0;
  for (const plat::Dc::TracedText& t : texts) {
    if (t.cell.left != 5 || t.text == "dB") continue;
    const int32_t band = -std::atoi(t.text.c_str());
    char whole[16];
    std::snprintf(whole, sizeof whole, "%.1f", double(-band));
    EXPECT_EQ(t.text, whole);
    // The box of the row: its band's colour starts right of the text.
    const int32_t y = t.cell.top + 5;
    int32_t boxLeft = -1;
    for (int32_t x = 0; x < 100 && boxLeft < 0; ++x)
      if (image.Pixel(x, y) == BalloonBandColour(band)) boxLeft = x;
    ASSERT_GE(boxLeft, 0) << t.text;
    EXPECT_LT(t.cell.right, boxLeft) << t.text;
    ++checked;
  }
  EXPECT_EQ(checked, 38);  // 0.0 down to -37.0
}

}  // namespace
}  // namespace kv
