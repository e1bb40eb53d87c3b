// Thiele-Small parameters of a synthetic driver against its textbook values:
// the free-air analysis, the voice-coil start values (with the real and
// imaginary parts of Z - Re), the motional circuit, and the test-box,
// added-mass and filled-box methods, with the refusals that keep non-physical
// values out of the driver record.
#include "measurement/processing/ts_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "measurement/processing/tests/ts_driver_fixture.h"
#include "numerics/constants.h"

namespace kv::testing {
namespace {

class TsAnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTsGrid(20.0, 20000.0, grid);
    driver = ReferenceDriver(grid);
    FillTsCurve(driver, grid, freeAir);
  }
  float grid[kGridPoints];
  TsDriver driver;
  TsCurve freeAir;
};

void ExpectWithin(double value, double truth, double fraction, const char* what) {
  EXPECT_NEAR(value, truth, std::abs(truth) * fraction) << what;
}

TEST_F(TsAnalysisTest, FreeAirFindsFsExactlyAndTheQValuesWithinTheGridStep) {
  const TsFreeAir fa = AnalyseTsFreeAir(freeAir, grid, driver.re);
  ASSERT_EQ(fa.reached, 4);
  EXPECT_EQ(fa.fs, double(grid[NearestGridPoint(grid, 45.0)]));
  ExpectWithin(fa.zs, driver.re * (1.0 + driver.qms / driver.qes), 0.01, "Zs");
  ExpectWithin(fa.qm, driver.qms, 0.03, "Qms");
  ExpectWithin(fa.qe, driver.qes, 0.03, "Qes");
  ExpectWithin(fa.qt, driver.qms * driver.qes / (driver.qms + driver.qes), 0.03, "Qts");
}

TEST_F(TsAnalysisTest, FreeAirEndsWhereThePartSays) {
  // Re missing: refused (the page's message).
  EXPECT_EQ(AnalyseTsFreeAir(freeAir, grid, 0.0).reached, 0);
  // Zs <= Re: the half-power points are the resonance itself; Fs and Zs only.
  EXPECT_EQ(AnalyseTsFreeAir(freeAir, grid, 100.0).reached, 1);
  // A phase that never falls through zero: r = 749, no upper point.
  TsCurve flat = freeAir;
  for (TsPoint& p : flat) p.phase = 10.0f;
  const TsFreeAir fa = AnalyseTsFreeAir(flat, grid, driver.re);
  EXPECT_EQ(fa.resonance.index, kGridPoints - 1);
  EXPECT_EQ(fa.reached, 1);
}

TEST_F(TsAnalysisTest, StartValuesUseTheTruePartsOfZMinusRe) {
  const TsVoiceCoilStart s = VoiceCoilStartValues(freeAir, grid, driver.re, 5000.0, 10000.0);
  ASSERT_EQ(s.status, TsStartStatus::Done);
  // An independent computation for this driver: Kr 0.01201, Xr 0.6199, Xi 0.7902,
  // Ki 0.00312; against the model's own coefficients 2 % and (Ki) 15 %.
  ExpectWithin(s.kr, driver.kr, 0.02, "Kr");
  ExpectWithin(s.xr, driver.xr, 0.02, "Xr");
  ExpectWithin(s.xi, driver.xi, 0.02, "Xi");
  ExpectWithin(s.ki, driver.ki, 0.15, "Ki");
  EXPECT_NEAR(s.kr, 0.01201, 0.0001);
  EXPECT_NEAR(s.xr, 0.6199, 0.001);
  EXPECT_NEAR(s.xi, 0.7902, 0.001);
  EXPECT_NEAR(s.ki, 0.00312, 0.0001);
}

