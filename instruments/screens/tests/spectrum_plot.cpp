// The analyser's plot as the screen paints it: the label lists of two ranges at the columns of
// the log axis, the texts inside the plot and clear of each other, and the window preview's
// polyline.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "instruments/screens/tests/spectrum_analyser_fixture.h"
#include "platform/draw_trace.h"
#include "platform/testing/text_fit.h"

namespace kv {
namespace {

using testing::SpectrumAnalyserTest;

std::pair<int32_t, int32_t> PlotXY(const plat::Point& p) {
  return {p.x, p.y};
}

TEST_F(SpectrumAnalyserTest, PlotLabelsOfTwoRangesStandOnTheirColumnsAndFit) {
  const struct {
    const char* name;
    int32_t startCode, stopCode;
    std::vector<std::string> labels;
  } cases[] = {
      {"20 Hz..20 kHz", 4, 5, {"20", "30", "40", "60", "80", "100", "200", "300", "400", "600", "1k", "2k", "3k", "4k", "6k", "8k", "10k", "20k"}},
      {"2 Hz..500 Hz", 1, 0, {"3", "4", "5", "6", "8", "10", "20", "30", "40", "60", "80", "100", "200", "300", "400"}},
  };
  OpenAnalyser();
  const plat::Hwnd plot = SpectrumScreen.stream.plotArea;
  const plat::Rect bounds = plat::GetClientRect(plot);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrequencyRangeCodes[0] = c.startCode;
    FrequencyRangeCodes[1] = c.stopCode;
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    DrawSpectrumPlot(plot);
    plat::Dc::TraceTexts(nullptr);
    const double fmin = RangeStartHz(c.startCode), fmax = RangeStopHz(c.stopCode);
    const double s = 750 / std::log10(fmax / fmin), p = 40 - std::log10(fmin) * s;
    std::vector<std::string> labels;
    for (const auto& t : texts) {
      if (t.cell.top < 430 || t.text == "Hz" || t.text == "dB") continue;
      labels.push_back(t.text);
      // The label's value from its text, and its column on the axis.
      const double f = std::stod(t.text) * (t.text.back() == 'k' ? 1000 : 1);
      EXPECT_EQ(t.cell.left, int32_t(std::log10(f) * s + p - 1)) << t.text;
    }
    EXPECT_EQ(labels, c.labels);
    // The axis the analyser computes on: from the range start, 750 points.
    EXPECT_FLOAT_EQ(SpectrumGrid[0], float(fmin));
    EXPECT_NEAR(SpectrumGrid[749], fmin * std::pow(fmax / fmin, 749.0 / 750), fmin * 1e-4);
    plat::text_fit::ExpectTextsFit(dialog_, c.name, &bounds);
  }
}

TEST_F(SpectrumAnalyserTest, WindowPreviewDrawsTheChosenWindowFromItsCorner) {
  OpenAnalyser();
  std::vector<plat::TracedPath> paths;
  plat::TracePaths(&paths);
  ASSERT_TRUE(plat::SelectRow(dialog_, kAnalyserWindowList, 1));  // "Hanning"
  plat::TracePaths(nullptr);
  const auto preview = std::find_if(paths.begin(), paths.end(),
                                    [](const plat::TracedPath& p) { return p.points.size() == 16384 + 3; });
  ASSERT_NE(preview, paths.end());
  const std::vector<plat::Point>& pts = preview->points;
  EXPECT_EQ(PlotXY(pts[0]), PlotXY(plat::Point{2, 90}));
  for (const int32_t i : {0, 1000, 4096, 8192, 12000, 16383}) {
    const double w = 1 - std::cos(2 * kPi * i / 16384);
    EXPECT_EQ(PlotXY(pts[size_t(i + 1)]), PlotXY(plat::Point{2 + 110 * i / 16384, int32_t(90 - 30 * w)})) << i;
  }
  // The two points past the window's end read 0.
  EXPECT_EQ(PlotXY(pts[16385]), PlotXY(plat::Point{2 + 110, 90}));
  EXPECT_EQ(PlotXY(pts[16386]), PlotXY(plat::Point{2 + 110 * 16385 / 16384, 90}));
}

}  // namespace
}  // namespace kv
