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
// The first refusal among the enclosure texts of `record`, in the order of the table, or "".
std::string CheckEnclosureTexts(const DriverRecord& record);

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
