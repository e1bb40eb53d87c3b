// The time plot painters: the geometry functions against hand-computed rows, columns and
// labels, then the frame and curves drawn into an image at the pixels the geometry predicts,
// legends and visibility, and the two side effects of a paint.
#include "crossover/plots/time_plot_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "crossover/plots/tests/time_test_support.h"
#include "crossover/plots/time_curves.h"
#include "records/record_text.h"
#include "platform/draw.h"
#include "shell/shared_gdi.h"

namespace kv::time_test {
namespace {

constexpr int32_t kW = 880;  // dx = 800
constexpr int32_t kH = 580;  // dy = 30, zero line at y0 = 290
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);

TEST(TimePlotGeometry, RowsColumnsAndLabels) {
  const TimePlotArea a = MakeTimePlotArea(kW, kH);
  ASSERT_TRUE(a.HasArea());
  EXPECT_FALSE(MakeTimePlotArea(80, 500).HasArea());
  EXPECT_FALSE(MakeTimePlotArea(500, 40).HasArea());
  struct RowCase {
    float v, t;
    int32_t row;
  };
  const RowCase rows[] = {
      {0.0f, 50.0f, 290},   // 0 % on the zero line
      {1.0f, 50.0f, 230},   // 100 % two divisions up: 290 - 2 x 30 x 1
      {-0.5f, 50.0f, 320},  // -50 % one division down
      {1.0f, 100.0f, 260},  // k = 0.5
      {0.01f, 0.5f, 260},   // t below 1 counts as 1: k = 50, 290 - 60 x 50 x 0.01
      {0.01f, 1.0f, 260},      {5.0f, 50.0f, 19},  // beyond the top: on the frame's top line
      {-5.0f, 50.0f, kH - 21}, {NAN, 50.0f, kH - 21},
  };
  for (const RowCase& c : rows) EXPECT_EQ(TimeCurveRow(c.v, c.t, a), c.row) << c.v << " " << c.t;
  EXPECT_EQ(TimePointColumn(0, a), 60);
  EXPECT_EQ(TimePointColumn(375, a), 460);
  EXPECT_EQ(TimePointColumn(749, a), 858);  // trunc(60 + 749 x 800 / 750)
  char text[16];
  TimeAxisLabel(0, 2, text, sizeof text);
  EXPECT_STREQ(text, "0.00");
  TimeAxisLabel(3, 2, text, sizeof text);
  EXPECT_STREQ(text, "3.00");
  TimeAxisLabel(3, 5, text, sizeof text);
  EXPECT_STREQ(text, "7.50");
  EXPECT_EQ(TimeAxisLabelColumn(5, a), 316);  // 60 + 240 x 800 / 750
  TimeLevelLabel(0, 50.0f, text, sizeof text);
  EXPECT_STREQ(text, "450.00");
  TimeLevelLabel(7, 50.0f, text, sizeof text);
  EXPECT_STREQ(text, "100.00");
  TimeLevelLabel(18, 50.0f, text, sizeof text);
  EXPECT_STREQ(text, "-450.00");
  TimeLevelLabel(9, 50.0f, text, sizeof text);
  EXPECT_STREQ(text, "0.00");
}

class TimePainter : public TimeTest {
 protected:
  // The fonts the labels are written in, as a started program holds them (a program's
  // shutdown deletes them).
  void SetUp() override {
    TimeTest::SetUp();
    CreateSharedGdiObjects();
  }
  static float* Curve(float** table, int32_t slot, float value, plat::Colour colour,
                      int32_t width = 1) {
    float* r = table[slot];
    for (int32_t j = 0; j < kTimeCurvePoints; j++) r[j] = value;
    r[kTimeVisibleWord] = 1.0f;
    r[kTimePenWord] = float(plat::RedOf(colour));
    r[kTimePenWord + 1] = float(plat::GreenOf(colour));
    r[kTimePenWord + 2] = float(plat::BlueOf(colour));
    r[kTimePenWord + 3] = float(width);
    r[kTimePenWord + 4] = 0.0f;
    return r;
  }
  static plat::Image Paint(bool system = false) {
    plat::Image image(kW, kH, kWhite);
    auto dc = plat::MakeImageDc(image);
    if (system)
      PaintSystemTimePlot(*dc, kW, kH);
    else
      PaintCadTimePlot(*dc, kW, kH);
    dc->Flush();
    return image;
  }
  // True when some pixel of the box is neither white nor a grid dot.
  static bool Inked(const plat::Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y < y1; y++)
      for (int32_t x = x0; x < x1; x++)
        if (image.Pixel(x, y) != kWhite && image.Pixel(x, y) != plat::Rgb(0, 128, 0)) return true;
    return false;
  }
};

