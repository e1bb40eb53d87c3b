// Emptying the brick model: the whole model with its floor plan ("Clear", every preset, and
// the DEL workspace, which shares the matrices), or only the numbering and the results before
// a solve.
#pragma once

#include <cstdint>

namespace kv {

// Clears the marks, the grids, the results and the corner of the matrices the current model
// used (rows and columns 0 .. nodeCount + 1, held to the allocated rows), then the counts, the
// layer texts and the state. 0.
int32_t ClearFemModel();

// The same without the floor-plan marks: `enhancedResolution`, `modelState`, the layer texts,
// the settings and the saved shapes stay. 0.
int32_t ResetFemSolution();

// Both models' share of the matrices (a running sweep stopped and joined first): rows and columns 0 .. nodeRows - 1 of K, M, the work
// matrix and the mode shapes, node coordinate rows and source vector entries 0 .. nodeRows - 1,
// and entries 0-23 of element-corner rows 0 .. elementRows - 1; each extent held to what was
// allocated.
void ClearRoomMatrixCorner(int32_t nodeRows, int32_t elementRows);

}  // namespace kv
