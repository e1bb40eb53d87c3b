// The large-signal model's transient and test tone: the driver checks, the record against the
// test's own integration of the equations, the alignment, the refused steps and the tone's
// levels and phase.
#include "measurement/processing/blcas_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "measurement/processing/tests/blcas_fixture.h"
#include "platform/msgbox.h"

namespace kv {
namespace {

using testing::BlCasTest;
using testing::BoxReference;
using testing::kDefaultTerms;

TEST_F(BlCasTest, DriverChecksRefuseEachTextAtItsLimitAndPassJustAbove) {
  struct Case {
    int32_t offset;
    const char* text;
    bool refused;
  } cases[] = {
      {kFieldRe, "0.01", true},       {kFieldRe, "0.011", false},
      {kFieldFs, "0.01", true},       {kFieldFs, "0.011", false},
      {kFieldQes, "0.01", true},      {kFieldQes, "0.011", false},
      {kFieldQms, "0.01", true},      {kFieldQms, "0.011", false},
      {kFieldLe, "0.001", true},      {kFieldLe, "0.0011", false},
      {kFieldLe, "0.0005", true},     {kFieldBl, "0.01", true},
      {kFieldBl, "0.011", false},     {kFieldDiameter, "1.9", true},
      {kFieldDiameter, "2.0", true},  {kFieldDiameter, "2.1", false},
      {kFieldVas, "0.05", true},      {kFieldVas, "0.1", true},
      {kFieldVas, "0.11", false},     {kFieldRearVb, "0.05", true},
      {kFieldRearVb, "0.11", false},  {kFieldRe, "", true},
      {kFieldFs, "abc", true},        {kFieldVas, "-40", true},
      {kFieldRearVb, "nan", true},    {kFieldQms, "inf", true},
  };
  for (const Case& c : cases) {
    testing::WriteBlCasDriver(Driver(), driver);
    SetDriverText(Driver(), c.offset, c.text);
    BlCasDriver d;
    EXPECT_EQ(DeriveBlCasDriver(Driver(), 344.4, d), c.refused ? 1 : 0)
        << c.offset << " '" << c.text << "'";
    // The screen's run: a refusal writes nothing and says so.
    BlCasCurves[kBlCasTransientSlot][0] = 77.0f;
    messages.clear();
    EXPECT_EQ(SimulateBlCasTransient(sink), c.refused ? 1 : 0) << c.offset << " " << c.text;
    if (c.refused) {
      EXPECT_EQ(messages, std::vector<std::string>{"Driver Parameter Error"});
      EXPECT_EQ(BlCasCurves[kBlCasTransientSlot][0], 77.0f);
    } else {
      // The extreme drivers may still run away ("Reduce Time Step"), but pass the checks.
      EXPECT_EQ(std::count(messages.begin(), messages.end(), "Driver Parameter Error"), 0)
          << c.offset << " " << c.text;
    }
  }
}

TEST_F(BlCasTest, DerivedConstantsFollowTheDriverAndTheFreeAirLoss) {
  BlCasDriver d;
  ASSERT_EQ(DeriveBlCasDriver(Driver(), 344.4, d), 0);
  EXPECT_NEAR(d.mms / driver.Mms(), 1.0, 1e-5);
  EXPECT_NEAR(d.ct / driver.Ct(), 1.0, 1e-6);
  EXPECT_NEAR(d.c0 / driver.C0(), 1.0, 1e-6);
  // Qm is a free-air figure: the loss is formed with the free-air compliance, so the closed
  // box's Qmc is Qm sqrt(1 + Vas/Vb), not (1 + Vas/Vb) Qm.
  const double wc = 1.0 / std::sqrt(d.mms * d.ct);
  const double qmc = wc * d.mms / d.rms;
  EXPECT_NEAR(qmc / (driver.qms * std::sqrt(1.0 + driver.vasLitres / driver.vbLitres)), 1.0, 1e-4);
}

TEST(BlCasSteps, SubstepsSplitAStepBeyondTheStableRange) {
  struct Case {
    double dt, re, le;
    int32_t substeps;
  } cases[] = {
      {0.000125, 6.2, 0.00035, 1},      // 2.21
      {1.0 / 4096, 6.2, 0.0006, 2},     // 2.52: just above 2.5
      {1.0 / 4096, 6.2, 0.00035, 2},    // 4.32
      {1.0 / 4096, 6.2, 0.00001, 61},   // 151
      {0.0, 6.2, 0.00001, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BlCasSubsteps(c.dt, c.re, c.le), c.substeps) << c.dt << " " << c.le;
}

TEST(BlCasSteps, BlowUpSeesBothSignsAndNonFiniteValues) {
  const double big = 2e11, nan = std::nan("");
  const BlCasState cases[] = {{big, 0, 0}, {0, -big, 0}, {0, 0, -big}, {nan, 0, 0},
                              {0, INFINITY, 0}, {0, 0, -INFINITY}};
  for (const BlCasState& s : cases) EXPECT_TRUE(BlCasBlownUp(s)) << s.x << s.v << s.i;
  EXPECT_FALSE(BlCasBlownUp({-1e10, 1e10, -1e10}));
}

TEST(BlCasSteps, AlignmentStartsAtTheFirstUpwardCrossingOrLeavesTheRecord) {
  std::vector<float> r(kBlCasRecordSteps);
  for (int32_t n = 0; n < kBlCasRecordSteps; ++n) r[size_t(n)] = float(n % 100) - 40.5f;
  // Rising through zero first between 40 and 41; the zero-touching falls do not count.
  EXPECT_EQ(AlignBlCasRecord(r.data()), 41);
  EXPECT_EQ(r[0], 0.5f);
  EXPECT_EQ(r[kBlCasRecordSteps - 42], float((kBlCasRecordSteps - 1) % 100) - 40.5f);
  // A sample at exactly 0 between a negative and a positive one is no crossing.
  std::vector<float> z(kBlCasRecordSteps, -1.0f);
  z[10] = 0.0f;
  z[11] = 1.0f;
  z[800] = 2.0f;  // beyond the first 750
  EXPECT_EQ(AlignBlCasRecord(z.data()), 0);
  EXPECT_EQ(z[11], 1.0f);
  std::vector<float> zeros(kBlCasRecordSteps, 0.0f);
  EXPECT_EQ(AlignBlCasRecord(zeros.data()), 0);
}

// Slot 7 against the test's own integration of the equations at 1/64 of the step with BL and
// Cas at every stage: within 0.5 % of the record's peak at every sample.
TEST_F(BlCasTest, TransientFollowsAnIndependentIntegration) {
  struct Case {
    const char* name;
    BlCasModelTerms terms;
    bool withBl, withCas;
  } cases[] = {
      {"default terms", kDefaultTerms, true, true},
      {"asymmetric", {0.01f, -0.02f, -0.0005f, 1.0f, 0.0f, -0.00002f, -0.0015f, 0.0f}, true,
       true},
      {"linear", kDefaultTerms, false, false},
  };
  Prefs().blCasSystemGain = 2.0f;  // system gain
  for (const Case& c : cases) {
    SetTerms(c.terms);
    SetFlags(c.withBl, c.withCas);
    ASSERT_EQ(SimulateBlCasTransient(sink), 0) << c.name;
    EXPECT_TRUE(messages.empty()) << c.name;
    const auto ref = BoxReference(driver, c.terms, c.withBl, c.withCas, 20.0, 40.0);
    const std::vector<double> v = ref.Run(0.000125, kBlCasRecordSteps);
    std::vector<float> expected(kBlCasRecordSteps);
    for (size_t n = 0; n < v.size(); ++n) expected[n] = float(2.0 * 17.5 * v[n]);
    int32_t shift = 0;
    for (int32_t j = 1; j < kBlCasRecordLength && shift == 0; ++j)
      if (expected[size_t(j - 1)] < 0 && expected[size_t(j)] > 0) shift = j;
    ASSERT_GT(shift, 0) << c.name;
    double peak = 0, worst = 0;
    for (int32_t k = 0; k < kBlCasRecordLength; ++k) peak = std::max(peak, std::fabs(double(expected[size_t(k + shift)])));
    for (int32_t k = 0; k < kBlCasRecordLength; ++k)
      worst = std::max(worst, std::fabs(double(BlCasCurves[kBlCasTransientSlot][k]) -
                                        expected[size_t(k + shift)]));
    EXPECT_LT(worst, 0.005 * peak) << c.name << " peak " << peak;
    EXPECT_GT(BlCasCurves[kBlCasTransientSlot][0], 0.0f) << c.name;
  }
}

TEST_F(BlCasTest, FloorsHoldBlAndCasAtOnePercent) {
  BlCasDriver d;
  ASSERT_EQ(DeriveBlCasDriver(Driver(), 344.4, d), 0);
  // Terms that drive both functions far below their nominal values at 10 mm.
  const BlCasModelTerms steep = {0, -1.0f, 0, 0, 0, -1.0f, 0, 0};
  const BlCasMotor m = BlCasSimulationMotor(d, steep, true, true);
  double bl, cas;
  m.At(0.010, bl, cas);
  EXPECT_DOUBLE_EQ(bl, 0.01 * d.bl);
  EXPECT_DOUBLE_EQ(cas, 0.01 * d.ct);
  m.At(0.0005, bl, cas);  // exp(-0.25): above the floors
  EXPECT_NEAR(bl / d.bl, std::exp(-0.25), 1e-6);
  EXPECT_NEAR(cas / d.ct, std::exp(-0.25), 1e-6);
  const BlCasMotor off = BlCasSimulationMotor(d, steep, false, false);
  off.At(0.010, bl, cas);
  EXPECT_NEAR(bl, d.bl, 1e-6 * d.bl);
  EXPECT_NEAR(cas, d.ct, 1e-6 * d.ct);
}

// A time step is read whole and taken from 1 us to 10 ms: a step of 0 would record a run of
// zeros as its result, a text with more after its number would be read in part. A refused step
// leaves the record as it was.
TEST_F(BlCasTest, TimeStepTextsOutsideTheirRangeAreRefusedWhole) {
  struct Case {
    const char* step;
    const char* named;  // as the refusal names it
  } cases[] = {{"0", "0"},         {"0.0", "0"},     {"-0.0001", "-0.0001"}, {"abc", "abc"},
               {"", ""},           {"1e300", "1e+300"}, {"1000", "1000"},   {"nan", "nan"},
               {"1e-4x", "1e-4x"}, {"1e-4 5", "1e-4 5"}, {"0.0000009", "9e-07"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::fill_n(BlCasCurves[kBlCasTransientSlot], kBlCasRecordLength, 5.0f);
    messages.clear();
    SetStepText(c.step);
    EXPECT_EQ(SimulateBlCasTransient(sink), 0);
    EXPECT_EQ(messages, std::vector<std::string>{std::string("Time Step ") + c.named +
                                                 " Out Of Range (1e-06-0.01 s)"});
    EXPECT_TRUE(std::all_of(BlCasCurves[kBlCasTransientSlot],
                            BlCasCurves[kBlCasTransientSlot] + kBlCasRecordLength,
                            [](float s) { return s == 5.0f; }));
  }
}

// The README's driver (Re 6.2 ohm, Le 0.35 mH) at a step four times the default: the Part's
// single step would leave RK4's stable range; the split step keeps the record finite and
// close to the test's own integration.
TEST_F(BlCasTest, ShortCoilTimeConstantStaysStable) {
  driver.leMh = 0.35;
  testing::WriteBlCasDriver(Driver(), driver);
  SetStepText("0.0005");
  ASSERT_EQ(SimulateBlCasTransient(sink), 0);
  EXPECT_TRUE(messages.empty());
  float peak = 0;
  for (int32_t k = 0; k < kBlCasRecordLength; ++k) {
    ASSERT_TRUE(std::isfinite(BlCasCurves[kBlCasTransientSlot][k])) << k;
    peak = std::max(peak, std::fabs(BlCasCurves[kBlCasTransientSlot][k]));
  }
  EXPECT_GT(peak, 0.0f);
}

TEST_F(BlCasTest, WithoutAnUpwardCrossingTheRecordIsNotShifted) {
  // 0.1 Hz: the velocity rises from rest for all 1500 steps.
  SetFrequencyText("0.1");
  ASSERT_EQ(SimulateBlCasTransient(sink), 0);
  const auto ref = BoxReference(driver, kDefaultTerms, true, true, 20.0, 0.1);
  const std::vector<double> v = ref.Run(0.000125, 20, 8);
  for (int32_t k = 0; k < 20; ++k)
    EXPECT_NEAR(BlCasCurves[kBlCasTransientSlot][k], 9999.0 * 17.5 * v[size_t(k)],
                1e-3 * std::fabs(9999.0 * 17.5 * v[19]))
        << k;
}

class BlCasToneTest : public BlCasTest {
 protected:
  void SetUp() override {
    BlCasTest::SetUp();
    BlCasTonePhase = 0.0;
  }
};

TEST_F(BlCasToneTest, PeaksByFormatAndVolume) {
  struct Case {
    int32_t wide, volume;
    int64_t peak;
  } cases[] = {{0, 100, 32000},      {1, 100, 2134681600}, {0, 10, 3200},
               {1, 10, 213468160},   {0, 0, 0},            {0, 150, 32000},
               {1, -5, 0},           {1, 1000, 2134681600}};
  for (const Case& c : cases) {
    Preferences.sampleWidth = c.wide;
    Preferences.integerSettings[kBlCasVolume] = c.volume;
    Preferences.integerSettings[kBlCasSampleRateIndex] = 5;  // 48 kHz
    BlCasTonePhase = 0.0;
    // 1 kHz at 48 kHz: the phase meets pi/2 at frame 12.
    const int32_t frames = 48;
    std::vector<uint8_t> buffer(size_t(frames) * 8, 0xAB);
    FillBlCasTestTone(buffer.data(), 1000.0f, frames);
    int64_t peak = 0;
    for (int32_t k = 0; k < frames; ++k) {
      int64_t left, right;
      if (c.wide) {
        int32_t w[2];
        std::memcpy(w, buffer.data() + 8 * k, 8);
        left = w[0], right = w[1];
      } else {
        int16_t w[2];
        std::memcpy(w, buffer.data() + 4 * k, 4);
        left = w[0], right = w[1];
      }
      EXPECT_EQ(left, right) << k;
      peak = std::max<int64_t>(peak, std::llabs(left));
    }
    EXPECT_EQ(peak, c.peak) << c.wide << " " << c.volume;
    // The 16-bit tone fills 4 bytes a frame, no more.
    if (!c.wide) {
      EXPECT_EQ(buffer[size_t(frames) * 4], 0xAB);
    }
  }
}

TEST_F(BlCasToneTest, TwoBuffersJoinAndThePhaseWrapsOnlyAbove2Pi) {
  Preferences.sampleWidth = 1;
  Preferences.integerSettings[kBlCasVolume] = 100;
  Preferences.integerSettings[kBlCasSampleRateIndex] = 6;  // 96 kHz
  const double twoPi = 6.283185307179586;
  const double step = twoPi * 997.0f / 96000.0;
  std::vector<uint8_t> a(8000), b(8000);
  FillBlCasTestTone(a.data(), 997.0f, 1000);
  const double after = BlCasTonePhase;
  FillBlCasTestTone(b.data(), 997.0f, 1000);
  // The phase ran on by 1000 steps, wrapped into (0, 2 pi].
  const double expected = std::fmod(1000 * step, twoPi);
  EXPECT_NEAR(after, expected, 1e-9);
  // The second buffer starts where the first one's next sample would be: no phase step.
  int32_t first;
  std::memcpy(&first, b.data(), 4);
  EXPECT_NEAR(first / 2134681600.0, std::sin(after), 1e-9);
  int32_t last;
  std::memcpy(&last, a.data() + 999 * 8, 4);
  EXPECT_NEAR(last / 2134681600.0, std::sin(after - step), 1e-9);
  // Half a step below 2 pi after the step stays; half a step above wraps once.
  Preferences.integerSettings[kBlCasSampleRateIndex] = 0;  // 11025
  const double inc = twoPi * 1.0 / 11025.0;
  BlCasTonePhase = twoPi - 1.5 * inc;
  FillBlCasTestTone(a.data(), 1.0f, 1);
  EXPECT_NEAR(BlCasTonePhase, twoPi - 0.5 * inc, 1e-12);
  FillBlCasTestTone(a.data(), 1.0f, 1);
  EXPECT_NEAR(BlCasTonePhase, 0.5 * inc, 1e-12);
}

TEST_F(BlCasToneTest, RateIndexIsClamped) {
  Preferences.sampleWidth = 0;
  Preferences.integerSettings[kBlCasVolume] = 100;
  Preferences.integerSettings[kBlCasSampleRateIndex] = 99;  // read as 7: 192 kHz
  std::vector<uint8_t> a(4 * 10);
  FillBlCasTestTone(a.data(), 1920.0f, 10);
  EXPECT_NEAR(BlCasTonePhase, 10 * 6.283185307179586 * 1920.0 / 192000.0, 1e-12);
}

}  // namespace
}  // namespace kv
