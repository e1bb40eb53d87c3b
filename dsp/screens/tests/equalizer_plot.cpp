// The "Digital Equalizer Design" plot offscreen: the frequency labels through the stop, the rows
// and pens of every group of curves, the visible flag and the slots that are never drawn, the
// EQ curves' own pen words; and the path from the design solve through the opened window to
// the curves in its picture.
#include "dsp/screens/equalizer_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/schematic/tests/reference_circuits.h"
#include "dsp/solver/equalizer_solve.h"
#include "dsp/screens/tests/design_plot_test_support.h"
#include "platform/clipboard.h"
#include "platform/testing/text_fit.h"
#include "records/record_text.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/digital_filter_settings.h"
#include "store/equalizer_settings.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::equalizer_plot_test {
namespace {

constexpr plat::Colour kEqPlotWhite = plat::Rgb(255, 255, 255);

class EqualizerPlot : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    plat::ClearMessageBoxRecord();
    for (int32_t c = 0; c < kEqualizerCurveCount; c++)
      std::fill_n(EqualizerCurves[c], kEqualizerCurveWords, 0.0f);
    CopyFieldText(ScaleText(kScaleSplCentre), 11, "90");
    CopyFieldText(ScaleText(kScaleSplResolution), 11, "5");
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
  }

  static void SetCurve(int32_t slot, float value, float visible = 1.0f) {
    std::fill_n(EqualizerCurves[slot], kGridPoints, value);
    EqualizerCurves[slot][kEqualizerVisibleWord] = visible;
  }

  plat::Image Paint(int32_t w, int32_t h) {
    ChildClientSize[kWinDigitalEqualizerDesign] = {w, h};
    plat::Image image(w, h, kEqPlotWhite);
    auto dc = plat::MakeImageDc(image);
    EXPECT_EQ(DrawEqSplPhasePlot(*dc), 0);
    dc.reset();
    return image;
  }

  // The window opened (if it is not) and painted through its class; its client size.
  static plat::Hwnd OpenWindow(int32_t& w, int32_t& h) {
    if (WindowHandle(kWinDigitalEqualizerDesign) == nullptr) CreateDigitalEqualizerDesignWindow();
    const plat::Hwnd window = WindowHandle(kWinDigitalEqualizerDesign);
    EXPECT_NE(window, nullptr);
    plat::PumpMessages();
    w = ChildClientSize[kWinDigitalEqualizerDesign].width;
    h = ChildClientSize[kWinDigitalEqualizerDesign].height;
    return window;
  }

  static plat::Image Repaint(plat::Hwnd window,
                             std::vector<plat::Dc::TracedText>* texts = nullptr) {
    plat::Dc::TraceTexts(texts);
    plat::InvalidateWindow(window);
    plat::UpdateWindow(window);
    plat::PumpMessages();
    plat::Dc::TraceTexts(nullptr);
    return plat::CaptureClientArea(window);
  }
};

// 20 Hz to 20 kHz through the window's own painter: the labels of the 1-2-3-4-6-8 steps and the
// stop itself, "20k", at x = 60 + (W - 80) log10(f / 20) / 3 less one pixel.
TEST_F(EqualizerPlot, FrequencyLabelsEndWithTheStop) {
  int32_t w = 0, h = 0;
  const plat::Hwnd window = OpenWindow(w, h);
  std::vector<plat::Dc::TracedText> texts;
  Repaint(window, &texts);
  std::vector<std::string> labels;
  for (const auto& t : texts) {
    if (t.cell.top != h - 15 + design_plot_test::LabelDrop()) continue;
    if (t.text == "Hz" || t.text == "dB" || t.text == "deg") continue;
    labels.push_back(t.text);
    if (t.text == "20k") {
      EXPECT_NEAR(t.cell.left, w - 20 - 1, 1);
    }
  }
  EXPECT_EQ(labels,
            (std::vector<std::string>{"20", "30", "40", "60", "80", "100", "200", "300", "400",
                                      "600", "1k", "2k", "3k", "4k", "6k", "8k", "10k", "20k"}));
  EXPECT_NEAR(FrequencyGrid[749], 20000.0f, 0.5f) << "painting rebuilds the grid for the range";
}

