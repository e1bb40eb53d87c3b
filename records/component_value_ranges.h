// The values a schematic element's parameters may hold, by element type: one definition for
// the value dialogs, the super-component's dialog, the group editor and the value stepping, and
// for every file that brings elements in (circuit, group, project and driver files).
#pragma once

#include <cstdint>
#include <string>

#include "records/circuit_image.h"

namespace kv {

// What a parameter's message calls it and the values it may hold.
struct ComponentValueRange {
  const char* name;
  double low;
  double high;
  const char* unit;
  // Above 0: a quantity a design divides by takes 0 (not given) or a value from `least` to
  // `high`, and a refusal names that range ("High-Pass f3dB 0.05 Out Of Range (0.1-98686.91
  // Hz)").
  double least = 0.0;
};

namespace component_values {
// The smallest R, L or C (in ohm, mH, uF) a step leaves: the component tweak list's floor (the
// value dialogs' edits stop at 1e-6).
inline constexpr double kStepFloor = 1e-7;
// A resistance from the floor to 1 Gohm: the "Open" state conducts 1e-10 S, so a larger part is
// an open circuit, and 0 or below is refused by the netlist check (the "Short" state is a link).
inline constexpr ComponentValueRange kR{"R", kStepFloor, 1e9, "ohm"};
// An inductance from 0.1 nH to 1000 H: past any air-core or iron-core choke at either end, and
// never 0, whose admittance 1 / (j w L) has no value.
inline constexpr ComponentValueRange kL{"L", kStepFloor, 1e6, "mH"};
// A capacitance from 0.1 pF to 1 F, past any film or electrolytic part at either end.
inline constexpr ComponentValueRange kC{"C", kStepFloor, 1e6, "uF"};
// The variable R and L: a resistance or reactance of K x (6.284 f)^X ohm. K as a resistance (a
// Ki of 0 divides by 0); X stays within +-20, so that (6.284 f)^X over the grid stays inside a
// double; Xi above 0, as the netlist check asks.
inline constexpr ComponentValueRange kKr{"Kr", kStepFloor, 1e9, ""};
inline constexpr ComponentValueRange kXr{"Xr", -20.0, 20.0, ""};
inline constexpr ComponentValueRange kKi{"Ki", kStepFloor, 1e9, ""};
inline constexpr ComponentValueRange kXi{"Xi", kStepFloor, 20.0, ""};
// Amplifiers and the super-component. The gain is a linear factor up to an op-amp's open-loop
// gain (1e7, 140 dB); Rin (Mohm, 1e11 ohm at the top) and Rout (ohm) up to 100000, the largest
// value whose text the super-component's dialog, which cuts them to 6 characters, shows whole.
// Each from 0: the dialogs complete a 0 (or a blank) as they are told to, and a port resistance
// of 0 is refused by the solves as a singular source block.
inline constexpr ComponentValueRange kGain{"Gain", 0.0, 1e7, ""};
inline constexpr ComponentValueRange kRin{"Rin", 0.0, 1e5, "Mohm"};
inline constexpr ComponentValueRange kRout{"Rout", 0.0, 1e5, "ohm"};
// The super-component's delay: a second either way (344 m of path, past any alignment of
// drivers); a negative delay advances the block's output and is kept as typed.
inline constexpr ComponentValueRange kDelay{"Delay", -1000.0, 1000.0, "ms"};
// The super-component's filter inputs, as the filter selector's (the generators take both):
// the cut-offs over the crossover's frequency range (0: not given, else from the 0.1 Hz the
// dialog shows them with: the designs divide by them), the resistor and capacitor the designs
// scale from, and the pole Q.
inline constexpr ComponentValueRange kHighPass{"High-Pass f3dB", 0.0, 98686.91, "Hz", 0.1};
inline constexpr ComponentValueRange kLowPass{"Low-Pass f3dB", 0.0, 98686.91, "Hz", 0.1};
inline constexpr ComponentValueRange kRo{"Ro", 1.0, 1e9, "ohm"};
inline constexpr ComponentValueRange kCo{"Co", 1e-6, 1e6, "uF"};
inline constexpr ComponentValueRange kQo{"Qo", 0.01, 100.0, ""};
}  // namespace component_values

// The parameters of a super component's value record (type 27), by index.
namespace super_params {
inline constexpr int32_t kGain = 0, kRin = 1, kRout = 2, kAlignment = 3, kFilterType = 4,
                         kHighPass = 5, kLowPass = 6, kRo = 7, kCo = 8, kQo = 9, kDelay = 11,
                         kMinPhase = 12, kInvertPhase = 14;
}  // namespace super_params

// The range of parameter `parameter` of an element of `type`, or null when that type keeps
// no typed value there (its list codes, flags and the filter module's own parameters).
const ComponentValueRange* ComponentValueRangeOf(int32_t type, int32_t parameter);

// "" (and the value stored) when `text` is one finite number inside `range` (0 or from its
// least, where it has one), or blank where 0 is in it (read as 0); else "<name> <text> Out Of
// Range (<low>-<high> <unit>)", the range from the least where there is one.
std::string ComponentValueTextFault(const ComponentValueRange& range, const std::string& text,
                                    double* value = nullptr);

// The first element among the first `count` of `elements` with a finite parameter outside its
// range: "Element 3 R 0 Out Of Range (1e-06-1e+09 ohm)"; empty when there is none. A value
// that is not finite is left to the readers' finiteness check.
std::string CheckComponentValues(const CadElementRecord* elements, int32_t count,
                                 const CadValueRecord* values);

}  // namespace kv
