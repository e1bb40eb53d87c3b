// Component label texts: the running component numbers of the schematic's adjustable values,
// one text per number in ComponentLabels, and each number's default optimise flag. Every
// list that names a value (palette, tweak lists, optimizers, parts list) and the schematic's
// designators use this same walk, so a number means the same value everywhere.
#pragma once

#include <cstdint>
#include <string>

#include "records/circuit_image.h"
#include "records/driver_record.h"

namespace kv {

// The six amplifier types (inverting, non-inverting and differential, facing right or left);
// each holds one value, its gain Ku.
constexpr bool IsAmplifierType(int32_t type) {
  return type == kCadInvertingAmpRight || type == kCadNonInvertingAmpRight ||
         type == kCadDifferentialAmpRight || type == kCadInvertingAmpLeft ||
         type == kCadNonInvertingAmpLeft || type == kCadDifferentialAmpLeft;
}

// The driver record a driver element's kind selects: kind 0 the current driver, 1..5 the slot
// records woofer .. super tweeter; null for another kind or a record not loaded.
const DriverRecord* DriverRecordOfKind(int32_t kind);

// A driver element's designator: the letter of its kind ("D", "W", "U", "M", "T", "S"), the
// number and the model text of its record, e.g. "W3 8 inch"; empty for a kind outside 0..5, and
// no model text while the record is not loaded.
std::string DriverDesignatorText(int32_t kind, int32_t number);

// What a super-component's alignment (parameter 3, truncated toward zero) gives the lists:
// alignments 0..7, 12 and 14 one gain ("A"), 8..11 and 13 one entry "T" that is not
// implemented, 15 a gain and a delay ("A" then "T"), and anything outside 0..15 nothing.
enum class SuperComponentEntries { None, Gain, NotImplemented, GainAndDelay };
SuperComponentEntries SuperComponentEntriesOf(float alignment);

// The values of a filter module that take component numbers, by its type code (parameter 3):
// 5 for type 3 (gain, Fo, delay, Q, Q-circuit gain), 4 for types 4..7 (gain, Fo, delay, shelf
// gain) and 3 for any other (gain, Fo, delay).
int32_t FilterModuleNumberCount(float type);
// A type code the filter module dialog writes: exactly 0..7.
bool FilterModuleTypeKnown(float type);

// Sets all 256 texts to "***", then walks the element list (to the first record of type
// below 1) handing out numbers per element type and writing "R4 = 8.200000 ohm"-like texts
// and the default flags (a flag other than 9999 is kept). Numbers of 256 and above get no text
// and no flag. Returns the count of numbers handed out, at most 256.
int32_t BuildComponentLabels();

}  // namespace kv
