// "Generate H-Polar Plots" and "Generate V-Polar Plots": the whole loudspeaker solved at the 37
// angles of one plane (the swept listening angle 0..180 degrees in 5-degree steps, the other
// angle held) and stored as that plane's polar set in the current driver record and project
// slot 1, then the plot at the listening point solved again.
#pragma once

#include <cstdint>

namespace kv {

// The solves of a run go into scratch first: the set is written only when all 37 succeeded,
// and the listening angles, the microphone point and the drivers' responses are as before on
// every way out. No window is drawn during the sweep; the polar window, the "System Frequency
// Domain" window and the open front 3-D view are invalidated once at the end. Modes 10 and 11
// are refused with "Option Not Implemented", a refused baffle outline with its own warning.
// 1 when the set was stored, 0 otherwise.
int32_t GeneratePolarSet(bool horizontal);

// The "Front 3D Rotation" view's scene built and drawn at once, when the view is open and the
// scene builds: a sweep's listening point followed on screen.
void DrawFrontRotationNow();

}  // namespace kv
