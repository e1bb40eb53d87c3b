// Marks, numbering, coordinates and the mesh build's limits of the brick model, checked against
// numbers worked out by hand and against corner counts made from the marks alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "records/record_text.h"
#include "room/fem/fem_presets.h"
#include "room/fem/room_element_size.h"
#include "room/fem/tests/fem_test_support.h"

namespace kv {
namespace {

using fem_test::CountPlan;
using fem_test::FemModelTest;
using fem_test::MarkBlock;

using MeshNumbering = FemModelTest;
using MeshLimits = FemModelTest;
using ModelClear = FemModelTest;


// Pins the two orders of a single brick. Nodes are numbered with the column running fastest, then
// the row, then the layer, whereas the element's corners go round each layer's face, so local
// corners 2 and 3 hold nodes 3 and 2, and 6 and 7 hold nodes 7 and 6.
TEST_F(MeshNumbering, OneCellNumbersItsCornersAndListsThemInLocalOrder) {
  MarkBlock(0, 0, 0, 0, 0, 0);
  ASSERT_EQ(BuildFemMesh(), 0);
  EXPECT_EQ(F().elementCount, 1);
  EXPECT_EQ(F().nodeCount, 8);
  // nodeGrid is [layer][row][column]; numbers by (column, row, layer) from the hand count.
  const int expected[8][4] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 2}, {1, 1, 0, 3},
                              {0, 0, 1, 4}, {1, 0, 1, 5}, {0, 1, 1, 6}, {1, 1, 1, 7}};
  for (const auto& e : expected) EXPECT_EQ(F().nodeGrid[e[2]][e[1]][e[0]], e[3]);
  const int corners[8] = {0, 1, 3, 2, 4, 5, 7, 6};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(RoomMatrices.elementNodes[0][k], corners[k]) << k;
  // Default sizes 0.50 / 0.55 / 0.25: node 7 is the far top corner, corner 6 of the element.
  EXPECT_FLOAT_EQ(RoomMatrices.nodeCoordinates[7][0], 0.50f);
  EXPECT_FLOAT_EQ(RoomMatrices.nodeCoordinates[7][1], 0.55f);
  EXPECT_FLOAT_EQ(RoomMatrices.nodeCoordinates[7][2], 0.25f);
  // Each corner takes three floats, x, y and z, so corner 6 starts at 3 * 6 = 18.
  EXPECT_FLOAT_EQ(RoomMatrices.elementCorners[0][18], 0.50f);
  EXPECT_FLOAT_EQ(RoomMatrices.elementCorners[0][19], 0.55f);
  EXPECT_FLOAT_EQ(RoomMatrices.elementCorners[0][20], 0.25f);
}

// Numbers are given out element by element, not in one sweep over the grid. The cell at column 1
// reuses nodes 1, 3, 5 and 7 of the first cell's right face, and its far side continues with 8 to
// 11 in the same column, row, layer order.
TEST_F(MeshNumbering, SecondCellSharesFourCornersAndNumbersFourNew) {
  MarkBlock(0, 0, 0, 0, 0, 1);
  ASSERT_EQ(BuildFemMesh(), 0);
  const int element1[8] = {1, 8, 9, 3, 5, 10, 11, 7};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(RoomMatrices.elementNodes[1][k], element1[k]) << k;
  EXPECT_EQ(F().nodeCount, 12);
  EXPECT_EQ(F().elementGrid[0][0][1], 1);
}

TEST_F(MeshNumbering, FullBlockHasOneNodePerGridCrossing) {
  struct Case {
    int columns, rows, layers;
  };
  // The last case sits exactly on the element limit: 10 x 10 x 10 = 1000 elements, with 11 x 11 x
  // 11 = 1331 nodes.
  const Case cases[] = {{1, 1, 1}, {3, 2, 1}, {22, 18, 1}, {6, 7, 10}, {1, 18, 3}, {10, 10, 10}};
  for (const Case& c : cases) {
    // The marks of the previous case have to go first, since MarkBlock only adds to them and the
    // counts would be those of the union.
    InitRoomModelDefaults(0, 0);
    MarkBlock(0, c.layers - 1, 0, c.rows - 1, 0, c.columns - 1);
    ASSERT_EQ(BuildFemMesh(), 0) << c.columns << "x" << c.rows << "x" << c.layers;
    EXPECT_EQ(F().elementCount, c.columns * c.rows * c.layers);
    EXPECT_EQ(F().nodeCount, (c.columns + 1) * (c.rows + 1) * (c.layers + 1));
    // The next number to give out equals the count, so the numbers run from 0 to nodeCount - 1
    // without a gap.
    EXPECT_EQ(F().nextNodeNumber, F().nodeCount);
  }
}

