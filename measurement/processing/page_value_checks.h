// The numbers the measurement pages' edits feed into their conversions, each with its named
// range and its one check (the whole text, a finite number, inside the range, the field and
// the range named in the refusal): the pulse delay and the Zin calibration factor. The width,
// "Add dB" and "Var. Windows" checks stand beside their conversions and build on the same rule.
#pragma once

#include <string>

namespace kv {

// The pulse delay (ms) removed from the measured phase: any value its field of the settings
// file "*.MES" holds whole ("%f" in ten characters, -99.999999 to 999.999999 ms).
inline constexpr const char* kPulseDelayName = "Pulse Delay";
inline constexpr const char* kPulseDelayFormat = "%f";
// "" and the delay in ms stored in `ms` when the whole text is a number within the range; else
// "Pulse Delay <value> Out Of Range (-99.999999-999.999999 ms)".
std::string PulseDelayTextFault(const char* text, double* ms = nullptr);

// The Zin calibration factor, the ratio of the jig's two input channels at 1 kHz: the
// conversions take 0.5 to 2.0 (channels within 6 dB of each other).
inline constexpr double kZinFactorLowest = 0.5;
inline constexpr double kZinFactorHighest = 2.0;
// "" and the factor stored in `factor` when the whole text is a number within the range; else
// "Zin Calibration Factor <value> Out Of Range (0.5-2)".
std::string ZinFactorTextFault(const char* text, double* factor = nullptr);

}  // namespace kv
