// The eleven preset models: their counts from the marks alone and through the mesh build, their
// speaker nodes on the faces the tables name, and the settings each keeps or writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "records/record_text.h"
#include "room/fem/fem_presets.h"
#include "room/fem/tests/fem_test_support.h"

namespace kv {
namespace {

using fem_test::CountPlan;
using fem_test::FemModelTest;

using FemPresets = FemModelTest;

struct PresetCase {
  int32_t row;
  int32_t elements;
  int32_t nodes;
};

TEST_F(FemPresets, EachPresetMarksTheCountsOfItsName) {
  const PresetCase cases[] = {{0, 420, 616}, {1, 160, 275}, {2, 486, 805}, {3, 234, 441},
                              {4, 540, 896}, {5, 552, 812}, {6, 222, 357}, {7, 480, 693},
                              {8, 160, 275}, {9, 740, 1034}, {10, 962, 1344}};
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(kFemLoadModelRows[c.row]);
    // A hand-drawn plan and a stored result that the preset must wipe.
    fem_test::MarkBlock(0, 0, 0, 0, 21, 21);
    F().nodeValues[0] = 5.0f;
    F().nodeCount = 3;
    EXPECT_EQ(LoadFemPreset(c.row, nullptr), 0);
    const fem_test::PlanCount plan = CountPlan();
    EXPECT_EQ(plan.elements, c.elements);
    EXPECT_EQ(plan.nodes, c.nodes);
    EXPECT_EQ(F().modelState, 9);
    EXPECT_EQ(F().mikeNode, 0);
    EXPECT_EQ(F().nodeValues[0], -999.0f);
    EXPECT_EQ(F().nodeCount, 0);
    ASSERT_EQ(BuildFemMesh(), 0);
    EXPECT_EQ(F().elementCount, c.elements);
    EXPECT_EQ(F().nodeCount, c.nodes);
  }
}

// With the preferences as a new installation has them, every preset meshes without a word: the
// node limit's default holds the largest (1344 nodes).
TEST_F(FemPresets, EveryPresetMeshesUnderTheDefaultNodeLimit) {
  InitPreferenceWorkingValues();
  for (int32_t row = 0; row <= 10; ++row) {
    SCOPED_TRACE(kFemLoadModelRows[row]);
    ASSERT_EQ(LoadFemPreset(row, nullptr), 0);
    EXPECT_EQ(BuildFemMesh(), 0);
    EXPECT_GT(F().nodeCount, 0);
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  }
}

// The nodes of node row `row`, layers l0..l1, columns c0..c1, as numbered.
std::set<int> FacePatch(int row, int l0, int l1, int c0, int c1) {
  std::set<int> nodes;
  for (int l = l0; l <= l1; ++l)
    for (int c = c0; c <= c1; ++c) nodes.insert(FemModel->nodeGrid[l][row][c]);
  return nodes;
}

std::set<int> SpeakerNodes() {
  std::set<int> nodes;
  for (const auto& text : FemModel->speakerNodeTexts) nodes.insert(std::stoi(std::string(FieldText(text))));
  return nodes;
}

TEST_F(FemPresets, LoudspeakerSpeakersFormAPatchOnTheFrontFace) {
  LoadFemPresetLoudspeaker616(nullptr);
  ASSERT_EQ(BuildFemMesh(), 0);
  EXPECT_EQ(SpeakerNodes(), FacePatch(11, 1, 3, 2, 4));
  EXPECT_EQ(FieldText(F().modeLayerText), "1");
  LoadFemPresetLoudspeaker275(nullptr);
  ASSERT_EQ(BuildFemMesh(), 0);
  EXPECT_EQ(SpeakerNodes(), FacePatch(14, 1, 3, 1, 3));
}

TEST_F(FemPresets, TestBoxSpeakerSitsInTheBackCornerOfTheFloor) {
  LoadFemPresetTestBox693(nullptr);
  ASSERT_EQ(BuildFemMesh(), 0);
  EXPECT_EQ(F().nodeGrid[0][18][6], 124);
  EXPECT_EQ(FieldText(F().speakerNodeTexts[0]), "124");
  EXPECT_EQ(FieldText(F().speakerNodeTexts[1]), "*");
  EXPECT_EQ(FieldText(F().pressureFrequencyText), "39.13");
}

TEST_F(FemPresets, VehicleKeepsTheSizesItFinds) {
  LoadFemPresetLoudspeaker616(nullptr);
  CopyFieldText(F().elementLayerText, "5");
  LoadFemPresetSedan805(nullptr);
  EXPECT_EQ(FieldText(F().elementSizeXText), "0.080");
  EXPECT_EQ(FieldText(F().elementSizeYText), "0.080");
  EXPECT_EQ(FieldText(F().elementSizeZText), "0.075");
  EXPECT_EQ(FieldText(F().pressureFrequencyText), "68.89");
  EXPECT_EQ(FieldText(F().modeLayerText), "1");
  EXPECT_EQ(FieldText(F().speakerNodeTexts[0]), "1");
  EXPECT_EQ(FieldText(F().speakerNodeTexts[8]), "*");
  EXPECT_EQ(FieldText(F().elementLayerText), "0");  // the clear's
}

TEST_F(FemPresets, UsersModelRowChangesOnlyTheRow) {
  LoadFemPresetExample2(nullptr);
  const fem_test::PlanCount before = CountPlan();
  SelectFemLoadModel(kFemUserModelRow, nullptr);
  EXPECT_EQ(F().loadModel, kFemUserModelRow);
  EXPECT_EQ(CountPlan().elements, before.elements);
  EXPECT_EQ(F().modelState, 9);
  // With the floor-plan window closed a preset row is only kept too.
  SelectFemLoadModel(0, nullptr);
  EXPECT_EQ(F().loadModel, 0);
  EXPECT_EQ(CountPlan().elements, before.elements);
}

}  // namespace
}  // namespace kv
