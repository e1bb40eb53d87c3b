// The DEL model as the rear box of the enclosure simulations: with "FEM for Box Modes" ticked
// and the DEL page's source "My Enclosure", the members take the box's acoustic load at each
// grid frequency from the wedge mesh of the cavity driven at the speaker nodes, and its volume.
#pragma once

#include <cstdint>

namespace kv {

// The load at one frequency: Zb = r - j / s. {-1, 0} after every refusal.
struct DelBoxLoad {
  float r;
  float s;
};

// 8 x layer height x floor area of the first layer's triangles, m^3; written by every solve
// that reached the pressures.
extern float DelBoxVolume;

// The volume of the meshed model in m^3 for grid sizes dx, dy, dz (metres per plan unit x 10):
// 8 dz times the shoelace areas of the first layer's triangles, their corners at
// (x dx 0.1, y dy 0.1). 0 without a mesh.
double DelMeshVolume(double dx, double dy, double dz);

// The solve at FrequencyGrid[index]: the limits (no message); the grid sizes ("One Of The Grid
// Dimensions (X/Y/Z) Is Invalid"); the nine speaker slots ("Node 1 Assigned Incorrectly" ..
// "Node 9 ..."); in "My Enclosure" only the first four slots or all nine ("ONLY 4 Or 9 Nodes
// Allowed"); a "Rear Box Qb" above 0; the wedge assembly; the system
// 4.5 (K - k^2 M) + j 4.5 (beta K + 0.00001 M) with beta = 1 / (5 Qb + 0.001) + 0.0001 solved
// for the speaker drives; the pressures summed over slots 1-8 with weight 1/72 (nine slots)
// or 1-4 with 1/16 (four); the volume; the title of "Child_1" when it is open. A refusal
// leaves the volume as it was.
DelBoxLoad SolveWedgeFemResponse(int32_t index);

// The volume in litres for "Rear Box Vb": the solve at index 0 when the DEL source is "My
// Enclosure"; false (nothing written) otherwise or after a refusal.
bool DelWedgeVolumeLitres(double* litres);

// The wedge box and its volume into the enclosure simulations' service tables (start-up).
void InstallDelEnclosureBox();

}  // namespace kv
