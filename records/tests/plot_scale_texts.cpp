// The plot scales' one check: every kind refuses what is no single finite number inside its
// range (naming the field, the text and the range), takes its range's ends, and a plot reads a
// refused row at the row's start-up value.
#include "records/plot_scale_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kv {
namespace {

struct Kind {
  const PlotScaleRange& range;
  const char* below;  // just past each end
  const char* above;
  const char* low_end;
  const char* high_end;
  const char* message_range;  // "(<low>-<high><unit>)"
};

TEST(PlotScaleTexts, EveryKindRefusesTextsThatAreNoNumberInItsRange) {
  namespace ps = plot_scales;
  const Kind kinds[] = {
      {ps::kLevel, "-200.01", "200.01", "-200", "200", "(-200-200 dB)"},
      {ps::kDbPerDivision, "0.99", "100.5", "1", "100", "(1-100 dB)"},
      {ps::kDriverDbPerDivision, "0.00099", "1000.5", "0.001", "1000", "(0.001-1000 dB)"},
      {ps::kOhmPerDivision, "0.5", "10001", "1", "10000", "(1-10000 ohm)"},
      {ps::kMsPerDivision, "0.009", "1001", "0.01", "1000", "(0.01-1000 ms)"},
      {ps::kWattPerDivision, "-0.1", "10001", "0", "10000", "(0-10000 Watt)"},
      {ps::kPercentPerDivision, "0.05", "1001", "0.1", "1000", "(0.1-1000 %)"},
      {ps::kTimeFactor, "0", "11", "1", "10", "(1-10)"},
      {ps::kImpulseDuration, "0.09", "101", "0.1", "100", "(0.1-100 ms)"},
      {ps::kPhaseDriver, "0", "11", "1", "10", "(1-10)"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.range.name);
    for (const char* bad : {"nan", "inf", "-inf", "1e300", "", " ", "abc", "5x", "7 7", "0x",
                            k.below, k.above}) {
      double value = -123.0;
      const std::string fault = PlotScaleTextFault(k.range, bad, &value);
      // A number named as %g shows "1e+300"; every other text is named as it stands.
      const std::string named = std::strcmp(bad, "1e300") == 0 ? "1e+300" : bad;
      EXPECT_EQ(fault, std::string(k.range.name) + " " + named + " Out Of Range " +
                           k.message_range)
          << bad;
      EXPECT_EQ(value, -123.0) << bad;
    }
    for (const char* end : {k.low_end, k.high_end}) {
      double value = -123.0;
      EXPECT_EQ(PlotScaleTextFault(k.range, end, &value), "") << end;
      EXPECT_EQ(value, std::strtod(end, nullptr)) << end;
    }
  }
  // Whole kinds take no fraction, even inside the range.
  EXPECT_EQ(PlotScaleTextFault(ps::kTimeFactor, "2.5"), "Time Scale Factor 2.5 Out Of Range (1-10)");
  EXPECT_EQ(PlotScaleTextFault(ps::kTimeFactor, " 2.0 "), "");
}

TEST(PlotScaleTexts, APlotReadsARefusedRowAtItsStartUpValue) {
  const struct {
    int32_t row;
    const char* text;
    double drawn;
  } cases[] = {
      {0, "85", 85.0},  {0, "nan", 90.0},    {1, "2.5", 2.5},     {1, "0", 5.0},
      {1, "5x", 5.0},   {2, "1e300", 1.0},   {3, "", 10.0},       {5, "2.5", 2.0},
      {6, "0", 1.0},    {7, "-1", 1.0},      {9, "11", 1.0},      {10, "abc", 2.0},
      {11, "inf", 50.0}, {11, " 75 ", 75.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlotScaleRowValue(c.row, c.text), c.drawn) << c.row << " \"" << c.text << "\"";
  // Rows 4 and 8 are read by nothing: no range, no refusal.
  EXPECT_EQ(PlotScaleRowRange(4), nullptr);
  EXPECT_EQ(PlotScaleRowFault(8, "nan"), "");
  EXPECT_EQ(PlotScaleRowFault(9, "0"), "Phase Driver 1 0 Out Of Range (1-10)");
  EXPECT_EQ(PlotScaleRowFault(10, "0"), "Phase Driver 2 0 Out Of Range (1-10)");
}

TEST(PlotScaleTexts, TheCheckOfARecordsRowsNamesTheFirstRefusal) {
  char texts[14][11] = {"90", "5", "1.0", "10", "0.5", "2", "1", "1", "0", "1", "2", "50", "0.2",
                        "60.00"};
  EXPECT_EQ(CheckPlotScaleTexts(texts), "");
  std::strcpy(texts[4], "nan");  // read by nothing
  EXPECT_EQ(CheckPlotScaleTexts(texts), "");
  std::strcpy(texts[11], "0");
  std::strcpy(texts[6], "1e300");
  EXPECT_EQ(CheckPlotScaleTexts(texts), "Group Delay 1e+300 Out Of Range (0.01-1000 ms)");
  std::memset(texts[3], '1', 11);
  EXPECT_EQ(CheckPlotScaleTexts(texts), "Impedance Text Longer Than Its Field");
}

}  // namespace
}  // namespace kv
