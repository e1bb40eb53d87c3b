// The MLS plot geometry against the axis formula, the label texts against
// hand-written tables, and the painter's picture at the pixels the
// mapping predicts.
#include "measurement/screens/frequency_plot_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "data/driver_plot_mapping.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/frequency_plot_painter.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

std::vector<std::string> Column(const std::vector<MlsLabel>& labels, int32_t x) {
  std::vector<std::string> out;
  for (const MlsLabel& l : labels)
    if (l.x == x) out.push_back(l.text);
  return out;
}

// The expected column is worked out from the logarithmic axis itself: the plot runs from x = 60 to
// width - 20, and point i lies (i + 1) / 750 of the way from 5 Hz to 100 kHz. No point sits on the
// start frequency, and the last one sits exactly on the stop.
TEST(MlsPlotMapping, PointsSitAtTheirOwnFrequenciesAndTheInverseFindsThem) {
  // The widths cover different densities. 830 gives one pixel per point, 1580 gives two, so some
  // columns hold no point, and 500 leaves 420 pixels for 750 points, so several points share a
  // column.
  for (int32_t width : {830, 1000, 500, 1580}) {
    const double start = 5.0, stop = 100000.0;  // codes 2 and 7
    for (int32_t i = 0; i < 750; ++i) {
      const double f = start * std::pow(stop / start, (i + 1) / 750.0);
      const double x = 60 + (width - 80) * std::log10(f / start) / std::log10(stop / start);
      // One pixel of tolerance, because a value that falls almost on a whole pixel may truncate to
      // either side of it after rounding.
      ASSERT_NEAR(MlsPointColumn(i, width), std::trunc(x), 1.0) << width << " " << i;
    }
    EXPECT_EQ(MlsPointColumn(749, width), width - 20);
    // The inverse: the point drawn nearest the column, the first of those sharing it.
    for (int32_t x = MlsPointColumn(0, width); x <= width - 20; ++x) {
      const int32_t j = MlsPointAt(x, 100, width, 600);
      ASSERT_GE(j, 0) << x;
      // A search over all points serves as the reference. The strict comparison keeps the lower
      // index when two points are equally far from the column, which is the tie rule MlsPointAt
      // has to follow.
      int32_t nearest = 0;
      for (int32_t i = 1; i < 750; ++i)
        if (std::abs(MlsPointColumn(i, width) - x) < std::abs(MlsPointColumn(nearest, width) - x))
          nearest = i;
      ASSERT_EQ(j, nearest) << width << " " << x;
    }
    // Going from point to column and back need not return the same index: where points share a
    // column the first of them comes back. So the column must match exactly, and the index may be
    // smaller but not larger.
    for (int32_t j = 0; j < 750; ++j) {
      const int32_t back = MlsPointAt(MlsPointColumn(j, width), 100, width, 600);
      ASSERT_EQ(MlsPointColumn(back, width), MlsPointColumn(j, width));
      ASSERT_LE(back, j);
    }
    // Only columns from the first point's to width - 20 belong to the plot; one pixel beyond
    // either end yields -1 and not the nearest point.
    EXPECT_EQ(MlsPointAt(MlsPointColumn(0, width) - 1, 100, width, 600), -1);
    EXPECT_EQ(MlsPointAt(width - 19, 100, width, 600), -1);
  }
  // At 830 pixels a point is one pixel: point j at 61 + j.
  for (int32_t j : {0, 1, 374, 749}) EXPECT_EQ(MlsPointAt(61 + j, 300, 830, 600), j);
  // Rows 20 to H - 21 count as inside, here 20 to 579. Column 300 on the last valid row gives 300
  // - 61 = 239.
  EXPECT_EQ(MlsPointAt(300, 19, 830, 600), -1);
  EXPECT_EQ(MlsPointAt(300, 580, 830, 600), -1);
  EXPECT_EQ(MlsPointAt(300, 579, 830, 600), 239);
}

