// The Thiele-Small impedance plot: the magnitude and phase mappings probed at
// the pixels of a hand computation, the clamp at the top, the legend lines,
// the label list of a 1 Hz to 100 kHz axis, the shading by the driver's flag,
// the model curves' pens and an impedance scale of 0.
#include "measurement/screens/ts_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/plots/cad_scales.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/ts_analysis.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kW = 830, kH = 400;
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);

class TsPlotTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    for (float* slot : TsPlotCurves) std::fill_n(slot, kTsPlotWords, 0.0f);
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    CopyFieldText(ScaleText(kScaleImpedance), 11, "10");
  }
  void TearDown() override {
    for (float* slot : TsPlotCurves) std::fill_n(slot, kTsPlotWords, 0.0f);
    StartedProgram::TearDown();
  }
  static void SetSlot(int32_t s, float value, int32_t r, int32_t g, int32_t b) {
    std::fill_n(TsPlotCurves[s], kGridPoints, value);
    TsPlotCurves[s][kTsVisibleWord] = 1.0f;
    const float pen[5] = {float(r), float(g), float(b), 1.0f, 1.0f};
    std::copy_n(pen, 5, TsPlotCurves[s] + 751);
  }
  static plat::Image Paint() {
    plat::Image image(kW, kH);
    auto dc = plat::MakeImageDc(image);
    PaintTsImpedancePlotSized(*dc, kW, kH);
    return image;
  }
  // Column of point i at its own frequency: 60 + (i + 1)(W - 80) / 750.
  static int32_t Column(int32_t i) { return int32_t(60 + (i + 1) * (kW - 80) / 750.0); }
  static double U() { return (kH - 40) / 18.0; }
};

TEST_F(TsPlotTest, MagnitudeAndPhaseLieWhereTheMappingPutsThem) {
  SetSlot(0, 25.0f, 0, 0, 196);     // 25 ohm at 10 ohm per division
  SetSlot(1, -45.0f, 196, 0, 196);  // -45 degrees
  const plat::Image image = Paint();
  const int32_t yMagnitude = int32_t(kH - 20 - 25.0 * U() / 10.0);
  const int32_t yPhase = int32_t(20 + 9 * U() + 0.05 * U() * 45.0);
  for (int32_t i : {100, 400, 700}) {
    EXPECT_EQ(image.Pixel(Column(i), yMagnitude), plat::Rgb(0, 0, 196)) << i;
    EXPECT_EQ(image.Pixel(Column(i), yPhase), plat::Rgb(196, 0, 196)) << i;
  }
}

TEST_F(TsPlotTest, ValuesAboveTheScaleRunAlongTheTopAndLegendsSitBelowTheirTexts) {
  SetSlot(0, 500.0f, 0, 0, 196);   // above 18 S = 180 ohm
  SetSlot(3, -400.0f, 0, 150, 0);  // a phase beyond -180
  SetSlot(4, 30.0f, 200, 100, 0);
  const plat::Image image = Paint();
  EXPECT_EQ(image.Pixel(Column(300), 19), plat::Rgb(0, 0, 196));
  EXPECT_EQ(image.Pixel(Column(300), kH - 21), plat::Rgb(0, 150, 0));
  // Slot 0's text at 25, line at 30; slot 3's at 85/90; slot 4's at 105/110.
  for (auto [y, colour] : {std::pair{30, plat::Rgb(0, 0, 196)},
                           {90, plat::Rgb(0, 150, 0)},
                           {110, plat::Rgb(200, 100, 0)}}) {
    EXPECT_EQ(image.Pixel(kW - 35, y), colour) << y;
    EXPECT_EQ(image.Pixel(kW - 35, y - 1), kWhite) << y;
    EXPECT_EQ(image.Pixel(kW - 35, y + 1), kWhite) << y;
  }
  // Hidden slots draw no legend.
  EXPECT_EQ(image.Pixel(kW - 35, 50), kWhite);
}

TEST_F(TsPlotTest, ModelCurvesInTheirOwnPens) {
  SetSlot(kTsModelMagnitudeSlot, 50.0f, 1, 2, 3);  // the pen words are not used
  SetSlot(kTsModelPhaseSlot, 90.0f, 1, 2, 3);
  const plat::Image image = Paint();
  EXPECT_EQ(image.Pixel(Column(200), int32_t(kH - 20 - 50.0 * U() / 10.0)), plat::Rgb(164, 0, 0));
  EXPECT_EQ(image.Pixel(Column(201), int32_t(20 + 9 * U() - 0.05 * U() * 90.0)),
            plat::Rgb(0, 128, 0));
}

