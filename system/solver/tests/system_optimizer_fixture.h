// Test support for the system optimizer's evaluations: the optimizer fixture with the system's
// curve slots and settings reset, and a first-order two-way of constant resistance with its
// closed-form ways.
#pragma once

#include <cmath>

#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "numerics/constants.h"
#include "system/solver/system_optimizer_settings.h"
#include "system/solver/system_history.h"
#include "system/solver/tests/two_way_fixture.h"

namespace kv::solver_test {

inline constexpr float kSysSentinel = 12345.0f;
constexpr double kSysRs = 0.001;  // ohm, the evaluation's source
constexpr double kSysOmega = kv::kExactTwoPi;
constexpr double kSysLoad = 8.0;
constexpr double kSysFc = 1000.0;

inline float SysOptSlot(int32_t slot, int32_t k) {
  return SystemOptimizerCurveSlots[slot][k];
}

class SystemOptimizerTest : public OptimizerTest {
 protected:
  void SetUp() override {
    OptimizerTest::SetUp();
    SetDefaultSystemOptimizerSettings();
    ResetSystemHistory();
    for (int32_t s = 0; s < 25; s++)
      for (int32_t w = 0; w < 751; w++) SystemOptimizerCurveSlots[s][w] = 0.0f;
  }

  // A first-order two-way of constant resistance: L = R / w0 to the woofer on net 3, C =
  // 1 / (R w0) to the tweeter on net 2, both drivers 8 ohm with a flat response of gain 1.
  // Its input sees 8 ohm at every frequency and its ways sum to 1.
  static void BuildFirstOrderTwoWay(int32_t woofer_kind = 1, int32_t tweeter_kind = 4) {
    CadNodeCount = 4;
    AddInput(1);
    AddRL(1, 3, 1e-6f, float(kSysLoad / (kSysOmega * kSysFc) * 1e3));
    AddC(1, 2, float(1.0 / (kSysLoad * kSysOmega * kSysFc) * 1e6));
    const int32_t w = AddElement(kCadDriver, 3, 0);
    CadElements[w]->driver_kind = woofer_kind;
    const int32_t t = AddElement(kCadDriver, 2, 0);
    CadElements[t]->driver_kind = tweeter_kind;
    AddGround(0);
    FlatDriversAndTwoSlots("3", "2");
  }
  // The fourth-order ladders of the two-way fixture, the tweeter's first capacitor scaled by
  // `hc1_scale`: woofer on net 3 (slot 1), tweeter on net 5 (slot 2), both 8 ohm with a flat
  // response.
  static void BuildFourthOrderLadders(double hc1_scale) {
    const two_way::Ladder v = two_way::Values();
    const float r = float(two_way::kCoilR);
    CadNodeCount = 6;
    AddInput(1);
    AddRL(1, 2, r, v.l1);
    AddC(2, 0, v.c1);
    AddRL(2, 3, r, v.l2);
    AddC(3, 0, v.c2);
    CadElements[AddElement(kCadDriver, 3, 0)]->driver_kind = 1;
    AddC(1, 4, float(v.hc1 * hc1_scale));
    AddRL(4, 0, r, v.hl1);
    AddC(4, 5, v.hc2);
    AddRL(5, 0, r, v.hl2);
    CadElements[AddElement(kCadDriver, 5, 0)]->driver_kind = 4;
    AddGround(0);
    FlatDriversAndTwoSlots("3", "5");
  }
  // Every record flat at 0 dB with gain 1 and 8 ohm; slot 1 the woofer on net `woofer`, slot 2
  // the tweeter on net `tweeter`, both on axis; the schematic's values in the working copy.
  static void FlatDriversAndTwoSlots(const char* woofer, const char* tweeter) {
    for (int32_t kind = 0; kind <= 5; kind++)
      SetDriver(kind, [](double) { return Cd(1.0, 0.0); }, "90", DriverModel{kSysLoad, 0.0});
    SetTrace(0, woofer);
    SetTrace(1, tweeter);
    SystemDriverSlots.driver_kinds[0] = 1;
    SystemDriverSlots.driver_kinds[1] = 4;
    SystemDriverSlots.polar_angle_indexes[0] = 37;
    SystemDriverSlots.polar_angle_indexes[1] = 37;
    CopyLiveToWorkingCopy();
  }
  // The ways of the first-order two-way at f, behind the evaluation's source.
  static Cd Woofer(double f) {
    const Cd s(0.0, f / kSysFc);
    return kSysLoad / (kSysLoad + kSysRs) / (1.0 + s);
  }
  static Cd Tweeter(double f) {
    const Cd s(0.0, f / kSysFc);
    return kSysLoad / (kSysLoad + kSysRs) * s / (1.0 + s);
  }
  static double Db(Cd h) { return 10.0 * std::log10(std::norm(h)); }
};

}  // namespace kv::solver_test
