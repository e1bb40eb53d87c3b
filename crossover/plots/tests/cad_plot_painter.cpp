// The crossover frequency pages' painter drawn into a 580 x 400 image (q = 20 pixels): the
// frame, the recomputed grid, curves at the pixels the mapping predicts (hand-computed rows),
// the limits of far-off curves, hidden slots, the compare legends by the preference, the power
// scale floor and a page too small to plot.
#include "crossover/plots/cad_plot_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "crossover/plots/cad_scales.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kCadPlotPainterW = 580;
constexpr int32_t kCadPlotPainterH = 400;
constexpr plat::Colour kCadPlotPainterWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kRed = plat::Rgb(255, 0, 0);
constexpr plat::Colour kTeal = plat::Rgb(0, 120, 120);

// Column of point i, at its own frequency: 60 + (i + 1) x 500 / 750, truncated.
int32_t Column(int32_t i) {
  return int32_t(60.0 + (i + 1) * 500.0 / 750.0);
}

class CadPainter : public cad_test::CadStoreTest {
 protected:
  void SetUp() override {
    CadStoreTest::SetUp();
    for (int32_t s = 0; s < 70; s++) std::memset(CadCurveHistory[s], 0, 770 * sizeof(float));
    ResetCompareTables();
    ResetCadPlotSettings();
    const char* texts[14] = {"90", "5", "1.0", "10", "0.5", "2",   "1",
                             "1",  "0", "1",   "2",  "50",  "0.2", "60.00"};
    for (int32_t i = 0; i < 14; i++) CopyFieldText(WorkingDesign.cad_scale_texts[i], texts[i]);
    FrequencyRangeCodes[0] = 3;  // 10 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    Preferences.cadCompareLabels = 0;
  }
  // A visible curve in `slot` with a 1-pixel solid pen of `colour` and values value(i).
  static float* Curve(int32_t slot, plat::Colour colour, float (*value)(int32_t), float mode = 0) {
    float* r = CadCurve(slot);
    for (int32_t i = 0; i < 750; i++) r[i] = value(i);
    r[kCurveValidWord] = 1.0f;
    r[kCurvePenWord] = float(plat::RedOf(colour));
    r[kCurvePenWord + 1] = float(plat::GreenOf(colour));
    r[kCurvePenWord + 2] = float(plat::BlueOf(colour));
    r[kCurvePenWord + 3] = 1.0f;
    r[kCurvePenWord + 4] = 1.0f;
    r[kCurvePlotModeWord] = mode;
    return r;
  }
  static plat::Image Paint(int32_t kind, int32_t w = kCadPlotPainterW, int32_t h = kCadPlotPainterH) {
    plat::Image image(w, h, kCadPlotPainterWhite);
    auto dc = plat::MakeImageDc(image);
    PaintCadPlotFrame(*dc, kind, w, h);
    dc->Flush();
    return image;
  }
};

TEST_F(CadPainter, FrameAndGridColumnsFollowTheRange) {
  const plat::Image image = Paint(kPageSpl);
  // The frame: 2-pixel navy lines from x = 60 and on y = H - 20.
  EXPECT_EQ(image.Pixel(61, 110), plat::Rgb(0, 0, 192));
  EXPECT_EQ(image.Pixel(300, kCadPlotPainterH - 20), plat::Rgb(0, 0, 192));
  // The row-9 line at y = 20 + 9 q = 200 in dark red.
  EXPECT_EQ(image.Pixel(301, 200), plat::Rgb(192, 0, 0));
  // The grid was recomputed: f[749] is the stop, column i = trunc(60 + (i + 1) 500 / 750).
  EXPECT_NEAR(FrequencyGrid[749], 20000.0f, 2.0f);
  EXPECT_NEAR(FrequencyGrid[374], 10.0 * std::pow(2000.0, 375.0 / 750.0), 0.05);
  EXPECT_EQ(FrequencyGridColumns[0], 60);
  EXPECT_EQ(FrequencyGridColumns[373], 309);  // 60 + 374 x 500 / 750 = 309.3
  // A dotted grid column at 100 Hz: x = 60 + 500 log10(10) / log10(2000).
  const int32_t x100 = int32_t(60.0 + 500.0 / std::log10(2000.0));
  EXPECT_EQ(image.Pixel(x100, 101), plat::Rgb(0, 128, 0));
}