// The element node table is the node whose coordinates equal the corner's, the first such node
// searched from 0: the search run here on the built mesh gives the same table.
TEST_F(MeshNumbering, ElementNodesAreTheNodesAtTheCornersCoordinates) {
  LoadFemPresetExample1(nullptr);  // sizes 0.550 / 0.611 / 0.250, 740 elements
  ASSERT_EQ(BuildFemMesh(), 0);
  const RoomMatrixStore& m = RoomMatrices;
  for (int e = 0; e < F().elementCount; ++e)
    for (int k = 0; k < 8; ++k) {
      const float* corner = &m.elementCorners[e][3 * k];
      int found = -1;
      // The comparison is exact, without a tolerance: a corner and its node must hold bit-equal
      // coordinates, even with sizes such as 0.611 that a float cannot represent.
      for (int n = 0; n < F().nodeCount && found < 0; ++n)
        if (m.nodeCoordinates[n][0] == corner[0] && m.nodeCoordinates[n][1] == corner[1] &&
            m.nodeCoordinates[n][2] == corner[2])
          found = n;
      ASSERT_EQ(m.elementNodes[e][k], found) << "element " << e << " corner " << k;
    }
}

TEST_F(MeshNumbering, CopyOfLayerZeroOverwritesTheOtherLayers) {
  // Arguments are first and last layer, row and column, both inclusive: layer 0, rows 2 to 3,
  // columns 4 to 6, which makes 6 cells per layer and 60 after the copy to ten layers.
  MarkBlock(0, 0, 2, 3, 4, 6);
  MarkBlock(5, 5, 10, 10, 10, 10);  // lost to the copy
  CopyFemLayerZeroToAll();
  EXPECT_EQ(CountPlan().elements, 10 * 2 * 3);
  EXPECT_EQ(F().planMarks[5][10][10], kGridEmpty);
  EXPECT_EQ(F().elementGrid[9][3][6], kGridOccupied);
  // Node indices go one beyond the cell's: the far corner of cell (9, 3, 6) is (10, 4, 7). No mesh
  // is built here, so the grids hold marks, not numbers.
  EXPECT_EQ(F().nodeGrid[10][4][7], kGridOccupied);
}

// A size text that cannot be read is no reason for a refusal: the build returns 0, that axis has
// length zero and the other sizes keep their values.
TEST_F(MeshNumbering, SizeTextsThatDoNotParseGiveZero) {
  CopyFieldText(F().elementSizeXText, "abc");
  MarkBlock(0, 0, 0, 0, 0, 0);
  ASSERT_EQ(BuildFemMesh(), 0);
  EXPECT_EQ(RoomElementSize[0], 0.0f);
  EXPECT_FLOAT_EQ(RoomElementSize[1], 0.55f);
  EXPECT_EQ(RoomMatrices.nodeCoordinates[7][0], 0.0f);
}

struct LimitCase {
  const char* name;
  void (*mark)();
  int32_t limit;
  int32_t result;
  const char* message;  // "" when built
};

