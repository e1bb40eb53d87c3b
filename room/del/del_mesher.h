// The floor mesher: the closed polygon that the floor-plan check leaves in the work tables is
// subdivided to the chosen triangle size, made conforming (no boundary node inside another
// boundary edge's diametral circle), triangulated by an advancing front in up to ten passes
// that each insert the circumcentres of the too-large triangles, and extruded into eight
// layers of six-node wedges.
//
// Plan units: one grid step is 10 units, x to the right, y upwards; plan point (x, y) is drawn
// at pixel (x + 20, 620 - y) of the "Delaunay 2D Floor Mesh" window.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "room/del/del_mesh_tables.h"

namespace kv {

constexpr const char* kDelFloorMeshTitle = "Delaunay 2D Floor Mesh";
constexpr int32_t kDelMeshPasses = 10;
constexpr int32_t kDelMaxElements = 3000;
constexpr int32_t kDelMaxNodes = 1350;

// Target triangle size in plan units of mesh-size list row `resolution` (0-3); any other row
// gives `current`.
float DelTargetSize(int32_t resolution, float current);

// The whole run on the mesh window's `dc` (null: nothing drawn): 0 = the mesh and the 3-D
// tables built and `elementCount`/`nodeCount` written; 1 = refused after a warning (a full
// work table or a limit), the 3-D tables and counts as they were; 1 without a message while a
// room sweep runs.
int32_t MeshFloorPlanDelaunay(plat::Dc* dc);

// The 3-D wedge mesh of the triangle and node tables: the eight layer tables, the grid sizes,
// `elementCorners`, `nodeCoordinates`, `elementNodes`, the counts, `wedgeNodes` and
// `floorTriangles`. 0.
int32_t BuildDelWedgeMesh();

// Pieces of the run, on the work tables.
// The node table from the polygon edge list: each edge's start, then its inner points when it
// is longer than 2h (trunc(L / h) pieces, at most 39 inner points). False when the table ran
// full.
bool SubdivideDelBoundary(float h);
// Boundary edge h split at F: F becomes node h + 1 and the edges after h move up one place.
// False (nothing changed) when the node or boundary edge table is full.
bool InsertBoundaryNode(int32_t h, const DelMeshNode& f);
// The first boundary edge whose diametral circle holds p (distance to the midpoint below
// half the length - 0.001) and its midpoint; -1 when none.
int32_t FindEncroachedBoundaryEdge(const DelMeshNode& p, DelMeshNode* midpoint);
// A front entry {boundary, done, a, b} appended unless (a, b) or (b, a) is there. False when
// the front list is full.
bool AddFrontEdge(int32_t a, int32_t b, int32_t boundary, int32_t done);
// Triangle (a, b, c) appended unless it is there with its nodes in any order; the pass maximum
// follows its longest edge. False when the table is full.
bool AddMeshTriangle(plat::Dc* dc, int32_t a, int32_t b, int32_t c);
void DrawMeshTriangle(int32_t t, plat::Dc* dc);
// Whether triangle (a, b, c) crosses an edge of a triangle in the table; the first crossing
// is marked with a small circle.
bool TriangleCrossesMesh(plat::Dc* dc, int32_t a, int32_t b, int32_t c);
// Front edge (a, b): the triangles on its left (and, for an inner edge, on its right) whose
// circles hold no other node. The nearby form looks only at nodes within the test range.
void AdvanceFrontEdge(int32_t boundary, DelMeshNode* nodes, int32_t a, int32_t b,
                      plat::Dc* dc);
void AdvanceFrontEdgeNearby(int32_t boundary, DelMeshNode* nodes, int32_t a, int32_t b,
                            plat::Dc* dc);

float PlanDistance(const DelMeshNode& p, const DelMeshNode& q);
// (P1 - P0) x (P2 - P0): positive when P2 lies left of P0 -> P1.
float SignedArea2(const DelMeshNode& p0, const DelMeshNode& p1, const DelMeshNode& p2);
DelMeshNode Circumcentre(const DelMeshNode& p1, const DelMeshNode& p2, const DelMeshNode& p3);
// Non-zero when P, lying left of A -> B, is inside or on the circle through T, A and B (or the
// circle cannot be formed); the centre and radius written out.
int32_t InCircumcircle(const DelMeshNode& p, const DelMeshNode& t, const DelMeshNode& a,
                       const DelMeshNode& b, DelMeshNode* centre, float* radius);

// Tests: called after every pass's title, with the pass number.
void SetDelMeshPassHookForTest(void (*hook)(int32_t pass));

}  // namespace kv
