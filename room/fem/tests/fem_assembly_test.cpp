// The brick element and the global matrices against closed forms: the stiffness and mass of a
// trilinear brick a x b x c integrated exactly, the patch test (K applied to a linear field is
// zero at every inner node) and the node masses of a block; the limits; the speaker rules as
// one table; the system matrices with each solver's damping.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "numerics/fem_kernel.h"
#include "records/record_text.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/room_text_rows.h"
#include "room/fem/tests/fem_test_support.h"

namespace kv {
namespace {

using fem_test::FemModelTest;
using fem_test::MarkBlock;
using fem_test::ShownTexts;

using BrickElement = FemModelTest;
using FemAssembly = FemModelTest;
using FemSpeakers = FemModelTest;
using FemSystem = FemModelTest;


void SetSizes(const char* x, const char* y, const char* z) {
  CopyFieldText(FemModel->elementSizeXText, x);
  CopyFieldText(FemModel->elementSizeYText, y);
  CopyFieldText(FemModel->elementSizeZText, z);
}

// Exact integrals over a brick a x b x c of the trilinear functions of corners 0 and j, for
// the neighbours of corner 0 along x (1), across the xy face (2) and across the body (6):
// stiffness (abc / 9) sum over directions of w_d / d^2 with w = 1 along an edge the pair
// shares and -1, -1/2, -1/4 otherwise as the separation grows; mass V / 27 x 2^-(steps).
struct BrickTruth {
  double k00, k01, k02, k06;
  double m00, m01, m02, m06;  // consistent
};
BrickTruth TruthOf(double a, double b, double c) {
  const double v = a * b * c, s = v / 9.0;
  const double ia = 1 / (a * a), ib = 1 / (b * b), ic = 1 / (c * c);
  return {s * (ia + ib + ic),
          s * (-ia + ib / 2 + ic / 2),
          s * (-ia / 2 - ib / 2 + ic / 4),
          s * (-ia / 4 - ib / 4 - ic / 4),
          v / 27,
          v / 54,
          v / 108,
          v / 216};
}

TEST_F(BrickElement, StiffnessAndHalfLumpedMassAgainstExactIntegrals) {
  const struct {
    const char *x, *y, *z;
    double a, b, c;
  } bricks[] = {{"1.0", "1.0", "1.0", 1.0, 1.0, 1.0}, {"0.50", "0.55", "0.25", 0.50, 0.55, 0.25}};
  for (const auto& brick : bricks) {
    SCOPED_TRACE(brick.x + std::string(" x ") + brick.y + " x " + brick.z);
    InitRoomModelDefaults(0, 0);
    SetSizes(brick.x, brick.y, brick.z);
    MarkBlock(0, 0, 0, 0, 0, 0);
    ASSERT_EQ(BuildFemMesh(), 0);
    BrickElementMatrices e;
    ASSERT_EQ(ComputeBrickElement(0, e), 0);
    const BrickTruth t = TruthOf(brick.a, brick.b, brick.c);
    const double v = brick.a * brick.b * brick.c;
    EXPECT_NEAR(e.ke[0][0], t.k00, 1e-6 * t.k00);
    EXPECT_NEAR(e.ke[0][1], t.k01, 1e-6 * t.k00);
    EXPECT_NEAR(e.ke[0][2], t.k02, 1e-6 * t.k00);
    EXPECT_NEAR(e.ke[0][6], t.k06, 1e-6 * t.k00);
    // Half lumped: the diagonal the mean of V/27 and V/8 (the row sum), the rest halved.
    EXPECT_NEAR(e.me[0][0], 0.5 * t.m00 + 0.5 * v / 8, 1e-6 * v);
    EXPECT_NEAR(e.me[0][1], 0.5 * t.m01, 1e-6 * v);
    EXPECT_NEAR(e.me[0][2], 0.5 * t.m02, 1e-6 * v);
    EXPECT_NEAR(e.me[0][6], 0.5 * t.m06, 1e-6 * v);
    double total = 0;
    for (int l = 0; l < 8; ++l) {
      double row = 0;
      for (int m = 0; m < 8; ++m) {
        total += e.me[l][m];
        row += e.ke[l][m];
        EXPECT_FLOAT_EQ(e.ke[l][m], e.ke[m][l]);
      }
      EXPECT_NEAR(row, 0.0, 1e-6) << l;
    }
    EXPECT_NEAR(total, v, 1e-6);
  }
  // The cube by the figures worked by hand: 1/3, 0, -1/12; 0.5/27 + 0.5/8 and half of 1/54.
  InitRoomModelDefaults(0, 0);
  SetSizes("1.0", "1.0", "1.0");
  MarkBlock(0, 0, 0, 0, 0, 0);
  ASSERT_EQ(BuildFemMesh(), 0);
  BrickElementMatrices e;
  ASSERT_EQ(ComputeBrickElement(0, e), 0);
  EXPECT_NEAR(e.ke[0][0], 1.0 / 3, 1e-6);
  EXPECT_NEAR(e.ke[0][1], 0.0, 1e-6);
  EXPECT_NEAR(e.ke[0][2], -1.0 / 12, 1e-6);
  EXPECT_NEAR(e.me[0][0], 0.08102, 1e-5);
  EXPECT_NEAR(e.me[0][1], 0.00926, 1e-5);
}

// A 3 x 3 x 3 block of 0.50 x 0.55 x 0.25 m bricks (64 nodes): K and M symmetric; K times a
// linear field vanishes at the eight inner nodes and K times a constant everywhere; M's row
// sums are the node's share of the volume, 1/8 of a brick per brick meeting there.
TEST_F(FemAssembly, PatchTestAndNodeMassesOfABlock) {
  MarkBlock(0, 2, 0, 2, 0, 2);
  ASSERT_EQ(BuildFemMesh(), 0);
  ASSERT_EQ(F().nodeCount, 64);
  ASSERT_EQ(AssembleFemGlobalMatrices(), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const int n = 64;
  float** k = RoomMatrices.kMatrix;
  float** m = RoomMatrices.mMatrix;
  float** xyz = RoomMatrices.nodeCoordinates;
  const double brick = 0.50 * 0.55 * 0.25;
  double massTotal = 0;
  for (int i = 0; i < n; ++i) {
    double constant = 0, linear = 0, mass = 0;
    for (int j = 0; j < n; ++j) {
      EXPECT_FLOAT_EQ(k[i][j], k[j][i]);
      EXPECT_FLOAT_EQ(m[i][j], m[j][i]);
      constant += k[i][j];
      linear += k[i][j] * (1.0 + 2.0 * xyz[j][0] - 3.0 * xyz[j][1] + 5.0 * xyz[j][2]);
      mass += m[i][j];
    }
    EXPECT_NEAR(constant, 0.0, 1e-5) << i;
    // The node's place in the block: inner along each axis where its coordinate is 1 or 2 cells.
    int inner = 0;
    const float size[3] = {0.50f, 0.55f, 0.25f};
    for (int d = 0; d < 3; ++d) {
      const float cell = xyz[i][d] / size[d];
      inner += (std::fabs(cell - 1) < 1e-4 || std::fabs(cell - 2) < 1e-4) ? 1 : 0;
    }
    if (inner == 3) {
      EXPECT_NEAR(linear, 0.0, 1e-4) << i;
    }
    EXPECT_NEAR(mass, (1 << inner) * brick / 8, 1e-6) << i;
    massTotal += mass;
  }
  EXPECT_NEAR(massTotal, 27 * brick, 1e-5);
  // Clearing: a second assembly gives the same matrices, not twice them.
  const float k00 = k[0][0];
  ASSERT_EQ(AssembleFemGlobalMatrices(), 0);
  EXPECT_FLOAT_EQ(k[0][0], k00);
}

// Element and node limits, counts set directly, and the node limit of the Preferences: over
// any of them the assembly refuses without a message.
TEST_F(FemAssembly, LimitsRefuseWithoutAMessage) {
  const struct {
    int32_t elements, nodes, preferenceLimit;
    bool over;
  } rows[] = {{1000, 100, 1350, false}, {1001, 100, 1350, true},  {10, 1350, 1350, false},
              {10, 1351, 1350, true},   {10, 300, 300, false},    {10, 301, 300, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.elements << " elements, " << row.nodes << " nodes, limit "
                                    << row.preferenceLimit);
    F().elementCount = row.elements;
    F().nodeCount = row.nodes;
    RoomNodeLimit = row.preferenceLimit;
    EXPECT_EQ(FemModelOverLimits(), row.over);
    if (row.over) {
      EXPECT_EQ(AssembleFemGlobalMatrices(), 1);
    }
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  }
}

TEST_F(FemAssembly, SizeTextReadingZeroIsAJacobianError) {
  MarkBlock(0, 0, 0, 1, 0, 1);
  ASSERT_EQ(BuildFemMesh(), 0);
  for (const char* text : {"0", "abc"}) {
    plat::ClearMessageBoxRecord();
    CopyFieldText(F().elementSizeYText, text);
    EXPECT_EQ(AssembleFemGlobalMatrices(), 1) << text;
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Invert_J returned error");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  }
}

// The nine slots as one table, for a model of 20 nodes.
TEST_F(FemSpeakers, SlotTextsDriveNodesOrRefuseWithTheSlotsMessage) {
  F().nodeCount = 20;
  const FemSpeakerMessages plain{nullptr, FemMessageOwner::SolidModel, FemMessageOwner::SolidModel};
  const FemSpeakerMessages box{"Node 1 Assigned Incorrectly AA", FemMessageOwner::Frame,
                               FemMessageOwner::SolidModel};
  struct Drive {
    int32_t node;
    float value;
  };
  const struct {
    const char* name;
    std::vector<const char*> texts;  // slots 1.. ; the rest "*"
    const FemSpeakerMessages* messages;
    int32_t count;
    std::vector<Drive> drives;
    const char* message;
  } rows[] = {
      {"antiphase", {"-12"}, &plain, 1, {{12, -1.0f}}, nullptr},
      {"node 0 in phase", {"0"}, &plain, 1, {{0, 1.0f}}, nullptr},
      {"absent slots", {"*", "3", "*", "19"}, &plain, 2, {{3, 1.0f}, {19, 1.0f}}, nullptr},
      {"later slot wins", {"-5", "5"}, &plain, 2, {{5, 1.0f}}, nullptr},
      {"n in slot 1", {"20"}, &plain, 0, {}, "Node 1 Assigned Incorrectly"},
      {"-n in slot 3", {"1", "2", "-20"}, &plain, 0, {}, "Node 3 Assigned Incorrectly"},
      {"box slot 1", {"20"}, &box, 0, {}, "Node 1 Assigned Incorrectly AA"},
      {"box slot 9", {"1", "2", "3", "4", "5", "6", "7", "8", "21"}, &box, 0, {},
       "Node 9 Assigned Incorrectly"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    plat::ClearMessageBoxRecord();
    for (int32_t s = 0; s < 9; ++s)
      CopyFieldText(F().speakerNodeTexts[s], s < int32_t(row.texts.size()) ? row.texts[s] : "*");
    for (int32_t i = 0; i < 20; ++i) RoomMatrices.sourceVector[i] = 7.0f;
    FemSpeakerSlots slots;
    const int32_t result =
        ReadFemSpeakerSlots(&F().speakerNodeTexts[0][0], 11, 20, *row.messages, slots);
    if (row.message != nullptr) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(ShownTexts(), std::vector<std::string>{row.message});
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
      continue;
    }
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(slots.count, row.count);
    std::vector<float> expected(20, 0.0f);
    for (const Drive& d : row.drives) expected[size_t(d.node)] = d.value;
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(RoomMatrices.sourceVector[i], expected[size_t(i)]) << i;
  }
  // The complex drive: slot 1 "0", a delay of 1 ms at 250 Hz: omega tau = pi / 2, a quarter
  // turn behind; slot 2 "-3" without delay: -1.
  CopyFieldText(F().speakerNodeTexts[0], "0");
  CopyFieldText(F().speakerNodeTexts[1], "-3");
  for (int32_t s = 2; s < 9; ++s) CopyFieldText(F().speakerNodeTexts[s], "*");
  const float delays[9] = {1.0f};
  const FemComplexDrive drive{kFemTwoPi * 250.0f, delays};
  FemSpeakerSlots slots;
  ASSERT_EQ(ReadFemSpeakerSlots(&F().speakerNodeTexts[0][0], 11, 20, plain, slots, &drive), 0);
  EXPECT_LT(std::fabs(RoomMatrices.complexSource[0].re), 1e-3);
  EXPECT_NEAR(RoomMatrices.complexSource[0].im, -1.0, 1e-3);
  EXPECT_FLOAT_EQ(RoomMatrices.complexSource[3].re, -1.0f);
  EXPECT_FLOAT_EQ(RoomMatrices.complexSource[3].im, 0.0f);
  EXPECT_FLOAT_EQ(RoomMatrices.complexSource[1].re, 0.0f);
}

// The system matrices from K and M set by hand, at 100 Hz (omega = 200 pi, k^2 = 3.32838...).
TEST_F(FemSystem, EachSolversDampingAsItsTableGivesIt) {
  constexpr int32_t n = 3;
  F().nodeCount = n;
  auto fill = [] {
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) {
        RoomMatrices.kMatrix[i][j] = float(1 + i + 2 * j);
        RoomMatrices.mMatrix[i][j] = float(0.5 + 0.25 * (i + j));
      }
  };
  const double omega = 200.0 * std::numbers::pi, k2 = (omega / 344.4) * (omega / 344.4);
  FormatAbsorptionRow(F().absorptionRows[0], 0, 0.0f);
  FormatAbsorptionRow(F().absorptionRows[1], 1, 0.2f);
  FormatAbsorptionRow(F().absorptionRows[2], 2, 0.0f);
  const struct {
    const char* name;
    FemDamping damping;
    int32_t finish;
    double a, bm;  // imaginary part a K + bm M
    double absorption;
  } rows[] = {
      {"enclosure", FemDamping::Enclosure, 0, 0.05, 0.00001, 0.0},
      {"soft", FemDamping::Interior, 0, 0.06, 0.05 / omega, 0.04},
      {"medium", FemDamping::Interior, 1, 0.03, 0.005 / omega, 0.04},
      {"hard", FemDamping::Interior, 2, 0.01, 0.0025 / omega, 0.04},
      {"steel", FemDamping::Interior, 3, 0.003, 0.0025 / omega, 0.04},
      {"future use: the absorption alone", FemDamping::Interior, 4, 0.0, 0.0, 0.04},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    fill();
    FemInteriorFinish = row.finish;
    FormFemSystemMatrix(row.damping, 100.0f, 0.05f, n);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) {
        const double kk = 1 + i + 2 * j, mm = 0.5 + 0.25 * (i + j);
        const ComplexPair z = RoomMatrices.complexMatrix[i][j];
        EXPECT_NEAR(z.re, kk - k2 * mm, 1e-4 * kk);
        const double im = row.a * kk + row.bm * mm + (i == j && i == 1 ? row.absorption : 0.0);
        EXPECT_NEAR(z.im, im, 1e-6 + 1e-5 * std::fabs(im));
      }
  }
  FemInteriorFinish = 0;
  fill();
  FormFemSystemMatrix(FemDamping::Real, 100.0f, 0.0f, n);
  EXPECT_NEAR(RoomMatrices.mMatrix[2][1], 5 - k2 * 1.25, 1e-4);
}

}  // namespace
}  // namespace kv
