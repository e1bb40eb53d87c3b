// The level from the measured phase of the synthetic driver against its
// closed-form level, the phase-to-level integral on a known minimum-phase
// pair, and the tail-slope and gain/angle evaluations with their error
// curves, run records and ranges.
#include "dsp/solver/phase_fits.h"

#include <algorithm>
#include <complex>
#include <vector>
#include <cmath>
#include <cstring>

#include "dsp/solver/phase_extraction.h"
#include "dsp/solver/tests/phase_fit_fixture.h"
#include "numerics/minimum_phase.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "store/optimizer_state.h"

namespace kv {
namespace {

namespace phase_fits_test {

// The driver's tail texts as "New" leaves them, efficiency 90 dB.
void SetTails(const char* hpStop, const char* hpSlope, const char* lpStart, const char* lpSlope) {
  DriverRecord& d = *CurrentDriverRecord;
  CopyFieldText(d.transfer_function_texts[3], hpStop);
  CopyFieldText(d.transfer_function_texts[2], hpSlope);
  CopyFieldText(d.transfer_function_texts[1], lpStart);
  CopyFieldText(d.transfer_function_texts[0], lpSlope);
  CopyFieldText(d.parameters.efficiency, "90.0");
}

}  // namespace phase_fits_test

class PhaseFits : public PhaseFitTest {
 protected:
  void SetUp() override {
    PhaseFitTest::SetUp();
    phase_fits_test::SetTails("40.00", "12.0", "2000.0", "12.0");
    ReadMinimumPhaseIndexes();
    ASSERT_EQ(ExtractMeasuredAmplitudePhase(nullptr, kPhaseFitPlace, float(kPhaseFitDelayMs)), 0);
  }
};

TEST_F(PhaseFits, LevelFromTheMeasuredPhaseFollowsTheDriversLevel) {
  // The tails at the driver's own corners and roll-offs.
  phase_fits_test::SetTails("100.0", "12.0", "3000.0", "12.0");
  ASSERT_EQ(ComputeHilbertBodeDriverSpl(0), 0);
  std::strcpy(MinimumPhaseScreen.gainText, "0.0");
  std::strcpy(MinimumPhaseScreen.angleText, "180.0");
  ASSERT_EQ(ComputeSplFromSelectedPhase(), 0);
  // Curve 12 less the closed-form level, from 200 Hz to 5.5 kHz: a constant.
  std::vector<double> diff;
  for (int32_t j = 1; j < kGridPoints; ++j) {
    if (FrequencyGrid[j] < 200.0f || FrequencyGrid[j] > 5500.0f) continue;
    const double f = PointFrequency(j);
    diff.push_back(TransferFunctionCurves[12][j] - 20.0 * std::log10(std::abs(PhaseFitDriver(f))));
  }
  ASSERT_GT(diff.size(), 300u);
  const auto [lo, hi] = std::minmax_element(diff.begin(), diff.end());
  const double mid = 0.5 * (*lo + *hi);
  EXPECT_LE(*hi - mid, 0.5) << "spread " << *hi - *lo;
  // Row 1 holds the same level at its grid points.
  EXPECT_EQ(HbtWorkGrid.Row(1)[80 + 300], TransferFunctionCurves[12][300]);
  // Without the angle the 40 log10 f term of the 12 dB/oct high-pass tilts it.
  std::strcpy(MinimumPhaseScreen.angleText, "0.0");
  ASSERT_EQ(ComputeSplFromSelectedPhase(), 0);
  const int32_t a = MinimumPhaseGridIndex(200.0f), b = MinimumPhaseGridIndex(5500.0f);
  const double tilt = (TransferFunctionCurves[12][b] - TransferFunctionCurves[12][a]) -
                      20.0 * std::log10(std::abs(PhaseFitDriver(FrequencyGrid[b])) /
                                        std::abs(PhaseFitDriver(FrequencyGrid[a])));
  EXPECT_GT(std::fabs(tilt), 10.0);
}

// The IHBT measure on an exact minimum phase: the lag of a 60 Hz second-order high-pass (with
// and without a 5 kHz second-order low-pass), analog, on every work-grid point, with a delay of
// tau added where the method takes the measured phase (100 Hz..8 kHz) and held at its ends
// beyond, as the composite joins the model there. The level from that phase, with the gain and
// angle fitted by least squares against the closed-form level over 200 Hz..4.5 kHz, misses
// least at tau = 0 and by more than ten times as much a sample either way: the measure and its
// integral put the minimum at the true delay (what moves a search off it is a model beyond the
// band that is not the driver's).
TEST_F(PhaseFits, TheLevelFromAnExactMinimumPhaseFitsBestAtTheTrueDelay) {
  PrepareMinimumPhaseWorkRows();
  const float* f = HbtWorkGrid.Row(0);
  const float* w = HbtWorkGrid.Row(4);
  const float* w2 = HbtWorkGrid.Row(5);
  const auto section = [](double hz, double f0, bool high) {
    const std::complex<double> s(0.0, hz / f0);
    const std::complex<double> d = s * s + s / 0.707 + 1.0;
    return high ? s * s / d : 1.0 / d;
  };
  int32_t from = 0, to = 0, b = 0, a = 0;
  for (int32_t k = 0; k < kHilbertBodePoints; ++k) {
    if (f[k] <= 200.0f) from = k;
    if (f[k] <= 4500.0f) to = k;
    if (f[k] <= 100.0f) b = k;
    if (f[k] <= 8000.0f) a = k;
  }
  for (bool lowPass : {false, true}) {
    SCOPED_TRACE(lowPass ? "with the low-pass" : "high-pass alone");
    const auto h = [&](double hz) {
      return section(hz, 60.0, true) * (lowPass ? section(hz, 5000.0, false) : 1.0);
    };
    const auto misfit = [&](double samples) {
      std::vector<double> theta(kHilbertBodePoints), turned(kHilbertBodePoints);
      for (int32_t k = 0; k < kHilbertBodePoints; ++k) {
        const double lag = -(std::arg(section(f[k], 60.0, true)) +
                             (lowPass ? std::arg(section(f[k], 5000.0, false)) : 0.0));
        theta[size_t(k)] = lag + w[std::clamp(k, b, a)] * samples / 48000.0;
        turned[size_t(k)] = theta[size_t(k)] + 1.0;
      }
      std::vector<float> at0(kHilbertBodePoints), at1(kHilbertBodePoints);
      LevelFromPhaseOnExtendedGrid(f, w, w2, theta.data(), 0.0, 12.0, at0.data());
      LevelFromPhaseOnExtendedGrid(f, w, w2, turned.data(), 0.0, 12.0, at1.data());
      // level = at0 + g + alpha (at1 - at0): g and alpha by least squares.
      double n = 0, sd = 0, sdd = 0, sy = 0, syd = 0;
      for (int32_t k = from; k < to; ++k) {
        const double y = 20.0 * std::log10(std::abs(h(f[k]))) - at0[size_t(k)];
        const double dk = at1[size_t(k)] - at0[size_t(k)];
        n += 1;
        sd += dk;
        sdd += dk * dk;
        sy += y;
        syd += y * dk;
      }
      const double det = n * sdd - sd * sd;
      const double g = (sy * sdd - syd * sd) / det, alpha = (n * syd - sd * sy) / det;
      double e = 0.0;
      for (int32_t k = from; k < to; ++k) {
        const double y = 20.0 * std::log10(std::abs(h(f[k]))) - at0[size_t(k)] - g -
                         alpha * (at1[size_t(k)] - at0[size_t(k)]);
        e += y * y;
      }
      return e;
    };
    const double atTruth = misfit(0.0);
    for (double samples : {-3.0, -2.0, -1.0, 1.0, 2.0, 3.0})
      EXPECT_GT(misfit(samples), 10.0 * atTruth) << samples << " samples, at 0: " << atTruth;
    EXPECT_LT(atTruth, 1.0);
  }
}

TEST_F(PhaseFits, PhaseToLevelOfAFirstOrderLagIsItsLevel) {
  // theta = atan(f / fc), lag of a first-order low-pass, whose level is
  // -10 log10(1 + (f/fc)^2): the integral gives it up to a constant, with
  // the high-pass slope's term 0.
  PrepareMinimumPhaseWorkRows();
  const float* f = HbtWorkGrid.Row(0);
  std::vector<double> theta(kHilbertBodePoints);
  const double fc = 1000.0;
  for (int32_t k = 0; k < kHilbertBodePoints; ++k) theta[size_t(k)] = std::atan(f[k] / fc);
  std::vector<float> level(kHilbertBodePoints);
  LevelFromPhaseOnExtendedGrid(f, HbtWorkGrid.Row(4), HbtWorkGrid.Row(5), theta.data(), 0.0, 0.0,
                               level.data());
  std::vector<double> diff;
  for (int32_t k = 200; k < 700; ++k)
    diff.push_back(level[size_t(k)] + 10.0 * std::log10(1.0 + (f[k] / fc) * (f[k] / fc)));
  const auto [lo, hi] = std::minmax_element(diff.begin(), diff.end());
  EXPECT_LT(*hi - *lo, 0.5);
  // A gain and a high-pass slope of 6 dB/oct add gain + 20 log10 f exactly.
  std::vector<float> raised(kHilbertBodePoints);
  LevelFromPhaseOnExtendedGrid(f, HbtWorkGrid.Row(4), HbtWorkGrid.Row(5), theta.data(), 3.0, 6.0,
                               raised.data());
  for (int32_t k = 0; k < kHilbertBodePoints; k += 101)
    EXPECT_NEAR(raised[size_t(k)] - level[size_t(k)], 3.0 + 20.0 * std::log10(f[k]), 1e-3);
}

TEST_F(PhaseFits, EvaluationsSumTheirSquaresOverTheirRanges) {
  OptimizerState& s = SharedOptimizerState();
  MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  st.runCounter = 3;
  std::fill_n(TransferFunctionCurves[36], kGridPoints, -1.0f);
  std::fill_n(TransferFunctionCurves[37], kGridPoints, -1.0f);
  s.x[0] = 12.0f;
  s.x[1] = 12.0f;
  s.count = 0;
  ASSERT_EQ(OptimizeFilterOrders(nullptr, 57, 0.015f), 0);
  double sum = 0.0, hiEnd = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double e = double{TransferFunctionCurves[10][i]} - TransferFunctionCurves[11][i];
    const bool in = i >= st.hpIdx && i < st.lpIdx;
    if (in) {
      sum += e * e;
      ASSERT_NEAR(TransferFunctionCurves[36][i], e * e, 1e-3 * (1.0 + e * e));
    } else {
      ASSERT_EQ(TransferFunctionCurves[36][i], -1.0f) << i;
    }
    if (i >= st.splitIdx && i < st.lpIdx) hiEnd += e * e;
  }
  EXPECT_NEAR(s.error, sum, 1e-4 * sum);
  // The split (4 kHz) above the LP start (2 kHz): no hi-end bins.
  EXPECT_EQ(st.hiEndError, 0.0f);
  EXPECT_EQ(hiEnd, 0.0);
  EXPECT_EQ(s.count, 1);
  const float* record = TransferFunctionCurves[16 + 3] + 759;
  EXPECT_EQ(record[0], 3.0f);
  EXPECT_EQ(record[1], 57.0f);
  EXPECT_EQ(record[2], s.error);
  EXPECT_EQ(record[3], 12.0f);
  EXPECT_EQ(record[4], 12.0f);
  EXPECT_EQ(record[5], 0.015f);
  // Curve 10 is curve 3 unwrapped at 180, from curve 1's first point.
  EXPECT_EQ(TransferFunctionCurves[3][0], TransferFunctionCurves[1][0]);

