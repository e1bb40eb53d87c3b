// SolveCadSplResponse: the driver-loaded network against an independent nodal analysis times
// the drivers' responses, per plot mode and path; the group delay of a Butterworth section
// against its closed form; the refusals and failures.
#include "crossover/solver/driver_spl_solve.h"

#include <gtest/gtest.h>

#include "crossover/solver/tests/driver_loaded_support.h"
#include "numerics/constants.h"

namespace kv::solver_test {
namespace {

constexpr double kDriverSource = 1e-5;  // the driver solves' source resistance

class DriverSpl : public DriverLoadedTest {};

// A second-order high-pass acoustic response (fs, Q) in the system's omega = 2 pi f.
Cd SecondOrderHighPass(double f, double fs, double q) {
  const Cd s(0.0, f / fs);
  return s * s / (s * s + s / q + 1.0);
}

// The SPL, phase and complex response curves against H at every point.
void ExpectCurves(const std::function<Cd(int32_t)>& want, double db_tol = 0.01) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    const Cd h = want(i);
    const Cd got(EnclosureTransferBuffer[i].re, EnclosureTransferBuffer[i].im);
    ASSERT_NEAR(DriverLoadedTest::Spl(i), Db(h), db_tol) << "point " << i;
    ASSERT_LT(std::abs(got - h), 1e-4 * std::abs(h) + 1e-9) << "point " << i;
    double dp = DriverLoadedTest::Phase(i) - std::arg(h) * kCurveDegreesPerRadian;
    dp -= 360.0 * std::round(dp / 360.0);
    ASSERT_LT(std::abs(dp), 0.05) << "point " << i;
  }
}

// A second-order low-pass (L 1.8 mH with 0.1 ohm, C 14 uF) into an 8 ohm driver with a second-
// order high-pass response of 93 dB: on the single path (driver kind 0) in mode 1 with the
// on-axis index, H is the driver's node voltage times its response times 10^(3/20).
TEST_F(DriverSpl, DriverBehindALowPassIsTheNetworkTimesTheDriverResponse) {
  const DriverModel eight{8.0, 0.0};
  const std::vector<CircuitPart> parts = {{15, -1, 1},
                                          {5, 1, 2, {{0, 0.1f}, {1, 1.8f}}},
                                          {3, 2, 0, {{2, 14}}},
                                          {14, 2, 0},
                                          {18, 0, -1}};
  PlaceParts(parts);
  SetDriver(
      0, [](double f) { return SecondOrderHighPass(f, 60.0, 0.7); }, "93", eight);
  SetTrace(0, "2");
  SystemDriverSlots.polar_angle_indexes[0] = 37;
  ResponsePlotMode = kPlotHorizontalMeasured;
  ASSERT_EQ(SolveCadSplResponse(1), 0);
  EXPECT_TRUE(Messages().empty());
  const double gain = std::pow(10.0, 0.15);
  ExpectCurves([&](int32_t i) {
    const double f = FrequencyGrid[i];
    return ReferenceOf(parts, f, eight, kDriverSource).Solve()[2] * SecondOrderHighPass(f, 60.0, 0.7) *
           gain;
  });
}

// A record whose SPL data flag is 0 has gain 1 whatever its efficiency; the "Offset" adds dB;
// mode 0 is the network alone.
TEST_F(DriverSpl, GainOffsetAndCrossoverOnly) {
  const DriverModel eight{8.0, 0.0};
  const std::vector<CircuitPart> parts = {
      {15, -1, 1}, {1, 1, 2, {{0, 2.0f}}}, {14, 2, 0}, {18, 0, -1}};
  PlaceParts(parts);
  SetDriver(
      0, [](double) { return Cd(0.5, 0.5); }, "96", eight);
  RecordOfKind(0).spl_complex_valid = 0;
  SetTrace(0, "2");
  SystemDriverSlots.polar_angle_indexes[0] = 37;
  CopyFieldText(PlotControlOptions.plot_offset, "3.5");
  for (int32_t mode : {kPlotCrossoverOnly, kPlotHorizontalMeasured}) {
    ResponsePlotMode = mode;
    ASSERT_EQ(SolveCadSplResponse(1), 0);
    const Cd v = 8.0 / (10.0 + kDriverSource);
    const Cd h = mode == kPlotCrossoverOnly ? v : v * Cd(0.5, 0.5);
    EXPECT_NEAR(Spl(100), Db(h) + 3.5, 1e-4) << mode;
  }
}

