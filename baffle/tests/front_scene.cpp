// The 3-D front scene against the worked example of the default 50 x 80 cm baffle (centre,
// inset factors, depths, brace quads), the microphone on axis, the brace checks and their
// warnings, the refusal of an outline without width or height, and the slot paint order.
#include "baffle/front_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "baffle/tests/front_panel_fixture.h"

namespace kv {
namespace {

using testing::FrontPanelRecords;

class FrontSceneTest : public FrontPanelRecords {};

TEST_F(FrontSceneTest, DefaultRectangleGivesTheWorkedExample) {
  // Brace X 5, Brace Y 4.5 (defaults), depth 30 cm: cx 25, cy 40, sx 0.8, sy 0.8875,
  // Dz = 30 x 10 / 4.1, t = 5 x 10 / 4.1.
  ASSERT_EQ(BuildFront3DScene(), 1);
  const Front3DSceneStore& s = Front3DScene;
  ASSERT_EQ(s.cornerCount, 4);
  EXPECT_NEAR(s.outlineX[0], -60.75f, 1e-3f);
  EXPECT_NEAR(s.outlineY[0], 97.2f, 1e-3f);
  EXPECT_NEAR(s.insetX[0], -48.6f, 1e-3f);
  EXPECT_NEAR(s.insetY[0], 86.265f, 1e-3f);
  EXPECT_NEAR(s.outlineX[2], 60.75f, 1e-3f);
  EXPECT_NEAR(s.outlineY[2], -97.2f, 1e-3f);
  EXPECT_NEAR(s.outlineX[4 + 2], 60.75f, 1e-3f);  // the rear ring repeats the corner
  EXPECT_NEAR(s.outlineZ[4 + 2], 73.171f, 1e-3f);
  EXPECT_EQ(s.frontBraceZ[0], 0.0f);
  EXPECT_NEAR(s.frontBraceZ[4], 12.195f, 1e-3f);
  EXPECT_NEAR(s.rearBraceZ[0], 60.976f, 1e-3f);
  EXPECT_NEAR(s.rearBraceZ[4], 73.171f, 1e-3f);
  // Brace quad 0: the rectangle between the outline corner and its inset corner.
  const float qx[4] = {-60.75f, -48.6f, -48.6f, -60.75f};
  const float qy[4] = {97.2f, 97.2f, 86.265f, 86.265f};
  for (int32_t j = 0; j < 4; ++j) {
    EXPECT_NEAR(s.frontBraceQuads.x[0][j], qx[j], 1e-3f) << j;
    EXPECT_NEAR(s.frontBraceQuads.y[0][j], qy[j], 1e-3f) << j;
    EXPECT_NEAR(s.rearBraceQuads.z[4][j], 73.171f, 1e-3f) << j;
  }
}

TEST_F(FrontSceneTest, MicrophoneOnAxisIsACrossOneMetreInFront) {
  ASSERT_EQ(BuildFront3DScene(), 1);
  EXPECT_NEAR(MicrophonePosition.x, 25.0f, 1e-4f);
  EXPECT_NEAR(MicrophonePosition.y, 55.0f, 1e-4f);
  EXPECT_NEAR(MicrophonePosition.z, 100.0f, 1e-4f);
  const auto& m = Front3DScene.micCross;
  EXPECT_NEAR(m[0][0], -9.72f, 1e-3f);
  EXPECT_NEAR(m[1][0], 9.72f, 1e-3f);
  EXPECT_NEAR(m[0][1], -36.45f, 1e-3f);
  EXPECT_NEAR(m[2][1], -26.73f, 1e-3f);
  EXPECT_NEAR(m[3][1], -46.17f, 1e-3f);
  EXPECT_NEAR(m[2][0], 0.0f, 1e-3f);
  EXPECT_NEAR(m[0][2], -243.0f, 1e-3f);
  // The model's head face is a disc of radius M / 5.5 about the centre (0, -36.45, -243).
  SlotOutlineGeometry.microphoneModelSize = 30.0f;
  ASSERT_EQ(BuildFront3DScene(), 1);
  const MicrophoneModelSegment& head = Front3DScene.microphoneModel[kMicHeadFace];
  EXPECT_NEAR(head.x[0], 30.0f / 5.5f, 1e-3f);
  EXPECT_NEAR(head.y[0], -36.45f, 1e-3f);
  EXPECT_NEAR(head.z[0], -243.0f, 1e-3f);
  const MicrophoneModelSegment& body = Front3DScene.microphoneModel[kMicBody];
  EXPECT_NEAR(body.z[32], -243.0f - 10.0f - 15.0f, 1e-3f);
}

TEST_F(FrontSceneTest, SphericalPlacementChangesOnlyXAndOnlyOffAxisVertically) {
  ListeningHorizontal() = 120;
  ListeningSphericalFlag = 1;
  ASSERT_EQ(BuildFront3DScene(), 1);
  const MicrophonePoint onAxis = MicrophonePosition;
  ListeningSphericalFlag = 0;
  ASSERT_EQ(BuildFront3DScene(), 1);
  EXPECT_FLOAT_EQ(MicrophonePosition.x, onAxis.x);
  ListeningVertical() = 60;
  ASSERT_EQ(BuildFront3DScene(), 1);
  const float flat = MicrophonePosition.x;
  ListeningSphericalFlag = 1;
  ASSERT_EQ(BuildFront3DScene(), 1);
  // sin(30 deg) x 100 cm, scaled by cos(-30 deg) on the sphere.
  const double k = std::numbers::pi / 180.0;
  EXPECT_NEAR(flat - 25.0f, std::sin(30 * k) * 100.0, 1e-3);
  EXPECT_NEAR(MicrophonePosition.x - 25.0f, std::sin(30 * k) * 100.0 * std::cos(30 * k), 1e-3);
}

TEST_F(FrontSceneTest, BraceTextsNotOneNumberFromZeroToTwentyAreRefusedWithTheirWarning) {
  struct Case {
    const char* x;
    const char* y;
    int32_t result;
    const char* warning;
  };
  const Case cases[] = {
      {"20.0", "0", 1, nullptr},
      {"20.1", "25", 0, kBraceXWarning},  // Brace Y is not looked at
      {"-0.5", "4.5", 0, kBraceXWarning},
      {"5", "25", 0, kBraceYWarning},
      {"", " ", 1, nullptr},  // blank: no brace
      {"abc", "4.5", 0, kBraceXWarning},
      {"nan", "4.5", 0, kBraceXWarning},
      {"5x", "4.5", 0, kBraceXWarning},  // not read as 5
      {"5", "inf", 0, kBraceYWarning},
      {"5", "7 7", 0, kBraceYWarning},
      {"5", "1e300", 0, kBraceYWarning},
  };
  for (const Case& c : cases) {
    plat::ClearMessageBoxRecord();
    CopyFieldText(BraceXText(), c.x);
    CopyFieldText(BraceYText(), c.y);
    Front3DScene.cornerCount = -7;
    EXPECT_EQ(BuildFront3DScene(), c.result) << c.x << " " << c.y;
    if (c.warning != nullptr) {
      EXPECT_EQ(Shown(), std::vector<std::string>{c.warning});
      EXPECT_EQ(Front3DScene.cornerCount, -7) << "nothing rebuilt";
    } else {
      EXPECT_TRUE(Shown().empty());
    }
  }
}

TEST_F(FrontSceneTest, OutlineWithoutWidthOrHeightIsRefusedInsteadOfDividingByZero) {
  BaffleImage& b = *BaffleRecord;
  for (int32_t i = 0; i < 64; ++i) b.nodes[i] = BaffleNode{};
  b.nodes[0].x = 10.0f;
  b.nodes[0].y = 20.0f;
  BaffleNodeCount(b) = 1;
  Front3DScene.cornerCount = -7;
  EXPECT_EQ(BuildFront3DScene(), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{kSceneFlatOutline});
  EXPECT_EQ(Front3DScene.cornerCount, -7);
  // Two corners on one horizontal line: no height.
  b.nodes[1].x = 40.0f;
  b.nodes[1].y = 20.0f;
  BaffleNodeCount(b) = 2;
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(BuildFront3DScene(), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{kSceneFlatOutline});
}

TEST_F(FrontSceneTest, NoCornersStillPlacesTheMicrophone) {
  BaffleNodeCount(*BaffleRecord) = 0;
  Front3DScene.outlineX[0] = 5.0f;
  ASSERT_EQ(BuildFront3DScene(), 1);
  EXPECT_EQ(Front3DScene.cornerCount, 0);
  EXPECT_EQ(Front3DScene.outlineX[0], 5.0f);
  EXPECT_NEAR(MicrophonePosition.z, 100.0f, 1e-4f);
}

TEST_F(FrontSceneTest, SlotsArePaintedFarToNearAlongX) {
  SwitchOn(2, 1);
  SwitchOn(5, 4);
  SwitchOn(7, 1);
  Placement(2).x = 300.0f;
  Placement(5).x = 0.0f;
  Placement(7).x = 300.0f;
  struct Case {
    int32_t rotation;
    std::array<int32_t, 3> order;
  };
  for (const Case& c : {Case{120, {5, 2, 7}}, Case{90, {2, 7, 5}}, Case{60, {2, 7, 5}}}) {
    FrontViewState.horizontal = c.rotation;
    ASSERT_EQ(BuildFront3DScene(), 1);
    for (int32_t k = 0; k < 3; ++k)
      EXPECT_EQ(Front3DScene.slotPaintOrder[k], c.order[k]) << c.rotation;
    for (int32_t k = 3; k < 10; ++k) EXPECT_EQ(Front3DScene.slotPaintOrder[k], 19);
  }
  // The outlines are placed at the slots: slot 5 (X 0, Y 400 mm) lies 25 cm left of centre.
  SlotOutlineGeometry.outlineSize[5] = 10.0f;
  ASSERT_EQ(BuildFront3DScene(), 1);
  const OutlineBandArrays& flange = SlotOutlineGeometry.outlineBand[8];
  EXPECT_NEAR(flange.x[5][0], -25.0f * 2.43f + 12.0f, 1e-3f);
  EXPECT_NEAR(flange.y[5][0], 0.0f, 1e-3f);
}

}  // namespace
}  // namespace kv
