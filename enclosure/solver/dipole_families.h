// The two open-frame dipoles on the member frame: the U-frame (a stuffed channel behind a flat
// baffle, the cone's front radiating itself) and the H-frame (the driver on the cross wall of
// an open frame, a stuffed duct in front and one behind). Each member is called with an
// enclosure curve code and returns 0 after writing its curve into the next slot of the code's
// kind (pens, legend, slot advanced, last simulated type 12 for either frame), or 1 after a
// data error: silently for a value out of range (a negative stuffing density among them),
// after a "Kelvanora Message" for "Box Overstuffed or Too Long" / "Line Overstuffed or Too
// Long" and the frame's other messages.
//   response  0 SPL, 1 phase, 2 group delay, 3 driver SPL, 4 driver phase; after every call
//             that passed its checks it marks the frame's current polar run visible and runs
//             it (dipole_polar_runs.h)
//   cone      0 excursion, 1 velocity, 2 back EMF
//   terminal  0 rear-opening air excursion, 1 air velocity, 2 SPL, 3 phase
//   impedance 0 Zin, 1 power demand, 2 Zin phase
#pragma once

#include <cstdint>

namespace kv {

int32_t ComputeUDipoleResponseCurves(int32_t code);
int32_t ComputeUDipoleConeCurves(int32_t code);
int32_t ComputeUDipoleTerminalCurves(int32_t code);
int32_t ComputeUDipoleImpedanceCurves(int32_t code);

int32_t ComputeHDipoleResponseCurves(int32_t code);
int32_t ComputeHDipoleConeCurves(int32_t code);
int32_t ComputeHDipoleTerminalCurves(int32_t code);
int32_t ComputeHDipoleImpedanceCurves(int32_t code);

}  // namespace kv
