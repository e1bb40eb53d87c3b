// The "CAD Optimizer" picture drawn into an 830 x 400 image (pw = 750, so grid index i lies at
// x = 60 + (i + 1) and range index i at x = 61 + i; dy = 20): the value columns by the scale texts,
// the grid rebuilt as the running float sum with the labels on its axis, the two ranges, the
// slots on the rows their mappings give (hand-computed), the title; then the real window from
// menu 804 with its picture and its title read-out.
#include "crossover/plots/cad_optimizer_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/clipboard.h"
#include "platform/testing/text_fit.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kW = 830;
constexpr int32_t kH = 400;
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kGrey = plat::Rgb(128, 128, 128);
constexpr plat::Colour kRangeRed = plat::Rgb(192, 0, 0);
constexpr plat::Colour kGridGreen = plat::Rgb(0, 128, 0);
constexpr plat::Colour kFrameBlue = plat::Rgb(0, 0, 192);
constexpr plat::Colour kYellow = plat::Rgb(255, 255, 64);

// Column of grid point j: 60 + (j + 1) pw / 750 with pw = 750.
int32_t PointColumn(int32_t j) {
  return 61 + j;
}

void SetScaleTexts(const char* centre, const char* db, const char* ohm, const char* ms) {
  CopyFieldText(ScaleText(kScaleSplCentre), 11, centre);
  CopyFieldText(ScaleText(kScaleSplResolution), 11, db);
  CopyFieldText(ScaleText(kScaleImpedance), 11, ohm);
  CopyFieldText(ScaleText(kScaleGroupDelay), 11, ms);
}

void ClearOptimizerSlots() {
  for (int32_t s = 0; s < 25; s++) std::memset(CrossoverOptimizerCurveSlots[s], 0, 751 * 4);
}

// Slot `slot` shown with the value v everywhere.
void FlatSlot(int32_t slot, float v, float flag = 1.0f) {
  float* curve = CrossoverOptimizerCurveSlots[slot];
  for (int32_t j = 0; j < 750; j++) curve[j] = v;
  curve[750] = flag;
}

// Whether `colour` lies on row y, or on one of the rows beside it (a 2-pixel pen).
bool NearRow(const plat::Image& image, int32_t x, int32_t y, plat::Colour colour) {
  for (int32_t r = y - 1; r <= y + 1; r++)
    if (image.Pixel(x, r) == colour) return true;
  return false;
}

class OptimizerPlot : public cad_test::CadStoreTest {
 protected:
  void SetUp() override {
    CadStoreTest::SetUp();
    if (!SharedGdiObjects.created) CreateSharedGdiObjects();
    ClearOptimizerSlots();
    SetScaleTexts("90", "5", "10", "1");
    FrequencyRangeCodes[0] = 3;  // 10 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    SetDefaultOptimizerWords();
    SharedPlotKind = 0;
    ChildClientSize[kWinCadOptimizer] = {kW, kH};
  }
  void TearDown() override { ChildClientSize[kWinCadOptimizer] = {}; }

  // The whole picture of a W x H window, with the texts written.
  plat::Image Paint(int32_t w = kW, int32_t h = kH) {
    ChildClientSize[kWinCadOptimizer] = {w, h};
    plat::Image image(w, h, kWhite);
    auto dc = plat::MakeImageDc(image);
    texts_.clear();
    plat::Dc::TraceTexts(&texts_);
    EXPECT_EQ(PaintCadOptimizerPlot(*dc), 0);
    plat::Dc::TraceTexts(nullptr);
    dc->Flush();
    return image;
  }
  // The texts written with their left edge at x and their top at y.
  std::vector<std::string> TextsAt(int32_t x, int32_t y) const {
    std::vector<std::string> found;
    for (const auto& t : texts_)
      if (t.cell.left == x && t.cell.top == y) found.push_back(t.text);
    return found;
  }
  // The value-column labels left of the frame whose top is y, left to right: dB, ohm, ms.
  std::vector<plat::Dc::TracedText> ValueRow(int32_t y) const {
    std::vector<plat::Dc::TracedText> row;
    for (const auto& t : texts_)
      if (t.cell.left < 59 && t.cell.top == y) row.push_back(t);
    std::sort(row.begin(), row.end(),
              [](const auto& a, const auto& b) { return a.cell.left < b.cell.left; });
    return row;
  }
  const plat::Dc::TracedText* Find(const std::string& text) const {
    for (const auto& t : texts_)
      if (t.text == text) return &t;
    return nullptr;
  }