// H = 400, d = 20, "5" dB per division. Level curves put 0 dB on line 7 (y = 160) and -15 dB at
// 160 + 3d = 220; phase curves +180 degrees at y = 20 and -90 at 20 + 9d + 90 d / 20 = 290.
// Each group in its pen; a 2-pixel pen covers the row below as well.
struct EqRowCase {
  int32_t slot;
  float value;
  int32_t y;
  plat::Colour colour;
  int32_t width;
};

TEST_F(EqualizerPlot, EveryGroupOnItsScaleInItsPen) {
  const EqRowCase cases[] = {
      {0, 0.0f, 160, plat::Rgb(0, 0, 192), 2},    {4, -15.0f, 220, plat::Rgb(0, 0, 192), 2},
      {5, 180.0f, 20, plat::Rgb(192, 0, 0), 1},   {9, -90.0f, 290, plat::Rgb(192, 0, 0), 1},
      {15, 0.0f, 160, plat::Rgb(0, 0, 0), 1},     {19, -15.0f, 220, plat::Rgb(0, 0, 0), 1},
      {20, -90.0f, 290, plat::Rgb(0, 128, 0), 1}, {24, 180.0f, 20, plat::Rgb(0, 128, 0), 1},
      {25, -15.0f, 220, plat::Rgb(192, 0, 0), 1}, {26, -90.0f, 290, plat::Rgb(0, 128, 0), 1},
      {27, 0.0f, 160, plat::Rgb(0, 164, 0), 2},   {31, -15.0f, 220, plat::Rgb(0, 164, 0), 2},
  };
  for (const EqRowCase& c : cases) {
    for (int32_t s = 0; s < kEqualizerCurveCount; s++)
      EqualizerCurves[s][kEqualizerVisibleWord] = 0;
    SetCurve(c.slot, c.value);
    const plat::Image image = Paint(800, 400);
    const int32_t x = design_plot_test::Column(160, 800);  // between the 80 and 100 Hz grid lines
    EXPECT_EQ(image.Pixel(x, c.y), c.colour) << "slot " << c.slot;
    int32_t covered = 0;
    for (int32_t dy = -2; dy <= 2; dy++) covered += image.Pixel(x, c.y + dy) == c.colour;
    EXPECT_EQ(covered, c.width) << "slot " << c.slot;
  }
}

// A visible flag of 0.5 is not 1, and slots 32..34 are never drawn: the picture is the bare frame.
TEST_F(EqualizerPlot, HalfFlagsAndTheLastThreeSlotsDrawNothing) {
  const plat::Image bare = Paint(800, 400);
  SetCurve(0, 0.0f, 0.5f);
  SetCurve(25, -10.0f, 0.5f);
  for (int32_t s = 32; s < kEqualizerCurveCount; s++) SetCurve(s, 0.0f);
  const plat::Image flagged = Paint(800, 400);
  for (int32_t y = 0; y < 400; y++)
    for (int32_t x = 0; x < 800; x++)
      ASSERT_EQ(flagged.Pixel(x, y), bare.Pixel(x, y)) << x << "," << y;
}

