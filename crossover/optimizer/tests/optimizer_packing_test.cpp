// Packing the picked values into the search's variables and back, over the numbering the lists
// show: dB gains as amplitude ratios (0 dB packs as 1, 2 unpacks as 20 log10 2 = 6.0206 dB),
// the filter module's delay locked, a kind-15 super-component's gain and delay before a
// resistor, a variable part before a resistor keeping the resistor's number and value together,
// and numbers from 256 on never packed.
#include "crossover/optimizer/optimizer_packing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"

namespace kv::solver_test {
namespace {

class Packing : public OptimizerTest {
 protected:
  static std::vector<float> Packed() {
    OptimizerState& state = SharedOptimizerState();
    PackOptimizedValues(state);
    return std::vector<float>(state.x, state.x + state.variables);
  }
  static void Unpack(const std::vector<float>& x) {
    OptimizerState& state = SharedOptimizerState();
    state.variables = int32_t(x.size());
    for (size_t i = 0; i < x.size(); i++) state.x[i] = x[i];
    UnpackOptimizedValues(state);
  }
  static float Working(int32_t element, int32_t parameter) {
    return OptimizerValueRecords[element]->parameters[parameter];
  }
};

TEST_F(Packing, TableOfElements) {
  struct Case {
    const char* name;
    void (*arrange)();
    std::vector<int32_t> flags;
    std::vector<float> packed;
    std::vector<float> unpacked;  // written back, then read as (element, parameter)
    std::vector<std::pair<int32_t, int32_t>> where;
  };
  const Case cases[] = {
      {"FilterModuleTypeThreeDelayLocked",
       [] {
         AddElement(kCadFilterModule, 1, 2,
                    {{3, 3.0f}, {13, 0.0f}, {6, 2500.0f}, {11, 0.5f}, {9, 0.7f}, {10, -6.0f}});
       },
       {1, 1, 1, 1, 1},  // the delay's 1 is locked by the labels
       {1.0f, 2500.0f, 0.7f, std::pow(10.0f, -0.3f)},
       {2.0f, 2000.0f, 1.2f, 0.5f},
       {{0, 13}, {0, 6}, {0, 9}, {0, 10}}},
      {"SuperComponentGainDelayThenResistor",
       [] {
         AddElement(kCadSuperComponent, 1, 2, {{3, 15.0f}, {0, 2.0f}, {11, 0.3f}});
         AddR(2, 0, 8.2f);
       },
       {1, 1, 1},
       {2.0f, 0.3f, 8.2f},
       {3.0f, 0.4f, 6.8f},
       {{0, 0}, {0, 11}, {1, 0}}},
      {"VariablePartKeepsTheResistorsNumber",
       [] {
         AddElement(kCadVariableResistorH, 1, 2, {{0, 5.0f}});
         AddR(2, 0, 8.2f);
       },
       {1, 1},  // the variable part's 1 is locked by the labels
       {8.2f},
       {4.7f},
       {{1, 0}}},
      {"DriverAndNotImplementedNeverPack",
       [] {
         AddElement(kCadDriver, 1, 0, {{0, 3.0f}});
         AddElement(kCadSuperComponent, 1, 2, {{3, 9.0f}, {0, 2.0f}});
         AddRL(2, 0, 3.3f, 1.5f);
       },
       {1, 1, 0, 1},
       {3.3f},
       {2.2f},
       {{2, 0}}},
  };
  for (const Case& c : cases) {
    ClearCad();
    c.arrange();
    CopyLiveToWorkingCopy();
    BuildComponentLabels();
    for (size_t s = 0; s < c.flags.size(); s++)
      if (ComponentOptimizeFlags[s] != kOptimizeFixed) ComponentOptimizeFlags[s] = c.flags[s];
    const std::vector<float> packed = Packed();
    ASSERT_EQ(packed.size(), c.packed.size()) << c.name;
    for (size_t i = 0; i < packed.size(); i++)
      EXPECT_NEAR(packed[i], c.packed[i], 1e-5f * std::fabs(c.packed[i])) << c.name << i;
    const std::vector<unsigned char> live = LiveValueBytes();
    Unpack(c.unpacked);
    for (size_t i = 0; i < c.where.size(); i++) {
      const auto [e, p] = c.where[i];
      const bool db = CadElements[e]->type == kCadFilterModule && (p == 13 || p == 10);
      const float expected = db ? 20.0f * std::log10(c.unpacked[i]) : c.unpacked[i];
      EXPECT_NEAR(Working(e, p), expected, 1e-5f) << c.name << i;
    }
    EXPECT_EQ(LiveValueBytes(), live) << c.name;  // only the working copy is written
  }
}

// 2.0 unpacks as 6.0206 dB; 0 dB packs as exactly 1.
TEST_F(Packing, DecibelGainsTravelAsRatios) {
  AddElement(kCadFilterModule, 1, 2, {{3, 1.0f}, {13, 0.0f}, {6, 1000.0f}});
  CopyLiveToWorkingCopy();
  BuildComponentLabels();
  ComponentOptimizeFlags[0] = 1;
  EXPECT_EQ(Packed(), std::vector<float>{1.0f});
  Unpack({2.0f});
  EXPECT_NEAR(Working(0, 13), 6.0206f, 1e-4f);
}

// 130 series L-R elements take 260 numbers: numbers 256 .. 259 never pack.
TEST_F(Packing, NumbersFromTwoHundredFiftySixNeverPack) {
  for (int32_t i = 0; i < 130; i++) AddRL(1, 0, float(i + 1), 1.0f);
  CopyLiveToWorkingCopy();
  EXPECT_EQ(BuildComponentLabels(), 256);
  for (int32_t s = 0; s < kComponentLabelCount; s++) ComponentOptimizeFlags[s] = 0;
  ComponentOptimizeFlags[255] = 1;  // element 127's R
  EXPECT_EQ(Packed(), std::vector<float>{128.0f});
  for (int32_t s = 0; s < kComponentLabelCount; s++) ComponentOptimizeFlags[s] = 1;
  EXPECT_EQ(Packed().size(), 256u);
}

}  // namespace
}  // namespace kv::solver_test
