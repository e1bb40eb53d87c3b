// The ranges of the drive unit's decimal texts: what one text check accepts and how it names a
// refusal, the first refusal of a whole set of texts, and the value a calculation is given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "records/driver_record.h"
#include "records/driver_record_texts.h"
#include "records/enclosure_box_texts.h"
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

// The quantities the Thiele-Small relations divide by (Re, Qe, Qt, BL, Qm, Vas, the piston's
// diameter and area, the mass, Fs), the amplitude model's corners, which divide the
// frequency, and every other quantity divided by or needed above 0 (the thermal model's, the
// motor's, the tails', the impedance model's, the box's, Pin, the stuffing and the horn's
// flare): each takes 0 (not given) or a value
// from a least one above 0 up, on every text
// check that reads it; a vanishing number (1e-320, below a double's full precision, named as
// typed), one just below the least and a negative one are refused naming that least.
TEST(DriverTextRanges, APositiveQuantityTakesZeroOrAValueFromItsLeastUp) {
  const struct {
    const char* name;
    const char* least;  // the smallest text taken above 0
    const char* below;  // a text just below it
    const char* range;  // as the refusals show it
  } positive[] = {
      {"DC Resistance", "0.001", "0.0009", "(0.001-1000 ohm)"},
      {"Electrical Qe", "0.0001", "0.00009", "(0.0001-1000)"},
      {"Total Qt", "0.0001", "0.00009", "(0.0001-1000)"},
      {"Force Factor", "0.001", "0.0009", "(0.001-1000 T m)"},
      {"Mechanical Qm", "0.0001", "0.00009", "(0.0001-1000)"},
      {"Compliance Volume", "0.001", "0.0009", "(0.001-100000 litres)"},
      {"Effective Diameter", "0.01", "0.009", "(0.01-1000 cm)"},
      {"Piston Area", "0.01", "0.009", "(0.01-800000 cm^2)"},
      {"Dynamic Mass", "0.001", "0.0009", "(0.001-100000 g)"},
      {"Free Air Resonance", "0.001", "0.0009", "(0.001-20000 Hz)"},
      {"High-Pass Corner", "0.1", "0.09", "(0.1-100000 Hz)"},
      {"Low-Pass Corner", "0.1", "0.09", "(0.1-100000 Hz)"},
      // The thermal model's, the motor's and the Zobel's positive terms, the nominal power, the
      // tails' start and stop, the impedance model's values and the box's.
      {"Eddy Resistance", "0.001", "0.0009", "(0.001-100000 ohm)"},
      {"Nominal Power", "0.001", "0.0009", "(0.001-100000 W)"},
      {"Max Linear Excursion", "0.01", "0.009", "(0.01-1000 mm)"},
      {"Thermal Resistance Rvc", "0.001", "0.0009", "(0.001-1000 deg C/W)"},
      {"Thermal Resistance Rmt", "0.001", "0.0009", "(0.001-1000 deg C/W)"},
      {"Thermal Resistance Rtot", "0.001", "0.0009", "(0.001-1000 deg C/W)"},
      {"Resistance Increase Ktmp", "0.0001", "0.00009", "(0.0001-1 1/deg C)"},
      {"Minimum Impedance", "0.001", "0.0009", "(0.001-1000 ohm)"},
      {"SPL Low-Pass Tail Start", "0.1", "0.09", "(0.1-100000 Hz)"},
      {"SPL High-Pass Tail Stop", "0.1", "0.09", "(0.1-100000 Hz)"},
      {"Zin Low-Pass Tail Start", "0.1", "0.09", "(0.1-100000 Hz)"},
      {"Zin High-Pass Tail Stop", "0.1", "0.09", "(0.1-100000 Hz)"},
      {"Le(1kHz)", "0.001", "0.0009", "(0.001-1000 mH)"},
      {"Ze(10kHz)", "0.001", "0.0009", "(0.001-100000 ohm)"},
      {"R1", "0.001", "0.0009", "(0.001-100000 % of Ze)"},
      {"L1", "0.001", "0.0009", "(0.001-100000 % of Le)"},
      {"R2", "0.001", "0.0009", "(0.001-100000 % of Ze)"},
      {"L2", "0.001", "0.0009", "(0.001-100000 % of Le)"},
      {"R3", "0.001", "0.0009", "(0.001-100000 % of Ze)"},
      {"L3", "0.001", "0.0009", "(0.001-100000 % of Le)"},
      {"R4", "0.001", "0.0009", "(0.001-100000 % of Ze)"},
      {"L4", "0.001", "0.0009", "(0.001-100000 % of Le)"},
      {"R5", "0.001", "0.0009", "(0.001-100000 % of Re)"},
      {"Kr", "0.0001", "0.00009", "(0.0001-100000 ohm s^Xr)"},
      {"Xr", "0.0001", "0.00009", "(0.0001-4)"},
      {"Ki", "0.0001", "0.00009", "(0.0001-100000 ohm s^Xi)"},
      {"Xi", "0.0001", "0.00009", "(0.0001-4)"},
      {"Rear Box Vb", "0.001", "0.0009", "(0.001-100000 litres)"},
      {"Front Box Vb", "0.001", "0.0009", "(0.001-100000 litres)"},
      {"Rear Box Qb", "0.001", "0.0009", "(0.001-100000)"},
      {"Front Box Qb", "0.001", "0.0009", "(0.001-100000)"},
      {"Rear Box Fb", "0.001", "0.0009", "(0.001-20000 Hz)"},
      {"Front Box Fb", "0.001", "0.0009", "(0.001-20000 Hz)"},
      {"Radiator Fp", "0.001", "0.0009", "(0.001-20000 Hz)"},
      {"PR/Port Qp", "0.001", "0.0009", "(0.001-100000)"},
      {"Radiator Vap", "0.001", "0.0009", "(0.001-100000 litres)"},
      {"PR Diameter", "0.001", "0.0009", "(0.001-1000 cm)"},
      {"TL/H Length", "0.001", "0.0009", "(0.001-100 m)"},
      {"TL Taper", "0.001", "0.0009", "(0.001-1000)"},
      {"Horn St/Sd", "0.001", "0.0009", "(0.001-1000)"},
      {"Dipole W", "0.001", "0.0009", "(0.001-100 m)"},
      {"Dipole L", "0.001", "0.0009", "(0.001-100 m)"},
      {"Port Diameter", "0.001", "0.0009", "(0.001-10000 mm)"},
      {"Double Port Diameter", "0.001", "0.0009", "(0.001-10000 mm)"},
      {"Quad Port Diameter", "0.001", "0.0009", "(0.001-10000 mm)"},
      {"Square Port X", "0.001", "0.0009", "(0.001-10000 mm)"},
      {"Square Port Y", "0.001", "0.0009", "(0.001-10000 mm)"},
      {"Shape 1 Width", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Shape 1 Height", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Shape 2 Width", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Shape 2 Height", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Shape 2 Depth", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Shape 3 Width", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Shape 3 Height", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Shape 3 Depth 1", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Shape 3 Depth 2", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Shape 4 Height", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Shape 5 Diameter", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Front Width", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Front Height", "0.001", "0.0009", "(0.001-10000 cm)"},
      {"Hyperb.3dB", "0.001", "0.0009", "(0.001-20000 Hz)"},
      // A microwatt of drive, a trace of fill and a flare that is a tube.
      {"Input Power", "1e-06", "9e-07", "(1e-06-10000 W)"},
      {"TL/H Stuffing", "1e-06", "9e-07", "(1e-06-1000 kg/m^3)"},
      {"Flare Const", "1e-06", "9e-07", "(1e-06-1000 1/m)"},
  };
  auto find = [](const std::string& name) -> const DriverTextRange* {
    for (const DriverTextRange& r : kDriverTextRanges)
      if (name == r.name) return &r;
    for (const DriverTextRange& r : kDriverRecordTextRanges)
      if (name == r.name) return &r;
    for (const DriverTextRange& r : kEnclosureTextRanges)
      if (name == r.name) return &r;
    return nullptr;
  };
  for (const auto& p : positive) {
    SCOPED_TRACE(p.name);
    const DriverTextRange* range = find(p.name);
    ASSERT_NE(range, nullptr);
    for (const char* zero : {"0", "0.0", "-0", " 0.000 ", ""}) {
      double value = -1.0;
      EXPECT_EQ(DriverTextFault(*range, zero, &value), "") << zero;
      EXPECT_EQ(value, 0.0) << zero;
    }
    double value = -1.0;
    EXPECT_EQ(DriverTextFault(*range, p.least, &value), "");
    EXPECT_EQ(value, std::strtod(p.least, nullptr));
    for (const char* refused : {"1e-320", "-1e-320", "4.9e-324", "1e-300", p.below, "-1"}) {
      value = -1.0;
      const std::string fault = DriverTextFault(*range, refused, &value);
      char shown[32];
      std::snprintf(shown, sizeof shown, "%g", std::strtod(refused, nullptr));
      const bool subnormal = std::fpclassify(std::strtod(refused, nullptr)) == FP_SUBNORMAL;
      EXPECT_EQ(fault, std::string(p.name) + " " + (subnormal ? refused : shown) +
                           " Out Of Range " + p.range);
      EXPECT_EQ(value, -1.0);
    }
    // Past the top the refusal names the same range.
    EXPECT_EQ(DriverTextFault(*range, "1e30"), std::string(p.name) + " 1e+30 Out Of Range " + p.range);
  }
}

