// The frequency route of the time responses: the test signal, the transfer on the FFT bins,
// step and pulse responses of RC and RLC networks against their closed forms, a pure delay,
// the Test curve, the ring and store bookkeeping, the weighted sums and the system route.
#include "crossover/plots/time_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "crossover/plots/live_resolve.h"
#include "crossover/plots/tests/time_test_support.h"
#include "crossover/plots/time_curves.h"
#include "crossover/solver/driver_spl_solve.h"
#include "platform/msgbox.h"

namespace kv::time_test {
namespace {

// ---- Test signal ------------------------------------------------------------------------------
struct StimulusCase {
  const char* name;
  TimeSignalKind kind;
  double frequency;
  float impulse_ms;
  std::vector<std::pair<int32_t, float>> samples;  // sample index, value
};

class TimeStimulus : public ::testing::TestWithParam<StimulusCase> {};

TEST_P(TimeStimulus, SamplesAndZeroPadding) {
  const StimulusCase& c = GetParam();
  int32_t flags[3] = {0, 0, 0};
  flags[c.kind] = 1;
  std::vector<float> x(2 * kTimeFftPoints, 7.0f);
  FillTimeStimulus(x.data(), flags, c.frequency, c.impulse_ms);
  for (const auto& [i, value] : c.samples) EXPECT_EQ(x[2 * i], value) << "sample " << i;
  for (int32_t i = 0; i < kTimeFftPoints; i++) ASSERT_EQ(x[2 * i + 1], 0.0f);
  for (int32_t i = kTimeStimulusSamples; i < kTimeFftPoints; i++) ASSERT_EQ(x[2 * i], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TimeStimulus,
    ::testing::Values(
        // 100 Hz at 96 kHz: half periods of 480 samples, +1 first from sample 1.
        StimulusCase{"Square100Hz",
                     kSignalSquare,
                     100.0,
                     1.0f,
                     {{0, -1.0f},
                      {1, 1.0f},
                      {240, 1.0f},
                      {478, 1.0f},
                      {482, -1.0f},
                      {958, -1.0f},
                      {962, 1.0f},
                      {8191, -1.0f}}},
        StimulusCase{"Impulse1ms",
                     kSignalImpulse,
                     100.0,
                     1.0f,
                     {{0, 0.0f}, {1, 1.0f}, {96, 1.0f}, {97, 0.0f}, {8000, 0.0f}}},
        StimulusCase{
            "Impulse0p1ms", kSignalImpulse, 100.0, 0.1f, {{1, 1.0f}, {9, 1.0f}, {10, 0.0f}}},
        StimulusCase{
            "Step", kSignalStep, 100.0, 1.0f, {{0, 0.0f}, {1, 1.0f}, {4096, 1.0f}, {8191, 1.0f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Transfer on the bins ---------------------------------------------------------------------
TEST(TimeTransferBins, ConstantTransferFillsEveryBinUpToTheLastGridPoint) {
  std::vector<float> grid(kGridPoints);
  std::vector<ComplexPair> t(kGridPoints, ComplexPair{0.5f, -0.25f});
  for (int32_t i = 0; i < kGridPoints; i++)
    grid[i] = static_cast<float>(20.0 * std::pow(1000.0, i / 749.0));  // 20 Hz .. 20 kHz
  std::vector<ComplexPair> h(kTimeTransferBins);
  MapTransferOntoBins(t.data(), grid.data(), h.data());
  const int32_t last = static_cast<int32_t>(20000.0f / kTimeBinSpacing);
  for (int32_t k = 0; k < last; k++) {
    ASSERT_NEAR(h[k].re, 0.5f, 1e-5f) << k;
    ASSERT_NEAR(h[k].im, -0.25f, 1e-5f) << k;
  }
  for (int32_t k = last + 1; k < kTimeTransferBins; k++) ASSERT_EQ(h[k].re, 0.0f) << k;
}

TEST(TimeTransferBins, LinearTransferLandsOnEveryBinsOwnFrequency) {
  std::vector<float> grid(kGridPoints);
  std::vector<ComplexPair> t(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; i++) {
    grid[i] = static_cast<float>(3.0 * std::pow(10000.0, i / 749.0));  // 3 Hz .. 30 kHz
    t[i] = {grid[i] / 1000.0f, 0.0f};
  }
  std::vector<ComplexPair> h(kTimeTransferBins);
  MapTransferOntoBins(t.data(), grid.data(), h.data());
  // A transfer linear in f lands on its value at each bin's own frequency, bin 0 (below the
  // grid) included.
  for (int32_t k = 0; k < 5000; k += 97)
    EXPECT_NEAR(h[k].re, k * kTimeBinSpacing / 1000.0f, 2e-6f * (1 + k)) << k;
}

// ---- The Test curve ---------------------------------------------------------------------------
TEST_F(TimeTest, TestCurveReproducesEveryGthStimulusSample) {
  for (const char* g : {"1", "3", "10"}) {
    SetScale(g);
    const int32_t scale = TimeScaleFactor();
    for (TimeSignalKind kind : {kSignalSquare, kSignalStep, kSignalImpulse}) {
      SetSignal(kind);
      std::vector<float> x(2 * kTimeFftPoints);
      FillTimeStimulus(x.data(), CurrentTimeSignal().flags, 100.0, 1.0f);
      ASSERT_EQ(BuildTimeStimulus(), 0);
      const float* curve = CadTimeCurve(kCadTestSlot);
      for (int32_t j = 0; j < kTimeCurvePoints; j++)
        ASSERT_NEAR(curve[j], x[2 * scale * j], 1e-4f)
            << "g " << scale << " kind " << kind << " j " << j;
      EXPECT_EQ(curve[kTimePenWord], PenColourTable[kTimeFftPen + 1].red);
    }
  }
  ASSERT_EQ(BuildSystemTimeStimulus(), 0);
  EXPECT_NEAR(SystemTimeCurve(kSystemTestSlot)[100], 0.0f, 1e-4f);  // impulse over at 1 ms
  EXPECT_TRUE(Messages().empty());
}

// ---- Responses against closed forms -----------------------------------------------------------
struct ResponseCase {
  const char* name;
  std::function<void()> place;
  TimeSignalKind kind;
  std::function<double(double)> expected;  // of t from the edge, s
  // First point compared: a jump at the edge rings in the band-limited route (the transfer
  // ends at the grid's 40 kHz), about 2 % ten samples after the edge.
  int32_t first = 1;
};

std::vector<ResponseCase> ResponseCases() {
  return {
      {"RcLowPassStep", [] { PlaceRcLowPass(10.0f, 100.0f); }, kSignalStep,
       [](double t) { return RcStep(t, 1e-3); }},
      {"RcHighPassStep", [] { PlaceRcHighPass(10.0f, 100.0f); }, kSignalStep,
       [](double t) { return HighPassStep(t, 1e-3); }, 12},
      {"RlcLowPassStep", [] { PlaceRlcLowPass(4.0f, 1.0f, 10.0f); }, kSignalStep,
       [](double t) { return RlcStep(t, 4.0, 1e-3, 10e-6); }},
      {"RcLowPassPulse", [] { PlaceRcLowPass(10.0f, 100.0f); }, kSignalImpulse,
       [](double t) { return RcPulse(t, 1e-3, 0.5e-3); }},
  };
}

class TimeFftResponse : public TimeTest, public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(TimeFftResponse, MatchesClosedForm) {
  const ResponseCase& c = GetParam();
  SetTestGrid();
  c.place();
  SetSignal(c.kind);
  SetImpulse("0.5");
  SetScale("2");
  ASSERT_EQ(RunCadTimeResponse(), 0);
  EXPECT_TRUE(Messages().empty());
  const float* curve = CadTimeCurve(kTimeFftBase);
  double worst = 0.0;
  int32_t at = 0;
  for (int32_t j = c.first; j < kTimeCurvePoints; j++) {
    const double e = std::abs(curve[j] - c.expected(PointTime(j, 2)));
    if (e > worst) worst = e, at = j;
  }
  EXPECT_LT(worst, 0.01) << c.name << " worst at " << at;
  // The store column holds output sample 2 l for rows 0..1023, the curve's samples first.
  for (int32_t j = 0; j < kTimeCurvePoints; j += 7)
    ASSERT_EQ(TimeStoreCell(kTimeStoreFft, j, 0), curve[j]);
  EXPECT_NEAR(TimeStoreCell(kTimeStoreFft, 1000, 0), c.expected(PointTime(1000, 2)), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Networks, TimeFftResponse, ::testing::ValuesIn(ResponseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A pure delay of 1 ms: the step's half-way point falls at 1 ms after the edge.
TEST_F(TimeTest, FftStepThroughDelayArrivesAtTheDelay) {
  PlaceDelay(1.0f);
  SetSignal(kSignalStep);
  SetScale("1");
  ASSERT_EQ(RunCadTimeResponse(), 0);
  const float* curve = CadTimeCurve(kTimeFftBase);
  // Edge at 0.5 sample + 96 samples: points up to 90 are near 0, from 103 near 1.
  for (int32_t j = 0; j <= 90; j++) ASSERT_NEAR(curve[j], 0.0f, 0.1f) << j;
  for (int32_t j = 103; j < 700; j++) ASSERT_NEAR(curve[j], 1.0f, 0.1f) << j;
  EXPECT_LT(curve[96], 0.5f + 0.15f);
  EXPECT_GT(curve[97], 0.5f - 0.15f);
  EXPECT_NEAR(0.5f * (curve[96] + curve[97]), 0.5f, 0.1f);
}

// ---- Ring, store and messages -----------------------------------------------------------------
TEST_F(TimeTest, FftRunsFillTheRingAndFiveStoreColumnsThenWarn) {
  PlaceRcLowPass(10.0f, 100.0f);
  SetSignal(kSignalStep);
  SystemDriverSlots.polar_angle_indexes[0] = 20;
  for (int32_t run = 1; run <= 6; run++) {
    plat::ClearMessageBoxRecord();
    SetScale(run == 6 ? "4" : "2");
    ASSERT_EQ(RunCadTimeResponse(), 0);
    const std::vector<std::string> want =
        run >= 5 ? std::vector<std::string>{kTimeStoreFull} : std::vector<std::string>{};
    EXPECT_EQ(Messages(), want) << "run " << run;
  }
  EXPECT_EQ(TimeRingIndices.cad_fft, 1);
  // Run 6 (g = 4) overwrote slot 0 and left the full store as it was.
  EXPECT_NEAR(CadTimeCurve(0)[100], RcStep(PointTime(100, 4), 1e-3), 0.01);
  EXPECT_NEAR(TimeStoreCell(kTimeStoreFft, 100, 0), RcStep(PointTime(100, 2), 1e-3), 0.01);
  EXPECT_EQ(CadTimeCurve(0)[kTimeDriverFlagWord], 1.0f);
  EXPECT_EQ(CadTimeCurve(0)[kTimeDriverFlagWord + 1], 0.0f);
  EXPECT_EQ(TimeCurveAngleTable[0][0], 20);
  EXPECT_EQ(CadTimeCurve(3)[kTimePenWord], PenColourTable[kTimeFftPen + 1].red);
  EXPECT_EQ(CadTimeCurve(3)[kTimePenWord + 3], PenColourTable[kTimeFftPen + 1].thickness);
}

TEST_F(TimeTest, CycleColourTakesThePenOfTheRingIndex) {
  PlaceRcLowPass(10.0f, 100.0f);
  Preferences.integerSettings[kCycleColour] = 1;
  PenColourTable[3].red = 77;  // curve pen 2
  TimeRingIndices.cad_fft = 2;
  ASSERT_EQ(RunCadTimeResponse(), 0);
  EXPECT_EQ(CadTimeCurve(2)[kTimePenWord], 77.0f);
}

TEST_F(TimeTest, RefusedNetlistOrSolveWritesNothing) {
  // No input terminal: CheckNetlist refuses, result 1.
  AddR(1, 2, 10.0f);
  AddGround(0);
  SetTrace(0, "2");
  CadTimeCurve(0)[5] = 0.25f;
  EXPECT_EQ(RunCadTimeResponse(), 1);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(CadTimeCurve(0)[5], 0.25f);
  EXPECT_EQ(TimeRingIndices.cad_fft, 0);
  EXPECT_EQ(TimeStoreCounts[kTimeStoreFft], 1);
  // The off-axis plot mode refused before any curve is written, by the baffle check or, without
  // the path factors a started program installs, by the solve: result 1, one message, no curve.
  const CadResolveHooks resolve = InstalledCadResolveHooks();
  const DriverPathFactorHooks paths = InstalledDriverPathFactorHooks();
  CadResolveHooks refusingBaffle;
  refusingBaffle.prepare_baffle_edges = [] {
    plat::MessageBox(nullptr, "baffle refused", "", plat::MbIcon::Warning);
    return int32_t(1);
  };
  const struct {
    CadResolveHooks resolve;
    const char* message;
  } refusals[] = {{CadResolveHooks{}, kPathFactorsNotAvailable}, {refusingBaffle, "baffle refused"}};
  for (const auto& r : refusals) {
    ClearCad();
    PlaceRcLowPass(10.0f, 100.0f);
    plat::ClearMessageBoxRecord();
    ResponsePlotMode = kPlotOffAxisDiffraction;
    SystemDriverSlots.driver_kinds[0] = 1;
    InstallCadResolveHooks(r.resolve);
    InstallDriverPathFactorHooks({});
    EXPECT_EQ(RunCadTimeResponse(), 1) << r.message;
    InstallCadResolveHooks(resolve);
    InstallDriverPathFactorHooks(paths);
    EXPECT_EQ(Messages(), std::vector<std::string>{r.message});
    EXPECT_EQ(CadTimeCurve(0)[5], 0.25f);
    EXPECT_EQ(TimeRingIndices.cad_fft, 0);
    EXPECT_EQ(TimeStoreCounts[kTimeStoreFft], 1);
  }
}

// ---- Sums and clearing ------------------------------------------------------------------------
TEST_F(TimeTest, SumsWeighColumnsByPhasingAndPlot) {
  for (int32_t i = 0; i < kTimeStoreRows; i++)
    for (int32_t c = 0; c < kTimeStoreColumns; c++) {
      TimeStoreCell(kTimeStoreFft, i, c) = static_cast<float>((c + 1) * 10 + i % 3);
      TimeStoreCell(kTimeStoreNodal, i, c) = static_cast<float>(c + 1);
    }
  struct Case {
    int32_t phasing[5];
    int32_t plot[5];
    float row0;  // FFT store row 0: columns hold 10, 20, 30, 40, 50
  };
  const Case cases[] = {
      {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, 0.0f},     // start-up weights: a flat zero curve
      {{1, 1, 1, 1, 1}, {1, 0, 1, 0, 0}, 40.0f},    // columns 1 and 3
      {{1, -1, 1, 1, 1}, {1, 1, 0, 0, 0}, -10.0f},  // 10 - 20
      {{-1, 1, 1, 1, -1}, {1, 1, 1, 1, 1}, 30.0f},  // -10 + 20 + 30 + 40 - 50
  };
  int32_t slot = kTimeSumFftBase;
  for (const Case& c : cases) {
    for (int32_t k = 0; k < 5; k++) {
      TimeSumWeights.phasing[kTimeStoreFft][k] = c.phasing[k];
      TimeSumWeights.plot[kTimeStoreFft][k] = c.plot[k];
    }
    ASSERT_EQ(SumDriverTimeCurves(), 0);
    EXPECT_EQ(CadTimeCurve(slot)[0], c.row0) << "slot " << slot;
    int32_t weight = 0;
    for (int32_t k = 0; k < 5; k++) weight += c.phasing[k] * c.plot[k];
    EXPECT_EQ(CadTimeCurve(slot)[749], c.row0 + weight * static_cast<float>(749 % 3));
    EXPECT_EQ(CadTimeCurve(slot)[kTimePenWord], PenColourTable[kTimeFftPen + 1].red);
    slot++;
  }
  // Two more sums wrap: 20, then slot 16 again.
  SumDriverTimeCurves();
  EXPECT_EQ(TimeRingIndices.sum_fft, 0);
  TimeSumWeights.plot[kTimeStoreFft][0] = 0;
  SumDriverTimeCurves();
  EXPECT_EQ(TimeRingIndices.sum_fft, 1);
  EXPECT_EQ(CadTimeCurve(kTimeSumFftBase)[0], 40.0f);  // 20 + 30 + 40 - 50
  // The Nodal sum reads its own store and weights and writes slots 21..25 with the MNM pen.
  TimeSumWeights.plot[kTimeStoreNodal][4] = 1;
  TimeSumWeights.phasing[kTimeStoreNodal][4] = -1;
  ASSERT_EQ(SumDriverTimeCurvesAlt(), 0);
  EXPECT_EQ(CadTimeCurve(kTimeSumNodalBase)[300], -5.0f);
  EXPECT_EQ(CadTimeCurve(kTimeSumNodalBase)[kTimePenWord + 1],
            PenColourTable[kTimeMnmPen + 1].green);
  // Clearing empties both stores and resets the counts; the curves stay until the next sum.
  TimeStoreCounts[kTimeStoreFft] = 4;
  TimeStoreCounts[kTimeStoreNodal] = 6;
  ClearTimeStores();
  EXPECT_EQ(TimeStoreCounts[kTimeStoreFft], 1);
  EXPECT_EQ(TimeStoreCounts[kTimeStoreNodal], 1);
  EXPECT_EQ(TimeStoreCell(kTimeStoreNodal, 1024, 4), 0.0f);
  EXPECT_EQ(CadTimeCurve(kTimeSumNodalBase)[300], -5.0f);
  SumDriverTimeCurvesAlt();
  EXPECT_EQ(CadTimeCurve(kTimeSumNodalBase + 1)[300], 0.0f);
}

// ---- System route -----------------------------------------------------------------------------
TEST_F(TimeTest, SystemRouteWithoutASolverWritesNothing) {
  InstallSystemResponseSolver(nullptr);
  SystemTimeCurve(0)[10] = 0.5f;
  EXPECT_EQ(ComputeSystemTimeResponse(), 1);
  EXPECT_EQ(SystemTimeCurve(0)[10], 0.5f);
  EXPECT_EQ(TimeRingIndices.system_fft, 0);
}

// An installed system solver's transfer (here a first order low pass of 1 ms) goes through the
// same route into the system ring, without store, count or message.
TEST_F(TimeTest, SystemRouteTransformsTheInstalledSolversTransfer) {
  InstallSystemResponseSolver([](int32_t) -> int32_t {
    for (int32_t i = 0; i < kGridPoints; i++) {
      const Cd h = 1.0 / Cd(1.0, 2.0 * kPi * FrequencyGrid[i] * 1e-3);
      EnclosureTransferBuffer[i] = {static_cast<float>(h.real()), static_cast<float>(h.imag())};
    }
    return 0;
  });
  SetSignal(kSignalStep);
  ASSERT_EQ(ComputeSystemTimeResponse(), 0);
  InstallSystemResponseSolver(nullptr);
  EXPECT_TRUE(Messages().empty());
  for (int32_t j = 1; j < kTimeCurvePoints; j += 11)
    ASSERT_NEAR(SystemTimeCurve(0)[j], RcStep(PointTime(j, 2), 1e-3), 0.01) << j;
  EXPECT_EQ(TimeRingIndices.system_fft, 1);
  EXPECT_EQ(TimeStoreCounts[kTimeStoreFft], 1);
}

// ---- The listening geometry around the solve --------------------------------------------------
// What the installed steps were asked for, in order: 'P' the baffle check, 'F' the frequency
// table, 'D' the divide, 'M' the multiply; the divide moves the microphone point as the real
// one does.
std::string g_steps;
int32_t g_baffle_result = 0;
CadResolveHooks RecordingHooks() {
  CadResolveHooks h;
  h.prepare_baffle_edges = [] {
    g_steps += 'P';
    return g_baffle_result;
  };
  h.fill_diffraction_frequencies = [] { g_steps += 'F'; };
  h.apply_listening_geometry = [](int32_t divide) {
    g_steps += divide == 1 ? 'D' : 'M';
    BaffleRecord->points[4] = {1.0f, 2.0f, 3.0f, 0};
  };
  return h;
}
ComplexPair UnitFactor(float, int32_t, int32_t) {
  return {1.0f, 0.0f};
}
ComplexPair UnitDiffraction(int32_t, int32_t, int32_t) {
  return {1.0f, 0.0f};
}

// Modes 2 and 4 divide before the solve and multiply back after it, also when the solve fails,
// with the microphone point put back; a refused baffle ends the run (as a failure) before
// anything changes;
// mode 5 (the diffraction alone) checks the baffle and fills its frequencies but divides
// nothing; the other modes leave the geometry alone.
TEST_F(TimeTest, OffAxisModesWrapTheSolveInTheListeningGeometry) {
  struct Case {
    const char* name;
    int32_t mode;
    int32_t baffle;
    bool factors;
    int32_t result;
    const char* steps;
    bool curve;
  };
  const Case cases[] = {
      {"mode 2 solved", kPlotOffAxisDiffraction, 0, true, 0, "PFDM", true},
      {"mode 4 solved", kPlotOffAxisFiltered, 0, true, 0, "PFDM", true},
      {"mode 2, solve refused", kPlotOffAxisDiffraction, 0, false, 1, "PFDM", false},
      {"mode 4, baffle refused", kPlotOffAxisFiltered, 1, true, 1, "P", false},
      {"mode 5", kPlotOffAxisDiffractionOnly, 0, true, 0, "PF", true},
      {"mode 1", kPlotHorizontalMeasured, 0, true, 0, "", true},
  };
  const CadResolveHooks saved_hooks = InstalledCadResolveHooks();
  const DriverPathFactorHooks saved_factors = InstalledDriverPathFactorHooks();
  InstallCadResolveHooks(RecordingHooks());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    ResetTimeCurveState();
    PlaceRcLowPass(10.0f, 100.0f);
    SystemDriverSlots.driver_kinds[0] = 1;
    plat::ClearMessageBoxRecord();
    InstallDriverPathFactorHooks(c.factors ? DriverPathFactorHooks{UnitFactor, UnitDiffraction}
                                           : DriverPathFactorHooks{});
    ResponsePlotMode = c.mode;
    g_steps.clear();
    g_baffle_result = c.baffle;
    BaffleRecord->points[4] = {7.0f, 8.0f, 9.0f, 1};
    CadTimeCurve(0)[5] = 0.25f;
    EXPECT_EQ(RunCadTimeResponse(), c.result);
    EXPECT_EQ(g_steps, c.steps);
    if (std::string(c.steps).find('D') != std::string::npos) {
      EXPECT_EQ(BaffleRecord->points[4].x, 7.0f);
      EXPECT_EQ(BaffleRecord->points[4].z, 9.0f);
    }
    EXPECT_EQ(TimeRingIndices.cad_fft, c.curve ? 1 : 0);
    if (!c.curve) {
      EXPECT_EQ(CadTimeCurve(0)[5], 0.25f);
    }
  }
  InstallCadResolveHooks(saved_hooks);
  InstallDriverPathFactorHooks(saved_factors);
}

}  // namespace
}  // namespace kv::time_test
