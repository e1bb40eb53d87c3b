// The schematic's value labels: the unit ladders at every step, their thresholds and extreme
// values (no text passes its 64 bytes), the module's names and shelving correction, and the
// labels drawn beside the elements in both modes with the numbers of the component list.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "store/cad_labels.h"
#include "crossover/schematic/cad_value_labels.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/schematic/value_label_texts.h"
#include "platform/draw.h"
#include "shell/child_window_rules.h"

namespace kv::solver_test {
namespace {

enum class Ladder { R, C, L };

std::string FloatText(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(v));
  return text;
}

std::string Format(Ladder ladder, int32_t n, float v) {
  ValueLabelLine line;
  std::memset(line, 'x', sizeof line);
  switch (ladder) {
    case Ladder::R:
      FormatResistanceLabel(line, n, v);
      break;
    case Ladder::C:
      FormatCapacitanceLabel(line, n, v);
      break;
    case Ladder::L:
      FormatInductanceLabel(line, n, v);
      break;
  }
  EXPECT_NE(std::memchr(line, '\0', sizeof line), nullptr);
  return line;
}

struct LadderCase {
  Ladder ladder;
  float value;
  const char* text;
};

TEST(ValueLabelTexts, EveryUnitStepAndItsThreshold) {
  const LadderCase cases[] = {
      {Ladder::R, 4.7e6f, "R3 4.7 Mohm"},     {Ladder::R, 1000000.0f, "R3 1000.0 Kohm"},
      {Ladder::R, 1000.5f, "R3 1.0 Kohm"},    {Ladder::R, 1000.0f, "R3 1000.0 ohm"},
      {Ladder::R, 8.2f, "R3 8.2 ohm"},        {Ladder::R, 1.0f, "R3 1000.0 mohm"},
      {Ladder::R, 0.001f, "R3 1.0 mohm"},     {Ladder::R, 0.0005f, "R3 500.0 uohm"},
      {Ladder::R, 0.0f, "R3 0.0 uohm"},       {Ladder::R, -2.0f, "R3 -2000000.0 uohm"},
      {Ladder::C, 2200.0f, "C3 2.20 MF"},     {Ladder::C, 1000.0f, "C3 1000.000 uF"},
      {Ladder::C, 22.0f, "C3 22.000 uF"},     {Ladder::C, 1.0f, "C3 1000.0 nF"},
      {Ladder::C, 0.47f, "C3 470.0 nF"},      {Ladder::C, 0.00047f, "C3 470.0 pF"},
      {Ladder::C, 0.000001f, "C3 1000.0 fF"}, {Ladder::C, 0.0f, "C3 0.0 fF"},
      {Ladder::L, 2200.0f, "L3 2.2 H"},       {Ladder::L, 1000.0f, "L3 1000.000 mH"},
      {Ladder::L, 1.5f, "L3 1.500 mH"},       {Ladder::L, 1.0f, "L3 1000.0 uH"},
      {Ladder::L, 0.47f, "L3 470.0 uH"},      {Ladder::L, 0.001f, "L3 1.0 uH"},
      {Ladder::L, 0.0005f, "L3 500000.0 pH"}, {Ladder::L, 0.0f, "L3 0.0 pH"},
  };
  for (const LadderCase& c : cases) EXPECT_EQ(Format(c.ladder, 3, c.value), c.text) << c.value;
}

// Extreme values and numbers: every text ends inside its 64 bytes, cut where it would not fit.
TEST(ValueLabelTexts, ExtremeValuesNeverPassTheLine) {
  const float extremes[] = {FLT_MAX,
                            -FLT_MAX,
                            FLT_MIN,
                            -FLT_MIN,
                            1e30f,
                            -1e30f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
  for (Ladder ladder : {Ladder::R, Ladder::C, Ladder::L})
    for (float v : extremes)
      for (int32_t n : {0, -2147483647 - 1, 2147483647}) {
        const std::string text = Format(ladder, n, v);
        EXPECT_LE(text.size(), 63u) << v;
        EXPECT_FALSE(text.empty());
      }
  // -FLT_MAX henry takes the last step: 48 digits of picohenries, cut to 63 characters.
  const std::string cut = Format(Ladder::L, 2147483647, -FLT_MAX);
  EXPECT_EQ(cut.size(), 63u);
  EXPECT_EQ(cut.substr(0, 13), "L2147483647 -");
  EXPECT_EQ(Format(Ladder::R, 1, std::numeric_limits<float>::quiet_NaN()).substr(0, 3), "R1 ");
  EXPECT_EQ(Format(Ladder::R, 1, std::numeric_limits<float>::infinity()), "R1 inf Mohm");
}

TEST(ValueLabelTexts, ShelvingCornerCorrection) {
  EXPECT_EQ(FloatText(CorrectedShelvingFrequency(4.0f, 1000.0f, 6.0f)), "713.54");
  EXPECT_EQ(FloatText(CorrectedShelvingFrequency(5.0f, 1000.0f, -6.0f)), "844.66");
  EXPECT_EQ(FloatText(CorrectedShelvingFrequency(6.0f, 1000.0f, 6.0f)), "1401.46");
  EXPECT_EQ(FloatText(CorrectedShelvingFrequency(7.0f, -1000.0f, 6.0f)), "1183.91");
  EXPECT_EQ(CorrectedShelvingFrequency(3.0f, 1000.0f, 6.0f), 0.0f);
}

TEST(ValueLabelTexts, NameTablesReadNothingOutside) {
  EXPECT_STREQ(FilterModuleTypeName(0.0f), "Bessel");
  EXPECT_STREQ(FilterModuleTypeName(11.9f), "Keele TWE");
  EXPECT_STREQ(FilterModuleTypeName(12.0f), "");
  EXPECT_STREQ(FilterModuleConfigName(15.0f), "LP -42dB/oct");
  EXPECT_STREQ(FilterModuleConfigName(-0.5f), "LP -6dB/oct");  // truncated toward zero
  EXPECT_STREQ(FilterModuleConfigName(-1.0f), "");
  EXPECT_STREQ(FilterModuleChannelName(2.0f), "Channel 3");
  EXPECT_STREQ(FilterModuleChannelName(std::numeric_limits<float>::quiet_NaN()), "");
  EXPECT_STREQ(FilterModuleChannelName(1e30f), "");
}

// ---- Drawing ------------------------------------------------------------------------------
constexpr plat::Colour kNavy = plat::Rgb(0, 0, 128);
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);

int32_t NavyPixels(const plat::Image& image, int32_t left, int32_t top, int32_t right,
                   int32_t bottom) {
  int32_t count = 0;
  for (int32_t y = std::max(top, 0); y < std::min(bottom, image.Height()); y++)
    for (int32_t x = std::max(left, 0); x < std::min(right, image.Width()); x++)
      if (image.Pixel(x, y) == kNavy) count++;
  return count;
}

class ValueLabels : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    CadScrollOffsets[0] = CadScrollOffsets[1] = 0;
    ChildClientSize[kWinCadEditor] = {600, 400};
    CadShowComponentValues = 1;
  }
  void TearDown() override { CadShowComponentValues = 1; }
  static int32_t Place(int32_t type, int32_t x, int32_t y,
                       std::initializer_list<std::pair<int32_t, float>> params = {}) {
    const int32_t e = AddElement(type, -1, -1, params);
    CadElements[e]->pin1_x = x;
    CadElements[e]->pin1_y = y;
    return e;
  }
  static plat::Image Draw(int32_t* count = nullptr) {
    plat::Image image(600, 400, kWhite);
    auto dc = plat::MakeImageDc(image);
    const int32_t n = DrawCircuitValueLabels(*dc);
    if (count != nullptr) *count = n;
    return image;
  }
};

