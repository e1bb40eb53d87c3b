// Bounded text fields: copies never overrun a field, reads never run past one.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "records/record_text.h"

namespace kv {
namespace {

TEST(FieldText, CopyCutsToTheFieldAndZeroesItsTail) {
  const struct {
    const char* text;
    const char* stored;
  } cases[] = {
      {"6.0", "6.0"},
      {"", ""},
      {"1234567890", "1234567890"},      // exactly ten characters fit
      {"12345678901234", "1234567890"},  // cut to ten
  };
  for (const auto& c : cases) {
    char field[11 + 4];
    std::memset(field, 0x7F, sizeof field);
    CopyFieldText(field, 11, c.text);
    EXPECT_EQ(std::string(field), c.stored);
    for (size_t b = std::strlen(c.stored); b < 11; ++b) EXPECT_EQ(field[b], 0) << c.text;
    // The bytes behind the field are not touched.
    for (size_t b = 11; b < sizeof field; ++b) EXPECT_EQ(field[b], 0x7F) << c.text;
  }
}

TEST(FieldText, ZeroCapacityWritesNothing) {
  char byte = 'x';
  CopyFieldText(&byte, 0, "abc");
  FormatFieldText(&byte, 0, "%d", 5);
  EXPECT_EQ(byte, 'x');
}

TEST(FieldText, ReadingAFieldWithoutTerminatorStopsAtItsEnd) {
  // An exact-size heap block: AddressSanitizer reports any read past it.
  auto field = std::make_unique<char[]>(11);
  std::memset(field.get(), '7', 11);
  EXPECT_EQ(FieldText(field.get(), 11), std::string(11, '7'));
  EXPECT_EQ(ParseFieldNumber(field.get(), 11), 77777777777.0);
}

TEST(FieldText, ParsingHasAtofSemantics) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"6.0", 6.0}, {"-3.20", -3.2}, {"  12.5abc", 12.5}, {"abc", 0.0},
      {"", 0.0},    {"1e3", 1000.0}, {"80 %", 80.0},      {"0.00393", 0.00393},
  };
  for (const auto& c : cases) {
    char field[11];
    CopyFieldText(field, c.text);
    EXPECT_DOUBLE_EQ(ParseFieldNumber(field), c.value) << '"' << c.text << '"';
  }
}

TEST(FieldText, FormattingIsCutToTheField) {
  char field[20];
  FormatFieldText(field, sizeof field, "%.1f", 1000.0);
  EXPECT_EQ(std::string(field), "1000.0");
  char small[6];
  FormatFieldText(small, sizeof small, "%.3f", 123456.0);
  EXPECT_EQ(std::string(small), "12345");
}

}  // namespace
}  // namespace kv
