// The front-baffle polar window's painters on images: the geometry at 1020 x 620 worked by hand,
// rings and curves on one scale at any resolution, the grid point of the polar frequency, the
// strides, the read-out's slot, the pen table, and what paints nothing.
#include "directivity/screens/front_baffle_polar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "directivity/processing/cta_display_state.h"
#include "directivity/processing/turntable_link.h"
#include "directivity/screens/tests/cta_test_fixture.h"
#include "crossover/plots/cad_plot_painter.h"
#include "platform/draw_trace.h"
#include "platform/testing/text_fit.h"
#include "records/record_text.h"
#include "store/global_store.h"
#include "store/side_files_state.h"
#include "system/screens/system_polar_dialog.h"
#include "system/screens/tests/system_test_support.h"

namespace kv {
namespace front_baffle_polar_test {
namespace {

using cta_test::FillRows;
using cta_test::ProjectRows;
using system_test::kWhite;

constexpr plat::Colour kFbpTestRose = plat::Rgb(164, 128, 128);

class FrontBafflePolar : public cta_test::CtaWindows {
 protected:
  void SetUp() override {
    CtaWindows::SetUp();
    PolarCurvePenIndex = 0;
    Turntable.runAngle = 0;
    std::strcpy(CtaPolarFrequencyText(), "1700.0");
    RecomputePolarGridForTest();
  }
  void TearDown() override {
    PolarCurvePenIndex = 0;
    Turntable.runAngle = 0;
    CtaWindows::TearDown();
  }
  // The grid of the system range 5 Hz .. 100 kHz: f_i = 5 (20000)^((i + 1) / 750).
  static void RecomputePolarGridForTest() {
    for (int32_t i = 0; i < 750; i++)
      FrequencyGrid[i] = float(5.0 * std::pow(20000.0, (i + 1) / 750.0));
  }
  static plat::Image Paint(int32_t w, int32_t h, std::vector<plat::TracedPath>* paths = nullptr,
                           std::vector<plat::Dc::TracedText>* texts = nullptr) {
    plat::Image image(w, h, kWhite);
    {
      auto dc = plat::MakeImageDc(image);
      plat::TracePaths(paths);
      plat::Dc::TraceTexts(texts);
      EXPECT_EQ(PaintFrontBafflePolarPlots(*dc, w, h), 0);
      plat::Dc::TraceTexts(nullptr);
      plat::TracePaths(nullptr);
      dc->Flush();
    }
    return image;
  }
  // The curves: the paths of 37 or 73 points, horizontal first.
  static std::vector<plat::TracedPath> Curves(const std::vector<plat::TracedPath>& paths) {
    std::vector<plat::TracedPath> out;
    for (const auto& p : paths)
      if (p.points.size() == 37 || p.points.size() == 73) out.push_back(p);
    return out;
  }
};

// W = 1020, H = 620: q = 980 / 30 = 32.67, r = 30; centres (255, 310) and (765, 310); the outer
// ring 6.5 q = 212.3 and 6.5 r = 195 pixels out. At "5" ring k reads 35 + 5 k: 40 dB on the
// first ring, 100 on the outer; 35.9 dB at the centre, 36 at 0.1 q. At "10", 65 dB on ring 3.
TEST_F(FrontBafflePolar, TheGeometryAtTheIssuesSize) {
  const FrontBafflePolarGeometry g = FrontBafflePolarGeometryOf(1020, 620);
  EXPECT_NEAR(g.q, 32.67, 0.005);
  EXPECT_FLOAT_EQ(g.r, 30.0f);
  EXPECT_EQ(g.CentreX(false), 255);
  EXPECT_EQ(g.CentreX(true), 765);
  EXPECT_EQ(g.CentreY(), 310);
  EXPECT_NEAR(6.5 * g.q, 212.3, 0.05);
  struct Case {
    const char* resolution;
    double level, degrees;
    plat::Point at;
  };
  const Case cases[] = {
      {"5", 100.0, 0.0, {765 + 212, 310}},         // outer ring: 765 + 212.33
      {"5", 100.0, 90.0, {765, 310 + 195}},        // 90 degrees at the bottom
      {"5", 100.0, -90.0, {765, 310 - 195}},
      {"5", 40.0, 0.0, {765 + 16, 310}},           // first ring: 0.5 q = 16.33
      {"5", 35.9, 0.0, {765, 310}},                // below 36 dB: the centre
      {"5", 36.0, 0.0, {765 + 3, 310}},            // 0.1 q = 3.27
      {"10", 65.0, 0.0, {765 + 49, 310}},          // ring 3: 1.5 q = 49.0
      {"10", 100.0, 180.0, {765 - 106, 310}},      // 6.5 half-rings: 3.25 q = 106.17 (trunc)
  };
  for (const Case& c : cases) {
    system_test::SetScales("90", c.resolution);
    const FrontBafflePolarGeometry gc = FrontBafflePolarGeometryOf(1020, 620);
    const plat::Point p = gc.At(true, c.level, c.degrees);
    EXPECT_NEAR(p.x, c.at.x, 1) << c.resolution << " " << c.level << " " << c.degrees;
    EXPECT_EQ(p.y, c.at.y) << c.resolution << " " << c.level << " " << c.degrees;
  }
}

// Ring labels 35 + k s just below the axis, 10 pixels right of the inner ring, and "dB".
TEST_F(FrontBafflePolar, RingLabelsFollowTheResolution) {
  for (const auto& [res, s] : {std::pair{"5", 5}, std::pair{"10", 10}}) {
    system_test::SetScales("90", res);
    std::vector<plat::Dc::TracedText> texts;
    Paint(1020, 620, nullptr, &texts);
    const double q = 980.0 / 30.0;
    int32_t found = 0;
    for (int32_t k = 1; k <= 13; k++) {
      const int32_t x = int32_t(765 + 10 + 0.5 * (k - 1) * q);
      for (const auto& t : texts)
        if (t.cell.left == x && t.cell.top == 314 + plat::text_fit::TextCellDrop(kCadArialFont)) {
          EXPECT_EQ(t.text, std::to_string(35 + k * s)) << res << " ring " << k;
          found++;
        }
    }
    EXPECT_GE(found, 7) << res;  // the odd rings at least
    bool db = false;
    for (const auto& t : texts) db |= t.text == "dB" && t.cell.left == int32_t(765 + 7 * q);
    EXPECT_TRUE(db);
  }
}

// The grid point of the polar frequency: exact, between, below the grid, above it; a text refused
// (not a whole number inside the project's 0-98686.91 Hz) is the empty start-up text's point,
// the grid's first, never the number it starts with nor the grid's top for a non-finite one.
TEST_F(FrontBafflePolar, TheGridPointAtOrBelowThePolarFrequency) {
  // Point 400 (996.75 Hz) moved to 1000 Hz, which a float holds exactly: 983.7 < 1000 < 1010.0.
  // The range's top lies between points 747 (97,394 Hz) and 748 (98,688.6 Hz).
  FrequencyGrid[400] = 1000.0f;
  const char* exact = "1000.0";
  const char* between = "1005.0";
  struct Case {
    const char* text;
    int32_t point;
  };
  const Case cases[] = {
      {exact, 400},      {between, 400},    {" 1.0e3 ", 400}, {"1.0", 0},     {"98686.91", 747},
      {"98686.92", 0},   {"200000", 0},     {"0.5", 0},       {"abc", 0},     {"", 0},
      {"1005.0x", 0},    {"1000 1", 0},     {"nan", 0},       {"inf", 0},     {"1e300", 0},
      {"-1000", 0}};
  for (const Case& c : cases) {
    CopyFieldText(CtaPolarFrequencyText(), kCtaPolarFrequencyTextSize, c.text);
    EXPECT_EQ(FrontBafflePolarBin(), c.point) << c.text;
  }
}

// The 10-degree stride draws the even slots only, 37 points from 0 to 360 degrees; the 5-degree
// stride all 73. Odd slots at 100 dB, even ones at 60: 2.5 rings out either way only with the
// 10-degree stride. No segment joins the last point back to the first.
TEST_F(FrontBafflePolar, StridesChooseTheSlots) {
  for (bool h : {true, false})
    for (int32_t k = 0; k < 75; k++) std::fill_n(ProjectRows(h)[k], 758, k % 2 ? 100.0f : 60.0f);
  const FrontBafflePolarGeometry g = FrontBafflePolarGeometryOf(1020, 620);
  for (int32_t stride : {1, 0}) {
    TurntableStrideFlag = stride;
    std::vector<plat::TracedPath> paths;
    Paint(1020, 620, &paths);
    const auto curves = Curves(paths);
    ASSERT_EQ(curves.size(), 2u);
    const size_t n = stride == 1 ? 37 : 73;
    for (int32_t c = 0; c < 2; c++) {
      const bool horizontal = c == 0;
      ASSERT_EQ(curves[c].points.size(), n);
      for (size_t i = 0; i < n; i++) {
        const int32_t slot = stride == 1 ? int32_t(2 * i) : int32_t(i);
        const plat::Point want = g.At(horizontal, slot % 2 ? 100.0 : 60.0, 5.0 * slot);
        EXPECT_EQ(curves[c].points[i].x, want.x) << stride << " " << i;
        EXPECT_EQ(curves[c].points[i].y, want.y) << stride << " " << i;
      }
    }
  }
}

// The read-out reads project record 1 at the run angle's slot and the grid point, whatever
// source the curves show.
TEST_F(FrontBafflePolar, TheReadOutReadsTheRunAnglesSlot) {
  for (int32_t k = 0; k < 75; k++) {
    std::fill_n(ProjectRows(true)[k], 758, 40.0f + 0.5f * float(k));
    std::fill_n(ProjectRows(false)[k], 758, 20.0f + 0.5f * float(k));
  }
  PolarDataSource = 0;
  const int32_t n = FrontBafflePolarBin();
  struct Case {
    int32_t angle, slot;
  };
  for (const Case c : {Case{0, 0}, Case{355, 71}, Case{360, 72}}) {
    Turntable.runAngle = c.angle;
    char text[128], want[128];
    for (bool h : {true, false}) {
      FrontBafflePolarReadout(h, text, sizeof text);
      std::snprintf(want, sizeof want, "Angle=%ddeg, SPL=%.1fdB, Freq=%.1fHz", c.angle,
                    (h ? 40.0 : 20.0) + 0.5 * c.slot, double(FrequencyGrid[n]));
      EXPECT_STREQ(text, want);
    }
  }
  std::vector<plat::Dc::TracedText> texts;
  Paint(1020, 620, nullptr, &texts);
  int32_t readouts = 0;
  for (const auto& t : texts)
    if (t.cell.top == 30 + plat::text_fit::TextCellDrop(kCadHelvFont) &&
        (t.cell.left == 20 || t.cell.left == 530))
      readouts++;
  EXPECT_EQ(readouts, 2);
}

// A slot holding the record defaults is a gap: with the 5-degree stride, slots 3 and 5 left at
// the defaults split the horizontal curve into a line over 0..10 degrees, a dot at 20 and a
// line over 30..360, every point at 60 dB; none at the centre. The read-out at 15 degrees has
// no level.
TEST_F(FrontBafflePolar, SlotsHoldingNoMeasurementAreGaps) {
  FillRows(true, 60.0f);
  for (int32_t slot : {3, 5}) {
    std::fill_n(ProjectRows(true)[slot], 758, 0.0f);
    std::fill_n(ProjectSlotRecord(0)->turntable.horizontal_complex[slot], 758,
                ComplexFloat{1e-6f, 0.0f});
  }
  TurntableStrideFlag = 0;
  std::vector<plat::TracedPath> paths;
  std::vector<plat::TracedShape> shapes;
  plat::TraceShapes(&shapes);
  Paint(1020, 620, &paths);
  plat::TraceShapes(nullptr);
  const FrontBafflePolarGeometry g = FrontBafflePolarGeometryOf(1020, 620);
  std::vector<std::vector<plat::Point>> lines;
  for (const auto& p : paths)
    if (p.colour == plat::Rgb(0, 0, 164) && p.width == 2 && p.points.front().x > 510)
      lines.push_back(p.points);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 3u);
  EXPECT_EQ(lines[1].size(), 67u);
  for (size_t i = 0; i < lines[1].size(); i++) {
    const plat::Point want = g.At(true, 60.0, 5.0 * double(i + 6));
    EXPECT_EQ(lines[1][i].x, want.x) << i;
    EXPECT_EQ(lines[1][i].y, want.y) << i;
  }
  int32_t dots = 0;
  const plat::Point at20 = g.At(true, 60.0, 20.0);
  for (const auto& s : shapes)
    if (s.kind == plat::ShapeKind::Ellipse && s.brush.colour == plat::Rgb(0, 0, 164)) {
      dots++;
      EXPECT_EQ(s.points[0].x, at20.x - 2);
      EXPECT_EQ(s.points[0].y, at20.y - 2);
    }
  EXPECT_EQ(dots, 1);
  Turntable.runAngle = 15;
  char text[128], want[128];
  FrontBafflePolarReadout(true, text, sizeof text);
  std::snprintf(want, sizeof want, "Angle=15deg, SPL Not Measured, Freq=%.1fHz",
                double(FrequencyGrid[FrontBafflePolarBin()]));
  EXPECT_STREQ(text, want);
}

// Pen index 9 draws with entry 2 (rose); the point at 30 degrees on its predicted pixel.
TEST_F(FrontBafflePolar, PenIndexBeyondTheTableWraps) {
  EXPECT_EQ(FrontBafflePolarPenColour(9), kFbpTestRose);
  EXPECT_EQ(FrontBafflePolarPenColour(36), FrontBafflePolarPenColour(1));
  EXPECT_EQ(FrontBafflePolarPenColour(-1), plat::Rgb(0, 0, 0));
  PolarCurvePenIndex = 9;
  FillRows(true, 90.0f);
  const plat::Image image = Paint(1020, 620);
  const plat::Point p = FrontBafflePolarGeometryOf(1020, 620).At(true, 90.0, 30.0);
  EXPECT_EQ(image.Pixel(p.x, p.y), kFbpTestRose);
}

// A refused resolution (below 1 dB, no number, not finite) paints as the start-up 5 dB a
// division does; a source naming no record draws the frames and read-outs but no curve.
TEST_F(FrontBafflePolar, RefusedScalesPaintAtTheStartUpScaleAndNoRecordPaintsNoCurve) {
  system_test::SetScales("90", "5");
  const plat::Image at_start_up = Paint(500, 300);
  EXPECT_NE(at_start_up, plat::Image(500, 300, kWhite));
  for (const char* res : {"0.05", "0.1", "abc", "-5", "nan", "1e300", "5x"}) {
    system_test::SetScales("90", res);
    EXPECT_EQ(Paint(500, 300), at_start_up) << res;
  }
  system_test::SetScales("90", "5");
  PolarDataSource = 9;
  std::vector<plat::TracedPath> paths;
  std::vector<plat::Dc::TracedText> texts;
  Paint(1020, 620, &paths, &texts);
  EXPECT_TRUE(Curves(paths).empty());
  bool readout = false;
  for (const auto& t : texts) readout |= t.text.rfind("Angle=0deg", 0) == 0;
  EXPECT_TRUE(readout);
}

}  // namespace
}  // namespace front_baffle_polar_test
}  // namespace kv
