// The "Digital Filter Design" plot offscreen: the frequency labels of the range, the grid rows,
// the level and phase rows of the curves, hidden curves, pen styles and scale texts that are
// no number; and the path from the design solve through the opened window to the curves in its
// picture.
#include "dsp/screens/digital_filter_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/schematic/tests/reference_circuits.h"
#include "dsp/solver/digital_filter_solve.h"
#include "dsp/screens/tests/design_plot_test_support.h"
#include "platform/clipboard.h"
#include "platform/testing/text_fit.h"
#include "records/record_text.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/digital_filter_settings.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr plat::Colour kWhiteInk = plat::Rgb(255, 255, 255);
constexpr plat::Colour kGridGreen = plat::Rgb(0, 128, 0);
constexpr plat::Colour kDarkRed = plat::Rgb(192, 0, 0);

plat::Colour CurvePenColour(int32_t curve) {
  const PenEntry& p = CurvePenEntry(curve);
  return plat::Rgb(uint32_t(p.red), uint32_t(p.green), uint32_t(p.blue));
}

using design_plot_test::Column;
using design_plot_test::LabelDrop;

class DigitalFilterPlot : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    plat::ClearMessageBoxRecord();
    for (int32_t c = 0; c < 25; c++) std::fill_n(DigitalFilterCurves[c], 758, 0.0f);
    CopyFieldText(ScaleText(kScaleSplCentre), 11, "90");
    CopyFieldText(ScaleText(kScaleSplResolution), 11, "5");
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
  }

  // One curve of `value` everywhere, shown, with pen words of curve pen `pen`.
  static void SetCurve(int32_t c, float value, float visible = 1.0f) {
    std::fill_n(DigitalFilterCurves[c], kGridPoints, value);
    DigitalFilterCurves[c][kCurveVisibleWord] = visible;
    const PenEntry& p = CurvePenEntry(c < 5 ? c : 0);
    float* words = DigitalFilterCurves[c] + kCurvePenWords;
    words[0] = float(p.red);
    words[1] = float(p.green);
    words[2] = float(p.blue);
    words[3] = 1.0f;
    words[4] = 1.0f;
  }

  // The opened window painted with its texts traced; its client size in w and h.
  plat::Image PaintWindow(std::vector<plat::Dc::TracedText>* texts, int32_t& w, int32_t& h) {
    if (WindowHandle(kWinDigitalFilterDesign) == nullptr) CreateDigitalFilterDesignWindow();
    const plat::Hwnd window = WindowHandle(kWinDigitalFilterDesign);
    EXPECT_NE(window, nullptr);
    plat::PumpMessages();
    w = ChildClientSize[kWinDigitalFilterDesign].width;
    h = ChildClientSize[kWinDigitalFilterDesign].height;
    plat::Dc::TraceTexts(texts);
    plat::InvalidateWindow(window);
    plat::UpdateWindow(window);
    plat::PumpMessages();
    plat::Dc::TraceTexts(nullptr);
    return plat::CaptureClientArea(window);
  }

  plat::Image Paint(int32_t w, int32_t h, std::vector<plat::Dc::TracedText>* texts = nullptr) {
    ChildClientSize[kWinDigitalFilterDesign] = {w, h};
    plat::Image image(w, h, kWhiteInk);
    plat::Dc::TraceTexts(texts);
    auto dc = plat::MakeImageDc(image);
    EXPECT_EQ(PaintDigitalFilterPlot(*dc), 0);
    dc.reset();
    plat::Dc::TraceTexts(nullptr);
    return image;
  }
};

