// The brick model as the enclosure simulations' box, against the closed form of a duct of
// 0.1 m bricks closed at its far end and driven on its front face: the reactance of the load,
// (rho c / A) cot(kL), and at low frequency the compliance of its volume; the summed slots and
// weights, the volume, and the refusals, each leaving the volume as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "numerics/constants.h"
#include "records/record_text.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_enclosure_solve.h"
#include "room/fem/tests/fem_test_support.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv {
namespace {

using fem_test::MarkBlock;

constexpr double kRho = 1.18, kC = 344.4;

class FemBoxTest : public fem_test::FemModelTest {
 protected:
  void SetUp() override {
    FemModelTest::SetUp();
    savedDriver_ = CurrentDriverRecord;
    driver_ = std::make_unique<DriverRecord>();
    std::memset(driver_.get(), 0, sizeof(DriverRecord));
    CurrentDriverRecord = driver_.get();
    SetDriverText(*driver_, kFieldRearQb, "1000");
    FemSourceMode[0] = kFemMyEnclosure;
    CopyFieldText(F().elementSizeXText, "0.1");
    CopyFieldText(F().elementSizeYText, "0.1");
    CopyFieldText(F().elementSizeZText, "0.1");
  }
  void TearDown() override {
    CurrentDriverRecord = savedDriver_;
    FemSourceMode[0] = 0;
    FemModelTest::TearDown();
  }

  // Builds the plan of `columns` x `rows` x `layers` cells and puts its front-face nodes (row
  // 0) into the first slots, the others "*".
  std::vector<int32_t> BuildDuct(int columns, int rows, int layers) {
    MarkBlock(0, layers - 1, 0, rows - 1, 0, columns - 1);
    EXPECT_EQ(BuildFemMesh(), 0);
    std::vector<int32_t> front;
    for (int l = 0; l <= layers; ++l)
      for (int c = 0; c <= columns; ++c) front.push_back(F().nodeGrid[l][0][c]);
    for (int s = 0; s < 9; ++s)
      CopyFieldText(F().speakerNodeTexts[s],
                    s < int(front.size()) ? std::to_string(front[size_t(s)]) : std::string("*"));
    return front;
  }

  // 1/S of the solve at f (the title's Im), through grid index 7.
  static double ReactanceAt(float f, FemBoxLoad* load = nullptr) {
    FrequencyGrid[7] = f;
    const FemBoxLoad l = SolveFemEnclosureAtFrequency(7);
    if (load != nullptr) *load = l;
    EXPECT_NE(l.r, -1.0f) << f;
    return 1.0 / double(l.s);
  }