  std::vector<plat::Dc::TracedText> texts_;
};

// Row k of the value columns stands at y = int(k dy + 12) = 12 + 20 k; the dB, ohm and ms
// labels from left to right.
TEST_F(OptimizerPlot, ValueColumnsFollowTheScaleTexts) {
  struct Case {
    const char *centre, *db, *ohm, *ms;
    int32_t column;  // 0 dB, 1 ohm, 2 ms
    const char* row0;
    const char* row7;
    const char* row18;
  };
  const Case cases[] = {
      {"90", "5", "10", "1", 0, "125", "90", "35"},      // c + 7r - k r
      {"100", "10", "10", "1", 0, "170", "100", "-10"},
      {"-200", "100", "10", "1", 0, "500", "-200", "-1300"},  // whole, not cut short
      {"90", "1", "10", "1", 0, "97", "90", "79"},
      // A refused scale draws at the row's start-up value: 5 dB, 1 ms, 10 ohm per division.
      {"90", "0", "10", "1", 0, "125", "90", "35"},
      {"90", "nan", "10", "1", 0, "125", "90", "35"},
      {"1e300", "5", "10", "1", 0, "125", "90", "35"},
      {"90", "5x", "10", "1", 0, "125", "90", "35"},
      // (9 - k) g with the fewest decimals that give g back.
      {"90", "5", "10", "0.5", 2, "4.5", "1.0", "-4.5"},
      {"90", "5", "10", "2", 2, "18", "4", "-18"},
      {"90", "5", "10", "0", 2, "9", "2", "-9"},
      {"90", "5", "10", "0.25", 2, "2.25", "0.50", "-2.25"},
      {"90", "5", "10", "1", 1, "180", "110", "0"},  // (18 - k) z
      {"90", "5", "abc", "1", 1, "180", "110", "0"},
      {"90", "5", "10000", "1", 1, "180000", "110000", "0"},
  };
  for (const Case& c : cases) {
    SetScaleTexts(c.centre, c.db, c.ohm, c.ms);
    Paint();
    for (const auto& [y, want] : {std::pair{12, c.row0}, {152, c.row7}, {372, c.row18}}) {
      const std::vector<plat::Dc::TracedText> row = ValueRow(y);
      ASSERT_EQ(row.size(), 3u) << c.centre << c.db << c.ohm << c.ms;
      EXPECT_EQ(row[c.column].text, want) << c.centre << c.db << c.ohm << c.ms;
    }
  }
  // The phase column: 180 on row 0 from W - 16 and -180 on row 18 from W - 18, inside the
  // window; the heads on the top line, each clear of the one before.
  const auto at = [&](const char* text, int32_t top) -> const plat::Dc::TracedText* {
    for (const auto& t : texts_)
      if (t.text == text && t.cell.top == top) return &t;
    return nullptr;
  };
  ASSERT_NE(at("180", 12), nullptr);
  EXPECT_LE(at("180", 12)->cell.left, kW - 16);
  EXPECT_LE(at("180", 12)->cell.right, kW);
  ASSERT_NE(at("-180", 372), nullptr);
  EXPECT_LE(at("-180", 372)->cell.left, kW - 18);
  EXPECT_LE(at("-180", 372)->cell.right, kW);
  int32_t right = 0;
  for (const char* head : {"dB", "ohm", "ms"}) {
    const plat::Dc::TracedText* t = at(head, 1);
    ASSERT_NE(t, nullptr) << head;
    EXPECT_GT(t->cell.left, right) << head;
    right = t->cell.right;
  }
  EXPECT_LE(right, 60);
  ASSERT_NE(at("deg", 1), nullptr);
  EXPECT_LE(at("deg", 1)->cell.right, kW);
}