// The group delay of a second-order Butterworth low-pass (8 ohm load, fc 1 kHz) follows
// tau = (sqrt2 / w0)(1 + x^2) / (1 + x^4), x = w / w0, w = 2 pi f, and its phase stays within
// +/- 180 degrees.
TEST_F(DriverSpl, GroupDelayOfAButterworthSectionFollowsItsClosedForm) {
  const double r = 8.0, w0 = kv::kExactTwoPi * 1000.0;
  const float l_mh = static_cast<float>(std::sqrt(2.0) * r / w0 * 1000.0);
  const float c_uf = static_cast<float>(1.0 / (std::sqrt(2.0) * r * w0) * 1e6);
  PlaceParts({{15, -1, 1},
              {5, 1, 2, {{0, 1e-5f}, {1, l_mh}}},
              {3, 2, 0, {{2, c_uf}}},
              {1, 2, 0, {{0, 8.0f}}},
              {18, 0, -1}});
  SetTrace(0, "2");
  ResponsePlotMode = kPlotCrossoverOnly;
  ASSERT_EQ(SolveCadSplResponse(1), 0);
  auto tau_ms = [&](double f) {
    const double x = kv::kExactTwoPi * f / w0;
    return 1000.0 * std::sqrt(2.0) / w0 * (1.0 + x * x) / (1.0 + x * x * x * x);
  };
  for (int32_t i = 1; i < kGridPoints; i++) {
    const double mid = std::sqrt(double(FrequencyGrid[i]) * FrequencyGrid[i - 1]);
    ASSERT_NEAR(Delay(i), tau_ms(mid), 2e-3 * tau_ms(mid) + 2e-5) << FrequencyGrid[i];
    ASSERT_LE(std::abs(Phase(i)), 180.0f);
  }
  EXPECT_EQ(Delay(0), Delay(1));  // the group delay start
  EXPECT_NEAR(Delay(1), 1000.0 * std::sqrt(2.0) / w0, 1e-3);
}

// A phase that steps through +/-180 degrees between two points (a fourth-order section) adds no
// 358-degree jump: the group delay stays the finite difference of the unwrapped phase.
TEST_F(DriverSpl, GroupDelayUnwrapsThePhase) {
  const double r = 8.0, w0 = kv::kExactTwoPi * 1000.0;
  const float l_mh = static_cast<float>(std::sqrt(2.0) * r / w0 * 1000.0);
  const float c_uf = static_cast<float>(1.0 / (std::sqrt(2.0) * r * w0) * 1e6);
  // Two buffered sections: the amplifier (gain 1) isolates them.
  PlaceParts({{15, -1, 1},
              {5, 1, 2, {{0, 1e-5f}, {1, l_mh}}},
              {3, 2, 0, {{2, c_uf}}},
              {1, 2, 0, {{0, 8.0f}}},
              {21, 2, 3, {{0, 1.0f}, {1, 1.0f}, {2, 1e-5f}}},
              {5, 3, 4, {{0, 1e-5f}, {1, l_mh}}},
              {3, 4, 0, {{2, c_uf}}},
              {1, 4, 0, {{0, 8.0f}}},
              {18, 0, -1}});
  SetTrace(0, "4");
  ResponsePlotMode = kPlotCrossoverOnly;
  ASSERT_EQ(SolveCadSplResponse(1), 0);
  int32_t wraps = 0;
  for (int32_t i = 1; i < kGridPoints; i++) {
    if (std::abs(Phase(i) - Phase(i - 1)) > 300.0f) wraps++;
    const double mid = std::sqrt(double(FrequencyGrid[i]) * FrequencyGrid[i - 1]);
    const double x = kv::kExactTwoPi * mid / w0;
    const double tau = 2.0 * 1000.0 * std::sqrt(2.0) / w0 * (1.0 + x * x) / (1.0 + x * x * x * x);
    ASSERT_NEAR(Delay(i), tau, 5e-3 * tau + 0.02) << FrequencyGrid[i];
  }
  EXPECT_EQ(wraps, 1);
}

