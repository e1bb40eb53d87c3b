// The brick mesh from the floor-plan marks: occupied cells and corners, the numbering of
// elements and nodes, the copy of layer 0, the node coordinates and the element node table,
// and the mesh build with its limits.
//
// Cells: layer 0-9, row 0-17 (from the front), column 0-21 (from the left). Nodes (cell
// corners): layer 0-10, row 0-18, column 0-22. Node (l, r, c) lies at (c dx, r dy, l dz).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

constexpr int32_t kFemLayers = 10;
constexpr int32_t kFemRows = 18;
constexpr int32_t kFemColumns = 22;
constexpr int32_t kFemMaxElements = 1000;
constexpr int32_t kFemMaxNodes = 1350;

// Local corner order of a brick at (l, r, c), as {dc, dr, dl}: the order of `elementCorners`,
// `elementNodes` and the element assembly.
constexpr int32_t kBrickCornerOffsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// The layer a layer text names (the whole text one whole number), or -1 when it is none or
// lies outside 0 .. last.
int32_t FemLayerFromText(const char* text, size_t fieldBytes, int32_t last);
// `elementLayerText` as an element layer (0-9), `nodeLayerText` as a node layer (0-10); -1
// outside.
int32_t FemElementLayer();
int32_t FemNodeLayer();

// Element and node grids from `planMarks`: every marked cell and its eight corners occupied
// (4444), everything else empty; any numbering is wiped.
void MarkFemElementsFromPlan();
// Marks, then numbers elements layer by layer, row by row, column by column, each new
// element's unnumbered corners in the order (c, r, l), (c+1, r, l), (c, r+1, l),
// (c+1, r+1, l), then the same one layer up. Leaves the counts in the numbering counters.
void NumberFemElementsAndNodes();
// "Copy Elements From Layer 0 to 1.....9": layer 0's marks over layers 1-9, then the marks,
// and the floor-plan and wire-mesh windows repainted.
void CopyFemLayerZeroToAll();
// Corners, node coordinates and the element node table of the numbered grids (the numbering
// and counts as they stand), in metres.
void ComputeFemNodeCoordinates(float dx, float dy, float dz);

// How the mesh build reports a refusal: a message box (commands and buttons) or only the
// text FemMeshRefusalText returns (paints, which must not raise a box at every repaint).
enum class FemMeshReport : int32_t { MessageBox, Quiet };

// Sizes parsed into RoomElementSize, numbering, the limits (1000 elements, the Preferences
// node limit, 1350 nodes), the counts, the wire-mesh window's title and the coordinates. 0 =
// mesh built; 1 = refused: both counts are 0 and no coordinates were written.
int32_t BuildFemMesh(FemMeshReport report = FemMeshReport::MessageBox);
// The text of the last refusal, empty after a mesh that was built.
const char* FemMeshRefusalText();

}  // namespace kv