// Neighbouring columns never touch: each label ends before the next column's label starts, the
// last before the frame.
TEST_F(OptimizerPlot, ValueColumnsKeepApart) {
  SetScaleTexts("100", "10", "10000", "0.5");
  Paint();
  for (int32_t k = 0; k <= 18; k++) {
    const std::vector<plat::Dc::TracedText> row = ValueRow(12 + 20 * k);
    ASSERT_EQ(row.size(), 3u) << k;
    EXPECT_LE(row[0].cell.right + 2, row[1].cell.left) << row[0].text;
    EXPECT_LE(row[1].cell.right + 2, row[2].cell.left) << row[1].text;
    EXPECT_LE(row[2].cell.right, 58) << row[2].text;
  }
}

// x runs from 60 in steps of pw / 750 summed in float, and each point takes the frequency of its
// column on the axis x = log10(f) scale + x0.
TEST_F(OptimizerPlot, GridIsTheRunningSumOfTheWindowsColumns) {
  for (const int32_t w : {kW, 617}) {
    Paint(w);
    const float pw = float(w - 80);
    const float fs = 10.0f, fe = 20000.0f;
    const float scale = pw / std::log10(fe / fs);
    const float x0 = 60.0f - std::log10(fs) * scale;
    float x = 60.0f;
    for (int32_t i = 0; i < 750; i++) {
      x = x + pw / 750.0f;
      ASSERT_EQ(FrequencyGrid[i], std::pow(10.0f, (x - x0) / scale)) << w << " " << i;
      ASSERT_EQ(FrequencyGridColumns[i], int32_t(x)) << w << " " << i;
    }
    EXPECT_NEAR(FrequencyGrid[749], 20000.0f, 20.0f);
    // Labels one pixel left of their line on the row of "Hz" (written at y = H - 15, at W - 20).
    const plat::Dc::TracedText* unit = Find("Hz");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->cell.left, w - 20);
    std::vector<std::string> labels;
    for (const auto& t : texts_) {
      if (t.cell.top != unit->cell.top || t.text == "Hz") continue;
      labels.push_back(t.text);
      const bool kilo = t.text.back() == 'k';
      const float hz = std::stof(t.text) * (kilo ? 1000.0f : 1.0f);
      EXPECT_TRUE(hz < 50.0f || hz > 50.0f) << "50 Hz has a line but no label";
      EXPECT_EQ(t.cell.left, int32_t(std::log10(hz) * scale + x0 - 1.0f)) << t.text;
    }
    for (const char* decade : {"10", "100", "1k", "10k"})
      EXPECT_NE(std::find(labels.begin(), labels.end(), decade), labels.end()) << decade;
  }
  // The 1 kHz line is dotted green from y = 19 on every second row.
  const int32_t column =
      int32_t(3.0f * (750.0f / std::log10(2000.0f)) + 60.0f - 750.0f / std::log10(2000.0f));
  const plat::Image image = Paint();
  EXPECT_EQ(image.Pixel(column, 59), kGridGreen);
  EXPECT_NE(image.Pixel(column, 58), kGridGreen);
}

TEST_F(OptimizerPlot, NarrowWindowDrawsTheFrameOnlyAndKeepsTheGrid) {
  for (int32_t i = 0; i < 750; i++) FrequencyGrid[i] = float(i + 1);
  FlatSlot(7, 0.0f);
  const plat::Image image = Paint(80, 300);
  for (int32_t i = 0; i < 750; i++) ASSERT_EQ(FrequencyGrid[i], float(i + 1)) << i;
  EXPECT_EQ(image.Pixel(60, 101), kFrameBlue);
  EXPECT_TRUE(texts_.empty());
}

// Frame, dotted rows at int(k dy + 20) = 20 + 20 k, the red centre line on row 9 (y = 200).
TEST_F(OptimizerPlot, FrameRowsAndCentreLine) {
  const plat::Image image = Paint();
  EXPECT_EQ(image.Pixel(60, 102), kFrameBlue);
  EXPECT_EQ(image.Pixel(300, kH - 20), kFrameBlue);
  EXPECT_EQ(image.Pixel(100, 40), kGridGreen);
  EXPECT_NE(image.Pixel(101, 40), kGridGreen);
  EXPECT_EQ(image.Pixel(100, 340), kGridGreen);
  EXPECT_EQ(image.Pixel(301, 200), kRangeRed);
  EXPECT_EQ(image.Pixel(301, 201), kWhite);
}

