// The system frequency pages' painter drawn into a 1200 x 400 image (Wp = 1120, q = 20): the
// frame's labels and lines by page kind, the recomputed grid, curves and legends at the pixels
// the plot geometry predicts (written out here by hand), and input that must not break it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "records/plot_scale_texts.h"
#include "records/project_record.h"
#include "shell/axis_labels.h"
#include "system/screens/tests/system_test_support.h"

namespace kv::system_test {
namespace {

constexpr int32_t kW = 1200;
constexpr int32_t kH = 400;
constexpr plat::Colour kRed = plat::Rgb(255, 0, 0);
constexpr plat::Colour kTeal = plat::Rgb(0, 120, 120);
constexpr plat::Colour kGreen = plat::Rgb(0, 128, 0);
constexpr plat::Colour kNavy = plat::Rgb(0, 0, 192);

// Row r of the grid: 20 + 20 r.
constexpr int32_t Row(int32_t r) {
  return 20 + 20 * r;
}
// Label row i: 12 + 20 i.
constexpr int32_t LabelY(int32_t i) {
  return 12 + 20 * i;
}

class SystemPainter : public SystemStoreTest {};

// The frequency labels of a range, at x = trunc(log10(t) k + c - 1), y = H - 15.
TEST_F(SystemPainter, FrequencyLabelsFollowTheRange) {
  struct Case {
    int32_t start_code, stop_code;
    double start, stop;
    std::vector<std::pair<double, const char*>> labels;
    std::vector<double> unlabelled;
  } cases[] = {
      {2,
       7,
       5.0,
       100000.0,
       {{5, "5"},     {6, "6"},     {8, "8"},     {10, "10"},   {20, "20"},   {30, "30"},
        {40, "40"},   {60, "60"},   {80, "80"},   {100, "100"}, {200, "200"}, {300, "300"},
        {400, "400"}, {600, "600"}, {1e3, "1k"},  {2e3, "2k"},  {3e3, "3k"},  {4e3, "4k"},
        {6e3, "6k"},  {8e3, "8k"},  {1e4, "10k"}, {2e4, "20k"}, {3e4, "30k"}, {4e4, "40k"},
        {6e4, "60k"}, {8e4, "80k"}},
       {7, 9, 50, 70, 90, 500, 700, 800, 900, 5e3, 7e3, 9e3, 5e4, 7e4}},
      {7, 0, 200.0, 500.0, {{200, "200"}, {300, "300"}, {400, "400"}}, {}},
  };
  for (const Case& c : cases) {
    FrequencyRangeCodes[0] = c.start_code;
    FrequencyRangeCodes[1] = c.stop_code;
    const plat::Image image = PaintKind(kPageSpl, kW, kH);
    const double k = 1120.0 / std::log10(c.stop / c.start);
    const double x0 = 60.0 - std::log10(c.start) * k;
    for (const auto& [t, text] : c.labels)
      EXPECT_TRUE(TextAt(image, int32_t(std::log10(t) * k + x0 - 1.0), kH - 15, text)) << t;
    for (double t : c.unlabelled) {
      const int32_t x = int32_t(std::log10(t) * k + x0 - 1.0);
      EXPECT_TRUE(Blank(image, x, kH - 15, x + 4, kH - 2)) << t;
    }
    EXPECT_TRUE(TextAt(image, kW - 20, kH - 15, "Hz"));
    // The grid the paint leaves: start (stop/start)^((i+1)/750).
    for (int32_t i : {0, 1, 374, 700, 749}) {
      const double want = c.start * std::pow(c.stop / c.start, (i + 1) / 750.0);
      EXPECT_NEAR(FrequencyGrid[i] / want, 1.0, 1e-6) << i;
    }
  }
}

// The value axes of each page kind, a table of labels by scale text.
TEST_F(SystemPainter, ValueAxesReadTheScaleTexts) {
  struct Label {
    int32_t x, row;
    const char* text;
  };
  struct Case {
    int32_t kind;
    const char *c, *r, *z, *g;
    std::vector<Label> labels;
  } cases[] = {
      {kPageSpl,
       "90",
       "5",
       "10",
       "1",
       {{21, 0, "125"}, {21, 7, "90"}, {21, 9, "80"}, {21, 18, "35"}}},
      {kPageSpl, "92.5", "2.5", "10", "1", {{21, 0, "106"}, {21, 7, "92"}, {21, 18, "70"}}},
      {kPageZin,
       "90",
       "5",
       "10",
       "1",
       {{21, 0, "180"}, {21, 1, "170"}, {21, 17, "10"}, {21, 18, "0"}}},  // whole ohms
      {kPageZin, "90", "5", "2.5", "1", {{21, 0, "45.0"}, {21, 1, "42.5"}, {21, 18, "0.0"}}},
      {kPageGroupDelay, "90", "5", "10", "1", {{21, 0, "9.0"}, {21, 9, "0.0"}, {21, 18, "-9.0"}}},
      {kPageGroupDelay, "90", "5", "10", "2", {{21, 0, "18"}, {21, 18, "-18"}}},
      // A scale of 0 or below from a file: the default 1 ms per division.
      {kPageGroupDelay, "90", "5", "10", "0", {{21, 0, "9.0"}, {21, 9, "0.0"}, {21, 18, "-9.0"}}},
      {kPageGroupDelay, "90", "5", "10", "-3", {{21, 0, "9.0"}, {21, 18, "-9.0"}}},
      {kPagePhase, "90", "5", "10", "1", {{21, 0, "180"}, {21, 9, "0"}, {21, 18, "-180"}}},
      {kPagePower, "80", "10", "10", "1", {{21, 0, "150"}, {21, 18, "-30"}}},
      {kPagePpdr, "90", "5", "10", "1", {{5, 0, "180"}, {35, 0, "180"}, {35, 18, "-180"}}},
  };
  for (const Case& c : cases) {
    SetScales(c.c, c.r, c.z, c.g);
    const plat::Image image = PaintKind(c.kind, kW, kH);
    for (const Label& l : c.labels)
      EXPECT_TRUE(TextAt(image, l.x, LabelY(l.row), l.text)) << c.kind << " " << l.text;
  }
  // The Arial axes: Overlap and Compare carry four, Power / Directivity the fixed "Dir" axis.
  // A right-hand label starts at its column, or further left where it would run past the
  // page's right edge.
  plat::Image scratch(8, 8);
  const std::unique_ptr<plat::Dc> measure = plat::MakeImageDc(scratch);
  measure->SelectFont(kCadArialFont);
  const auto right = [&](int32_t x, const char* text) {
    return std::min(x, kW - measure->TextExtent(text).cx);
  };
  SetScales();
  for (int32_t kind : {kPageOverlap, kPageCompare}) {
    const plat::Image image = PaintKind(kind, kW, kH);
    EXPECT_TRUE(TextAt(image, 1, LabelY(0), "125", kCadArialFont, 1)) << kind;
    char delay[8] = "-9.0";  // fitted to its column, 2 pixels clear of the frame
    FitNumberText(*measure, delay, kCadMsColumn.width);
    EXPECT_TRUE(TextAt(image, 40, LabelY(18), delay, kCadArialFont)) << kind << " " << delay;
    EXPECT_TRUE(TextAt(image, right(kW - 16, "180"), LabelY(0), "180", kCadArialFont)) << kind;
    EXPECT_TRUE(TextAt(image, right(kW - 16, "deg"), 1, "deg", kCadArialFont)) << kind;
  }
  SetScales("80", "10");
  const plat::Image power = PaintKind(kPagePower, kW, kH);
  // 36 dB keeps its decimal where the 18 pixels right of the frame hold it.
  char top[8] = "36.0";
  FitNumberText(*measure, top, 18);
  EXPECT_TRUE(TextAt(power, right(kW - 18, top), LabelY(0), top, kCadArialFont)) << top;
  EXPECT_TRUE(TextAt(power, right(kW - 18, "0.0"), LabelY(18), "0.0", kCadArialFont));
  EXPECT_TRUE(TextAt(power, right(kW - 16, "Dir"), 1, "Dir", kCadArialFont));
  const plat::Image ppdr = PaintKind(kPagePpdr, kW, kH);
  for (int32_t m = 0; m < 4; m++) {
    const std::string text = std::to_string(4 - m);
    EXPECT_TRUE(TextAt(ppdr, kW - 16, (4 * m + 2) * 20 + 12, text.c_str())) << m;
  }
  EXPECT_TRUE(TextAt(ppdr, kW - 30, 1, "Pd(rel)"));
}

// The centre line on every page but Power / Directivity; quarter lines on Overlap, Compare
// and PPDR. Probed at an odd column, where no grid dot lies.
TEST_F(SystemPainter, CentreAndQuarterLinesByPage) {
  for (int32_t kind = 0; kind <= 8; kind++) {
    const plat::Image image = PaintKind(kind, kW, kH);
    EXPECT_EQ(image.Pixel(61, 110) == kNavy, true) << kind;  // the frame
    EXPECT_EQ(image.Pixel(301, Row(9)) == plat::Rgb(192, 0, 0), kind != kPagePower) << kind;
    const bool quarters = kind == kPageOverlap || kind == kPageCompare || kind == kPagePpdr;
    for (int32_t r : {2, 6, 10, 14})
      EXPECT_EQ(image.Pixel(301, Row(r)) == plat::Rgb(0, 0, 164), quarters) << kind << " " << r;
    EXPECT_EQ(image.Pixel(300, Row(3)), kGreen) << kind;  // a dotted row
  }
}

// The SPL page: a mode-1 record of zeros on row 7 (label 90), two divisions lower with C 100
// (still at the label 90); a mode-0 record stays on row 7, labelled 100. A plot-mode word
// outside 0..11 is drawn unshifted.
TEST_F(SystemPainter, SplRecordsShiftByTheirOwnPlotMode) {
  struct Case {
    float mode;
    const char* centre;
    int32_t row;
  } cases[] = {{1, "90", Row(7)},  {1, "100", Row(9)}, {0, "100", Row(7)},
               {2, "100", Row(7)}, {9, "100", Row(9)}, {15, "100", Row(7)}};
  for (const Case& c : cases) {
    ClearSystemPlots();
    SetScales(c.centre);
    SetRecord(1, kRed, 0.0f, c.mode);
    const plat::Image image = PaintKind(kPageSpl, kW, kH);
    for (int32_t x : {300, 500, 700}) EXPECT_EQ(image.Pixel(x, c.row), kRed) << c.mode;
  }
  SetScales("100");
  EXPECT_TRUE(TextAt(PaintKind(kPageSpl, kW, kH), 21, LabelY(7), "100"));
}

// Each quantity on its hand-computed row; far-off values on the clamp lines.
TEST_F(SystemPainter, EachPageMapsItsQuantity) {
  struct Case {
    int32_t kind, slot;
    float value;
    const char* impedance_text;
    int32_t row;
  } cases[] = {
      {kPagePhase, 5, 200.0f, "10", 19},              // above the frame
      {kPagePhase, 6, -200.0f, "10", kH - 21},        // below it
      {kPageZin, 10, 10.0f, "2.5", Row(14)},          // on the label 10.0
      {kPageZinPhase, 15, 30.0f, "10", Row(9) - 30},  // 20 degrees per division
      {kPageGroupDelay, 20, 2.0f, "10", Row(7)},
      {kPagePpdr, 70, 25.0f, "10", 380 - 100},  // 0.2 q per unit
      {kPagePpdr, 15, -20.0f, "10", Row(10)},   // impedance phase on the PPDR page
  };
  for (const Case& c : cases) {
    ClearSystemPlots();
    SetScales("90", "5", c.impedance_text);
    SetRecord(c.slot, kTeal, c.value);
    const plat::Image image = PaintKind(c.kind, kW, kH);
    for (int32_t x : {300, 500, 700}) EXPECT_EQ(image.Pixel(x, c.row), kTeal) << c.slot;
  }
}

// Driver labels of SPL position 2 with slots 1 and 3 on: slot 1 on axis, slot 3 at index 24.
TEST_F(SystemPainter, DriverLabelsNameTheSlotAngles) {
  float* r = SetRecord(2, kRed, -100.0f);
  r[760] = 1.0f;
  r[762] = 1.0f;
  SlotAngleSnapshot[0][2] = 37;
  SlotAngleSnapshot[2][2] = 24;
  CopyFieldText(SystemSolverLegends[2], kLegendBytes, "Mx=0 deg, My=0 deg, Mz=100.0 cm");
  CopyFieldText(SystemWindowNameLegends[2], kLegendBytes, "Single Beam");
  const plat::Image image = PaintKind(kPageSpl, kW, kH);
  EXPECT_TRUE(TextAt(image, 65, 55, "D1 OnAxis"));
  EXPECT_TRUE(TextAt(image, 201, 55, "D3 30deg"));
  EXPECT_EQ(image.Pixel(65 + 52 + 5, 60), kRed);  // its stroke
  EXPECT_TRUE(NoText(image, 133, 55, 190, 62));   // no slot 2
  // Row A: "SPL" at W - 265, the geometry at W - 240; row C: the beam legend at 90.
  EXPECT_TRUE(TextAt(image, kW - 265, 55, "SPL"));
  EXPECT_TRUE(TextAt(image, kW - 240, 55, "Mx=0 deg, My=0 deg, Mz=100.0 cm"));
  EXPECT_TRUE(TextAt(image, kW - 310, 135, "SPL"));
  EXPECT_TRUE(TextAt(image, 90, 130, "Single Beam"));
  EXPECT_EQ(image.Pixel(75, 135), kRed);
}

// "Gr Del" shows the power row only in the listening-window modes.
TEST_F(SystemPainter, GroupDelayPowerRowInWindowModes) {
  SetRecord(21, kRed, -100.0f);
  CopyFieldText(SystemWindowNameLegends[1], kLegendBytes, "+/- 30deg");
  for (int32_t mode : {6, 9, 0}) {
    ResponsePlotMode = mode;
    const plat::Image image = PaintKind(kPageGroupDelay, kW, kH);
    EXPECT_EQ(bool(TextAt(image, 65, 115, "Power")), mode != 0) << mode;
    EXPECT_EQ(bool(TextAt(image, 130, 115, "+/- 30deg")), mode != 0) << mode;
  }
}

// Overlap with only "Phase": the phase ring alone, its row A says "SPL", its row B "PH".
TEST_F(SystemPainter, OverlapDrawsTheTickedRingsOnly) {
  SetRecord(0, kRed, 0.0f);
  SetRecord(6, kTeal, 40.0f);
  SystemOverlapCurveFlags[1] = 1;
  const plat::Image image = PaintKind(kPageOverlap, kW, kH);
  EXPECT_NE(image.Pixel(301, Row(7)), kRed);
  EXPECT_EQ(image.Pixel(301, Row(7)), kTeal);  // 40 degrees: two divisions above the centre
  EXPECT_TRUE(TextAt(image, kW - 265, 40, "SPL"));
  EXPECT_TRUE(TextAt(image, kW - 310, 190, "PH"));  // 100 + 15 x 6
  EXPECT_TRUE(NoText(image, kW - 310, 100, kW - 290, 110));
}

// The Compare page draws copies of codes 1..6 only, with their quantity's scale and name.
TEST_F(SystemPainter, CompareCopiesByTheirCode) {
  struct Case {
    float code;
    float value;
    int32_t row;  // -1: not drawn
    const char* name;
  } cases[] = {{1, 0.0f, Row(7), "SPL"},   {3, 20.0f, Row(16), "Zin"}, {5, 1.0f, Row(8), "GDL"},
               {6, 50.0f, Row(8), "PPDR"}, {0, 0.0f, -1, nullptr},     {7, 0.0f, -1, nullptr}};
  for (const Case& c : cases) {
    ClearSystemPlots();
    float* r = SetRecord(kCompareBase + 2, kTeal, c.value);
    r[757] = c.code;
    CopyFieldText(CompareCurveNames[2], "mine");
    const plat::Image image = PaintKind(kPageCompare, kW, kH);
    if (c.row < 0) {
      EXPECT_NE(image.Pixel(301, Row(7)), kTeal) << c.code;
      EXPECT_TRUE(NoText(image, 110, 53, 140, 63)) << c.code;
      continue;
    }
    EXPECT_EQ(image.Pixel(301, c.row), kTeal) << c.code;
    EXPECT_TRUE(TextAt(image, 110, 53, "mine")) << c.code;
    // The name's given cell (rows 55..60) holds the blue quarter line of grid row 2
    // (y = 20 + 2 x 20 = 60): it stands one row up, off the line.
    EXPECT_TRUE(TextAt(image, kW - 310, 54, c.name)) << c.code;
  }
}

// Power / Directivity with only the horizontal flag: three curves and their legends.
TEST_F(SystemPainter, PowerPageDrawsTheFlaggedTriples) {
  for (int32_t r = 56; r <= 64; r++) SetRecord(r, kRed, 0.0f);
  for (int32_t i = 0; i < 750; i++) {
    SystemCurve(59)[i] = -10.0f;  // on row 9
    SystemCurve(60)[i] = -20.0f;  // row 11
    SystemCurve(61)[i] = 4.0f;    // 2 divisions above the bottom: 2 dB per division
  }
  PowerCurveFlags[kPowerHorizontal] = 1;
  const plat::Image image = PaintKind(kPagePower, kW, kH);
  EXPECT_TRUE(TextAt(image, kW - 140, 70, "Calculated H-SPL"));
  EXPECT_TRUE(TextAt(image, kW - 125, 85, "Horiz Pwr Calc"));
  EXPECT_TRUE(TextAt(image, kW - 125, 100, "Directivity Ind"));
  EXPECT_TRUE(NoText(image, kW - 125, 25, kW - 60, 33));    // no "Measured Pwr"
  EXPECT_TRUE(NoText(image, kW - 140, 115, kW - 60, 123));  // no "Calculated V-SPL"
  EXPECT_EQ(image.Pixel(401, Row(9)), plat::Rgb(0, 128, 0));
  EXPECT_EQ(image.Pixel(401, Row(11)), plat::Rgb(192, 0, 0));
  EXPECT_EQ(image.Pixel(401, Row(16)), plat::Rgb(164, 128, 128));
  EXPECT_TRUE(TextAt(image, kW - 18, LabelY(16), "4.0", kCadArialFont));
}

// A visible word of 0.999 is not drawn; page kind 9 draws nothing, and its frame no axis.
TEST_F(SystemPainter, HiddenRecordsAndUnknownKindsDrawNothing) {
  SetRecord(3, kRed, 0.0f)[kCurveValidWord] = 0.999f;
  EXPECT_NE(PaintKind(kPageSpl, kW, kH).Pixel(301, Row(7)), kRed);

  SetRecord(3, kRed, 0.0f);
  plat::Image blank(kW, kH, kWhite);
  {
    auto dc = plat::MakeImageDc(blank);
    EXPECT_EQ(DrawSystemPlotCurves(*dc, 9, kW, kH), 0);
    dc->Flush();
  }
  EXPECT_EQ(blank, plat::Image(kW, kH, kWhite));
  const plat::Image nine = PaintKind(9, kW, kH);
  EXPECT_TRUE(Blank(nine, 0, 0, 58, kH - 25));
  EXPECT_NE(nine.Pixel(301, Row(7)), kRed);
}

// Scale texts from a file that are 0, not a number or negative draw as the start-up scales
// would, and values that are not finite stay in the frame on H - 21. A pen style word outside
// 0..3 draws solid.
TEST_F(SystemPainter, BadScalesValuesAndPensStayInTheFrame) {
  const auto paint_both = [](const char* r, const char* z, const char* g) {
    ClearSystemPlots();
    SetScales("90", r, z, g);
    SetRecord(0, kRed, 0.0f);
    SetRecord(10, kTeal, 5.0f);
    return std::make_pair(PaintKind(kPageSpl, kW, kH), PaintKind(kPageZin, kW, kH));
  };
  const auto start_up = paint_both(PlotScaleRowDefault(kScaleSplResolution),
                                   PlotScaleRowDefault(kScaleImpedance),
                                   PlotScaleRowDefault(kScaleGroupDelay));
  for (const char* r : {"0", "abc"}) {
    const auto refused = paint_both(r, "0", "0");
    EXPECT_EQ(refused.first, start_up.first) << r;
    EXPECT_EQ(refused.second, start_up.second) << r;
  }
  ClearSystemPlots();
  SetScales("90", "-5");
  SetRecord(0, kRed, 0.0f);
  EXPECT_EQ(PaintKind(kPageSpl, kW, kH).Pixel(301, Row(7)), kRed);

  SetScales();
  float* r = SetRecord(0, kRed, 0.0f);
  r[300] = std::nanf("");
  r[301] = INFINITY;
  const plat::Image image = PaintKind(kPageSpl, kW, kH);
  const int32_t x = int32_t(60.0 + 301 * 1120.0 / 750.0);  // point 300 at its own frequency
  EXPECT_EQ(image.Pixel(x, kH - 21), kRed);

  for (float style : {7.0f, -3.0f, 1.0f}) {
    SetRecord(0, kRed, 0.0f, 0.0f, 1.0f, style);
    const plat::Image solid = PaintKind(kPageSpl, kW, kH);
    for (int32_t px = 300; px < 340; px++) ASSERT_EQ(solid.Pixel(px, Row(7)), kRed) << style;
  }
  SetRecord(0, kRed, 0.0f, 0.0f, 1.0f, 2.0f);
  const plat::Image dotted = PaintKind(kPageSpl, kW, kH);
  int32_t gaps = 0;
  for (int32_t px = 300; px < 340; px++) gaps += dotted.Pixel(px, Row(7)) != kRed;
  EXPECT_GT(gaps, 5);
}

// Range codes outside 0..7 and a page of 80 pixels or less: the frame alone, the grid finite.
TEST_F(SystemPainter, BadRangeOrTinyWindowDrawsTheFrameOnly) {
  SetRecord(0, kRed, 0.0f);
  FrequencyRangeCodes[1] = 9;
  const plat::Image image = PaintKind(kPageSpl, kW, kH);
  EXPECT_EQ(image.Pixel(61, 110), kNavy);
  EXPECT_TRUE(Blank(image, 0, 0, 58, kH));
  EXPECT_NE(image.Pixel(300, Row(3)), kGreen);
  EXPECT_NE(image.Pixel(301, Row(7)), kRed);
  for (int32_t i = 0; i < 750; i++) ASSERT_TRUE(std::isfinite(FrequencyGrid[i])) << i;

  FrequencyRangeCodes[1] = 7;
  for (int32_t w : {80, 40, 0}) {
    const plat::Image tiny = PaintKind(kPageSpl, w > 0 ? w : 1, 200);
    for (int32_t i = 0; i < 750; i++) ASSERT_TRUE(std::isfinite(FrequencyGrid[i])) << w;
    EXPECT_NEAR(FrequencyGrid[749], 100000.0, 1.0) << w;
  }
}

// The saved measurement rows of project slot 1 are drawn while the box is ticked.
TEST_F(SystemPainter, SavedMeasurementRowsWhenTicked) {
  auto& rows = reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)->curve_rows;
  for (int32_t i = 0; i < 750; i++) {
    rows[0].values[i] = -20.0f;  // 70 dB: row 11
    rows[3].values[i] = 40.0f;   // ohm: row 14
  }
  for (int32_t flag : {1, 0}) {
    SystemSavedMeasurementFlag = flag;
    EXPECT_EQ(PaintKind(kPageSpl, kW, kH).Pixel(301, Row(11)) == plat::Rgb(192, 0, 0), flag == 1);
    EXPECT_EQ(PaintKind(kPageZin, kW, kH).Pixel(301, Row(14)) == kBlack, flag == 1) << flag;
    EXPECT_EQ(PaintKind(kPagePpdr, kW, kH).Pixel(301, Row(14)) == kBlack, flag == 1) << flag;
  }
}

}  // namespace
}  // namespace kv::system_test
