// The DEL model below its screens: the record's text rows and numbering, the boundary check
// with its scatter, edge list and refusals, the model reset's extents, and the four preset
// plans checked as polygons on their own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/record_text.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_numbering.h"
#include "room/del/del_presets.h"
#include "room/del/tests/del_test_support.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_text_rows.h"

namespace kv {
namespace {

using del_test::Area2;
using del_test::DelModelTest;
using del_test::P;
using del_test::Points;
using del_test::SetPoints;
using del_test::Shown;

using DelRecordRows = DelModelTest;
using DelBoundaryCheck = DelModelTest;
using DelReset = DelModelTest;
using DelPresetPlans = DelModelTest;

// The reset test below expects "***" in a cleared row, so ModeRowUsed has to tell that mark from a
// formatted row before the index or frequency is read.
TEST_F(DelRecordRows, ModeRowReadsBackItsIndexAndFrequency) {
  FormatModeRow(D().modeRows[3], 7, 41.25f);
  EXPECT_EQ(std::string(D().modeRows[3]), "7     41.250    Hz");
  EXPECT_TRUE(ModeRowUsed(D().modeRows[3]));
  EXPECT_EQ(ModeRowIndex(D().modeRows[3]), 7);
  EXPECT_FLOAT_EQ(ModeRowFrequency(D().modeRows[3]), 41.25f);
  EXPECT_FALSE(ModeRowUsed(D().modeRows[4]));  // "***"
  // Six digits are as wide as the index and its padding together in the row above ("7" and five
  // blanks), so reading back must not count on that padding to find where the frequency starts.
  FormatModeRow(D().modeRows[5], 123456, 1.5f);
  EXPECT_EQ(ModeRowIndex(D().modeRows[5]), 123456);
  EXPECT_FLOAT_EQ(ModeRowFrequency(D().modeRows[5]), 1.5f);
}

TEST_F(DelRecordRows, AbsorptionRowMatchesTheStartUpRows) {
  char row[20];
  FormatAbsorptionRow(row, 1349, 0.001f);
  // The comparison covers all 20 bytes, not just the text up to its terminator. As row starts
  // uninitialised, FormatAbsorptionRow must also fill the tail the same way the start-up rows have
  // it.
  EXPECT_EQ(std::memcmp(row, D().absorptionRows[1349], sizeof row), 0);
  FormatAbsorptionRow(row, 12, 0.25f);
  EXPECT_EQ(std::string(row), "12    0.250");
  EXPECT_FLOAT_EQ(AbsorptionRowCoefficient(row), 0.25f);
}

// Numbers run floor node by floor node within a plane, then plane by plane: 8 x 10 + 9 = 89.
TEST_F(DelRecordRows, NumberingOfPlanesAndLayers) {
  // 10 floor nodes, 12 triangles: the node on plane 8 of floor node 9 is the last of 90.
  EXPECT_EQ(DelNodeNumber(8, 9, 10), 89);
  // Elements follow the same scheme by layer: 7 x 12 + 11 = 95, the last of the 96 wedges in eight
  // layers.
  EXPECT_EQ(DelElementNumber(7, 11, 12), 95);
  // Corners 0 to 2 take the triangle's nodes on the layer's lower plane, 3 to 5 the same nodes one
  // plane up. Node 4 gives 3 x 10 + 4 = 34 at k = 0 and 4 x 10 + 4 = 44 at k = 3.
  const int32_t triangle[3] = {4, 2, 7};
  const int32_t expected[6] = {34, 32, 37, 44, 42, 47};  // layer 3: planes 3 and 4
  for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(DelWedgeNode(3, triangle, k, 10), expected[k]) << k;
  // The top plane of layer 7 lies eight layer heights up: 8 x 0.55 m.
  ParseRoomElementSize(D().gridSizeXText, D().gridSizeYText, D().gridSizeZText, 11);
  EXPECT_NEAR(DelPlaneHeight(7 + 1, RoomElementSize[2]), 4.4f, 1e-6f);
}

TEST_F(DelBoundaryCheck, ScatterEdgesAndCopyComeFromTheLinearCongruence) {
  SetPoints({{2, 3}, {10, 3}, {10, 9}, {2, 9}});
  EXPECT_EQ(CheckFloorPlanBoundary(), 0);
  EXPECT_TRUE(Shown().empty());
  // The expected scatter is worked out here independently, from seed 1 and with one draw per point
  // in table order. The product has to wrap at 32 bits, hence the unsigned type.
  uint32_t s = 1;
  for (int i = 0; i < 4; ++i) {
    s = s * 1103515245u + 12345u;
    const int r = int((s / 65536u) % 32768u);
    const FloorPlanPoint& p = D().floorPoints[i];
    EXPECT_EQ(p.drawX, float(10 * p.gridX));
    // Only y is scattered, by at most 0.0016384 plan units; x stays an exact multiple of ten. The
    // first draw is 16838, so point 0 moves by 454 x 1e-7 = 0.0000454 from y = 30. The sum is
    // formed in double and rounded once to float, which the exact comparison depends on.
    EXPECT_EQ(p.drawY, float(10.0 * p.gridY + (r - 16384) * 1e-7)) << i;
    EXPECT_EQ(DelMesh.polygon[i].x, p.drawX);
    EXPECT_EQ(DelMesh.polygon[i].y, p.drawY);
  }
  EXPECT_EQ(DelMesh.state.nodeCount, 4);
  EXPECT_EQ(DelMesh.polygonEdgeCount, 4);
  const int ends[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(DelMesh.polygonEdges[i].a, ends[i][0]);
    EXPECT_EQ(DelMesh.polygonEdges[i].b, ends[i][1]);
    // An edge carries its own copy of its end point, and that copy must hold the scattered y, not
    // the grid value.
    EXPECT_EQ(DelMesh.polygonEdges[i].end.y, DelMesh.polygon[ends[i][1]].y);
  }
  // A second check of the same plan gives the same scatter.
  const float y2 = D().floorPoints[2].drawY;
  // This holds only if the generator restarts from its seed on each check; a sequence that ran on
  // would move the points again.
  EXPECT_EQ(CheckFloorPlanBoundary(), 0);
  EXPECT_EQ(D().floorPoints[2].drawY, y2);
}

TEST_F(DelBoundaryCheck, RefusalsByTheShapeOfTheBoundary) {
  const std::string clockwise =
      "Boundry Is Oriented CLOCKWISE\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG";
  const std::string crossing =
      "Boundary Crosses Itself\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG";
  const std::string duplicates =
      "Duplicate Points Found\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG";
  struct Case {
    const char* name;
    std::vector<P> points;
    int32_t result;
    std::string message;
  };
  // The cases also fix which refusal wins. The duplicate plan folds an edge back on itself too,
  // yet reports the duplicate; the bow tie has zero signed area and reports the crossing. In the
  // touching plan the scatter puts (5, 0) at y = 0.000113, while the first edge passes x = 50 at
  // about -0.000509, so the vertex lies just above the edge.
  const Case cases[] = {
      {"counter-clockwise, first edge rightwards", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, ""},
      {"counter-clockwise, first edge leftwards", {{10, 10}, {0, 10}, {0, 0}, {10, 0}}, 0, ""},
      {"clockwise, first edge rightwards", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, 1, clockwise},
      {"clockwise, first edge leftwards", {{10, 0}, {0, 0}, {0, 10}, {10, 10}}, 1, clockwise},
      {"first edge upright, clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1, clockwise},
      {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1, crossing},
      {"edge folding back on its neighbour", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, 1, crossing},
      {"duplicate point", {{0, 0}, {10, 0}, {10, 10}, {10, 0}, {0, 10}}, 1, duplicates},
      {"vertex touching an edge", {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}, 0, ""},
      {"two points", {{0, 0}, {10, 0}}, 1, ""},
      {"one point", {{4, 4}}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a message from an earlier case would still be in the record and fail the next
    // one.
    plat::ClearMessageBoxRecord();
    SetPoints(c.points);
    EXPECT_EQ(CheckFloorPlanBoundary(), c.result);
    // An empty message does not mean acceptance: plans of one or two points are refused with
    // result 1 and no message box.
    if (c.message.empty())
      EXPECT_TRUE(Shown().empty());
    else
      EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    // The table stands as it was.
    EXPECT_EQ(int(Points().size()), int(c.points.size()));
  }
}

// Writes `v` into every entry of a matrix row range beyond the extent, and checks it is kept.
TEST_F(DelReset, ClearsTheFullCapacitiesAndNothingBeyond) {
  RoomMatrixStore& s = RoomMatrices;
  // The indices used below, 1351 and 2999, are the last entries only for these capacities, so a
  // store of another size stops the test here.
  ASSERT_EQ(s.rows, 1352);
  ASSERT_EQ(s.elements, 3000);
  SetPoints({{1, 1}, {5, 1}, {5, 5}});
  D().modelState = 4;
  D().meshResolution = 3;
  D().insertAfterNode = 2;
  D().elementCount = 16;
  D().nodeCount = 27;
  CopyFieldText(D().gridSizeXText, "0.7");
  CopyFieldText(D().speakerNodeTexts[0], "17");
  FormatModeRow(D().modeRows[99], 3, 20.0f);
  D().savedShapes[19][1354] = 1.0f;
  D().floorTriangles[2499][5] = 1.0f;
  D().wedgeNodes[2499][5] = 1.0f;
  for (float** m : {s.kMatrix, s.mMatrix, s.workMatrix, s.modeShapes}) m[1351][1351] = 1.0f;
  s.nodeCoordinates[1351][2] = 1.0f;
  s.elementCorners[2999][23] = 1.0f;
  // This and nodeValues[1352] are sentinels just past the extents the reset may touch; both must
  // still read 5 afterwards.
  s.elementCorners[2999][24] = 5.0f;  // beyond the brick's 24 entries
  s.elementNodes[2999][7] = 1;
  D().nodeValues[1351] = 1.0f;
  D().nodeValues[1352] = 5.0f;  // beyond the 1352 rows
  s.sourceVector[1351] = 1.0f;
  DelMesh.wedges[7][2499].node[5] = 9;
  DelMesh.front[3499].a = 9;
  DelMesh.state.triangleCount = 9;
  ResetDelModel(nullptr);
  EXPECT_EQ(D().floorPointCount, 0);
  // The point entries themselves are wiped, not just the count; this one held (5, 5).
  EXPECT_EQ(D().floorPoints[2].gridX, 0);
  EXPECT_EQ(FieldText(D().gridSizeXText), "0.20");
  EXPECT_EQ(D().modelState, 0);
  EXPECT_EQ(D().meshResolution, 0);
  EXPECT_EQ(D().insertAfterNode, 0);
  EXPECT_EQ(D().elementCount, 0);
  EXPECT_EQ(D().nodeCount, 0);
  EXPECT_EQ(FieldText(D().modeRows[99]), "***");
  EXPECT_EQ(D().savedShapes[19][1354], 0.0f);
  EXPECT_EQ(D().floorTriangles[2499][5], 0.0f);
  EXPECT_EQ(D().wedgeNodes[2499][5], 0.0f);
  for (float** m : {s.kMatrix, s.mMatrix, s.workMatrix, s.modeShapes}) EXPECT_EQ(m[1351][1351], 0.0f);
  EXPECT_EQ(s.nodeCoordinates[1351][2], 0.0f);
  EXPECT_EQ(s.elementCorners[2999][23], 0.0f);
  EXPECT_EQ(s.elementCorners[2999][24], 5.0f);
  EXPECT_EQ(s.elementNodes[2999][7], 0);
  // Node values go back to -999, not to zero like the matrices, so zero is not the cleared value
  // here.
  EXPECT_EQ(D().nodeValues[1351], -999.0f);
  EXPECT_EQ(D().nodeValues[1352], 5.0f);
  EXPECT_EQ(s.sourceVector[1351], 0.0f);
  EXPECT_EQ(DelMesh.wedges[7][2499].node[5], 0);
  EXPECT_EQ(DelMesh.front[3499].a, 0);
  EXPECT_EQ(DelMesh.state.triangleCount, 0);
  // Not the reset's: the speakers and the absorption rows.
  EXPECT_EQ(FieldText(D().speakerNodeTexts[0]), "17");
  EXPECT_EQ(FieldText(D().absorptionRows[3]), "3     0.001");
}

struct PresetCase {
  int32_t (*load)(plat::Dc*);
  const char* name;
  int32_t points;
  const char* sizes[3];
  const char* speaker1;
  int32_t meshResolution;
};

TEST_F(DelPresetPlans, EveryPlanIsASimpleCounterClockwisePolygonThatPassesTheCheck) {
  const PresetCase cases[] = {
      {LoadDelPresetSedan, "Sedan", 32, {"0.05", "0.05", "0.35"}, "0", 0},
      {LoadDelPresetHouse, "House", 26, {"0.25", "0.25", "0.35"}, "0", 0},
      {LoadDelPresetSpeakerBox, "Speaker Box", 4, {"0.02", "0.02", "0.094"}, "42", 1},
      {LoadDelPresetRoom, "Room", 4, {"0.25", "0.15", "0.25"}, "8", 2},
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each preset starts from fresh defaults. Sedan and House share several expected values, so a
    // field one of them failed to set could otherwise pass on what the previous load left.
    InitRoomModelDefaults(0, 0);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(c.load(nullptr), 0);
    const std::vector<P> p = Points();
    EXPECT_EQ(int(p.size()), c.points);
    EXPECT_GT(Area2(p), 0);
    EXPECT_TRUE(del_test::Simple(p));
    EXPECT_FALSE(del_test::HasDuplicates(p));
    EXPECT_LT(p[0].x, p[1].x);
    for (int i = 0; i < c.points; ++i) {
      // Loading leaves exact tenfold coordinates in the polygon. This must be compared before
      // CheckFloorPlanBoundary runs below, because the check replaces y with its scattered value.
      EXPECT_EQ(DelMesh.polygon[i].x, float(10 * p[size_t(i)].x));
      EXPECT_EQ(DelMesh.polygon[i].y, float(10 * p[size_t(i)].y));
    }
    EXPECT_EQ(DelMesh.state.nodeCount, c.points);
    EXPECT_EQ(D().modelState, 2);
    EXPECT_EQ(FieldText(D().gridSizeXText), c.sizes[0]);
    EXPECT_EQ(FieldText(D().gridSizeYText), c.sizes[1]);
    EXPECT_EQ(FieldText(D().gridSizeZText), c.sizes[2]);
    EXPECT_EQ(FieldText(D().speakerNodeTexts[0]), c.speaker1);
    EXPECT_EQ(D().meshResolution, c.meshResolution);
    EXPECT_EQ(CheckFloorPlanBoundary(), 0);
    EXPECT_TRUE(Shown().empty());
  }
  // The speaker box's speakers: three rows of three.
  LoadDelPresetSpeakerBox(nullptr);
  EXPECT_EQ(FieldText(D().speakerNodeTexts[8]), "124");
  // No defaults are restored between the two loads, so the "*" shows that the Room preset
  // overwrites the ninth speaker text, "124", left by the Speaker Box.
  LoadDelPresetRoom(nullptr);
  EXPECT_EQ(FieldText(D().speakerNodeTexts[8]), "*");
}

// The stale counts, shape and triangles stand for a model that was already meshed; loading a plan
// over it must drop them all.
TEST_F(DelPresetPlans, PresetAfterAMeshStartsFromAnEmptyMesh) {
  D().modelState = 4;
  D().elementCount = 80;
  D().nodeCount = 90;
  D().savedShapes[0][0] = 3.0f;
  DelMesh.state.triangleCount = 10;
  SelectDelLoadModel(3);
  EXPECT_EQ(D().loadModel, 3);
  // The state ends at 2, as after a direct preset load, and not at the 0 that ResetDelModel alone
  // leaves.
  EXPECT_EQ(D().modelState, 2);
  EXPECT_EQ(D().elementCount, 0);
  EXPECT_EQ(D().nodeCount, 0);
  EXPECT_EQ(D().savedShapes[0][0], 0.0f);
  EXPECT_EQ(DelMesh.state.triangleCount, 0);
  EXPECT_EQ(D().floorPointCount, 4);
}

}  // namespace
}  // namespace kv