  std::unique_ptr<DriverRecord> driver_;
  DriverRecord* savedDriver_ = nullptr;
};

double DuctReactance(double f, double area, double length) {
  const double k = kv::kExactTwoPi * f / kC;
  return kRho * kC / area / std::tan(k * length);
}

// Four nodes: a 1 x 10 x 1 plan, 44 nodes, within the node limit the program starts with.
TEST_F(FemBoxTest, FourNodeDuctFollowsTheCotangentOfItsLength) {
  RoomNodeLimit = 100;
  BuildDuct(1, 10, 1);
  ASSERT_EQ(F().nodeCount, 44);
  const double reference = std::fabs(DuctReactance(10.0, 0.01, 1.0));
  int checked = 0;
  double worst = 0;
  for (float f = 10.0f; f <= 150.0f; f += 5.0f) {
    const double truth = DuctReactance(f, 0.01, 1.0);
    if (std::fabs(truth) < 0.05 * reference) continue;
    const double err = std::fabs(ReactanceAt(f) / truth - 1.0);
    worst = std::max(worst, err);
    EXPECT_LT(err, 0.007) << f << " Hz";
    ++checked;
  }
  EXPECT_GT(checked, 20);
  RecordProperty("worst_error_percent", std::to_string(100 * worst));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The box is nearly lossless at Qb 1000: the resistance far below the reactance.
  FemBoxLoad load{};
  const double x = ReactanceAt(40.0f, &load);
  EXPECT_LT(std::fabs(load.r), 0.01 * std::fabs(x));
  EXPECT_GT(load.r, 0.0f);
  EXPECT_FLOAT_EQ(FemBoxVolume, 0.01f);
}

// Nine nodes: a 2 x 10 x 2 plan of 99 nodes. At 10 Hz the load is the duct's, within 0.5 %,
// and within 1.2 % the compliance of its 40 litres, 1 / (omega V / (1.18 x 344^2)): the
// duct's kL cot(kL) = 1 - (kL)^2 / 3 + ... is 1.1 % below 1 there. The ninth node is driven
// but not summed.
TEST_F(FemBoxTest, NineNodesSumEightWithWeightOneSeventySecond) {
  const std::vector<int32_t> front = BuildDuct(2, 10, 2);
  ASSERT_EQ(F().nodeCount, 99);
  ASSERT_EQ(front.size(), 9u);
  const double x10 = ReactanceAt(10.0f);
  const double omega = kv::kExactTwoPi * 10.0;
  const double duct = x10 / DuctReactance(10.0, 0.04, 1.0) - 1.0;
  const double lumped = x10 / (1.0 / (omega * 0.04 / (kRho * 344.0 * 344.0))) - 1.0;
  EXPECT_LT(std::fabs(duct), 0.005);
  EXPECT_LT(std::fabs(lumped), 0.012);
  RecordProperty("at_10Hz_percent_duct_lumped",
                 std::to_string(100 * duct) + " " + std::to_string(100 * lumped));

  // The eight summed pressures of the solve by hand, with 1/72.
  FemBoxLoad load{};
  ReactanceAt(60.0f, &load);
  double re = 0, im = 0;
  for (int k = 0; k < 8; ++k) {
    re += RoomMatrices.complexResult[front[size_t(k)]].re;
    im += RoomMatrices.complexResult[front[size_t(k)]].im;
  }
  const double w = kv::kExactTwoPi * 60.0;
  EXPECT_NEAR(load.r, -w * kRho * im / 72, 1e-4 * std::fabs(load.r) + 1e-9);
  EXPECT_NEAR(1.0 / load.s, -w * kRho * re / 72, 1e-4 * std::fabs(1.0 / load.s));
  // The ninth node moved to the back face: the source changes, the sum still has eight terms.
  const int32_t back = F().nodeGrid[1][10][1];
  CopyFieldText(F().speakerNodeTexts[8], std::to_string(back));
  FemBoxLoad moved{};
  ReactanceAt(60.0f, &moved);
  EXPECT_NE(moved.s, load.s);
  EXPECT_NE(RoomMatrices.sourceVector[back], 0.0f);
  EXPECT_EQ(RoomMatrices.sourceVector[front[8]], 0.0f);
}

TEST_F(FemBoxTest, VolumeOfTwentyFourBricksInLitres) {
  BuildDuct(2, 3, 4);
  ASSERT_EQ(F().elementCount, 24);
  FrequencyGrid[0] = 20.0f;
  // Four front nodes of the lowest layer are enough for the solve.
  for (int s = 4; s < 9; ++s) CopyFieldText(F().speakerNodeTexts[s], "*");
  double litres = 0;
  ASSERT_TRUE(FemBrickVolumeLitres(&litres));
  EXPECT_NEAR(FemBoxVolume, 0.024f, 1e-7);
  EXPECT_NEAR(litres, 24.0, 1e-4);
  // Another source mode: nothing solved, nothing written.
  FemSourceMode[0] = 1;
  litres = -5;
  EXPECT_FALSE(FemBrickVolumeLitres(&litres));
  EXPECT_EQ(litres, -5);
}

// Each refusal: {-1, 0}, its message or none, the volume as it was.
TEST_F(FemBoxTest, RefusalsReturnMinusOneAndKeepTheVolume) {
  const struct {
    const char* name;
    void (*arrange)(FemModelRecord&, DriverRecord&);
    const char* message;  // nullptr: none
    const char* title;
  } rows[] = {
      {"over the node limit", [](FemModelRecord&, DriverRecord&) { RoomNodeLimit = 43; }, nullptr,
       ""},
      {"size text 0", [](FemModelRecord& f, DriverRecord&) { CopyFieldText(f.elementSizeZText, "0"); },
       "Invert_J returned error", ""},
      {"slot 1 names no node",
       [](FemModelRecord& f, DriverRecord&) { CopyFieldText(f.speakerNodeTexts[0], "44"); },
       "Node 1 Assigned Incorrectly AA", "Kelvanora Message"},
      {"slot 4 beyond the nodes",
       [](FemModelRecord& f, DriverRecord&) { CopyFieldText(f.speakerNodeTexts[3], "-44"); },
       "Node 4 Assigned Incorrectly", "Kelvanora Message"},
      {"slots 1, 2, 3 and 5",
       [](FemModelRecord& f, DriverRecord&) {
         CopyFieldText(f.speakerNodeTexts[4], f.speakerNodeTexts[3]);
         CopyFieldText(f.speakerNodeTexts[3], "*");
       },
       "ONLY 4 Or 9 Nodes Allowed", "Kelvanora Message"},
      {"five slots",
       [](FemModelRecord& f, DriverRecord&) { CopyFieldText(f.speakerNodeTexts[4], "20"); },
       "ONLY 4 Or 9 Nodes Allowed", "Kelvanora Message"},
      {"Qb 0", [](FemModelRecord&, DriverRecord& d) { SetDriverText(d, kFieldRearQb, "0"); },
       nullptr, ""},
      {"Qb not a number",
       [](FemModelRecord&, DriverRecord& d) { SetDriverText(d, kFieldRearQb, "high"); }, nullptr,
       ""},
      {"singular system: no elements behind the nodes",
       [](FemModelRecord& f, DriverRecord&) { f.elementCount = 0; }, nullptr, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    InitRoomModelDefaults(0, 0);
    RoomNodeLimit = 1350;
    SetDriverText(*driver_, kFieldRearQb, "1000");
    for (char* t : {F().elementSizeXText, F().elementSizeYText, F().elementSizeZText})
      CopyFieldText(t, 11, "0.1");
    BuildDuct(1, 10, 1);
    row.arrange(F(), *driver_);
    plat::ClearMessageBoxRecord();
    FemBoxVolume = 123.0f;
    FrequencyGrid[0] = 50.0f;
    const FemBoxLoad load = SolveFemEnclosureAtFrequency(0);
    EXPECT_EQ(load.r, -1.0f);
    EXPECT_EQ(load.s, 0.0f);
    EXPECT_EQ(FemBoxVolume, 123.0f);
    if (row.message == nullptr) {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      continue;
    }
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, row.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, row.title);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  }
}

}  // namespace
}  // namespace kv
