// The Volterra model's parameter ranges: the quantities that cannot be negative take 0 (not
// given) or a value from their least up, the signed derivatives any value of their range, and
// the S-I model's coefficients 0 or a value from their least.
#include "records/volterra_parameter_ranges.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "records/driver_record_texts.h"

namespace kv {
namespace {

// Each parameter with the range a refusal names and, for the positive ones, the text just below
// the least as %g names it; the derivatives (b1, b2, k1, k2, l1, l2) are signed and take a
// vanishing value as any other.
TEST(VolterraParameterRanges, PositiveParametersTakeZeroOrAValueFromTheirLeast) {
  const struct {
    const char* name;
    const char* range;
    const char* below;  // null: a signed derivative
    const char* least;
  } parameters[kVolterraParameterRangeCount] = {
      {"BL", "(0.001-1000 T m)", "0.0009", "0.001"},
      {"b1", nullptr, nullptr, nullptr},
      {"b2", nullptr, nullptr, nullptr},
      {"Vas", "(0.001-100000 litres)", "0.0009", "0.001"},
      {"k1", nullptr, nullptr, nullptr},
      {"k2", nullptr, nullptr, nullptr},
      {"Le", "(1e-06-1 H)", "9e-07", "0.000001"},
      {"l1", nullptr, nullptr, nullptr},
      {"l2", nullptr, nullptr, nullptr},
      {"Rm", "(0.001-100000 N s/m)", "0.0009", "0.001"},
      {"M", "(1e-06-100 kg)", "9e-07", "0.000001"},
      {"Re", "(0.001-1000 ohm)", "0.0009", "0.001"},
      {"Eg", "(0.001-1000 V)", "0.0009", "0.001"},
      {"Vb", "(0.001-100000 litres)", "0.0009", "0.001"},
      {"Dia", "(0.01-1000 cm)", "0.009", "0.01"},
  };
  for (int32_t slot = 0; slot < kVolterraParameterRangeCount; ++slot) {
    const auto& p = parameters[slot];
    const VolterraParameterRange& r = kVolterraParameterRanges[slot];
    SCOPED_TRACE(p.name);
    ASSERT_STREQ(r.name, p.name);
    double value = -1.0;
    EXPECT_EQ(VolterraRangeTextFault(r, "0", &value), "");
    EXPECT_EQ(value, 0.0);
    if (p.range == nullptr) {
      EXPECT_EQ(r.least, 0.0);
      EXPECT_EQ(VolterraRangeTextFault(r, "1e-320", &value), "");
      EXPECT_EQ(VolterraRangeTextFault(r, "-1e-300", &value), "");
      EXPECT_EQ(value, -1e-300);
      continue;
    }
    for (const char* text : {"1e-320", "4.9e-324", "1e-300", "-1e-300", p.below}) {
      SCOPED_TRACE(text);
      value = 7.0;
      EXPECT_EQ(VolterraRangeTextFault(r, text, &value),
                std::string(p.name) + " " + text + " Out Of Range " + p.range);
      EXPECT_EQ(value, 7.0);  // left alone
    }
    EXPECT_EQ(VolterraRangeTextFault(r, p.least, &value), "");
    EXPECT_EQ(value, std::stod(p.least));
    EXPECT_EQ(VolterraRangeTextFault(r, "0.5", &value), "");
    EXPECT_EQ(value, 0.5);
  }
}

// The fit settings keep their ranges: a frequency from 1 Hz, a slope of either sign.
TEST(VolterraParameterRanges, TheFitSettingsKeepTheirRanges) {
  EXPECT_EQ(VolterraRangeTextFault(kVolterraSettingRanges[0], "1e-320"),
            "Fit From 1e-320 Out Of Range (1-96000 Hz)");
  EXPECT_EQ(VolterraRangeTextFault(kVolterraSettingRanges[2], "-1e-300"), "");
}

// The S-I model's coefficients, stored as floats and checked as "%.9g" writes them: a float
// just below 0.001 is refused, 0.001 as a float (0.0010000000475) taken.
TEST(VolterraParameterRanges, SemiInductanceCoefficientsTakeZeroOrAValueFromTheirLeast) {
  const char* const names[kVoiceCoilCoefficientCount] = {"Leb", "Ke", "Le", "Rss"};
  const char* const units[kVoiceCoilCoefficientCount] = {"(0.001-1000 mH)", "(0.001-1000 sH)",
                                                         "(0.001-1000 mH)",
                                                         "(0.001-100000 ohm)"};
  for (int32_t k = 0; k < kVoiceCoilCoefficientCount; ++k) {
    SCOPED_TRACE(names[k]);
    for (const char* text : {"1e-320", "1e-300", "0.0009", "-0.001"})
      EXPECT_EQ(VoiceCoilCoefficientTextFault(k, text),
                std::string(names[k]) + " " + text + " Out Of Range " + units[k]);
    const auto record = std::make_unique<DriverRecord>();  // every coefficient 0
    EXPECT_EQ(CheckVoiceCoilCoefficients(*record), "");
    record->voice_coil_model_values[k] = 0.001f;
    EXPECT_EQ(CheckVoiceCoilCoefficients(*record), "");
    record->voice_coil_model_values[k] = 0.0009f;
    EXPECT_EQ(CheckVoiceCoilCoefficients(*record),
              std::string(names[k]) + " 0.0009 Out Of Range " + units[k]);
    record->voice_coil_model_values[k] = 1e-40f;  // a float denormal
    EXPECT_EQ(CheckVoiceCoilCoefficients(*record),
              std::string(names[k]) + " 9.99995e-41 Out Of Range " + units[k]);
  }
}

}  // namespace
}  // namespace kv