// 20 Hz to 20 kHz: the labels of the 1-2-3-4-6-8 steps from the start, none at the stop, each
// one pixel left of its line at x = 60 + (W - 80) log10(f / 20) / 3; "Hz" at (W - 20, H - 15).
TEST_F(DigitalFilterPlot, FrequencyLabelsRunFromTheStartBelowTheStop) {
  std::vector<plat::Dc::TracedText> texts;
  int32_t w = 0, h = 0;
  PaintWindow(&texts, w, h);
  std::vector<std::string> labels;
  bool hz = false;
  for (const auto& t : texts) {
    if (t.cell.top != h - 15 + LabelDrop()) continue;
    if (t.text == "Hz") {
      hz = t.cell.left == w - 20;
      continue;
    }
    if (t.text == "dB" || t.text == "deg") continue;
    labels.push_back(t.text);
    if (t.text == "1k") {
      EXPECT_NEAR(t.cell.left, int32_t(60 + (w - 80) * std::log10(50.0) / 3) - 1, 1);
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"20", "30", "40", "60", "80", "100", "200", "300",
                                              "400", "600", "1k", "2k", "3k", "4k", "6k", "8k",
                                              "10k"}));
  EXPECT_TRUE(hz);
  EXPECT_NEAR(FrequencyGrid[749], 20000.0f, 0.5f) << "painting rebuilds the grid for the range";
  EXPECT_NEAR(FrequencyGridColumns[374], Column(374, w), 1);
}

// A window 200 pixels high: d = 160 / 18 = 8.89, dotted rows at 28, 37, 46, ...
TEST_F(DigitalFilterPlot, GridRowsOfAShortWindow) {
  const plat::Image image = Paint(800, 200);
  for (int32_t y : {28, 37, 46, 55, 171}) {
    EXPECT_EQ(image.Pixel(70, y), kGridGreen) << y;
    EXPECT_NE(image.Pixel(71, y), kGridGreen) << y << " dotted";
    EXPECT_NE(image.Pixel(70, y + 1), kGridGreen) << y;
  }
  EXPECT_EQ(image.Pixel(300, 100), kDarkRed) << "the 0-degree line on row 9: 20 + 80";
}

// With "90" / "5" and H = 400 (d = 20): the row labelled "90" (grid line 7, y = 160) carries
// 0 dB, -120 dB is held at H - 21; 90 degrees lies at 20 + 9d - 90 d / 20 = 110; a system level
// of -6 dB at 20 + 7d + 6 d / 5 = 184.
TEST_F(DigitalFilterPlot, LevelAndPhaseRowsOfTheCurves) {
  SetCurve(0, 0.0f);
  std::fill_n(DigitalFilterCurves[0] + 400, 350, -120.0f);
  SetCurve(5, 90.0f);
  SetCurve(kSystemLevelCurve, -6.0f);
  const plat::Image image = Paint(800, 400);
  std::vector<plat::Dc::TracedText> texts;
  int32_t w = 0, h = 0;
  PaintWindow(&texts, w, h);
  bool ninety = false;
  for (const auto& t : texts)
    if (t.text == "90" && t.cell.left == 3)
      ninety = t.cell.top == int32_t(7.0f * float(h - 40) / 18.0f + 10.0f) + LabelDrop();
  EXPECT_TRUE(ninety) << "the level label of grid line 7";
  EXPECT_EQ(image.Pixel(Column(200, 800), 160), CurvePenColour(0));
  EXPECT_EQ(image.Pixel(Column(600, 800), 379), CurvePenColour(0));
  EXPECT_EQ(image.Pixel(Column(300, 800), 110), kGridGreen);
  EXPECT_EQ(image.Pixel(Column(300, 800), 184), kDarkRed);
  EXPECT_NE(image.Pixel(Column(749, 800) + 1, 379), CurvePenColour(0));
}