// Value mode: each label sits at its element's offset in navy; the count is the component count
// of the list, and it restores the text colour and background mode.
TEST_F(ValueLabels, ValueModeDrawsBesideEachElement) {
  Place(kCadResistorV, 50, 50, {{0, 8.2f}});              // R0 at (55, 62)
  Place(kCadSeriesLRV, 300, 50, {{0, 0.3f}, {1, 1.2f}});  // L1 at (305, 59), R2 at (305, 68)
  Place(kCadGround, 200, 300);
  Place(kCadCapacitorH, 50, 250, {{2, 4.7f}});  // C3 at (60, 255)
  int32_t count = 0;
  const plat::Image image = Draw(&count);
  EXPECT_EQ(count, 4);
  EXPECT_GT(NavyPixels(image, 55, 62, 120, 75), 10);
  EXPECT_GT(NavyPixels(image, 305, 59, 380, 80), 20);
  EXPECT_GT(NavyPixels(image, 60, 255, 130, 268), 10);
  EXPECT_EQ(NavyPixels(image, 150, 280, 260, 330), 0);  // the ground has none
  EXPECT_EQ(NavyPixels(image, 0, 0, 600, 45), 0);
  EXPECT_STREQ(ComponentLabels[3], "C3 = 4.700000 uF");
}

// Designator mode: an element at or right of the client width minus 260 shows nothing, yet keeps
// its number, so the elements after it keep theirs.
TEST_F(ValueLabels, DesignatorModeHidesElementsNearTheRightEdge) {
  CadShowComponentValues = 0;
  Place(kCadResistorV, 345, 100, {{0, 8}});     // 345 >= 600 - 260: hidden, number 0
  Place(kCadResistorV, 100, 100, {{0, 8}});     // "R1" at (105, 110)
  Place(kCadFilterModule, 400, 200, {{3, 3}});  // hidden, numbers 2..6
  int32_t count = 0;
  const plat::Image image = Draw(&count);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(NavyPixels(image, 340, 90, 600, 400), 0);
  EXPECT_GT(NavyPixels(image, 105, 110, 130, 122), 5);
  CadScrollOffsets[0] = 100;  // scrolled: the first element comes into view
  const plat::Image scrolled = Draw();
  EXPECT_GT(NavyPixels(scrolled, 250, 110, 275, 122), 5);
}

// A filter module's block, a driver's block with a long model text, a super-component: drawn
// without overrunning anything, numbered as the list numbers them.
TEST_F(ValueLabels, BlocksOfDriversModulesAndSuperComponents) {
  CopyFieldText(CurrentDriverRecord->parameters.driver_model, "A very long driver model text");
  Place(kCadDriver, 50, 50);
  Place(kCadFilterModule, 250, 50, {{3, 5}, {6, 1000}, {10, 6}, {13, 1e30f}});
  Place(kCadSuperComponent, 50, 250, {{3, 15}});
  Place(kCadDriver, 400, 250);
  CadElements[3]->driver_kind = 9;
  int32_t count = 0;
  const plat::Image image = Draw(&count);
  EXPECT_EQ(count, 1 + 4 + 2 + 1);
  EXPECT_GT(NavyPixels(image, 65, 52, 300, 100), 50);   // name, X, Y, Z, SPL lines
  EXPECT_GT(NavyPixels(image, 255, 70, 600, 140), 50);  // module lines
  EXPECT_GT(NavyPixels(image, 56, 260, 100, 272), 5);   // "A5,T6"
  EXPECT_EQ(NavyPixels(image, 400, 240, 600, 400), 0);  // a driver of kind 9 shows nothing
  EXPECT_STREQ(ComponentLabels[7], "");
}

}  // namespace
}  // namespace kv::solver_test
