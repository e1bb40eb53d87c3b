// The band-pass box BP3 (the rear vent opens into the vented front chamber): its members, called
// with an enclosure curve code. Each returns 0 after writing its curve into the next slot of the
// code's kind (pens, legend, slot advanced, last simulated type 5), or 1 after a data error
// (silently for a value out of range, after a "Kelvanora Message" for the errors that have one).
//   response  0 SPL, 1 phase, 2 group delay
//   cone      0 excursion, 1 velocity, 2 back EMF
//   front and rear vent  0 air excursion, 1 air velocity, 2 vent SPL, 3 box pressure
//   impedance 0 Zin, 1 power demand, 2 Zin phase
#pragma once

#include <cstdint>

namespace kv {

int32_t ComputeBP3ResponseCurves(int32_t code);
int32_t ComputeBP3ConeCurves(int32_t code);
int32_t ComputeBP3FrontVentCurves(int32_t code);
int32_t ComputeBP3RearVentCurves(int32_t code);
int32_t ComputeBP3ImpedanceCurves(int32_t code);

}  // namespace kv