// The polar modes on the single path: polar index p uses slot base + p; "H-" modes the
// horizontal set (216), "V-" the vertical set (16); a window of +/- 10 degrees averages slots
// 16..20 of its set times V and the gain.
TEST_F(DriverSpl, PolarModesReadTheirSlots) {
  PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8.0f}}}, {18, 0, -1}});
  SetTrace(0, "1");
  SetDriver(
      0, [](double) { return Cd(1.0, 0.0); }, "90");
  auto level = [](int32_t q) { return [q](int32_t i) { return -0.5 * q - i * 0.01; }; };
  auto phase = [](int32_t q) { return [q](int32_t i) { return 3.0 * q + i * 0.1; }; };
  for (int32_t q = 0; q < kPolarAngles; q++) {
    SetPolarSlot(0, kPolarHorizontalBase + q, level(q), phase(q));
    SetPolarSlot(0, kPolarVerticalBase + q, level(q + 40), phase(q + 40));
  }
  const Cd v = 8.0 / (8.0 + kDriverSource);
  auto slot = [&](int32_t q, int32_t i) { return PolarOf(level(q)(i), phase(q)(i)); };
  struct Case {
    int32_t mode;
    int32_t index;
    int32_t window;
    std::function<Cd(int32_t)> want;
  };
  const Case cases[] = {
      {kPlotHorizontalMeasured, 18, 0, [&](int32_t i) { return v * slot(18, i); }},
      {kPlotHorizontalMeasured, 4, 0, [&](int32_t i) { return v * slot(4, i); }},
      {kPlotVerticalMeasured, 4, 0, [&](int32_t i) { return v * slot(44, i); }},
      {kPlotHorizontalDriverType, 30, 0, [&](int32_t i) { return slot(30, i); }},
      {kPlotVerticalDriverType, 37, 0, [&](int32_t) { return Cd(1.0, 0.0); }},
      {kPlotHorizontalWindow, 5, 0, [&](int32_t i) { return v * slot(18, i); }},
      {kPlotHorizontalWindow, 5, 2,
       [&](int32_t i) {
         Cd sum = 0.0;
         for (int32_t q = 16; q <= 20; q++) sum += slot(q, i);
         return v * sum / 5.0;
       }},
      {kPlotVerticalWindow, 5, 1,
       [&](int32_t i) { return v * (slot(57, i) + slot(58, i) + slot(59, i)) / 3.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " index " << c.index);
    ResponsePlotMode = c.mode;
    SystemDriverSlots.polar_angle_indexes[0] = c.index;
    ListeningWindowIndex = c.window;
    ASSERT_EQ(SolveCadSplResponse(1), 0);
    ExpectCurves(c.want);
  }
}

