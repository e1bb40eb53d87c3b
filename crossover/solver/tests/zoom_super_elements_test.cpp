// Zoom super-component tables: the sub-network solved at the zoom points against its closed
// form, the flat "Delay Element" and its delay through a zoom solve, the saved target resampled
// from the main grid, and the refusal that restores the generator inputs and ends the walk.
#include "crossover/solver/zoom_super_elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "crossover/solver/reference_network.h"
#include "crossover/solver/super_elements.h"
#include "crossover/solver/tests/zoom_test_support.h"
#include "crossover/solver/zoom_solvers.h"

namespace kv::solver_test {
namespace {

class ZoomSuperElements : public ZoomTest {
 protected:
  void SetUp() override {
    ZoomTest::SetUp();
    ResponsePlotMode = kPlotCrossoverOnly;
    for (int32_t i = 0; i < kCadMaxElements; i++) {
      std::memset(ReferenceNetworkElements[i], 0, sizeof(int32_t) * 15);
      std::memset(ReferenceNetworkValues[i], 0, sizeof(float) * 15);
      for (int32_t k = 0; k < kGridPoints; k++) {
        ZoomSuperElementTables[i]->transfer_real[k] = kSentinel;
        ZoomSuperElementTables[i]->transfer_imag[k] = kSentinel;
      }
    }
    ReferenceNetworkNodeCount = 0;
    UpdateZoomFrequencyGrid();
  }
  // A super-component from net 1 to net 2 into 8 ohm, the input on net 1, trace 0 on net 2.
  static int32_t PlaceSuperComponent(float alignment, float gain, float delay_ms) {
    AddInput(1);
    const int32_t e =
        AddElement(kCadSuperComponent, 1, 2,
                   {{0, gain}, {1, 1.0f}, {2, 0.001f}, {3, alignment}, {11, delay_ms}, {12, 1.0f}});
    AddR(2, 0, 8.0f);
    AddGround(0);
    SetTrace(0, "2");
    return e;
  }
  static void AddReference(int32_t row, int32_t type, int32_t n1, int32_t n2, int32_t param,
                           float value) {
    ReferenceNetworkElements[row][kRowType] = type;
    ReferenceNetworkElements[row][kRowNode1] = n1;
    ReferenceNetworkElements[row][kRowNode2] = n2;
    ReferenceNetworkValues[row][param] = value;
    ReferenceNetworkNodeCount = std::max({ReferenceNetworkNodeCount, n1 + 1, n2 + 1});
  }
};

// An RC low-pass in the reference network: its row holds 1 / (1 + jw(R + 0.001)C) at the zoom
// points.
TEST_F(ZoomSuperElements, SubNetworkIsSolvedAtTheZoomPoints) {
  AddReference(0, kCadInput, -1, 1, 0, 0.0f);
  AddReference(1, kCadResistorV, 1, 2, 0, 8.0f);
  AddReference(2, kCadCapacitorV, 2, 0, 2, 10.0f);
  AddReference(3, kCadGround, 0, -1, 0, 0.0f);
  ReferenceNetworkOutputNode = 2;
  ASSERT_EQ(SolveZoomSuperElement(4), 0);
  const CadValueRecord& row = *ZoomSuperElementTables[4];
  for (int32_t k = 0; k < kGridPoints; k += 13) {
    const double w = kOmegaPerHz * LogZoomPoint(100.0, 10000.0, k);
    const Cd want = 1.0 / Cd(1.0, w * 8.001 * 10e-6);
    ASSERT_NEAR(std::abs(Cd(row.transfer_real[k], row.transfer_imag[k]) - want), 0.0, 1e-5) << k;
  }
}

// A "Delay Element" of gain 2 and 1 ms: a flat row, and through the zoom solve a level of
// 2 x 8 / 8.001 with a group delay of 1 ms.
TEST_F(ZoomSuperElements, DelayElementThroughTheZoomSolve) {
  const int32_t e = PlaceSuperComponent(kSuperDelayElement, 2.0f, 1.0f);
  ASSERT_EQ(ResetZoomResults(), 0);
  ASSERT_EQ(SolveZoomCadSpl(1), 0);
  EXPECT_EQ(ZoomSuperElementTables[e]->transfer_real[321], 1.0f);
  EXPECT_EQ(ZoomSuperElementTables[e]->transfer_imag[321], 0.0f);
  const double level = 20.0 * std::log10(2.0 * 8.0 / 8.001);
  for (int32_t k : {0, 1, 200, 749}) {
    EXPECT_NEAR(Slot(kZoomSplSlot, k), level, 1e-4) << k;
    EXPECT_NEAR(Slot(kZoomGroupDelaySlot, k), 1.0, 2e-3) << k;
  }
}

// A saved target resampled from the main grid (10 Hz to 40 kHz): inside, every zoom point lies
// between the table values of the main points around it; a band reaching beyond the main grid
// leaves the points outside as they were.
TEST_F(ZoomSuperElements, SavedTargetIsResampledFromTheMainGrid) {
  for (const int32_t start : {6, 0}) {
    ClearCad();
    CadNodeCount = 0;
    SetBand(start, start == 6 ? 12 : 15);
    UpdateZoomFrequencyGrid();
    const int32_t e = PlaceSuperComponent(kSuperSavedTarget, 1.0f, 0.0f);
    for (int32_t k = 0; k < kGridPoints; k++)
      ZoomSuperElementTables[e]->transfer_real[k] = kSentinel;
    for (int32_t j = 0; j < kGridPoints; j++) {
      CadValueRecords[e]->transfer_real[j] = float(j);
      CadValueRecords[e]->transfer_imag[j] = -float(j);
    }
    ASSERT_EQ(PrecomputeZoomSuperElements(), 0);
    const CadValueRecord& row = *ZoomSuperElementTables[e];
    for (int32_t z = 0; z < kGridPoints; z++) {
      const float f = ZoomFrequencyGrid[z];
      if (f < FrequencyGrid[0] || f >= FrequencyGrid[749]) {
        ASSERT_EQ(row.transfer_real[z], kSentinel) << z;
        continue;
      }
      int32_t j = 0;
      while (FrequencyGrid[j + 1] <= f) j++;
      ASSERT_GE(row.transfer_real[z], float(j) - 1e-4f) << z;
      ASSERT_LT(row.transfer_real[z], float(j + 1)) << z;
      ASSERT_EQ(row.transfer_imag[z], -row.transfer_real[z]) << z;
    }
  }
}

// An alignment the super-component does not offer: the question box, 1, the generator inputs
// exactly as before, and the elements after it not processed.
TEST_F(ZoomSuperElements, RefusedAlignmentRestoresInputsAndEndsTheWalk) {
  CopyFieldText(ReferenceFilterSettings.low_pass, "1234.5");
  FilterDesignInputs.qo = 0.77f;
  const ReferenceFilterSettingsRecord settings = ReferenceFilterSettings;
  const FilterDesignInputsRecord inputs = FilterDesignInputs;
  PlaceSuperComponent(9, 1.0f, 0.0f);
  const int32_t later = AddElement(kCadSuperComponent, 2, 3, {{3, float(kSuperDelayElement)}});
  EXPECT_EQ(PrecomputeZoomSuperElements(), 1);
  const auto texts = Messages();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], kZoomSuperOptionRefused);
  EXPECT_EQ(std::memcmp(&settings, &ReferenceFilterSettings, sizeof settings), 0);
  EXPECT_EQ(std::memcmp(&inputs, &FilterDesignInputs, sizeof inputs), 0);
  EXPECT_EQ(ZoomSuperElementTables[later]->transfer_real[5], kSentinel);
}

// Without a super-component nothing is written.
TEST_F(ZoomSuperElements, NoSuperComponentWritesNothing) {
  ClearToEightOhmLoad();
  EXPECT_EQ(PrecomputeZoomSuperElements(), 0);
  for (int32_t i = 0; i < 4; i++) EXPECT_EQ(ZoomSuperElementTables[i]->transfer_real[0], kSentinel);
}

}  // namespace
}  // namespace kv::solver_test
