// The driver plot's geometry against hand computations: rows of levels,
// phases and impedances on a 400-pixel plot (e = 20), the frequency grid
// against f = start (stop / start)^((i + 1) / 750), the grid lines and which
// of them carry labels, the label texts and the bin of a frequency.
#include "data/driver_plot_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

constexpr int32_t kMappingW = 830;  // 750 pixels of plot: one pixel per bin
constexpr int32_t kMappingH = 400;  // e = 20 pixels per division

TEST(DriverPlotMapping, RowsOfLevelsPhasesAndImpedancesFollowTheDivisions) {
  EXPECT_FLOAT_EQ(DriverPlotDivision(kMappingH), 20.0f);
  struct Case {
    const char* what;
    int32_t row;
    int32_t expected;
  };
  const std::vector<Case> cases = {
      // SPL: the reference on line 7 (row 160), 5 dB per 20 pixels.
      {"spl at reference 90", DriverPlotSplRow(90.0f, 90.0f, 5.0f, kMappingH), 160},
      {"spl 100 at reference 100", DriverPlotSplRow(100.0f, 100.0f, 5.0f, kMappingH), 160},
      {"spl 80, 2 divisions down", DriverPlotSplRow(80.0f, 90.0f, 5.0f, kMappingH), 200},
      {"spl 91.3 truncated", DriverPlotSplRow(91.3f, 90.0f, 5.0f, kMappingH), 154},  // 154.8
      {"spl 125 on the top line", DriverPlotSplRow(125.0f, 90.0f, 5.0f, kMappingH), 20},
      {"spl above the plot", DriverPlotSplRow(200.0f, 90.0f, 5.0f, kMappingH), 19},
      {"spl below the plot", DriverPlotSplRow(0.0f, 90.0f, 5.0f, kMappingH), kMappingH - 21},
      {"spl with no step", DriverPlotSplRow(90.0f, 90.0f, 0.0f, kMappingH), kMappingH - 21},
      // Phase: 0 on line 9 (row 200), 20 degrees per division.
      {"phase 0", DriverPlotPhaseRow(0.0f, kMappingH), 200},
      {"phase +180", DriverPlotPhaseRow(180.0f, kMappingH), 20},
      {"phase -180 limited", DriverPlotPhaseRow(-180.0f, kMappingH), kMappingH - 21},
      {"phase 45", DriverPlotPhaseRow(45.0f, kMappingH), 155},
      // Impedance: 0 ohm at the bottom edge, 10 ohm per division.
      {"10 ohm", DriverPlotImpedanceRow(10.0f, 10.0f, kMappingH), 360},
      {"6.5 ohm", DriverPlotImpedanceRow(6.5f, 10.0f, kMappingH), 367},
      {"0 ohm limited", DriverPlotImpedanceRow(0.0f, 10.0f, kMappingH), kMappingH - 21},
      {"500 ohm limited", DriverPlotImpedanceRow(500.0f, 10.0f, kMappingH), 19},
      {"negative ohm step", DriverPlotImpedanceRow(10.0f, -1.0f, kMappingH), kMappingH - 21},
  };
  for (const Case& c : cases) EXPECT_EQ(c.row, c.expected) << c.what;
}

TEST(DriverPlotMapping, InverseRowsGiveTheValueUnderThePointer) {
  // SPL = R - (y - 20 - 7e) step / e; |Z| = (H - 20 - y) step / e.
  EXPECT_FLOAT_EQ(DriverPlotSplAtRow(160, 90.0f, 5.0f, kMappingH), 90.0f);
  EXPECT_FLOAT_EQ(DriverPlotSplAtRow(20, 90.0f, 5.0f, kMappingH), 125.0f);
  EXPECT_FLOAT_EQ(DriverPlotSplAtRow(171, 90.0f, 5.0f, kMappingH), 87.25f);
  EXPECT_FLOAT_EQ(DriverPlotImpedanceAtRow(kMappingH - 21, 10.0f, kMappingH), 0.5f);  // one pixel's worth
  EXPECT_FLOAT_EQ(DriverPlotImpedanceAtRow(360, 10.0f, kMappingH), 10.0f);
  // A row and its inverse agree at every whole-pixel level.
  for (int32_t y = 20; y < kMappingH - 20; ++y)
    EXPECT_EQ(DriverPlotSplRow(DriverPlotSplAtRow(y, 90.0f, 5.0f, kMappingH), 90.0f, 5.0f, kMappingH), y);
}

