// Super-component tables: the sub-network solve against the closed form of the network it
// holds, the flat "Delay Element" table and its delay in a solve, stored tables with and
// without their phase, and every refusal with the reference settings restored.
#include "crossover/solver/super_elements.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

#include "app/testing/program_hooks.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/reference_network.h"

namespace kv::solver_test {
namespace {

class SuperElements : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    testing::InstallProgramHooksForTest();
    for (int32_t i = 0; i < kCadMaxElements; i++) {
      std::memset(ReferenceNetworkElements[i], 0, sizeof(int32_t) * 15);
      std::memset(ReferenceNetworkValues[i], 0, sizeof(float) * 15);
    }
    reference_count_ = 0;
    ReferenceNetworkNodeCount = 0;
  }
  void AddReference(int32_t type, int32_t n1, int32_t n2, float p0 = 0, float p1 = 0, float p2 = 0,
                    float p11 = 0) {
    int32_t* row = ReferenceNetworkElements[reference_count_];
    row[kRowType] = type;
    row[kRowNode1] = n1;
    row[kRowNode2] = n2;
    float* v = ReferenceNetworkValues[reference_count_++];
    v[0] = p0;
    v[1] = p1;
    v[2] = p2;
    v[11] = p11;
    ReferenceNetworkNodeCount = std::max({ReferenceNetworkNodeCount, n1 + 1, n2 + 1});
  }
  // A super-component between nets 1 and 2 of a schematic with an 8-ohm load.
  int32_t PlaceSuperComponent(float alignment, float gain, float delay_ms, float mode) {
    AddInput(1);
    const int32_t e =
        AddElement(kCadSuperComponent, 1, 2,
                   {{0, gain}, {1, 1.0f}, {2, 0.001f}, {3, alignment}, {11, delay_ms}, {12, mode}});
    AddR(2, 0, 8.0f);
    AddGround(0);
    return e;
  }
  Cd SolveOutput(int32_t bin) {
    EXPECT_EQ(BuildNetworkModel(), kNetworkBuilt);
    EXPECT_EQ(SolveNetworkAtBin(bin), kBinSolved);
    const ComplexPair v = NodeVoltage(ActiveNetwork.row_of_net[2]);
    return {v.re, v.im};
  }
  int32_t reference_count_ = 0;
};

// The sub-network's table is the voltage of its output node for a 1 V source behind 0.001
// ohm: an RC low-pass gives 1 / (1 + jw(R + 0.001)C).
TEST_F(SuperElements, SubNetworkTableIsItsOutputVoltage) {
  AddReference(kCadInput, -1, 1);
  AddReference(kCadResistorV, 1, 2, 8.0f);
  AddReference(kCadCapacitorV, 2, 0, 0, 0, 10.0f);
  AddReference(kCadGround, 0, -1);
  ReferenceNetworkOutputNode = 2;
  const int32_t e = PlaceSuperComponent(3, 1, 0, 1);
  ASSERT_EQ(SolveSuperElementNetwork(e), 0);
  const CadValueRecord& r = *CadValueRecords[e];
  for (int32_t i = 0; i < kGridPoints; i += 9) {
    const double w = kOmegaPerHz * FrequencyGrid[i];
    const Cd want = 1.0 / Cd(1.0, w * 8.001 * 10e-6);
    EXPECT_NEAR(Db(Cd(r.transfer_real[i], r.transfer_imag[i])), Db(want), 0.01);
    EXPECT_LT(PhaseDifference(Cd(r.transfer_real[i], r.transfer_imag[i]), want), 0.1);
  }
  EXPECT_TRUE(Messages().empty());
}

// A super-component inside the sub-network is a unit delay whatever its gain.
TEST_F(SuperElements, SuperComponentInsideTheSubNetworkIsAUnitDelay) {
  AddReference(kCadInput, -1, 1);
  AddReference(kCadSuperComponent, 1, 2, 5.0f, 1.0f, 0.001f, 0.4f);
  AddReference(kCadResistorV, 2, 0, 8.0f);
  AddReference(kCadGround, 0, -1);
  ReferenceNetworkOutputNode = 2;
  const int32_t e = PlaceSuperComponent(3, 1, 0, 1);
  ASSERT_EQ(SolveSuperElementNetwork(e), 0);
  const CadValueRecord& r = *CadValueRecords[e];
  for (int32_t i = 0; i < kGridPoints; i += 50) {
    const Cd want = std::exp(Cd(0.0, -2.0 * kPi * FrequencyGrid[i] * 0.4e-3)) * 8.0 / 8.001;
    EXPECT_NEAR(std::abs(Cd(r.transfer_real[i], r.transfer_imag[i]) - want), 0.0, 1e-5);
  }
}