  // With the split below the LP start the hi-end error sums its bins.
  std::strcpy(st.splitText, "1000.0");
  ReadMinimumPhaseIndexes();
  ASSERT_EQ(OptimizeFilterOrders(nullptr, 57, 0.015f), 0);
  hiEnd = 0.0;
  for (int32_t i = st.splitIdx; i < st.lpIdx; ++i) {
    const double e = double{TransferFunctionCurves[10][i]} - TransferFunctionCurves[11][i];
    hiEnd += e * e;
  }
  EXPECT_GT(hiEnd, 0.0);
  EXPECT_NEAR(st.hiEndError, hiEnd, 1e-4 * hiEnd);

  // The gain/angle evaluation: texts to two decimals, curve 37 over From..To.
  ASSERT_EQ(ComputeHilbertBodeDriverSpl(0), 0);
  s.x[0] = 1.234f;
  s.x[1] = 179.996f;
  ASSERT_EQ(OptimizeGainAngle(nullptr, 55, 0.02f), 0);
  EXPECT_STREQ(st.gainText, "1.23");
  EXPECT_STREQ(st.angleText, "180.00");
  sum = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double e = double{TransferFunctionCurves[0][i]} - TransferFunctionCurves[12][i];
    if (i >= st.fromIdx && i < st.toIdx) {
      sum += e * e;
      ASSERT_NEAR(TransferFunctionCurves[37][i], e * e, 1e-3 * (1.0 + e * e));
    } else {
      ASSERT_EQ(TransferFunctionCurves[37][i], -1.0f);
    }
  }
  EXPECT_NEAR(s.error, sum, 1e-4 * sum);
  EXPECT_EQ(TransferFunctionCurves[16 + 3][759 + 3], 1.23f);
  EXPECT_EQ(TransferFunctionCurves[16 + 3][759 + 4], 180.0f);
}