TEST_F(OptimizerPlot, RangesShadeOutsideAndDotInside) {
  struct Case {
    int32_t os, oe, xs, xe;
  };
  for (const Case c :
       {Case{0, 0, 0, 0}, Case{100, 500, 0, 0}, Case{100, 500, 200, 300}, Case{0, 0, 200, 300}}) {
    OptimizerWords.optimizeStart = c.os;
    OptimizerWords.optimizeEnd = c.oe;
    OptimizerWords.excludeStart = c.xs;
    OptimizerWords.excludeEnd = c.xe;
    const plat::Image image = Paint();
    const bool optimise = c.os != c.oe, exclude = c.xs != c.xe;
    int32_t red = 0, grey = 0, dots = 0;
    for (int32_t y = 19; y < kH - 21; y++)
      for (int32_t x = 61; x < kW - 20; x++) {
        red += y != 200 && image.Pixel(x, y) == kRangeRed;
        grey += image.Pixel(x, y) == kGrey;
        dots += image.Pixel(x, y) == kBlack;
      }
    EXPECT_EQ(red > 0, optimise) << c.os;
    EXPECT_EQ(grey > 0, optimise) << c.os;
    EXPECT_EQ(dots > 0, exclude) << c.xs;
    if (optimise) {
      // Lines at int(61 + i) from y = 19 to H - 22; grey dots every 4 px outside the range.
      for (const int32_t x : {161, 561}) {
        EXPECT_EQ(image.Pixel(x, 30), kRangeRed) << x;
        EXPECT_EQ(image.Pixel(x, 378), kRangeRed) << x;
        EXPECT_NE(image.Pixel(x, 379), kRangeRed) << x;
      }
      EXPECT_EQ(image.Pixel(61, 23), kGrey);
      EXPECT_EQ(image.Pixel(157, 23), kGrey);  // the last dot left of x = 60 + 100
      EXPECT_EQ(image.Pixel(565, 23), kGrey);
      EXPECT_EQ(image.Pixel(805, 23), kGrey);
      EXPECT_NE(image.Pixel(301, 23), kGrey);
      EXPECT_NE(image.Pixel(63, 23), kGrey);
    }
    if (exclude) {
      EXPECT_EQ(image.Pixel(261, 30), kBlack);
      EXPECT_EQ(image.Pixel(361, 30), kBlack);
      EXPECT_EQ(image.Pixel(264, 22), kBlack);
      EXPECT_EQ(image.Pixel(357, 22), kBlack);
      EXPECT_NE(image.Pixel(364, 22), kBlack);
      EXPECT_NE(image.Pixel(264, 23), kBlack);
    }
  }
}

// The phase range with its band of +-5 degrees about the target text, read whole: with dy = 20
// the target v lies on row 200 - v, so the band of 90 degrees spans rows 105 to 115 (its frame
// drawn on 105 and 114) and that of -90 rows 285 to 295 (column 262 lies between the range's
// dots). A text that is no target in -360..360 leaves the band out; the range's lines stay.
TEST_F(OptimizerPlot, PhaseBandOnlyAboutATargetReadWhole) {
  constexpr plat::Colour kNavy = plat::Rgb(0, 0, 164);  // the navy pen of lines and band
  OptimizerWords.phaseStart = 200;
  OptimizerWords.phaseEnd = 300;
  char text[11] = {};
  const OptimizerPlotView view = {kWinCadOptimizer, &CrossoverOptimizerCurveSlots, nullptr, 0,
                                  text};
  const auto paint = [&](const char* target) {
    CopyFieldText(text, target);
    plat::Image image(kW, kH, kWhite);
    auto dc = plat::MakeImageDc(image);
    EXPECT_EQ(PaintOptimizerPlot(*dc, view), 0);
    dc->Flush();
    return image;
  };
  for (const auto& [target, top, bottom] :
       {std::tuple{"90", 105, 114}, std::tuple{"-90", 285, 294}, std::tuple{" 90 ", 105, 114}}) {
    const plat::Image image = paint(target);
    EXPECT_EQ(image.Pixel(262, top), kNavy) << target;
    EXPECT_EQ(image.Pixel(262, bottom), kNavy) << target;
    EXPECT_EQ(image.Pixel(261, 30), kNavy) << target;  // the range's line
  }
  for (const char* refused : {"90abc", "nan", "inf", "1e300", "360.01", "-400", "abc", "9 0"}) {
    const plat::Image image = paint(refused);
    int32_t navy = 0;
    for (int32_t y = 0; y < kH; y++)
      navy += image.Pixel(262, y) == kNavy || image.Pixel(262, y) == plat::Rgb(0, 0, 128);
    EXPECT_EQ(navy, 0) << refused;
    EXPECT_EQ(image.Pixel(261, 30), kNavy) << refused;
  }
}

