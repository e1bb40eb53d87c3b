// The driver record's decimal texts outside the Thiele-Small block that a calculation reads,
// with their ranges and the one check of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/driver_record.h"

namespace kv {

// The record's other decimal texts that a calculation reads, checked by the same rule
// (DriverTextFault) with `offset` counted from the start of the DriverRecord: the tails of the
// Hilbert-Bode transforms, the import adjustments, the impedance model's texts and the
// amplitude model's two corners and the enclosure optimizer's Qtc. Each is an 11-byte text.
inline constexpr int32_t kDriverRecordTextRangeCount = 28;
extern const DriverTextRange kDriverRecordTextRanges[kDriverRecordTextRangeCount];
// The range of the text at `offset` in the DriverRecord, or null for one outside the table.
const DriverTextRange* FindDriverRecordTextRange(size_t offset);
// The first refusal among the record's other texts, in the order of the table, then among the
// enclosure's box, port and shape texts (records/enclosure_box_texts.h), the amplitude
// model's section frequencies and the S-I model's coefficients, or "".
std::string CheckDriverRecordTexts(const DriverRecord& record);
// The value of the text at `offset` in the DriverRecord for a calculation: the number when
// the text is accepted, else 0 (not given).
double DriverRecordTextNumber(const DriverRecord& record, size_t offset);
// The refusal of the text at `offset` in the DriverRecord as it is stored, or "" (also for an
// offset outside the table).
std::string DriverRecordTextFault(const DriverRecord& record, size_t offset);

// The S-I (semi-inductance) model's four coefficients, the first words of the record's voice
// coil model values, in their order there (Leb, Ke, Le, Rss): Leb and Le as a drive unit's
// record ranges the coil's inductance, Rss as it ranges the eddy resistance, Ke past any coil
// (1000 sH is 10^5 ohm at 1.6 kHz). One definition for the T/S page, the impedance model page
// and the driver file's reader. The model needs each above 0 (it divides by Ke^2 w + Le^2 w^2
// and by Rss, in single precision in the members): each takes 0 (not given) or a value from
// 0.001 of its unit, the last digit the page shows Leb, Ke and Le with, which a float holds
// at or above it.
struct VoiceCoilCoefficientRange {
  const char* name;
  double low, high;
  const char* unit;
  double least;  // the smallest value taken other than 0 (not given)
};
inline constexpr int32_t kVoiceCoilCoefficientCount = 4;
inline constexpr VoiceCoilCoefficientRange kVoiceCoilCoefficientRanges[kVoiceCoilCoefficientCount] =
    {{"Leb", 0.0, 1000.0, "mH", 0.001},
     {"Ke", 0.0, 1000.0, "sH", 0.001},
     {"Le", 0.0, 1000.0, "mH", 0.001},
     {"Rss", 0.0, 100000.0, "ohm", 0.001}};
// "" (and the value stored) when `text` is 0 or one number from coefficient `k`'s least to its
// high end, else "<name> <text> Out Of Range (<least>-<high> <unit>)".
std::string VoiceCoilCoefficientTextFault(int32_t k, const char* text, double* value = nullptr);
// The first refusal among the record's four stored coefficients, named as "%.9g" writes them
// ("Rss 1e+06 Out Of Range (0-100000 ohm)"), or "".
std::string CheckVoiceCoilCoefficients(const DriverRecord& record);

// A section frequency of the amplitude model (a 20-byte text, written "%.1f"): from the
// smallest frequency that text shows to the largest it shows below the plots' top, 98686.91 Hz.
// A blank text is a section not in use (0).
inline constexpr double kSectionFrequencyLow = 0.1;
inline constexpr double kSectionFrequencyHigh = 98686.9;
inline constexpr size_t kSectionFrequencyTextSize = 20;
// "" (and the value stored) when the whole text is blank or one number inside the range, else
// "Section Frequency <text> Out Of Range (0.1-98686.9 Hz)".
std::string SectionFrequencyTextFault(std::string_view text, double* value = nullptr);

}  // namespace kv
