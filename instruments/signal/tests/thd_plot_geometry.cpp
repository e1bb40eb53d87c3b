// The THD/IMD analyser's plot geometry against the scale's worked cases: where a level and a
// percentage stand and what the labels beside them read, the smoothing widths and the
// moving mean, and the From/To index search on the analyser's axis.
#include "instruments/signal/thd_plot_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kv {
namespace {

std::vector<float> ThdGeometryAxis(double start, double stop) {
  std::vector<float> f(750);
  for (int32_t i = 0; i < 750; ++i) f[size_t(i)] = float(start * std::pow(stop / start, i / 750.0));
  return f;
}

std::string ThdDbLabelText(int32_t row, double reference, double step) {
  char text[16];
  ThdDbLabel(row, reference, step, text, sizeof text);
  return text;
}

// Default scale "90" and "5": -20 dB stands at y = 200 beside the label of row 8 (y = 203), which
// reads -40 (v - n - 20); the labels run from 0 at the top to -70 at the bottom.
TEST(ThdPlotGeometry, LevelsStandBesideTheirLabels) {
  EXPECT_EQ(ThdLevelY(-20.0, 0.0, 90.0, 5.0), 200);
  EXPECT_EQ(ThdDbLabelText(8, 90.0, 5.0), "-40");
  EXPECT_EQ(ThdDbLabelText(0, 90.0, 5.0), "0");
  EXPECT_EQ(ThdDbLabelText(14, 90.0, 5.0), "-70");
  // For any scale, the label at a value's height reads v - n - 20.
  struct Case {
    double reference, step, v, n;
  };
  for (const Case& c : std::vector<Case>{{90, 5, -35, 0}, {100, 10, -60, 0}, {80, 2, -13, -5}}) {
    const int32_t y = ThdLevelY(c.v, c.n, c.reference, c.step);
    const int32_t row = (y - 3 + 12) / 25;  // the label row whose text sits at the value's height
    ASSERT_EQ(std::abs(25 * row - y), 0) << "the case lands between two labels";
    EXPECT_EQ(ThdDbLabelText(row, c.reference, c.step), std::to_string(int32_t(c.v - c.n - 20)));
  }
  // Held within the plot.
  EXPECT_EQ(ThdLevelY(200.0, 0.0, 90.0, 5.0), 0);
  EXPECT_EQ(ThdLevelY(-500.0, 0.0, 90.0, 5.0), 350);
  // A label of more than four characters is cut.
  EXPECT_EQ(ThdDbLabelText(14, 90.0, 100.0), "-102");  // -1020
}

TEST(ThdPlotGeometry, PercentagesStandBesideTheirLabels) {
  struct Case {
    int32_t range;
    double percent;
    int32_t y;
    const char* top;
    const char* bottom;
  };
  for (const Case& c : std::vector<Case>{{0, 100.0, 100, "140", "0"},
                                         {1, 10.0, 100, "14", "0"},
                                         {2, 1.0, 100, "1.4", "0.0"},
                                         {3, 0.1, 100, "0.14", "0.00"}}) {
    SCOPED_TRACE(c.range);
    EXPECT_EQ(ThdPercentY(c.percent, c.range), c.y);
    EXPECT_EQ(ThdPercentY(0.0, c.range), 350);
    EXPECT_EQ(ThdPercentY(1e6, c.range), 0);
    char text[16];
    ThdPercentLabel(0, c.range, text, sizeof text);
    EXPECT_STREQ(text, c.top);
    ThdPercentLabel(14, c.range, text, sizeof text);
    EXPECT_STREQ(text, c.bottom);
    // 100 % of the range's top division: its label at y = 25 x 4 - 5 reads the percentage.
    ThdPercentLabel(4, c.range, text, sizeof text);
    EXPECT_DOUBLE_EQ(std::atof(text), c.percent);
  }
}

TEST(ThdPlotGeometry, SmoothingWidthsAndTheMovingMean) {
  // 20 Hz to 20 kHz: 750 / log2(1000) = 75.3 points per octave, the first at or above 40 Hz.
  const std::vector<float> f = ThdGeometryAxis(20, 20000);
  const int32_t ppo = ThdPointsPerOctave(f.data());
  EXPECT_EQ(ppo, int32_t(std::ceil(750 * std::log10(2.0) / 3.0 - 1e-9)));
  struct Case {
    int32_t index, ppo, width;
  };
  for (const Case& c : std::vector<Case>{{0, 76, 25}, {1, 76, 12}, {2, 76, 6}, {3, 76, 3}, {4, 76, 1},
                                         {4, 30, 1}, {0, 2, 1}, {5, 76, 1}}) {
    EXPECT_EQ(ThdSmoothingWidth(c.index, c.ppo), c.width) << c.index << " " << c.ppo;
  }
  std::vector<float> in(750), out(750, -1.0f);
  for (int32_t i = 0; i < 750; ++i) in[size_t(i)] = float(i % 7);
  // "None" copies 0..748 and keeps the last.
  SmoothThdPercent(in.data(), out.data(), 1);
  for (int32_t i = 0; i < 749; ++i) ASSERT_EQ(out[size_t(i)], in[size_t(i)]) << i;
  EXPECT_EQ(out[749], -1.0f);
  // Width 7 over a period of 7: the mean of 0..6, 3, everywhere it is written.
  std::fill(out.begin(), out.end(), -1.0f);
  SmoothThdPercent(in.data(), out.data(), 7);
  for (int32_t i = 0; i <= 742; ++i) ASSERT_FLOAT_EQ(out[size_t(i)], 3.0f) << i;
  for (int32_t i = 743; i < 750; ++i) EXPECT_EQ(out[size_t(i)], -1.0f) << i;
}

TEST(ThdPlotGeometry, FromAndToIndicesAreTheFirstPointAboveTheValue) {
  const std::vector<float> f = ThdGeometryAxis(20, 20000);
  struct Case {
    double hz;
    int32_t index;
  };
  for (const Case& c : std::vector<Case>{{std::numeric_limits<double>::quiet_NaN(), 0},
                                         {0.0, 0},
                                         {double(f[0]), 1},
                                         {double(f[100]), 101},
                                         {0.5 * (double(f[100]) + double(f[101])), 101},
                                         {20000.0, 749},
                                         {1e9, 749}})
    EXPECT_EQ(ThdAxisIndex(f.data(), c.hz), c.index) << c.hz;
}

}  // namespace
}  // namespace kv