// Level: y = 20 + 7 dy - (v + 90 - c) dy / r = 160 - 4 v for c = 90, r = 5; impedance:
// y = 380 - 2 v for 10 ohm per division; both held to 19..379.
TEST_F(OptimizerPlot, SlotsOnTheirRowsWithTheirPens) {
  struct Case {
    int32_t slot;
    float value;
    int32_t row;
    plat::Colour colour;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {5, 12.5f, 110, plat::Rgb(0, 128, 0)},
      {6, -22.5f, 250, plat::Rgb(192, 0, 192)},
      {7, 0.0f, 160, plat::Rgb(0, 0, 192)},
      {8, -45.0f, 340, plat::Rgb(192, 0, 0)},
      {9, 45.0f, 290, kBlack},
      {10, 95.0f, 190, plat::Rgb(0, 128, 0)},
      {11, 8.0f, 364, plat::Rgb(0, 164, 0)},
      {6, 1000.0f, 19, plat::Rgb(192, 0, 192)},
      {6, -1000.0f, 379, plat::Rgb(192, 0, 192)},
      {6, inf, 19, plat::Rgb(192, 0, 192)},
      {6, nan, 379, plat::Rgb(192, 0, 192)},
      {11, -inf, 379, plat::Rgb(0, 164, 0)},
      {11, inf, 19, plat::Rgb(0, 164, 0)},
      {9, nan, 379, kBlack},
  };
  for (const Case& c : cases) {
    ClearOptimizerSlots();
    FlatSlot(c.slot, c.value);
    const plat::Image image = Paint();
    // Colours the frame and grid do not use are nowhere else in the curve's column.
    const bool own = c.colour != kGridGreen && c.colour != kRangeRed && c.colour != kBlack;
    for (const int32_t j : {50, 400, 700}) {
      const int32_t x = PointColumn(j);
      EXPECT_TRUE(NearRow(image, x, c.row, c.colour)) << c.slot << " " << c.value << " " << j;
      for (int32_t y = 22; own && y < kH - 24; y++)
        if (y < c.row - 1 || y > c.row + 1) {
          ASSERT_NE(image.Pixel(x, y), c.colour) << c.slot << " " << c.value << " at " << y;
        }
    }
  }
}

TEST_F(OptimizerPlot, FlagOtherThanOneIsNotDrawnAndThePenComesBack) {
  for (const float flag : {0.0f, 0.5f, 2.0f, -1.0f}) {
    ClearOptimizerSlots();
    FlatSlot(7, 20.0f, flag);  // row 80
    const plat::Image image = Paint();
    EXPECT_NE(image.Pixel(PointColumn(400), 80), plat::Rgb(0, 0, 192)) << flag;
  }
  FlatSlot(7, 20.0f);
  plat::Image image(kW, kH, kWhite);
  auto dc = plat::MakeImageDc(image);
  const plat::Pen pen = plat::SolidPen(3, plat::Rgb(1, 2, 3));
  dc->SelectPen(pen);
  DrawCadOptimizerCurves(*dc);
  EXPECT_EQ(dc->CurrentPen(), pen);
  dc->Flush();
  EXPECT_TRUE(NearRow(image, PointColumn(400), 80, plat::Rgb(0, 0, 192)));
}

