// The ranges of the enclosure's own decimal texts in the driver record: the box, port,
// radiator, line, horn and dipole values the design page, the calculators and the simulations
// read. Each is checked as the drive unit's texts are (DriverTextFault): the whole text one
// finite number inside its range, in at most 10 characters, a blank text "not given" (0).
#pragma once

#include <cstdint>
#include <string>

#include "records/driver_record.h"

namespace kv {

// `offset` of each row is the text's byte in DriverRecord (not in DriverParameterTexts).
inline constexpr int32_t kEnclosureTextRangeCount = 50;
extern const DriverTextRange kEnclosureTextRanges[kEnclosureTextRangeCount];

// The range of the enclosure text at record byte `field`, or null.
const DriverTextRange* FindEnclosureTextRange(int32_t field);
// The first refusal among the enclosure texts of `record`, in the order of the table, then
// among the flared vent's values (kVentFlareRanges), or "".
std::string CheckEnclosureTexts(const DriverRecord& record);

// The vent calculator's flared vent, four floats of the record (`offset` their byte): the
// mouth, throat and flare radii Rm, Rt and Rf take 0 (not given) or a value from 0.1 mm (the
// last digit the calculator shows them with) to 10 m, the count of vents 0 or 1 to 100.
inline constexpr int32_t kVentFlareValueCount = 4;
extern const DriverTextRange kVentFlareRanges[kVentFlareValueCount];
// A flared vent's text, typed: "" (and the value stored) when the whole text is one finite
// number its range takes, else "Flare Rm 1e-320 Out Of Range (0.1-10000 mm)".
std::string VentFlareTextFault(int32_t k, const char* text, double* value = nullptr);
// The same check of the value the record holds, named as %.9g of the float.
std::string VentFlareValueFault(int32_t k, float stored);

// The start and stop of a family sweep ("Start", "Stop"): values of one of the swept texts,
// so inside the widest of their ranges. "" and the value stored when accepted, else
// "<name> <text> Out Of Range (0-100000)".
inline constexpr double kFamilyValueHigh = 100000.0;
std::string FamilyValueTextFault(const char* name, const std::string& text, float* value);

// "Number of Radiators": a whole count; 0 is refused, as no radiator moves no air.
inline constexpr int32_t kRadiatorCountLow = 1;
inline constexpr int32_t kRadiatorCountHigh = 100;
// "" and the count stored when `text` is one whole number inside the range, else the refusal
// "Number of Radiators <text> Out Of Range (1-100)".
std::string RadiatorCountTextFault(const std::string& text, int32_t* count = nullptr);

}  // namespace kv
