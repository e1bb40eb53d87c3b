// The "System CAD Optimizer" picture in an 830 x 400 image (w = 750, so grid point i lies on
// column 61 + i; d = 20 pixels a division): the system's own slots on the rows of their scales
// (SPL re 90 dB, |Zin|, the phase difference at 20 degrees a division with 0 on the ninth),
// values off the scale on the edge rows, the phase range and its +-5 degree band read from the
// phase target text at every paint, and the phase column of labels.
#include "system/screens/system_optimizer_plot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "system/screens/tests/system_test_support.h"
#include "system/solver/system_optimizer_settings.h"

namespace kv::system_test {
namespace system_optimizer_plot_test {

constexpr int32_t kSysPlotW = 830;
constexpr int32_t kSysPlotH = 400;
constexpr plat::Colour kSysPlotBandBlue = plat::Rgb(0, 0, 164);
constexpr plat::Colour kSysPlotNavy = plat::Rgb(0, 0, 128);

class SystemOptimizerPlot : public SystemStoreTest {
 protected:
  void SetUp() override {
    SystemStoreTest::SetUp();
    if (!SharedGdiObjects.created) CreateSharedGdiObjects();
    for (int32_t s = 0; s < 25; s++) std::memset(SystemOptimizerCurveSlots[s], 0, 751 * 4);
    SetDefaultOptimizerWords();
    SetDefaultSystemOptimizerSettings();
    SharedPlotKind = 1;
    ChildClientSize[kWinSystemCadOptimizer] = {kSysPlotW, kSysPlotH};
  }
  void TearDown() override {
    ChildClientSize[kWinSystemCadOptimizer] = {};
    SetDefaultSystemOptimizerSettings();
  }
  plat::Image Paint() {
    plat::Image image(kSysPlotW, kSysPlotH, kWhite);
    auto dc = plat::MakeImageDc(image);
    texts_.clear();
    plat::Dc::TraceTexts(&texts_);
    EXPECT_EQ(PaintSystemOptimizerPlot(*dc), 0);
    plat::Dc::TraceTexts(nullptr);
    dc->Flush();
    return image;
  }
  static void Flat(int32_t slot, float v) {
    for (int32_t j = 0; j < 750; j++) SystemOptimizerCurveSlots[slot][j] = v;
    SystemOptimizerCurveSlots[slot][750] = 1.0f;
  }
  static bool Near(const plat::Image& image, int32_t x, int32_t y, plat::Colour c) {
    for (int32_t r = y - 1; r <= y + 1; r++)
      if (image.Pixel(x, r) == c) return true;
    return false;
  }
  static int32_t Count(const plat::Image& image, plat::Colour c) {
    int32_t n = 0;
    for (int32_t y = 0; y < kSysPlotH; y++)
      for (int32_t x = 0; x < kSysPlotW; x++) n += image.Pixel(x, y) == c ? 1 : 0;
    return n;
  }
  // The text written with its top at y and its left edge from `from` on, null when none.
  const plat::Dc::TracedText* TextAt(const char* text, int32_t y, int32_t from = 0) const {
    for (const auto& t : texts_)
      if (t.text == text && t.cell.top == y && t.cell.left >= from) return &t;
    return nullptr;
  }
  // Pixels of colour c in the rows y - 1 .. y + 1 between the columns x0 and x1.
  static int32_t CountAlong(const plat::Image& image, int32_t y, int32_t x0, int32_t x1,
                            plat::Colour c) {
    int32_t n = 0;
    for (int32_t x = x0; x <= x1; x++)
      for (int32_t r = y - 1; r <= y + 1; r++) n += image.Pixel(x, r) == c ? 1 : 0;
    return n;
  }
  std::vector<plat::Dc::TracedText> texts_;
};

// One table of slots and values against the rows the scales give by hand: SPL 20 + 7d + (d/5)
// (90 - 90 - v), |Zin| 380 - (d/10) v, phase 20 + 9d - 0.05 d v; beyond the frame 19 and H - 21.
TEST_F(SystemOptimizerPlot, SlotsOnTheRowsOfTheirScales) {
  struct Case {
    int32_t slot;
    float value;
    int32_t row;
    plat::Colour pen;
  };
  const Case cases[] = {
      {0, 0.0f, 160, kBlack},                   // target: 0 dB on the 90 dB row
      {7, 3.0f, 148, plat::Rgb(192, 0, 0)},     // 93 dB
      {5, -10.0f, 200, plat::Rgb(0, 128, 0)},   // 80 dB
      {6, 40.0f, 19, plat::Rgb(192, 0, 192)},   // 130 dB: above the top
      {10, 8.0f, 364, plat::Rgb(0, 164, 0)},    // 8 ohm
      {8, -50.0f, 379, kBlack},                 // below the bottom
      {13, 0.0f, 200, plat::Rgb(0, 0, 192)},    // 0 degrees on the ninth division
      {13, 45.0f, 155, plat::Rgb(0, 0, 192)},
      {11, -90.0f, 290, plat::Rgb(192, 0, 192)},
      {12, 300.0f, 19, plat::Rgb(164, 164, 164)},
      {12, -300.0f, 379, plat::Rgb(164, 164, 164)},
  };
  OptimizerWords.optimizeStart = 0;
  OptimizerWords.optimizeEnd = 749;
  for (const Case& c : cases) {
    for (int32_t s = 0; s < 25; s++) SystemOptimizerCurveSlots[s][750] = 0.0f;
    Flat(c.slot, c.value);
    const plat::Image image = Paint();
    for (const int32_t i : {100, 400, 700})
      EXPECT_TRUE(Near(image, 61 + i, c.row, c.pen)) << c.slot << " " << c.value << " at " << i;
  }
}

// The phase range: its blue lines, navy dots between them and the band between the rows of
// P + 5 and P - 5, P read from the "Phase" text at each paint; no marks without a range.
TEST_F(SystemOptimizerPlot, PhaseBandFollowsTheTextAtEveryPaint) {
  OptimizerWords.phaseStart = 300;
  OptimizerWords.phaseEnd = 350;
  CopyFieldText(SystemOptimizerSettings.phaseTargetText, "-90");
  plat::Image image = Paint();
  // -85 and -95 degrees: rows 285 and 295; the band from column 361 to 412 (the vertical grid
  // lines cross it afterwards).
  EXPECT_GT(CountAlong(image, 285, 362, 410, kSysPlotBandBlue), 40);
  EXPECT_GT(CountAlong(image, 295, 362, 410, kSysPlotBandBlue), 40);
  EXPECT_EQ(CountAlong(image, 165, 362, 410, kSysPlotBandBlue), 0);
  for (const int32_t y : {30, 100, 370}) {
    EXPECT_EQ(image.Pixel(361, y), kSysPlotBandBlue) << y;
    EXPECT_EQ(image.Pixel(411, y), kSysPlotBandBlue) << y;
  }
  EXPECT_GT(Count(image, kSysPlotNavy), 100);
  CopyFieldText(SystemOptimizerSettings.phaseTargetText, "30");
  image = Paint();
  EXPECT_GT(CountAlong(image, 165, 362, 410, kSysPlotBandBlue), 40);  // 35 degrees
  EXPECT_GT(CountAlong(image, 175, 362, 410, kSysPlotBandBlue), 40);  // 25 degrees
  EXPECT_EQ(CountAlong(image, 285, 362, 410, kSysPlotBandBlue), 0);
  OptimizerWords.phaseEnd = 300;
  image = Paint();
  EXPECT_EQ(Count(image, kSysPlotBandBlue), 0);
  EXPECT_EQ(Count(image, kSysPlotNavy), 0);
}

// The phase column inside the window's right edge: 180 at the top, 0 on row 9, -20 on row 10 and
// -180 on row 18 (y = 12 + 20 k), "deg" on the top line; the SPL column 125 .. 35 at x = 1.
TEST_F(SystemOptimizerPlot, PhaseLabelsRunFrom180ToMinus180) {
  Paint();
  const struct {
    const char* text;
    int32_t top;
  } kLabels[] = {{"180", 12}, {"0", 12 + 9 * 20}, {"-20", 12 + 10 * 20}, {"-180", 12 + 18 * 20},
                 {"deg", 1}};
  for (const auto& l : kLabels) {
    const plat::Dc::TracedText* t = TextAt(l.text, l.top, kSysPlotW - 40);
    ASSERT_NE(t, nullptr) << l.text;
    EXPECT_LE(t->cell.right, kSysPlotW) << l.text;
  }
  ASSERT_NE(TextAt("125", 12), nullptr);
  EXPECT_EQ(TextAt("125", 12)->cell.left, 1);
  ASSERT_NE(TextAt("35", 12 + 18 * 20), nullptr);
  EXPECT_EQ(TextAt("35", 12 + 18 * 20)->cell.left, 1);
}

}  // namespace system_optimizer_plot_test
}  // namespace kv::system_test
