// The work tables of the floor mesher: the polygon copy and the polygon edge list that the
// floor-plan check fills, the node table, the boundary edge and front lists, the eight layer
// tables of wedge records (layer 0 doubles as the triangle table) and the mesher's counts.
// Also the one pseudo-random generator of the DEL model, so that one plan always gives one mesh.
#pragma once

#include <cstdint>

namespace kv {

struct DelMeshNode {
  float x;
  float y;
  float z;
  int32_t candidate;
  int32_t spare;
};
static_assert(sizeof(DelMeshNode) == 20);

struct DelEdgeRecord {
  int32_t a;
  int32_t b;
  DelMeshNode start;
  DelMeshNode end;
};
static_assert(sizeof(DelEdgeRecord) == 48);

struct DelFrontEdge {
  int32_t boundary;
  int32_t done;
  int32_t a;
  int32_t b;
};
static_assert(sizeof(DelFrontEdge) == 16);

struct DelWedgeRecord {
  int32_t node[6];
  DelMeshNode corner[6];
};
static_assert(sizeof(DelWedgeRecord) == 144);

constexpr int32_t kDelPolygonSlots = 512;
constexpr int32_t kDelMeshNodeSlots = 1400;
constexpr int32_t kDelBoundaryEdgeSlots = 3500;
constexpr int32_t kDelFrontSlots = 3500;
constexpr int32_t kDelWedgeLayerRows = 2500;

struct DelMeshState {
  int32_t nodeCount;
  int32_t boundaryEdgeCount;
  int32_t frontCount;
  int32_t triangleCount;
  float testRange;
  float passMaximum;
  float targetSize;
  float xmin, xmax, ymin, ymax;
};

struct DelMeshTables {
  DelMeshNode polygon[kDelPolygonSlots];       // the polygon in plan units, drawing order
  DelEdgeRecord polygonEdges[kDelPolygonSlots];
  int32_t polygonEdgeCount;
  DelMeshNode nodes[kDelMeshNodeSlots];
  DelEdgeRecord boundaryEdges[kDelBoundaryEdgeSlots];
  DelFrontEdge front[kDelFrontSlots];
  DelWedgeRecord wedges[8][kDelWedgeLayerRows];
  DelMeshState state;
};

extern DelMeshTables DelMesh;

// Zeroes the node numbers and corner coordinates of every wedge record and the whole front list.
void ClearDelMeshTables();
// ClearDelMeshTables and the node, boundary edge, front and triangle counts 0.
void ClearDelMeshCounts();

// The generator: 15-bit outputs (0..32767) of the classic linear congruence
// s = s 1103515245 + 12345, output (s / 65536) mod 32768.
constexpr uint32_t kDelRandomSeed = 1;
void SeedDelRandom(uint32_t seed = kDelRandomSeed);
int32_t DelRandom();

}  // namespace kv
