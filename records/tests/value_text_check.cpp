// The one check of a number typed or read back: whole text, finite, inside its range.
#include <gtest/gtest.h>

#include <string>

#include "records/record_text.h"

namespace kv {
namespace {

// Takes blanks and tabs around the number and exponent notation. The limits passed are -200 and
// 480 and both appear as rows, so the range includes its ends.
TEST(ValueTextCheck, TakesTheWholeTextOfOneFiniteNumberInsideTheRange) {
  const struct {
    const char* text;
    double value;
  } accepted[] = {
      {"0", 0.0},     {" 480 ", 480.0}, {"4.8e2", 480.0},     {"-200", -200.0},
      {"480", 480.0}, {"\t1.5", 1.5},   {"3.0000e+01", 30.0}, {"1.2345e-02", 0.012345},
  };
  for (const auto& c : accepted) {
    // Lies outside the range and equals no expected value, so a check that returned "" without
    // storing anything would fail the comparison below.
    double value = -999.0;
    EXPECT_EQ(ValueTextFault("Width", c.text, -200.0, 480.0, "", &value), "") << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
}

// A number may be renamed in the message ("-1e30" shows as -1e+30), but not so that it seems to
// fit: 200.0001 keeps its digits, because 200 would read as inside the range.
TEST(ValueTextCheck, RefusesWithTheFieldAndTheRangeAndKeepsTheValue) {
  const struct {
    const char* text;
    const char* message;
  } refused[] = {
      {"700", "Add dB 700 Out Of Range (-200-200 dB)"},
      {"-1e30", "Add dB -1e+30 Out Of Range (-200-200 dB)"},
      {"200.0001", "Add dB 200.0001 Out Of Range (-200-200 dB)"},  // %g would show 200
      {"-200.00001", "Add dB -200.00001 Out Of Range (-200-200 dB)"},
      {"abc", "Add dB abc Out Of Range (-200-200 dB)"},
      {"", "Add dB  Out Of Range (-200-200 dB)"},
      {"nan", "Add dB nan Out Of Range (-200-200 dB)"},
      {"inf", "Add dB inf Out Of Range (-200-200 dB)"},
      {"1e400", "Add dB 1e400 Out Of Range (-200-200 dB)"},
      {"7 7", "Add dB 7 7 Out Of Range (-200-200 dB)"},
      {"100abc", "Add dB 100abc Out Of Range (-200-200 dB)"},
      {"3,5", "Add dB 3,5 Out Of Range (-200-200 dB)"},
  };
  for (const auto& c : refused) {
    // Inside the range yet equal to no row's number, not even a leading part such as the 100 of
    // "100abc", so a store on refusal shows.
    double value = 12.5;
    EXPECT_EQ(ValueTextFault("Add dB", c.text, -200.0, 200.0, "dB", &value), c.message) << c.text;
    EXPECT_EQ(value, 12.5) << c.text;
  }
}

// A null text is refused like an empty one, leaving two spaces after the name.
TEST(ValueTextCheck, ARangeWithoutAUnitEndsAtItsHighLimit) {
  EXPECT_EQ(ValueTextFault("Pulse Delay", "-1", 0.0, 10.0), "Pulse Delay -1 Out Of Range (0-10)");
  EXPECT_EQ(ValueTextFault("Pulse Delay", "10", 0.0, 10.0), "");
  EXPECT_EQ(ValueTextFault("Pulse Delay", nullptr, 0.0, 10.0), "Pulse Delay  Out Of Range (0-10)");
}

}  // namespace
}  // namespace kv
