// The enclosure curve painter drawn into images of fixed sizes: the frequency grid it
// recomputes, the curves of every scale form on the rows the plot geometry puts them (written
// out here by hand), zero and negative resolutions and values that are not numbers kept inside
// the plot, the Compare page's scales by code, legend rows, the excursion limit and the
// proposed-box panel against hand computations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enclosure/screens/enclosure_curve_legends.h"
#include "enclosure/screens/enclosure_curve_painter.h"
#include "enclosure/screens/enclosure_plot_mapping.h"
#include "enclosure/screens/tests/enclosure_test_support.h"

namespace kv::testing {
namespace {

constexpr int32_t kW = 880, kH = 400;  // P = 800, d = 20
constexpr HandGeometry kGeo{kW, kH};
constexpr plat::Colour kPen = plat::Rgb(10, 20, 200);
constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);

plat::Image Paint(int32_t page, int32_t w = kW, int32_t h = kH) {
  plat::Image image(w, h);
  auto dc = plat::MakeImageDc(image);
  EXPECT_EQ(PaintBoxCurvePage(*dc, page, w, h), 0);
  dc->Flush();
  return image;
}

bool AnyPixel(const plat::Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
              plat::Colour c) {
  for (int32_t y = y0; y < y1; y++)
    for (int32_t x = x0; x < x1; x++)
      if (image.Pixel(x, y) == c) return true;
  return false;
}

using PainterTest = EnclosureViewTest;

TEST_F(PainterTest, FrequencyGridAndColumnsFollowTheEnclosureRange) {
  const struct {
    int32_t start, stop;
    double f0, f1;
  } ranges[] = {{1, 2, 2, 2000}, {0, 7, 1, 100000}, {4, 3, 20, 5000}, {9, -1, 2, 2000}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.f0);
    FrequencyRangeCodes[2] = r.start;
    FrequencyRangeCodes[3] = r.stop;
    const plat::Image image = Paint(0);
    int32_t exact = 0;
    for (int32_t i = 0; i < kGridPoints; i++) {
      const double f = r.f0 * std::pow(r.f1 / r.f0, (i + 1) / 750.0);
      ASSERT_NEAR(FrequencyGrid[i], f, 2e-6 * f) << i;
      const int32_t column = int32_t(60.0 + 800.0 * (i + 1) / 750.0);
      ASSERT_LE(std::abs(FrequencyGridColumns[i] - column), 1) << i;
      exact += FrequencyGridColumns[i] == column;
    }
    EXPECT_GT(exact, 700);
    EXPECT_FLOAT_EQ(FrequencyGrid[749], float(r.f1));
    // Grid lines at the decades inside the range, on every second row from 19.
    const double k = 800.0 / std::log10(r.f1 / r.f0);
    for (double f : {10.0, 100.0, 1000.0}) {
      if (f < r.f0 || f > r.f1) continue;
      const int32_t x = int32_t(std::log10(f / r.f0) * k + 60.0);
      EXPECT_EQ(image.Pixel(x, 201), plat::Rgb(0, 128, 0)) << f;
    }
  }
}