TEST(MlsPlotMapping, FrequencyLabelsOfOneHertzToOneHundredKilohertz) {
  // Codes 0 and 7 span 1 Hz to 100 kHz, five whole decades, so the label choice of each decade
  // shows up in one list.
  const DriverPlotAxis axis = MakeDriverPlotAxis(0, 7, 830);
  float lines[128];
  const int32_t count = DriverPlotGridFrequencies(axis, lines, 128);
  std::vector<std::string> labels;
  for (int32_t i = 0; i < count; ++i) {
    char text[32];
    // MlsFrequencyLabel also acts as the filter: a false result means the grid line carries no
    // text. The line at the stop frequency is left out by the comparison before it.
    if (lines[i] < axis.stop && MlsFrequencyLabel(lines[i], text, sizeof text))
      labels.push_back(text);
  }
  // The decades are not labelled alike: 5 has a label in the first one, while 50, 500, 5k and 50k
  // have none. From 1000 up the text changes to "k".
  const std::vector<std::string> expected = {
      "1",   "2",   "3",   "4",   "5",   "6",   "8",   "10",  "20",  "30",  "40",  "60",
      "80",  "100", "200", "300", "400", "600", "800", "1k",  "2k",  "3k",  "4k",  "6k",
      "8k",  "10k", "20k", "30k", "40k", "60k", "80k"};
  EXPECT_EQ(labels, expected);
  EXPECT_FLOAT_EQ(lines[count - 1], 100000.0f);  // a grid line at 100 kHz, no label
}

TEST(MlsPlotMapping, LabelColumnsOfEveryScale) {
  const int32_t w = 830, h = 600;
  // The level column starts seven divisions above the 90 dB reference: 90 + 7 * 5 = 125 on row 0,
  // 90 on row 7 and 125 - 18 * 5 = 35 on row 18.
  const MlsPlotScales s = MakeMlsPlotScales(90, 5, 10, 0.5, 0.5, 0);
  const auto spl = MlsLabelColumns(kMlsPageSplPhaseGd, 1, s, w, h);
  const std::vector<std::string> db = Column(spl, 2);
  ASSERT_EQ(db.size(), 20u);  // 19 rows and "dB"
  EXPECT_EQ(db[0], "125");
  EXPECT_EQ(db[7], "90");
  EXPECT_EQ(db[18], "35");
  EXPECT_EQ(db[19], "dB");
  // Group delay has its zero on the middle row, 9, so the ends are nine steps away: 9 * 0.5 = 4.5
  // here and 9 * 2 = 18 with the scales below.
  const std::vector<std::string> gd = Column(spl, w - 18);
  EXPECT_EQ(gd.front(), "4.5");
  EXPECT_EQ(gd[18], "-4.5");
  const auto gd2 = Column(
      MlsLabelColumns(kMlsPageSplPhaseGd, 1, MakeMlsPlotScales(90, 5, 10, 2, 50, 0), w, h), w - 18);
  EXPECT_EQ(gd2.front(), "18");
  EXPECT_EQ(gd2[9], "0");
  EXPECT_EQ(gd2[18], "-18");

  // Step labels: 0.5 steps by 0.5; 50 runs from "450." to "-450".
  const auto step = Column(MlsLabelColumns(kMlsPageStep, 1, s, w, h), 10);
  EXPECT_EQ(step.front(), "4.50");
  EXPECT_EQ(step[18], "-4.5");
  const auto step50 =
      Column(MlsLabelColumns(kMlsPageStep, 1, MakeMlsPlotScales(90, 5, 10, 1, 50, 0), w, h), 10);
  EXPECT_EQ(step50.front(), "450.");
  EXPECT_EQ(step50[18], "-450");

  // THD column by scale index; rows every two divisions.
  const struct {
    int32_t index;
    const char* top;
    const char* last;
  } thd[] = {{0, "90.0", "0.0"}, {1, "9.0", "0.0"}, {2, "0.9", "0.0"}, {3, "0.09", "0.00"}};
  // Ten values two divisions apart cover all 18 divisions, and the unit makes the eleventh entry.
  // Index 0 runs from 90.0 down to 0.0 in tens; each further index divides the range by ten.
  for (const auto& t : thd) {
    const auto c = Column(
        MlsLabelColumns(kMlsPageSplPhaseGd, 1, MakeMlsPlotScales(90, 5, 10, 1, 50, t.index), w, h),
        40);
    ASSERT_EQ(c.size(), 11u) << t.index;
    EXPECT_EQ(c.front(), t.top) << t.index;
    EXPECT_EQ(c[9], t.last) << t.index;
    EXPECT_EQ(c[10], "[%]");
  }
  const auto thdRows = MlsLabelColumns(kMlsPageSplPhaseGd, 1, s, w, h);
  for (const MlsLabel& l : thdRows)
    if (l.x == 40 && l.text == "80.0") {
      // "80.0" is the second value, hence two divisions below the first. The labels start at y =
      // 12, eight pixels above the top grid line at 20.
      EXPECT_EQ(l.y, int32_t(12 + 2 * MlsDivision(h)));
    }

  // Result kind 2: the group-delay column alone; kind 3: tenths.
  for (const MlsLabel& l : MlsLabelColumns(kMlsPageSplPhaseGd, 2, s, w, h)) EXPECT_EQ(l.x, w - 18);
  // Here the level labels are relative to the 90 dB reference and divided by ten: (125 - 90) / 10
  // = 3.5 at the top and (35 - 90) / 10 = -5.5 at the bottom. The degrees shrink likewise, from
  // 180 to 18.
  const auto tenths = Column(MlsLabelColumns(kMlsPageMikePreamp, 3, s, w, h), 3);
  EXPECT_EQ(tenths.front(), "3.5");
  EXPECT_EQ(tenths[18], "-5.5");
  const auto degTenths = Column(MlsLabelColumns(kMlsPageSplPhaseGd, 3, s, w, h), 30);
  EXPECT_EQ(degTenths.front(), "18");

  // Impedance of the Zin page and the comparison page's three columns.
  const auto zin = Column(MlsLabelColumns(kMlsPageZinPhase, 1, s, w, h), 3);
  // Impedance counts up from zero at the bottom: 18 divisions of 10 ohms give 180 on the top row,
  // and row 17 is one division above zero.
  EXPECT_EQ(zin.front(), "180.");
  EXPECT_EQ(zin[17], "10.0");
  const auto compare = MlsLabelColumns(kMlsPageCompare, 1, s, w, h);
  EXPECT_EQ(Column(compare, 1).front(), "125");
  EXPECT_EQ(Column(compare, 42).front(), "deg");
  for (const MlsLabel& l : compare)
    if (l.x == 1 && l.text == "125") {
      EXPECT_EQ(l.y, 12);
    }
}

