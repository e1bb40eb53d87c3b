// The band-pass box BP2 (both chambers vented to the outside): its members, called with an
// enclosure curve code. Each returns 0 after writing its curve into the next slot of the
// code's kind (pens, legend, slot advanced, last simulated type 4), or 1 after a data error
// (silently for a value out of range, after a "Kelvanora Message" for the errors that have one).
//   response  0 SPL, 1 phase, 2 group delay
//   cone      0 excursion, 1 velocity, 2 back EMF
//   front and rear vent  0 air excursion, 1 air velocity, 2 vent SPL, 3 box pressure
//   impedance 0 Zin, 1 power demand, 2 Zin phase
#pragma once

#include <cstdint>

namespace kv {

int32_t ComputeBP2ResponseCurves(int32_t code);
int32_t ComputeBP2ConeCurves(int32_t code);
int32_t ComputeBP2FrontVentCurves(int32_t code);
int32_t ComputeBP2RearVentCurves(int32_t code);
int32_t ComputeBP2ImpedanceCurves(int32_t code);

}  // namespace kv
