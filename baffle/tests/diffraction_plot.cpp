// The diffraction plot's mapping against the logarithmic frequency axis it
// draws (each point at its own frequency, not one grid step to the left), the
// level and phase rows with their limits and a resolution of 0, and the user
// path end to end: menu command, example, "Plot", and the curve in the plot
// window at the pixels the mapping predicts, in the pen the store records.
#include <gtest/gtest.h>

#include <cmath>

#include "baffle/diffraction_plot_painter.h"
#include "baffle/diffraction_runs.h"
#include "baffle/diffraction_sums.h"
#include "baffle/tests/calculator_fixture.h"
#include "records/record_text.h"
#include "platform/clipboard.h"
#include "platform/testing/text_fit.h"
#include "shell/child_window_rules.h"
#include "store/preferences.h"

namespace kv {
namespace {

using testing::CalculatorTest;

TEST(DiffractionPlotMapping, EachPointIsDrawnAtItsOwnFrequency) {
  // 20 Hz .. 20 kHz over W - 80 pixels from x = 60: f lies at
  // 60 + (W - 80) log10(f / 20) / 3.
  for (int32_t width : {880, 1017}) {
    for (int32_t j : {0, 1, 374, 748, 749}) {
      const double f = 20.0 * std::pow(1000.0, (j + 1) / 750.0);
      const double axis = 60.0 + (width - 80) * std::log10(f / 20.0) / 3.0;
      EXPECT_NEAR(DiffractionCurveColumn(j, width), axis, 1.0) << width << " " << j;
    }
    EXPECT_EQ(DiffractionCurveColumn(749, width), width - 20);  // the stop frequency
  }
}

TEST(DiffractionPlotMapping, LevelsAndPhasesMapToTheirRowsWithinTheFrame) {
  DiffractionPlotScale s;
  s.width = 880;
  s.height = 580;
  s.division = (580 - 40) / 18.0;  // 30 pixels
  s.centre = 90.0;
  s.step = 5.0;
  EXPECT_EQ(DiffractionLevelRow(s, 0.0), 20 + 7 * 30);  // the row labelled 90
  EXPECT_EQ(DiffractionLevelRow(s, 10.0), 20 + 5 * 30);
  EXPECT_EQ(DiffractionLevelRow(s, 200.0), 19);
  EXPECT_EQ(DiffractionLevelRow(s, -200.0), 580 - 21);
  EXPECT_EQ(DiffractionPhaseRow(s, 0.0), 20 + 9 * 30);
  EXPECT_EQ(DiffractionPhaseRow(s, 180.0), 20);
  EXPECT_EQ(DiffractionPhaseRow(s, -20.0), 20 + 10 * 30);
}

// The amplitude axis texts are read whole and checked as the driver plots' level rows: a text
// refused (no number, not finite, more after the number, outside -200-200 dB or 1-100 dB per
// division) draws at 90 dB and 5 dB per division; an accepted one as it reads. On 580 pixels a
// division is 30: a level 10 dB over the centre lies 10 / step divisions over row 7 (y 230).
TEST_F(CalculatorTest, AmplitudeTextsReadWholeAndARefusedOneDrawsAtItsStartUpValue) {
  struct Case {
    const char* centre;
    const char* step;
    double wantCentre, wantStep;
    int32_t row10;  // of the stored level 10 dB (drawn at centre + 10)
  };
  const Case cases[] = {
      {"90", "0", 90.0, 5.0, 170},      {"90", "-5", 90.0, 5.0, 170},
      {"90", "nan", 90.0, 5.0, 170},    {"90", "1e300", 90.0, 5.0, 170},
      {"90", "2x", 90.0, 5.0, 170},     {"90", "101", 90.0, 5.0, 170},
      {"90", "2.5", 90.0, 2.5, 110},    {"90", "10", 90.0, 10.0, 200},
      {"inf", "5", 90.0, 5.0, 170},     {"85dB", "5", 90.0, 5.0, 170},
      {"1e300", "5", 90.0, 5.0, 170},   {"200", "5", 200.0, 5.0, 559},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.centre) + " / " + c.step);
    CopyFieldText(AmplitudeCentreText(*CurrentDriverRecord), c.centre);
    CopyFieldText(AmplitudeStepText(*CurrentDriverRecord), c.step);
    const DiffractionPlotScale s = MakeDiffractionPlotScale(880, 580);
    EXPECT_EQ(s.centre, c.wantCentre);
    EXPECT_EQ(s.step, c.wantStep);
    EXPECT_EQ(DiffractionLevelRow(s, 10.0), c.row10);
    plat::Image image(880, 580);
    auto dc = plat::MakeImageDc(image);
    DrawDiffractionPlotFrame(*dc, 880, 580);  // no division by zero on the way
  }
}

TEST_F(CalculatorTest, PlotPathDrawsTheCurveWhereTheMappingPutsIt) {
  FrequencyRangeCodes[0] = 4;
  FrequencyRangeCodes[1] = 5;
  plat::Hwnd plot = WindowHandle(kWinEnclosureDiffraction);
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(plat::PressButton(dialog_, kDcExample1));
  ASSERT_TRUE(plat::PressButton(dialog_, kDcPlot));
  plat::PumpMessages();
  const ClientSize size = ChildClientSize[kWinEnclosureDiffraction];
  ASSERT_GT(size.width, 200);
  ASSERT_GT(size.height, 200);
  const float* level = DiffractionCurveStore[0];
  ASSERT_EQ(level[750], 1.0f);
  const plat::Colour pen =
      plat::Rgb(uint32_t(level[751]), uint32_t(level[752]), uint32_t(level[753]));
  // The first curve takes pen table row 1: row 0 is the colour of the
  // plot's background, on which it would not be seen.
  const PenEntry& row1 = PenColourTable[1];
  EXPECT_EQ(pen, plat::Rgb(uint32_t(row1.red), uint32_t(row1.green), uint32_t(row1.blue)));
  const plat::Image shown = plat::CaptureClientArea(plot);
  ASSERT_FALSE(shown.IsNull());
  const DiffractionPlotScale s = MakeDiffractionPlotScale(size.width, size.height);
  EXPECT_NE(shown.Pixel(DiffractionCurveColumn(375, size.width), 15), pen);  // the background
  int32_t hits = 0;
  for (int32_t j = 10; j < 740; j += 61) {
    const int32_t x = DiffractionCurveColumn(j, size.width);
    const int32_t y = DiffractionLevelRow(s, level[j]);
    if (shown.Pixel(x, y) == pen) ++hits;
  }
  EXPECT_EQ(hits, 12);
  // The title box's text and the level labels come with the frame.
  EXPECT_EQ(std::string(FieldText(AmplitudeCentreText(*CurrentDriverRecord))), "90");
}

// The window at its default size after "Plot", on the full band and on a narrow one: no
// label runs into another or out of the window.
TEST_F(CalculatorTest, NoLabelOfThePlotOverlapsAnotherOrLeavesTheWindow) {
  plat::Hwnd plot = WindowHandle(kWinEnclosureDiffraction);
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(plat::PressButton(dialog_, kDcExample1));
  const int32_t bands[][2] = {{0, 7}, {4, 5}};
  for (const auto& band : bands) {
    FrequencyRangeCodes[0] = band[0];
    FrequencyRangeCodes[1] = band[1];
    ASSERT_TRUE(plat::PressButton(dialog_, kDcPlot));
    plat::PumpMessages();
    plat::text_fit::ExpectTextsFit(
        plot, "band codes " + std::to_string(band[0]) + " to " + std::to_string(band[1]));
  }
}

}  // namespace
}  // namespace kv