// Phase a whole number of turns apart is the same phase: the measured phase unwrapped onto
// another turn (as a different start, delay or tail below the band may leave it) changes neither
// the tail-slope error nor its curve, and the model follows the measured phase onto its turn.
TEST_F(PhaseFits, TheSlopeErrorIsTheSameOnEveryTurnOfTheMeasuredPhase) {
  OptimizerState& s = SharedOptimizerState();
  float* measured = TransferFunctionCurves[kMpUnwrappedPhaseCurve];
  const std::vector<float> original(measured, measured + kGridPoints);
  const auto evaluate = [&s] {
    s.x[0] = 12.0f;
    s.x[1] = 12.0f;
    EXPECT_EQ(OptimizeFilterOrders(nullptr, 55, 0.0f), 0);
    return s.error;
  };
  const float error = evaluate();
  const std::vector<float> squares(TransferFunctionCurves[36], TransferFunctionCurves[36] + kGridPoints);
  ASSERT_GT(error, 0.0f);
  for (const double turns : {1.0, -1.0, 2.0, -3.0}) {
    SCOPED_TRACE(turns);
    for (int32_t i = 0; i < kGridPoints; ++i) measured[i] = float(original[size_t(i)] + 360.0 * turns);
    EXPECT_NEAR(evaluate(), error, 1e-3 * error);
    for (int32_t i = MinimumPhaseScreen.hpIdx; i < MinimumPhaseScreen.lpIdx; ++i)
      ASSERT_NEAR(TransferFunctionCurves[36][i], squares[size_t(i)], 1e-2 * (1.0 + squares[size_t(i)]))
          << i;
  }
  std::copy(original.begin(), original.end(), measured);
}

