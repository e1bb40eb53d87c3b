// The brick model's two solves of the "FEM 3D Solid Model" window: the room modes (the
// generalised eigenproblem K x = lambda M x, listed as frequencies with their shapes kept) and
// the pressure field at one frequency (K - k^2 M solved for the speaker drives). Both run on
// the user-interface thread with the window's title as their only progress, and change the
// records only when they succeed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace kv {

constexpr int32_t kFemModeList = 2502;  // the Modes page's list box
constexpr char kFemSolidModelTitle[] = "FEM 3D Solid Model";

// The modes: the limits (1, no message); with the solid-model window closed 0 and nothing
// done; K and M; the eigen-solve (titles "%s, 1. Assembling" .. "%s, 11. Done !", the
// solve timed as "Processing = %.2f ms " at (23, 23)); `modeShapes` the vectors each scaled to
// +1 at its largest entry, `nodeValues[1..n]` the eigenvalues; `modeRows` the lowest 100
// distinct frequencies sqrt|lambda| x 344.4 / (2 pi) above the previous row's (rows beyond the
// modes "***"), also into list 2502 of `page` when it is given; `savedShapes` of rows 0-19;
// the view repainted; `modelState` 1. 1 after "Invert_J returned error", "Mass Matrix Is Not
// Positive Definite" or "Too many iterations", with the records as they were.
int32_t SolveFemRoomModes(plat::Hwnd page);

// The lowest rigid-wall mode the model can hold, estimated from its longest extent L along the
// grid's axes (cells marked on the floor plan, times the element sizes as parsed): c / 2L Hz,
// exact for a box; 0 with no cell marked.
float FemLowestModeEstimate();
// The highest pressure map frequency, the top of the brick model's frequency axis (Hz).
constexpr float kPressureFrequencyHighestHz = 50000.0f;
// The one check of a pressure map frequency typed or read back: the whole text a number within
// 0..kPressureFrequencyHighestHz, else "Pressure Frequency <text> Out Of Range (0-50000 Hz)".
std::string PressureFrequencyTextFault(std::string_view text, double* hz = nullptr);
// The frequency of `pressureFrequencyText` refused, with its message: the check above, then
// 0 Hz and below a tenth of the lowest mode "Frequency Error: ..." naming the bound.
bool RefuseFemPressureFrequency();

// The pressure at `pressureFrequencyText` Hz: the limits (1, no message); "Frequency Error"
// below 0; below a tenth of the lowest mode (0 Hz included: a closed room with rigid walls has
// no steady pressure there, K - k^2 M is singular) "Frequency Error" saying the bound; speaker slots 1-8 ("Node k Assigned Incorrectly", "No Speaker Node Assigned" with
// none present); with the window closed 0 and nothing done; K and M; K - k^2 M solved by LU;
// `peakPressure` the first node value of largest magnitude (signed), `nodeValues` the field
// scaled to +-36 at it; titles "%s, 1. Assembling" .. "%s, 6. Completed", then
// "%s, Pmax = %0.2fdB"; `workMatrix` and `modeShapes` cleared; the view repainted;
// `modelState` 2. 1 after a refusal (records as they were).
int32_t SolveFemPressureAtFrequency();

// The title of a solved field: "FEM 3D Solid Model, Pmax = %0.2fdB" of 20 log10 |peak|.
void FormatFemPeakTitle(char* text, size_t bytes, float peak);

// Tests: while a list is given, every title the two solves write onto the solid-model window
// is added to it, in order.
void TraceFemSolveTitles(std::vector<std::string>* list);

// The steps of "Calculate Room Modes" and "Calculate Pressure at:": the solution reset, the
// mesh built (a refused mesh has shown its message and stops the step: 1), then the solve.
int32_t CalculateFemRoomModes(plat::Hwnd page);
int32_t CalculateFemPressure();

}  // namespace kv
