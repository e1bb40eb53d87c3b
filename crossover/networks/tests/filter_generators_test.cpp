// The Bessel and Butterworth generators end to end over the shipped templates: each type is
// generated with typical inputs, read into the paste buffer, dropped into the schematic,
// solved by the crossover solver and compared with the ideal filter its name promises
// (Butterworth and Bessel magnitudes from their polynomials, Bessel group delay, the
// band-pass transform of the coupled networks, the slopes of the asymmetric band-passes).
// Then the value tables against hand computations and textbook section formulas.
#include "crossover/networks/filter_generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "crossover/networks/alignment_tables.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/filter_templates.h"
#include "crossover/networks/tests/template_test_support.h"
#include "crossover/schematic/cad_group_ops.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/circuit_transfer.h"
#include "numerics/constants.h"
#include "platform/testing/param_names.h"

namespace kv::solver_test {
namespace {

using PlanFn = FilterPlan (*)(int32_t, FilterGenInputs&);

// ---- Ideal responses ------------------------------------------------------------------------
// Reverse Bessel polynomial coefficients a_k = (2n - k)! / (2^(n - k) k! (n - k)!).
std::vector<double> BesselCoefficients(int n) {
  // Each a[k] is filled from the factorial formula; for n = 2 that gives a0 = 24 / 8 = 3, a1 = 6 /
  // 2 = 3 and a2 = 2 / 2 = 1, the polynomial s^2 + 3 s + 3. The vector runs from the constant term
  // up to the leading one, which comes out as 1.
  std::vector<double> a(n + 1);
  // Works in double because the arguments reach 2n: order 7, the highest Bessel order in the
  // tables below, needs 14! = 87178291200, beyond a 32-bit int. For m = 0 and m = 1 the loop does
  // not run and the result is 1.
  auto fact = [](int m) {
    double f = 1;
    for (int i = 2; i <= m; ++i) f *= i;
    return f;
  };
  for (int k = 0; k <= n; ++k)
    a[k] = fact(2 * n - k) / (std::pow(2.0, n - k) * fact(k) * fact(n - k));
  return a;
}

// Evaluates a0 / sum(a_k s^k) on the imaginary axis, s = j w. Dividing by the constant term makes
// the gain exactly 1 at w = 0, and the low-frequency delay of this form is 1 in normalized time.
// Its -3 dB point therefore moves with the order, which is why BesselLowPass rescales the axis.
Cd BesselDelayNormalized(int n, double w) {
  const std::vector<double> a = BesselCoefficients(n);
  Cd s(0, w), sum = 0, p = 1;
  // p holds s^k: the step expression multiplies it after the term has been added, so term 0 uses
  // 1. For n = 2 and w = 1 the sum is 3 + 3j - 1 = 2 + 3j, and the squared magnitude of the result
  // is 9 / 13 = 0.692.
  for (int k = 0; k <= n; ++k, p *= s) sum += a[k] * p;
  return a[0] / sum;
}

// The frequency where the delay-normalized Bessel low-pass is 3.0103 dB down (bisection).
double BesselThreeDb(int n) {
  // The bracket must hold the half-power point, with the level above it at lo and below it at hi.
  // For n = 2 the squared magnitude is 9 / (w^4 + 3 w^2 + 9), which is one half at w = 1.3617.
  double lo = 0.1, hi = 10;
  // 200 halvings are far more than a double can resolve, so the loop needs no convergence test.
  // The comparison is against 0.5 because std::norm returns the squared magnitude, and 10
  // log10(0.5) = -3.0103 dB.
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (std::norm(BesselDelayNormalized(n, mid)) > 0.5 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Low-pass prototypes with their -3 dB point at x = 1.
Cd BesselLowPass(int n, double x) {
  // Stretches the axis so that x = 1 lands on the half-power point; for n = 2 it evaluates the
  // delay-normalized form at 1.3617 x. The bisection is repeated on each call.
  return BesselDelayNormalized(n, x * BesselThreeDb(n));
}
// Closed form of the Butterworth magnitude, so no polynomial is needed. At x = 1 it gives -3.01 dB
// for any order; for n = 2 and x = 2 it gives -10 log10(17) = -12.3 dB.
double ButterworthDb(int n, double x) {
  return -10 * std::log10(1 + std::pow(x, 2 * n));
}
double BesselDb(int n, double x) {
  return Db(BesselLowPass(n, x));
}

// Chooses the prototype that PrototypeDb evaluates. Shapes that never reach PrototypeDb ignore it,
// which is why the Bessel 6 dB/oct band-pass row can carry kButterworth.
enum class Family { kButterworth, kBessel };
// kSeriesResonant: a series capacitor and a series coil into the load,
// 1 / (1 + fH / (j f) + j f / fL). kCentred: a band-pass sized at the centre frequency alone,
// symmetric about it on a log axis.
enum class Shape {
  kLowPass,
  kHighPass,
  // The low-pass prototype of order low_order is mapped onto both edges by the band-pass
  // transform, so the rows of this shape leave high_order at 0.
  kCoupledBandPass,
  // A high-pass and a low-pass whose levels in dB add. This holds for a passive network only as
  // far as the two halves do not load each other.
  kCascade,
  kSeriesResonant,
  // No closed-form level is compared: the test measures one octave of slope on each side and
  // bounds the level at the centre.
  kSlopesOnly,
  kCentred
};

// Order 0 stands for a side that is absent and contributes 0 dB. Without the early return the
// Butterworth formula would give 1 + x^0 = 2, a false loss of 3.01 dB.
double PrototypeDb(Family f, int n, double x) {
  if (n == 0) return 0;
  return f == Family::kButterworth ? ButterworthDb(n, x) : BesselDb(n, x);
}

// One row of a parameterized suite, filled by position. The two cut-offs come last because they
// have defaults; rows that omit them run at 500 Hz and 5000 Hz.
struct CaseInFilterGenerators {
  const char* name;
  PlanFn plan;
  // The index is read by the plan function, so the same number can mean another network: type 9 is
  // the coupled BP_P12_c_12.FLT for PlanButterworthFilter and the ladder pair BP_P12_12.FLT for
  // PlanButterworthTypeFilter.
  int32_t type;
  const char* template_name;
  Family family;
  Shape shape;
  int high_order;  // high-pass side (0 none)
  int low_order;   // low-pass side (0 none)
  // Largest deviation in dB allowed at each compared probe. Rows of kSlopesOnly and kCentred, and
  // the group delay rows, carry 0 because their checks have limits of their own.
  double tolerance_db;
  // The cut-offs: unbuffered passive cascades are checked two decades apart, where the
  // low-pass ladder loads the high-pass ladder like the resistor it was sized for.
  double fh = 500;
  double fl = 5000;
};

// The ideal level in dB at f for fH, fL.
double IdealDb(const CaseInFilterGenerators& c, double f, double fh, double fl) {
  // Each branch turns f into the prototype's normalized frequency x, where x = 1 is the cut-off.
  // The high-pass cases use the reciprocal, fh / f, which mirrors the low-pass curve.
  switch (c.shape) {
    case Shape::kLowPass:
      return PrototypeDb(c.family, c.low_order, f / fl);
    case Shape::kHighPass:
      return PrototypeDb(c.family, c.high_order, fh / f);
    case Shape::kCoupledBandPass: {
      // x = |f^2 - fH fL| / (f (fL - fH)) is 0 at the geometric centre and 1 at both edges. With
      // 500 and 5000 Hz, f = 500 gives 2250000 / (500 * 4500) = 1 and f = 5000 gives 22500000 /
      // (5000 * 4500) = 1, so each edge sits at -3 dB.
      const double fc2 = fh * fl;
      return PrototypeDb(c.family, c.low_order, std::abs(f * f - fc2) / (f * (fl - fh)));
    }
    case Shape::kCascade:
      return PrototypeDb(c.family, c.high_order, fh / f) +
             PrototypeDb(c.family, c.low_order, f / fl);
    case Shape::kSeriesResonant:
      // The two reactive terms cancel at sqrt(fH fL), where the level is 0 dB. At the edges they
      // do not vanish: f = fH = 500 with fL = 5000 leaves 1 / (1 - 0.9j), about -2.6 dB rather
      // than -3.
      return Db(1.0 / (1.0 + fh / Cd(0, f) + Cd(0, f) / fl));
    // These two shapes have no ideal curve here. The test handles them in branches that return
    // before IdealDb is called, so the 0 is not used as a reference level.
    case Shape::kSlopesOnly:
    case Shape::kCentred:
      return 0;
  }
  return 0;
}

// Load resistance in ohms for the solved cases. Passive ladders are sized for this load, so it has
// to reach the inputs before the plan is made.
constexpr double kR = 8;

// Turns the row's name into the test suffix. Names must differ within one suite, since gtest
// rejects duplicates; the same name may appear again under another suite prefix.
std::string NameOf(const ::testing::TestParamInfo<CaseInFilterGenerators>& info) {
  return plat::testing::CaseNameOf(info.param.name);
}

// Carries one case from cut-off values to solved response through Solve. BesselDelay derives from
// it to reuse that path with its own rows and its own check.
class FilterHarness : public GeneratorTest,
                      public ::testing::WithParamInterface<CaseInFilterGenerators> {
 protected:
  // Generates, reads, pastes at (100, 100) and solves at the probe frequencies.
  std::vector<Cd> Solve(const CaseInFilterGenerators& c, const std::vector<double>& probes) {
    // The cut-offs are entered as text, as the input fields hold them, so the parsing of the text
    // is tested too. The three inputs must be set before CurrentFilterGenInputs collects them.
    CopyFieldText(FilterHighPassText, std::to_string(c.fh));
    CopyFieldText(FilterLowPassText, std::to_string(c.fl));
    FilterDesignInputs.r_load = kR;
    // Kept as a named local because the plan functions take the inputs by non-const reference.
    FilterGenInputs in = CurrentFilterGenInputs();
    const FilterPlan plan = c.plan(c.type, in);
    // Checks the template chosen before anything is loaded, so a wrong table entry shows up by
    // name and not just as a wrong curve.
    EXPECT_STREQ(plan.template_name, c.template_name);
    EXPECT_EQ(ApplyFilterPlan(plan), 0);
    // A result of 0 is not proof that a network was built: ApplyFilterPlan also returns 0 after
    // the message for a type that is not implemented. The empty message list rules that out, and
    // the first message is printed if there is one.
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0]);
    // The callers index the result by probe position, so the order of the responses must follow
    // the order of the probes.
    return PasteAndSolve(probes);
  }
};

TEST_P(FilterHarness, SolvedTemplateMatchesTheIdealFilter) {
  const CaseInFilterGenerators& c = GetParam();
  // Geometric centre of the band, the middle on a log axis: sqrt(500 * 5000) = 1581 Hz.
  const double fc = std::sqrt(c.fh * c.fl);
  std::vector<double> probes;
  if (c.shape == Shape::kSlopesOnly) {
    // Far outside the band each side falls by 6.02 dB/oct per order; the centre passes.
    probes = {c.fh / 12, c.fh / 6, fc, c.fl * 6, c.fl * 12};
    const std::vector<Cd> h = Solve(c, probes);
    // Probes 0 and 1 lie one octave apart, at fH / 12 and fH / 6, so their difference in dB is the
    // slope per octave: 18.06 dB is expected for order 3. On the upper side the subtraction is
    // turned round because the level falls as f rises.
    EXPECT_NEAR(Db(h[1]) - Db(h[0]), 6.02 * c.high_order, 1.5);
    EXPECT_NEAR(Db(h[3]) - Db(h[4]), 6.02 * c.low_order, 1.5);
    // The centre is only bounded, between -3.5 and +1 dB, since halves of unequal order have no
    // simple ideal level there.
    EXPECT_GT(Db(h[2]), -3.5);
    EXPECT_LT(Db(h[2]), 1.0);
    return;
  }
  if (c.shape == Shape::kCentred) {
    // Mirror images about fc on a log axis, the slopes of the order far out, and a pass band
    // whose level the tables' coefficients put between 0 and +3 dB at the centre.
    const std::vector<double> k = {1.5, 3, 12, 24};
    // Each factor adds the pair fc / x and fc x, so h[2i] and h[2i + 1] are mirror images. The
    // centre is added last and lands at index 8.
    for (double x : k) {
      probes.push_back(fc / x);
      probes.push_back(fc * x);
    }
    probes.push_back(fc);
    const std::vector<Cd> h = Solve(c, probes);
    for (size_t i = 0; i < k.size(); ++i)
      EXPECT_NEAR(Db(h[2 * i]), Db(h[2 * i + 1]), 0.05) << "at fc x and / " << k[i];
    // Indices 4 and 6 are fc / 12 and fc / 24, and indices 5 and 7 are fc * 12 and fc * 24. Each
    // pair spans one octave outward, so order 4 should lose about 24.1 dB. Changing the list of
    // factors shifts these indices.
    EXPECT_NEAR(Db(h[4]) - Db(h[6]), 6.02 * c.high_order, 1.0);
    EXPECT_NEAR(Db(h[5]) - Db(h[7]), 6.02 * c.low_order, 1.0);
    EXPECT_GT(Db(h[8]), 0.0);
    EXPECT_LT(Db(h[8]), 3.0);
    return;
  }
  // Seven points around each cut-off, from two octaves below to two octaves above, plus the centre
  // make 15 probes. Both cut-offs are probed even for a one-sided filter, which also covers its
  // pass band.
  for (double k : {0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0}) {
    probes.push_back(k * c.fh);
    probes.push_back(k * c.fl);
  }
  probes.push_back(fc);
  const std::vector<Cd> h = Solve(c, probes);
  int compared = 0;
  for (size_t i = 0; i < probes.size(); ++i) {
    const double ideal = IdealDb(c, probes[i], c.fh, c.fl);
    // The ideal level decides what is skipped, not the solved one, so a network that wrongly
    // passes or blocks a frequency cannot drop out of the comparison. For LP96 at 5000 Hz the
    // probes at 10 and 20 kHz are skipped (about -96 and -193 dB) and 13 remain.
    if (ideal < -60) continue;  // below the solver's single-precision floor for steep ladders
    ++compared;
    EXPECT_NEAR(Db(h[i]), ideal, c.tolerance_db) << "f = " << probes[i];
  }
  // Keeps a steep case from passing with next to nothing compared.
  EXPECT_GE(compared, 5);
}

// Butterworth magnitude at the cut-off is -3.01 dB; the tolerances are what the tables'
// rounded coefficients (4 digits) and the 0.0001-ohm coil resistances allow.
const CaseInFilterGenerators kButterworthCases[] = {
    {"LP6", PlanButterworthFilter, 0, "LP_P6_12.FLT", Family::kButterworth, Shape::kLowPass, 0, 1,
     0.05},
    {"LP12", PlanButterworthFilter, 1, "LP_P12_12.FLT", Family::kButterworth, Shape::kLowPass, 0, 2,
     0.05},
    {"LP18", PlanButterworthFilter, 2, "LP_P18_12.FLT", Family::kButterworth, Shape::kLowPass, 0, 3,
     0.15},
    {"LP24", PlanButterworthFilter, 3, "LP_P24_12.FLT", Family::kButterworth, Shape::kLowPass, 0, 4,
     0.1},
    {"HP6", PlanButterworthFilter, 4, "HP_P6_12.FLT", Family::kButterworth, Shape::kHighPass, 1, 0,
     0.05},
    {"HP12", PlanButterworthFilter, 5, "HP_P12_12.FLT", Family::kButterworth, Shape::kHighPass, 2,
     0, 0.05},
    {"HP18", PlanButterworthFilter, 6, "HP_P18_12.FLT", Family::kButterworth, Shape::kHighPass, 3,
     0, 0.1},
    {"HP24", PlanButterworthFilter, 7, "HP_P24_12.FLT", Family::kButterworth, Shape::kHighPass, 4,
     0, 0.1},
    {"BP6", PlanButterworthFilter, 8, "BP_P6_12.FLT", Family::kButterworth, Shape::kSeriesResonant,
     1, 1, 0.05},
    {"BP12c", PlanButterworthFilter, 9, "BP_P12_c_12.FLT", Family::kButterworth,
     Shape::kCoupledBandPass, 0, 2, 0.1},
    {"BP18c", PlanButterworthFilter, 10, "BP_P18_c_12.FLT", Family::kButterworth,
     Shape::kCoupledBandPass, 0, 3, 0.1},
    // The table's second coefficient 1.557 stands where the 4th-order value is 1.5772.
    {"BP24c", PlanButterworthFilter, 11, "BP_P24_c_12.FLT", Family::kButterworth,
     Shape::kCoupledBandPass, 0, 4, 0.25},
    {"LPA12", PlanButterworthFilter, 12, "LP_A12_12.FLT", Family::kButterworth, Shape::kLowPass, 0,
     2, 0.05},
    {"LPA18", PlanButterworthFilter, 13, "LP_A18_12.FLT", Family::kButterworth, Shape::kLowPass, 0,
     3, 0.05},
    {"LPA24", PlanButterworthFilter, 14, "LP_A24_12.FLT", Family::kButterworth, Shape::kLowPass, 0,
     4, 0.05},
    {"HPA12", PlanButterworthFilter, 15, "HP_A12_12.FLT", Family::kButterworth, Shape::kHighPass, 2,
     0, 0.05},
    {"HPA18", PlanButterworthFilter, 16, "HP_A18_12.FLT", Family::kButterworth, Shape::kHighPass, 3,
     0, 0.05},
    {"HPA24", PlanButterworthFilter, 17, "HP_A24_12.FLT", Family::kButterworth, Shape::kHighPass, 4,
     0, 0.05},
    {"BPA12", PlanButterworthFilter, 18, "BP_A12_12.FLT", Family::kButterworth, Shape::kCascade, 2,
     2, 0.05},
    {"BPA18", PlanButterworthFilter, 19, "BP_A18_12.FLT", Family::kButterworth, Shape::kCascade, 3,
     3, 0.05},
    {"BPA24", PlanButterworthFilter, 20, "BP_A24_12.FLT", Family::kButterworth, Shape::kCascade, 4,
     4, 0.05},
    {"LP30", PlanButterworthFilter, 21, "LP_P30_12.FLT", Family::kButterworth, Shape::kLowPass, 0,
     5, 0.15},
    {"LP36", PlanButterworthFilter, 22, "LP_P36_12.FLT", Family::kButterworth, Shape::kLowPass, 0,
     6, 0.15},
    {"HP30", PlanButterworthFilter, 23, "HP_P30_12.FLT", Family::kButterworth, Shape::kHighPass, 5,
     0, 0.15},
    {"HP36", PlanButterworthFilter, 24, "HP_P36_12.FLT", Family::kButterworth, Shape::kHighPass, 6,
     0, 0.25},
    {"BP30c", PlanButterworthFilter, 25, "BP_P30_c_12.FLT", Family::kButterworth,
     Shape::kCoupledBandPass, 0, 5, 0.15},
    {"BP36c", PlanButterworthFilter, 26, "BP_P36_c_12.FLT", Family::kButterworth,
     Shape::kCoupledBandPass, 0, 6, 0.15},
    {"HP42", PlanButterworthFilter, 27, "HP_P42_12.FLT", Family::kButterworth, Shape::kHighPass, 7,
     0, 0.1},
    {"LP42", PlanButterworthFilter, 28, "LP_P42_12.FLT", Family::kButterworth, Shape::kLowPass, 0,
     7, 0.1},
    {"BPP6_12", PlanButterworthFilter, 29, "BPP6_12_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 1, 2, 0},
    {"BPP6_18", PlanButterworthFilter, 30, "BPP6_18_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 1, 3, 0},
    {"BPP6_24", PlanButterworthFilter, 31, "BPP6_24_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 1, 4, 0},
    {"BPP12_6", PlanButterworthFilter, 32, "BPP12_6_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 2, 1, 0},
    {"BPP12_18", PlanButterworthFilter, 33, "BPP12_18_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 2, 3, 0},
    {"BPP12_24", PlanButterworthFilter, 34, "BPP12_24_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 2, 4, 0},
    {"BPP18_6", PlanButterworthFilter, 35, "BPP18_6_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 3, 1, 0},
    {"BPP18_12", PlanButterworthFilter, 36, "BPP18_12_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 3, 2, 0},
    {"BPP18_24", PlanButterworthFilter, 37, "BPP18_24_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 3, 4, 0},
    {"BPP24_6", PlanButterworthFilter, 38, "BPP24_6_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 4, 1, 0},
    {"BPP24_12", PlanButterworthFilter, 39, "BPP24_12_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 4, 2, 0},
    {"BPP24_18", PlanButterworthFilter, 40, "BPP24_18_12.FLT", Family::kButterworth,
     Shape::kSlopesOnly, 4, 3, 0},
    {"HP48", PlanButterworthFilter, 41, "HP_P48_12.FLT", Family::kButterworth, Shape::kHighPass, 8,
     0, 0.15},
    {"LP48", PlanButterworthFilter, 42, "LP_P48_12.FLT", Family::kButterworth, Shape::kLowPass, 0,
     8, 0.15},
    {"BPA24_12", PlanButterworthFilter, 43, "BPA24_12_12.FLT", Family::kButterworth,
     Shape::kCascade, 4, 2, 0.05},
    {"BPA12_24", PlanButterworthFilter, 44, "BPA12_24_12.FLT", Family::kButterworth,
     Shape::kCascade, 2, 4, 0.05},
    {"HP96", PlanButterworthFilter, 45, "HP_P96_12.FLT", Family::kButterworth, Shape::kHighPass, 16,
     0, 0.3},
    {"LP96", PlanButterworthFilter, 46, "LP_P96_12.FLT", Family::kButterworth, Shape::kLowPass, 0,
     16, 0.3},
    // Butterworth-Type band-passes formed from a high-pass and a low-pass ladder.
    {"TypeBP12", PlanButterworthTypeFilter, 9, "BP_P12_12.FLT", Family::kButterworth,
     Shape::kCascade, 2, 2, 0.3, 100, 10000},
    {"TypeBP18b", PlanButterworthTypeFilter, 10, "BP_P18_b_12.FLT", Family::kButterworth,
     Shape::kCentred, 3, 3, 0},
    {"TypeBP24", PlanButterworthTypeFilter, 11, "BP_P24_12.FLT", Family::kButterworth,
     Shape::kCentred, 4, 4, 0},
    {"TypeBP30", PlanButterworthTypeFilter, 25, "BP_P30_12.FLT", Family::kButterworth,
     Shape::kCascade, 5, 5, 0.3, 100, 10000},
    // Three decades apart: the high-pass ladder's series capacitors are the source impedance
    // of the 36 dB/oct low-pass ladder, which was sized for none.
    {"TypeBP36", PlanButterworthTypeFilter, 26, "BP_P36_12.FLT", Family::kButterworth,
     Shape::kCascade, 6, 6, 0.3, 20, 20000},
    {"TypeLP42", PlanButterworthTypeFilter, 28, "LP_P42_12.FLT", Family::kButterworth,
     Shape::kLowPass, 0, 7, 0.1},
};
// TEST_P bodies run only for the rows instantiated here. The prefix separates the families, so
// both tables can hold a row named LP12.
INSTANTIATE_TEST_SUITE_P(Butterworth, FilterHarness, ::testing::ValuesIn(kButterworthCases),
                         NameOf);

// There are no rows for types 0 and 4, which PlanBesselFilter answers with a message (see
// kNotBuilt). The active 18 dB/oct types expect the templates with _B_ in their names, unlike the
// same types in the Butterworth table.
const CaseInFilterGenerators kBesselCases[] = {
    {"LP12", PlanBesselFilter, 1, "LP_P12_12.FLT", Family::kBessel, Shape::kLowPass, 0, 2, 0.1},
    {"LP18", PlanBesselFilter, 2, "LP_P18_12.FLT", Family::kBessel, Shape::kLowPass, 0, 3, 0.1},
    {"LP24", PlanBesselFilter, 3, "LP_P24_12.FLT", Family::kBessel, Shape::kLowPass, 0, 4, 0.1},
    {"HP12", PlanBesselFilter, 5, "HP_P12_12.FLT", Family::kBessel, Shape::kHighPass, 2, 0, 0.1},
    {"HP18", PlanBesselFilter, 6, "HP_P18_12.FLT", Family::kBessel, Shape::kHighPass, 3, 0, 0.1},
    {"HP24", PlanBesselFilter, 7, "HP_P24_12.FLT", Family::kBessel, Shape::kHighPass, 4, 0, 0.1},
    {"BP6", PlanBesselFilter, 8, "BP_P6_12.FLT", Family::kButterworth, Shape::kSeriesResonant, 1, 1,
     0.05},
    {"BP12c", PlanBesselFilter, 9, "BP_P12_c_12.FLT", Family::kBessel, Shape::kCoupledBandPass, 0,
     2, 0.1},
    {"BP18c", PlanBesselFilter, 10, "BP_P18_c_12.FLT", Family::kBessel, Shape::kCoupledBandPass, 0,
     3, 0.1},
    {"BP24c", PlanBesselFilter, 11, "BP_P24_c_12.FLT", Family::kBessel, Shape::kCoupledBandPass, 0,
     4, 0.1},
    {"LPA12", PlanBesselFilter, 12, "LP_A12_12.FLT", Family::kBessel, Shape::kLowPass, 0, 2, 0.05},
    {"LPA18", PlanBesselFilter, 13, "LP_A18_B_12.FLT", Family::kBessel, Shape::kLowPass, 0, 3, 0.1},
    {"LPA24", PlanBesselFilter, 14, "LP_A24_12.FLT", Family::kBessel, Shape::kLowPass, 0, 4, 0.3},
    {"HPA12", PlanBesselFilter, 15, "HP_A12_12.FLT", Family::kBessel, Shape::kHighPass, 2, 0, 0.05},
    {"HPA18", PlanBesselFilter, 16, "HP_A18_B_12.FLT", Family::kBessel, Shape::kHighPass, 3, 0,
     0.1},
    {"HPA24", PlanBesselFilter, 17, "HP_A24_12.FLT", Family::kBessel, Shape::kHighPass, 4, 0, 0.3},
    {"BPA12", PlanBesselFilter, 18, "BP_A12_12.FLT", Family::kBessel, Shape::kCascade, 2, 2, 0.1},
    {"BPA18", PlanBesselFilter, 19, "BP_A18_B_12.FLT", Family::kBessel, Shape::kCascade, 3, 3,
     0.15},
    {"BPA24", PlanBesselFilter, 20, "BP_A24_12.FLT", Family::kBessel, Shape::kCascade, 4, 4, 0.4},
    {"LP30", PlanBesselFilter, 21, "LP_P30_12.FLT", Family::kBessel, Shape::kLowPass, 0, 5, 0.2},
    {"LP36", PlanBesselFilter, 22, "LP_P36_12.FLT", Family::kBessel, Shape::kLowPass, 0, 6, 0.2},
    {"HP30", PlanBesselFilter, 23, "HP_P30_12.FLT", Family::kBessel, Shape::kHighPass, 5, 0, 0.2},
    {"HP36", PlanBesselFilter, 24, "HP_P36_12.FLT", Family::kBessel, Shape::kHighPass, 6, 0, 0.2},
    {"BP30c", PlanBesselFilter, 25, "BP_P30_c_12.FLT", Family::kBessel, Shape::kCoupledBandPass, 0,
     5, 0.2},
    {"BP36c", PlanBesselFilter, 26, "BP_P36_c_12.FLT", Family::kBessel, Shape::kCoupledBandPass, 0,
     6, 0.2},
    {"HP42", PlanBesselFilter, 27, "HP_P42_12.FLT", Family::kBessel, Shape::kHighPass, 7, 0, 0.2},
    {"LP42", PlanBesselFilter, 28, "LP_P42_12.FLT", Family::kBessel, Shape::kLowPass, 0, 7, 0.2},
    {"TypeBP12", PlanBesselTypeFilter, 9, "BP_P12_12.FLT", Family::kBessel, Shape::kCascade, 2, 2,
     0.3, 100, 10000},
    {"TypeBP18", PlanBesselTypeFilter, 10, "BP_P18_12.FLT", Family::kBessel, Shape::kCascade, 3, 3,
     0.3, 100, 10000},
    {"TypeBP24", PlanBesselTypeFilter, 11, "BP_P24_12.FLT", Family::kBessel, Shape::kCascade, 4, 4,
     0.3, 100, 10000},
    {"TypeBP30", PlanBesselTypeFilter, 25, "BP_P30_12.FLT", Family::kBessel, Shape::kCascade, 5, 5,
     0.3, 100, 10000},
    {"TypeBP36", PlanBesselTypeFilter, 26, "BP_P36_12.FLT", Family::kBessel, Shape::kCascade, 6, 6,
     0.3, 100, 10000},
};
INSTANTIATE_TEST_SUITE_P(Bessel, FilterHarness, ::testing::ValuesIn(kBesselCases), NameOf);

// ---- Bessel group delay -------------------------------------------------------------------
// The delay of the Bessel low-passes stays flat through the pass band: the solved group delay
// -d(phase)/d(omega) matches the ideal polynomial's at 0.1, 0.4 and 0.8 fc within 3 % (the
// tables' 4-digit coefficients).
double GroupDelay(Cd a, Cd b, double fa, double fb) {
  // Takes the phase of the ratio, not the difference of two phases, so a wrap between the points
  // does no harm: going from -3.13 to 3.14 rad, subtraction reads +6.27 while the ratio gives the
  // true -0.013. The two frequencies must be close enough that the phase moves by less than pi.
  return -std::arg(b / a) / (kOmegaPerHz * (fb - fa));
}

// A separate suite, so that these rows run the delay test and not the magnitude test, which would
// fail on their zero tolerance.
class BesselDelay : public FilterHarness {};

TEST_P(BesselDelay, FlatGroupDelayOfTheIdealBessel) {
  const CaseInFilterGenerators& c = GetParam();
  const int n = c.low_order;
  std::vector<double> probes;
  const std::vector<double> at = {0.1, 0.4, 0.8};
  // Each point becomes a pair 0.1 % apart for the finite difference, for example 2000 and 2002 Hz
  // at 0.4 of 5000 Hz.
  for (double k : at) {
    probes.push_back(k * c.fl);
    probes.push_back(k * c.fl * 1.001);
  }
  const std::vector<Cd> h = Solve(c, probes);
  for (size_t i = 0; i < at.size(); ++i) {
    const double fa = probes[2 * i], fb = probes[2 * i + 1];
    // The ideal is differentiated over f / fL, so its delay is in units of 1 / fL and the last
    // division turns it into seconds. For order 2 the low-frequency value is 1.3617 / (2 pi 5000),
    // about 43 microseconds.
    const double ideal =
        GroupDelay(BesselLowPass(n, fa / c.fl), BesselLowPass(n, fb / c.fl), fa / c.fl, fb / c.fl) /
        c.fl;
    // Compares a ratio with 1 so that the limit is relative; the delays themselves are so small
    // that an absolute limit of 0.03 s would accept anything.
    EXPECT_NEAR(GroupDelay(h[2 * i], h[2 * i + 1], fa, fb) / ideal, 1.0, 0.03) << "at " << at[i];
  }
}

// Low-pass rows only, as the test reads low_order and fl. The last column is 0 because the delay
// test does not use it.
const CaseInFilterGenerators kBesselLowPasses[] = {
    {"LP12", PlanBesselFilter, 1, "LP_P12_12.FLT", Family::kBessel, Shape::kLowPass, 0, 2, 0},
    {"LP18", PlanBesselFilter, 2, "LP_P18_12.FLT", Family::kBessel, Shape::kLowPass, 0, 3, 0},
    {"LP24", PlanBesselFilter, 3, "LP_P24_12.FLT", Family::kBessel, Shape::kLowPass, 0, 4, 0},
    {"LPA12", PlanBesselFilter, 12, "LP_A12_12.FLT", Family::kBessel, Shape::kLowPass, 0, 2, 0},
    {"LPA18", PlanBesselFilter, 13, "LP_A18_B_12.FLT", Family::kBessel, Shape::kLowPass, 0, 3, 0},
    {"LPA24", PlanBesselFilter, 14, "LP_A24_12.FLT", Family::kBessel, Shape::kLowPass, 0, 4, 0},
    {"LP30", PlanBesselFilter, 21, "LP_P30_12.FLT", Family::kBessel, Shape::kLowPass, 0, 5, 0},
    {"LP36", PlanBesselFilter, 22, "LP_P36_12.FLT", Family::kBessel, Shape::kLowPass, 0, 6, 0},
    {"LP42", PlanBesselFilter, 28, "LP_P42_12.FLT", Family::kBessel, Shape::kLowPass, 0, 7, 0},
};
INSTANTIATE_TEST_SUITE_P(Bessel, BesselDelay, ::testing::ValuesIn(kBesselLowPasses), NameOf);

// ---- Value tables ---------------------------------------------------------------------------
FilterGenInputs Inputs(const char* high, const char* low, float r = 8, float ro = 20000,
                       float co = 0.02f) {
  // Builds inputs directly, without the input fields that Solve goes through. The defaults are the
  // load, Ro and Co on which the hand-computed values rest, so changing them invalidates
  // kHandValues.
  FilterGenInputs in;
  in.high_text = high;
  in.low_text = low;
  in.r_load = r;
  in.ro = ro;
  in.co = co;
  return in;
}

// A plan need not set each field of a row, and the flag tells a real value from one left to the
// template. An unset field fails the test here, with the row and field named, though the number is
// still returned.
float ValueOf(const FilterPlan& p, int32_t row, int32_t field) {
  bool written = false;
  const float v = p.Value(row, field, &written);
  EXPECT_TRUE(written) << "row " << row << " field " << field;
  return v;
}

// The same query without the expectation, for tests in which an unset field is a correct answer.
bool Written(const FilterPlan& p, int32_t row, int32_t field) {
  bool written = false;
  p.Value(row, field, &written);
  return written;
}

// One entry of a plan's value table, addressed by row and field. Most values are left as formulas
// so the arithmetic can be followed: the first capacitor of the Butterworth HP48 is 12.75 * 8000 /
// (8 * 500) = 25.5.
struct HandValue {
  const char* name;
  PlanFn plan;
  int32_t type;
  int32_t row;
  int32_t field;
  double value;  // computed by hand from the table's formula
};

// R(load) 8 ohm, fH 500 Hz, fL 5000 Hz, Ro 20000 ohm, Co 0.02 uF.
const HandValue kHandValues[] = {
    {"ButterworthLp12Coil", PlanButterworthFilter, 1, 1, kFieldL, 225.1 * 8 / 5000},  // 0.36016
    {"ButterworthLp12Cap", PlanButterworthFilter, 1, 2, kFieldC, 112500.0 / 40000},   // 2.8125
    {"ButterworthLp12Load", PlanButterworthFilter, 1, 3, kFieldR, 8},
    {"ButterworthLp18FirstCoilR", PlanButterworthFilter, 2, 1, kFieldR, 0.0001},
    {"ButterworthLp18LastCoilR", PlanButterworthFilter, 2, 3, kFieldR, 0.1},
    {"ButterworthLpA24Feedback", PlanButterworthFilter, 14, 4, kFieldC, 0.0017227},
    {"ButterworthLpA24Ground", PlanButterworthFilter, 14, 5, kFieldC, 0.0014704},
    {"ButterworthHp48FirstCap", PlanButterworthFilter, 41, 1, kFieldC, 12.75 * 8000 / (8 * 500.0)},
    {"BesselLp12Coil", PlanBesselFilter, 1, 1, kFieldL,
     1362 * 8 / (kv::kExactTwoPi * 5000)},                                        // 0.346785
    {"BesselLp12Cap", PlanBesselFilter, 1, 2, kFieldC, 454000 / (8 * 31415.93)},  // 1.80641
    {"BesselLp12Load", PlanBesselFilter, 1, 3, kFieldR, 8},
    {"BesselHp12CoilR", PlanBesselFilter, 5, 2, kFieldR, 1e-05},
    {"BesselLp12CoilR", PlanBesselFilter, 1, 1, kFieldR, 0.0001},
    {"BesselTypeBp12LowCoilR", PlanBesselTypeFilter, 9, 3, kFieldR, 0.001},
    {"BesselTypeBp12HighCoilR", PlanBesselTypeFilter, 9, 2, kFieldR, 1e-05},
    {"BesselBp6Cap", PlanBesselFilter, 8, 1, kFieldC, 1.591e5 / (8 * 500.0)},
    {"BesselHpA12Ground", PlanBesselFilter, 15, 3, kFieldR,
     1.4688e6 / (kv::kExactTwoPi * 500 * 0.02)},
};

class ValueTable : public ::testing::TestWithParam<HandValue> {};

TEST_P(ValueTable, RowReceivesTheHandComputedValue) {
  const HandValue& v = GetParam();
  FilterGenInputs in = Inputs("500.0", "5000.0");
  const FilterPlan p = v.plan(v.type, in);
  // Stops here if the plan was refused, since there would be no values worth comparing.
  ASSERT_EQ(p.message, nullptr);
  // The ratio makes the limit relative, which the spread of values needs: they run from a coil
  // resistance of 1e-05 ohm to tens of thousands of ohms. The expected value must not be 0.
  EXPECT_NEAR(ValueOf(p, v.row, v.field) / v.value, 1.0, 1e-4);
}
INSTANTIATE_TEST_SUITE_P(Generators, ValueTable, ::testing::ValuesIn(kHandValues),
                         [](const ::testing::TestParamInfo<HandValue>& info) {
                           return plat::testing::CaseNameOf(info.param.name);
                         });

// The rows a plan leaves alone keep the template's stored values.
TEST(ValueTableRows, UnwrittenRowsAndFieldsStayTheTemplates) {
  FilterGenInputs in = Inputs("500.0", "5000.0");
  const FilterPlan lp96 = PlanButterworthFilter(46, in);
  // These rows and the list in the next loop together cover 0 to 23 without overlap. A row counts
  // as written if at least one of its three fields is set; which one is not checked here.
  for (int32_t row : {1, 2, 3, 4, 5, 6, 7, 8, 13, 15, 16, 17, 18, 19, 20, 21, 22}) {
    bool any = false;
    for (int32_t f = 0; f < 3; ++f) any = any || Written(lp96, row, f);
    EXPECT_TRUE(any) << row;
  }
  // For these rows each of the three fields must be unset, so that applying the plan does not
  // overwrite what the template stores there.
  for (int32_t row : {0, 9, 10, 11, 12, 14, 23})
    for (int32_t f = 0; f < 3; ++f) EXPECT_FALSE(Written(lp96, row, f)) << row;
  // The last coil of the 42 dB/oct low-passes receives its inductance only.
  for (PlanFn plan : {PlanBesselFilter, PlanButterworthTypeFilter}) {
    // Fresh inputs for each plan, because the plan functions may modify what they are given.
    FilterGenInputs again = Inputs("500.0", "5000.0");
    const FilterPlan lp42 = plan(28, again);
    EXPECT_TRUE(Written(lp42, 7, kFieldL));
    EXPECT_FALSE(Written(lp42, 7, kFieldR));
  }
  FilterGenInputs butter = Inputs("500.0", "5000.0");
  // The contrast to the loop above: for the same type and row, PlanButterworthFilter does set the
  // coil's resistance.
  EXPECT_TRUE(Written(PlanButterworthFilter(28, butter), 7, kFieldR));
}

// Textbook section formulas: an equal-resistor unity-gain low-pass section with feedback
// capacitor Cf and ground capacitor Cg has w0 = 1 / (R sqrt(Cf Cg)) and Q = sqrt(Cf / Cg) / 2;
// the Butterworth sections of 12 and 24 dB/oct have Q = 1 / (2 cos(theta)) at w0 = wL.
TEST(ValueTableSections, ActiveSectionsHaveTheButterworthAndBesselPoles) {
  FilterGenInputs in = Inputs("500.0", "5000.0");
  const double wl = kv::kExactTwoPi * 5000, ro = 20000;
  // Works backwards from two capacitors to the pole frequency, as a ratio to wL, and to Q. With
  // the 24 dB/oct values 0.0017227 and 0.0014704 uF, sqrt(Cf Cg) is 0.00159156 uF, so w0 = 31416
  // rad/s = 2 pi 5000, and Q = 0.5 * sqrt(1.1716) = 0.5412.
  auto section = [&](const FilterPlan& p, int32_t feedback, int32_t ground, double q,
                     double w_ratio, double tolerance) {
    // Plans give capacitors in microfarads; the factor brings them to farads, as the formula with
    // ohms and rad/s requires.
    const double cf = ValueOf(p, feedback, kFieldC) * 1e-6, cg = ValueOf(p, ground, kFieldC) * 1e-6;
    EXPECT_NEAR(1 / (ro * std::sqrt(cf * cg)) / wl, w_ratio, tolerance) << feedback;
    EXPECT_NEAR(0.5 * std::sqrt(cf / cg), q, tolerance) << feedback;
  };
  const FilterPlan b12 = PlanButterworthFilter(12, in);
  // Q = 0.7071 means the feedback capacitor is twice the ground capacitor.
  section(b12, 5, 3, 1 / (2 * std::cos(kPi / 4)), 1, 2e-4);
  const FilterPlan b24 = PlanButterworthFilter(14, in);
  // The fourth order splits into two sections at the same frequency with Q = 0.5412 and Q =
  // 1.3066. Their product is 0.7071, the gain at the cut-off, so swapping the two row pairs would
  // fail although the product stays the same.
  section(b24, 4, 5, 1 / (2 * std::cos(kPi / 8)), 1, 2e-4);
  section(b24, 10, 8, 1 / (2 * std::cos(3 * kPi / 8)), 1, 2e-4);
  // Bessel, normalized to -3 dB at fL: 2nd order Q = 1/sqrt(3) at w0 = 1.2736 wL (the -3 dB
  // point of the delay-normalized polynomial is sqrt(3) / 1.3617 below w0).
  const FilterPlan s12 = PlanBesselFilter(12, in);
  // From s^2 + 3 s + 3: w0 = sqrt(3) and Q = sqrt(3) / 3 = 1 / sqrt(3). Dividing w0 by the -3 dB
  // point puts it on the scale where wL is 1. The limit is wider than for the Butterworth
  // sections.
  section(s12, 5, 3, 1 / std::sqrt(3.0), std::sqrt(3.0) / BesselThreeDb(2), 2e-3);
}

// The 18 dB/oct factors solve the cubic whose roots make the single-amplifier section a
// third-order Butterworth: with R = 1 and w = 1 the denominator
// 1 + s (C1 + 3 C3) + s^2 2 C3 (C1 + C2) + s^3 C1 C2 C3 must be 1 + 2 s + 2 s^2 + s^3.
TEST(ValueTableSections, EighteenDbFactorsGiveTheThirdOrderButterworth) {
  // The factors k1, z and k2 take the places of C1, C2 and C3 in that order; mixing them up breaks
  // the equations below, which are not symmetric in the three.
  const alignment::Butterworth18Factors f = alignment::Butterworth18();
  const double c1 = static_cast<double>(f.k1), c2 = static_cast<double>(f.z),
               c3 = static_cast<double>(f.k2);
  // One check for each coefficient of the denominator. With the values pinned below: 1.3926 + 3 *
  // 0.20245 = 2.000, 2 * 0.20245 * (1.3926 + 3.5468) = 2.000 and 1.3926 * 3.5468 * 0.20245 =
  // 1.000.
  EXPECT_NEAR(c1 + 3 * c3, 2.0, 1e-3);
  EXPECT_NEAR(2 * c3 * (c1 + c2), 2.0, 1e-3);
  EXPECT_NEAR(c1 * c2 * c3, 1.0, 1e-3);
  EXPECT_NEAR(c2, 3.5468, 1e-4);
  EXPECT_NEAR(c1, 1.3926, 1e-4);
  EXPECT_NEAR(c3, 0.20245, 1e-5);
}

// ---- Validation messages --------------------------------------------------------------------
struct Refusal {
  // One set of inputs and the message it must raise. The frequencies stay text so that entries
  // that are not numbers can be tried as well.
  const char* name;
  PlanFn plan;
  int32_t type;
  const char* high;
  const char* low;
  float r_load, ro, co;
  const char* message;  // nullptr: builds
};

// The first row has each input wrong and expects the load message, which fixes that check as the
// first. Passive types are refused for a missing Ro or Co too, and equal band edges count as
// wrong. The last two rows show that a one-sided filter does not look at the text of the other
// side.
const Refusal kRefusals[] = {
    {"LoadFirstEvenForActive", PlanButterworthFilter, 12, "0", "0", 0, 0, 0,
     "Please enter R(passive load)"},
    {"LowPassFrequency", PlanBesselFilter, 1, "500", "0", 8, 20000, 0.02f,
     "Please enter Low-Pass cut-off frequency"},
    {"LowPassGarbage", PlanButterworthFilter, 3, "500", "abc", 8, 20000, 0.02f,
     "Please enter Low-Pass cut-off frequency"},
    {"LowPassRo", PlanBesselFilter, 3, "500", "5000", 8, 0, 0.02f, "Please enter Ro(active)"},
    {"HighPassFrequency", PlanButterworthFilter, 5, "-5", "5000", 8, 20000, 0.02f,
     "Please enter High-Pass cut-off frequency"},
    {"HighPassCo", PlanBesselFilter, 17, "500", "5000", 8, 20000, 0, "Please enter Co(active)"},
    {"BandPassFrequency", PlanButterworthFilter, 9, "0", "5000", 8, 20000, 0.02f,
     "Please enter cut-off frequency"},
    {"BandPassEqual", PlanBesselFilter, 9, "500", "500", 8, 20000, 0.02f,
     "High-pass Frequency Must Be Lower Then Low-Pass"},
    {"BandPassRo", PlanButterworthTypeFilter, 9, "500", "5000", 8, 0, 0.02f,
     "Please enter Ro(active)"},
    {"PassiveBandPassCo", PlanBesselTypeFilter, 10, "500", "5000", 8, 20000, 0,
     "Please enter Co(active)"},
    {"LowPassIgnoresHighText", PlanButterworthFilter, 1, "abc", "5000", 8, 20000, 0.02f, nullptr},
    {"HighPassIgnoresLowText", PlanBesselFilter, 5, "500", "-1", 8, 20000, 0.02f, nullptr},
};

class Validation : public SolverTest, public ::testing::WithParamInterface<Refusal> {};

// Each refusal shows exactly its message ("Kelvanora Message", exclamation icon), returns 1
// and leaves the paste buffer as it was.
TEST_P(Validation, RefusedWithItsMessageAndNothingWritten) {
  const Refusal& r = GetParam();
  // The rows that expect no message do load a template, so the base directory has to point at the
  // shipped ones before the plan is applied.
  std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", KV_TEMPLATE_DIR);
  CadEditorMode = kCadModeDraw;
  // Marker values, set so that any write to the paste buffer can be noticed: a refused plan must
  // leave both as they are, and a plan that builds must replace the element count.
  CadPasteBuffer.element_count = 77;
  CadPasteBuffer.values[1].parameters[1] = 123.0f;
  FilterGenInputs in = Inputs(r.high, r.low, r.r_load, r.ro, r.co);
  const FilterPlan plan = r.plan(r.type, in);
  const int32_t result = ApplyFilterPlan(plan);
  // A row without a message is the positive case: result 0, no message box, and a paste buffer
  // that has been filled.
  if (r.message == nullptr) {
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_NE(CadPasteBuffer.element_count, 77);
    return;
  }
  EXPECT_EQ(result, 1);
  // ASSERT, because the next line indexes the first box. Exactly one box is required, so a refusal
  // that went on to a second check and a second message would fail.
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
  EXPECT_EQ(box.text, r.message);
  EXPECT_EQ(box.title, "Kelvanora Message");
  EXPECT_EQ(box.icon, plat::MbIcon::Warning);
  EXPECT_EQ(CadPasteBuffer.element_count, 77);
  EXPECT_EQ(CadPasteBuffer.values[1].parameters[1], 123.0f);
}
INSTANTIATE_TEST_SUITE_P(Generators, Validation, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                           return plat::testing::CaseNameOf(info.param.name);
                         });

// Types a family does not build: the standard checks run first where the family validates
// that type, then "Option Not Implemented" (exclamation icon) and result 0.
struct NotBuilt {
  // One type outside a family's tables. The expected message also fixes the expected result: 0 for
  // the option message, 1 for a refused input.
  const char* name;
  PlanFn plan;
  int32_t type;
  const char* low;        // the low-pass text
  const char* first_box;  // the message shown
};

// The two rows for Bessel type 0 differ only in the low-pass text: a valid frequency reaches the
// option message, while "0" is stopped earlier by the frequency check.
const NotBuilt kNotBuilt[] = {
    {"BesselLp6", PlanBesselFilter, 0, "5000", "Option Not Implemented"},
    {"BesselLp6Validated", PlanBesselFilter, 0, "0", "Please enter Low-Pass cut-off frequency"},
    {"BesselHp6", PlanBesselFilter, 4, "5000", "Option Not Implemented"},
    {"BesselTypeBp6", PlanBesselTypeFilter, 8, "5000", "Option Not Implemented"},
    // Types 29 to 46: R(load) is checked, the frequencies are not.
    {"BesselBpp6_12", PlanBesselFilter, 29, "0", "Option Not Implemented"},
    {"ButterworthTypeBpp6_12", PlanButterworthTypeFilter, 29, "0", "Option Not Implemented"},
    {"ButterworthTypeLp96", PlanButterworthTypeFilter, 46, "0", "Option Not Implemented"},
};

class NotImplemented : public Validation {};

// A single TEST_F walks the whole table, so the body must not call GetParam, which is valid only
// in a parameterized test. Failures name the row through n.name instead.
TEST_F(NotImplemented, TypesOutsideTheFamilyTables) {
  for (const NotBuilt& n : kNotBuilt) {
    // Clears the record for each row, as the check below expects exactly one box and earlier rows
    // would add theirs.
    plat::ClearMessageBoxRecord();
    FilterGenInputs in = Inputs("500", n.low);
    const int32_t result = ApplyFilterPlan(n.plan(n.type, in));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << n.name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, n.first_box) << n.name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning) << n.name;
    EXPECT_EQ(result, std::string(n.first_box) == "Option Not Implemented" ? 0 : 1) << n.name;
  }
  // With a load of 0, type 29 is refused with result 1 before the option message is reached, which
  // shows that the load is still checked for types the family does not build.
  plat::ClearMessageBoxRecord();
  FilterGenInputs no_load = Inputs("500", "5000", 0);
  EXPECT_EQ(ApplyFilterPlan(PlanButterworthTypeFilter(29, no_load)), 1);
  EXPECT_EQ(plat::ShownMessageBoxes().at(0).text, "Please enter R(passive load)");
}

}  // namespace
}  // namespace kv::solver_test
