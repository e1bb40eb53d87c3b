// The brick model as the rear box of the enclosure simulations: with "FEM for Box Modes" ticked
// and the model's source "My Enclosure", the members take the box's acoustic load at each grid
// frequency from the meshed cavity driven at the speaker nodes (the diaphragm), and its volume.
#pragma once

#include <cstdint>

namespace kv {

// The load of the box at one frequency: Zb = r - j / s (r the resistive part of j omega rho
// times the summed node pressure, s the negative reciprocal of its reactive part). {-1, 0}
// after every refusal.
struct FemBoxLoad {
  float r;
  float s;
};

// The enclosed volume in m^3 (dx dy dz x elements), written by every solve that reached the
// sums.
extern float FemBoxVolume;

// The solve at FrequencyGrid[index]: the limits (no message); the nine speaker slots ("Node 1
// Assigned Incorrectly AA" for slot 1); in "My Enclosure" only the first four slots or all
// nine ("ONLY 4 Or 9 Nodes Allowed"); K and M; beta = 1 / (4 Qb + 0.0001) + 0.0001 from the
// driver's "Rear Box Qb" (above 0, or refused); the complex system solved for the speaker
// drives; the pressures summed over slots 1-8 with weight 1/72 (nine slots) or slots 1-4
// with 1/16 (four); the volume; the title of "Child_1" when it is open (at every 25th index and
// the last, in step with the progress bar). A refusal leaves the volume as it was.
FemBoxLoad SolveFemEnclosureAtFrequency(int32_t index);

// The volume in litres for the design page's "Rear Box Vb": the solve at index 0 when the
// model's source is "My Enclosure"; false (nothing written) otherwise or after a refusal.
bool FemBrickVolumeLitres(double* litres);

// Puts the brick box, its volume, the progress indicator and the design page's volume into
// the enclosure simulations' service tables (start-up).
void InstallFemEnclosureBox();

}  // namespace kv
