// The stepped sweeps' From and To texts in the preferences record: bytes never written (an older
// file) and a field without its NUL read as the initial texts, a text typed comes back, and
// texts at their initial values pack as zero bytes, so an untouched file is written back as it
// was read. Nothing beyond the two fields is written.
#include "measurement/processing/sweep_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

struct SweepRangeTextsTest : ::testing::Test {
  void SetUp() override {
    record = std::make_unique<PreferencesRecord>();
    std::memset(record.get(), 0, sizeof *record);
    ResetSweepRangeTexts();
  }
  void TearDown() override { ResetSweepRangeTexts(); }
  std::unique_ptr<PreferencesRecord> record;
};

// A text the check takes whole (1 to 96,000 Hz) is read as it stands; one it refuses leaves the
// initial text and names itself with the range.
TEST_F(SweepRangeTextsTest, RecordBytesReadAsTexts) {
  struct Case {
    const char* name;
    std::vector<char> from, to;  // the field's bytes (the rest zero)
    const char* wantFrom;
    const char* wantTo;
    std::vector<std::string> faults;
  };
  const auto bytes = [](const char* t) { return std::vector<char>(t, t + std::strlen(t)); };
  const std::vector<Case> cases = {
      {"never written", {}, {}, "20.0", "1000.0", {}},
      {"typed texts", bytes("150.5"), bytes("9999.0"), "150.5", "9999.0", {}},
      {"ten characters", bytes("1234.56789"), bytes("2"), "1234.56789", "2", {}},
      {"range ends", bytes("1"), bytes("96000"), "1", "96000", {}},
      {"beyond the range", bytes("0.5"), bytes("99999.0"), "20.0", "1000.0",
       {"From 0.5 Out Of Range (1-96000 Hz)", "To 99999 Out Of Range (1-96000 Hz)"}},
      {"no numbers", bytes("abc"), bytes("1e3x"), "20.0", "1000.0",
       {"From abc Out Of Range (1-96000 Hz)", "To 1e3x Out Of Range (1-96000 Hz)"}},
      {"no NUL in eleven bytes", std::vector<char>(11, '8'), std::vector<char>(11, '9'), "20.0",
       "1000.0", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(record->sweepRangeTexts, 0, sizeof record->sweepRangeTexts);
    std::copy(c.from.begin(), c.from.end(), record->sweepRangeTexts[0]);
    std::copy(c.to.begin(), c.to.end(), record->sweepRangeTexts[1]);
    std::strcpy(SweepFromText, "x");
    std::strcpy(SweepToText, "y");
    std::vector<std::string> faults;
    UnpackSweepRangeTexts(*record, &faults);
    EXPECT_STREQ(SweepFromText, c.wantFrom);
    EXPECT_STREQ(SweepToText, c.wantTo);
    EXPECT_EQ(faults, c.faults);
  }
}

TEST_F(SweepRangeTextsTest, PackWritesTypedTextsAndZerosForInitialOnes) {
  std::memset(record.get(), 0xA5, sizeof *record);
  std::memset(record->sweepRangeTexts, 0x33, sizeof record->sweepRangeTexts);
  PackSweepRangeTexts(*record);
  for (const auto& field : record->sweepRangeTexts)
    for (const char c : field) EXPECT_EQ(c, '\0');
  // The neighbours of the pair are left as they were.
  EXPECT_EQ(record->pens[18].style, int32_t(0xA5A5A5A5));
  for (const uint8_t b : record->spare478) EXPECT_EQ(b, 0xA5);

  std::strcpy(SweepFromText, "200");
  std::strcpy(SweepToText, "1000.0");  // To at its initial text
  PackSweepRangeTexts(*record);
  EXPECT_EQ(std::string(record->sweepRangeTexts[0], 4), std::string("200\0", 4));
  EXPECT_EQ(record->sweepRangeTexts[1][0], '\0');
  ResetSweepRangeTexts();
  UnpackSweepRangeTexts(*record);
  EXPECT_STREQ(SweepFromText, "200");
  EXPECT_STREQ(SweepToText, "1000.0");
}

}  // namespace
}  // namespace kv