// The per-trace path: each switched-on trace meets the record its kind selects with its own pair
// voltage and gain; a trace of kind 0 adds 1, a port nothing, an off trace 1e-13 (1 + j).
TEST_F(DriverSpl, PerTracePathSumsTheTracesWithTheirRecords) {
  const DriverModel woofer{6.0, 0.8}, tweeter{4.0, 0.05};
  const std::vector<CircuitPart> parts = {{15, -1, 1},
                                          {5, 1, 2, {{0, 0.2f}, {1, 2.2f}}},
                                          {3, 2, 0, {{2, 20}}},
                                          {14, 2, 0},
                                          {3, 1, 3, {{2, 6.8f}}},
                                          {5, 3, 0, {{0, 0.1f}, {1, 0.3f}}},
                                          {14, 3, 0},
                                          {18, 0, -1}};
  PlaceParts(parts);
  CadElements[3]->driver_kind = 1;
  CadElements[6]->driver_kind = 4;
  SetDriver(
      1, [](double f) { return SecondOrderHighPass(f, 40.0, 0.5); }, "88", woofer);
  SetDriver(
      4, [](double f) { return SecondOrderHighPass(f, 1500.0, 0.8); }, "92", tweeter);
  SetTrace(0, "2");
  SystemDriverSlots.driver_kinds[0] = 1;
  SetTrace(1, "3");
  SystemDriverSlots.driver_kinds[1] = 4;
  for (int32_t t = 0; t < 2; t++) SystemDriverSlots.polar_angle_indexes[t] = 37;
  ResponsePlotMode = kPlotHorizontalMeasured;
  ASSERT_EQ(SolveCadSplResponse(1), 0);
  ExpectCurves([&](int32_t i) {
    const double f = FrequencyGrid[i];
    // The reference takes one driver model for every driver element: solve once per load.
    Reference ref = ReferenceOf(parts, f, woofer, kDriverSource);
    ref.branches[5].y = 1.0 / tweeter.Z(f);  // the second driver element is the tweeter
    const std::vector<Cd> v = ref.Solve();
    return v[2] * SecondOrderHighPass(f, 40.0, 0.5) * std::pow(10.0, -0.1) +
           v[3] * SecondOrderHighPass(f, 1500.0, 0.8) * std::pow(10.0, 0.1) +
           8.0 * Cd(1e-13, 1e-13);
  });

  // One trace of kind 0, the others off: 0 dB plus the offset in every mode.
  SystemDriverSlots.on_flags[1] = 0;
  SystemDriverSlots.driver_kinds[0] = 0;
  SystemDriverSlots.driver_kinds[1] = 4;  // nominated, though off
  CopyFieldText(PlotControlOptions.plot_offset, "-6.0");
  for (int32_t mode : {kPlotCrossoverOnly, kPlotHorizontalMeasured, kPlotVerticalWindow}) {
    ResponsePlotMode = mode;
    ASSERT_EQ(SolveCadSplResponse(1), 0);
    for (int32_t i : {0, 300, 749}) EXPECT_NEAR(Spl(i), -6.0, 1e-5) << mode;
  }
  // A port adds nothing.
  SystemDriverSlots.driver_kinds[0] = 6;
  SystemDriverSlots.on_flags[1] = 1;
  SystemDriverSlots.driver_kinds[1] = 0;
  ASSERT_EQ(SolveCadSplResponse(1), 0);
  EXPECT_NEAR(Spl(10), -6.0, 1e-5);
}

// The driver element of the list that is stamped last decides the path.
TEST_F(DriverSpl, LastDriverElementDecidesThePath) {
  struct Case {
    std::vector<int32_t> kinds;
    int32_t path;
  };
  const Case cases[] = {{{}, 0},     {{0}, 0}, {{1}, 1},   {{2, 0}, 0},
                        {{0, 2}, 1}, {{6}, 1}, {{0, 6}, 0}};
  for (const Case& c : cases) {
    ClearCad();
    for (int32_t kind : c.kinds) CadElements[AddElement(kCadDriver, 1, 0)]->driver_kind = kind;
    EXPECT_EQ(DriverTypeSwitch(), c.path) << c.kinds.size();
  }
}

ComplexPair TestDirect(float f, int32_t slot, int32_t kind) {
  return {0.5f, 0.0f};
}
ComplexPair TestDiffracted(int32_t bin, int32_t slot, int32_t kind) {
  return {0.0f, static_cast<float>(slot + kind)};
}