// Refused scale texts draw at the start-up scales, never divide by zero: 10 dB at 5 dB per
// division lies at 160 - 20 x 10 / 5 = 120; 50 ohm at 10 ohm per division at 380 - 20 x 5 = 280.
TEST_F(OptimizerPlot, RefusedResolutionsDrawAtTheirStartUpScales) {
  for (const char* refused : {"0", "-5", "nan", "inf", "abc", "5x"}) {
    SetScaleTexts("90", refused, refused, "1");
    FlatSlot(7, 10.0f);
    FlatSlot(11, 50.0f);
    const plat::Image image = Paint();
    EXPECT_TRUE(NearRow(image, PointColumn(300), 120, plat::Rgb(0, 0, 192))) << refused;
    EXPECT_TRUE(NearRow(image, PointColumn(300), 280, plat::Rgb(0, 164, 0))) << refused;
  }
}

// A flat 0 dB target lies on the row labelled 90 (row 7, y = 160), only over the optimise
// range, even when it was written before the range was set.
TEST_F(OptimizerPlot, TargetsOnlyOverTheOptimiseRange) {
  FlatSlot(2, 0.0f);
  OptimizerWords.optimizeStart = 200;
  OptimizerWords.optimizeEnd = 600;
  const plat::Image image = Paint();
  EXPECT_EQ(TextsAt(1, 152), std::vector<std::string>{"90"});
  for (const int32_t j : {201, 400, 599}) EXPECT_EQ(image.Pixel(PointColumn(j), 160), kBlack) << j;
  for (const int32_t j : {51, 150, 198, 603, 701})
    EXPECT_NE(image.Pixel(PointColumn(j), 160), kBlack) << j;
  // An empty range draws no target.
  OptimizerWords.optimizeEnd = 200;
  const plat::Image empty = Paint();
  EXPECT_NE(empty.Pixel(PointColumn(400), 160), kBlack);
}

// The title by FrequencyPlotKind: at W = 400 the box runs from 80 to 335 and "SPL / Phase vs.
// Frequency" starts at 120; a narrow window keeps both off the value columns.
TEST_F(OptimizerPlot, TitleByPlotKind) {
  struct Case {
    int32_t kind, width;
    const char* title;
    int32_t x;
  };
  for (const Case c : {Case{1, 400, "SPL / Phase vs. Frequency", 120},
                       Case{2, 400, "Impedance / Phase vs. Frequency", 100},
                       Case{3, 400, "Group Delay vs. Frequency", 120},
                       Case{1, 200, "SPL / Phase vs. Frequency", 60}, Case{0, 400, nullptr, 0},
                       Case{7, 400, nullptr, 0}}) {
    SharedPlotKind = c.kind;
    const plat::Image image = Paint(c.width);
    if (c.title != nullptr) {
      const plat::Dc::TracedText* title = Find(c.title);
      ASSERT_NE(title, nullptr) << c.kind;
      EXPECT_EQ(title->cell.left, c.x);
      EXPECT_EQ(title->cell.top, 2);
    } else {
      for (const auto& t : texts_) EXPECT_EQ(t.text.find("Frequency"), std::string::npos);
    }
    if (c.width == 400) {
      EXPECT_EQ(image.Pixel(85, 11), kYellow);
      EXPECT_EQ(image.Pixel(330, 11), kYellow);
      EXPECT_NE(image.Pixel(78, 11), kYellow);
      EXPECT_NE(image.Pixel(337, 11), kYellow);
    } else {
      // The box from 60 to W - 23 = 177.
      int32_t inside = 0, outside = 0;
      for (int32_t y = 1; y < 22; y++)
        for (int32_t x = 0; x < c.width; x++)
          (x >= 60 && x < 178 ? inside : outside) += image.Pixel(x, y) == kYellow;
      EXPECT_GT(inside, 0);
      EXPECT_EQ(outside, 0);
    }
  }
}

// ---- The window of the program ------------------------------------------------------------

