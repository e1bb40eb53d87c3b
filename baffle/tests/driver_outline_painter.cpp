// The outline painters rendered into images: a woofer seen head-on shows its flange, cone and
// dust cap at the radii the perspective formula gives; a tilt narrows it; each kind gets its
// scheme and the ribbons their diaphragm colour; an unknown kind draws only the label; the
// label starts at the truncated point; the placed outline seen through the identity rotation
// is the flat drawing; and the label lookup counts the schematic's labels and keeps a long one
// inside the 20-byte name.
#include "baffle/baffle_sketch_painter.h"
#include "baffle/driver_outline_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "baffle/driver_outline_geometry.h"
#include "baffle/tests/front_panel_fixture.h"

namespace kv {
namespace {

using testing::FrontPanelRecords;

constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kYellow = plat::Rgb(255, 255, 0);

class OutlinePainterTest : public FrontPanelRecords {
 protected:
  // Paints slot 0 of the given kind head-on (or tilted) at (200, 200), view distance 500, with
  // a null pen so that only the fills show.
  plat::Image PaintFlat(int32_t kind, float tilt = 0.0f, float d = 30.0f) {
    plat::Image image(400, 400, kWhite);
    std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
    dc->SelectPen(plat::NullPen());
    SlotOutlineGeometry.outlineSize[0] = d;
    ClearOutlineBands();
    BuildDriverOutline(kind, 0);
    PaintDriverOutline(*dc, tilt, 0.0f, 0.0f, 200.0f, 200.0f, 500.0f, kind, 0);
    dc->Flush();
    return image;
  }
  static int32_t Count(const plat::Image& image, plat::Colour c) {
    int32_t n = 0;
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) == c;
    return n;
  }
};

TEST_F(OutlinePainterTest, WooferHeadOnShowsFlangeConeAndCapAtTheirRadii) {
  const plat::Image image = PaintFlat(1);
  // Rings at depth z are drawn at radius r x 500 / (500 + z): flange 30.1..36.1 px (z -1.5),
  // cone from 30 px (z 0) in to 9.8 px (z 12), dust cap within 11.8 px (z 10). Pixels are taken
  // half a quad away from the radial edges.
  const double a = 5.6 * 3.14159265 / 180.0;
  auto at = [&](double r) {
    return image.Pixel(int32_t(200 - r * std::cos(a)), int32_t(200 - r * std::sin(a)));
  };
  EXPECT_EQ(at(33.0), kDarkGreyFill);
  EXPECT_EQ(at(20.0), kMidGreyFill);
  EXPECT_EQ(at(6.0), kLightGreyFill);
  EXPECT_EQ(at(40.0), kWhite);
  // Symmetric about the centre: the flange on the right as well.
  EXPECT_EQ(image.Pixel(233, 203), kDarkGreyFill);
}

TEST_F(OutlinePainterTest, TurningAboutTheVerticalAxisNarrowsTheFlange) {
  const plat::Image image = PaintFlat(1, 60.0f);
  // cos 60 halves the flange's x: its left edge (x -36, z -1.5) goes to 0.5 x -36 + 0.866 x
  // -1.5 = -19.3 at depth 500 + 31.2 x ... about 19 px left of the centre.
  int32_t left = 400;
  for (int32_t x = 0; x < 400; ++x)
    if (image.Pixel(x, 197) == kDarkGreyFill) {
      left = x;
      break;
    }
  EXPECT_GE(left, 200 - 21);
  EXPECT_LE(left, 200 - 16);
}

TEST_F(OutlinePainterTest, SchemeAndDiaphragmColourByKind) {
  struct Case {
    int32_t kind;
    bool ribbon;
    plat::Colour diaphragm;
  };
  const Case cases[] = {{3, true, plat::Rgb(255, 164, 0)},
                        {4, true, plat::Rgb(0, 128, 255)},
                        {5, true, plat::Rgb(255, 96, 0)},
                        {4, false, plat::Rgb(0, 128, 255)}};
  for (const Case& c : cases) {
    SetDriverText(Driver(c.kind).parameters.ribbon_width, c.ribbon ? "5" : "0.0");
    SetDriverText(Driver(c.kind).parameters.ribbon_height, c.ribbon ? "7" : "0.0");
    const plat::Image image = PaintFlat(c.kind, 0.0f, 10.0f);
    EXPECT_EQ(Count(image, c.diaphragm) > 0, c.ribbon) << c.kind;
    // A ribbon's faceplate is dark grey; a dome tweeter shows a light grey flange and a mid
    // grey dome over its dark motor.
    if (c.ribbon) {
      EXPECT_GT(Count(image, kDarkGreyFill), 0) << c.kind;
    } else {
      EXPECT_GT(Count(image, kLightGreyFill), 0) << c.kind;
      EXPECT_GT(Count(image, kMidGreyFill), 0) << c.kind;
    }
  }
}

TEST_F(OutlinePainterTest, UnknownKindWritesOnlyTheLabelAndKeepsTheBrush) {
  CopyFieldText(Placement(0).name, "Slot");
  for (int32_t kind : {7, -1}) {
    plat::Image image(400, 400, kWhite);
    std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
    const plat::Brush before = dc->SelectBrush(plat::SolidBrush(plat::Rgb(1, 2, 3)));
    (void)before;
    PaintDriverOutline(*dc, 0, 0, 0, 200.0f, 200.0f, 500.0f, kind, 0);
    EXPECT_EQ(dc->CurrentBrush(), plat::SolidBrush(plat::Rgb(1, 2, 3)));
    dc->Flush();
    EXPECT_EQ(
        Count(image, kDarkGreyFill) + Count(image, kLightGreyFill) + Count(image, kMidGreyFill), 0);
    EXPECT_GT(Count(image, kYellow), 0) << "the label is black on yellow";
  }
}

TEST_F(OutlinePainterTest, LabelStartsAtTheTruncatedPoint) {
  CopyFieldText(Placement(0).name, "W");
  plat::Image image(300, 200, kWhite);
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  PaintDriverOutline(*dc, 0, 0, 0, 99.7f, 50.2f, 500.0f, 7, 0);  // label at (119, 50)
  dc->Flush();
  EXPECT_EQ(image.Pixel(119, 52), kYellow);
  EXPECT_NE(image.Pixel(118, 52), kYellow);
  EXPECT_NE(image.Pixel(119, 49), kYellow);
}

TEST_F(OutlinePainterTest, PlacedOutlineThroughTheIdentityIsTheFlatDrawing) {
  for (int32_t kind : {1, 4}) {
    const plat::Image flat = PaintFlat(kind);
    plat::Image turned(400, 400, kWhite);
    {
      std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(turned);
      dc->SelectPen(plat::NullPen());
      ClearOutlineBands();
      BuildSceneDriverOutline(kind, 0, 0.0f, 0.0f, 0.0f);
      PaintRotatedDriverOutline(*dc, 0, 0, 0, 200, 200, 500, kind, 0);
      dc->Flush();
    }
    int32_t differ = 0;
    for (int32_t y = 150; y < 250; ++y)
      for (int32_t x = 150; x < 250; ++x) {
        if (x >= 219 && y >= 199 && y < 220) continue;  // the flat painter's label
        differ += flat.Pixel(x, y) != turned.Pixel(x, y);
      }
    // Polygon edges of mirrored point orders may round differently by a pixel.
    EXPECT_LT(differ, 60) << kind;
  }
}

TEST_F(OutlinePainterTest, RotatedPainterPortAndUnknownKinds) {
  SlotOutlineGeometry.outlineSize[0] = 10.0f;
  BuildSceneDriverOutline(6, 0, 0, 0, 0);
  plat::Image image(200, 200, kWhite);
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  dc->SelectPen(plat::NullPen());
  PaintRotatedDriverOutline(*dc, 0, 0, 0, 100, 100, 500, 6, 0);
  PaintRotatedDriverOutline(*dc, 0, 0, 0, 20, 20, 500, 7, 0);  // nothing at all
  dc->Flush();
  int32_t painted = 0;
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 200; ++x) painted += image.Pixel(x, y) != kWhite;
  EXPECT_GT(painted, 0);
  EXPECT_EQ(image.Pixel(100 + 10, 100), kDarkGreyFill);  // flange 10..12 px
  EXPECT_EQ(image.Pixel(100 + 5, 100), kWhite);          // looking into the open tube
  EXPECT_EQ(image.Pixel(20, 20), kWhite);
}

