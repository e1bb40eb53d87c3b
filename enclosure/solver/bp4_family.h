// The band-pass box BP4 (closed rear chamber, front chamber with one vent, the vent the only
// radiator; the driver branch and the rear chamber share the front load in pairs): its
// members, called with an enclosure curve code. Each returns 0 after writing its curve into the
// next slot of the code's kind (pens, legend, slot advanced, last simulated type 6), or 1 after
// a data error (silently for a value out of range, after a "Kelvanora Message" for the errors
// that have one).
//   response  0 SPL, 1 phase, 2 group delay
//   cone      0 excursion, 1 velocity, 2 back EMF
//   port      0 front-vent air excursion, 1 air velocity, 2 front-vent SPL,
//             3 front box pressure, 4 rear box pressure
//   impedance 0 Zin, 1 power demand, 2 Zin phase
#pragma once

#include <cstdint>

namespace kv {

int32_t ComputeBP4ResponseCurves(int32_t code);
int32_t ComputeBP4ConeCurves(int32_t code);
int32_t ComputeBP4PortCurves(int32_t code);
int32_t ComputeBP4ImpedanceCurves(int32_t code);

}  // namespace kv