TEST(MlsPlotMapping, RowsOfTheSevenScalesAndTheirLimits) {
  const int32_t h = 600;
  const double d = MlsDivision(h);
  const MlsPlotScales s = MakeMlsPlotScales(90, 5, 10, 1, 50, 2);
  struct Case {
    MlsScale scale;
    double v;
    double y;
  };
  const Case cases[] = {
      {MlsScale::Spl, 0.0, 20 + 7 * d},            // 90 dB on grid line 7
      {MlsScale::Spl, -10.0, 20 + 9 * d},          // 80 dB two divisions lower
      {MlsScale::Phase, 90.0, 20 + 9 * d - 4.5 * d},
      {MlsScale::GroupDelay, 2.0, 20 + 7 * d},
      {MlsScale::Impedance, 30.0, h - 20 - 3 * d},
      {MlsScale::Step, 1.0, 20 + 7 * d},           // M = 50: 1.0 two divisions up
      {MlsScale::Thd, 0.9, 20 + 18 * d - 18 * d},  // "0 - 1 %": 0.9 % at the top
      {MlsScale::PhaseDifference, 360.0, 20.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(MlsRow(c.scale, c.v, s, h), std::max(19.0, c.y), 1.0) << int(c.scale) << " " << c.v;
  // Beyond the plot: on rows 19 and H - 21; a NaN on the bottom row.
  EXPECT_EQ(MlsRow(MlsScale::Spl, 1e30, s, h), 19);
  // Limiting the row keeps huge and infinite values drawable as a line along the edge. A NaN has
  // no direction, so it needs a fixed row of its own.
  EXPECT_EQ(MlsRow(MlsScale::Spl, -1e30, s, h), h - 21);
  EXPECT_EQ(MlsRow(MlsScale::Phase, std::numeric_limits<double>::infinity(), s, h), 19);
  EXPECT_EQ(MlsRow(MlsScale::Spl, std::numeric_limits<double>::quiet_NaN(), s, h), h - 21);
  EXPECT_FALSE(MlsRowHit(MlsScale::Spl, std::numeric_limits<double>::quiet_NaN(), s, h, 300));
  // A step of 0 from the scale dialog is read as 0.001: finite rows.
  const MlsPlotScales zero = MakeMlsPlotScales(90, 0, 0, 0, 0, 0);
  // The replacement keeps the division by the step finite. One ohm then lies 1000 divisions up and
  // is held at row 19, -1.0 of group delay is held at the bottom, and a step value of 0 stays on
  // the middle line.
  EXPECT_EQ(zero.ohmStep, 0.001);
  EXPECT_EQ(MlsRow(MlsScale::Impedance, 1.0, zero, h), 19);
  EXPECT_EQ(MlsRow(MlsScale::GroupDelay, -1.0, zero, h), h - 21);
  EXPECT_EQ(MlsRow(MlsScale::Step, 0.0, zero, h), int32_t(20 + 9 * d));
  // The hit test: strictly within 3 pixels of the truncated row.
  const int32_t row = int32_t(20 + 7 * d);
  EXPECT_TRUE(MlsRowHit(MlsScale::Spl, 0.0, s, h, row + 2));
  EXPECT_FALSE(MlsRowHit(MlsScale::Spl, 0.0, s, h, row + 3));
}

TEST(MlsPlotMapping, ShadingLimit) {
  std::vector<float> grid(750);
  std::vector<int32_t> columns(750);
  ComputeDriverPlotFrequencyGrid(2, 7, 830, grid.data(), columns.data());
  // The limit is the index of the first grid point above the quotient of the two arguments, 48000
  // / 1000 = 48 Hz. With 0.1 the quotient is 480 kHz, above the whole grid, and the last index,
  // 749, is returned.
  const int32_t n = MlsShadingLimit(grid.data(), 48000.0, 1000.0);  // 48 Hz
  EXPECT_GT(grid[size_t(n)], 48.0f);
  EXPECT_LE(grid[size_t(n - 1)], 48.0f);
  EXPECT_EQ(MlsShadingLimit(grid.data(), 48000.0, 0.1), 749);
}

// The painter on an image: each curve's pen at the pixel its mapping gives.
class MlsPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AllocateGlobalBuffers(), 0);
    InitPreferenceWorkingValues();
    CreateSharedGdiObjects();
    // No window is opened here to set the plot size, so it is entered by hand. It must agree with
    // the 830 and 600 used in the expected pixels below.
    TabPlotArea[kWinMlsFrequencyDomain] = {830, 600};
    ClearMeasuredCurves();
    // Settings are global and the tests tick curves on, so each test starts again from the
    // defaults; the first one relies on phase being hidden.
    MlsSettings = MlsAcquisitionSettings{};
    LastResultKind = 1;
  }
  void TearDown() override {
    DeleteSharedGdiObjects();
    FreeGlobalBuffers();
  }
  plat::Image Paint(int32_t page) {
    plat::Image image(850, 640, plat::Rgb(158, 194, 216));
    auto dc = plat::MakeImageDc(image);
    PaintFrequencyDomainPlot(*dc, page);
    // The context draws into the local image, so it is released before that image is returned.
    dc.reset();
    return image;
  }
};