TEST_F(TsAnalysisTest, StartValuesRefuseBadRangesAndCurves) {
  struct Case {
    const char* name;
    double re, fl, fh;
    bool fallingCurve, negativePhase;
    TsStartStatus status;
  } cases[] = {
      {"Fh above the grid", 6.0, 5000, 30000, false, false, TsStartStatus::Range},
      {"Fl and Fh on one grid point", 6.0, 5000, 5001, false, false, TsStartStatus::Range},
      {"Re above |Z|", 60.0, 5000, 10000, false, false, TsStartStatus::NotRising},
      {"curve falling", 6.0, 5000, 10000, true, false, TsStartStatus::NotRising},
      {"phase negative", 6.0, 5000, 10000, false, true, TsStartStatus::PhaseNegative},
  };
  for (const Case& c : cases) {
    TsCurve curve = freeAir;
    if (c.fallingCurve)
      for (int32_t i = 0; i < kGridPoints; ++i) curve[size_t(i)].magnitude = 100.0f - 0.1f * i;
    if (c.negativePhase)
      for (TsPoint& p : curve) p.phase = -std::abs(p.phase);
    const TsVoiceCoilStart s = VoiceCoilStartValues(curve, grid, c.re, c.fl, c.fh);
    EXPECT_EQ(s.status, c.status) << c.name;
    if (c.status == TsStartStatus::Range) {
      EXPECT_TRUE(std::isfinite(s.kr) && s.kr == 0.0 && s.xr == 0.0) << c.name;
    }
  }
}

TEST_F(TsAnalysisTest, MotionalCircuitIsTheClosedForm) {
  const TsMotionalCircuit m = MotionalCircuit(45.0, 6.0, 3.2, 0.48);
  ASSERT_TRUE(m.valid);
  const double t = 1.0 / (kv::kExactTwoPi * 45.0);
  EXPECT_DOUBLE_EQ(m.cp, t * 0.48 / 6.0);
  EXPECT_DOUBLE_EQ(m.lp, t * 6.0 / 0.48);
  EXPECT_DOUBLE_EQ(m.rp, 6.0 * 3.2 / 0.48);
  EXPECT_FALSE(MotionalCircuit(45.0, 6.0, 0.0, 0.48).valid);
}

TEST_F(TsAnalysisTest, DeltaVRecoversVasFromATwentyLitreBox) {
  const TsDriver boxed = driver.InBox(driver.vas / 20.0);
  TsCurve box;
  FillTsCurve(boxed, grid, box);
  const TsFreeAir fa = AnalyseTsFreeAir(freeAir, grid, driver.re);
  const TsCurveQ b = AnalyseTsBoxCurve(box, grid, driver.re);
  ASSERT_EQ(b.reached, 3);
  // Fsb = Fs sqrt 3 and Qeb = Qes sqrt 3, to the grid.
  ExpectWithin(b.resonance.f, driver.fs * std::sqrt(3.0), 0.01, "Fsb");
  // Qeb carries the half-power quantisation of the box curve (up to a step
  // each side of a band that is wider in steps than the free-air one).
  ExpectWithin(b.qe, driver.qes * std::sqrt(3.0), 0.06, "Qeb");
  const TsMethodResult r =
      TsDeltaV(fa, b, 20.0, driver.re, driver.DiameterCm(), driver.c, freeAir, grid);
  ASSERT_EQ(r.reached, kTsRms);
  ExpectWithin(r.vas, driver.vas, 0.08, "Vas");
  ExpectWithin(r.bl, driver.Bl(), 0.05, "BL");
  EXPECT_NEAR(r.spl, 112.2 + 10.0 * std::log10(driver.Eta0()), 0.3);
  // Rms of the box system is the driver's own, 2 pi Fs Mms / Qms: the box's
  // compliance in series with the driver's, Vb Vas / (Vb + Vas).
  ExpectWithin(r.rms, 2.0 * M_PI * driver.fs * driver.mms / driver.qms, 0.10, "Rms");
}