// The margin of the opened window read back at ordinary and extreme scales (the plot takes a
// centre of -200..200 dB and 1..100 dB per division): on each of the 19 rows a level label, the
// level of its grid line hand-computed as C + (7 - i) step and written whole with the decimals
// the scale needs, and right of it the phase label 180 - 20 i; the level clear of the phase
// column, the phase column clear of the frame, all inside the window.
TEST_F(DigitalFilterPlot, MarginLabelsShowTheLevelOfEveryGridLineInTheirOwnColumns) {
  struct Case {
    const char *centre, *resolution;
    double origin, step;  // grid line 0's level and the step down per line, by hand
    int32_t decimals;
    const char *top, *bottom;
  };
  const Case cases[] = {
      {"90", "5", 125.0, 5.0, 0, "125", "35"},
      {"-200", "100", 500.0, 100.0, 0, "500", "-1300"},
      {"200", "100", 900.0, 100.0, 0, "900", "-900"},
      {"-199.999", "99.999", 499.994, 99.999, 3, "499.994", "-1299.988"},
      {"199.999", "99.999", 899.992, 99.999, 3, "899.992", "-899.990"},
      {"90", "1.125", 97.875, 1.125, 3, "97.875", "77.625"},
      {"-0.5", "1", 6.5, 1.0, 1, "6.5", "-11.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "\"" << c.centre << "\" \"" << c.resolution << "\"");
    CopyFieldText(ScaleText(kScaleSplCentre), 11, c.centre);
    CopyFieldText(ScaleText(kScaleSplResolution), 11, c.resolution);
    std::vector<plat::Dc::TracedText> texts;
    int32_t w = 0, h = 0;
    PaintWindow(&texts, w, h);
    // Left of the frame and above the frequency labels: two labels a row.
    std::vector<plat::Dc::TracedText> margin;
    for (const auto& t : texts)
      if (t.cell.left < 59 && t.cell.top < h - 15 + LabelDrop()) margin.push_back(t);
    std::sort(margin.begin(), margin.end(), [](const auto& a, const auto& b) {
      return a.cell.top != b.cell.top ? a.cell.top < b.cell.top : a.cell.left < b.cell.left;
    });
    ASSERT_EQ(margin.size(), 38u);
    const double d = double(h - 40) / 18.0;
    EXPECT_EQ(margin.front().text, c.top);
    EXPECT_EQ(margin[36].text, c.bottom);
    for (int32_t i = 0; i <= 18; ++i) {
      const plat::Dc::TracedText& level = margin[2 * i];
      const plat::Dc::TracedText& phase = margin[2 * i + 1];
      EXPECT_EQ(level.cell.top, phase.cell.top);
      EXPECT_EQ(level.cell.top - LabelDrop(), int32_t(10.0 + i * d)) << i;
      char* end = nullptr;
      const double read = std::strtod(level.text.c_str(), &end);
      EXPECT_EQ(*end, '\0') << level.text;
      EXPECT_NEAR(read, c.origin - i * c.step, 0.5 * std::pow(10.0, -c.decimals) + 1e-9) << i;
      const size_t point = level.text.find('.');
      EXPECT_EQ(point == std::string::npos ? 0 : int32_t(level.text.size() - point - 1),
                c.decimals)
          << level.text;
      EXPECT_EQ(phase.text, std::to_string(180 - 20 * i));
      EXPECT_EQ(level.cell.left, 3) << level.text;
      EXPECT_LE(level.cell.right + plat::text_fit::kTextGap, phase.cell.left) << level.text;
      EXPECT_LE(phase.cell.right, 58) << phase.text;
    }
    plat::text_fit::ExpectTextsFit(WindowHandle(kWinDigitalFilterDesign), c.centre);
  }
}

// A visible flag of 0.5 is not 1: nothing drawn. A pen style word of 7 draws solid, 2 dotted.
TEST_F(DigitalFilterPlot, VisibleFlagAndPenStyle) {
  SetCurve(0, 0.0f, 0.5f);
  plat::Image image = Paint(800, 400);
  for (int32_t x = Column(10, 800); x < Column(700, 800); x++)
    ASSERT_NE(image.Pixel(x, 160), CurvePenColour(0)) << x;
  struct Style {
    float word;
    bool solid;
  };
  for (const Style s : {Style{7.0f, true}, Style{-1.0f, true}, Style{2.0f, false}}) {
    SetCurve(0, 0.0f);
    DigitalFilterCurves[0][kCurvePenWords + 4] = s.word;
    image = Paint(800, 400);
    int32_t gaps = 0;
    for (int32_t x = Column(100, 800); x < Column(400, 800); x++)
      gaps += image.Pixel(x, 160) != CurvePenColour(0);
    EXPECT_EQ(gaps == 0, s.solid) << s.word << " gaps " << gaps;
  }
}