TEST_F(OutlinePainterTest, DiffractionSketchDrawsTheDriverOutlineAtItsMarker) {
  // DR1 at (25, 30) cm, drawing scale 5: centre (130, 660). A 25 cm driver is drawn at
  // D = 25 x 1.2 x 0.4 x 5 = 60 units, view distance 620: its flange's front face lies
  // between 0.9996 x 60 and 72 units at depth 617, 48.6 to 58.3 px from the centre.
  CopyFieldText(Driver(0).parameters.diameter, "25");
  plat::Image image(614, 816, kWhite);
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  DrawBaffleAndDrivers(*dc);
  dc->Flush();
  const double a = 5.6 * 3.14159265 / 180.0;
  EXPECT_EQ(image.Pixel(int32_t(130 - 53 * std::cos(a)), int32_t(660 - 53 * std::sin(a))),
            kDarkGreyFill);
  EXPECT_EQ(image.Pixel(int32_t(130 + 53 * std::cos(a)), int32_t(660 - 53 * std::sin(a))),
            kDarkGreyFill);
  EXPECT_NE(image.Pixel(130 - 64, 657), kDarkGreyFill);
}

class LabelLookupTest : public FrontPanelRecords {};

TEST_F(LabelLookupTest, DriverElementsTakeTheirLabelsCutToTheNameField) {
  const int32_t types[] = {1, 14, 9, 14};
  for (int32_t i = 0; i < 4; ++i) Element(i).type = types[i];
  SetLabel(1, "LS1");
  const std::string longLabel(120, 'Q');
  SetLabel(5, longLabel);
  EXPECT_EQ(LookupSlotDriverLabel(0), 6);
  EXPECT_EQ(FieldText(Placement(0).name), "LS1");
  EXPECT_EQ(LookupSlotDriverLabel(1), 6);
  EXPECT_EQ(FieldText(Placement(1).name), std::string(19, 'Q'));
  EXPECT_EQ(Placement(1).name[19], '\0');
  EXPECT_FLOAT_EQ(Placement(1).offset, 0.0f) << "the next field is untouched";
}

TEST_F(LabelLookupTest, LabelCountsOfTheModuleTypes) {
  struct Case {
    int32_t type;
    float value3;
    int32_t labels;
  };
  const Case cases[] = {{27, 15.0f, 2}, {27, 14.9f, 1}, {27, 0.0f, 1}, {27, 16.0f, 0},
                        {27, -1.0f, 0}, {29, 3.0f, 5},  {29, 7.0f, 4}, {29, 8.0f, 3},
                        {5, 0.0f, 2},   {12, 0.0f, 3},  {15, 0.0f, 0}, {40, 0.0f, 0}};
  for (const Case& c : cases) {
    Element(0).type = c.type;
    CadValueRecords[0]->parameters[3] = c.value3;
    EXPECT_EQ(LookupSlotDriverLabel(0), c.labels) << c.type << " " << c.value3;
  }
  // The list ends at the first element of type below 1 after the first.
  Element(0).type = 1;
  Element(1).type = 0;
  Element(2).type = 9;
  EXPECT_EQ(LookupSlotDriverLabel(0), 1);
}

}  // namespace
}  // namespace kv
