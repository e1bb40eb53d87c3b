// The ranges of the BL/Cas screen's own numbers, which the preferences file keeps as texts
// (the simulation frequency, the time step, the two drive voltages and the transitions
// skipped): one definition for the screen's edits, its runs and the file's reader.
#pragma once

#include <string>

namespace kv {

struct BlCasTextRange {
  const char* name;  // as the refusal names the field
  double low, high;
  const char* unit;
  bool whole;  // whole numbers only
};

namespace blcas_texts {
// The simulation's frequency and the burst's tone lie below half the fastest capture rate
// (192 kHz).
inline constexpr BlCasTextRange kSimulationFrequency{"At", 1.0, 96000.0, "Hz", false};
inline constexpr BlCasTextRange kToneFrequency{"Tone Frequency", 1.0, 96000.0, "Hz", false};
// The integration's time step: the 1,500 steps of a run span 1.5 ms to 15 s (a step of 0
// simulates nothing).
inline constexpr BlCasTextRange kTimeStep{"Time Step", 1e-6, 0.01, "s", false};
// The drive voltages: 100 V is 2,500 W into 4 ohm, beyond any driver's rating.
inline constexpr BlCasTextRange kLinearVin{"Linear Vin", 0.01, 100.0, "V", false};
inline constexpr BlCasTextRange kNonlinearVin{"Nonlinear Vin", 0.01, 100.0, "V", false};
// The transitions a capture skips before it records, a whole count.
inline constexpr BlCasTextRange kSkipTransitions{"Transitions", 0.0, 20.0, "", true};
}  // namespace blcas_texts

// "" (and the value stored) when the whole text, blanks around it aside, is one finite number
// inside the range (and whole where it must be); else "<name> <text> Out Of Range
// (<low>-<high> <unit>)", as "Linear Vin 1e+300 Out Of Range (0.01-100 V)".
std::string BlCasTextFault(const BlCasTextRange& range, const char* text,
                           double* value = nullptr);

}  // namespace kv
