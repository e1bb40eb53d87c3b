// "Calculate Frequency Response" of the wedge (DEL) model: the damped room, or in "My
// Enclosure" the box, solved at the 750 frequencies of its own grid in the room sweep's shared
// worker, by the brick model's point routine with the wedge model's constants: the system
// 4.5 (K - k^2 M) + j [4.5 (a K + (b / omega) M) + a_i^2] (or 4.5 (beta K + 0.00001 M) with
// beta = 1 / (5 Qb + 0.001) + 0.0001 in "My Enclosure"), the Flat level over 1e-10, the field
// on +-1. The points go into DelResponseCurves, the record's `responseCurve`, `nodeValues` and
// column 0 of `modeShapes` (the pressure picture of the "Delaunay 3D Modes" window) on the
// user-interface thread; progress into the "Delaunay 3D Frequency Response" window's title.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "room/del/del_mesher.h"
#include "room/fem/fem_sweep.h"

namespace kv {

// "Interior Finish" as the wedge sweep damps it: a K + (b / omega) M. Row 4 ("Future Use") has
// no terms of its own: only the absorption term enters the imaginary part.
constexpr FemInteriorFinishRow kDelInteriorFinishes[5] = {{"Soft, Comfortable", 0.06f, 0.05f},
                                                         {"Medium absorption", 0.03f, 0.005f},
                                                         {"Hard finish", 0.01f, 0.00125f},
                                                         {"Steel panels", 0.003f, 0.00125f},
                                                         {"Future Use", 0.0f, 0.0f}};
constexpr float kDelSystemScale = 4.5f;  // the wedge matrices are 2/9 of the integrals
constexpr float kDelFlatFloor = 1e-10f;
constexpr float kDelFieldScale = 1.0f;

// The absorption coefficient of each node is DelAbsorptionCoefficients (room/fem/room_absorption.h),
// kept in step with the record's rows by the Mesh page, the start-up and the file reader; this
// parses it again from the rows.
void LoadDelAbsorptionCoefficients();

// The job of a sweep of the DEL model as it stands, on `grid`, with the slots as read.
FemSweepJob MakeDelSweepJob(const RoomFrequencyGrid& grid, const FemSpeakerSlots& slots);

// The button: with the "Delaunay 3D Frequency Response" window open and no room sweep running,
// the checks (the speaker slots: "Node 1 Assigned Incorrectly AA", "Node k Assigned
// Incorrectly"; the microphone: "Mike Node Assigned Incorrectly"; in "My Enclosure" the first
// four slots or all nine, "ONLY 4 Or 9 Nodes Allowed", and a "Rear Box Qb" above 0), the wedge
// assembly (over the limits: 1 without a message), then the axis tag (word 757 of buffers 0-7
// = `logScale`) and the worker. No reset and no renumbering. 0 when the sweep started; 1 when
// refused, after its message where it has one. `page` (may be null) has its controls disabled,
// Abort excepted, until the sweep ends.
int32_t StartDelSweep(plat::Hwnd page);
// "Abort": the worker ends after its point; "Process Aborted". Nothing unless a DEL sweep runs.
void AbortDelSweep();
// Whether the running room sweep is the DEL model's.
bool DelSweepRunning();
// A DEL sweep ends now: the worker joined and its finished points stored (its windows close).
void StopDelSweepAndJoin();

}  // namespace kv
