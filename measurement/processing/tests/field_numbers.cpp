// Numbers a measurement file brings into a ten-character field: the texts that fit whole, and
// the refusals (cut by the field, or a value that is not zero shown as zero) with the field's
// bounds in its own format. The expected texts are written out by hand.
#include "measurement/processing/field_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kv {
namespace {

TEST(FieldNumbers, WholeTextsAreTakenAndEverythingElseRefusedNamingTheField) {
  struct Case {
    const char* format;
    double value;
    const char* text;   // the field's text when taken
    const char* fault;  // the refusal otherwise
  } cases[] = {
      {"%.2f", 180.0, "180.00", ""},
      {"%.2f", 9999999.99, "9999999.99", ""},
      {"%.2f", -999999.99, "-999999.99", ""},
      {"%.1f", 99999999.9, "99999999.9", ""},
      {"%f", 999.999999, "999.999999", ""},
      {"%f", 0.0, "0.000000", ""},
      {"%f", 0.000001, "0.000001", ""},
      {"%.4f", -9999.9999, "-9999.9999", ""},
      {"%.2f", 10000000.0, "", "X 1e+07 Out Of Range (-999999.99 To 9999999.99)"},
      {"%.2f", -1000000.0, "", "X -1e+06 Out Of Range (-999999.99 To 9999999.99)"},
      {"%.1f", 1e12, "", "X 1e+12 Out Of Range (-9999999.9 To 99999999.9)"},
      {"%f", 1000.0, "", "X 1000 Out Of Range (-99.999999 To 999.999999)"},
      {"%.4f", 1e38, "", "X 1e+38 Out Of Range (-9999.9999 To 99999.9999)"},
      {"%f", 2.3e-38, "", "X 2.3e-38 Below The Field's Resolution (0.000001)"},
      {"%.2f", -0.004, "", "X -0.004 Below The Field's Resolution (0.01)"},
      {"%.2f", std::numeric_limits<double>::infinity(), "",
       "X inf Out Of Range (-999999.99 To 9999999.99)"},
      {"%f", std::nan(""), "", "X nan Out Of Range (-99.999999 To 999.999999)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
    EXPECT_EQ(FieldNumberFault("X", c.format, c.value), c.fault);
    if (*c.fault != '\0') continue;
    char field[kFieldNumberChars + 1];
    FormatFieldNumber(c.format, c.value, field, sizeof field);
    EXPECT_STREQ(field, c.text);
  }
}

}  // namespace
}  // namespace kv
