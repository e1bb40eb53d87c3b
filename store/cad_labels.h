// Component label texts: the running component numbers of the schematic's adjustable values,
// one text per number in ComponentLabels, and each number's default optimise flag. Every
// list that names a value (palette, tweak lists, optimizers, parts list) and the schematic's
// designators use this same walk, so a number means the same value everywhere.
#pragma once

#include <cstdint>
#include <string>

#include "records/circuit_image.h"
#include "records/driver_record.h"
#include "store/cad_store.h"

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

// ---- The one walk of component numbers ----------------------------------------------------
// What a component number stands for. Each list that names numbers (labels, value list,
// optimizer packing) says how it shows each kind; the order and the count come from here.
enum class ComponentValueKind : int8_t {
  Resistance,          // R, parameter 0 (also the second or third value of an R-L-C element)
  Capacitance,         // C, parameter 2
  Inductance,          // L, parameter 1
  Gain,                // an amplifier's or a super-component's gain Ku, parameter 0
  VariableResistance,  // type 16, parameter 0 (the solvers refuse it; never optimised)
  VariableInductance,  // type 19, parameter 0 (the same)
  Driver,              // a loudspeaker driver: a number without a value
  NotImplemented,      // a super-component of alignment 8..11 or 13: a number without a value
  SuperDelay,          // a kind-15 super-component's delay T, parameter 11 (ms)
  FilterGain,          // a filter module's level, parameter 13 (dB)
  FilterFrequency,     // its Fo, parameter 6 (Hz)
  FilterDelay,         // its delay, parameter 11 (ms; never optimised)
  FilterQ,             // type 3: its Q, parameter 9
  FilterShelfGain,     // types 3..7: the second gain, parameter 10 (dB)
};
struct ComponentValueEntry {
  ComponentValueKind kind;
  int8_t parameter;  // of the element's value record; -1 for a number without a value
};
constexpr int32_t kMaxComponentEntriesPerElement = 5;

// The numbers `element` takes, in order, into `out` (room for kMaxComponentEntriesPerElement);
// returns how many (0 for inputs, markers, grounds and super-components of alignments outside
// 0..15). The mode of a super-component and of a filter module is parameter 3 of `values`.
int32_t ComponentValueEntriesOf(const CadElementRecord& element, const CadValueRecord& values,
                                ComponentValueEntry* out);

// Calls visit(element index, entries, count, first number) for every element of the list (to
// the first record of type below 1), the numbers counted over every element before it; an
// element's numbers run from `first number` up. Numbers of 256 and above belong to no selection
// slot: the caller stops using them. Nothing happens while the tables do not exist.
template <class Visit>
void WalkComponentNumbers(Visit visit);

// Sets all 256 texts to "***", then walks the element list (to the first record of type
// below 1) handing out numbers per element type and writing "R4 = 8.200000 ohm"-like texts
// and the default flags (a flag other than 9999 is kept). Numbers of 256 and above get no text
// and no flag. Returns the count of numbers handed out, at most 256.
int32_t BuildComponentLabels();

// ---- The walk's body ------------------------------------------------------------------------
template <class Visit>
void WalkComponentNumbers(Visit visit) {
  if (!CadTablesExist()) return;
  int32_t number = 0;
  for (int32_t e = 0; e < kCadMaxElements; ++e) {
    const CadElementRecord* element = CadElements[e];
    if (element->type < 1) break;
    ComponentValueEntry entries[kMaxComponentEntriesPerElement];
    const int32_t count = ComponentValueEntriesOf(*element, *CadValueRecords[e], entries);
    visit(e, entries, count, number);
    number += count;
  }
}

}  // namespace kv
