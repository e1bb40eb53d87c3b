// The zoom driver-type curves: which driver the trace table nominates, its level with the
// sensitivity gain and the offset, the impedance, the warning that writes nothing, and the
// phase unwrapping and group delay of the shared zoom curve output.
#include "crossover/plots/zoom_driver_curves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "crossover/solver/tests/zoom_test_support.h"
#include "numerics/constants.h"

namespace kv::solver_test {
namespace {

constexpr double kZoomDegrees = 57.288;

class ZoomDriverCurves : public ZoomTest {
 protected:
  void SetUp() override {
    ZoomTest::SetUp();
    // Kind k: response (k + 1) / 4, impedance 4 + k ohm, efficiency 90 with the SPL data flag.
    for (int32_t k = 0; k <= kDriverSlotCount; k++)
      SetDriver(k, [k](double) { return Cd((k + 1) / 4.0, 0.0); }, "90", {4.0 + k, 0.0});
    CopyFieldText(PlotControlOptions.plot_offset, "2.5");
  }
  static void Trace(int32_t t, int32_t kind, int32_t on) {
    SystemDriverSlots.driver_kinds[t] = kind;
    SystemDriverSlots.on_flags[t] = on;
  }
  static void Compute() {
    ASSERT_EQ(ResetZoomResults(), 0);
    ASSERT_EQ(ComputeZoomDriverTypeSpl(1), 0);
    ASSERT_EQ(ComputeZoomDriverTypeImpedance(1), 0);
  }
};

// All kinds "Default": the current driver, whatever the number of traces switched on.
TEST_F(ZoomDriverCurves, AllDefaultKindsShowTheCurrentDriver) {
  CopyFieldText(CurrentDriverRecord->parameters.efficiency, "96");
  Trace(0, 0, 1);
  Trace(4, 0, 1);
  Compute();
  const double level = 20.0 * std::log10(0.25 * std::pow(10.0, 6.0 / 20.0)) + 2.5;
  for (int32_t i : {0, 300, 749}) {
    EXPECT_NEAR(Slot(kZoomSplSlot, i), level, 1e-4) << i;
    EXPECT_NEAR(Slot(kZoomPhaseSlot, i), 0.0, 1e-6) << i;
    EXPECT_NEAR(Slot(kZoomGroupDelaySlot, i), 0.0, 1e-6) << i;
    EXPECT_NEAR(Slot(kZoomImpedanceSlot, i), 4.0, 1e-5) << i;
  }
}

// One switched-on trace of kind 3: the midrange record (slot 2), its gain from its efficiency
// only while its SPL data flag is set.
TEST_F(ZoomDriverCurves, OneNominatedTraceShowsItsDriverType) {
  struct Case {
    int32_t flag;
    double gain_db;
  };
  for (const Case c : {Case{1, -3.0}, Case{0, 0.0}}) {
    CopyFieldText(DriverSlotRecords[2]->parameters.efficiency, "87.0");
    DriverSlotRecords[2]->spl_complex_valid = c.flag;
    Trace(0, 1, 0);
    Trace(5, 3, 1);
    Compute();
    EXPECT_NEAR(Slot(kZoomSplSlot, 100), 20.0 * std::log10(1.0) + c.gain_db + 2.5, 1e-4) << c.flag;
    EXPECT_NEAR(Slot(kZoomImpedanceSlot, 100), 7.0, 1e-5) << c.flag;
  }
}

// No trace qualifies (the one switched on is a port, or none is on while kinds are set): flat
// at the current driver's gain, 8 ohm, phase and group delay 0.
TEST_F(ZoomDriverCurves, NoNominatedDriverGivesFlatCurves) {
  CopyFieldText(CurrentDriverRecord->parameters.efficiency, "84");
  for (const int32_t on : {1, 0}) {
    Trace(2, 6, on);
    Trace(3, 2, 0);
    Compute();
    EXPECT_NEAR(Slot(kZoomSplSlot, 10), -6.0 + 2.5, 1e-4) << on;
    EXPECT_NEAR(Slot(kZoomPhaseSlot, 10), 0.0, 1e-6) << on;
    EXPECT_NEAR(Slot(kZoomGroupDelaySlot, 10), 0.0, 1e-6) << on;
    EXPECT_NEAR(Slot(kZoomImpedanceSlot, 10), 8.0, 1e-5) << on;
    EXPECT_NEAR(Slot(kZoomImpedancePhaseSlot, 10), 0.0, 1e-6) << on;
  }
}

// Two traces switched on while a kind is set: the warning, once per call, and nothing written.
TEST_F(ZoomDriverCurves, TwoTracesOnWarnAndWriteNothing) {
  Trace(0, 0, 1);
  Trace(9, 2, 1);
  ASSERT_EQ(ResetZoomResults(), 0);
  EXPECT_EQ(ComputeZoomDriverTypeSpl(2), 1);
  EXPECT_EQ(ComputeZoomDriverTypeImpedance(2), 1);
  const auto texts = Messages();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], kOnlyOneDriverTypeNominated);
  for (int32_t s = kZoomSplSlot; s < kZoomSplSlot + kZoomSlotCount; s++)
    EXPECT_EQ(Slot(s, 0), kSentinel) << s;
  SetBand(7, 7);
  EXPECT_EQ(ComputeZoomDriverTypeSpl(1), 1);
  EXPECT_EQ(Messages().size(), 2u);  // an invalid band refuses silently
}

// A phase step between points 399 and 400 of 149.99 degrees stays as it is; 150.01 degrees is
// unwrapped by 360. The group delay is -(step in radians) / (2 pi df) in ms, point 0 repeats
// point 1.
TEST_F(ZoomDriverCurves, PhaseStepsAbove150DegreesAreUnwrapped) {
  for (const double step : {149.99, 150.01}) {
    ASSERT_EQ(ResetZoomResults(), 0);
    for (int32_t i = 0; i < kGridPoints; i++) {
      const double phase = (i < 400 ? 0.0 : step) / kZoomDegrees;
      ZoomArray(0)[i] = static_cast<float>(std::cos(phase));
      ZoomArray(1)[i] = static_cast<float>(std::sin(phase));
    }
    ASSERT_EQ(ComputeZoomDriverTypeSpl(3), 0);
    const double unwrapped = step > 150.0 ? step - 360.0 : step;
    const double df = double(ZoomFrequencyGrid[400]) - double(ZoomFrequencyGrid[399]);
    EXPECT_NEAR(Slot(kZoomPhaseSlot, 400), step, 1e-3);
    EXPECT_NEAR(Slot(kZoomGroupDelaySlot, 400),
                -(unwrapped / kZoomDegrees) * 1000.0 / (kv::kExactTwoPi * df), 1e-3)
        << step;
    EXPECT_NEAR(Slot(kZoomGroupDelaySlot, 401), 0.0, 1e-6);
    EXPECT_EQ(Slot(kZoomGroupDelaySlot, 0), Slot(kZoomGroupDelaySlot, 1));
  }
}

}  // namespace
}  // namespace kv::solver_test
