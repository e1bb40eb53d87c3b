// The room frequency axis against its closed forms, and the "FEM Frequency Response" window's
// paint as "Room/Car FEM 3D" opens it: the frequency, level and impedance labels at their
// places, the gain and volume line, the shared grid it writes, and the curves at the rows the
// plot mapping gives by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "enclosure/solver/enclosure_services.h"
#include "platform/clipboard.h"
#include "platform/draw.h"
#include "platform/testing/text_fit.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/room_frequency_grid.h"
#include "room/fem/tests/fem_window_support.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::fem_response_plot_test {
namespace {

struct GridCase {
  int32_t startCode, stopCode;
  bool log;
  int32_t width;
  double start, stop;
};

// Start and stop from the tables by hand; codes outside them read as the nearest.
const GridCase kGridCases[] = {
    {0, 0, true, 880, 1, 200},      {0, 0, false, 880, 1, 200},   {3, 4, true, 640, 10, 5000},
    {6, 7, true, 1210, 100, 50000}, {9, 7, false, 500, 1000, 50000}, {5, 2, true, 1000, 50, 1000},
    {-3, 12, true, 700, 1, 50000},  {14, 7, true, 700, 1000, 50000}};

TEST(FemRoomGrid, FrequenciesAndColumnsFollowTheClosedForm) {
  for (const GridCase& c : kGridCases) {
    SCOPED_TRACE(::testing::Message() << c.startCode << "/" << c.stopCode << (c.log ? " log " : " lin ")
                                      << c.width);
    const RoomFrequencyGrid g = BuildRoomFrequencyGrid(c.startCode, c.stopCode, c.log, c.width);
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.start, c.start);
    EXPECT_EQ(g.stop, c.stop);
    const double span = c.width - 80;
    for (int i = 0; i < 750; ++i) {
      const double truth = c.log ? c.start * std::pow(c.stop / c.start, (i + 1) / 750.0)
                                 : (c.stop - c.start) * (i + 1) / 750.0;
      if (c.log)
        ASSERT_NEAR(g.frequency[i] / truth, 1.0, 1e-3) << i;
      else
        ASSERT_EQ(g.frequency[i], float(truth)) << i;
      // The running single-precision position may land a column short at a whole pixel.
      const double x = 60.0 + span * (i + 1) / 750.0;
      ASSERT_LE(std::fabs(g.column[i] - std::floor(x)), 1.0) << i;
    }
    EXPECT_GE(g.column[749], c.width - 21);
    EXPECT_LE(g.column[749], c.width - 20);
  }
}

TEST(FemRoomGrid, StartNotBelowStopIsRefused) {
  for (const auto& codes : {std::pair{7, 0}, std::pair{9, 0}, std::pair{8, 0}}) {
    const RoomFrequencyGrid g = BuildRoomFrequencyGrid(codes.first, codes.second, true, 800);
    EXPECT_FALSE(g.valid) << codes.first << "/" << codes.second;
    EXPECT_EQ(g.frequency[0], 0.0f);
  }
}

constexpr int32_t kPlotWidth = 880, kPlotHeight = 440;  // step 20 px, centre line at 220

class FemResponsePlot : public fem_test::FemWorkspaceOpened {
 protected:
  void SetUp() override {
    FemWorkspaceOpened::SetUp();
    window_ = WindowHandle(kWinFemFrequencyResponse);
    ASSERT_NE(window_, nullptr);
    fem_test::SizeClientArea(window_, kPlotWidth, kPlotHeight);
    ASSERT_EQ(ChildClientSize[kWinFemFrequencyResponse].width, kPlotWidth);
    ASSERT_EQ(ChildClientSize[kWinFemFrequencyResponse].height, kPlotHeight);
    savedCodes_[0] = RoomPlotRangeCodes[0];
    savedCodes_[1] = RoomPlotRangeCodes[1];
  }
  void TearDown() override {
    RoomPlotRangeCodes[0] = savedCodes_[0];
    RoomPlotRangeCodes[1] = savedCodes_[1];
    FemWorkspaceOpened::TearDown();
  }
  // The texts of one paint written on row y (their cells' left edges in order).
  std::vector<std::string> TextsAt(int32_t y) {
    const int32_t drop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontHelv);
    std::vector<std::string> out;
    for (const auto& t : plat::text_fit::TextsOfPaint(window_))
      if (t.cell.top == y + drop) out.push_back(t.text);
    return out;
  }
  plat::Hwnd window_ = nullptr;
  int32_t savedCodes_[2] = {};
};