// 50 dB and below, and a text the efficiency's range refuses (read whole: "91.5abc" is no
// 91.5 dB, "1e300" no level at all).
TEST_F(PhaseFits, EfficiencyErrorStopsTheSlopeFitAtItsFirstEvaluation) {
  for (const char* efficiency : {"50.0", "91.5abc", "1e300", "nan"}) {
    SCOPED_TRACE(efficiency);
    CopyFieldText(CurrentDriverRecord->parameters.efficiency, efficiency);
    SharedOptimizerState().count = 0;
    const std::vector<float> c3(TransferFunctionCurves[3], TransferFunctionCurves[3] + kGridPoints);
    EXPECT_EQ(RunFilterOrderFit(nullptr, 55, 0.0f), 1);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Efficiency Error");
    EXPECT_EQ(SharedOptimizerState().count, 0);
    EXPECT_EQ(std::vector<float>(TransferFunctionCurves[3], TransferFunctionCurves[3] + kGridPoints),
              c3);
    EXPECT_EQ(ComputeHilbertBodeDriverSpl(0), 1);
    plat::ClearMessageBoxRecord();
  }
}

TEST_F(PhaseFits, SlopeFitFromSmallSlopesLowersTheErrorAndStaysPositive) {
  OptimizerState& s = SharedOptimizerState();
  // Start from small slopes, where the search's first failures step below 0.
  CopyFieldText(CurrentDriverRecord->transfer_function_texts[0], "0.6");
  CopyFieldText(CurrentDriverRecord->transfer_function_texts[2], "0.6");
  s.x[0] = 0.6f;
  s.x[1] = 0.6f;
  ASSERT_EQ(OptimizeFilterOrders(nullptr, 55, 0.0f), 0);
  const float startError = s.error;
  ASSERT_EQ(RunFilterOrderFit(nullptr, 55, 0.0f), 0);
  EXPECT_LT(s.error, startError);
  EXPECT_GT(s.x[0], 0.0f);
  EXPECT_GT(s.x[1], 0.0f);
  EXPECT_EQ(MinimumPhaseScreen.lpSlope, s.x[0]);
  EXPECT_EQ(MinimumPhaseScreen.hpSlope, s.x[1]);
  // The driver's slope texts stay as they were.
  EXPECT_STREQ(CurrentDriverRecord->transfer_function_texts[0], "0.6");
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// A fit combines the integrals it worked out at its start; its last curves
// must be those one direct evaluation gives at its last point.
TEST_F(PhaseFits, AFitsCurvesAreTheDirectEvaluationsAtItsEnd) {
  OptimizerState& s = SharedOptimizerState();
  struct Fit {
    const char* name;
    int32_t (*run)(plat::Hwnd, int32_t, float);
    int32_t (*evaluate)(plat::Hwnd, int32_t, float);
    std::vector<int32_t> curves;
  };
  const Fit fits[] = {
      {"tail slopes", RunFilterOrderFit, OptimizeFilterOrders, {2, 3, 10}},
      {"gain and angle", RunGainAngleFit, OptimizeGainAngle, {12}},
  };
  ASSERT_EQ(ComputeHilbertBodeDriverSpl(2), 0);
  for (const Fit& fit : fits) {
    SCOPED_TRACE(fit.name);
    // Start away from the answer so that the search moves.
    CopyFieldText(CurrentDriverRecord->transfer_function_texts[0], "20.0");
    CopyFieldText(CurrentDriverRecord->transfer_function_texts[2], "6.0");
    std::strcpy(MinimumPhaseScreen.gainText, "3.0");
    std::strcpy(MinimumPhaseScreen.angleText, "-20.0");
    ASSERT_EQ(fit.run(nullptr, 55, 0.0f), 0);
    ASSERT_GT(s.count, 3);
    std::vector<std::vector<float>> fitted;
    for (int32_t c : fit.curves)
      fitted.emplace_back(TransferFunctionCurves[c], TransferFunctionCurves[c] + kGridPoints);
    // The run record holds the last evaluation's variables and error.
    const float* record = TransferFunctionCurves[16 + MinimumPhaseScreen.runCounter] + 759;
    const float fittedError = record[2];
    s.x[0] = record[3];
    s.x[1] = record[4];
    ASSERT_EQ(fit.evaluate(nullptr, 55, 0.0f), 0);
    // Both are single-precision work: the tails are built point by point in
    // float (some 380 steps up to the last work-grid point here), which puts
    // some 3e-4 dB on the far tail and 5e-4 rad (0.03 degrees) on the phase
    // there, differently for every slope. A combination that is not the
    // integral's (a slope clamped, a tail bent) is off by degrees.
    EXPECT_NEAR(s.error, fittedError, 2e-3 * fittedError + 1e-3);
    for (size_t n = 0; n < fit.curves.size(); ++n) {
      double worst = 0.0;
      for (int32_t i = 0; i < kGridPoints; ++i)
        worst = std::max(worst, std::abs(double{fitted[n][size_t(i)]} -
                                         TransferFunctionCurves[fit.curves[n]][i]));
      EXPECT_LT(worst, 0.1) << "curve " << fit.curves[n];
    }
  }
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The IHBT's continuation above the band takes the low-pass roll-off the last tail-slope fit
// found, never steeper than the constraint (raised by 5 dB/oct a run in the sweep) and never
// rising: its phase is the one the driver's own LP slope text gives at that roll-off.
TEST_F(PhaseFits, TheConstraintIsTheSteepestRollOffTheLowPassTailMayTake) {
  struct Case {
    float fitted;  // dB/oct
    const char* constraint;
    int32_t mode;
    int32_t sweepRun;
    const char* taken;  // the roll-off the continuation must take
  };
  const Case cases[] = {{12.0f, "40", 2, 0, "12.0"},  {12.0f, "5", 2, 0, "5.0"},
                        {-3.0f, "40", 2, 0, "0.0"},   {25.0f, "20", 1, 2, "25.0"},
                        {50.0f, "20", 1, 2, "30.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    CopyFieldText(CurrentDriverRecord->transfer_function_texts[0], c.taken);
    ASSERT_EQ(ComputeHilbertBodeDriverSpl(0), 0);
    const std::vector<float> expected(TransferFunctionCurves[kMpHbtPhaseCurve],
                                      TransferFunctionCurves[kMpHbtPhaseCurve] + kGridPoints);
    CopyFieldText(CurrentDriverRecord->transfer_function_texts[0], "12.0");
    MinimumPhaseScreen.lpSlope = c.fitted;
    std::strcpy(MinimumPhaseScreen.constraintText, c.constraint);
    MinimumPhaseScreen.constraintRun = c.sweepRun;
    ASSERT_EQ(ComputeHilbertBodeDriverSpl(c.mode), 0);
    for (int32_t i = 0; i < kGridPoints; i += 7)
      ASSERT_NEAR(TransferFunctionCurves[kMpHbtPhaseCurve][i], expected[size_t(i)], 1e-4) << i;
  }
}

}  // namespace
}  // namespace kv