TEST_F(MlsPainterTest, CurvesAtTheirMappedPixelsAndClippedToTheFrame) {
  float values[750];
  // Three flat stretches: points 0 to 299 inside the plot, 300 to 399 far above it and the rest
  // far below. The sampled points 350 and 500 therefore test the limiting at the top and bottom
  // edges.
  for (int32_t j = 0; j < 750; ++j) values[j] = j < 300 ? -6.0f : (j < 400 ? 200.0f : -200.0f);
  PenEntry pen{200, 30, 40, 1, 1};
  StoreRingResult(kGroupSpl, values, "legend", pen);
  float phase[750];
  for (int32_t j = 0; j < 750; ++j) phase[j] = float(j % 360) - 180.0f;
  StoreRingResult(kGroupPhase, phase, nullptr, PenEntry{10, 150, 20, 1, 1});
  const plat::Image image = Paint(kMlsPageSplPhaseGd);
  const MlsPlotScales s = CurrentMlsPlotScales();
  const plat::Colour red = plat::Rgb(200, 30, 40);
  for (int32_t j : {10, 150, 299, 350, 500}) {
    const int32_t x = MlsPointColumn(j, 830);
    EXPECT_EQ(image.Pixel(x, MlsRow(MlsScale::Spl, values[j], s, 600)), red) << j;
  }
  EXPECT_EQ(MlsRow(MlsScale::Spl, 200.0, s, 600), 19);
  EXPECT_EQ(image.Pixel(MlsPointColumn(350, 830), 19), red);
  EXPECT_EQ(image.Pixel(MlsPointColumn(500, 830), 579), red);
  // Phase hidden until "Phase" is ticked.
  const int32_t xp = MlsPointColumn(100, 830), yp = MlsRow(MlsScale::Phase, phase[100], s, 600);
  EXPECT_NE(image.Pixel(xp, yp), plat::Rgb(10, 150, 20));
  MlsSettings.showPhase = 1;
  EXPECT_EQ(Paint(kMlsPageSplPhaseGd).Pixel(xp, yp), plat::Rgb(10, 150, 20));
  // The frame: the 2-pixel blue rectangle's left edge.
  EXPECT_EQ(image.Pixel(59, 300), plat::Rgb(0, 0, 192));
}

