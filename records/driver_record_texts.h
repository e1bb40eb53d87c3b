// The driver record's decimal texts outside the Thiele-Small block that a calculation reads,
// with their ranges and the one check of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/driver_record.h"

namespace kv {

// The record's other decimal texts that a calculation reads, checked by the same rule
// (DriverTextFault) with `offset` counted from the start of the DriverRecord: the tails of the
// Hilbert-Bode transforms, the import adjustments, the impedance model's texts and the
// amplitude model's two corners. Each is an 11-byte text.
inline constexpr int32_t kDriverRecordTextRangeCount = 27;
extern const DriverTextRange kDriverRecordTextRanges[kDriverRecordTextRangeCount];
// The range of the text at `offset` in the DriverRecord, or null for one outside the table.
const DriverTextRange* FindDriverRecordTextRange(size_t offset);
// The first refusal among the record's other texts, in the order of the table, or "".
std::string CheckDriverRecordTexts(const DriverRecord& record);
// The value of the text at `offset` in the DriverRecord for a calculation: the number when
// the text is accepted, else 0 (not given).
double DriverRecordTextNumber(const DriverRecord& record, size_t offset);
// The refusal of the text at `offset` in the DriverRecord as it is stored, or "" (also for an
// offset outside the table).
std::string DriverRecordTextFault(const DriverRecord& record, size_t offset);

}  // namespace kv
