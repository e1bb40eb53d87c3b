// The capture file's slots, written and read back, the refusals of the
// reader, the names it recognises, and the scan of a text impulse file.
#include "measurement/processing/ess_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kv {
namespace {

std::vector<uint8_t> FileWith(const EssFileSlots& slots) {
  std::vector<uint8_t> bytes(kEssFileBytes, 0);
  uint8_t tail[28];
  FormatEssFileSlots(slots, tail);
  std::memcpy(bytes.data() + kEssFileSlotsOffset, tail, sizeof tail);
  return bytes;
}

TEST(EssFileSlots, WrittenAsTheFileLaysThemOutAndReadBack) {
  EssFileSlots s{2, 2, 0, 180.0f, 10.0f};
  const std::vector<uint8_t> bytes = FileWith(s);
  const uint8_t* t = bytes.data() + kEssFileSlotsOffset;
  EXPECT_EQ(std::memcmp(t, "2\0\0\0" "2\0\0\0" "0\0\0\0", 12), 0);
  EXPECT_EQ(std::memcmp(t + 12, "180.00\0\0", 8), 0);
  EXPECT_EQ(std::memcmp(t + 20, "10.00000", 8), 0);  // "%f" cut to its slot
  EssFileSlots r;
  ASSERT_TRUE(ParseEssFile(bytes.data(), bytes.size(), &r));
  EXPECT_EQ(r.rateIndex, 2);
  EXPECT_EQ(r.lengthIndex, 2);
  EXPECT_EQ(r.format24, 0);
  EXPECT_FLOAT_EQ(r.referenceResistor, 180.0f);
  EXPECT_FLOAT_EQ(r.zinCalibrationFactor, 10.0f);
}

TEST(EssFileSlots, RefusesOtherSizesAndSlotsOutOfRange) {
  struct Case {
    size_t at;
    const char* text;
  } cases[] = {
      {0, "3"}, {0, "-1"}, {0, "x"}, {0, ""}, {4, "9"}, {8, "2"}, {12, "nan"}, {20, "inf"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = FileWith({});
    uint8_t* slot = bytes.data() + kEssFileSlotsOffset + c.at;
    std::memset(slot, 0, c.at >= 12 ? 8 : 4);
    std::memcpy(slot, c.text, std::strlen(c.text));
    EssFileSlots r;
    r.rateIndex = 77;
    EXPECT_FALSE(ParseEssFile(bytes.data(), bytes.size(), &r)) << c.at << " " << c.text;
    EXPECT_EQ(r.rateIndex, 77);
  }
  const std::vector<uint8_t> good = FileWith({});
  EssFileSlots r;
  EXPECT_FALSE(ParseEssFile(good.data(), good.size() - 1, &r));
  EXPECT_TRUE(ParseEssFile(good.data(), good.size(), &r));
}

TEST(EssFileNames, LastThreeLettersInAnyCase) {
  EXPECT_TRUE(EssNameIsCapture("/tmp/a.Ess"));
  EXPECT_TRUE(EssNameIsCapture("run.ESS"));
  EXPECT_FALSE(EssNameIsCapture("run.es"));
  EXPECT_TRUE(EssNameIsText("imp.TxT"));
  EXPECT_FALSE(EssNameIsText("tx"));
}

TEST(TextImpulseScan, EveryNumberAndNothingElse) {
  struct Case {
    std::string text;
    std::vector<float> values;
  } cases[] = {
      {"1\n2\n3\n", {1, 2, 3}},
      {"0.5\r\n-1e-3\r\n+2.5E2", {0.5f, -0.001f, 250.0f}},  // the last value counts too
      {"t=0.1 ; -- x 7", {0.1f, 7}},                        // separators without digits
      {"", {}},
      {"1\n\n\n\n\n\n\n\n\n\n\n\n", {1}},  // a tail of separators adds nothing
  };
  for (const Case& c : cases) {
    std::vector<float> got(16, -99.0f);
    const int32_t n = ScanTextImpulse(c.text.data(), c.text.size(), got.data(), 16);
    ASSERT_EQ(n, int32_t(c.values.size())) << c.text;
    for (int32_t i = 0; i < n; ++i) EXPECT_FLOAT_EQ(got[i], c.values[i]) << c.text;
  }
  std::string many;
  for (int i = 0; i < 20; ++i) many += "1 ";
  std::vector<float> got(8);
  EXPECT_EQ(ScanTextImpulse(many.data(), many.size(), got.data(), 8), 8);
}

}  // namespace
}  // namespace kv
