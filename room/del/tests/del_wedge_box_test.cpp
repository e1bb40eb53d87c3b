// The wedge box solve: a square duct driven at its floor against the closed-end duct's
// impedance, the volume of meshed floors, the nine-slot and antiphase rules, and every
// refusal leaving the volume as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "numerics/constants.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesher.h"
#include "room/del/del_wedge_box.h"
#include "room/del/del_wedge_element.h"
#include "room/del/tests/del_test_support.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using del_test::MeshPlan;
using del_test::P;
using del_test::Shown;
using del_test::Speakers;

constexpr double kRho = 1.18;
constexpr double kC = 1.0 / 0.0029036;  // the solve's k = omega x 0.0029036

class DelWedgeBox : public del_test::DelMeshedWithRecordTest {
 protected:
  void SetUp() override {
    DelMeshedWithRecordTest::SetUp();
    SetDriverText(*record_, kFieldRearQb, "1000");
    FemSourceMode[1] = kFemMyEnclosure;
    for (int32_t i = 0; i < 4; ++i) savedGrid_[i] = FrequencyGrid[i];
    FrequencyGrid[0] = 10.0f;
    FrequencyGrid[1] = 20.0f;
    FrequencyGrid[2] = 40.0f;
    DelBoxVolume = -3.0f;
  }
  void TearDown() override {
    for (int32_t i = 0; i < 4; ++i) FrequencyGrid[i] = savedGrid_[i];
    FemSourceMode[1] = 0;
    DelMeshedWithRecordTest::TearDown();
  }
  // The duct: one grid step of 0.2 m square, eight layers of 0.125 m, the floor driven.
  static void MeshDuct() {
    MeshPlan({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, "0.2", "0.2", "0.125");
    Speakers({"0", "1", "2", "3"});
  }
  float savedGrid_[4] = {};
};

TEST_F(DelWedgeBox, DuctDrivenAtItsFloorHasTheClosedDuctsReactance) {
  MeshDuct();
  ASSERT_EQ(DelModel->nodeCount, 36);
  struct Case {
    int32_t index;
    double tolerance;
  };
  for (const Case& c : {Case{0, 0.002}, Case{1, 0.002}, Case{2, 0.01}}) {
    const double f = FrequencyGrid[c.index];
    const double k = kv::kExactTwoPi * f * 0.0029036, area = 0.04, length = 1.0;
    const double expected = kRho * kC / area / std::tan(k * length);
    const DelBoxLoad load = SolveWedgeFemResponse(c.index);
    ASSERT_NE(load.r, -1.0f) << f;
    EXPECT_NEAR(1.0 / load.s / expected, 1.0, c.tolerance) << f << " Hz: " << 1.0 / load.s;
    // Qb 1000: next to no loss.
    EXPECT_LT(std::fabs(load.r), 0.01 * std::fabs(1.0 / load.s)) << f;
  }
  EXPECT_NEAR(DelBoxVolume, 0.04, 4e-6);  // the corners' scatter of some 1e-3 units
  EXPECT_TRUE(Shown().empty());
}

TEST_F(DelWedgeBox, VolumeIsEightLayersOverTheFloor) {
  struct Case {
    std::vector<P> plan;
    const char *x, *y, *z;
    double volume;
  };
  const Case cases[] = {
      {{{0, 0}, {5, 0}, {5, 5}, {0, 5}}, "0.2", "0.2", "0.094", 0.752},      // 1 x 1 m
      {{{0, 0}, {10, 0}, {10, 15}, {0, 15}}, "0.2", "0.2", "0.25", 12.0},    // 2 x 3 m
      {{{0, 0}, {6, 0}, {2, 4}}, "0.5", "0.25", "0.1", 0.5 * 3.0 * 1.0 * 0.8},  // a triangle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    ClearDelMeshCounts();
    MeshPlan(c.plan, c.x, c.y, c.z);
    Speakers({"0", "1", "2", "3"});
    ASSERT_NE(SolveWedgeFemResponse(0).r, -1.0f);
    EXPECT_NEAR(DelBoxVolume, c.volume, 1e-4 * c.volume);  // the corners' scatter
    double litres = 0.0;
    ASSERT_TRUE(DelWedgeVolumeLitres(&litres));
    EXPECT_NEAR(litres, 1000 * c.volume, 1e-2 * c.volume);
  }
}

TEST_F(DelWedgeBox, NineSlotsSumEightAndAntiphaseDrivesMinusOne) {
  MeshDuct();
  // Nine slots: the ninth (node 8, on plane 2) is driven but not summed; slot 6 in antiphase.
  Speakers({"0", "1", "2", "3", "4", "-5", "6", "7", "8"});
  const DelBoxLoad load = SolveWedgeFemResponse(1);
  ASSERT_NE(load.r, -1.0f);
  EXPECT_EQ(RoomMatrices.sourceVector[8], 1.0f);
  EXPECT_EQ(RoomMatrices.sourceVector[5], -1.0f);
  EXPECT_EQ(RoomMatrices.sourceVector[9], 0.0f);
  const double omega = kv::kExactTwoPi * 20.0;
  double re = 0.0, im = 0.0;
  for (int32_t node = 0; node < 8; ++node) {
    re += RoomMatrices.complexResult[node].re;
    im += RoomMatrices.complexResult[node].im;
  }
  EXPECT_NEAR(load.r, -omega * kRho * im / 72, 1e-4 * std::fabs(omega * kRho * im / 72) + 1e-9);
  EXPECT_NEAR(1.0 / load.s, -omega * kRho * re / 72, 1e-4 * std::fabs(omega * kRho * re / 72));
  // The solution is the pressure of that drive: the duct's floor (nodes 0-3) and planes 1-2
  // pushed with +1 except node 5, whose pressure stays below the others.
  EXPECT_LT(RoomMatrices.complexResult[5].re, RoomMatrices.complexResult[4].re);
}

TEST_F(DelWedgeBox, RefusalsLeaveTheVolume) {
  MeshDuct();
  struct Case {
    const char* name;
    std::vector<const char*> speakers;
    const char* qb;
    const char* z;
    int32_t nodeLimit;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"a node beyond the model", {"0", "36", "2", "3"}, "1000", "0.125", 1350,
       {"Node 2 Assigned Incorrectly"}},
      {"antiphase beyond the model", {"0", "1", "2", "3", "4", "5", "6", "7", "-36"}, "1000",
       "0.125", 1350, {"Node 9 Assigned Incorrectly"}},
      {"five slots", {"0", "1", "2", "3", "4"}, "1000", "0.125", 1350, {"ONLY 4 Or 9 Nodes Allowed"}},
      {"four slots, not the first", {"0", "1", "*", "3", "4"}, "1000", "0.125", 1350,
       {"ONLY 4 Or 9 Nodes Allowed"}},
      {"Qb 0", {"0", "1", "2", "3"}, "0", "0.125", 1350, {}},
      {"layer height 0", {"0", "1", "2", "3"}, "1000", "0", 1350, {kDelGridInvalid}},
      {"over the Preferences node limit", {"0", "1", "2", "3"}, "1000", "0.125", 35, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    Speakers(c.speakers);
    SetDriverText(*record_, kFieldRearQb, c.qb);
    CopyFieldText(DelModel->gridSizeZText, c.z);
    RoomNodeLimit = c.nodeLimit;
    DelBoxVolume = -3.0f;
    const DelBoxLoad load = SolveWedgeFemResponse(0);
    EXPECT_EQ(load.r, -1.0f);
    EXPECT_EQ(load.s, 0.0f);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(DelBoxVolume, -3.0f);
    double litres = 7.0;
    plat::ClearMessageBoxRecord();
    EXPECT_FALSE(DelWedgeVolumeLitres(&litres));
    EXPECT_EQ(litres, 7.0);
  }
  // Not in "My Enclosure": no volume, and a wrong slot count is refused without a message.
  plat::ClearMessageBoxRecord();
  RoomNodeLimit = 1350;
  CopyFieldText(DelModel->gridSizeZText, "0.125");
  SetDriverText(*record_, kFieldRearQb, "1000");
  Speakers({"0", "1", "2"});
  FemSourceMode[1] = 0;
  EXPECT_EQ(SolveWedgeFemResponse(0).r, -1.0f);
  EXPECT_TRUE(Shown().empty());
  Speakers({"0", "1", "2", "3"});
  double litres = 7.0;
  EXPECT_FALSE(DelWedgeVolumeLitres(&litres));
}

}  // namespace
}  // namespace kv