// Curve 12 draws in its own pen words: their colour and width (3 pixels), and at 1 pixel their
// style: a word outside 0..3 solid, 2 dotted.
TEST_F(EqualizerPlot, EqCurvesTakeTheirOwnPenWords) {
  const plat::Colour own = plat::Rgb(10, 200, 30);
  auto set_pen = [](float width, float style) {
    SetCurve(12, 0.0f);
    float* pen = EqualizerCurves[12] + kEqualizerPenWords;
    pen[0] = 10.0f;
    pen[1] = 200.0f;
    pen[2] = 30.0f;
    pen[3] = width;
    pen[4] = style;
  };
  set_pen(3.0f, 1.0f);
  plat::Image image = Paint(800, 400);
  int32_t covered = 0;
  for (int32_t dy = -3; dy <= 3; dy++)
    covered += image.Pixel(design_plot_test::Column(300, 800), 160 + dy) == own;
  EXPECT_EQ(covered, 3);
  struct StyleCase {
    float word;
    bool solid;
  };
  for (const StyleCase s : {StyleCase{1.0f, true}, StyleCase{9.0f, true}, StyleCase{-2.0f, true},
                            StyleCase{2.0f, false}}) {
    set_pen(1.0f, s.word);
    image = Paint(800, 400);
    int32_t gaps = 0;
    for (int32_t x = design_plot_test::Column(100, 800); x < design_plot_test::Column(400, 800);
         x++)
      gaps += image.Pixel(x, 160) != own;
    EXPECT_EQ(gaps == 0, s.solid) << s.word << " gaps " << gaps;
  }
}

// The design solve into the opened window: a 60 Hz high-pass driver behind a plain wire. The
// equalized driver lies on 0 dB (the wire's 8 / 8.001) and the EQ curve at the inverse of the
// high-pass, -20 log10 |H(f)|, at the rows the mapping gives.
TEST_F(EqualizerPlot, DesignSolveShowsInTheWindow) {
  using solver_test::Cd;
  ClearCad();
  CadNodeCount = 0;
  solver_test::PlaceParts({{15, -1, 1}, {14, 1, 0}, {18, 0, -1}});
  for (int32_t t = 0; t < kCadTraceSlots; t++) {
    SystemDriverSlots.on_flags[t] = 0;
    SystemDriverSlots.driver_kinds[t] = 0;
  }
  solver_test::SetTrace(0, "1");
  CopyFieldText(FilterLoadText, "8.0");
  ResetEqualizerSettings();
  EqualizerSettings.low_pass_slope[0] = 0.0f;
  SetStreamSampleRateIndex(5);

  int32_t w = 0, h = 0;
  const plat::Hwnd window = OpenWindow(w, h);
  ASSERT_GT(w, 200);
  ASSERT_GT(h, 100);
  ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], w);
  auto high_pass = [](double f) {
    const Cd s(0.0, f / 60.0);
    return s * s / (s * s + s / 0.7 + 1.0);
  };
  DriverRecord& driver = *CurrentDriverRecord;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const Cd v = high_pass(FrequencyGrid[i]);
    driver.curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(v)));
    driver.curves.spl_real[i] = float(v.real());
    driver.curves.spl_imag[i] = float(v.imag());
  }
  CopyFieldText(driver.parameters.efficiency, "90.0");
  ASSERT_EQ(SolveEqualizerNetwork(), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EqualizerCurves[0][kEqualizerVisibleWord] = 1.0f;
  EqualizerCurves[10][kEqualizerVisibleWord] = 1.0f;
  const plat::Image picture = Repaint(window);
  const float d = float(h - 40) / 18.0f;
  const PenEntry& pen = CurvePenEntry(0);
  const plat::Colour eq_colour =
      plat::Rgb(uint32_t(pen.red), uint32_t(pen.green), uint32_t(pen.blue));
  auto near_row = [&](int32_t x, int32_t y, plat::Colour c) {
    for (int32_t dy = -1; dy <= 1; dy++)
      if (picture.Pixel(x, y + dy) == c) return true;
    return false;
  };
  for (int32_t i : {150, 300, 450, 600}) {
    const int32_t x = design_plot_test::Column(i, w);
    EXPECT_TRUE(near_row(x, int32_t(20.0f + 7.0f * d), plat::Rgb(0, 0, 192))) << "point " << i;
    const double eq = -20.0 * std::log10(std::abs(high_pass(FrequencyGrid[i])));
    EXPECT_TRUE(near_row(x, int32_t(20.0f + 7.0f * d - float(eq) * d / 5.0f), eq_colour))
        << "point " << i << " EQ " << eq << " dB";
  }
}

}  // namespace
}  // namespace kv::equalizer_plot_test
