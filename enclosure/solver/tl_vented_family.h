// The line box with a vented front chamber (the cone between a closed front chamber vented
// to the room through a port and a stuffed line whose terminus opens to the room): its five
// members, called with an enclosure curve code. Each returns 0 after writing its curve into
// the next slot of the code's kind (pens, legend, slot advanced, last simulated type 11), or
// 1 after a data error (silently for a value out of range, after a "Kelvanora Message" for
// the errors that have one, "Line Overstuffed or Too Long" among them).
//   response   0 SPL, 1 phase, 2 group delay
//   cone       0 excursion, 1 velocity, 2 back EMF
//   front vent 0 port air excursion, 1 air velocity, 2 SPL, 3 front chamber pressure
//   rear vent  0 terminus air excursion, 1 air velocity, 2 SPL
//   impedance  0 Zin, 1 power demand, 2 Zin phase
#pragma once

#include <cstdint>

namespace kv {

int32_t ComputeTlVentedResponseCurves(int32_t code);
int32_t ComputeTlVentedConeCurves(int32_t code);
int32_t ComputeTlVentedFrontVentCurves(int32_t code);
int32_t ComputeTlVentedRearVentCurves(int32_t code);
int32_t ComputeTlVentedImpedanceCurves(int32_t code);

}  // namespace kv