// A relative SPL ramp (mode 0) and an absolute one (mode 1) land on the hand-computed rows:
// relative y = 160 - 4 v, absolute y = 160 - 4 v + 4 (C - 90).
TEST_F(CadPainter, SplCurvesLandOnTheirRows) {
  Curve(
      0, kRed, [](int32_t i) { return -20.0f + i * 0.04f; }, 0);
  Curve(
      1, kTeal, [](int32_t) { return -12.5f; }, 1);
  CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplCentre], "90.5");
  const plat::Image image = Paint(kPageSpl);
  for (int32_t i : {200, 400, 600}) {
    const double v = -20.0 + i * 0.04;
    const int32_t y = int32_t(160.0 - 4.0 * double(float(v)));
    EXPECT_EQ(image.Pixel(Column(i), y), kRed) << i;
    EXPECT_EQ(image.Pixel(Column(i), 212), kTeal) << i;  // 160 + 50 + 2: half a dB lower
  }
}

// Far above the plot a curve runs along y = 19, far below along y = H - 21; a hidden slot and
// an out-of-range kind draw nothing.
TEST_F(CadPainter, FarOffCurvesRunAlongTheEdgesAndHiddenOnesAreNotDrawn) {
  Curve(10, kRed, [](int32_t) { return 5000.0f; });
  Curve(11, kTeal, [](int32_t) { return -5000.0f; });
  const plat::Image image = Paint(kPageZin);
  for (int32_t i : {100, 300, 500}) {
    EXPECT_EQ(image.Pixel(Column(i), 19), kRed) << i;
    EXPECT_EQ(image.Pixel(Column(i), kCadPlotPainterH - 21), kTeal) << i;
  }
  CadCurve(10)[kCurveValidWord] = 0.5f;
  CadCurve(11)[kCurveValidWord] = 0.0f;
  const plat::Image hidden = Paint(kPageZin);
  EXPECT_NE(hidden.Pixel(Column(300), 19), kRed);
  EXPECT_NE(hidden.Pixel(Column(300), kCadPlotPainterH - 21), kTeal);

  plat::Image blank(kCadPlotPainterW, kCadPlotPainterH, kCadPlotPainterWhite);
  auto dc = plat::MakeImageDc(blank);
  EXPECT_EQ(DrawCadCurves(*dc, 9, kCadPlotPainterW, kCadPlotPainterH), 0);
  dc->Flush();
  EXPECT_EQ(blank, plat::Image(kCadPlotPainterW, kCadPlotPainterH, kCadPlotPainterWhite));
}

// Every quantity's page puts a constant curve on its hand-computed row.
TEST_F(CadPainter, EachPageMapsItsQuantity) {
  struct Case {
    int32_t kind, slot;
    float value;
    int32_t row;
  } cases[] = {{kPagePhase, 5, -45.0f, 245},      // 200 + 45
               {kPageZin, 10, 8.0f, 364},         // 380 - 2 x 8
               {kPageZinPhase, 15, 30.0f, 170},   // 200 - 30
               {kPageGroupDelay, 20, 2.0f, 160},  // 200 - 20 x 2
               {kPagePower, 55, 10.0f, 180},      // 30 + 350 - 20 x 10
               {kPagePpdr, 65, 25.0f, 280},       // 380 - 4 x 25
               {kPagePpdr, 15, -20.0f, 220}};     // impedance phase on the PPDR page
  for (const Case& c : cases) {
    for (int32_t s = 0; s < 70; s++) CadCurve(s)[kCurveValidWord] = 0.0f;
    float* r = Curve(c.slot, kRed, [](int32_t) { return 0.0f; });
    for (int32_t i = 0; i < 750; i++) r[i] = c.value;
    const plat::Image image = Paint(c.kind);
    EXPECT_EQ(image.Pixel(Column(300), c.row), kRed) << c.kind << " slot " << c.slot;
  }
}