TEST_F(TimePainter, FrameGridAndZeroLine) {
  const plat::Image image = Paint();
  EXPECT_EQ(image.Pixel(59, 150), plat::Rgb(0, 0, 192));       // frame's left side
  EXPECT_EQ(image.Pixel(400, kH - 20), plat::Rgb(0, 0, 192));  // and bottom
  EXPECT_EQ(image.Pixel(401, 290), plat::Rgb(192, 0, 0));      // the zero line
  EXPECT_EQ(image.Pixel(100, 50), plat::Rgb(0, 128, 0));       // grid dot on row 1 (y = 50)
  EXPECT_EQ(image.Pixel(101, 51), kWhite);
  // A paint refreshes the grid from the system range codes.
  FrequencyRangeCodes[0] = 3;  // 10 Hz
  FrequencyRangeCodes[1] = 5;  // 20 kHz
  Paint();
  EXPECT_NEAR(FrequencyGrid[749], 20000.0f, 2.0f);
}

TEST_F(TimePainter, VisibleCurvesLandOnTheirRowsAndInvisibleOnesDoNot) {
  Curve(CadTimeCurves, kTimeFftBase, 1.0f, plat::Rgb(255, 0, 0));
  Curve(CadTimeCurves, kTimeNodalBase + 1, -0.5f, plat::Rgb(0, 0, 255));
  Curve(CadTimeCurves, kCadTestSlot, 5.0f, plat::Rgb(0, 160, 0));  // beyond the top
  float* hidden = Curve(CadTimeCurves, kTimeSumFftBase, 0.25f, plat::Rgb(255, 0, 255));
  hidden[kTimeVisibleWord] = 0.0f;
  const plat::Image image = Paint();
  const int32_t x = TimePointColumn(300, MakeTimePlotArea(kW, kH));
  EXPECT_EQ(image.Pixel(x, 230), plat::Rgb(255, 0, 0));
  EXPECT_EQ(image.Pixel(x, 320), plat::Rgb(0, 0, 255));
  EXPECT_EQ(image.Pixel(x, 19), plat::Rgb(0, 160, 0));
  EXPECT_NE(image.Pixel(x, 275), plat::Rgb(255, 0, 255));  // 290 - 60 x 0.25
  // Legend rows: tags and pen samples of the shown curves only.
  EXPECT_EQ(image.Pixel(kW - 40, 30), plat::Rgb(255, 0, 0));            // FFT slot 0 sample
  EXPECT_EQ(image.Pixel(kW - 40, 15 * 11 - 45), plat::Rgb(0, 0, 255));  // MNM slot 11
  EXPECT_EQ(image.Pixel(kW - 40, kH / 2 + 5), plat::Rgb(0, 160, 0));    // Test
  EXPECT_TRUE(Inked(image, kW - 310, 25, kW - 290, 37));                // "FFT"
  EXPECT_FALSE(Inked(image, kW - 320, 15 * 16 + kH - 410, kW - 290, 15 * 16 + kH - 398));
}

TEST_F(TimePainter, DriverLabelsFollowFlagsAndAngles) {
  float* r = Curve(CadTimeCurves, 2, 0.0f, plat::Rgb(255, 0, 0));
  r[kTimeDriverFlagWord + 0] = 1.0f;  // D1 on axis
  r[kTimeDriverFlagWord + 2] = 1.0f;  // D3 at index 20: +10 deg
  TimeCurveAngleTable[0][2] = 37;
  TimeCurveAngleTable[2][2] = 20;
  const plat::Image image = Paint();
  const int32_t sample_y = 30 + 15 * 2;
  EXPECT_EQ(image.Pixel(120, sample_y), plat::Rgb(255, 0, 0));           // D1 line 117..127
  EXPECT_NE(image.Pixel(120 + 68, sample_y), plat::Rgb(255, 0, 0));      // D2 off
  EXPECT_EQ(image.Pixel(120 + 2 * 68, sample_y), plat::Rgb(255, 0, 0));  // D3 line
  EXPECT_TRUE(Inked(image, 65 + 2 * 68, 55, 65 + 2 * 68 + 40, 67));      // "D3 10deg"
}

TEST_F(TimePainter, OutOfRangeTestFrequencyIsCorrectedAndHidesTheTimeLabels) {
  const auto labels_inked = [&](const plat::Image& image) {
    return Inked(image, 58, kH - 15, 90, kH - 3);  // "0.00" at (60, H - 15)
  };
  EXPECT_TRUE(labels_inked(Paint()));
  CopyFieldText(TimeDomainSettings.test_frequency, "5000");
  EXPECT_FALSE(labels_inked(Paint()));
  EXPECT_STREQ(TimeDomainSettings.test_frequency, "2000.0");
  CopyFieldText(TimeDomainSettings.test_frequency, "0.5");
  EXPECT_FALSE(labels_inked(Paint()));
  EXPECT_STREQ(TimeDomainSettings.test_frequency, "1.0");
  EXPECT_TRUE(labels_inked(Paint()));
}

