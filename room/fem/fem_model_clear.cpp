#include "room/fem/fem_model_clear.h"

#include <algorithm>
#include <cstring>

#include "numerics/fem_kernel.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/room_sweep.h"

namespace kv {
namespace {

void FillGrid(int32_t* grid, size_t count) {
  std::fill(grid, grid + count, kGridEmpty);
}

// Rows and columns 0 .. m - 1 of a square row-pointer matrix.
void ZeroCorner(float** matrix, int32_t m) {
  if (matrix == nullptr) return;
  for (int32_t i = 0; i < m; ++i)
    if (matrix[i] != nullptr) std::fill(matrix[i], matrix[i] + m, 0.0f);
}

// Steps shared by the clear and the reset, on the extent of the model that is there: the
// curve, the element and node grids, the matrices' corner, the element corners, the element
// work and the per-node results.
void ClearResults(FemModelRecord& f, bool clearMarks) {
  std::fill(std::begin(f.responseCurve), std::end(f.responseCurve), 0.0f);
  FillGrid(&f.elementGrid[0][0][0], 24 * 24 * 24);
  if (clearMarks) FillGrid(&f.planMarks[0][0][0], 24 * 24 * 24);
  FillGrid(&f.nodeGrid[0][0][0], 25 * 25 * 25);
  // A count read from a file may lie beyond the matrices: the corner stops at their rows.
  const int32_t m = std::clamp(f.nodeCount + 2, 0, std::min(RoomMatrices.rows, kRoomNodeSlots));
  ClearRoomMatrixCorner(m, f.elementCount);
  std::memset(&FemElementWork, 0, sizeof FemElementWork);
  std::fill(f.nodeValues, f.nodeValues + m, -999.0f);
}

void ZeroCounts(FemModelRecord& f) {
  f.nodeCount = 0;
  f.elementCount = 0;
  f.nextNodeNumber = 0;
  f.nextElementNumber = 0;
  f.peakPressure = -999.0f;
  f.gainDb = 0.0f;
}

}  // namespace

void ClearRoomMatrixCorner(int32_t nodeRows, int32_t elementRows) {
  // A sweep reads the matrices to its last point: it ends first.
  StopRoomSweepAndJoin();
  RoomMatrixStore& s = RoomMatrices;
  const int32_t m = std::clamp(nodeRows, 0, s.rows);
  ZeroCorner(s.mMatrix, m);
  ZeroCorner(s.kMatrix, m);
  ZeroCorner(s.workMatrix, m);
  ZeroCorner(s.modeShapes, m);
  if (s.nodeCoordinates != nullptr)
    for (int32_t i = 0; i < m; ++i)
      if (s.nodeCoordinates[i] != nullptr) std::fill(s.nodeCoordinates[i], s.nodeCoordinates[i] + 3, 0.0f);
  if (s.sourceVector != nullptr) std::fill(s.sourceVector, s.sourceVector + m, 0.0f);
  const int32_t e = std::clamp(elementRows, 0, s.elements);
  if (s.elementCorners != nullptr)
    for (int32_t i = 0; i < e; ++i)
      if (s.elementCorners[i] != nullptr) std::fill(s.elementCorners[i], s.elementCorners[i] + 24, 0.0f);
}

int32_t ClearFemModel() {
  if (FemModel == nullptr) return 0;
  FemModelRecord& f = *FemModel;
  ClearResults(f, true);
  f.enhancedResolution = 0;
  ZeroCounts(f);
  CopyFieldText(f.elementLayerText, "0");
  CopyFieldText(f.nodeLayerText, "0");
  f.modelState = 0;
  return 0;
}

int32_t ResetFemSolution() {
  if (FemModel == nullptr) return 0;
  ClearResults(*FemModel, false);
  ZeroCounts(*FemModel);
  return 0;
}

}  // namespace kv
