// The progress strip as its painters draw it: the background over the whole
// strip, the summary list in two columns with the best run again in dark
// red, the progress list down the left, a cleared strip in mode 1; and the
// painters reaching the methods through the program's hooks.
#include "dsp/screens/phase_fit_strip.h"

#include <gtest/gtest.h>

#include "app/testing/startup_fixture.h"
#include "dsp/solver/minimum_phase_state.h"
#include "platform/draw.h"
#include "store/global_store.h"

namespace kv {
namespace {

namespace phase_fit_strip_test {

constexpr int32_t kStripWidth = 420;
constexpr int32_t kStripHeight = 150;

// Pixels of `colour` inside [x0, x1) x [y0, y1).
int32_t CountColour(const plat::Image& image, plat::Colour colour, int32_t x0, int32_t y0,
                    int32_t x1, int32_t y1) {
  int32_t n = 0;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) n += image.Pixel(x, y) == colour ? 1 : 0;
  return n;
}

// Pixels that are neither the background nor white, i.e. ink.
int32_t CountInk(const plat::Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  int32_t n = 0;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) n += image.Pixel(x, y) != kPhaseStripBackground ? 1 : 0;
  return n;
}

}  // namespace phase_fit_strip_test

class PhaseFitStrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(AllocateGlobalBuffers(), 0); }
  static void TearDownTestSuite() { FreeGlobalBuffers(); }
  void SetUp() override {
    MinimumPhaseScreen = MinimumPhaseExtractionState{};
    for (int32_t r = 0; r < kMpRunCurves; ++r) {
      float* rec = TransferFunctionCurves[kMpFirstRunCurve + r] + kMpRunRecordWord;
      const float values[6] = {float(r), 55.0f, 100.0f + r, 12.0f, 10.0f, 0.005f * r - 0.05f};
      std::copy_n(values, 6, rec);
    }
  }
  plat::Image Draw(PhaseStripPainter painter, int32_t mode, int32_t best) {
    plat::Image image(phase_fit_strip_test::kStripWidth, phase_fit_strip_test::kStripHeight,
                      plat::Rgb(255, 255, 255));
    auto dc = plat::MakeImageDc(image);
    DrawPhaseStripLines(*dc, PhaseStripLines(painter, mode, best), true);
    dc.reset();
    return image;
  }
};

TEST_F(PhaseFitStrip, SummaryListsTwoColumnsAndTheBestRunInDarkRed) {
  using namespace phase_fit_strip_test;
  MinimumPhaseScreen.runCounter = 19;
  const std::vector<PhaseStripLine> lines =
      PhaseStripLines(PhaseStripPainter::FilterOrderSummary, 3, 12);
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0].text, "Run 0, Bin 55, Error 100.00, Del -0.050");
  EXPECT_EQ(lines[9].y, 13 * 9 + 2);
  EXPECT_EQ(lines[10].x, 205);
  EXPECT_EQ(lines[10].y, 2);
  EXPECT_EQ(lines[20].text, lines[12].text);
  EXPECT_TRUE(lines[20].darkRed);

  const plat::Image image = Draw(PhaseStripPainter::FilterOrderSummary, 3, 12);
  // The whole strip is filled; no white is left.
  EXPECT_EQ(CountColour(image, plat::Rgb(255, 255, 255), 0, 0, kStripWidth, kStripHeight), 0);
  // Dark red only in the band of run 12: right column, y = 13 x 12 - 128 = 28.
  EXPECT_GT(CountColour(image, kPhaseStripDarkRed, 205, 28, kStripWidth, 28 + 13), 10);
  EXPECT_EQ(CountColour(image, kPhaseStripDarkRed, 0, 0, 205, kStripHeight), 0);
  EXPECT_EQ(CountColour(image, kPhaseStripDarkRed, 205, 0, kStripWidth, 27), 0);
  // Black ink in both columns.
  EXPECT_GT(CountColour(image, plat::Rgb(0, 0, 0), 2, 2, 200, 130), 100);
  EXPECT_GT(CountColour(image, plat::Rgb(0, 0, 0), 205, 2, kStripWidth, 130), 100);
}

TEST_F(PhaseFitStrip, ProgressListsRunsDownTheLeftAndModeOneOnlyClears) {
  using namespace phase_fit_strip_test;
  MinimumPhaseScreen.runCounter = 2;
  const std::vector<PhaseStripLine> lines =
      PhaseStripLines(PhaseStripPainter::GainAngleProgress, 0, 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].text, "Run 2,  Bin 55,  Error 102.00,  Gain 12.00,  Angle 10.00,  Del -0.040");
  EXPECT_EQ(lines[2].y, 28);
  const plat::Image image = Draw(PhaseStripPainter::GainAngleProgress, 0, 0);
  EXPECT_GT(CountInk(image, 2, 2, kStripWidth, 3 * 13 + 2), 50);
  // Nothing where a fourth line would stand (the font's cell reaches below 13).
  EXPECT_EQ(CountInk(image, 0, 5 * 13 + 2, kStripWidth, kStripHeight), 0);
  // Mode 1: the background only.
  const plat::Image cleared = Draw(PhaseStripPainter::FilterOrderProgress, 1, 0);
  EXPECT_EQ(CountInk(cleared, 0, 0, kStripWidth, kStripHeight), 0);
  // The summary painters only clear in mode 0.
  EXPECT_TRUE(PhaseStripLines(PhaseStripPainter::GainAngleSummary, 0, 0).empty());
}

using PhaseFitStripProgram = testing::StartedProgram;

TEST_F(PhaseFitStripProgram, TheProgramHandsThePaintersToTheMethods) {
  PhaseMethodDisplayHooks = PhaseMethodDisplay{};
  Start();
  EXPECT_NE(PhaseMethodDisplayHooks.paint, nullptr);
  EXPECT_NE(PhaseMethodDisplayHooks.write, nullptr);
  EXPECT_NE(PhaseMethodDisplayHooks.repaintPlot, nullptr);
  // Without a strip they draw nothing and do not fail.
  PhaseMethodDisplayHooks.paint(nullptr, PhaseStripPainter::FilterOrderProgress, 0, 0);
  PhaseMethodDisplayHooks.write(nullptr, {PhaseStripLine{"x", 2, 10}}, true);
  PhaseMethodDisplayHooks.repaintPlot(nullptr);
}

}  // namespace
}  // namespace kv
