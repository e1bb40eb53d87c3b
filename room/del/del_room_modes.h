// The room modes of the meshed DEL model: the generalised eigenproblem K x = lambda M x of the
// wedge mesh, listed as frequencies with the shapes of the first twenty kept in the record, the
// first listed mode drawn at once in the "Delaunay 3D Modes" window. The solve runs on the
// user-interface thread with that window's title as its progress.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace kv {

constexpr int32_t kDelModeList = 2502;  // the DEL Modes page's list box

// With the 3-D window open: the limits (1, no message: 2,496 elements, 1,350 nodes, the
// Preferences node limit); titles "Delaunay 3D Modes  1. Assembling" .. "10. Eigenvectors";
// the wedge assembly; the eigen-solve ("Mass Matrix Is Not Positive Definite", or the kernel's
// "Too many iterations": 1 with the records and the list as they were); `modeShapes` each
// scaled to +1 at its largest entry, `nodeValues[1..n]` the eigenvalues; `modeRows` (and list
// 2502 of `page` when it has one) the lowest 100 distinct frequencies, "***" past the modes;
// `savedShapes` of rows 0-19; `modelState` 4, `DelSelectedMode` row 0's column drawn in the
// window and list row 0 selected. 0; with the window closed 0 and nothing done; 1 without a
// message while a room sweep runs (it reads K and M).
int32_t SolveRoomModes(plat::Hwnd page);

// The solve without the window: the limits, the assembly, the eigen-solve, the list, the saved
// shapes, `modelState` 4 and `DelSelectedMode`, the titles written when the window is open;
// nothing drawn. 0, or 1 as SolveRoomModes.
int32_t ComputeDelRoomModes(plat::Hwnd page);

// Tests: while a list is given, every title the solve writes is added to it, in order.
void TraceDelModeTitles(std::vector<std::string>* list);

}  // namespace kv