TEST_F(MeshLimits, RefusalsShowTheirMessageAndLeaveNoMesh) {
  // The cases show the order of the checks. Every cell marked gives 3960 elements and also 11 x 19
  // x 23 = 4807 nodes, yet the element message appears, so elements are tested first. The
  // preference limit comes next, and the capacity of the matrices is reported only when the
  // preference lets the count through, as with 2000.
  const LimitCase cases[] = {
      {"every cell", [] { MarkBlock(0, 9, 0, 17, 0, 21); }, 1350, 1, "Too Many Elements: 3960"},
      {"1000 elements", [] { MarkBlock(0, 9, 0, 9, 0, 9); }, 1350, 0, ""},
      {"1001 elements",
       [] {
         // The extra cell brings the nodes only to 1331 + 4 = 1335, below 1350, so the element
         // limit alone refuses.
         MarkBlock(0, 9, 0, 9, 0, 9);
         MarkBlock(0, 0, 0, 0, 10, 10);
       },
       1350, 1, "Too Many Elements: 1001"},
      {"1350 nodes", [] { MarkBlock(0, 3, 0, 13, 0, 16); }, 1350, 0, ""},
      {"one face cell more",
       [] {
         // 5 x 15 x 18 = 1350 nodes from 952 elements; the cell added at column 17 shares one face
         // and brings 4 new nodes, 1354.
         MarkBlock(0, 3, 0, 13, 0, 16);
         MarkBlock(0, 0, 0, 0, 17, 17);
       },
       1350, 1, "Number Of Nodes Is Greater Than Limit Set In Preferences Screen 1354 > 1350"},
      {"over the matrices",
       [] {
         MarkBlock(0, 3, 0, 13, 0, 16);
         MarkBlock(0, 0, 0, 0, 17, 17);
       },
       2000, 1, "Too Many Nodes: 1354"},
      {"default limit",
       [] {
         MarkBlock(0, 3, 0, 13, 0, 16);
         MarkBlock(0, 0, 0, 0, 17, 17);
       },
       100, 1, "Number Of Nodes Is Greater Than Limit Set In Preferences Screen 1354 > 100"},
      {"102 nodes at 100", [] { MarkBlock(0, 0, 0, 1, 0, 15); }, 100, 1,
       "Number Of Nodes Is Greater Than Limit Set In Preferences Screen 102 > 100"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    InitRoomModelDefaults(0, 0);
    plat::ClearMessageBoxRecord();
    // Counts of an earlier mesh must not survive a refusal.
    F().elementCount = 7;
    F().nodeCount = 9;
    c.mark();
    RoomNodeLimit = c.limit;
    EXPECT_EQ(BuildFemMesh(), c.result);
    const fem_test::PlanCount plan = CountPlan();
    if (c.result == 0) {
      EXPECT_TRUE(fem_test::ShownTexts().empty());
      EXPECT_EQ(F().elementCount, plan.elements);
      EXPECT_EQ(F().nodeCount, plan.nodes);
      // Each case that builds follows a refused one, so the earlier text must not linger.
      EXPECT_STREQ(FemMeshRefusalText(), "");
    } else {
      EXPECT_EQ(fem_test::ShownTexts(), std::vector<std::string>{c.message});
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
      EXPECT_EQ(F().elementCount, 0);
      EXPECT_EQ(F().nodeCount, 0);
      EXPECT_STREQ(FemMeshRefusalText(), c.message);
    }
  }
}

TEST_F(MeshLimits, QuietBuildKeepsTheRefusalWithoutABox) {
  MarkBlock(0, 9, 0, 17, 0, 21);
  EXPECT_EQ(BuildFemMesh(FemMeshReport::Quiet), 1);
  EXPECT_TRUE(fem_test::ShownTexts().empty());
  EXPECT_STREQ(FemMeshRefusalText(), "Too Many Elements: 3960");
  EXPECT_EQ(F().elementCount, 0);
}

// The value 42 stands in the first entries beforehand; it survives only if the limits are checked
// before the tables are filled.
TEST_F(MeshLimits, RefusedMeshWritesNoCoordinates) {
  RoomMatrices.nodeCoordinates[0][0] = 42.0f;
  RoomMatrices.elementNodes[0][0] = 42;
  MarkBlock(0, 9, 0, 17, 0, 21);
  EXPECT_EQ(BuildFemMesh(), 1);
  EXPECT_EQ(RoomMatrices.nodeCoordinates[0][0], 42.0f);
  EXPECT_EQ(RoomMatrices.elementNodes[0][0], 42);
}

// Every entry of a matrix set to `v` (rows and columns 0 .. n - 1).
void FillMatrix(float** m, int n, float v) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m[i][j] = v;
}