// The level scale as the scale texts give it: a text the check refuses (no number, not finite,
// more than one, a number with more after it, outside 1-100 dB) draws at the row's start-up 5
// dB per division; an accepted 2.5 at 2.5, not cut to 2. On a 400-pixel plot a division is
// (400 - 40) / 18 = 20 pixels: -3 dB lies 3 x 20 / resolution below row 7 (y 160), and the top
// label reads 90 + 7 x resolution. A refused centre draws at its start-up 90 dB.
TEST_F(DigitalFilterPlot, ScaleTextsAreReadWholeAndARefusedOneDrawsAtItsStartUpValue) {
  struct Case {
    const char* centre;
    const char* resolution;
    double want;
    int32_t row;      // of -3 dB
    const char* top;  // label of row 0
  };
  const Case cases[] = {
      {"90", "abc", 5.0, 172, "125"},   {"90", "nan", 5.0, 172, "125"},
      {"90", "1e300", 5.0, 172, "125"}, {"90", "0.5", 5.0, 172, "125"},
      {"90", "101", 5.0, 172, "125"},   {"90", "2 3", 5.0, 172, "125"},
      {"90", "1x", 5.0, 172, "125"},    {"90", "", 5.0, 172, "125"},
      {"90", "2.5", 2.5, 184, "107.5"},   {"90", "1", 1.0, 220, "97"},
      {"90", "100", 100.0, 160, "790"}, {"inf", "5", 5.0, 172, "125"},
      {"300", "5", 5.0, 172, "125"},    {"-200", "5", 5.0, 172, "-165"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "\"" << c.centre << "\" \"" << c.resolution << "\"");
    CopyFieldText(ScaleText(kScaleSplCentre), 11, c.centre);
    CopyFieldText(ScaleText(kScaleSplResolution), 11, c.resolution);
    EXPECT_EQ(CurrentDigitalFilterScale().resolution, c.want);
    SetCurve(0, -3.0f);
    const plat::Image image = Paint(800, 400);
    EXPECT_EQ(image.Pixel(Column(300, 800), c.row), CurvePenColour(0));
    std::vector<plat::Dc::TracedText> texts;
    int32_t w = 0, h = 0;
    PaintWindow(&texts, w, h);
    std::string top;
    for (const auto& t : texts)
      if (t.cell.left == 3 && t.cell.top == 10 + LabelDrop()) top = t.text;
    EXPECT_EQ(top, c.top);
  }
}

using solver_test::CircuitPart;
const std::vector<CircuitPart> kPlotTwoWay = {
    {15, -1, 1}, {5, 1, 2, {{0, 0.01f}, {1, 0.9f}}}, {3, 2, 0, {{2, 7.0f}}}, {14, 2, 0},
    {4, 1, 3, {{2, 7.0f}}}, {5, 3, 0, {{0, 0.01f}, {1, 0.9f}}}, {14, 3, 0}, {18, 0, -1}};
const solver_test::DriverModel kPlotFlatDriver{8.0, 0.0};

// The 2-way above in the schematic, drivers 1 and 2 on links 1 and 2, at the rate of
// `rateIndex`.
void PlaceTwoWay(int32_t rateIndex) {
  ClearCad();
  CadNodeCount = 0;
  solver_test::PlaceParts(kPlotTwoWay);
  for (int32_t t = 0; t < kCadTraceSlots; t++) SystemDriverSlots.on_flags[t] = 0;
  solver_test::SetTrace(0, "2");
  solver_test::SetTrace(1, "3");
  solver_test::FillDriverCurves(*CurrentDriverRecord, kPlotFlatDriver);
  ResetDigitalFilterSettings();
  SetStreamSampleRateIndex(rateIndex);
  DriverOutputLink[0] = 1.0f;
  DriverOutputLink[1] = 2.0f;
}