TEST(DriverTextRanges, RefusalsNameTheFieldTheTextAndTheRangeAndKeepTheValue) {
  const struct {
    size_t offset;
    const char* text;
    const char* message;
  } refused[] = {
      {offsetof(DriverParameterTexts, fs), "20000.01",
       "Free Air Resonance 20000.01 Out Of Range (0.001-20000 Hz)"},
      {offsetof(DriverParameterTexts, fs), "-1", "Free Air Resonance -1 Out Of Range (0.001-20000 Hz)"},
      {offsetof(DriverParameterTexts, fs), "nan", "Free Air Resonance nan Out Of Range (0.001-20000 Hz)"},
      {offsetof(DriverParameterTexts, vas), "1e300",
       "Compliance Volume 1e+300 Out Of Range (0.001-100000 litres)"},
      {offsetof(DriverParameterTexts, re), "inf", "DC Resistance inf Out Of Range (0.001-1000 ohm)"},
      {offsetof(DriverParameterTexts, re), "5x", "DC Resistance 5x Out Of Range (0.001-1000 ohm)"},
      {offsetof(DriverParameterTexts, re), "7 7", "DC Resistance 7 7 Out Of Range (0.001-1000 ohm)"},
      {offsetof(DriverParameterTexts, qe), "abc", "Electrical Qe abc Out Of Range (0.0001-1000)"},
      {offsetof(DriverParameterTexts, offset), "-1000.5",
       "Acoustic Offset -1000.5 Out Of Range (-1000-1000 mm)"},
      {offsetof(DriverParameterTexts, pin), "10001", "Input Power 10001 Out Of Range (1e-06-10000 W)"},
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
  EXPECT_EQ(CheckDriverParameterTexts(p), "Max Linear Excursion -3 Out Of Range (0.01-1000 mm)");
  CopyFieldText(p.xmax, "3");
  EXPECT_EQ(CheckDriverParameterTexts(p), "Free Air Resonance 1e+09 Out Of Range (0.001-20000 Hz)");
  // Eleven characters and no NUL: a reader of the whole field would run into the next one.
  std::memcpy(p.fs, "12.00000001", 11);
  EXPECT_EQ(CheckDriverParameterTexts(p),
            "Free Air Resonance 12.00000001 Too Long (At Most 10 Characters)");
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