// Every row of the curve table: the record's pen (or the fixed pen) at the
// point its scale maps, and the legend line where the table puts it.
TEST_F(MlsPainterTest, EveryCurveOfEveryPageWithItsPenAndLegendLine) {
  // Each record is given this one pen. A case that expects another colour thus shows that the
  // painter uses a fixed pen for that slot and ignores the pen words in the record.
  const plat::Colour own = plat::Rgb(10, 200, 30);
  const plat::Colour black = plat::Rgb(0, 0, 0), red = plat::Rgb(192, 0, 0),
                     blue = plat::Rgb(0, 0, 192), green = plat::Rgb(0, 128, 0);
  struct Case {
    int32_t page;
    int32_t slot;
    MlsScale scale;
    float value;
    plat::Colour colour;
    int32_t legendY;  // of the line at x = W - 40; 0: none
    float kind;       // copy buffers: the kind word
  };
  const int32_t h = 600;
  // Legend rows are left as sums to show how they follow from the slot: slot 3 is at 30 + 3 * 15 =
  // 75, slot 52 at 3 * 52 - 85 = 71.
  const Case cases[] = {
      {kMlsPageSplPhaseGd, 3, MlsScale::Spl, -7.0f, own, 30 + 45, 0},
      {kMlsPageSplPhaseGd, 13, MlsScale::Phase, 55.0f, own, 0, 0},
      {kMlsPageSplPhaseGd, 126, MlsScale::GroupDelay, 2.5f, own, 0, 0},
      {kMlsPageSplPhaseGd, 29, MlsScale::Spl, -13.0f, black, 0, 0},
      {kMlsPageSplPhaseGd, 100, MlsScale::Spl, -3.0f, red, 0, 0},
      {kMlsPageSplPhaseGd, 103, MlsScale::Phase, -70.0f, blue, 0, 0},
      {kMlsPageSplPhaseGd, 52, MlsScale::Spl, -17.0f, own, 3 * 52 - 85, 0},
      {kMlsPageSplPhaseGd, 61, MlsScale::Phase, 120.0f, own, 3 * 61 - 95, 0},
      {kMlsPageZinPhase, 32, MlsScale::Impedance, 23.0f, own, 30 + 30, 0},
      {kMlsPageZinPhase, 41, MlsScale::Phase, -35.0f, own, 0, 0},
      {kMlsPageZinPhase, 80, MlsScale::Impedance, 47.0f, black, 0, 0},
      {kMlsPageZinPhase, 90, MlsScale::Phase, 75.0f, green, 0, 0},
      {kMlsPageZinPhase, 101, MlsScale::Impedance, 61.0f, green, 0, 0},
      {kMlsPageStep, 71, MlsScale::Step, 0.7f, own, 3 * 71 - 185, 0},
      {kMlsPageStep, 76, MlsScale::Step, -0.6f, own, 3 * 76 - 175, 0},
      {kMlsPageMikePreamp, 25, MlsScale::Spl, -9.0f, own, 25, 0},
      {kMlsPageMikePreamp, 28, MlsScale::Phase, 100.0f, own, 51, 0},
      {kMlsPageRlc, 102, MlsScale::Impedance, 33.0f, own, 65, 0},
      {kMlsPageRlc, 31, MlsScale::Impedance, 71.0f, own, 3 * 31 - 25, 0},
      {kMlsPageCompare, 105, MlsScale::Spl, -11.0f, own, 25, 1.0f},
      {kMlsPageCompare, 108, MlsScale::Impedance, 41.0f, own, 145 + 9, 3.0f},
      {kMlsPageCompare, 110, MlsScale::Phase, -100.0f, own, 85 + 15, 2.0f},
  };
  // Phase and group delay are drawn on the SPL page only when ticked, so both are switched on
  // before the cases that look for them.
  MlsSettings.showPhase = 1;
  MlsSettings.showGroupDelay = 1;
  const MlsPlotScales s = CurrentMlsPlotScales();
  for (const Case& c : cases) {
    ClearMeasuredCurves();
    // Copy buffers 105 to 124 are emptied as well, so that no curve of an earlier case can lie on
    // the tested pixel.
    for (int32_t k = 0; k < 20; ++k) std::fill_n(CurveSlot(105 + k), 760, 0.0f);
    float* r = CurveSlot(c.slot);
    // A record is 750 values followed by its control words: the shown flag, the pen from word 751
    // and the kind at word 757. A flat curve makes the expected row the same at every point.
    std::fill_n(r, 750, c.value);
    r[kShownWord] = 1.0f;
    PutPenWords(r + 751, PenEntry{10, 200, 30, 1, 1});
    r[757] = c.kind;
    const plat::Image image = Paint(c.page);
    const int32_t x = MlsPointColumn(400, 830), y = MlsRow(c.scale, c.value, s, h);
    EXPECT_EQ(image.Pixel(x, y), c.colour) << c.page << " slot " << c.slot;
    if (c.legendY != 0) {
      EXPECT_EQ(image.Pixel(830 - 40, c.legendY), own) << c.page << " slot " << c.slot;
    }
    // A hidden record draws nothing (green could be a grid dot).
    r[kShownWord] = 0.0f;
    if (c.colour != green) {
      EXPECT_NE(Paint(c.page).Pixel(x, y), c.colour) << c.page << " slot " << c.slot;
    }
  }
  // Post processing: the level of buffer 1's complex pair, 0 dB re 90 at 7 divisions.
  std::fill_n(ProcessBuffers[2], 750, 1.0f);
  // With real part 1 and imaginary part 0 the magnitude is 1, which is 0 dB. The shown flag and
  // the pen are taken from the record of the real part, so only buffer 2 gets them.
  std::fill_n(ProcessBuffers[3], 750, 0.0f);
  ProcessBuffers[2][kShownWord] = 1.0f;
  PutPenWords(ProcessBuffers[2] + 751, PenEntry{10, 200, 30, 1, 1});
  const plat::Image post = Paint(kMlsPagePostProcessing);
  EXPECT_EQ(post.Pixel(MlsPointColumn(400, 830), MlsRow(MlsScale::Spl, 0.0, s, h)), own);
  EXPECT_EQ(post.Pixel(830 - 40, 25 + 6), own);
}

}  // namespace
}  // namespace kv