// The design solve of a 2-way into the opened window: both drivers' levels are drawn on the rows
// the mapping gives for the network's own levels at the grid points.
TEST_F(DigitalFilterPlot, DesignSolveShowsInTheWindow) {
  const std::vector<CircuitPart>& two_way = kPlotTwoWay;
  const solver_test::DriverModel& flat = kPlotFlatDriver;
  PlaceTwoWay(5);

  CreateDigitalFilterDesignWindow();
  const plat::Hwnd window = WindowHandle(kWinDigitalFilterDesign);
  ASSERT_NE(window, nullptr);
  plat::PumpMessages();
  const int32_t w = ChildClientSize[kWinDigitalFilterDesign].width;
  const int32_t h = ChildClientSize[kWinDigitalFilterDesign].height;
  ASSERT_GT(w, 200);
  ASSERT_GT(h, 100);
  ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], w);
  ASSERT_EQ(SolveDigitalFilterNetwork(nullptr, window), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  DigitalFilterCurves[0][kCurveVisibleWord] = 1.0f;
  DigitalFilterCurves[1][kCurveVisibleWord] = 1.0f;
  plat::InvalidateWindow(window);
  plat::UpdateWindow(window);
  plat::PumpMessages();
  const plat::Image picture = plat::CaptureClientArea(window);
  const float d = float(h - 40) / 18.0f;
  for (int32_t driver = 0; driver < 2; driver++) {
    for (int32_t i : {200, 400, 600}) {
      // A grid point shows the bin whose band [k df, (k + 1) df) holds it: the network at k df.
      const double df = 48000.0 / 8192.0;
      const double f = std::floor(FrequencyGrid[i] / df) * df;
      const double level = solver_test::Db(
          solver_test::ReferenceOf(two_way, f, flat, 0.001).Solve()[driver == 0 ? 2 : 3]);
      if (level < -60.0) continue;
      const int32_t x = Column(i, w);
      const int32_t y = int32_t(20.0f + 7.0f * d - float(level) * d / 5.0f);
      bool found = false;
      for (int32_t dy = -1; dy <= 1; dy++)
        found = found || picture.Pixel(x, y + dy) == CurvePenColour(driver);
      EXPECT_TRUE(found) << "driver " << driver + 1 << " at " << f << " Hz, row " << y;
    }
  }
}

// On a range up to 100 kHz the grid runs past the last bin the design solves (17407, at
// 17408 fs / 8192 = 93.7 kHz at 44.1 kHz and 102 kHz at 48 kHz): curves that held other values
// before the solve end at the last grid point below 17408 df, as found here from the grid and
// the rate; up to there they are drawn.
TEST_F(DigitalFilterPlot, DesignCurvesEndAtTheLastSolvedBin) {
  struct Rate {
    int32_t index;
    double hz;
  };
  for (const Rate rate : {Rate{4, 44100.0}, Rate{5, 48000.0}}) {
    SCOPED_TRACE(rate.hz);
    PlaceTwoWay(rate.index);
    ASSERT_EQ(StreamSampleRateHz(), float(rate.hz));
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 7;  // 100 kHz
    for (int32_t c = 0; c < 10; c++) SetCurve(c, 20.0f, c == 0 ? 1.0f : 0.0f);
    const int32_t w = 800, h = 400;
    ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], w);
    ASSERT_EQ(SolveDigitalFilterNetwork(nullptr, nullptr), 0);
    const double top = 17408.0 * rate.hz / 8192.0;
    int32_t last = 748;
    while (last > 0 && !(double(FrequencyGrid[last]) < top)) last--;
    EXPECT_EQ(DesignCurvePoints(), last + 1);
    DigitalFilterCurves[0][kCurveVisibleWord] = 1.0f;
    const plat::Image image = Paint(w, h);
    const plat::Colour pen = CurvePenColour(0);
    const auto drawnIn = [&](int32_t x) {
      for (int32_t y = 19; y <= h - 21; y++)
        if (image.Pixel(x, y) == pen) return true;
      return false;
    };
    for (int32_t x = Column(last, w) + 2; x < w - 20; x++)
      ASSERT_FALSE(drawnIn(x)) << "column " << x << " lies above the last solved bin";
    EXPECT_TRUE(drawnIn(Column(last - 1, w)));
    EXPECT_TRUE(drawnIn(Column(last / 2, w)));
  }
}

}  // namespace
}  // namespace kv