// A singular sub-network is reported and stops the precomputation's caller.
TEST_F(SuperElements, SingularSubNetworkIsAFailure) {
  AddReference(kCadInput, -1, 1);
  AddReference(kCadResistorV, 1, 0, 8.0f);
  AddReference(kCadResistorV, 3, 4, 3.3f);
  AddReference(kCadGround, 0, -1);
  ReferenceNetworkOutputNode = 1;
  const int32_t e = PlaceSuperComponent(3, 1, 0, 1);
  EXPECT_EQ(SolveSuperElementNetwork(e), 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Please reconnect network differently 1");
}

// A zero resistance is refused as the schematic's own check refuses it, before any point is
// solved: the element keeps its table (it used to become NaN at every point, reported as
// success).
TEST_F(SuperElements, ZeroResistanceIsRefusedAndTheTableKept) {
  AddReference(kCadInput, -1, 1);
  AddReference(kCadCapacitorV, 1, 0, 0, 0, 10.0f);
  AddReference(kCadResistorV, 1, 2, 0.0f);
  AddReference(kCadResistorV, 2, 0, 8.0f);
  AddReference(kCadGround, 0, -1);
  ReferenceNetworkOutputNode = 2;
  const int32_t e = PlaceSuperComponent(3, 1, 0, 1);
  for (int32_t i = 0; i < kGridPoints; i++) {
    CadValueRecords[e]->transfer_real[i] = 0.25f;
    CadValueRecords[e]->transfer_imag[i] = -0.5f;
  }
  EXPECT_EQ(SolveSuperElementNetwork(e), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Component R1 Value Error"});
  for (int32_t i = 0; i < kGridPoints; i++) {
    ASSERT_EQ(CadValueRecords[e]->transfer_real[i], 0.25f) << i;
    ASSERT_EQ(CadValueRecords[e]->transfer_imag[i], -0.5f) << i;
  }
}

// A network that solves at the first 600 points and fails at the next keeps the whole table
// as it was: no point is written before every point has solved.
TEST_F(SuperElements, ASolveFailingPartwayWritesNoPoint) {
  AddReference(kCadInput, -1, 1);
  AddReference(kCadResistorV, 1, 2, 8.0f);
  AddReference(kCadCapacitorV, 2, 0, 0, 0, 10.0f);
  AddReference(kCadGround, 0, -1);
  ReferenceNetworkOutputNode = 2;
  const int32_t e = PlaceSuperComponent(3, 1, 0, 1);
  CadValueRecord& r = *CadValueRecords[e];
  for (int32_t i = 0; i < kGridPoints; i++) {
    r.transfer_real[i] = 0.25f;
    r.transfer_imag[i] = -0.5f;
  }
  std::array<float, kCadGridPoints> grid{};
  for (int32_t i = 0; i < kCadGridPoints; i++) grid[size_t(i)] = FrequencyGrid[i];
  grid[600] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(SolveReferenceNetworkInto(r, grid.data()), 1);
  EXPECT_EQ(Messages().size(), 1u);
  for (int32_t i = 0; i < kGridPoints; i++) {
    ASSERT_EQ(r.transfer_real[i], 0.25f) << i;
    ASSERT_EQ(r.transfer_imag[i], -0.5f) << i;
  }
  // The same network on the whole grid solves and writes every point.
  grid[600] = FrequencyGrid[600];
  EXPECT_EQ(SolveReferenceNetworkInto(r, grid.data()), 0);
  const double w = kOmegaPerHz * FrequencyGrid[600];
  EXPECT_NEAR(Db(Cd(r.transfer_real[600], r.transfer_imag[600])),
              Db(1.0 / Cd(1.0, w * 8.001 * 10e-6)), 0.01);
}

// "Delay Element": a flat table, so the solve gives gain x e^(-j 2 pi f T) into the load.
TEST_F(SuperElements, DelayElementGivesGainAndLinearPhase) {
  const int32_t e = PlaceSuperComponent(kSuperDelayElement, 2.0f, 1.0f, 0.0f);
  ASSERT_EQ(PrecomputeSuperElements(), 0);
  EXPECT_EQ(CadValueRecords[e]->transfer_real[123], 1.0f);
  EXPECT_EQ(CadValueRecords[e]->transfer_imag[123], 0.0f);
  for (int32_t bin : {0, 200, 500, 749}) {
    const double f = FrequencyGrid[bin];
    const Cd want = 2.0 * std::exp(Cd(0.0, -2.0 * kPi * f * 1e-3)) * 8.0 / 8.001;
    EXPECT_NEAR(std::abs(SolveOutput(bin) - want), 0.0, 2e-5) << f;
  }
}

// A saved target keeps its table; mode 1.0 applies it complex, any other mode its magnitude.
TEST_F(SuperElements, StoredTableWithAndWithoutItsPhase) {
  for (float mode : {1.0f, 0.0f}) {
    ClearCad();
    CadNodeCount = 0;
    const int32_t e = PlaceSuperComponent(kSuperSavedTarget, 1.5f, 0.0f, mode);
    for (int32_t i = 0; i < kGridPoints; i++) {
      CadValueRecords[e]->transfer_real[i] = 0.0f;
      CadValueRecords[e]->transfer_imag[i] = 2.0f;
    }
    ASSERT_EQ(PrecomputeSuperElements(), 0);
    EXPECT_EQ(CadValueRecords[e]->transfer_imag[10], 2.0f);
    const Cd want = (mode == 1.0f ? Cd(0.0, 3.0) : Cd(3.0, 0.0)) * 8.0 / 8.001;
    EXPECT_NEAR(std::abs(SolveOutput(10) - want), 0.0, 2e-5) << mode;
  }
}

// Refusals: each shows its message, ends with 1 and leaves the reference settings as they were.
TEST_F(SuperElements, RefusalsRestoreTheReferenceSettings) {
  struct Case {
    float alignment;
    const char* message;
    plat::MbIcon icon;
    float type = 0.0f;      // parameter 4
    float low_pass = 0.0f;  // parameter 6
  };
  const Case cases[] = {
      {8.0f, "Option Not Implemented In Super-Element", plat::MbIcon::Question},
      {13.0f, "Option Not Implemented In Super-Element", plat::MbIcon::Question},
      {3.0f, "Please enter Low-Pass cut-off frequency", plat::MbIcon::Warning},
      // Butterworth-Type active low-pass with Ro (parameter 7) 0: refused, no infinite value.
      {5.0f, "Please enter Ro(active)", plat::MbIcon::Warning, 12.0f, 1000.0f},
  };
  for (const Case& c : cases) {
    ClearCad();
    CadNodeCount = 0;
    plat::ClearMessageBoxRecord();
    ReferenceFilterSettings = {4, 7, "1234.5", "67.0"};
    FilterDesignInputs = {1.0f, 2.0f, 3.0f, 4.0f};
    const int32_t e = PlaceSuperComponent(c.alignment, 1.0f, 0.0f, 1.0f);
    CadValueRecords[e]->parameters[4] = c.type;
    CadValueRecords[e]->parameters[6] = c.low_pass;
    CadValueRecords[e]->parameters[7] = 0.0f;   // Ro
    CadValueRecords[e]->parameters[8] = 0.02f;  // Co
    CadValueRecords[e]->transfer_real[0] = 0.25f;
    EXPECT_EQ(PrecomputeSuperElements(), 1) << c.alignment;
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, c.icon);
    EXPECT_EQ(ReferenceFilterSettings.alignment, 4);
    EXPECT_EQ(ReferenceFilterSettings.filter_type, 7);
    EXPECT_STREQ(ReferenceFilterSettings.low_pass, "1234.5");
    EXPECT_STREQ(ReferenceFilterSettings.high_pass, "67.0");
    EXPECT_EQ(FilterDesignInputs.r_load, 4.0f);
    EXPECT_EQ(FilterDesignInputs.qo, 3.0f);
    EXPECT_EQ(CadValueRecords[e]->transfer_real[0], 0.25f);
  }
}

// Lists of up to 214 elements pass; the 215th element stops the precomputation.
TEST_F(SuperElements, ListLongerThan214ElementsIsRefused) {
  for (int32_t count : {214, 215}) {
    ClearCad();
    CadNodeCount = 0;
    plat::ClearMessageBoxRecord();
    for (int32_t i = 0; i < count; i++) AddR(1, 0, 1.0f);
    EXPECT_EQ(PrecomputeSuperElements(), count == 215 ? 1 : 0);
    if (count == 215) {
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0], "Too Many Elements In Schematic");
    } else {
      EXPECT_TRUE(Messages().empty());
    }
  }
}

}  // namespace
}  // namespace kv::solver_test