// A power scale of 0 draws the curves as if it were 0.1.
TEST_F(CadPainter, PowerScaleZeroDrawsAsATenth) {
  CopyFieldText(WorkingDesign.cad_scale_texts[kScalePower], "0");
  Curve(57, kRed, [](int32_t) { return 1.0f; });
  const plat::Image image = Paint(kPagePower);
  EXPECT_EQ(image.Pixel(Column(300), 180), kRed);  // 380 - 200 x 1
}

// The Compare page draws every compared curve with its left sample line; the right-hand legend
// row only with "CAD Compare Labels".
TEST_F(CadPainter, CompareLegendsFollowThePreference) {
  Curve(kCompareBase + 2, kTeal, [](int32_t) { return 20.0f; })[kCurveCompareKindWord] =
      float(kCompareImpedance);
  // Row line of slot 2 at y = 30 + 30 = 60.
  plat::Image off = Paint(kPageCompare);
  EXPECT_EQ(off.Pixel(80, 60), kTeal);
  EXPECT_NE(off.Pixel(kCadPlotPainterW - 40, 60), kTeal);
  EXPECT_EQ(off.Pixel(Column(300), 340), kTeal);  // 380 - 2 x 20
  Preferences.cadCompareLabels = 1;
  plat::Image on = Paint(kPageCompare);
  // The right-hand row's tag cell (rows 55..60, the Helv font 6 high) holds the blue quarter
  // line of grid row 2 (y = 20 + 2 x 20 = 60): the row goes one up, off the line, its sample
  // with it.
  EXPECT_EQ(on.Pixel(kCadPlotPainterW - 40, 59), kTeal);
  EXPECT_NE(on.Pixel(kCadPlotPainterW - 40, 60), kTeal);
}

// A page of W <= 80 or H <= 40 draws nothing at all.
TEST_F(CadPainter, APageWithoutPlotAreaDrawsNothing) {
  Curve(0, kRed, [](int32_t) { return 0.0f; });
  for (const auto& [w, h] : {std::pair{80, 400}, std::pair{50, 300}, std::pair{400, 40}}) {
    const plat::Image image = Paint(kPageSpl, w, h);
    EXPECT_EQ(image, plat::Image(w, h, kCadPlotPainterWhite)) << w << " x " << h;
  }
}

// With "Saved Measurement" ticked each page draws its row of the first project record's saved
// curves in its fixed pen: SPL stored minus 90 dB on the absolute scale, phase, group delay,
// impedance and its phase; unticked, none is drawn.
TEST_F(CadPainter, SavedMeasurementRowsFollowTheFlag) {
  auto& rows = reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)->curve_rows;
  const float values[5] = {-5.0f, 90.0f, 1.5f, 40.0f, -60.0f};
  for (int32_t r = 0; r < 5; r++)
    for (int32_t i = 0; i < 750; i++) rows[r].values[i] = values[r];
  struct Case {
    int32_t kind;
    int32_t row;  // hand-computed with q = 20
    plat::Colour colour;
  } cases[] = {{kPageSpl, 180, plat::Rgb(192, 0, 0)},         // 160 + 4 x 5
               {kPagePhase, 110, plat::Rgb(0, 0, 164)},       // 200 - 90
               {kPageGroupDelay, 170, plat::Rgb(0, 128, 0)},  // 200 - 20 x 1.5
               {kPageZin, 300, plat::Rgb(0, 0, 0)},           // 380 - 2 x 40
               {kPageZinPhase, 260, plat::Rgb(192, 0, 192)},  // 200 + 60
               {kPagePpdr, 300, plat::Rgb(0, 0, 0)}};
  for (const Case& c : cases) {
    PlotControlOptions.saved_measurement = 1;
    EXPECT_EQ(Paint(c.kind).Pixel(Column(301), c.row), c.colour) << c.kind;
    PlotControlOptions.saved_measurement = 0;
    EXPECT_NE(Paint(c.kind).Pixel(Column(301), c.row), c.colour) << c.kind;
  }
}

}  // namespace
}  // namespace kv