TEST_F(TsPlotTest, LabelsOfTheWidestAxis) {
  std::vector<std::string> texts;
  for (const TsAxisLabel& l : TsFrequencyLabels(0, 7, kW, kH)) texts.push_back(l.text);
  const std::vector<std::string> expected = {"1",   "2",   "3",   "4",   "5",   "6",   "8",   "10",
                                             "20",  "30",  "40",  "60",  "80",  "100", "200", "300",
                                             "400", "600", "1k",  "2k",  "3k",  "4k",  "6k",  "8k",
                                             "10k", "20k", "30k", "40k", "60k", "80k"};
  EXPECT_EQ(texts, expected);
}

// Painted, the labels of that axis keep a space of their font apart ("300400"
// read as one number on the desktop); the decades and "Hz" always stand.
TEST_F(TsPlotTest, PaintedLabelsKeepASpaceBetweenNeighbours) {
  FrequencyRangeCodes[0] = 0;
  FrequencyRangeCodes[1] = 7;
  std::vector<plat::Dc::TracedText> drawn;
  plat::Dc::TraceTexts(&drawn);
  Paint();
  plat::Dc::TraceTexts(nullptr);
  plat::Image probe(10, 10);
  auto dc = plat::MakeImageDc(probe);
  dc->SelectFont(SharedGdiObjects.FontHelv);
  const int32_t gap = std::max<int32_t>(3, dc->TextExtent(" ").cx);
  std::vector<plat::Dc::TracedText> row;
  for (const plat::Dc::TracedText& t : drawn)
    if (t.cell.top >= kH - 15 && t.cell.bottom <= kH && t.cell.left > 45)  // right of "deg"
      row.push_back(t);
  std::sort(row.begin(), row.end(),
            [](const auto& a, const auto& b) { return a.cell.left < b.cell.left; });
  ASSERT_GE(row.size(), 2u);
  for (size_t i = 1; i < row.size(); ++i)
    EXPECT_GE(row[i].cell.left - row[i - 1].cell.right, gap)
        << row[i - 1].text << " | " << row[i].text;
  std::vector<std::string> texts;
  for (const auto& t : row) texts.push_back(t.text);
  for (const char* kept : {"1", "10", "100", "1k", "10k", "Hz"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), kept), texts.end()) << kept;
  // Where there is room, the lines between the decades keep their labels.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "20"), texts.end());
}

TEST_F(TsPlotTest, ShadingFollowsTheDriversFlag) {
  ASSERT_NE(CurrentDriverRecord, nullptr);
  int32_t& flag = CurrentDriverRecord->measurement_page_texts.settings.switches[5];
  // 48 kHz over a 100-sample window: the columns below 480 Hz.
  const std::string width = MlsSettings.windowWidthText;
  CopyFieldText(MlsSettings.windowWidthText, "100");
  const int32_t x = int32_t(60 + 2 * (kW - 80) / 750.0);  // an even column below the limit
  flag = 0;
  EXPECT_NE(Paint().Pixel(x, 21), plat::Rgb(128, 128, 128));
  flag = 1;
  const plat::Image shaded = Paint();
  EXPECT_EQ(shaded.Pixel(x, 21), plat::Rgb(128, 128, 128));
  EXPECT_NE(shaded.Pixel(int32_t(60 + 3 * (kW - 80) / 750.0), 21), plat::Rgb(128, 128, 128));
  EXPECT_NE(shaded.Pixel(int32_t(60 + 600 * (kW - 80) / 750.0), 21), plat::Rgb(128, 128, 128));
  flag = 0;
  CopyFieldText(MlsSettings.windowWidthText, width);
}

// A refused impedance scale draws at the start-up 10 ohm per division: 30 ohm three divisions
// above the bottom line.
TEST_F(TsPlotTest, RefusedScaleTextDrawsTenOhmPerDivision) {
  for (const char* refused : {"0", "0.5", "-10", "nan", "1e300", "abc", "10x", ""}) {
    CopyFieldText(ScaleText(kScaleImpedance), 11, refused);
    EXPECT_EQ(TsImpedanceScale(), 10) << refused;
    SetSlot(0, 30.0f, 0, 0, 196);
    const plat::Image image = Paint();
    EXPECT_EQ(image.Pixel(Column(300), int32_t(kH - 20 - 3.0 * U())), plat::Rgb(0, 0, 196))
        << refused;
  }
}

}  // namespace
}  // namespace kv
