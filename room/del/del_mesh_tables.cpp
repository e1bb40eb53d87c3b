/*
 * Defines the mesher's shared tables and random state; clearing spares the nodes and boundary
 * edges, which carry over from pass to pass.
 */
#include "room/del/del_mesh_tables.h"

#include <cstring>

namespace kv {

DelMeshTables DelMesh = {};

namespace {
uint32_t g_random = kDelRandomSeed;
}  // namespace

// Leaves the counts alone, so a new pass must zero triangleCount and frontCount itself.
void ClearDelMeshTables() {
  for (auto& layer : DelMesh.wedges)
    for (DelWedgeRecord& w : layer) {
      for (int32_t i = 0; i < 6; ++i) {
        w.node[i] = 0;
        w.corner[i].x = 0.0f;
        w.corner[i].y = 0.0f;
        w.corner[i].z = 0.0f;
      }
    }
  std::memset(DelMesh.front, 0, sizeof DelMesh.front);
}

void ClearDelMeshCounts() {
  ClearDelMeshTables();
  DelMesh.state.nodeCount = 0;
  DelMesh.state.boundaryEdgeCount = 0;
  DelMesh.state.frontCount = 0;
  DelMesh.state.triangleCount = 0;
}

void SeedDelRandom(uint32_t seed) {
  g_random = seed;
}

int32_t DelRandom() {
  g_random = g_random * 1103515245u + 12345u;
  // Keeps bits 16 to 30 of the state: seed 1 gives state 1103527590 and output 16838.
  return int32_t((g_random / 65536u) % 32768u);
}

}  // namespace kv