// Point i lies at its own frequency, 60 + (i + 1)(W - 80) / 750, as the frequency grid's
// column table; the bin at a column is the point drawn there.
TEST(DriverPlotMapping, ColumnsAndBins) {
  EXPECT_FLOAT_EQ(DriverPlotPointColumn(0, kMappingW), 61.0f);
  EXPECT_FLOAT_EQ(DriverPlotPointColumn(749, kMappingW), 810.0f);
  EXPECT_FLOAT_EQ(DriverPlotPointColumn(300, 1580), 662.0f);  // 2 pixels per bin
  struct Case {
    int32_t x, width, bin;
  };
  for (const Case& c : std::vector<Case>{{60, kMappingW, 0},  // the frame edge, left of point 0
                                         {61, kMappingW, 0},
                                         {810, kMappingW, 749},  // the area's right edge
                                         {811, kMappingW, 750},
                                         {59, kMappingW, -1},
                                         {59, 1580, -1},
                                         {661, 1580, 300},
                                         {662, 1580, 300},
                                         {100, 80, -1}})
    EXPECT_EQ(DriverPlotBinAtColumn(c.x, c.width), c.bin) << c.x << " on " << c.width;
}

TEST(DriverPlotMapping, FrequencyGridIsGeometricBetweenTheRangeCodes) {
  struct Case {
    int32_t start, stop, width;
    double f0, f1;
  };
  for (const Case& c : std::vector<Case>{
           {2, 7, kMappingW, 5.0, 100000.0}, {0, 0, 1000, 1.0, 500.0}, {7, 5, 600, 200.0, 20000.0}}) {
    SCOPED_TRACE(c.width);
    float f[kDriverPlotPoints];
    int32_t col[kDriverPlotPoints];
    ComputeDriverPlotFrequencyGrid(c.start, c.stop, c.width, f, col);
    for (int32_t i : {0, 1, 100, 374, 700, 749}) {
      const double expected = c.f0 * std::pow(c.f1 / c.f0, (i + 1) / 750.0);
      EXPECT_NEAR(f[i], expected, 2e-4 * expected) << i;
      const double x = 60.0 + (i + 1) * (c.width - 80) / 750.0;
      EXPECT_NEAR(col[i], std::floor(x), 1.0) << i;
    }
    EXPECT_NEAR(f[749], c.f1, 2e-4 * c.f1);
  }
  // One pixel per bin: the columns are exact.
  float f[kDriverPlotPoints];
  int32_t col[kDriverPlotPoints];
  ComputeDriverPlotFrequencyGrid(2, 7, kMappingW, f, col);
  for (int32_t i = 0; i < kDriverPlotPoints; ++i) ASSERT_EQ(col[i], 61 + i);

  const DriverPlotAxis a = MakeDriverPlotAxis(2, 7, kMappingW);
  EXPECT_NEAR(DriverPlotFrequencyColumn(a, 5.0f), 60.0, 1e-3);
  EXPECT_NEAR(DriverPlotFrequencyColumn(a, 100000.0f), 810.0, 1e-3);
  EXPECT_NEAR(DriverPlotFrequencyColumn(a, 1000.0f),
              60.0 + 750.0 * std::log10(200.0) / std::log10(20000.0), 1e-3);
}

TEST(DriverPlotMapping, GridLinesAndTheirLabelsFrom5HzTo100kHz) {
  const DriverPlotAxis a = MakeDriverPlotAxis(2, 7, kMappingW);
  float lines[64];
  const int32_t n = DriverPlotGridFrequencies(a, lines, 64);
  std::vector<std::string> labelled;
  std::set<int32_t> unlabelled;
  for (int32_t i = 0; i < n; ++i) {
    char text[16];
    if (DriverPlotFrequencyLabel(lines[i], text, sizeof text))
      labelled.push_back(text);
    else
      unlabelled.insert(int32_t(lines[i]));
  }
  const std::vector<std::string> expected = {
      "5",   "6",  "8",  "10", "20", "30", "40", "60",  "80",  "100", "200", "300", "400",
      "600", "1k", "2k", "3k", "4k", "6k", "8k", "10k", "20k", "30k", "40k", "60k", "80k"};
  EXPECT_EQ(labelled, expected);
  const std::set<int32_t> bare = {7,   9,    50,   70,   90,    500,   700,   800,
                                  900, 5000, 7000, 9000, 50000, 70000, 90000, 100000};
  EXPECT_EQ(unlabelled, bare);
  // 5..9, 10..90, 100..900, 1k..9k, 10k..100k.
  EXPECT_EQ(n, 5 + 9 + 9 + 9 + 10);

  // From 1 Hz the labels start at 1 and skip 7 and 9.
  const int32_t m = DriverPlotGridFrequencies(MakeDriverPlotAxis(0, 0, kMappingW), lines, 64);
  std::vector<std::string> low;
  for (int32_t i = 0; i < m; ++i) {
    char text[16];
    if (DriverPlotFrequencyLabel(lines[i], text, sizeof text)) low.push_back(text);
  }
  EXPECT_EQ(low, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "8", "10", "20", "30",
                                           "40", "60", "80", "100", "200", "300", "400"}));
  EXPECT_EQ(lines[m - 1], 500.0f);
}