TEST_F(FemResponsePlot, FrequencyLabelsOfTheLogAndLinearAxes) {
  struct Case {
    int32_t start, stop, log;
    std::vector<std::string> labels;
  };
  std::vector<std::string> linear;
  for (int j = 1; j <= 9; ++j) {
    char t[16];
    std::snprintf(t, sizeof t, "%.0f", 19.9 * j);
    linear.push_back(t);
  }
  linear.push_back("Hz");
  linear.push_back("dB");
  const Case cases[] = {
      {0, 0, 1, {"1", "2", "3", "4", "5", "6", "8", "10", "20", "30", "40", "60", "80", "100", "Hz", "dB"}},
      {0, 0, 0, linear},
      {6, 4, 1, {"100", "200", "300", "400", "600", "1k", "2k", "3k", "4k", "Hz", "dB"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << "/" << c.stop << " log " << c.log);
    RoomPlotRangeCodes[0] = c.start;
    RoomPlotRangeCodes[1] = c.stop;
    FemModel->logScale = c.log;
    EXPECT_EQ(TextsAt(kPlotHeight - 15), c.labels);
  }
  // The grid the paint wrote is the builder's for this window (codes 6/4, log).
  const RoomFrequencyGrid g = BuildRoomFrequencyGrid(6, 4, true, kPlotWidth);
  for (int i = 0; i < 750; i += 149) {
    EXPECT_EQ(FrequencyGrid[i], g.frequency[i]);
    EXPECT_EQ(FrequencyGridColumns[i], g.column[i]);
  }
}

TEST_F(FemResponsePlot, LevelAndImpedanceLabelsAndTheGainLine) {
  CopyFieldText(FemModel->elementSizeXText, "0.50");
  CopyFieldText(FemModel->elementSizeYText, "0.55");
  CopyFieldText(FemModel->elementSizeZText, "0.25");
  FemModel->elementCount = 100;
  FemModel->gainDb = 0.0f;
  std::vector<std::string> level, impedance;
  const auto texts = plat::text_fit::TextsOfPaint(window_);
  for (const auto& t : texts)
    if (t.cell.left == 15 && t.text != "dB") level.push_back(t.text);
  std::vector<std::string> expected;
  for (int v = 140; v >= 40; v -= 5) expected.push_back(std::to_string(v));
  EXPECT_EQ(level, expected);
  const auto gain = std::find_if(texts.begin(), texts.end(), [](const auto& t) {
    return t.text == "Gain=0.0dB,    Volume = 6.875 m^3";
  });
  EXPECT_NE(gain, texts.end());

  FemSourceMode[0] = kFemMyEnclosure;
  std::vector<std::string> legend;
  for (const auto& t : plat::text_fit::TextsOfPaint(window_)) {
    if (t.cell.left == 21) impedance.push_back(t.text);
    if (t.cell.left == kPlotWidth - 85) legend.push_back(t.text);
    if (t.text.rfind("Gain=", 0) == 0) {
      EXPECT_EQ(t.text, "Gain=0.0dB,    Volume = 6875.00 Lt");
    }
  }
  ASSERT_EQ(impedance.size(), 21u);
  EXPECT_EQ(impedance.front(), "100.");
  EXPECT_EQ(impedance[1], "90.0");
  EXPECT_EQ(impedance[10], "0.0");
  EXPECT_EQ(impedance[11], "-10.");
  EXPECT_EQ(impedance.back(), "-100");
  EXPECT_EQ(legend, (std::vector<std::string>{"Imag", "Real", "Imag Vb"}));
}

TEST_F(FemResponsePlot, CurvesLieWhereTheMappingPutsThem) {
  const FemPlotGeometry g = FemPlotGeometryOf(kPlotWidth, kPlotHeight);
  ASSERT_EQ(g.step, 20.0);
  ASSERT_EQ(g.base, 220.0);
  struct Case {
    int32_t buffer;
    float v;
    bool impedance;
    int32_t row;
  };
  // C = 90, R = 5 dB (4 px per dB); Rk = 10 kohm per division (2 px per kohm).
  const Case cases[] = {{0, 0.0f, false, 220},     {0, -60.0f, false, kPlotHeight - 21},
                        {0, 40.0f, false, 60},     {0, 200.0f, false, 19},
                        {kFemRealCurve, 50.0f, true, 120}, {kFemImagCurve, 50.0f, true, 320},
                        {kFemImagVbCurve, -20.0f, true, 180}};
  for (const Case& c : cases)
    EXPECT_EQ(FemCurveY(g, c.buffer, c.v, c.impedance, 90.0, c.impedance ? 10.0 : 5.0), c.row)
        << c.buffer << " " << c.v;

  // The picture: buffer 0 a level of -20 dB (70 on the axis, 80 px below the centre), the
  // speaker buffers left at 0 beneath it on the centre line.
  for (int32_t k = 0; k < kFemCurveBuffers; ++k) std::fill_n(FemResponseCurves[k], 750, 0.0f);
  std::fill_n(FemResponseCurves[0], 750, -20.0f);
  plat::InvalidateWindow(window_);
  plat::UpdateWindow(window_);
  const plat::Image image = plat::CaptureClientArea(window_);
  const plat::Colour blue = plat::Rgb(0, 0, 192);
  for (int32_t j : {100, 400, 700}) {
    const int32_t x = FemCurveX(g, j);
    EXPECT_EQ(x, int32_t(j * 800.0 / 750 + 60)) << j;
    EXPECT_EQ(image.Pixel(x, 300), blue) << j;
    EXPECT_NE(image.Pixel(x, 260), blue) << j;
    // Speaker 9's pen, drawn last of the level buffers, on the centre line.
    EXPECT_EQ(image.Pixel(x, 220), plat::Rgb(0, 255, 255)) << j;
  }
}

TEST_F(FemResponsePlot, RangeWithStartAboveStopDrawsTheFrameAndItsText) {
  RoomPlotRangeCodes[0] = 7;
  RoomPlotRangeCodes[1] = 0;
  std::fill_n(FrequencyGrid, 750, 123.0f);
  std::vector<std::string> texts;
  for (const auto& t : plat::text_fit::TextsOfPaint(window_)) texts.push_back(t.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), kRoomRangeOrderText), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Hz"), texts.end());
  EXPECT_EQ(FrequencyGrid[0], 123.0f);  // left as the last plot wrote it
}

}  // namespace
}  // namespace kv::fem_response_plot_test