// The time lines and labels stay inside the frame, and no label touches another or the unit:
// at 880 px the 40 line steps and the 20 label steps run past the frame's right edge
// (60 + 25.6 i and 60 + 51.2 i); at the desktop window's 600 px with every second sample, "15.00"
// would run into "ms".
TEST_F(TimePainter, TimeLinesAndLabelsStayInsideTheFrameApart) {
  struct Case {
    int32_t w, h;
    const char* factor;
  };
  for (const Case c : {Case{kW, kH, "1"}, Case{600, 300, "2"}}) {
    CopyFieldText(ScaleText(kScaleTimeFactor), 11, c.factor);
    plat::Image image(c.w, c.h, kWhite);
    auto dc = plat::MakeImageDc(image);
    std::vector<plat::Dc::TracedText> drawn;
    plat::Dc::TraceTexts(&drawn);
    PaintSystemTimePlot(*dc, c.w, c.h);
    plat::Dc::TraceTexts(nullptr);
    dc->Flush();
    for (int32_t x = c.w - 18; x < c.w; x++)
      for (int32_t y = 22; y < c.h - 22; y++)
        ASSERT_EQ(image.Pixel(x, y), kWhite) << c.w << ": ink right of the frame at " << x;
    std::vector<plat::Rect> row;
    bool unit = false;
    for (const auto& t : drawn)
      if (t.cell.top >= c.h - 15 && t.cell.top <= c.h - 9) {  // the row written at h - 15
        row.push_back(t.cell);
        unit = unit || t.text == "ms";
        EXPECT_LE(t.cell.right, c.w) << c.w << ": \"" << t.text << "\" cut off";
      }
    EXPECT_TRUE(unit) << c.w;
    EXPECT_GE(row.size(), 10u) << c.w;
    for (size_t a = 0; a < row.size(); a++)
      for (size_t b = a + 1; b < row.size(); b++)
        EXPECT_TRUE(row[a].right < row[b].left || row[b].right < row[a].left)
            << c.w << ": labels at " << row[a].left << " and " << row[b].left << " touch";
  }
}

// The time row is labelled only from an accepted time factor: a refused one draws neither a label
// nor the unit (never a column of zeros); the range's ends label 0.5 ms x factor per step.
TEST_F(TimePainter, RefusedTimeFactorLabelsNoTime) {
  const auto timeRow = [&](const char* factor) {
    CopyFieldText(ScaleText(kScaleTimeFactor), 11, factor);
    plat::Image image(kW, kH, kWhite);
    auto dc = plat::MakeImageDc(image);
    std::vector<plat::Dc::TracedText> drawn;
    plat::Dc::TraceTexts(&drawn);
    PaintSystemTimePlot(*dc, kW, kH);
    plat::Dc::TraceTexts(nullptr);
    std::vector<std::string> row;
    for (const auto& t : drawn)
      if (t.cell.top >= kH - 15 && t.cell.top <= kH - 9 && t.text != "[ % ]")  // the level unit
        row.push_back(t.text);
    return row;
  };
  for (const char* refused : {"0", "11", "2.5", "-1", "nan", "inf", "1e300", "", "abc", "5x",
                              "7 7"}) {
    const std::vector<std::string> row = timeRow(refused);
    EXPECT_TRUE(row.empty()) << "\"" << refused << "\" labels " << (row.empty() ? "" : row[0]);
  }
  struct End {
    const char* factor;
    const char* second;  // step 1: 0.5 ms x factor
    const char* fourth;  // step 3
  };
  for (const End e : {End{"1", "0.50", "1.50"}, End{"10", "5.00", "15.00"}}) {
    const std::vector<std::string> row = timeRow(e.factor);
    const auto has = [&](const std::string& text) {
      return std::find(row.begin(), row.end(), text) != row.end();
    };
    EXPECT_TRUE(has("ms") && has("0.00") && has(e.second) && has(e.fourth)) << e.factor;
  }
}

TEST_F(TimePainter, SystemWindowDrawsItsOwnTable) {
  Curve(SystemTimeCurves, 7, 1.0f, plat::Rgb(255, 0, 0));
  Curve(CadTimeCurves, 0, -0.5f, plat::Rgb(0, 0, 255));  // not the system window's
  const plat::Image image = Paint(true);
  const int32_t x = TimePointColumn(100, MakeTimePlotArea(kW, kH));
  EXPECT_EQ(image.Pixel(x, 230), plat::Rgb(255, 0, 0));
  EXPECT_NE(image.Pixel(x, 320), plat::Rgb(0, 0, 255));
  EXPECT_EQ(image.Pixel(kW - 40, 30 + 15 * 7), plat::Rgb(255, 0, 0));
}

TEST_F(TimePainter, NoPlotAreaDrawsNothing) {
  plat::Image image(80, 300, kWhite);
  auto dc = plat::MakeImageDc(image);
  PaintCadTimePlot(*dc, 80, 300);
  dc->Flush();
  EXPECT_FALSE(Inked(image, 0, 0, 80, 300));
}

}  // namespace
}  // namespace kv::time_test
