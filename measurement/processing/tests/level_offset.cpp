// The check of a level added to measured SPL ("Add dB", "Calibration"): the whole text a number
// within +-200 dB, blanks around it aside; everything else refused with the range message naming
// the field, the number as %g or the text as typed. The expected texts are written out by hand.
#include "measurement/processing/level_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv {
namespace {

TEST(LevelOffset, TextsWithinTheRangeAreTakenAndTheOthersRefusedNamingTheField) {
  struct Case {
    const char* text;
    const char* fault;  // "" when taken
  };
  const Case cases[] = {
      {"0.0", ""},
      {"-200", ""},
      {"200", ""},
      {"200.000", ""},
      {" 12.5 ", ""},
      {"+3", ""},
      {"1e2", ""},
      {"-0", ""},
      {"200.01", "Add dB 200.01 Out Of Range (-200-200 dB)"},
      {"200.0000001", "Add dB 200.0000001 Out Of Range (-200-200 dB)"},
      {"-700", "Add dB -700 Out Of Range (-200-200 dB)"},
      {"1e30", "Add dB 1e+30 Out Of Range (-200-200 dB)"},
      {"nan", "Add dB nan Out Of Range (-200-200 dB)"},
      {"-inf", "Add dB -inf Out Of Range (-200-200 dB)"},
      {"abc", "Add dB abc Out Of Range (-200-200 dB)"},
      {"3dB", "Add dB 3dB Out Of Range (-200-200 dB)"},
      {"2,5", "Add dB 2,5 Out Of Range (-200-200 dB)"},
      {"-", "Add dB - Out Of Range (-200-200 dB)"},
      {"", "Add dB  Out Of Range (-200-200 dB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LevelOffsetTextFault(c.text), c.fault);
  }
  EXPECT_EQ(LevelTextFault("Calibration", "700"), "Calibration 700 Out Of Range (-200-200 dB)");
  EXPECT_EQ(LevelTextFault("Calibration", "-1.25"), "");
  EXPECT_EQ(LevelOffsetTextFault(nullptr), "Add dB  Out Of Range (-200-200 dB)");
}

TEST(LevelOffset, NumbersBeyondTheRangeAndNotANumberAreRefused) {
  EXPECT_EQ(LevelOffsetFault(200.0), "");
  EXPECT_EQ(LevelOffsetFault(-200.0), "");
  EXPECT_EQ(LevelOffsetFault(700.0), "Add dB 700 Out Of Range (-200-200 dB)");
  EXPECT_EQ(LevelOffsetFault(std::numeric_limits<double>::quiet_NaN()),
            "Add dB nan Out Of Range (-200-200 dB)");
  EXPECT_EQ(LevelOffsetFault(std::numeric_limits<double>::infinity()),
            "Add dB inf Out Of Range (-200-200 dB)");
}

}  // namespace
}  // namespace kv
