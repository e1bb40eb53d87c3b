// The ranges of the drive unit's decimal texts: what one text check accepts and how it names a
// refusal, the first refusal of a whole set of texts, and the value a calculation is given.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "records/driver_record.h"
#include "records/record_text.h"

namespace kv {
namespace {

const DriverTextRange& RangeOf(size_t offset) {
  const DriverTextRange* range = FindDriverTextRange(offset);
  EXPECT_NE(range, nullptr) << offset;
  static const DriverTextRange kNone{"", 0, 0.0, 0.0, ""};
  return range != nullptr ? *range : kNone;
}

TEST(DriverTextRanges, EveryNumberTheCalculationsReadHasARangeAndTheNamesHaveNone) {
  for (const size_t offset :
       {offsetof(DriverParameterTexts, re), offsetof(DriverParameterTexts, fs),
        offsetof(DriverParameterTexts, ribbon_height), offsetof(DriverParameterTexts, ktmp)})
    EXPECT_NE(FindDriverTextRange(offset), nullptr) << offset;
  for (const size_t offset :
       {offsetof(DriverParameterTexts, magnet_type), offsetof(DriverParameterTexts, driver_type),
        offsetof(DriverParameterTexts, driver_model), offsetof(DriverParameterTexts, spare)})
    EXPECT_EQ(FindDriverTextRange(offset), nullptr) << offset;
}

TEST(DriverTextRanges, TheEndsOfARangeAndABlankTextAreAccepted) {
  const struct {
    size_t offset;
    const char* text;
    double value;
  } accepted[] = {
      {offsetof(DriverParameterTexts, fs), "0", 0.0},
      {offsetof(DriverParameterTexts, fs), "20000", 20000.0},
      {offsetof(DriverParameterTexts, fs), " 2e4 ", 20000.0},
      {offsetof(DriverParameterTexts, fs), "", 0.0},  // never filled: not given
      {offsetof(DriverParameterTexts, fs), "   ", 0.0},
      {offsetof(DriverParameterTexts, offset), "-1000", -1000.0},
      {offsetof(DriverParameterTexts, offset), "1000.0", 1000.0},
      {offsetof(DriverParameterTexts, ktmp), "0.00393", 0.00393},
      {offsetof(DriverParameterTexts, ktmp), "1", 1.0},
      {offsetof(DriverParameterTexts, re), "3.0000e+01", 30.0},  // ten characters, all read
      {offsetof(DriverParameterTexts, pin), "10000", 10000.0},
  };
  for (const auto& c : accepted) {
    double value = -1.0;
    EXPECT_EQ(DriverTextFault(RangeOf(c.offset), c.text, &value), "") << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
}

TEST(DriverTextRanges, RefusalsNameTheFieldTheTextAndTheRangeAndKeepTheValue) {
  const struct {
    size_t offset;
    const char* text;
    const char* message;
  } refused[] = {
      {offsetof(DriverParameterTexts, fs), "20000.01",
       "Free Air Resonance 20000.01 Out Of Range (0-20000 Hz)"},
      {offsetof(DriverParameterTexts, fs), "-1", "Free Air Resonance -1 Out Of Range (0-20000 Hz)"},
      {offsetof(DriverParameterTexts, fs), "nan", "Free Air Resonance nan Out Of Range (0-20000 Hz)"},
      {offsetof(DriverParameterTexts, vas), "1e300",
       "Compliance Volume 1e+300 Out Of Range (0-100000 litres)"},
      {offsetof(DriverParameterTexts, re), "inf", "DC Resistance inf Out Of Range (0-1000 ohm)"},
      {offsetof(DriverParameterTexts, re), "5x", "DC Resistance 5x Out Of Range (0-1000 ohm)"},
      {offsetof(DriverParameterTexts, re), "7 7", "DC Resistance 7 7 Out Of Range (0-1000 ohm)"},
      {offsetof(DriverParameterTexts, qe), "abc", "Electrical Qe abc Out Of Range (0-1000)"},
      {offsetof(DriverParameterTexts, offset), "-1000.5",
       "Acoustic Offset -1000.5 Out Of Range (-1000-1000 mm)"},
      {offsetof(DriverParameterTexts, pin), "10001", "Input Power 10001 Out Of Range (0-10000 W)"},
      // A number inside the range in more characters than the field keeps.
      {offsetof(DriverParameterTexts, moving_mass), "12.34567891",
       "Dynamic Mass 12.34567891 Too Long (At Most 10 Characters)"},
  };
  for (const auto& c : refused) {
    double value = -1.0;
    EXPECT_EQ(DriverTextFault(RangeOf(c.offset), c.text, &value), c.message) << c.text;
    EXPECT_EQ(value, -1.0) << c.text;
  }
}

TEST(DriverTextRanges, ASetOfTextsIsRefusedAtItsFirstFaultAndAFieldWithoutAnEndIsTooLong) {
  auto record = std::make_unique<DriverRecord>();
  int32_t data_state = 0;
  SetDefaultDriverRecord(*record, DriverDefaultSources{}, data_state);
  DriverParameterTexts& p = record->parameters;
  EXPECT_EQ(CheckDriverParameterTexts(p), "");
  CopyFieldText(p.xmax, "-3");
  CopyFieldText(p.fs, "1e9");
  EXPECT_EQ(CheckDriverParameterTexts(p), "Max Linear Excursion -3 Out Of Range (0-1000 mm)");
  CopyFieldText(p.xmax, "3");
  EXPECT_EQ(CheckDriverParameterTexts(p), "Free Air Resonance 1e+09 Out Of Range (0-20000 Hz)");
  // Eleven characters and no NUL: a reader of the whole field would run into the next one.
  std::memcpy(p.fs, "0.000000001", 11);
  EXPECT_EQ(CheckDriverParameterTexts(p),
            "Free Air Resonance 0.000000001 Too Long (At Most 10 Characters)");
}

TEST(DriverTextRanges, ACalculationIsGivenTheNumberOrZeroForARefusedText) {
  DriverParameterTexts p{};
  CopyFieldText(p.fs, "35.5");
  CopyFieldText(p.vas, "1e300");
  CopyFieldText(p.qe, "0.4x");
  EXPECT_DOUBLE_EQ(DriverTextNumber(p, offsetof(DriverParameterTexts, fs)), 35.5);
  EXPECT_EQ(DriverTextNumber(p, offsetof(DriverParameterTexts, vas)), 0.0);
  EXPECT_EQ(DriverTextNumber(p, offsetof(DriverParameterTexts, qe)), 0.0);
  EXPECT_EQ(DriverTextNumber(p, offsetof(DriverParameterTexts, re)), 0.0);  // empty
}

}  // namespace
}  // namespace kv
