// The alignment optimizer's computation against independent truths: the reference curves
// against the textbook Butterworth, Bessel and Chebyshev polynomials, the fits against the
// closed-form sealed and vented alignments, and the series' bookkeeping (repeatable rows, the
// best point kept, the final choice after an abort).
#include "enclosure/solver/enclosure_optimizer_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "enclosure/solver/tests/enclosure_fixture.h"

namespace kv {
namespace {

using testing::Text;

// |P(-j g)|^2 of a low-pass polynomial P(s) = sum a[k] s^k: the high-pass reference at g.
double HighPassDb(const std::vector<double>& a, double g) {
  // g is the corner over the frequency, so g = 0 is the far passband, where a polynomial with a0 =
  // 1 gives 0 dB. For {1, sqrt 2, 1} at g = 1 the sum is 1 - j sqrt 2 - 1 = -j sqrt 2.
  std::complex<double> s(0.0, -g), p = 0.0, sk = 1.0;
  for (double c : a) {
    p += c * sk;
    sk *= s;
  }
  // std::norm is already the squared magnitude, hence 10 and not 20 before the logarithm: 2 in the
  // example above gives -3.0103 dB.
  return -10.0 * std::log10(std::norm(p));
}

// The reverse Bessel polynomial of order n, normalised to a0 = 1, scaled to -3.0103 dB at 1.
std::vector<double> BesselPolynomial(int n) {
  std::vector<double> a(n + 1);
  // tgamma(m + 1) is m!, so a[k] = (2n - k)! / (2^(n-k) k! (n - k)!). For n = 2 that is 3, 3, 1.
  for (int k = 0; k <= n; ++k)
    a[k] = std::tgamma(2 * n - k + 1) /
           (std::pow(2.0, n - k) * std::tgamma(k + 1) * std::tgamma(n - k + 1));
  // Runs downwards so that a[0], the divisor, is itself divided last; upwards it would become 1
  // first and leave the other coefficients unscaled.
  for (int k = n; k >= 0; --k) a[k] /= a[0];
  double lo = 0.1, hi = 10.0;  // the -3 dB frequency of the unscaled low-pass
  // Bisection: the level falls as w grows, so lo stays on the side above -3.0103 dB and hi on the
  // other. For n = 2, with 1, 1, 1/3, both close in on w = 1.3617.
  for (int i = 0; i < 200; ++i) {
    const double w = 0.5 * (lo + hi);
    (HighPassDb(a, w) > -10.0 * std::log10(2.0) ? lo : hi) = w;
  }
  // Putting lo s in place of s multiplies a[k] by lo^k, which moves the -3 dB point to 1. For n =
  // 2 the result is 1, 1.3617, 0.6180.
  for (int k = 0; k <= n; ++k) a[k] *= std::pow(lo, k);
  return a;
}

// The ripple of a high-pass level over the passband: the spread of its extrema from g = 0 on.
template <typename F>
double Ripple(F level) {
  // The end g = 0 has no neighbour below it, so the slope test in the loop cannot find it and it
  // is entered by hand. It also keeps the list from being empty, so a level without turning points
  // has ripple 0.
  std::vector<double> extrema{level(0.0)};
  const int n = 30000;
  double prev = level(0.0), cur = level(1.5 / n);
  for (int i = 2; i <= n; ++i) {
    const double next = level(1.5 * i / n);
    // A change of sign between two neighbouring slopes makes cur a turning point. The scan runs
    // past the corner to g = 1.5, but a level that just keeps falling there adds no extremum and
    // so does not count as ripple.
    if ((cur - prev) * (next - cur) < 0.0) extrema.push_back(cur);
    prev = cur;
    cur = next;
  }
  return *std::max_element(extrema.begin(), extrema.end()) -
         *std::min_element(extrema.begin(), extrema.end());
}

// The reference takes a frequency and a corner, here 100 Hz, so g = 2 asks for 50 Hz. The floor on
// g turns g = 0 into a very high finite frequency instead of a division by zero.
double Ref(int box, int alignment, double g) {
  return OptimizerReferenceDb(box, alignment, 100.0 / std::max(g, 1e-9), 100.0, 0.0, 0.0);
}

TEST(OptimizerReference, ButterworthAndBesselFollowTheirPolynomials) {
  const struct {
    int box, alignment;
    std::vector<double> polynomial;
  } rows[] = {
      {kOptSealed, 5, {1, std::sqrt(2.0), 1}},
      {kOptVented, 10, {1, 2, 2, 1}},
      {kOptVented, 11, {1, 2.6131, 3.4142, 2.6131, 1}},
      {kOptSealed, 4, BesselPolynomial(2)},
      {kOptVented, 8, BesselPolynomial(3)},
      {kOptVented, 9, BesselPolynomial(4)},
  };
  for (const auto& row : rows) {
    EXPECT_NEAR(Ref(row.box, row.alignment, 1.0), -3.0103, 0.05) << row.alignment;
    // The points reach from deep in the passband to a decade below the corner, so the slope of
    // each order is tested as well as the knee.
    for (double g : {0.05, 0.3, 0.7, 1.0, 1.4, 3.0, 10.0})
      EXPECT_NEAR(Ref(row.box, row.alignment, g), HighPassDb(row.polynomial, g), 0.05)
          << row.box << " " << row.alignment << " g " << g;
  }
}

TEST(OptimizerReference, ChebyshevRippleEqualsItsNameAndMinusThreeAtTheCorner) {
  const struct {
    int box, alignment;
    double ripple;
  } rows[] = {{kOptSealed, 0, 0.5}, {kOptSealed, 1, 1.0}, {kOptSealed, 2, 2.0},
              {kOptSealed, 3, 3.0}, {kOptVented, 0, 0.5}, {kOptVented, 1, 1.0},
              {kOptVented, 2, 2.0}, {kOptVented, 3, 3.0}, {kOptVented, 4, 0.5},
              {kOptVented, 5, 1.0}, {kOptVented, 6, 2.0}, {kOptVented, 7, 3.0}};
  for (const auto& row : rows) {
    // The corner is the -3 dB point whatever the ripple, not the edge of the ripple band, so the
    // two checks of a row are independent of each other.
    EXPECT_NEAR(Ripple([&](double g) { return Ref(row.box, row.alignment, g); }), row.ripple, 0.05)
        << row.box << " " << row.alignment;
    EXPECT_NEAR(Ref(row.box, row.alignment, 1.0), -3.0103, 0.05) << row.alignment;
  }
}

// The optimizer works on global state: the fit, the alignments, the slot counters, the page texts
// and the rows. A test sets what it needs after SetUp has put the shared driver in place and reset
// the fit and the rows.
class OptimizerFit : public testing::EnclosureTest {
 protected:
  void SetUp() override {
    EnclosureTest::SetUp();
    Driver(30.0, 0.35, 100.0);
    Text(Driver(), kFieldEfficiency, 88.0);
    std::fill(std::begin(EnclosureOptimizerAlignment), std::end(EnclosureOptimizerAlignment), 0);
    std::fill(std::begin(EnclosureOptimizerSlotCounter), std::end(EnclosureOptimizerSlotCounter),
              0);
    ResetEnclosureFit();
    ClearOptimizerRows();
  }
  // This overload would hide the base's accessor of the same name; the using-declaration below
  // keeps both forms callable.
  void Driver(double fs, double qts, double vas) {
    Text(EnclosureTest::Driver(), kFieldFs, fs);
    Text(EnclosureTest::Driver(), kFieldQts, qts);
    Text(EnclosureTest::Driver(), kFieldVas, vas);
  }
  using EnclosureTest::Driver;
  // Values go in as text with four decimals, so a fit starts from the rounded number: the corner
  // 60.60857 becomes 60.6086, well within the 1e-3 allowed where it is read back.
  static void Page(int32_t text, double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    SetOptimizerPageText(text, buffer);
  }
  // Points into the global table, so a later run or clear changes what it shows; tests that
  // compare two runs copy the nine values first. Column 0 is the error, 1 the corner, 2 the volume
  // and 4 Fb.
  static const float* Row(int r) { return EnclosureOptimizerResultRows[r]; }
};

TEST_F(OptimizerFit, ReferenceCarriesTheSensitivityAndTheArrangement) {
  EnclosureFit.corner = 40.0f;
  EnclosureOptimizerAlignment[kOptSealed] = 5;
  for (const auto& [arrangement, gain] : {std::pair{0, 0.0}, {1, 6.0}, {2, 0.0}, {3, 6.0}}) {
    SetDriverInt(Driver(), kFieldConfiguration, arrangement);
    ASSERT_TRUE(ComputeOptimizerReference(kOptSealed));
    const float* slot = EnclosureOptimizerCurves[OptimizerReferenceSlot(kOptSealed, 0)];
    for (int i : {0, 300, 749}) {
      // At 40 Hz g is 1 and the level is -3.01 + 88 - 90 = -5.01 dB, or 0.99 dB for the
      // arrangements that gain 6 dB.
      const double g = 40.0 / FrequencyGrid[i];
      EXPECT_NEAR(slot[i], -10.0 * std::log10(1.0 + g * g * g * g) + 88.0 + gain - 90.0, 1e-3);
    }
  }
  EnclosureFit.corner = 0.0f;
  EXPECT_FALSE(ComputeOptimizerReference(kOptSealed));
}

TEST_F(OptimizerFit, SealedButterworthFitGivesTheClosedFormVolume) {
  // Qtc 0.707 at the corner Fs Qtc / Qts: Vb = Vas / ((0.707 / Qts)^2 - 1).
  const double corner = 30.0 * 0.7071 / 0.35;
  EnclosureOptimizerAlignment[kOptSealed] = 5;
  Page(kTextF3, corner);  // run 4 meets the corner itself
  Page(kTextVbox, 60.0);
  EnclosureFit.corner = float(corner);
  ASSERT_EQ(RunOptimizerFit(kOptSealed, 4, {}), OptimizerRunOutcome::Stored);
  // (0.7071 / 0.35)^2 is 4.08, so Vb is about 32.5, little more than half the starting 60: the
  // search has to travel to pass.
  const double vb = 100.0 / (std::pow(0.7071 / 0.35, 2) - 1.0);
  EXPECT_NEAR(Row(4)[2], vb, 0.02 * vb);
  EXPECT_NEAR(Row(4)[1], corner, 1e-3);
  EXPECT_LT(Row(4)[0], 5.0f);
}

TEST_F(OptimizerFit, VentedSbb4FitGivesVasOverRootTwoAndFbAtFs) {
  Driver(30.0, 0.383, 100.0);
  EnclosureOptimizerAlignment[kOptVented] = 11;
  Page(kTextF3, 30.0);
  Page(kTextVbox, 50.0);
  Page(kTextFbox, 35.0);
  ASSERT_EQ(RunOptimizerFit(kOptVented, 4, {}), OptimizerRunOutcome::Stored);
  // The targets are 70.7 for the volume and 30 for Fb, while the search starts from 50 and 35,
  // both outside the 5 percent band.
  EXPECT_NEAR(Row(4)[2], 100.0 / 1.414, 0.05 * 100.0 / 1.414);
  EXPECT_NEAR(Row(4)[4], 30.0, 0.05 * 30.0);
}

// Runs a whole series as the container does; returns the chosen row.
int32_t Series(int box, const OptimizerSearchHooks& hooks = {}) {
  ClearOptimizerRows();
  // The global is itself the loop counter because code outside the loop uses it: an abort hook
  // reads it to pick its run, and a failed guard sets it to kOptimizerRuns.
  EnclosureOptimizerRun = 0;
  for (; EnclosureOptimizerRun < kOptimizerRuns - 1; ++EnclosureOptimizerRun)
    if (const auto outcome = RunOptimizerFit(box, EnclosureOptimizerRun, hooks);
        outcome == OptimizerRunOutcome::GuardFailed || outcome == OptimizerRunOutcome::Aborted)
      break;
  // Reached after a break too, so an aborted series still chooses among the rows it finished.
  return ChooseBestOptimizerRow();
}

TEST_F(OptimizerFit, SeriesRepeatsItsRowsAndEachRowIsItsRunsBestTrial) {
  EnclosureOptimizerAlignment[kOptSealed] = 1;
  Page(kTextF3, 45.0);
  Page(kTextVbox, 40.0);
  EnclosureFit.corner = 45.0f;
  struct Trials {
    double least = 1e300;
  } trials;
  std::vector<double> least;
  OptimizerSearchHooks hooks;
  hooks.context = &trials;
  // The lambda captures nothing and reaches the test's data through the context pointer. Calls
  // with what == 0 follow a trial evaluation, when EnclosureFit.error holds that trial's error.
  hooks.drawn = [](void* c, int32_t what) {
    auto* t = static_cast<Trials*>(c);
    if (what == 0) t->least = std::min(t->least, EnclosureFit.error);
  };
  ClearOptimizerRows();
  for (int r = 0; r < kOptimizerRuns - 1; ++r) {
    trials.least = 1e300;
    ASSERT_NE(RunOptimizerFit(kOptSealed, r, hooks), OptimizerRunOutcome::GuardFailed);
    least.push_back(trials.least);
  }
  std::vector<std::vector<float>> first;
  for (int r = 0; r < kOptimizerRuns; ++r) first.emplace_back(Row(r), Row(r) + 9);
  // The row keeps the error as a float and the hook saw a double, so the factor leaves room for
  // rounding.
  for (int r = 0; r < kOptimizerRuns - 1; ++r)
    EXPECT_LE(Row(r)[0], float(least[size_t(r)]) * (1.0f + 1e-6f)) << r;

  const int32_t best = Series(kOptSealed);
  // Exact equality: the second series must repeat the first bit for bit, so nothing left by
  // earlier runs may leak into a row.
  for (int r = 0; r < kOptimizerRuns; ++r)
    for (int c = 0; c < 9; ++c) EXPECT_EQ(Row(r)[c], first[size_t(r)][size_t(c)]) << r << "," << c;
  for (int r = 0; r < kOptimizerRuns - 1; ++r) EXPECT_LE(Row(best)[0], Row(r)[0]);
  EXPECT_EQ(std::string(EnclosureOptimizerResultTexts[best] + 12, 3), "***");
}

TEST_F(OptimizerFit, AbortInAVentedSeriesAfterASealedOneChoosesOnlyVentedRows) {
  EnclosureOptimizerAlignment[kOptSealed] = 5;
  Page(kTextF3, 45.0);
  Page(kTextVbox, 40.0);
  Page(kTextFbox, 40.0);
  EnclosureFit.corner = 45.0f;
  Series(kOptSealed);
  // The vented series stops at its fourth run on the tenth trial.
  struct Count {
    int run = 0, trials = 0;
  } count;
  OptimizerSearchHooks hooks;
  hooks.context = &count;
  hooks.abortRequested = [](void* c) {
    auto* k = static_cast<Count*>(c);
    // The run is tested first, so trials of runs 0 to 2 are not counted and the tenth call within
    // run 3 asks for the abort.
    return EnclosureOptimizerRun == 3 && ++k->trials >= 10;
  };
  const int32_t best = Series(kOptVented, hooks);
  EXPECT_EQ(EnclosureOptimizerRun, kOptimizerRuns);
  EXPECT_LT(best, 3);
  EXPECT_GT(Row(best)[4], 0.0f);  // a vented row carries Fb
  // Covers both the interrupted run, which must not leave a partial row, and the later rows, where
  // the sealed series had written before the clear.
  for (int r = 3; r < kOptimizerRuns; ++r) EXPECT_EQ(Row(r)[0], 0.0f) << r;
}

TEST_F(OptimizerFit, GuardStopsTheSeriesWithoutARow) {
  Text(Driver(), kFieldQts, 0.0);
  EnclosureOptimizerRun = 0;
  EXPECT_EQ(RunOptimizerFit(kOptVented, 0, {}), OptimizerRunOutcome::GuardFailed);
  // The counter at its end value keeps a caller's loop from starting another run.
  EXPECT_EQ(EnclosureOptimizerRun, kOptimizerRuns);
  EXPECT_EQ(Row(0)[0], 0.0f);
}

TEST_F(OptimizerFit, BandpassCornersMoveWithTheRunAndTheRowHoldsBothChambers) {
  Page(kTextF3, 40.0);
  Page(kTextUpperF3, 200.0);
  Page(kTextVbox, 60.0);
  Page(kTextFbox, 35.0);
  Page(kTextFrontVbox, 20.0);
  Page(kTextFrontFbox, 120.0);
  ASSERT_NE(RunOptimizerFit(kOptBandpass, 6, {}), OptimizerRunOutcome::GuardFailed);
  // With Fs = 30 and run 6 the lower corner is 28 + 2.25 = 30.25 Hz and the upper one 200 - 22.5 =
  // 177.5 Hz.
  EXPECT_NEAR(Row(6)[1], 0.7 * 40.0 + 0.0125 * 30.0 * 6, 1e-3);
  EXPECT_NEAR(Row(6)[5], 200.0 - 0.125 * 30.0 * 6, 1e-3);
  for (int c : {2, 3, 4, 6, 7, 8}) EXPECT_GT(Row(6)[c], 0.0f) << c;
}

TEST_F(OptimizerFit, RotatedDirectionsStayOrthonormalForSixVariables) {
  Page(kTextF3, 40.0);
  Page(kTextUpperF3, 200.0);
  Page(kTextVbox, 60.0);
  Page(kTextFbox, 35.0);
  Page(kTextFrontVbox, 20.0);
  Page(kTextFrontFbox, 120.0);
  // Count the rotations: a direction set other than the axes after a run.
  int rotated = 0;
  for (int run = 0; run < 6; ++run) {
    ASSERT_NE(RunOptimizerFit(kOptBandpass, run, {}), OptimizerRunOutcome::GuardFailed);
    const auto& v = EnclosureFit.v;
    bool axes = true;
    for (int i = 0; i < 6; ++i)
      for (int k = 0; k < 6; ++k) {
        double dot = 0.0;
        for (int j = 0; j < 6; ++j) dot += double(v[i][j]) * v[k][j];
        EXPECT_NEAR(dot, i == k ? 1.0 : 0.0, 1e-4) << "run " << run << " rows " << i << "," << k;
        // Compared exactly, since untouched axes hold plain ones and zeros; a single differing
        // entry marks the set as rotated.
        axes = axes && v[i][k] == (i == k ? 1.0f : 0.0f);
      }
    rotated += axes ? 0 : 1;
  }
  // The axes are orthonormal by themselves, so without one rotated set the checks above would
  // prove nothing.
  EXPECT_GT(rotated, 0);
}

TEST_F(OptimizerFit, AnEarlierHistoryCannotStopARun) {
  EnclosureOptimizerAlignment[kOptVented] = 11;
  Page(kTextF3, 30.0);
  Page(kTextVbox, 50.0);
  Page(kTextFbox, 35.0);
  // The error of the first trial (the second trial-mode evaluation, after the start point).
  struct Seen {
    int evaluations = 0;
    double firstTrial = 0.0;
  } seen;
  OptimizerSearchHooks hooks;
  hooks.context = &seen;
  hooks.drawn = [](void* c, int32_t what) {
    auto* s = static_cast<Seen*>(c);
    if (what == 0 && ++s->evaluations == 2) s->firstTrial = EnclosureFit.error;
  };
  ASSERT_EQ(RunOptimizerFit(kOptVented, 2, hooks), OptimizerRunOutcome::Stored);
  const std::vector<float> alone(Row(2), Row(2) + 9);
  // A history that the first trial would complete into a stop.
  const float e = float(seen.firstTrial);
  // Were the old history kept, the first trial would repeat its error and look like a search that
  // no longer improves. The row must equal the one from the undisturbed run.
  std::fill(std::begin(EnclosureFit.history), std::end(EnclosureFit.history), e);
  ASSERT_EQ(RunOptimizerFit(kOptVented, 2, {}), OptimizerRunOutcome::Stored);
  for (int c = 0; c < 9; ++c) EXPECT_EQ(Row(2)[c], alone[size_t(c)]) << c;
}

TEST_F(OptimizerFit, RowTextShiftsAfterLongValues) {
  float values[9] = {123456.78f, 45.0f, 1, 2, 3, 0, 0, 0, 0};
  char text[kOptimizerRowTextBytes];
  FormatOptimizerResultRow(values, text, sizeof text);
  EXPECT_EQ(std::string(text, 8), "123456.7");
  EXPECT_EQ(std::string(text + 15, 5), "45.00");
  // The third value starts at 33 and not at 30, so a reader of the text cannot rely on fixed
  // columns after a long value; the total length below stays fixed.
  EXPECT_EQ(std::string(text + 30 + 3, 4), "1.00");  // "45.00" left 3 characters
  EXPECT_EQ(std::strlen(text), size_t(kOptimizerRowChars));
}

}  // namespace
}  // namespace kv
