// The band-pass box BP5 (a rear and a front chamber, each with its own vent; the driver branch
// and the loaded rear chamber share the loaded front chamber in pairs; the system radiates
// the difference of the two vents' flows): its members, called with an enclosure curve code.
// Each returns 0 after writing its curve into the next slot of the code's kind (pens, legend,
// slot advanced, last simulated type 7), or 1 after a data error.
//   response   0 SPL, 1 phase, 2 group delay
//   cone       0 excursion, 1 velocity, 2 back EMF
//   front vent 0 air excursion, 1 air velocity, 2 vent SPL, 3 front box pressure
//   rear vent  0 air excursion, 1 air velocity, 2 vent SPL, 3 rear box pressure
//   impedance  0 Zin, 1 power demand, 2 Zin phase
#pragma once

#include <cstdint>

namespace kv {

int32_t ComputeBP5ResponseCurves(int32_t code);
int32_t ComputeBP5ConeCurves(int32_t code);
int32_t ComputeBP5FrontVentCurves(int32_t code);
int32_t ComputeBP5RearVentCurves(int32_t code);
int32_t ComputeBP5ImpedanceCurves(int32_t code);

}  // namespace kv
