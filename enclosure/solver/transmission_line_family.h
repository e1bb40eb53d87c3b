// The transmission-line box (the driver at the closed end of a stuffed line whose terminus
// opens to the room): its four members, called with an enclosure curve code. Each returns 0
// after writing its curve into the next slot of the code's kind (pens, legend, slot advanced,
// last simulated type 9), or 1 after a data error (silently for a value out of range, after a
// "Kelvanora Message" for the errors that have one, "Line Overstuffed or Too Long" among them).
//   response  0 SPL, 1 phase, 2 group delay, 3 driver SPL, 4 driver phase
//   cone      0 excursion, 1 velocity, 2 back EMF
//   terminal  0 terminus air excursion, 1 air velocity, 2 SPL, 3 phase
//   impedance 0 Zin, 1 power demand, 2 Zin phase
#pragma once

#include <cstdint>

namespace kv {

int32_t ComputeTLineResponseCurves(int32_t code);
int32_t ComputeTLineConeCurves(int32_t code);
int32_t ComputeTLineTerminalCurves(int32_t code);
int32_t ComputeTLineImpedanceCurves(int32_t code);

}  // namespace kv
