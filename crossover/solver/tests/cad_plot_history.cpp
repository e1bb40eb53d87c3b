// The compare store of the crossover curve history: copies fill the slot the count names and
// stop moving at the last slot, an erase moves the slots above down and zero-fills the last,
// and Clear hides the curves and blanks the labels while the values and legends stay.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/curve_history.h"
#include "records/record_text.h"

namespace kv {
namespace {

class CompareStore : public cad_test::CadStoreTest {
 protected:
  void SetUp() override {
    CadStoreTest::SetUp();
    for (int32_t s = 0; s < 70; s++) std::memset(CadCurveHistory[s], 0, 770 * sizeof(float));
    ResetCompareTables();
  }
  // Ring slot `slot` filled with `value` everywhere, visible, with driver flags set.
  static void Fill(int32_t slot, float value) {
    float* r = CadCurve(slot);
    for (int32_t i = 0; i < 750; i++) r[i] = value;
    r[kCurveValidWord] = 1.0f;
    r[kCurvePenWord] = 200.0f;
    r[kCurvePlotModeWord] = 1.0f;
    for (int32_t w = 760; w < 770; w++) r[w] = 1.0f;
  }
};

TEST_F(CompareStore, CopiesFillByCountUntilTheLastSlot) {
  Fill(3, -4.0f);
  EXPECT_EQ(CopyCurveToCompare(3, kCompareSpl, "R1 = 4.0 ohm"), 0);
  EXPECT_EQ(CadCompareCount, 1);
  const float* c = CompareCurve(0);
  EXPECT_FLOAT_EQ(c[100], -4.0f);
  EXPECT_FLOAT_EQ(c[kCurveValidWord], 1.0f);
  EXPECT_FLOAT_EQ(c[kCurvePenWord], 200.0f);
  EXPECT_FLOAT_EQ(c[kCurvePlotModeWord], 1.0f);
  EXPECT_EQ(CompareKindOf(c), kCompareSpl);
  EXPECT_FLOAT_EQ(c[760], 0.0f);  // the driver flags are not copied
  EXPECT_STREQ(CompareCurveLegends[0], "R1 = 4.0 ohm");

  for (int32_t n = 1; n < 14; n++) EXPECT_EQ(CopyCurveToCompare(12, kCompareImpedance, nullptr), n);
  EXPECT_EQ(CadCompareCount, 14);
  // The fifteenth copy and every further one land in slot 14; the count stays 14.
  Fill(22, 2.5f);
  EXPECT_EQ(CopyCurveToCompare(22, kCompareGroupDelay, "third"), 14);
  Fill(22, 3.5f);
  EXPECT_EQ(CopyCurveToCompare(22, kCompareGroupDelay, "fourth"), 14);
  EXPECT_EQ(CadCompareCount, 14);
  EXPECT_FLOAT_EQ(CompareCurve(14)[5], 3.5f);
  EXPECT_STREQ(CompareCurveLegends[14], "fourth");
  EXPECT_EQ(CopyCurveToCompare(70, kCompareSpl, nullptr), -1);
}

// Erasing compare slot 3 of five: 4..14 move down one with their legends and labels, slot 14
// is zero with an empty legend and label, and the count drops to 4.
TEST_F(CompareStore, EraseMovesTheSlotsAboveDown) {
  for (int32_t j = 0; j < 5; j++) {
    Fill(j, float(j + 1));
    CopyCurveToCompare(j, kCompareSpl, nullptr);
    std::snprintf(CompareCurveLabels[j], kCompareLabelBytes, "label %d", j);
    std::snprintf(CompareCurveLegends[j], kLegendBytes, "legend %d", j);
  }
  CompareCurve(14)[7] = 9.0f;
  CopyFieldText(CompareCurveLabels[14], "last");
  EraseCompareCurve(3);
  EXPECT_EQ(CadCompareCount, 4);
  for (int32_t j = 0; j < 3; j++) EXPECT_FLOAT_EQ(CompareCurve(j)[0], float(j + 1)) << j;
  EXPECT_FLOAT_EQ(CompareCurve(3)[0], 5.0f);
  EXPECT_FLOAT_EQ(CompareCurve(13)[7], 9.0f);
  for (int32_t w = 0; w < kCompareCopyWords; w++) ASSERT_EQ(CompareCurve(14)[w], 0.0f) << w;
  EXPECT_STREQ(CompareCurveLabels[3], "label 4");
  EXPECT_STREQ(CompareCurveLegends[3], "legend 4");
  EXPECT_STREQ(CompareCurveLabels[2], "label 2");
  EXPECT_STREQ(CompareCurveLabels[13], "last");
  EXPECT_STREQ(CompareCurveLabels[14], "");
  EXPECT_STREQ(CompareCurveLegends[14], "");

  // An erase at count 0 leaves it 0.
  CadCompareCount = 0;
  EraseCompareCurve(0);
  EXPECT_EQ(CadCompareCount, 0);
  EraseCompareCurve(15);  // no such slot: nothing moves
  EXPECT_FLOAT_EQ(CompareCurve(0)[0], 2.0f);
}

TEST_F(CompareStore, ClearHidesAndBlanksButKeepsValues) {
  Fill(7, 45.0f);
  CopyCurveToCompare(7, kComparePhase, "legend");
  CopyFieldText(CompareCurveLabels[0], "mine");
  ClearCompareStore();
  EXPECT_EQ(CadCompareCount, 0);
  for (int32_t j = 0; j < kCompareSlots; j++) {
    EXPECT_FLOAT_EQ(CompareCurve(j)[kCurveValidWord], 0.0f);
    EXPECT_STREQ(CompareCurveLabels[j], "   ");
  }
  EXPECT_FLOAT_EQ(CompareCurve(0)[10], 45.0f);
  EXPECT_EQ(CompareKindOf(CompareCurve(0)), kComparePhase);
  EXPECT_STREQ(CompareCurveLegends[0], "legend");
}

}  // namespace
}  // namespace kv