// One curve per scale form, a sloped line, on the rows written out from the geometry.
TEST_F(PainterTest, CurvesLandOnTheirScaleRows) {
  SetDriverText(Driver(), kFieldSplCentre, "50");  // the EQ page must not use it
  const struct {
    const char* name;
    int32_t page, kind;
    double a, b;              // value a + b i
    double (*row)(double v);  // by hand, d = 20, H = 400, centre 50
  } cases[] = {
      {"level", 0, kKindSystemSpl, 30, 0.03, [](double v) { return 160 + (50 - v) * 4; }},
      {"EQ", 20, kKindEqualiser, -10, 0.03, [](double v) { return 160 - v * 4; }},
      {"phase", 4, kKindZinPhase, -150, 0.4, [](double v) { return 200 - v; }},
      {"delay", 2, kKindGroupDelay, -8, 0.02, [](double v) { return 200 - v * 10; }},
      {"impedance", 3, kKindZin, 5, 0.2, [](double v) { return 380 - v * 2; }},
      {"front box pressure", 12, kKindFrontBoxPressure, 0.2, 0.01,
       [](double v) { return 380 - v * 40; }},
      {"rear vent velocity", 17, kKindRearVentVelocity, 1, 0.015,
       [](double v) { return 380 - v * 20; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float* s = WriteSlot(c.kind, 2, [&](int32_t i) { return c.a + c.b * i; }, kPen);
    const plat::Image image = Paint(c.page);
    for (int32_t i = 100; i < 750; i += 50) {
      const int32_t y = kGeo.Y(c.row(s[i]));
      EXPECT_EQ(image.Pixel(kGeo.X(i), y), kPen) << i << " at row " << y;
    }
    // Another page does not draw the kind.
    EXPECT_FALSE(AnyPixel(Paint(c.page == 1 ? 0 : 1), 60, 19, kW - 20, kH - 20, kPen));
    EnclosureSlot(c.kind, 2)[kSlotVisibleWord] = 0.0f;
  }
}

TEST_F(PainterTest, PhaseEndsLieOnTheFrameAndOutsideValuesOnTheClipRows) {
  // +180 degrees on line 0 (y = 20); -180 on y = H - 20, drawn at H - 21; beyond: clipped.
  WriteSlot(kKindSystemPhase, 0, [](int32_t i) { return i < 375 ? 180.0 : -180.0; }, kPen);
  WriteSlot(kKindSystemPhase, 1, [](int32_t i) { return i < 375 ? -400.0 : 400.0; },
            plat::Rgb(200, 20, 10));
  const plat::Image image = Paint(1);
  EXPECT_EQ(image.Pixel(kGeo.X(300), 20), kPen);
  EXPECT_EQ(image.Pixel(kGeo.X(600), kH - 21), kPen);
  EXPECT_EQ(image.Pixel(kGeo.X(300), kH - 21), plat::Rgb(200, 20, 10));
  EXPECT_EQ(image.Pixel(kGeo.X(600), 19), plat::Rgb(200, 20, 10));
}

// Zero and negative resolution texts and values that are not numbers: no failure, and no
// point of any curve outside rows 19..H-21 on any page.
TEST_F(PainterTest, BrokenScalesAndValuesStayInsideThePlot) {
  for (const char* text : {"0", "-2", "", "abc"}) {
    SCOPED_TRACE(text);
    for (int32_t field : {kFieldEmfResolution, kFieldImpedanceResolution, kFieldPressureResolution,
                          kFieldGroupDelayResolution, kFieldVelocityResolution,
                          kFieldExcursionResolution, kFieldPowerResolution})
      SetDriverText(Driver(), field, text);
    for (int32_t page = 0; page < kEnclosurePageCount; page++) {
      const int32_t kind = kBoxPages[page].kind;
      WriteSlot(kind, 0, [](int32_t i) { return i % 3 == 0 ? 1e30 : -3.0 + i * 0.01; }, kPen);
      float* odd = WriteSlot(kind, 1, [](int32_t i) { return i * 0.001; }, kPen);
      odd[10] = std::nanf("");
      odd[11] = INFINITY;
      odd[12] = -INFINITY;
      if (page == kEnclosureComparePage) {
        EnclosureSlot(kind, 0)[kSlotCompareWord] = 4.0f;
        odd[kSlotCompareWord] = 17.0f;
      }
      const plat::Image image = Paint(page);
      SCOPED_TRACE(page);
      // Curve pixels only inside the plot rows (the legend's pen samples lie at x >= W - 60).
      EXPECT_FALSE(AnyPixel(image, 61, 0, kW - 60, 19, kPen));
      EXPECT_FALSE(AnyPixel(image, 61, kH - 20, kW - 60, kH, kPen));
      EXPECT_TRUE(AnyPixel(image, 61, 19, kW - 60, kH - 20, kPen));
      std::memset(EnclosureSlot(kind, 0), 0, sizeof(float) * kEnclosureSlotWords);
      std::memset(EnclosureSlot(kind, 1), 0, sizeof(float) * kEnclosureSlotWords);
    }
  }
}

// The Compare page draws each copy on the scale of the page that copied it.
TEST_F(PainterTest, CompareCopiesUseTheScaleOfTheirCode) {
  const plat::Colour zinPhase = plat::Rgb(200, 0, 10), press = plat::Rgb(0, 90, 0),
                     cleared = plat::Rgb(90, 0, 90);
  WriteSlot(kKindCompare, 0, [](int32_t) { return -45.0; }, zinPhase)[kSlotCompareWord] = 5.0f;
  WriteSlot(kKindCompare, 1, [](int32_t) { return 2.0; }, press)[kSlotCompareWord] = 17.0f;
  WriteSlot(kKindCompare, 2, [](int32_t) { return 90.0; }, cleared)[kSlotCompareWord] = 0.0f;
  WriteSlot(kKindCompare, 3, [](int32_t) { return 90.0; }, cleared)[kSlotCompareWord] = 2.5f;
  const plat::Image image = Paint(kEnclosureComparePage);
  EXPECT_EQ(image.Pixel(kGeo.X(400), 245), zinPhase);  // 200 + 45
  EXPECT_EQ(image.Pixel(kGeo.X(400), 300), press);     // 380 - 2 x 40
  EXPECT_FALSE(AnyPixel(image, 0, 0, kW, kH, cleared));
}

// Legend rows: pen sample, title, the legend only for tags 1..13; on the Compare page the title
// only for copies of "Sys SPL".
TEST_F(PainterTest, LegendRowsByTagAndTitle) {
  WriteSlot(kKindSystemSpl, 0, [](int32_t) { return 60.0; }, kPen, 1, "Sealed Vb = 50 Lt",
            "woofer.drv");
  WriteSlot(kKindSystemSpl, 1, [](int32_t) { return 60.0; }, kPen, 0, "Untagged legend",
            "woofer.drv");
  plat::Image image = Paint(0);
  EXPECT_EQ(image.Pixel(kW - 40, 30), kPen);
  EXPECT_EQ(image.Pixel(kW - 40, 45), kPen);
  EXPECT_TRUE(AnyPixel(image, kW - 285, 25, kW - 200, 37, kBlack));  // tag 1 at W - 285
  EXPECT_FALSE(AnyPixel(image, kW - 285, 40, kW - 200, 52, kBlack));  // tag 0: none
  EXPECT_TRUE(AnyPixel(image, 280, 25, 330, 37, kBlack));            // both titles
  EXPECT_TRUE(AnyPixel(image, 280, 40, 330, 52, kBlack));

  WriteSlot(kKindCompare, 0, [](int32_t) { return 60.0; }, kPen, 1, "", "woofer.drv")
      [kSlotCompareWord] = 1.0f;
  WriteSlot(kKindCompare, 1, [](int32_t) { return 60.0; }, kPen, 1, "", "woofer.drv")
      [kSlotCompareWord] = 5.0f;
  image = Paint(kEnclosureComparePage);
  EXPECT_TRUE(AnyPixel(image, 280, 25, 330, 37, kBlack));
  EXPECT_FALSE(AnyPixel(image, 280, 40, 330, 52, kBlack));
}

// In a narrow window (the tag puts the legend at W - 285 = 315, inside a long title), the
// legend follows the title instead of writing over it.
TEST_F(PainterTest, LegendKeepsClearOfTheTitleInANarrowWindow) {
  constexpr int32_t kNarrow = 600;
  const char* title = "Kelvanora Woofer 8 inch.drv";
  WriteSlot(kKindSystemSpl, 0, [](int32_t) { return 60.0; }, kPen, 1, "", title);
  const plat::Image titleOnly = Paint(0, kNarrow);
  int32_t titleRight = 0;
  for (int32_t y = 25; y < 38; y++)
    for (int32_t x = 280; x < kNarrow - 60; x++)
      if (titleOnly.Pixel(x, y) == kBlack) titleRight = std::max(titleRight, x);
  ASSERT_GT(titleRight, kNarrow - 285) << "the title reaches past where the tag puts the legend";

  WriteSlot(kKindSystemSpl, 0, [](int32_t) { return 60.0; }, kPen, 1, "Vented SPL Vb = 50 Lt",
            title);
  const plat::Image both = Paint(0, kNarrow);
  int32_t changed = 0, legendLeft = kNarrow;
  for (int32_t y = 25; y < 38; y++)
    for (int32_t x = 280; x < kNarrow - 60; x++) {
      if (x <= titleRight && both.Pixel(x, y) != titleOnly.Pixel(x, y)) ++changed;
      if (x > titleRight && both.Pixel(x, y) == kBlack) legendLeft = std::min(legendLeft, x);
    }
  EXPECT_EQ(changed, 0) << "pixels of the title written over";
  EXPECT_LT(legendLeft, kNarrow) << "the legend is drawn";
}

TEST_F(PainterTest, SlotPenStylesAndColours) {
  const struct {
    float style;
    plat::PenStyle want;
  } rows[] = {{0, plat::PenStyle::Solid}, {1, plat::PenStyle::Solid}, {2, plat::PenStyle::Dot},
              {3, plat::PenStyle::Dash},  {7, plat::PenStyle::Solid}, {-1, plat::PenStyle::Solid},
              {NAN, plat::PenStyle::Solid}};
  float slot[kEnclosureSlotWords] = {};
  slot[kSlotPenWord] = 300.0f;  // low 8 bits: 44
  slot[kSlotPenWord + 1] = 128.7f;
  slot[kSlotPenWord + 2] = 1e20f;
  slot[kSlotPenWord + 3] = 2.9f;
  for (const auto& r : rows) {
    slot[kSlotPenWord + 4] = r.style;
    const plat::Pen pen = SlotPen(slot);
    EXPECT_EQ(pen.style, r.want) << r.style;
    EXPECT_EQ(pen.colour, plat::Rgb(44, 128, 0));
    EXPECT_EQ(pen.width, 2);
  }
}

TEST_F(PainterTest, XmaxOfTheMotor) {
  const struct {
    float gap, coil, mm;
    bool overhung;
  } rows[] = {{6, 12, 3.0f, true}, {10, 6, 2.9f, false}, {8, 8, 1.2f, false}, {0, 0, 0, false}};
  for (const auto& r : rows) {
    const XmaxMarker m = XmaxOfMotor(r.gap, r.coil);
    EXPECT_NEAR(m.mm, r.mm, 1e-6) << r.gap << " " << r.coil;
    EXPECT_EQ(m.overhung, r.overhung);
  }
}

// The limit line on "Cone Exc" only, and only with a visible curve: gap 6, coil 12, 3 mm at
// 0.5 mm per division lies at 380 - 3 x 40 = 260.
TEST_F(PainterTest, XmaxLineOnTheConeExcursionPageOnly) {
  Text(Driver(), kFieldGapHeight, 6);
  Text(Driver(), kFieldCoilHeight, 12);
  SetDriverText(Driver(), kFieldExcursionResolution, "0.5");
  constexpr plat::Colour kFrame = plat::Rgb(0, 0, 192);
  EXPECT_NE(Paint(5).Pixel(kGeo.X(300), 260), kFrame);
  WriteSlot(kKindConeExcursion, 0, [](int32_t) { return 12.0; }, kPen);
  EXPECT_EQ(Paint(5).Pixel(kGeo.X(300), 260), kFrame);
  WriteSlot(kKindFrontVentExcursion, 0, [](int32_t) { return 12.0; }, kPen);
  EXPECT_NE(Paint(9).Pixel(kGeo.X(300), 260), kFrame);
  // Equal heights of 0 (empty texts): "Underhung" at X = 0, on the clip row H - 21.
  Text(Driver(), kFieldGapHeight, 0);
  Text(Driver(), kFieldCoilHeight, 0);
  EXPECT_EQ(Paint(5).Pixel(kGeo.X(300), kH - 21), kFrame);
}

std::vector<std::string> FrequencyLabelTexts(double start, double stop, int32_t w) {
  BoxFrequencyLabel labels[64];
  const int32_t n = BoxFrequencyLabels(start, stop, MakeBoxPlotArea(w, kH), labels, 64);
  std::vector<std::string> texts;
  for (int32_t i = 0; i < n; i++) texts.push_back(labels[i].text);
  return texts;
}

// The labels of a range: never its stop, its start only from 10 Hz when it is in a label set,
// a label's left edge at the log position less one pixel.
TEST_F(PainterTest, FrequencyLabels) {
  using V = std::vector<std::string>;
  EXPECT_EQ(FrequencyLabelTexts(2, 2000, kW),
            (V{"3", "4", "5", "6", "8", "10", "20", "30", "40", "60", "80", "100", "200", "300",
               "400", "600", "800", "1k"}));
  EXPECT_EQ(FrequencyLabelTexts(10, 1000, kW).front(), "10");
  EXPECT_EQ(FrequencyLabelTexts(200, 20000, kW).front(), "200");
  EXPECT_EQ(FrequencyLabelTexts(1, 500, kW).front(), "2");
  EXPECT_EQ(FrequencyLabelTexts(5, 500, kW).front(), "6");
  EXPECT_EQ(FrequencyLabelTexts(20, 100000, kW).back(), "80k");
  // 1k at 60 + 800 log10(500) / 3 = 779.7, its left edge one pixel before.
  BoxFrequencyLabel labels[64];
  const int32_t n = BoxFrequencyLabels(2, 2000, MakeBoxPlotArea(kW, kH), labels, 64);
  EXPECT_EQ(labels[n - 1].x, 778);
}

// Value-axis labels are cut after their fourth character.
TEST_F(PainterTest, ValueAxisLabelsAreCutToFourCharacters) {
  EnclosureScaleValues s;
  const struct {
    const char* name;
    int32_t page, line;
    void (*set)(EnclosureScaleValues&);
    const char* want;
  } rows[] = {
      {"impedance 100: 1800.0", 3, 0, [](EnclosureScaleValues& v) { v.impedance = 100; }, "1800"},
      {"delay 2 bottom: -18.00", 2, 18, [](EnclosureScaleValues& v) { v.groupDelay = 2; }, "-18."},
      {"level -120 whole", 0, 18, [](EnclosureScaleValues& v) { v.centre = -65; v.spl = 5; },
       "-120"},
      {"level -1200 cut", 0, 18, [](EnclosureScaleValues& v) { v.centre = -1145; v.spl = 5; },
       "-120"},
      {"centre on line 7", 0, 7, [](EnclosureScaleValues& v) { v.centre = 90; v.spl = 5; }, "90"},
      {"EQ ignores the centre", 20, 7, [](EnclosureScaleValues& v) { v.centre = 90; }, "0"},
      {"phase line 9", 14, 9, [](EnclosureScaleValues&) {}, "0"},
      {"phase top", 1, 0, [](EnclosureScaleValues&) {}, "180"},
      {"velocity %.0f", 6, 0, [](EnclosureScaleValues& v) { v.velocity = 0.5; }, "9"},
      {"zero resolution as typed", 3, 0, [](EnclosureScaleValues& v) { v.impedance = 0; }, "0.0"},
  };
  for (const auto& r : rows) {
    EnclosureScaleValues v = s;
    r.set(v);
    char text[8];
    BoxValueAxisLabel(r.page, r.line, v, text);
    EXPECT_STREQ(text, r.want) << r.name;
  }
  EXPECT_STREQ(BoxValueAxisCaption(12), "kPa");
  EXPECT_STREQ(BoxValueAxisCaption(4), "Deg");
  EXPECT_STREQ(BoxValueAxisCaption(20), "dB");
}

std::vector<std::string> PanelTexts(const ProposedBoxFigures& p) {
  PanelLine lines[8];
  const int32_t n = ProposedBoxLines(p, lines);
  std::vector<std::string> texts;
  for (int32_t i = 0; i < n; i++) texts.push_back(lines[i].text);
  return texts;
}

// The figures by hand: Qmb = 3 x 10 / 13 = 2.3077, Qtb = 2.3077 x 0.4 / 2.7077 = 0.34091,
// Qtc = Qtb sqrt(3) = 0.59047, Fc = 51.962 Hz, t = 0.8681, F3 = 64.15 Hz; VbV = 1500 x
// 0.34091^2.87 = 68.4 l, Fb1 = 30 (100 / 68.4)^0.32 = 33.88 Hz. The vented F3 and peak are
// those of that box's own curve, Thiele's lossless vented box
// H = s^4 Tb^2 Ts^2 / (s^4 Tb^2 Ts^2 + s^3 Tb^2 Ts / Qt + s^2 ((Vas / Vb + 1) Tb^2 + Ts^2) +
// s Ts / Qt + 1), scanned apart in steps of 0.003 %: half power at 31.48 Hz, a 0.62 dB hump
// (the rules of thumb 0.26 Fs Qt^-1.4 and 20 log10(2.6 Qt (Vas / Vb)^0.35) said 35.19 Hz and
// 1.06 dB).
// The fourth-order vented box against Thiele's form scanned apart (half power, peak): the
// fourth-order Butterworth (Qt 1 / 2.6131, Vas / Vb = sqrt 2, Fb = Fs) is flat and half power at
// Fs; boxes too small for their driver hump.
TEST(ProposedBox, VentedFiguresAreThoseOfTheFourthOrderCurve) {
  const struct {
    double fs, qt, alpha, h, f3, peak;
  } boxes[] = {
      {30.0, 1.0 / 2.6131259, std::sqrt(2.0), 1.0, 30.0003, 0.0},
      {40.0, 0.5, 2.0, 1.0, 47.6143, 2.4940},
      {25.0, 0.45, 3.0, 0.8, 37.4984, 1.5199},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(::testing::Message() << "Qt " << b.qt << ", alpha " << b.alpha << ", h " << b.h);
    const VentedResponseFigures v = VentedFourthOrderFigures(b.fs, b.qt, b.alpha, b.h);
    EXPECT_NEAR(v.f3, b.f3, 0.003);
    EXPECT_NEAR(v.peakDb, b.peak, 0.001);
  }
  const VentedResponseFigures none = VentedFourthOrderFigures(30.0, 0.0, 1.0, 1.0);
  EXPECT_EQ(none.f3, 0.0);
  EXPECT_EQ(none.peakDb, 0.0);
}

TEST_F(PainterTest, ProposedBoxFiguresByHand) {
  EXPECT_EQ(PanelTexts(ComputeProposedBox(30, 3, 0.4f, 100, 50, 10)),
            (std::vector<std::string>{"Qtc=0.59 (S)", "F3dB=64.15 Hz (S)", "Peak=0.00 dB (S)",
                                      "Peak=0.62 dB (V)", "Vented Proposed", "Vb=68.4 Lt (V)",
                                      "F3dB=31.48 Hz (V)", "Fb1=33.88 Hz (V)"}));
  // Qtc = 0.45 x sqrt(3 + 1) = 0.9: 10 log10(0.9^4 / (0.81 - 0.25)) = 0.69 dB.
  const ProposedBoxFigures p = ComputeProposedBox(30, 1e6f, 0.45f, 150, 50, 1e6f);
  EXPECT_NEAR(p.qtc, 0.9f, 1e-5);
  EXPECT_EQ(PanelTexts(p)[2], "Peak=0.69 dB (S)");
  const std::vector<std::string> waiting{"WAITING FOR DATA"};
  EXPECT_EQ(PanelTexts(ComputeProposedBox(30, 3, 0.4f, 100, 50, 0)), waiting);   // Qb empty
  EXPECT_EQ(PanelTexts(ComputeProposedBox(30, 3, 0.4f, 100, 0, 10)), waiting);   // Vb empty
  EXPECT_EQ(PanelTexts(ComputeProposedBox(30, 0, 0.4f, 100, 50, 10)), waiting);  // Qms empty
}

// The panel reads the current driver record, and is drawn on every page, Compare included.
TEST_F(PainterTest, PanelOnEveryPage) {
  Text(Driver(), kFieldFs, 30);
  Text(Driver(), kFieldQms, 3);
  Text(Driver(), kFieldQes, 0.4);
  Text(Driver(), kFieldVas, 100);
  Text(Driver(), kFieldRearVb, 50);
  Text(Driver(), kFieldRearQb, 10);
  EXPECT_NEAR(CurrentProposedBox().qtc, 0.5905f, 1e-4);
  for (int32_t page : {0, 4, kEnclosureComparePage, 30}) {
    const plat::Image image = Paint(page);
    EXPECT_EQ(image.Pixel(262, 72), plat::Rgb(255, 255, 64)) << page;
    EXPECT_TRUE(AnyPixel(image, 70, 25, 160, 37, kBlack)) << page;
  }
}

}  // namespace
}  // namespace kv::testing