// The clear covers indices 0 to nodeCount + 1, here 694 for 693 nodes, so everything is filled
// with 1 up to 699 and read on both sides of that edge. Element rows stop at the count itself: 479
// is cleared, 480 is not.
TEST_F(ModelClear, ClearsTheCornerTheModelUsedAndNothingBeyond) {
  LoadFemPresetTestBox693(nullptr);
  ASSERT_EQ(BuildFemMesh(), 0);
  ASSERT_EQ(F().nodeCount, 693);
  RoomMatrixStore& m = RoomMatrices;
  float** matrices[4] = {m.kMatrix, m.mMatrix, m.workMatrix, m.modeShapes};
  for (float** x : matrices) FillMatrix(x, 700, 1.0f);
  for (int i = 0; i < 700; ++i) {
    m.sourceVector[i] = 1.0f;
    F().nodeValues[i] = 1.0f;
    m.nodeCoordinates[i][0] = 1.0f;
  }
  for (int e = 0; e < 481; ++e)
    for (int k = 0; k < 30; ++k) m.elementCorners[e][k] = 1.0f;
  F().peakPressure = 3.0f;
  F().enhancedResolution = 1;
  CopyFieldText(F().elementLayerText, "4");
  ClearFemModel();
  for (float** x : matrices) {
    EXPECT_EQ(x[694][694], 0.0f);
    EXPECT_EQ(x[0][694], 0.0f);
    EXPECT_EQ(x[694][0], 0.0f);
    EXPECT_EQ(x[695][0], 1.0f);
    EXPECT_EQ(x[0][695], 1.0f);
    EXPECT_EQ(x[695][695], 1.0f);
  }
  EXPECT_EQ(m.sourceVector[694], 0.0f);
  EXPECT_EQ(m.sourceVector[695], 1.0f);
  // Node values are reset to -999, not to 0 like the matrices.
  EXPECT_EQ(F().nodeValues[694], -999.0f);
  EXPECT_EQ(F().nodeValues[695], 1.0f);
  EXPECT_EQ(m.nodeCoordinates[694][0], 0.0f);
  EXPECT_EQ(m.nodeCoordinates[695][0], 1.0f);
  EXPECT_EQ(m.elementCorners[479][23], 0.0f);
  EXPECT_EQ(m.elementCorners[479][24], 1.0f);  // only the brick's 24 entries
  EXPECT_EQ(m.elementCorners[480][0], 1.0f);
  EXPECT_EQ(CountPlan().elements, 0);
  EXPECT_EQ(F().nodeGrid[0][18][6], kGridEmpty);
  EXPECT_EQ(F().elementCount, 0);
  EXPECT_EQ(F().nodeCount, 0);
  EXPECT_EQ(F().modelState, 0);
  EXPECT_EQ(F().enhancedResolution, 0);
  EXPECT_EQ(F().peakPressure, -999.0f);
  EXPECT_EQ(FieldText(F().elementLayerText), "0");
  // What the clear does not own stays: the sizes of the preset.
  EXPECT_EQ(FieldText(F().elementSizeYText), "0.55");
}

// The clear takes its extent from the stored counts, so counts this large would carry its loops
// past the arrays unless they were capped. Index 1351 is the last one reached for a full model of
// 1350 nodes.
TEST_F(ModelClear, CountBeyondTheMatricesIsHeldToTheirRows) {
  F().nodeCount = 5000;  // as a file could hold
  F().elementCount = 90000;
  ClearFemModel();
  EXPECT_EQ(RoomMatrices.kMatrix[1351][1351], 0.0f);
  EXPECT_EQ(F().nodeCount, 0);
}

TEST_F(ModelClear, SolutionResetKeepsTheMarksAndTheRebuildNumbersTheSame) {
  LoadFemPresetTestBox693(nullptr);
  ASSERT_EQ(BuildFemMesh(), 0);
  // Whole grids are copied, empty cells included, so the comparison after the rebuild also catches
  // a number left in the wrong place.
  std::vector<int32_t> elements(&F().elementGrid[0][0][0], &F().elementGrid[0][0][0] + 24 * 24 * 24);
  std::vector<int32_t> nodes(&F().nodeGrid[0][0][0], &F().nodeGrid[0][0][0] + 25 * 25 * 25);
  F().enhancedResolution = 1;
  CopyFieldText(F().elementLayerText, "3");
  F().savedShapes[0][5] = 2.0f;
  ResetFemSolution();
  EXPECT_EQ(F().nodeCount, 0);
  EXPECT_EQ(F().elementGrid[0][10][0], kGridEmpty);
  EXPECT_EQ(CountPlan().elements, 480);
  // State 9 here, against 0 after ClearFemModel: the plan is still there, only the mesh and its
  // results are gone.
  EXPECT_EQ(F().modelState, 9);
  EXPECT_EQ(F().enhancedResolution, 1);
  EXPECT_EQ(FieldText(F().elementLayerText), "3");
  EXPECT_EQ(F().savedShapes[0][5], 2.0f);
  ASSERT_EQ(BuildFemMesh(), 0);
  EXPECT_EQ(std::vector<int32_t>(&F().elementGrid[0][0][0], &F().elementGrid[0][0][0] + 24 * 24 * 24),
            elements);
  EXPECT_EQ(std::vector<int32_t>(&F().nodeGrid[0][0][0], &F().nodeGrid[0][0][0] + 25 * 25 * 25),
            nodes);
}

}  // namespace
}  // namespace kv