class OptimizerWindow : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    ClearOptimizerSlots();
    SetScaleTexts("90", "5", "10", "1");
    SetDefaultOptimizerWords();
    Choose(cmd::kCrossoverOptimizer);  // "Filter/Crossover Optimizer"
    window_ = WindowHandle(kWinCadOptimizer);
    ASSERT_NE(window_, nullptr);
    // The client made 830 x 400 as a user drags the window's edge.
    const plat::Rect outer = plat::GetWindowRect(window_);
    const plat::Rect client = plat::GetClientRect(window_);
    plat::MoveWindow(window_, outer.left, outer.top, kW + outer.Width() - client.Width(),
                     kH + outer.Height() - client.Height());
    plat::PumpMessages();
    ASSERT_EQ(ChildClientSize[kWinCadOptimizer].width, kW);
    ASSERT_EQ(ChildClientSize[kWinCadOptimizer].height, kH);
  }
  plat::Image Picture() {
    plat::InvalidateWindow(window_);
    plat::UpdateWindow(window_);
    plat::PumpMessages();
    return plat::CaptureClientArea(window_);
  }
  plat::Hwnd window_ = nullptr;
};

// Menu 804, a target and the optimised response in their slots, a repaint: the target on its
// row over the optimise range only, the response over the whole grid.
TEST_F(OptimizerWindow, MenuOpensTheWindowThatDrawsTheSlots) {
  OptimizerWords.optimizeStart = 100;
  OptimizerWords.optimizeEnd = 600;
  FlatSlot(0, -10.0f);  // 160 + 40 = 200: on the centre line, which it covers
  float* response = CrossoverOptimizerCurveSlots[7];
  for (int32_t j = 0; j < 750; j++) response[j] = float(j) * 0.05f - 10.0f;  // 200 - 0.2 j
  response[750] = 1.0f;
  const plat::Image image = Picture();
  for (const int32_t j : {150, 350, 550}) {
    EXPECT_EQ(image.Pixel(PointColumn(j), 200), kBlack) << j;
    const int32_t row = int32_t(20.0f + 140.0f - (float(j) * 0.05f - 10.0f) * 4.0f);
    EXPECT_TRUE(NearRow(image, PointColumn(j), row, plat::Rgb(0, 0, 192))) << j;
  }
  EXPECT_EQ(image.Pixel(PointColumn(700), 200), kRangeRed);  // the centre line shows again
  EXPECT_TRUE(NearRow(image, PointColumn(20), 200 - 4, plat::Rgb(0, 0, 192)));
}