// Modes 2, 4 and 5 combine the drivers with the listening-geometry factors by the table: the
// on-axis response times the direct and diffracted factors, times the trace voltage in mode 4,
// the diffracted factor alone in mode 5.
TEST_F(DriverSpl, OffAxisModesCombineThePathFactors) {
  PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8.0f}}}, {18, 0, -1}});
  SetTrace(0, "1");
  SetDriver(
      0, [](double) { return Cd(0.0, 2.0); }, "90");
  const Cd v = 8.0 / (8.0 + kDriverSource);
  struct Case {
    int32_t mode;
    Cd want;
  };
  const Case cases[] = {{kPlotOffAxisDiffraction, Cd(0.0, 2.0) * 0.5 * Cd(0.0, 1.0)},
                        {kPlotOffAxisFiltered, Cd(0.0, 2.0) * v * 0.5 * Cd(0.0, 1.0)},
                        {kPlotOffAxisDiffractionOnly, Cd(0.0, 1.0)}};
  const DriverPathFactorHooks installed = InstalledDriverPathFactorHooks();
  InstallDriverPathFactorHooks({TestDirect, TestDiffracted});
  for (const Case& c : cases) {
    ResponsePlotMode = c.mode;
    ASSERT_EQ(SolveCadSplResponse(1), 0);
    ExpectCurves([&](int32_t) { return c.want; });
  }
  EXPECT_TRUE(Messages().empty());
  InstallDriverPathFactorHooks(installed);
}

struct DriverRefusal {
  const char* name;
  std::function<void()> build;
  const char* message;
};

// Each refusal shows its one warning, returns 1 and moves no ring.
TEST_F(DriverSpl, RefusalsAndFailures) {
  const DriverRefusal cases[] = {
      {"variable R",
       [] {
         AddElement(kCadVariableResistorH, 1, 0, {{0, 1}, {1, 1}});
       },
       kVariableElementsRefused},
      {"variable L",
       [] {
         AddElement(kCadVariableInductorH, 1, 0, {{0, 1}, {1, 1}});
       },
       kVariableElementsRefused},
      {"drivers without a nominated type",
       [] { CadElements[AddElement(kCadDriver, 1, 0)]->driver_kind = 3; }, kDriverTypeNotNominated},
      {"an amplifier without output resistance",
       [] {
         AddElement(kCadNonInvertingAmpRight, 1, 2, {{0, 1}, {1, 1}, {2, 0}});
       },
       "Please reconnect network differently 0"},
  };
  for (const DriverRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    ClearToEightOhmLoad();
    c.build();
    ResponsePlotMode = kPlotCrossoverOnly;
    EXPECT_EQ(SolveCadSplResponse(1), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(CadRingIndices[kRingSpl], 0);
    EXPECT_EQ(CadBeamLabels[0][0], '\0');
  }
}

// Without legends (the time response's use) the curves and the complex response are written but
// no legend, pen or ring index changes.
TEST_F(DriverSpl, WithoutLegendsNothingAdvances) {
  PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8.0f}}}, {18, 0, -1}});
  SetTrace(0, "1");
  ResponsePlotMode = kPlotCrossoverOnly;
  ASSERT_EQ(SolveCadSplResponse(0), 0);
  EXPECT_NEAR(EnclosureTransferBuffer[5].re, 8.0 / (8.0 + kDriverSource), 1e-6);
  EXPECT_NEAR(CadCurve(0)[5], 0.0f, 1e-4);
  EXPECT_EQ(CadRingIndices[kRingSpl], 0);
  EXPECT_EQ(CadBeamLabels[0][0], '\0');
  EXPECT_EQ(CadCurve(0)[kCurvePenWord], 0.0f);
  EXPECT_EQ(CadCurve(0)[kCurveTraceOnWord], 1.0f);  // the per-slot records are written
}

}  // namespace
}  // namespace kv::solver_test
