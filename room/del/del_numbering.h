// The numbering and table limits of the wedge mesh that the mesher, the solvers and the views
// share. A floor mesh of N nodes and T triangles is extruded through 8 layers: node k of plane
// j (0-8) is j N + k, and triangle t of layer l (0-7) is element l T + t, whose local corners
// 0-2 are the triangle's vertices on plane l and 3-5 the same vertices on plane l + 1.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kDelMaxPoints = 64;            // polygon point table; the editor keeps 63
constexpr int32_t kDelEditablePoints = 63;
constexpr int32_t kDelTriangleRows = 2500;       // floorTriangles, wedgeNodes
constexpr int32_t kDelTrianglesPerLayer = 312;   // 8 x 312 = 2496 rows
constexpr int32_t kDelNodeEntries = 1355;        // per-node arrays of the record
constexpr int32_t kDelLayers = 8;
constexpr int32_t kDelPlanes = kDelLayers + 1;

// Node k of plane j of a floor mesh of `nodesPerPlane` nodes.
constexpr int32_t DelNodeNumber(int32_t plane, int32_t k, int32_t nodesPerPlane) {
  return plane * nodesPerPlane + k;
}
// Element of triangle t in layer l of a floor mesh of `trianglesPerLayer` triangles.
constexpr int32_t DelElementNumber(int32_t layer, int32_t t, int32_t trianglesPerLayer) {
  return layer * trianglesPerLayer + t;
}

// Where local corner i (0-5) of a wedge lies: which vertex of its triangle, which plane above
// the element's layer (0 below, 1 above).
struct DelWedgeCorner {
  int32_t vertex;
  int32_t planeAbove;
};
constexpr DelWedgeCorner DelWedgeCornerOf(int32_t corner) {
  return {corner % 3, corner / 3};
}
// The node number of local corner i of element (layer l, triangle t) whose triangle has the
// floor nodes v0, v1, v2.
constexpr int32_t DelWedgeNode(int32_t layer, const int32_t (&vertices)[3], int32_t corner,
                               int32_t nodesPerPlane) {
  const DelWedgeCorner c = DelWedgeCornerOf(corner);
  return DelNodeNumber(layer + c.planeAbove, vertices[c.vertex], nodesPerPlane);
}
// Height of plane j in metres for a layer height dz.
constexpr float DelPlaneHeight(int32_t plane, float dz) {
  return float(plane) * dz;
}

}  // namespace kv
