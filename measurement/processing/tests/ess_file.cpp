// The capture file's slots, written and read back, the refusals of the
// reader, the names it recognises, and the scan of a text impulse file.
#include "measurement/processing/ess_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
  std::vector<uint8_t> bytes = FileWith(s);
  const uint8_t* t = bytes.data() + kEssFileSlotsOffset;
  EXPECT_EQ(std::memcmp(t, "2\0\0\0" "2\0\0\0" "0\0\0\0", 12), 0);
  EXPECT_EQ(std::memcmp(t + 12, "180.00\0\0", 8), 0);
  EXPECT_EQ(std::memcmp(t + 20, "10.00000", 8), 0);  // "%f" cut to its slot
  EssFileSlots r;
  std::string fault;
  // A factor of 10 is beyond what the conversions take.
  EXPECT_FALSE(ParseEssFile(bytes.data(), bytes.size(), &r, &fault));
  EXPECT_EQ(fault, "Zin Calibration Factor 10 Out Of Range (0.5-2)");
  s.zinCalibrationFactor = 1.5f;
  bytes = FileWith(s);
  ASSERT_TRUE(ParseEssFile(bytes.data(), bytes.size(), &r));
  EXPECT_EQ(r.rateIndex, 2);
  EXPECT_EQ(r.lengthIndex, 2);
  EXPECT_EQ(r.format24, 0);
  EXPECT_FLOAT_EQ(r.referenceResistor, 180.0f);
  EXPECT_FLOAT_EQ(r.zinCalibrationFactor, 1.5f);
}

TEST(EssFileSlots, RefusesOtherSizesAndSlotsOutOfRange) {
  struct Case {
    size_t at;
    const char* text;
  } cases[] = {
      {0, "3"}, {0, "-1"}, {0, "x"}, {0, ""}, {4, "9"}, {8, "2"}, {12, "nan"}, {20, "inf"},
      // A number slot is read whole: a number with more after it is no number.
      {12, "180x"}, {12, "180.00Ω"}, {12, "abc"}, {12, ""}, {20, "1.5x"}, {20, "1 5"},
      {20, "1.5e0e1"},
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

// The resistor and factor slots are taken only as numbers within the ranges their edits take
// (0.1 to 10,000 ohm, 0.5 to 2) that the page's fields show whole; a refusal names the field
// and the range. The ends read back as their texts.
TEST(EssFileSlots, ResistorAndFactorOutsideTheirEditsOrFieldsAreRefusedNamingTheField) {
  struct Case {
    size_t at;
    const char* text;
    const char* fault;
  } cases[] = {
      {12, "1e38", "Reference Resistor 1e+38 Out Of Range (0.1-10000 ohm)"},
      {12, "9e9", "Reference Resistor 9e+09 Out Of Range (0.1-10000 ohm)"},
      {12, "10000.01", "Reference Resistor 10000.0098 Out Of Range (0.1-10000 ohm)"},
      {12, "0.09", "Reference Resistor 0.09 Out Of Range (0.1-10000 ohm)"},
      {12, "0.00", "Reference Resistor 0 Out Of Range (0.1-10000 ohm)"},
      {12, "-180.00", "Reference Resistor -180 Out Of Range (0.1-10000 ohm)"},
      {12, "0.10", ""},
      {12, "10000.00", ""},
      {20, "1390000", "Zin Calibration Factor 1.39e+06 Out Of Range (0.5-2)"},
      {20, "2.3e-38", "Zin Calibration Factor 2.3e-38 Out Of Range (0.5-2)"},
      {20, "0.499999", "Zin Calibration Factor 0.499999 Out Of Range (0.5-2)"},
      {20, "2.000001", "Zin Calibration Factor 2.00000095 Out Of Range (0.5-2)"},
      {20, "0.500000", ""},
      {20, "2.000000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> bytes = FileWith({});
    uint8_t* slot = bytes.data() + kEssFileSlotsOffset + c.at;
    std::memset(slot, 0, 8);
    std::memcpy(slot, c.text, std::strlen(c.text));
    EssFileSlots r;
    r.rateIndex = 77;
    std::string fault;
    EXPECT_EQ(ParseEssFile(bytes.data(), bytes.size(), &r, &fault), *c.fault == '\0');
    EXPECT_EQ(fault, c.fault);
    if (*c.fault != '\0') {
      EXPECT_EQ(r.rateIndex, 77);
      continue;
    }
    const float read = c.at == 12 ? r.referenceResistor : r.zinCalibrationFactor;
    EXPECT_EQ(read, float(std::strtod(c.text, nullptr)));
  }
}

// Values of a text impulse that the input factor scales beyond the float range are named;
// the largest that stay finite pass.
TEST(TextImpulseScaling, ValuesScaledBeyondTheFloatRangeAreNamed) {
  const float values[] = {1.0f, -2.0f, 3e38f, 5.0f};
  EXPECT_EQ(ScaledTextImpulseFault(values, 4, 10.0f),
            "Value 3 (3e+38) Times The Input Factor 10 Is Not A Finite Number\n"
            "Nothing Was Imported");
  EXPECT_EQ(ScaledTextImpulseFault(values, 4, -1.0f), "");
  EXPECT_EQ(ScaledTextImpulseFault(values, 2, 1e6f), "");
  const float largest[] = {3.4028235e38f, -3.4028235e38f};
  EXPECT_EQ(ScaledTextImpulseFault(largest, 2, 1.0f), "");
  EXPECT_NE(ScaledTextImpulseFault(largest, 2, 1.0001f), "");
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
    std::string fault;
    const int32_t n = ScanTextImpulse(c.text.data(), c.text.size(), got.data(), 16, &fault);
    EXPECT_EQ(fault, "") << c.text;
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
