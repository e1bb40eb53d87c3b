// Component values of the special filter generators against independent truths: textbook
// formulas (a second-order Linkwitz-Riley on R: L = R/(pi f), C = 1/(4 pi f R)), the closed
// responses of the networks the values are for (ladders evaluated here from Kirchhoff's laws:
// -6.02 dB and a flat sum for Linkwitz-Riley, -3.01 dB for Butterworth), hand computations of
// the worked examples, and every input message of each generator.
#include "crossover/networks/filter_gen_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "crossover/networks/alignment_tables.h"
#include "numerics/constants.h"

namespace kv {
namespace {

using Cd = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kGen = kv::kExactTwoPi;  // the generators' 2 pi

// ---- A ladder from an ideal source into a resistive load ---------------------------------
// Each step is a series impedance or a shunt admittance, evaluated at angular frequency w.
struct Step {
  bool series;
  double r, l_mh, c_uf;   // 0 = absent; a shunt or series branch of R, L and C in series
  bool parallel = false;  // R, L and C in parallel instead
};
Cd BranchZ(const Step& s, double w) {
  const Cd j(0, 1);
  if (s.parallel) {
    Cd y = 0;
    if (s.r > 0) y += 1 / s.r;
    if (s.l_mh > 0) y += 1.0 / (j * w * s.l_mh * 1e-3);
    if (s.c_uf > 0) y += j * w * s.c_uf * 1e-6;
    return 1.0 / y;
  }
  Cd z = s.r;
  if (s.l_mh > 0) z += j * w * s.l_mh * 1e-3;
  if (s.c_uf > 0) z += 1.0 / (j * w * s.c_uf * 1e-6);
  return z;
}
Cd Ladder(const std::vector<Step>& steps, double load, double w) {
  Cd v = 1, i = 1 / load;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    const Cd z = BranchZ(*it, w);
    if (it->series)
      v += i * z;
    else
      i += v / z;
  }
  return 1.0 / v;
}
double Db(Cd h) {
  return 20 * std::log10(std::abs(h));
}

float V(const FilterPlan& p, int32_t row, int32_t field) {
  bool written = false;
  const float v = p.Value(row, field, &written);
  EXPECT_TRUE(written) << "row " << row << " field " << field;
  return v;
}
double Rv(const FilterPlan& p, int32_t row) {
  return V(p, row, kFieldR);
}
double Lv(const FilterPlan& p, int32_t row) {
  return V(p, row, kFieldL);
}
double Cv(const FilterPlan& p, int32_t row) {
  return V(p, row, kFieldC);
}

// Steps of the alternating passive ladders: low-pass series L / shunt C, high-pass series C /
// shunt L, rows 1..n.
std::vector<Step> LowPassLadder(const FilterPlan& p, int32_t order) {
  std::vector<Step> s;
  for (int32_t row = 1; row <= order; ++row)
    s.push_back(row % 2 ? Step{true, Rv(p, row), Lv(p, row), 0} : Step{false, 0, 0, Cv(p, row)});
  return s;
}
std::vector<Step> HighPassLadder(const FilterPlan& p, int32_t order) {
  std::vector<Step> s;
  for (int32_t row = 1; row <= order; ++row)
    s.push_back(row % 2 ? Step{true, 0, 0, Cv(p, row)} : Step{false, Rv(p, row), Lv(p, row), 0});
  return s;
}

FilterGenInputs Inputs(const char* low, const char* high, float r = 8.0f) {
  FilterGenInputs in;
  in.low_text = low;
  in.high_text = high;
  in.r_load = r;
  return in;
}

// ---- Linkwitz -----------------------------------------------------------------------------

TEST(LinkwitzValues, SecondOrderPassiveMatchesTheTextbookFormulas) {
  for (const double f : {500.0, 5000.0}) {
    FilterGenInputs in = Inputs("5000.0", "500.0");
    const std::string text = std::to_string(f);
    in.low_text = in.high_text = text;
    const double r = 8;
    const FilterPlan lp = PlanLinkwitzFilter(1, in);
    const FilterPlan hp = PlanLinkwitzFilter(5, in);
    ASSERT_STREQ(lp.template_name, "LP_P12_12.FLT");
    ASSERT_STREQ(hp.template_name, "HP_P12_12.FLT");
    // L = R / (pi f), C = 1 / (4 pi f R), in mH and uF; the kept constants are 4 digits.
    EXPECT_NEAR(Lv(lp, 1), 1000 * r / (kPi * f), 1e-4 * Lv(lp, 1));
    EXPECT_NEAR(Cv(lp, 2), 1e6 / (4 * kPi * f * r), 5e-4 * Cv(lp, 2));
    EXPECT_NEAR(Lv(hp, 2), 1000 * r / (kPi * f), 1e-4 * Lv(hp, 2));
    EXPECT_NEAR(Cv(hp, 1), 1e6 / (4 * kPi * f * r), 5e-4 * Cv(hp, 1));
    EXPECT_FLOAT_EQ(Rv(lp, 1), 0.0001f);
    EXPECT_FLOAT_EQ(Rv(lp, 3), 8.0f);
  }
  FilterGenInputs in = Inputs("5000.0", "500.0");
  const FilterPlan lp = PlanLinkwitzFilter(1, in);
  EXPECT_NEAR(Lv(lp, 1), 0.50928, 1e-5);  // 318.3 x 8 / 5000
  EXPECT_NEAR(Cv(lp, 2), 1.99, 1e-5);     // 79600 / 40000
}

// Passive Linkwitz-Riley pairs: -6.02 dB at the cut-off for each side and a flat sum (the
// second order summed with the high-pass inverted).
struct LrPair {
  const char* name;
  int32_t lp_type, hp_type, order;
  double sign;           // of the high-pass in the sum
  double cutoff_tol_db;  // the 4-digit constants (and the 0.1 ohm coil) allow this much
  double sum_tol_db;
};
class LinkwitzPassivePairs : public ::testing::TestWithParam<LrPair> {};

TEST_P(LinkwitzPassivePairs, MinusSixAtTheCutOffAndAFlatSum) {
  const LrPair c = GetParam();
  const double f = 2000, r = 8;
  FilterGenInputs in = Inputs("2000.0", "2000.0", static_cast<float>(r));
  const FilterPlan lp = PlanLinkwitzFilter(c.lp_type, in);
  const FilterPlan hp = PlanLinkwitzFilter(c.hp_type, in);
  ASSERT_NE(lp.template_name, nullptr);
  ASSERT_NE(hp.template_name, nullptr);
  EXPECT_FLOAT_EQ(Rv(lp, c.order + 1), 8.0f);
  const auto lps = LowPassLadder(lp, c.order);
  const auto hps = HighPassLadder(hp, c.order);
  EXPECT_NEAR(Db(Ladder(lps, r, kTwoPi * f)), -6.02, c.cutoff_tol_db);
  EXPECT_NEAR(Db(Ladder(hps, r, kTwoPi * f)), -6.02, c.cutoff_tol_db);
  for (double x = f / 20; x < f * 20; x *= 1.1) {
    const double w = kTwoPi * x;
    const Cd sum = Ladder(lps, r, w) + c.sign * Ladder(hps, r, w);
    EXPECT_NEAR(Db(sum), 0.0, c.sum_tol_db) << "at " << x << " Hz";
  }
  // The slopes: an octave-per-decade check two decades out.
  EXPECT_NEAR(Db(Ladder(lps, r, kTwoPi * f * 100)), -40.0 * c.order, 1.0);
  EXPECT_NEAR(Db(Ladder(hps, r, kTwoPi * f / 100)), -40.0 * c.order, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Orders, LinkwitzPassivePairs,
                         ::testing::Values(LrPair{"Second", 1, 5, 2, -1, 0.02, 0.02},
                                           LrPair{"Fourth", 3, 7, 4, +1, 0.05, 0.2},
                                           LrPair{"Sixth", 22, 24, 6, -1, 0.1, 0.6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkwitzValues, HighPassFourthOrderLastCoilHasTenthOfAnOhm) {
  FilterGenInputs in = Inputs("5000.0", "500.0");
  const FilterPlan hp = PlanLinkwitzFilter(7, in);
  EXPECT_FLOAT_EQ(Rv(hp, 4), 0.1f);
  EXPECT_FLOAT_EQ(Rv(hp, 2), 0.0001f);
}

// Active sections: unity-gain sections with equal resistors (low-pass) or capacitors
// (high-pass). A second-order section of Q 0.5 at w0 = 1/(R C) for the 12 dB/oct types; two
// Butterworth sections (capacitor or resistor ratio 2, so Q = 0.7071) for 24 dB/oct.
TEST(LinkwitzValues, ActiveSectionsSitAtTheCutOff) {
  FilterGenInputs in = Inputs("5000.0", "500.0");
  in.ro = 20000;
  in.co = 0.02f;
  const double wl = kGen * 5000, wh = kGen * 500;
  const FilterPlan lp12 = PlanLinkwitzFilter(12, in);
  ASSERT_STREQ(lp12.template_name, "LP_A12_12.FLT");
  EXPECT_NEAR(Cv(lp12, 3) * 1e-6 * 20000 * wl, 1.0, 1e-6);
  EXPECT_FLOAT_EQ(Cv(lp12, 3), Cv(lp12, 5));
  EXPECT_FLOAT_EQ(Rv(lp12, 4), 1.0f);  // unity buffer (1, 1000, 0.0001)
  EXPECT_FLOAT_EQ(Lv(lp12, 4), 1000.0f);
  EXPECT_FLOAT_EQ(Cv(lp12, 4), 0.0001f);
  const FilterPlan hp12 = PlanLinkwitzFilter(15, in);
  EXPECT_NEAR(Rv(hp12, 3) * 0.02e-6 * wh, 1.0, 1e-6);
  EXPECT_FLOAT_EQ(Rv(hp12, 3), Rv(hp12, 5));

  const FilterPlan lp24 = PlanLinkwitzFilter(14, in);
  for (const auto& [a, b] : {std::pair{4, 5}, std::pair{10, 8}}) {
    const double ca = Cv(lp24, a) * 1e-6, cb = Cv(lp24, b) * 1e-6;
    EXPECT_NEAR(20000 * std::sqrt(ca * cb) * wl, 1.0, 1e-5);  // w0 = 1 / (R sqrt(C1 C2))
    EXPECT_NEAR(0.5 * std::sqrt(ca / cb), 0.7071, 1e-4);      // Q of the unity-gain section
  }
  const FilterPlan hp24 = PlanLinkwitzFilter(17, in);
  for (const auto& [a, b] : {std::pair{5, 4}, std::pair{8, 10}}) {
    const double ra = Rv(hp24, a), rb = Rv(hp24, b);
    EXPECT_NEAR(0.02e-6 * std::sqrt(ra * rb) * wh, 1.0, 1e-5);
    EXPECT_NEAR(0.5 * std::sqrt(ra / rb), 0.7071, 1e-4);
  }
}

// The "_c_" band-pass of second order: a series and a shunt resonator at fc; the band-pass
// transform of the second-order Linkwitz-Riley low-pass is -6.02 dB at fH and fL.
TEST(LinkwitzValues, CentredBandPassIsMinusSixAtBothEdges) {
  FilterGenInputs in = Inputs("4000.0", "1000.0");
  const FilterPlan bp = PlanLinkwitzFilter(9, in);
  ASSERT_STREQ(bp.template_name, "BP_P12_c_12.FLT");
  EXPECT_FLOAT_EQ(in.fc, 2000.0f);
  EXPECT_FLOAT_EQ(in.bandwidth, 3000.0f);
  const std::vector<Step> s = {{true, Rv(bp, 1), Lv(bp, 1), Cv(bp, 1)},
                               {false, Rv(bp, 2), Lv(bp, 2), Cv(bp, 2), true}};
  EXPECT_NEAR(Db(Ladder(s, 8, kTwoPi * 2000)), 0.0, 0.1);
  EXPECT_NEAR(Db(Ladder(s, 8, kTwoPi * 1000)), -6.02, 0.3);
  EXPECT_NEAR(Db(Ladder(s, 8, kTwoPi * 4000)), -6.02, 0.3);
}

struct MessageCase {
  const char* name;
  int32_t type;
  const char* low;
  const char* high;
  float r, ro, co;
  const char* message;  // nullptr: built; "" : "Option Not Implemented"
  float qo = 0.5f;      // Qo, or the k-ratio of the notched filter
  float go = 2.0f;
};

void ExpectOutcome(const FilterPlan& p, const char* message) {
  if (message == nullptr) {
    EXPECT_FALSE(p.Refused()) << p.message;
    EXPECT_NE(p.template_name, nullptr);
  } else if (*message == 0) {
    EXPECT_TRUE(p.NotImplemented())
        << (p.message ? p.message : "") << (p.template_name ? p.template_name : "");
  } else {
    ASSERT_TRUE(p.Refused());
    EXPECT_STREQ(p.message, message);
    EXPECT_EQ(p.count, 0);
  }
}

class LinkwitzMessages : public ::testing::TestWithParam<MessageCase> {};
TEST_P(LinkwitzMessages, Outcome) {
  const MessageCase c = GetParam();
  FilterGenInputs in = Inputs(c.low, c.high, c.r);
  in.ro = c.ro;
  in.co = c.co;
  ExpectOutcome(PlanLinkwitzFilter(c.type, in), c.message);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkwitzMessages,
    ::testing::Values(
        MessageCase{"NoLoadOnActive", 12, "5000", "500", 0, 20000, 0.02f, kMsgEnterRLoad},
        MessageCase{"NoLowPass", 1, "", "500", 8, 20000, 0.02f, kMsgEnterLowPass},
        MessageCase{"NoRoOnPassiveLowPass", 1, "5000", "500", 8, 0, 0.02f, kMsgEnterRo},
        MessageCase{"NoHighPass", 5, "5000", "x", 8, 20000, 0.02f, kMsgEnterHighPass},
        // A cut-off is its whole text: one with anything after its number is not given.
        MessageCase{"LowPassReadWhole", 1, "5000x", "500", 8, 20000, 0.02f, kMsgEnterLowPass},
        MessageCase{"HighPassReadWhole", 5, "5000", "500 5", 8, 20000, 0.02f, kMsgEnterHighPass},
        MessageCase{"HighPassNotFinite", 5, "5000", "inf", 8, 20000, 0.02f, kMsgEnterHighPass},
        MessageCase{"BlanksAroundTaken", 1, " 5000 ", "500", 8, 20000, 0.02f, nullptr},
        MessageCase{"NoCoOnPassiveBandPass", 9, "5000", "500", 8, 20000, 0, kMsgEnterCo},
        MessageCase{"EqualEdges", 9, "500", "500", 8, 20000, 0.02f, kMsgHighBelowLow},
        MessageCase{"MissingEdge", 11, "5000", "0", 8, 20000, 0.02f, kMsgEnterCutOff},
        MessageCase{"ThirdOrderAfterChecks", 2, "5000", "500", 8, 20000, 0.02f, ""},
        MessageCase{"ThirdOrderChecked", 2, "", "500", 8, 20000, 0.02f, kMsgEnterLowPass},
        MessageCase{"ActiveThirdOrderUnchecked", 13, "5000", "500", 8, 0, 0.02f, ""},
        MessageCase{"AboveTable", 46, "", "", 8, 0, 0, ""},
        MessageCase{"LowPassIgnoresHighText", 3, "5000", "junk", 8, 20000, 0, nullptr},
        MessageCase{"AsymmetricActive", 43, "5000", "500", 8, 20000, 0.02f, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- All-Pass -----------------------------------------------------------------------------

TEST(AllPassValues, WorkedExamplesAndTheSecondOrderSum) {
  FilterGenInputs in = Inputs("5000.0", "500.0");
  const FilterPlan lp = PlanAllPassFilter(1, in);
  EXPECT_NEAR(Lv(lp, 1), 0.51232, 1e-5);  // 320.2 x 8 / 5000
  EXPECT_NEAR(Cv(lp, 2), 1.9775, 1e-5);   // 79100 / 40000
  const FilterPlan lp24 = PlanAllPassFilter(3, in);
  EXPECT_NEAR(Lv(lp24, 1), 298.7 * 8 / 5000, 1e-5);
  const FilterPlan bp = PlanAllPassFilter(8, in);
  EXPECT_NEAR(in.fc, 1581.14, 0.01);
  EXPECT_NEAR(Cv(bp, 1), 43.798, 1e-3);  // 554000 / (8 x 1581.14)
  // The second-order pair at one frequency sums (high-pass inverted) to a flat all-pass.
  FilterGenInputs one = Inputs("1000", "1000");
  const FilterPlan l2 = PlanAllPassFilter(1, one), h2 = PlanAllPassFilter(5, one);
  for (double x = 50; x < 20000; x *= 1.2) {
    const double w = kTwoPi * x;
    const Cd sum = Ladder(LowPassLadder(l2, 2), 8, w) - Ladder(HighPassLadder(h2, 2), 8, w);
    EXPECT_NEAR(Db(sum), 0.0, 0.1) << x;
  }
}

class AllPassMessages : public ::testing::TestWithParam<MessageCase> {};
TEST_P(AllPassMessages, Outcome) {
  const MessageCase c = GetParam();
  FilterGenInputs in = Inputs(c.low, c.high, c.r);
  in.ro = c.ro;
  in.co = c.co;
  ExpectOutcome(PlanAllPassFilter(c.type, in), c.message);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, AllPassMessages,
    ::testing::Values(MessageCase{"NoLoad", 1, "5000", "500", 0, 1, 1, kMsgEnterRLoad},
                      MessageCase{"NoLowPass", 3, "0", "500", 8, 1, 1, kMsgEnterLowPass},
                      MessageCase{"NoHighPass", 7, "5000", "", 8, 1, 1, kMsgEnterHighPass},
                      MessageCase{"NoEdge", 9, "", "500", 8, 1, 1, kMsgEnterCutOff},
                      MessageCase{"Reversed", 10, "500", "5000", 8, 1, 1, kMsgHighBelowLow},
                      MessageCase{"NoRoCoCheck", 11, "5000", "500", 8, 0, 0, nullptr},
                      MessageCase{"FirstOrderValidatedThenNot", 0, "5000", "500", 8, 1, 1, ""},
                      MessageCase{"ActiveAfterLoadOnly", 12, "", "", 8, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Bullock ------------------------------------------------------------------------------

TEST(BullockValues, ScansAtTheFixedRatioOfLowAndHighPasses) {
  const float s = static_cast<float>(std::sqrt(1000.0f));
  const float a3 = alignment::ScanBullock3(s).x;
  EXPECT_NEAR(a3, 1.9994, 2e-4);
  const alignment::BullockRoot4 r4 = alignment::ScanBullock4(s);
  EXPECT_NEAR(r4.x, 2.8285, 2e-4);
  EXPECT_NEAR(r4.t, 2.8286, 2e-4);
}

// The fourth-order scan stops at the first x (from 2.6 in 32-bit steps of 0.0001) where Q turns
// positive, with t the positive root of its quadratic at that x. Worked here to 60 digits for
// three ratios fL / fH: the scan lands on the same x and keeps t within rounding to 32 bits. A
// scan that holds the quadratic's terms in 32 bits misses t by 9e-6 at the ratio of 1000.
TEST(BullockValues, FourthOrderScanKeepsTheRootOfItsQuadratic) {
  struct Case {
    float ratio;
    float x;
    double t;
  };
  for (const Case& c : {Case{1000, 2.828465223312378f, 2.828541267065977},
                        Case{10, 2.821472406387329f, 2.807566186599944},
                        Case{4, 2.7886061668395996f, 2.706865882501030}}) {
    const alignment::BullockRoot4 r =
        alignment::ScanBullock4(static_cast<float>(std::sqrt(c.ratio)));
    EXPECT_EQ(r.x, c.x) << c.ratio;
    EXPECT_NEAR(r.t, c.t, 2e-7) << c.ratio;
  }
}

// At r = 1000 the Bullock denominators approach 1 + 2x + x^2 (Q 0.5), 1 + 2x + 2x^2 + x^3
// (Butterworth) and the fourth-order Linkwitz-Riley: -6.02, -3.01 and -6.02 dB at the cut-off.
struct BullockOrder {
  int32_t lp_type, hp_type, order;
  double cutoff_db;
};
class BullockLadders : public ::testing::TestWithParam<BullockOrder> {};
TEST_P(BullockLadders, CutOffLevel) {
  const BullockOrder c = GetParam();
  FilterGenInputs in = Inputs("5000.0", "5000.0");
  const FilterPlan lp = PlanBullockFilter(c.lp_type, in);
  EXPECT_FLOAT_EQ(in.f_high, 5.0f);  // fL / 1000 left in the high-pass float
  FilterGenInputs in_h = Inputs("5000.0", "5000.0");
  const FilterPlan hp = PlanBullockFilter(c.hp_type, in_h);
  EXPECT_FLOAT_EQ(in_h.f_low, 5000000.0f);
  const double w = kGen * 5000;
  const auto lps = LowPassLadder(lp, c.order);
  const auto hps = HighPassLadder(hp, c.order);
  EXPECT_NEAR(Db(Ladder(lps, 8, w)), c.cutoff_db, 0.02);
  EXPECT_NEAR(Db(Ladder(hps, 8, w)), c.cutoff_db, 0.02);
  EXPECT_FLOAT_EQ(Rv(lp, c.order == 1 ? 3 : c.order + 1), 8.0f);
}
INSTANTIATE_TEST_SUITE_P(Orders, BullockLadders,
                         ::testing::Values(BullockOrder{0, 4, 1, -3.01},
                                           BullockOrder{1, 5, 2, -6.02},
                                           BullockOrder{2, 6, 3, -3.01},
                                           BullockOrder{3, 7, 4, -6.02}));

TEST(BullockValues, WorkedExamples) {
  struct Row {
    int32_t row, field;
    double value, tol;
  };
  const struct {
    int32_t type;
    std::vector<Row> rows;
  } cases[] = {
      {0, {{1, kFieldL, 0.254648, 1e-6}}},
      {2, {{1, kFieldL, 0.3817, 1e-4}, {2, kFieldC, 5.3047, 1e-3}, {3, kFieldL, 0.1274, 1e-4}}},
      {3,
       {{1, kFieldL, 0.4801, 1e-4},
        {2, kFieldC, 6.330, 1e-3},
        {3, kFieldL, 0.2401, 1e-4},
        {4, kFieldC, 1.407, 1e-3}}},
  };
  for (const auto& c : cases) {
    FilterGenInputs in = Inputs("5000.0", "junk");
    const FilterPlan p = PlanBullockFilter(c.type, in);
    for (const Row& r : c.rows) EXPECT_NEAR(V(p, r.row, r.field), r.value, r.tol) << c.type;
  }
}

// The first-order band-pass is exactly the product of a first-order high-pass at fH and a
// low-pass at fL, scaled to 0 dB at fc: H = s (wL + wH) / ((s + wH)(s + wL)).
TEST(BullockValues, FirstOrderBandPassIsTheProductOfTheTwoSlopes) {
  FilterGenInputs in = Inputs("4000.0", "250.0");
  const FilterPlan p = PlanBullockFilter(8, in);
  const std::vector<Step> s = {{true, 0, 0, Cv(p, 1)}, {true, Rv(p, 2), Lv(p, 2), 0}};
  const double wh = kGen * 250, wl = kGen * 4000;
  for (double f = 20; f < 50000; f *= 1.5) {
    const Cd jw(0, kGen * f);
    const Cd ideal = jw * (wl + wh) / ((jw + wh) * (jw + wl));
    EXPECT_NEAR(Db(Ladder(s, 8, kGen * f)), Db(ideal), 0.01) << f;
  }
}

// A band-pass cascade of rows 1..2n: the high-pass ladder (series C first), then the low-pass
// ladder (series L first), as the shared band-pass templates draw it.
std::vector<Step> BandPassCascade(const FilterPlan& p, int32_t n) {
  std::vector<Step> s;
  for (int32_t k = 0; k < n; ++k)
    s.push_back(k % 2 == 0 ? Step{true, 0, 0, Cv(p, 1 + k)}
                           : Step{false, Rv(p, 1 + k), Lv(p, 1 + k), 0});
  for (int32_t k = 0; k < n; ++k)
    s.push_back(k % 2 == 0 ? Step{true, Rv(p, 1 + n + k), Lv(p, 1 + n + k), 0}
                           : Step{false, 0, 0, Cv(p, 1 + n + k)});
  return s;
}

// Higher-order band-passes over a wide band (fL / fH = 80): geometric symmetry about fc, the
// order's slope far outside the band, near 0 dB at fc, and at the two edges the level of the
// low- and high-pass of the same order (-6.02, -3.01, -6.02 dB). The kept formulas reach the
// ideal within these tolerances: the third order ripples +0.6 dB inside the band and is only
// -0.7 dB at its edges, the fourth lies 0.27 dB above the ideal product throughout.
TEST(BullockValues, WideBandPassesBehaveAsTheirTwoHalves) {
  const struct {
    int32_t order;
    double mid_tol, edge_db, edge_tol;
  } cases[] = {{2, 0.15, -6.02, 0.4}, {3, 0.15, -3.01, 2.4}, {4, 0.3, -6.02, 0.35}};
  for (const auto& c : cases) {
    FilterGenInputs in = Inputs("8000.0", "100.0");
    const FilterPlan p = PlanBullockFilter(7 + c.order, in);
    ASSERT_NE(p.template_name, nullptr);
    const auto s = BandPassCascade(p, c.order);
    const auto at = [&](double f) { return Db(Ladder(s, 8, kGen * f)); };
    EXPECT_NEAR(at(in.fc), 0.0, c.mid_tol) << c.order;
    EXPECT_NEAR(at(100), c.edge_db, c.edge_tol) << c.order;
    EXPECT_NEAR(at(8000), c.edge_db, c.edge_tol) << c.order;
    EXPECT_NEAR(at(in.fc * 3), at(in.fc / 3), 0.01) << c.order;
    EXPECT_NEAR(at(1) - at(2), -6.02 * c.order, 0.3) << c.order;
    EXPECT_NEAR(at(800000) - at(400000), -6.02 * c.order, 0.3) << c.order;
  }
}

// Every band-pass just wider than the refused octave up to three decades gives finite,
// positive parts: the formulas' divisions stay away from zero over the whole accepted range.
TEST(BullockValues, BandPassPartsAreFiniteOverTheAcceptedRatios) {
  for (double ratio = 2.001; ratio < 1000; ratio *= 1.07) {
    const std::string low = std::to_string(100 * ratio);
    for (int32_t type = 8; type <= 11; ++type) {
      FilterGenInputs in = Inputs(low.c_str(), "100");
      const FilterPlan p = PlanBullockFilter(type, in);
      ASSERT_FALSE(p.Refused()) << ratio;
      for (int32_t i = 0; i < p.count; ++i) {
        EXPECT_TRUE(std::isfinite(p.writes[i].value)) << "ratio " << ratio << " type " << type;
        EXPECT_GT(p.writes[i].value, 0.0f)
            << "ratio " << ratio << " type " << type << " row " << p.writes[i].row;
      }
    }
  }
}

class BullockMessages : public ::testing::TestWithParam<MessageCase> {};
TEST_P(BullockMessages, Outcome) {
  const MessageCase c = GetParam();
  FilterGenInputs in = Inputs(c.low, c.high, c.r);
  in.ro = c.ro;
  in.co = c.co;
  ExpectOutcome(PlanBullockFilter(c.type, in), c.message);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, BullockMessages,
    ::testing::Values(MessageCase{"NoLoad", 2, "5000", "500", 0, 0, 0, kMsgEnterRLoad},
                      MessageCase{"NoLowPass", 1, "-1", "500", 8, 0, 0, kMsgEnterLowPass},
                      MessageCase{"NoHighPass", 6, "5000", "0", 8, 0, 0, kMsgEnterHighPass},
                      MessageCase{"NoEdge", 9, "5000", "", 8, 0, 0, kMsgEnterCutOff},
                      MessageCase{"Reversed", 9, "500", "5000", 8, 0, 0, kMsgHighBelowLow},
                      MessageCase{"OctaveApart", 9, "2000", "1000", 8, 0, 0, kMsgTooClose},
                      MessageCase{"JustWider", 9, "2001", "1000", 8, 0, 0, nullptr},
                      MessageCase{"Active", 12, "", "", 8, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Qo/Fo and Q-Boost --------------------------------------------------------------------

TEST(QoFoValues, ActiveSectionsFollowTheFeedbackRatio) {
  FilterGenInputs in = Inputs("5000.0", "500.0");
  in.ro = 20000;
  in.qo = 0.7071f;
  const FilterPlan lp = PlanButterworthQoFoFilter(12, in);
  // n = 4 / Qo - 1 and m = (n + 1)^2 Qo^2 / n, whatever fL and Ro.
  const double n = 4 / 0.7071 - 1, m = (n + 1) * (n + 1) * 0.7071 * 0.7071 / n;
  EXPECT_NEAR(n, 4.657, 1e-3);
  EXPECT_NEAR(m, 3.436, 1e-3);
  EXPECT_NEAR(Rv(lp, 1), 20000 * n, 0.5);
  EXPECT_NEAR(Cv(lp, 5) / Cv(lp, 3), m, 1e-4);
  EXPECT_NEAR(in.co, 250000 / (kGen * 5000) / 20000, 1e-9);  // the replaced seed
  EXPECT_FLOAT_EQ(Cv(lp, 3), in.co);

  FilterGenInputs high = Inputs("5000.0", "500.0");
  high.co = 0.02f;
  high.qo = 0.7071f;
  const FilterPlan hp = PlanButterworthQoFoFilter(15, high);
  EXPECT_NEAR(high.ro, 1 / (4e-6 * 0.02 * kGen * 500), 0.01);
  EXPECT_NEAR(Cv(hp, 2) / Cv(hp, 1), n, 1e-4);
  EXPECT_NEAR(Rv(hp, 3) / Rv(hp, 5), m, 1e-4);

  // Qo above 4 / 1.025: the template is read, then "Reduce Qo", the seed stays replaced.
  FilterGenInputs steep = Inputs("5000.0", "500.0");
  steep.qo = 3.95f;
  const FilterPlan refused = PlanButterworthQoFoFilter(12, steep);
  EXPECT_STREQ(refused.template_name, "LP_A12_12.FLT");
  EXPECT_STREQ(refused.message, kMsgReduceQo);
  EXPECT_EQ(refused.count, 0);
  EXPECT_NEAR(steep.co, 250000 / (kGen * 5000) / 20000, 1e-9);
}

TEST(QoFoValues, PassiveSectionsHaveTheEnteredQ) {
  for (const float q : {0.5f, 0.7071f, 1.3f}) {
    FilterGenInputs in = Inputs("2000.0", "2000.0");
    in.qo = q;
    const FilterPlan lp = PlanButterworthQoFoFilter(1, in);
    const FilterPlan hp = PlanButterworthQoFoFilter(5, in);
    for (const FilterPlan* p : {&lp, &hp}) {
      const int32_t lrow = p == &lp ? 1 : 2, crow = p == &lp ? 2 : 1;
      const double l = Lv(*p, lrow) * 1e-3, c = Cv(*p, crow) * 1e-6;
      EXPECT_NEAR(1 / std::sqrt(l * c), kGen * 2000, 0.01);  // resonance at the cut-off
      EXPECT_NEAR(8 * std::sqrt(c / l), q, 1e-4);            // Q = R sqrt(C / L) for both
    }
  }
}

TEST(QBoostValues, WorkedExample) {
  FilterGenInputs in = Inputs("5000.0", "x");
  in.ro = 20000;
  in.go = 2;
  in.qo = 0.333f;
  const FilterPlan p = PlanQBoostActive(in);
  ASSERT_STREQ(p.template_name, "QB_A_12.FLT");
  EXPECT_NEAR(Rv(p, 2), 20000, 1e-2);
  EXPECT_NEAR(Lv(p, 2), 212.0, 0.05);
  EXPECT_NEAR(Cv(p, 2), 0.00478, 1e-5);
  EXPECT_FLOAT_EQ(Rv(p, 3), 20000.0f);
  EXPECT_FLOAT_EQ(Rv(p, 1), 1000.0f);
}

// ---- Biquads, notched, shelving -----------------------------------------------------------

// The biquads' textbook design relations: band-pass w0^2 = 1 / (Ro R10 C^2), Q = w0 R5 C,
// centre gain R5 / R1; low- and high-pass w0 = 1 / (Ro C), Q = R5 / Ro.
TEST(BiquadValues, DesignRelations) {
  FilterGenInputs in = Inputs("2000.0", "300.0");
  in.ro = 10000;
  in.co = 0.01f;
  in.qo = 3;
  in.go = 2;
  const FilterPlan bp = PlanBiquadBandPass(in);
  const double w = kGen * 2000, c = 0.01e-6;
  EXPECT_NEAR(1 / std::sqrt(10000 * Rv(bp, 10) * c * c), w, w * 1e-6);
  EXPECT_NEAR(w * Rv(bp, 5) * c, 3.0, 1e-5);
  EXPECT_NEAR(Rv(bp, 5) / Rv(bp, 1), 2.0, 1e-5);
  for (int32_t row : {2, 4, 7}) {
    EXPECT_FLOAT_EQ(Rv(bp, row), 10000.0f);
    EXPECT_FLOAT_EQ(Lv(bp, row), 1000.0f);
    EXPECT_FLOAT_EQ(Cv(bp, row), 10.0f);
  }
  const FilterPlan lp = PlanBiquadLowPass(in);
  EXPECT_NEAR(Cv(lp, 6) * 1e-6 * 10000 * w, 1.0, 1e-6);
  EXPECT_NEAR(Rv(lp, 5) / 10000, 3.0, 1e-6);
  EXPECT_NEAR(Rv(lp, 1), 5000, 1e-3);
  const FilterPlan hp = PlanBiquadHighPass(in);  // from the high-pass text
  EXPECT_NEAR(Cv(hp, 9) * 1e-6 * 10000 * kGen * 300, 1.0, 1e-6);
  EXPECT_NEAR(Rv(hp, 13), 5000, 1e-3);
  EXPECT_NEAR(Rv(hp, 1), 15000, 1e-2);
}

// Notched ladders: for k -> 0 the fourth-order Linkwitz-Riley values (0.3 R/f, 0.2533/(R f),
// 0.15 R/f, 0.0563/(R f)); the notch branch resonates at fL / k (low-pass), fH x k (high-pass).
TEST(NotchedValues, LinkwitzRileyLimitAndNotchFrequency) {
  FilterGenInputs in = Inputs("5000.0", "500.0");
  in.qo = 0.011f;
  const FilterPlan lp = PlanNotchedFilter(3, in);
  ASSERT_STREQ(lp.template_name, "NOTCH_LP_P24_12.FLT");
  EXPECT_NEAR(Lv(lp, 1), 300 * 8 / 5000.0, 2e-3 * Lv(lp, 1));
  EXPECT_NEAR(Cv(lp, 2), 2.533e5 / (8 * 5000.0), 2e-3 * Cv(lp, 2));
  EXPECT_NEAR(Lv(lp, 3), 150 * 8 / 5000.0, 2e-3 * Lv(lp, 3));
  EXPECT_NEAR(Cv(lp, 4), 5.63e4 / (8 * 5000.0), 2e-3 * Cv(lp, 4));
  for (const float k : {0.1f, 0.5f, 0.9f}) {
    FilterGenInputs kin = Inputs("5000.0", "500.0");
    kin.qo = k;
    const FilterPlan l = PlanNotchedFilter(3, kin), h = PlanNotchedFilter(7, kin);
    EXPECT_NEAR(1 / std::sqrt(Lv(l, 2) * 1e-3 * Cv(l, 2) * 1e-6) / kGen, 5000 / k, 0.5);
    EXPECT_NEAR(1 / std::sqrt(Lv(h, 2) * 1e-3 * Cv(h, 2) * 1e-6) / kGen, 500 * k, 0.05);
  }
}

TEST(ShelvingValues, TimeConstantsOfTheTwoCorners) {
  FilterGenInputs in = Inputs("500.0", "5000.0");
  in.co = 0.1f;
  const FilterPlan lp = PlanShelvingLowPass(in);
  ASSERT_FALSE(lp.Refused());
  const double c = 0.1e-6;
  // Feedback R0 + (R1 || C): pole at 1 / (R1 C) = wL, zero at (R0 + R1) / (R0 R1 C) = wH.
  EXPECT_NEAR(Rv(lp, 1) * c * kGen * 500, 1.0, 1e-6);
  EXPECT_NEAR((Rv(lp, 0) + Rv(lp, 1)) / (Rv(lp, 0) * Rv(lp, 1) * c) / kGen, 5000, 0.01);
  FilterGenInputs hin = Inputs("5000.0", "500.0");
  hin.co = 0.1f;
  const FilterPlan hp = PlanShelvingHighPass(hin);
  EXPECT_NEAR(Rv(hp, 1) * c * kGen * 5000, 1.0, 1e-6);
  EXPECT_NEAR((Rv(hp, 1) + Rv(hp, 2)) * c * kGen * 500, 1.0, 1e-6);
  EXPECT_FLOAT_EQ(Cv(hp, 0), 0.1f);
}

class SpecialMessages : public ::testing::TestWithParam<MessageCase> {};
FilterPlan PlanOfCase(const MessageCase& c, FilterGenInputs& in) {
  const std::string n = c.name;
  if (n.rfind("BiquadBP", 0) == 0) return PlanBiquadBandPass(in);
  if (n.rfind("BiquadLP", 0) == 0) return PlanBiquadLowPass(in);
  if (n.rfind("BiquadHP", 0) == 0) return PlanBiquadHighPass(in);
  if (n.rfind("Notched", 0) == 0) return PlanNotchedFilter(c.type, in);
  if (n.rfind("ShelvingLP", 0) == 0) return PlanShelvingLowPass(in);
  if (n.rfind("ShelvingHP", 0) == 0) return PlanShelvingHighPass(in);
  if (n.rfind("QBoost", 0) == 0) return PlanQBoostActive(in);
  if (n.rfind("TimeDelay", 0) == 0) return PlanActiveTimeDelay(in);
  return PlanButterworthQoFoFilter(c.type, in);
}
TEST_P(SpecialMessages, Outcome) {
  const MessageCase c = GetParam();
  FilterGenInputs in = Inputs(c.low, c.high, c.r);
  in.ro = c.ro;
  in.co = c.co;
  in.qo = c.qo;
  in.go = c.go;
  const FilterPlan p = PlanOfCase(c, in);
  if (c.message && *c.message && p.template_name) {  // a refusal after the template read
    EXPECT_STREQ(p.message, c.message);
    EXPECT_EQ(p.count, 0);
    return;
  }
  ExpectOutcome(p, c.message);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialMessages,
    ::testing::Values(
        MessageCase{"QoFoNoLoad", 1, "5000", "500", 0, 1, 1, kMsgEnterRLoad},
        MessageCase{"QoFoLowQ", 1, "5000", "500", 8, 1, 1, kMsgCheckQo, 0.1f},
        MessageCase{"QoFoNoCentre", 8, "", "500", 8, 1, 1, kMsgEnterCentre},
        MessageCase{"QoFoNoRo", 12, "5000", "500", 8, 0, 1, kMsgEnterRo},
        MessageCase{"QoFoNoCo", 15, "5000", "500", 8, 1, 0, kMsgEnterCo},
        MessageCase{"QoFoFourthOrder", 3, "", "", 8, 0, 0, ""},
        MessageCase{"QBoostNoCentre", 0, "0", "500", 0, 1, 1, kMsgCentreAsLowPass},
        MessageCase{"QBoostNoRo", 0, "5000", "500", 0, 0, 1, kMsgEnterRo},
        MessageCase{"QBoostGoOne", 0, "5000", "500", 0, 1, 1, kMsgGoAboveOne, 0.5f, 1.0f},
        MessageCase{"QBoostLowQ", 0, "5000", "500", 0, 1, 1, kMsgCheckQo, 0.1f},
        MessageCase{"BiquadBPNoCentre", 0, "", "", 0, 1, 1, kMsgCentreAsLowPass},
        MessageCase{"BiquadBPGoZero", 0, "5000", "", 0, 1, 1, kMsgGoAboveZero, 0.5f, 0.0f},
        MessageCase{"BiquadBPNoCo", 0, "5000", "", 0, 1, 0, kMsgEnterCo},
        MessageCase{"BiquadLPAcceptsNoCo", 0, "5000", "", 0, 1, 0, nullptr},
        MessageCase{"BiquadLPNoLowPass", 0, "", "500", 0, 1, 1, kMsgEnterLowPass},
        MessageCase{"BiquadHPUsesHighText", 0, "", "500", 0, 1, 1, nullptr},
        MessageCase{"BiquadHPNoHighPass", 0, "5000", "", 0, 1, 1, kMsgEnterHiPass},
        MessageCase{"NotchedKRatioLow", 3, "5000", "500", 8, 1, 1, kMsgCheckKRatio, 0.01f},
        MessageCase{"NotchedKRatioOne", 3, "5000", "500", 8, 1, 1, kMsgCheckKRatio, 1.0f},
        MessageCase{"NotchedNoHighPass", 3, "5000", "", 8, 1, 1, kMsgEnterHighPass},
        MessageCase{"NotchedOtherType", 1, "5000", "500", 8, 1, 1, ""},
        MessageCase{"ShelvingLPDefaults", 0, "5000", "500", 0, 0, 0.02f, kMsgComponentNotPositive},
        MessageCase{"ShelvingLPBuilds", 0, "500", "5000", 0, 0, 0.02f, nullptr},
        MessageCase{"ShelvingLPNoCo", 0, "500", "5000", 0, 0, 0, kMsgEnterCo},
        MessageCase{"ShelvingHPDefaults", 0, "5000", "500", 0, 0, 0.02f, nullptr},
        MessageCase{"ShelvingHPReversed", 0, "500", "5000", 0, 0, 0.02f, kMsgComponentNotPositive},
        MessageCase{"ShelvingHPEqual", 0, "500", "500", 0, 0, 0.02f, kMsgComponentNotPositive},
        MessageCase{"TimeDelayNoCo", 0, "", "", 0, 20000, 0, kMsgDataError},
        MessageCase{"TimeDelayIgnoresLoad", 0, "", "", 0, 20000, 0.02f, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Transient-perfect block, Linkwitz transformer, lattices ------------------------------

TEST(TpBlockValues, RulesAndWorkedExample) {
  TpBlockParameters p{1000, 2, 0, 0, 0, 0, 0};
  DeriveTpBlockParameters(p);
  EXPECT_NEAR(p.qf, 0.4, 1e-6);
  EXPECT_NEAR(p.f_low, 2000, 1e-3);
  EXPECT_NEAR(p.f_high, 500, 1e-3);
  EXPECT_NEAR(p.gain, 1.4167, 1e-4);
  EXPECT_NEAR(p.qe, 0.3333, 1e-4);
  EXPECT_TRUE(TpBlockParametersValid(p));
  const FilterPlan plan = PlanTpActiveFilter(p);
  ASSERT_STREQ(plan.template_name, "TP_2ND_12.FLT");
  EXPECT_NEAR(Rv(plan, 4), 90000, 0.5);  // n = 9
  EXPECT_FLOAT_EQ(Rv(plan, 5), 10000.0f);
  EXPECT_NEAR(Cv(plan, 8), 0.0019894, 1e-7);
  EXPECT_NEAR(Cv(plan, 7), 0.0035368, 1e-7);  // m = 1.7778
  // Equalizer: gain 1 + 500 / R1 = G, Q = w L / R1 = Qe at Fc.
  const double r1 = Rv(plan, 3), l = Lv(plan, 3) * 1e-3, c = Cv(plan, 3) * 1e-6;
  EXPECT_NEAR(1 + 500 / r1, p.gain, 1e-4);
  EXPECT_NEAR(1 / std::sqrt(l * c), kGen * 1000, 0.01);
  EXPECT_NEAR(kGen * 1000 * l / r1, p.qe, 1e-5);
  // Qf above 4 / 1.025: "Reduce Qf" after the template read.
  p.qf = 3.95f;
  const FilterPlan refused = PlanTpActiveFilter(p);
  EXPECT_STREQ(refused.message, kMsgReduceQf);
  EXPECT_EQ(refused.count, 0);
  TpBlockParameters low{1000, 1.2f, 0.4f, 2000, 500, 1.417f, 0.333f};
  EXPECT_FALSE(TpBlockParametersValid(low));
}

TEST(LinkwitzTransformerValues, ExampleAndSingularK) {
  LinkwitzTransformerValues v{};
  ASSERT_TRUE(ComputeLinkwitzTransformer({70, 2, 20, 2, 0.01f}, v));
  EXPECT_NEAR(v.k, 3.5, 1e-6);
  EXPECT_NEAR(v.r05, 88419.41, 0.01);
  EXPECT_NEAR(v.r23, 12631.34, 0.01);
  EXPECT_NEAR(v.r89, 154733.97, 0.01);
  EXPECT_NEAR(v.c4_f * 1e6, 3.24, 1e-6);
  EXPECT_NEAR(v.c10_f * 1e6, 0.264490, 1e-6);
  const FilterPlan p = PlanLinkwitzTransformer({70, 2, 20, 2, 0.01f});
  EXPECT_FLOAT_EQ(Cv(p, 2), 0.01f);
  EXPECT_FLOAT_EQ(Cv(p, 7), 0.01f);
  EXPECT_NEAR(Cv(p, 5), 3.24, 1e-5);
  EXPECT_FLOAT_EQ(Rv(p, 8), 10000.0f);
  EXPECT_FLOAT_EQ(Lv(p, 8), 10.0f);
  EXPECT_FLOAT_EQ(Cv(p, 8), 100.0f);
  // Qo / Qp = Fp / Fo (2 / 4 = 35 / 70) divides by zero: refused, no value computed.
  EXPECT_FALSE(ComputeLinkwitzTransformer({70, 2, 35, 4, 0.01f}, v));
  EXPECT_STREQ(PlanLinkwitzTransformer({70, 2, 35, 4, 0.01f}).message, kMsgDataError);
  EXPECT_STREQ(PlanLinkwitzTransformer({70, 2, 0, 2, 0.01f}).message, kMsgDataError);
}

TEST(LatticeValues, CalculatorExamples) {
  const FilterPlan first = PlanPassiveLattice1(8, 1000);
  EXPECT_NEAR(Lv(first, 1), 1.2732, 1e-4);
  EXPECT_NEAR(Lv(first, 4), 1.2732, 1e-4);
  EXPECT_NEAR(Cv(first, 2), 19.8944, 1e-4);
  EXPECT_NEAR(Cv(first, 3), 19.8944, 1e-4);
  EXPECT_FLOAT_EQ(Rv(first, 5), 8.0f);
  const FilterPlan second = PlanPassiveLattice2(8, 1000, 0.708f);
  EXPECT_NEAR(Cv(second, 1), 14.0852, 1e-4);
  EXPECT_NEAR(Lv(second, 1), 1.7984, 1e-4);
  EXPECT_NEAR(Cv(second, 2), 28.0994, 1e-4);
  EXPECT_NEAR(Lv(second, 2), 0.9015, 1e-4);
  EXPECT_STREQ(PlanPassiveLattice1(8, 0).message, kMsgDataError);
  EXPECT_FALSE(PlanPassiveLattice1(8, 1000).Refused());  // Q is not looked at
  EXPECT_STREQ(PlanPassiveLattice2(8, 1000, 0).message, kMsgDataError);
}

}  // namespace
}  // namespace kv