TEST_F(TsAnalysisTest, DeltaMRecoversMmsAndVas) {
  // A test mass that puts Fsb = Fs / sqrt(1 + M / Mms) on a grid point.
  const int32_t r = NearestGridPoint(grid, driver.fs / std::sqrt(1.0 + 0.020 / driver.mms));
  const double m = driver.mms * (std::pow(driver.fs / grid[r], 2) - 1.0);
  TsCurve loaded;
  FillTsCurve(driver.WithMass(m), grid, loaded);
  const TsFreeAir fa = AnalyseTsFreeAir(freeAir, grid, driver.re);
  const TsResonance fsb = FindTsResonance(loaded, grid);
  EXPECT_EQ(fsb.index, r);
  const TsMethodResult out =
      TsDeltaM(fa, fsb.f, m, driver.re, driver.DiameterCm(), driver.c, freeAir, grid);
  ASSERT_EQ(out.reached, kTsLe);
  ExpectWithin(out.mms, driver.mms, 0.02, "Mms");
  ExpectWithin(out.vas, driver.vas, 0.03, "Vas");
  ExpectWithin(out.bl, driver.Bl(), 0.05, "BL");
  EXPECT_NEAR(out.spl, 112.2 + 10.0 * std::log10(driver.Eta0()), 0.3);
  // A mass that does not lower the resonance ends the method.
  EXPECT_EQ(TsDeltaM(fa, fa.fs * 1.1, m, driver.re, 15.0, 344.0, freeAir, grid).reached, 0);
}

TEST_F(TsAnalysisTest, DeltaMRefusesANegativeMassAndWritesNoNonFiniteValue) {
  const double m = 0.020;
  TsCurve loaded;
  FillTsCurve(driver.WithMass(m), grid, loaded);
  const TsFreeAir fa = AnalyseTsFreeAir(freeAir, grid, driver.re);
  const double fsb = FindTsResonance(loaded, grid).f;
  ASSERT_LT(fsb, fa.fs);
  // A negative mass gives Mms = M / ((Fs / Fsb)^2 - 1) < 0: refused whole.
  const TsMethodResult negative =
      TsDeltaM(fa, fsb, -m, driver.re, driver.DiameterCm(), driver.c, freeAir, grid);
  EXPECT_TRUE(negative.refused);
  EXPECT_EQ(negative.reached, 0);
  // A free-air Qe below 0 (Zs under Re) makes BL = sqrt(2 pi Fs Re Mms / Qe) no number: the
  // method stops after Mms and Vas, both finite and positive.
  TsFreeAir badQe = fa;
  badQe.qe = -fa.qe;
  const TsMethodResult r =
      TsDeltaM(badQe, fsb, m, driver.re, driver.DiameterCm(), driver.c, freeAir, grid);
  EXPECT_FALSE(r.refused);
  EXPECT_EQ(r.reached, kTsSecondValue);
  EXPECT_TRUE(std::isfinite(r.vas) && r.vas > 0.0);
  EXPECT_TRUE(std::isfinite(r.mms) && r.mms > 0.0);
}

TEST_F(TsAnalysisTest, DeltaVRefusesABoxCurveThatGivesNoCompliance) {
  const TsFreeAir fa = AnalyseTsFreeAir(freeAir, grid, driver.re);
  // The free-air curve measured again as the "box": Vas about 0.
  const TsCurveQ same = AnalyseTsBoxCurve(freeAir, grid, driver.re);
  TsCurve lower;
  FillTsCurve(driver.WithMass(0.01), grid, lower);
  for (const TsCurveQ& b : {same, AnalyseTsBoxCurve(lower, grid, driver.re)}) {
    const TsMethodResult r = TsDeltaV(fa, b, 20.0, driver.re, 15.0, 344.0, freeAir, grid);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.reached, 0);
  }
}

TEST_F(TsAnalysisTest, CalculateQbRecoversTheBoxAbsorption) {
  const TsDriver boxed = driver.InBox(2.0);
  TsCurve box, filled;
  FillTsCurve(boxed, grid, box);
  FillTsCurve(boxed.WithBoxLoss(5.0), grid, filled);
  const TsFreeAir fa = AnalyseTsFreeAir(freeAir, grid, driver.re);
  const TsQbResult q = TsCalculateQb(fa, AnalyseTsBoxCurve(box, grid, driver.re),
                                     AnalyseTsBoxCurve(filled, grid, driver.re));
  ASSERT_TRUE(q.computed);
  ExpectWithin(q.qb, 5.0, 0.10, "Qb");
  // The same curve twice: Qmc = Qmf, the warning and no Qb.
  const TsCurveQ b = AnalyseTsBoxCurve(box, grid, driver.re);
  const TsQbResult equal = TsCalculateQb(fa, b, b);
  EXPECT_TRUE(equal.filledGreater);
  EXPECT_FALSE(equal.computed);
}

}  // namespace
}  // namespace kv::testing