// Every label is the whole level of its line, hand-computed: R + (7 - i) dB step, (18 - i) ohm
// step, 180 - 20 i; with the decimals the scale needs and no more ("-0" never shown).
TEST(DriverPlotMapping, LevelLabelsShowTheWholeLevelOfTheirLine) {
  auto spl = [](int32_t line, float ref, float step) {
    char t[16];
    DriverPlotSplLabel(line, ref, step, t, sizeof t);
    return std::string(t);
  };
  auto ohm = [](int32_t line, float step) {
    char t[16];
    DriverPlotImpedanceLabel(line, step, t, sizeof t);
    return std::string(t);
  };
  auto phase = [](int32_t line) {
    char t[16];
    DriverPlotPhaseLabel(line, t, sizeof t);
    return std::string(t);
  };
  struct Case {
    std::string text;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
           {spl(0, 90, 5), "125"},
           {spl(7, 90, 5), "90"},
           {spl(18, 90, 5), "35"},
           {spl(7, 100, 5), "100"},
           {spl(18, 100, 10), "-10"},
           {spl(18, -200, 100), "-1300"},  // -200 - 11 x 100
           {spl(0, 200, 100), "900"},      // 200 + 7 x 100
           {spl(18, 0, 1000), "-11000"},
           {spl(0, 90, 1.125f), "97.875"},   // 90 + 7 x 1.125
           {spl(18, 90, 1.125f), "77.625"},  // 90 - 11 x 1.125
           {spl(8, 90.5f, 1.5f), "89.0"},
           {spl(0, 90.1f, 5), "125.1"},
           {spl(18, -199.999f, 99.999f), "-1299.988"},  // -199.999 - 1099.989
           {spl(0, -200, 0.001f), "-199.993"},
           {spl(8, 0.5f, 0.5f), "0.0"},
           {spl(7, -0.0f, 5), "0"},
           {spl(7, 90.0004f, 5), "90.000"},  // finer than a thousandth: to the thousandth
           {ohm(18, 10), "0"},
           {ohm(17, 10), "10"},
           {ohm(0, 10), "180"},
           {ohm(9, 0.5f), "4.5"},
           {ohm(0, 10000), "180000"},
           {ohm(0, 1.25f), "22.50"},
           {ohm(1, 9999.999f), "169999.983"},  // 17 x 9999.999
           {phase(0), "180"},
           {phase(9), "0"},
           {phase(18), "-180"}})
    EXPECT_EQ(c.text, c.expected);
}

TEST(DriverPlotMapping, BinBeforeAFrequency) {
  float f[kDriverPlotPoints];
  int32_t col[kDriverPlotPoints];
  ComputeDriverPlotFrequencyGrid(2, 7, kMappingW, f, col);
  // f[i] = 5 * 20000^((i + 1) / 750): the last bin not above 1000 Hz.
  const int32_t last = int32_t(std::floor(750.0 * std::log10(200.0) / std::log10(20000.0))) - 1;
  EXPECT_EQ(DriverPlotBinBeforeFrequency(f, 1000.0f), last);
  EXPECT_EQ(DriverPlotBinBeforeFrequency(f, f[300]), 300);  // equal is not above
  EXPECT_EQ(DriverPlotBinBeforeFrequency(f, 2.0f), 0);      // bin 0 already above
  EXPECT_EQ(DriverPlotBinBeforeFrequency(f, -5.0f), 0);     // limited to 1 Hz
  // Limited to 98686.91 Hz, just below f[748].
  const int32_t top =
      int32_t(std::floor(750.0 * std::log10(98686.91 / 5.0) / std::log10(20000.0))) - 1;
  EXPECT_EQ(top, 747);
  EXPECT_EQ(DriverPlotBinBeforeFrequency(f, 1e6f), top);
  float low[kDriverPlotPoints];
  ComputeDriverPlotFrequencyGrid(0, 0, kMappingW, low, col);         // 1 .. 500 Hz
  EXPECT_EQ(DriverPlotBinBeforeFrequency(low, 800.0f), 749);  // none above
}

TEST(DriverPlotMapping, LatestDiffractionSlotIsTheOneBeforeTheNextIndex) {
  const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 4}, {1, 0}, {2, 1}, {4, 3}, {9, 4}};
  for (auto [next, slot] : cases) EXPECT_EQ(LatestDiffractionSlot(next), slot) << next;
}

}  // namespace
}  // namespace kv
