// The floor mesher below its window: the subdivision of polygon edges, the conforming split at
// a sharp corner, the passes on small rectangles, every mesh of the preset plans checked
// against the geometry it must satisfy (counter-clockwise triangles, the polygon's area,
// Euler's relation, edge use, no stray node, the empty circles on convex plans), the limits
// and a full node table, and the wedge mesh on a hand-checked rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "records/record_text.h"
#include "records/room_store.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesher.h"
#include "room/del/del_presets.h"
#include "room/del/tests/del_test_support.h"
#include "room/fem/room_element_size.h"
#include "store/preferences.h"

namespace kv {
namespace {

using del_test::P;
using del_test::SetPoints;
using del_test::Shown;

class DelMesher : public del_test::DelMeshedModelTest {
 protected:
  void SetUp() override {
    DelMeshedModelTest::SetUp();
    SetDelMeshPassHookForTest(nullptr);
  }
  void TearDown() override {
    SetDelMeshPassHookForTest(nullptr);
    DelMeshedModelTest::TearDown();
  }
};

// The check, then the mesher with nothing drawn.
int32_t Mesh(const std::vector<P>& plan, int32_t resolution) {
  SetPoints(plan);
  DelModel->modelState = 2;
  DelModel->meshResolution = resolution;
  if (CheckFloorPlanBoundary() != 0) return -1;
  return MeshFloorPlanDelaunay(nullptr);
}

int32_t MeshPreset(int32_t row, int32_t resolution) {  // the load resets the record's counts
  SelectDelLoadModel(row);
  DelModel->meshResolution = resolution;
  if (CheckFloorPlanBoundary() != 0) return -1;
  return MeshFloorPlanDelaunay(nullptr);
}

// Twice the signed area of triangle t from the node table, in long double.
long double TriangleArea2(int32_t t) {
  const int32_t* n = DelMesh.wedges[0][t].node;
  const DelMeshNode& a = DelMesh.nodes[n[0]];
  const DelMeshNode& b = DelMesh.nodes[n[1]];
  const DelMeshNode& c = DelMesh.nodes[n[2]];
  return ((long double)b.x - a.x) * ((long double)c.y - a.y) -
         ((long double)b.y - a.y) * ((long double)c.x - a.x);
}

// The properties every triangulation of the plan must have, in plan units; the circle test on
// convex plans only, in metres (a plan unit is a tenth of the grid size along its axis), where
// the room's sound lives: on a plan with unequal X and Y grid sizes a mesh empty of nodes in
// plan units is not Delaunay in the room.
void ExpectValidMesh(const std::vector<P>& plan, bool convex) {
  const DelMeshState& s = DelMesh.state;
  const int32_t n = s.nodeCount, t = s.triangleCount, b = s.boundaryEdgeCount;
  ASSERT_GT(t, 0);
  long double area = 0.0L;
  std::vector<int> used(size_t(n), 0);
  std::map<std::pair<int32_t, int32_t>, int> edges;
  for (int32_t k = 0; k < t; ++k) {
    const int32_t* v = DelMesh.wedges[0][k].node;
    for (int32_t i = 0; i < 3; ++i) {
      ASSERT_GE(v[i], 0);
      ASSERT_LT(v[i], n);
      used[size_t(v[i])] = 1;
      const int32_t p = v[i], q = v[(i + 1) % 3];
      ++edges[{std::min(p, q), std::max(p, q)}];
    }
    const long double a2 = TriangleArea2(k);
    EXPECT_GT(a2, 0.0L) << "triangle " << k << " is not counter-clockwise";
    area += a2 / 2;
  }
  // The shoelace area of the plan, in plan units (10 per grid step).
  long double shoelace = 0.0L;
  for (size_t i = 0; i < plan.size(); ++i) {
    const P& p = plan[i];
    const P& q = plan[(i + 1) % plan.size()];
    shoelace += 100.0L * ((long double)p.x * q.y - (long double)q.x * p.y) / 2;
  }
  EXPECT_NEAR(double(area / shoelace), 1.0, 1e-4);
  EXPECT_EQ(t, 2 * n - b - 2) << "Euler, N = " << n << ", B = " << b;
  for (int32_t k = 0; k < n; ++k) EXPECT_TRUE(used[size_t(k)]) << "node " << k << " in no triangle";
  int boundaryFound = 0;
  for (int32_t k = 0; k < b; ++k) {
    const int32_t p = k, q = k + 1 < b ? k + 1 : 0;
    const auto it = edges.find({std::min(p, q), std::max(p, q)});
    ASSERT_NE(it, edges.end()) << "boundary edge " << k << " in no triangle";
    EXPECT_EQ(it->second, 1) << "boundary edge " << k;
    ++boundaryFound;
  }
  int inner = 0;
  for (const auto& [edge, uses] : edges)
    if (uses != 1) {
      EXPECT_EQ(uses, 2) << edge.first << "-" << edge.second;
      ++inner;
    }
  EXPECT_EQ(int(edges.size()) - inner, boundaryFound) << "an inner edge belongs to one triangle";
  if (!convex) return;
  const long double mx = 0.1L * std::strtold(DelModel->gridSizeXText, nullptr);
  const long double my = 0.1L * std::strtold(DelModel->gridSizeYText, nullptr);
  for (int32_t k = 0; k < t; ++k) {
    const int32_t* v = DelMesh.wedges[0][k].node;
    const DelMeshNode& A = DelMesh.nodes[v[0]];
    const DelMeshNode& B = DelMesh.nodes[v[1]];
    const DelMeshNode& C = DelMesh.nodes[v[2]];
    const long double ax = A.x * mx, ay = A.y * my, bx = B.x * mx, by = B.y * my, cx = C.x * mx,
                      cy = C.y * my;
    const long double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    const long double sa = ax * ax + ay * ay, sb = bx * bx + by * by, sc = cx * cx + cy * cy;
    const long double ux = (sa * (by - cy) + sb * (cy - ay) + sc * (ay - by)) / d;
    const long double uy = (sa * (cx - bx) + sb * (ax - cx) + sc * (bx - ax)) / d;
    const long double r2 = (ax - ux) * (ax - ux) + (ay - uy) * (ay - uy);
    for (int32_t j = 0; j < n; ++j) {
      if (j == v[0] || j == v[1] || j == v[2]) continue;
      const long double dx = DelMesh.nodes[j].x * mx - ux, dy = DelMesh.nodes[j].y * my - uy;
      EXPECT_GE(dx * dx + dy * dy, r2 * (1 - 1e-9L)) << "node " << j << " inside triangle " << k;
    }
  }
}

// ---- Subdivision and conformity ------------------------------------------------------------

TEST_F(DelMesher, PolygonEdgesAreSubdividedToTheTargetSize) {
  // A two-point "polygon" A, B: edge A -> B, then B -> A. Plan units.
  struct Case {
    const char* name;
    float ax, ay, bx, by;
    int32_t resolution;
    int32_t inner;  // points strictly between A and B
  };
  const Case cases[] = {
      {"horizontal, exactly 2h", 0, 100, 100, 100, 0, 0},
      {"horizontal, just over 2h", 0, 100, 101, 100, 0, 1},  // n = 2
      {"horizontal, 7.2 h", 20, 100, 272, 100, 1, 6},        // n = trunc(252 / 35) = 7
      {"horizontal, leftwards", 300, 50, 20, 50, 2, 10},     // n = 11
      {"horizontal, 48 h", 0, 10, 720, 10, 3, 39},           // n = 48, k stops at 39
      {"vertical, upwards", 100, 0, 100, 600, 3, 39},
      {"vertical, upwards 4 h", 100, 0, 100, 200, 0, 3},
      {"vertical, downwards", 100, 590, 100, 100, 1, 13},  // n = 14
      {"sloped", 0, 0, 300, 400, 1, 13},                   // L = 500, n = 14
      {"sloped, leftwards", 400, 10, 100, 410, 2, 19},     // L = 500, n = 20
      {"sloped, under 2h", 0, 0, 30, 40, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDelMeshCounts();
    DelMesh.polygon[0] = {c.ax, c.ay, 0, 0, 0};
    DelMesh.polygon[1] = {c.bx, c.by, 0, 0, 0};
    DelMesh.polygonEdges[0] = {0, 1, DelMesh.polygon[0], DelMesh.polygon[1]};
    DelMesh.polygonEdges[1] = {1, 0, DelMesh.polygon[1], DelMesh.polygon[0]};
    DelMesh.polygonEdgeCount = 2;
    DelMesh.state.nodeCount = 2;
    DelModel->meshResolution = c.resolution;
    ASSERT_TRUE(SubdivideDelBoundary(DelTargetSize(c.resolution, 0.0f)));
    // Node 0 is A; B follows the inner points of A -> B.
    int32_t b = -1;
    for (int32_t k = 1; k < DelMesh.state.nodeCount; ++k)
      if (DelMesh.nodes[k].x == c.bx && DelMesh.nodes[k].y == c.by) b = k;
    ASSERT_GT(b, 0);
    EXPECT_EQ(b - 1, c.inner);
    // The inner points at A + (B - A) k / n, on the edge.
    const double length = std::hypot(c.bx - c.ax, c.by - c.ay);
    const double h = DelTargetSize(c.resolution, 0.0f);
    const int n = int(length / h);
    for (int32_t k = 1; k < b; ++k) {
      EXPECT_NEAR(DelMesh.nodes[k].x, c.ax + (c.bx - c.ax) * k / n, 1e-3) << k;
      EXPECT_NEAR(DelMesh.nodes[k].y, c.ay + (c.by - c.ay) * k / n, 1e-3) << k;
    }
  }
}

TEST_F(DelMesher, AtASharpCornerTheEdgeBeforeItIsSplitAtTheFootBeforePassOne) {
  // A (0, 0), B (100, 0), C (20, 30): C lies inside the circle on A-B as diameter.
  static std::vector<DelMeshNode> atPassOne;
  atPassOne.clear();
  SetDelMeshPassHookForTest([](int32_t pass) {
    if (pass == 1) atPassOne.assign(DelMesh.nodes, DelMesh.nodes + DelMesh.state.nodeCount);
  });
  const std::vector<P> plan = {{0, 0}, {10, 0}, {2, 3}};
  ASSERT_EQ(Mesh(plan, 0), 0);
  ASSERT_EQ(atPassOne.size(), 4u);
  // The foot of C on the line through A and B, as the scattered points give it.
  const DelMeshNode a = DelMesh.polygon[0], b = DelMesh.polygon[1], c = DelMesh.polygon[2];
  const double ux = b.x - a.x, uy = b.y - a.y;
  const double along = ((c.x - a.x) * ux + (c.y - a.y) * uy) / (ux * ux + uy * uy);
  EXPECT_NEAR(atPassOne[1].x, a.x + along * ux, 1e-3);
  EXPECT_NEAR(atPassOne[1].y, a.y + along * uy, 1e-4);
  EXPECT_NEAR(atPassOne[1].x, 20.0, 1e-2);
  EXPECT_FLOAT_EQ(atPassOne[2].x, 100.0f);
  EXPECT_FLOAT_EQ(atPassOne[3].x, 20.0f);
  EXPECT_EQ(DelMesh.state.boundaryEdgeCount, 4);
  ExpectValidMesh(plan, false);
}

// ---- Passes ---------------------------------------------------------------------------------

TEST_F(DelMesher, SmallRectanglesAreMeshedFromTheirCornersAndASecondPassAlwaysRuns) {
  struct PassRecord {
    int32_t pass, triangles, nodes;
  };
  static std::vector<PassRecord> passes;
  SetDelMeshPassHookForTest([](int32_t pass) {
    passes.push_back({pass, DelMesh.state.triangleCount, DelMesh.state.nodeCount});
  });
  struct Case {
    const char* name;
    std::vector<P> plan;
    int32_t resolution;
    std::vector<PassRecord> expected;
    int32_t finalNodes;
  };
  const Case cases[] = {
      // R = 32 < h = 50: nothing is inserted, pass 2 finds the same mesh and ends.
      {"5 x 4 steps, large", {{0, 0}, {5, 0}, {5, 4}, {0, 4}}, 0, {{1, 2, 4}, {2, 2, 4}}, 4},
      // Sides at most 2h, R = 58 > 50: the centre (50, 30) lies inside the circles on the long
      // walls, which are split at their midpoints instead; pass 2 meshes the six nodes and
      // refuses their circumcentres near the nodes: no change, the passes end.
      {"10 x 6 steps, large", {{0, 0}, {10, 0}, {10, 6}, {0, 6}}, 0, {{1, 2, 4}, {2, 4, 6}}, 6},
      // Two walls over 2h get their midpoints; pass 1 splits one wall once more. That single
      // new node sits inside the boundary run, not at the end of the table: the mesh of pass 1
      // no longer fits the boundary, so one more pass meshes the six boundary nodes.
      {"triangle, one wall split in pass 1", {{0, 0}, {3, 0}, {1, 3}}, 3, {{1, 3, 5}, {2, 4, 6}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    passes.clear();
    ClearDelMeshCounts();
    ASSERT_EQ(Mesh(c.plan, c.resolution), 0);
    ASSERT_EQ(passes.size(), c.expected.size());
    for (size_t i = 0; i < passes.size(); ++i) {
      EXPECT_EQ(passes[i].pass, c.expected[i].pass);
      EXPECT_EQ(passes[i].triangles, c.expected[i].triangles) << "pass " << passes[i].pass;
      EXPECT_EQ(passes[i].nodes, c.expected[i].nodes) << "pass " << passes[i].pass;
    }
    EXPECT_EQ(DelMesh.state.nodeCount, c.finalNodes);
    EXPECT_EQ(DelMesh.state.boundaryEdgeCount, c.finalNodes);
    ExpectValidMesh(c.plan, true);
    if (c.plan.size() == 4 && c.finalNodes == 6) {
      // The split walls of the 10 x 6 rectangle: midpoints of the bottom and the top edge.
      EXPECT_NEAR(DelMesh.nodes[1].x, 50.0f, 1e-3);
      EXPECT_NEAR(DelMesh.nodes[1].y, 0.0f, 1e-2);
      EXPECT_NEAR(DelMesh.nodes[4].x, 50.0f, 1e-3);
      EXPECT_NEAR(DelMesh.nodes[4].y, 60.0f, 1e-2);
    }
  }
}

TEST_F(DelMesher, EveryPresetMeshIsAValidTriangulation) {
  // Convex: the Speaker Box and the Room. The Preferences limit is out of the way so that the
  // mesher's own limits speak, in their order, by the counts the last pass left; a refused mesh
  // is checked as that pass left it, and the record's counts stay.
  RoomNodeLimit = 9 * kDelMeshNodeSlots;
  bool tooManyNodes = false, tooManyElements = false, over312 = false;
  for (int32_t row = 0; row < kDelPresetCount; ++row)
    for (int32_t resolution = 0; resolution < 4; ++resolution) {
      SCOPED_TRACE(std::string(kDelLoadModelRows[row]) + " resolution " + std::to_string(resolution));
      plat::ClearMessageBoxRecord();
      SelectDelLoadModel(row);
      const std::vector<P> plan = del_test::Points();
      DelModel->meshResolution = resolution;
      DelModel->nodeCount = 88;
      ASSERT_EQ(CheckFloorPlanBoundary(), 0);
      const int32_t result = MeshFloorPlanDelaunay(nullptr);
      const int32_t n = DelMesh.state.nodeCount, t = DelMesh.state.triangleCount;
      std::vector<std::string> expected;
      if (8 * t > 3000) {
        expected = {"Too Many Elements: " + std::to_string(8 * t)};
        tooManyElements = true;
      } else if (9 * n > 1350) {
        expected = {"Too Many Nodes: " + std::to_string(9 * n)};
        tooManyNodes = true;
        EXPECT_GE(n, 151);
      }
      over312 = over312 || t > 312;
      EXPECT_EQ(Shown(), expected);
      EXPECT_EQ(result, expected.empty() ? 0 : 1);
      EXPECT_EQ(DelModel->nodeCount, expected.empty() ? 9 * n : 88);
      ExpectValidMesh(plan, row >= 2);
    }
  EXPECT_TRUE(tooManyNodes);
  EXPECT_TRUE(tooManyElements);
  EXPECT_TRUE(over312);
}

TEST_F(DelMesher, SpeakerBoxTypicalHasTheNodesItsSpeakerTextsName) {
  ASSERT_EQ(MeshPreset(2, 1), 0);
  EXPECT_EQ(DelMesh.state.boundaryEdgeCount, 24);
  // Five inner points on each 240-unit wall at 40, 80 .. 200.
  for (int32_t k = 0; k < 6; ++k) {
    EXPECT_NEAR(DelMesh.nodes[k].x, 40.0f * float(k), 1e-3) << k;
    EXPECT_NEAR(DelMesh.nodes[k].y, 360.0f, 2e-3) << k;
    EXPECT_NEAR(DelMesh.nodes[6 + k].x, 240.0f, 1e-3) << k;
    EXPECT_NEAR(DelMesh.nodes[6 + k].y, 360.0f + 40.0f * float(k), 2e-3) << k;
  }
  EXPECT_EQ(DelMesh.state.nodeCount, 40);
  EXPECT_EQ(DelModel->nodeCount, 9 * DelMesh.state.nodeCount);
}

// ---- Limits ----------------------------------------------------------------------------------

TEST_F(DelMesher, ThePreferencesLimitSpeaksFirst) {
  // "Speaker Box" fine: 176 nodes, under the mesher's element limit.
  EXPECT_EQ(MeshPreset(2, 3), 1);
  EXPECT_GE(DelMesh.state.nodeCount, 151);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Number Of Nodes Is Greater Than Limit Set In Preferences Screen " +
                                              std::to_string(9 * DelMesh.state.nodeCount) + " > 1350"});
}

TEST_F(DelMesher, RefusalsLeaveTheThreeDimensionalTablesAndCountsAlone) {
  const std::vector<P> rectangle = {{0, 0}, {5, 0}, {5, 4}, {0, 4}};
  // A saw of 60 teeth one step apart and 59 steps deep: their 590-unit flanks get some 35
  // inner points each with "Fine Triangles", more than the node table holds.
  std::vector<P> saw = {{0, 0}, {60, 0}, {60, 60}};
  for (int32_t x = 59; x >= 0; --x) saw.push_back({x, x % 2 == 1 ? 1 : 60});
  struct Case {
    const char* name;
    std::vector<P> plan;
    int32_t resolution;
    int32_t nodeLimit;
    std::string message;
  };
  const Case cases[] = {
      {"preferences limit", rectangle, 0, 35,
       "Number Of Nodes Is Greater Than Limit Set In Preferences Screen 36 > 35"},
      {"node table full", saw, 3, 1350, "Mesh Tables Full\nPlease Choose Larger Triangles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    DelModel->elementCount = 77;
    DelModel->nodeCount = 88;
    RoomMatrices.elementCorners[0][0] = -5.0f;
    RoomMatrices.nodeCoordinates[0][0] = -6.0f;
    DelModel->wedgeNodes[0][0] = -7.0f;
    RoomNodeLimit = c.nodeLimit;
    EXPECT_EQ(Mesh(c.plan, c.resolution), 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(DelModel->elementCount, 77);
    EXPECT_EQ(DelModel->nodeCount, 88);
    EXPECT_EQ(RoomMatrices.elementCorners[0][0], -5.0f);
    EXPECT_EQ(RoomMatrices.nodeCoordinates[0][0], -6.0f);
    EXPECT_EQ(DelModel->wedgeNodes[0][0], -7.0f);
  }
}

// ---- The wedge mesh ---------------------------------------------------------------------------

TEST_F(DelMesher, WedgesStackTheTrianglesThroughEightLayers) {
  struct Case {
    const char* z;
    float top;  // metres
  };
  // "0.005" puts the planes 5 mm apart: numbering by position would merge them.
  for (const Case& c : {Case{"0.094", 0.752f}, Case{"0.005", 0.04f}}) {
    SCOPED_TRACE(c.z);
    ClearDelMeshCounts();
    SetPoints({{0, 0}, {5, 0}, {5, 4}, {0, 4}});
    DelModel->modelState = 2;
    DelModel->meshResolution = 0;
    CopyFieldText(DelModel->gridSizeXText, "0.2");
    // A 1 m square (its triangles' circles, 0.71 m across in metres, within the 1 m target):
    // the two triangles stand, with unequal steps along x and y.
    CopyFieldText(DelModel->gridSizeYText, "0.25");
    CopyFieldText(DelModel->gridSizeZText, c.z);
    ASSERT_EQ(CheckFloorPlanBoundary(), 0);
    ASSERT_EQ(MeshFloorPlanDelaunay(nullptr), 0);
    const int32_t N = 4, T = 2;
    ASSERT_EQ(DelMesh.state.nodeCount, N);
    ASSERT_EQ(DelMesh.state.triangleCount, T);
    EXPECT_EQ(DelModel->nodeCount, 36);
    EXPECT_EQ(DelModel->elementCount, 16);
    const float dz = c.top / 8;
    // Corners at 0, 50 x 0.2 x 0.1 = 1.0 m in x and 0, 40 x 0.25 x 0.1 = 1.0 m in y.
    for (int32_t p = 0; p < 9; ++p)
      for (int32_t k = 0; k < N; ++k) {
        const float* row = RoomMatrices.nodeCoordinates[p * N + k];
        EXPECT_NEAR(row[0], DelMesh.nodes[k].x * 0.02f, 1e-6);
        EXPECT_NEAR(row[1], DelMesh.nodes[k].y * 0.025f, 1e-6);
        EXPECT_NEAR(row[2], p * dz, 1e-6);
      }
    EXPECT_NEAR(RoomMatrices.nodeCoordinates[8 * N + 2][2], c.top, 1e-6);
    EXPECT_NEAR(RoomMatrices.nodeCoordinates[2][0] + RoomMatrices.nodeCoordinates[3][0] +
                    RoomMatrices.nodeCoordinates[1][0],
                2.0f, 1e-5);  // two corners at x = 1 m, one at 0
    for (int32_t l = 0; l < 8; ++l)
      for (int32_t t = 0; t < T; ++t) {
        const int32_t e = l * T + t;
        const int32_t* tri = DelMesh.wedges[0][t].node;
        for (int32_t v = 0; v < 6; ++v) {
          const int32_t node = (l + v / 3) * N + tri[v % 3];
          EXPECT_EQ(RoomMatrices.elementNodes[e][v], node) << e << "," << v;
          EXPECT_EQ(DelModel->wedgeNodes[e][v], float(node)) << e << "," << v;
          EXPECT_EQ(DelMesh.wedges[l][t].node[v], node) << e << "," << v;
          for (int32_t axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(RoomMatrices.elementCorners[e][3 * v + axis],
                        RoomMatrices.nodeCoordinates[node][axis], 1e-6);
        }
      }
    for (int32_t t = 0; t < T; ++t)
      for (int32_t v = 0; v < 3; ++v) {
        EXPECT_EQ(DelModel->floorTriangles[t][2 * v], DelMesh.nodes[DelMesh.wedges[0][t].node[v]].x);
        EXPECT_EQ(DelModel->floorTriangles[t][2 * v + 1],
                  DelMesh.nodes[DelMesh.wedges[0][t].node[v]].y);
      }
    EXPECT_FLOAT_EQ(RoomElementSize[2], dz);
  }
}

}  // namespace
}  // namespace kv