// The value columns of the opened window read back at ordinary and extreme scales (the SPL
// centre -200..200 dB, 1..100 dB and 1..10,000 ohm per division read whole, 0.01..1000 ms per
// division): on each of the 19 rows the dB, ohm and ms labels, left to right, each the value of
// its grid line by hand (C + (7 - k) r, (18 - k) z, (9 - k) g) written whole with the fewest
// decimals that give the scale back; each clear of the next column, the last clear of the frame,
// all inside the window.
TEST_F(OptimizerWindow, ValueColumnsShowTheWholeValueOfEveryGridLine) {
  struct Case {
    const char *centre, *db, *ohm, *ms;
    double c, r, z, g;     // the scales as drawn, by hand
    int32_t msDecimals;
    const char* bottom[3];  // row 18
  };
  const Case cases[] = {
      {"90", "5", "10", "1", 90, 5, 10, 1, 0, {"35", "0", "-9"}},
      {"-200", "100", "10000", "1000", -200, 100, 10000, 1000, 0, {"-1300", "0", "-9000"}},
      {"200", "100", "10000", "999.999", 200, 100, 10000, 999.999, 3, {"-900", "0", "-8999.991"}},
      {"-199.999", "99.999", "9999.999", "333.33", -199, 99, 9999, 333.33, 2,
       {"-1288", "0", "-2999.97"}},
      {"90", "1", "1", "0.01", 90, 1, 1, 0.01, 2, {"79", "0", "-0.09"}},
      {"100", "10", "10", "0.5", 100, 10, 10, 0.5, 1, {"-10", "0", "-4.5"}},
      {"90", "5", "10", "1.125", 90, 5, 10, 1.125, 3, {"35", "0", "-10.125"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.centre) + " / " + c.db + " / " + c.ohm + " / " + c.ms);
    SetScaleTexts(c.centre, c.db, c.ohm, c.ms);
    const std::vector<plat::Dc::TracedText> texts = plat::text_fit::TextsOfPaint(window_);
    // Left of the frame, below the heads and above the frequency labels: three labels a row.
    std::vector<plat::Dc::TracedText> margin;
    for (const auto& t : texts)
      if (t.cell.left < 59 && t.cell.top >= 12 && t.cell.top < kH - 16) margin.push_back(t);
    std::sort(margin.begin(), margin.end(), [](const auto& a, const auto& b) {
      return a.cell.top != b.cell.top ? a.cell.top < b.cell.top : a.cell.left < b.cell.left;
    });
    ASSERT_EQ(margin.size(), 57u);
    for (int32_t k = 0; k <= 18; ++k) {
      const double want[3] = {c.c + (7 - k) * c.r, (18 - k) * c.z, (9 - k) * c.g};
      const int32_t decimals[3] = {0, 0, c.msDecimals};
      for (int32_t col = 0; col < 3; ++col) {
        const plat::Dc::TracedText& t = margin[3 * k + col];
        EXPECT_EQ(t.cell.top, margin[3 * k].cell.top) << t.text;
        char* end = nullptr;
        const double read = std::strtod(t.text.c_str(), &end);
        EXPECT_EQ(*end, '\0') << t.text;
        EXPECT_NEAR(read, want[col], 0.5 * std::pow(10.0, -decimals[col]) + 1e-9) << k << " " << col;
        const size_t point = t.text.find('.');
        EXPECT_EQ(point == std::string::npos ? 0 : int32_t(t.text.size() - point - 1),
                  decimals[col])
            << t.text;
        if (col < 2)
          EXPECT_LE(t.cell.right + plat::text_fit::kTextGap, margin[3 * k + col + 1].cell.left)
              << t.text << " runs into " << margin[3 * k + col + 1].text;
        else
          EXPECT_LE(t.cell.right, 58) << t.text << " runs into the frame";
      }
      if (k == 18) {
        for (int32_t col = 0; col < 3; ++col) EXPECT_EQ(margin[3 * k + col].text, c.bottom[col]);
      }
    }
    EXPECT_EQ(margin[0].cell.left, 1);
    plat::text_fit::ExpectTextsFit(window_, c.centre);
  }
}

// The read-out under the mouse: slot 7 + 90 of the bin itself, slot 8 and slot 11; outside the
// plot the title stays.
TEST_F(OptimizerWindow, TitleReadsTheSlotsOfTheBinUnderTheMouse) {
  for (int32_t j = 0; j < 750; j++) {
    CrossoverOptimizerCurveSlots[7][j] = float(j) * 0.01f;
    CrossoverOptimizerCurveSlots[8][j] = -float(j) * 0.02f;
    CrossoverOptimizerCurveSlots[11][j] = 4.0f + float(j) * 0.1f;
  }
  for (const int32_t bin : {0, 500, 749}) {
    // With pw = 750 column 61 + b is bin b.
    plat::SendMessage(window_, plat::Msg::MouseMove, 0, plat::MakeLParam(61 + bin, 200));
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "CAD Optimizer  SPL = %.2f dB, Filter = %.2f dB, Zin = %.1f ohm, Freq = ",
                  double(float(bin) * 0.01f + 90.0f), double(-float(bin) * 0.02f),
                  double(4.0f + float(bin) * 0.1f));
    const std::string title = plat::GetWindowText(window_);
    EXPECT_EQ(title.rfind(expected, 0), 0u) << title;
  }
  const std::string before = plat::GetWindowText(window_);
  plat::SendMessage(window_, plat::Msg::MouseMove, 0, plat::MakeLParam(30, 200));
  plat::SendMessage(window_, plat::Msg::MouseMove, 0, plat::MakeLParam(300, 5));
  EXPECT_EQ(plat::GetWindowText(window_), before);
}

}  // namespace
}  // namespace kv
