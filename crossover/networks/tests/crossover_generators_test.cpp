// The built-in crossovers end to end: each generator is run through its menu entry point with
// the selector's texts, its template read into the paste buffer, dropped into the schematic and
// solved with resistive loads; each way and the sum of the ways are compared with the ideal
// responses of the alignment (Butterworth and Linkwitz-Riley polynomials, the band-pass
// transform, the exact unit sum of the transient-perfect network, the notch frequencies of the
// trap sections). Then the value tables against hand computations, and the refusals.
#include "crossover/networks/crossover_generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "crossover/networks/crossover_templates.h"
#include "crossover/networks/filter_gen_blocks.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/tests/template_test_support.h"
#include "crossover/schematic/cad_group_ops.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/circuit_transfer.h"
#include "numerics/constants.h"
#include "platform/testing/param_names.h"

namespace kv::solver_test {
namespace {

using Builder = int32_t (*)();

// Butterworth polynomials in s (normalised, -3 dB at s = j).
Cd Butterworth(int n, Cd s) {
  switch (n) {
    case 1:
      return s + 1.0;
    case 2:
      return s * s + std::sqrt(2.0) * s + 1.0;
    case 3:
      return (s + 1.0) * (s * s + s + 1.0);
    default:
      return (s * s + 0.7653668647 * s + 1.0) * (s * s + 1.8477590650 * s + 1.0);
  }
}
Cd LowPass(int n, Cd s) {
  return 1.0 / Butterworth(n, s);
}
// Second-order Bessel low-pass 3 / (p^2 + 3 p + 3), p scaled for -3.01 dB at s = j.
Cd Bessel2(Cd s) {
  const Cd p = 1.36165412871613 * s;
  return 3.0 / (p * p + 3.0 * p + 3.0);
}
Cd HighPass(int n, Cd s) {
  return std::pow(s, n) / Butterworth(n, s);
}
// Linkwitz-Riley: a Butterworth section squared (order n = 2 or 4, -6 dB at s = j).
Cd LrLowPass(int n, Cd s) {
  return std::pow(LowPass(n / 2, s), 2);
}
Cd LrHighPass(int n, Cd s) {
  return std::pow(HighPass(n / 2, s), 2);
}

class CrossoverHarness : public GeneratorTest {
 protected:
  void SetUp() override {
    GeneratorTest::SetUp();
    SetDefaultCrossoverInputs();
    SetDefaultTpCrossoverParameters();
  }

  void Inputs(int32_t configuration, std::vector<double> f, std::vector<double> rl = {}) {
    CrossoverConfiguration = configuration;
    for (size_t k = 0; k < f.size(); ++k)
      CopyFieldText(CrossoverFrequencyTexts[k], std::to_string(f[k]));
    for (size_t k = 0; k < rl.size(); ++k)
      CopyFieldText(CrossoverLoadTexts[k], std::to_string(rl[k]));
  }

  // Builds, pastes at (100, 100) and solves; returns, per way (slots 1..ways), the transfer
  // at the probes, and last the sum of all ways.
  std::vector<std::vector<Cd>> Solve(Builder build, int32_t ways,
                                     const std::vector<double>& probes) {
    const uint32_t reads = CrossoverTemplateReadCount;
    EXPECT_EQ(build(), 0);
    EXPECT_EQ(CrossoverTemplateReadCount, reads + 1);
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0]);
    CommitCadPaste(100, 100);
    std::vector<std::vector<Cd>> out;
    for (int32_t w = 0; w <= ways; ++w) {
      for (int32_t k = 0; k < kCadTraceSlots; ++k)
        SystemDriverSlots.on_flags[k] = (w == ways ? k < ways : k == w) ? 1 : 0;
      out.push_back(SolveAtProbes(probes));
    }
    return out;
  }
};

// ---- 2-way networks: each way and the sum against the ideal alignment -----------------------
struct TwoWayCase {
  const char* name;
  Builder build;
  int32_t configuration;
  std::function<Cd(Cd)> low, high;  // ideal ways at s = j f / f1
  double tolerance_db;
};

std::string TwoWayName(const ::testing::TestParamInfo<TwoWayCase>& info) {
  return plat::testing::CaseNameOf(info.param.name);
}

class TwoWay : public CrossoverHarness, public ::testing::WithParamInterface<TwoWayCase> {};

TEST_P(TwoWay, WaysAndSumFollowTheAlignment) {
  const TwoWayCase& c = GetParam();
  constexpr double f1 = 1000;
  Inputs(c.configuration, {f1, 3000, 9000, 27000}, {8, 8, 8, 8, 8});
  const std::vector<double> k = {0.2, 0.5, 0.8, 1.0, 1.25, 2.0, 5.0};
  std::vector<double> probes;
  for (double x : k) probes.push_back(x * f1);
  const auto h = Solve(c.build, 2, probes);
  for (size_t i = 0; i < k.size(); ++i) {
    const Cd s(0, k[i]);
    const Cd low = c.low(s), high = c.high(s);
    if (Db(low) > -40) {
      EXPECT_NEAR(Db(h[0][i]), Db(low), c.tolerance_db) << "low way at " << k[i];
    }
    if (Db(high) > -40) {
      EXPECT_NEAR(Db(h[1][i]), Db(high), c.tolerance_db) << "high way at " << k[i];
    }
    if (Db(low + high) > -30) {
      EXPECT_NEAR(Db(h[2][i]), Db(low + high), c.tolerance_db) << "sum at " << k[i];
    }
  }
}

// The sums: flat for odd Butterworth and Linkwitz-Riley 24 (all-pass), +3 dB at the crossover
// for Butterworth 24 in phase, a notch for the in-phase 12 dB/oct networks.
const TwoWayCase kTwoWayCases[] = {
    {"Butterworth6", BuildButterworthCrossover, 0, [](Cd s) { return LowPass(1, s); },
     [](Cd s) { return HighPass(1, s); }, 0.05},
    {"Butterworth12", BuildButterworthCrossover, 1, [](Cd s) { return LowPass(2, s); },
     [](Cd s) { return HighPass(2, s); }, 0.05},
    {"Butterworth18", BuildButterworthCrossover, 2, [](Cd s) { return LowPass(3, s); },
     [](Cd s) { return HighPass(3, s); }, 0.1},
    {"Butterworth24", BuildButterworthCrossover, 3, [](Cd s) { return LowPass(4, s); },
     [](Cd s) { return HighPass(4, s); }, 0.1},
    {"Linkwitz12", BuildLinkwitzCrossover, 1, [](Cd s) { return LrLowPass(2, s); },
     [](Cd s) { return LrHighPass(2, s); }, 0.05},
    {"Linkwitz24", BuildLinkwitzCrossover, 3, [](Cd s) { return LrLowPass(4, s); },
     [](Cd s) { return LrHighPass(4, s); }, 0.1},
    // Bullock's end sections see an edge ratio of 1000: Butterworth for the odd orders,
    // Linkwitz-Riley (1 + s)^2 and (s^2 + sqrt 2 s + 1)^2 for the even ones.
    {"Bullock6", BuildBullockCrossover, 0, [](Cd s) { return LowPass(1, s); },
     [](Cd s) { return HighPass(1, s); }, 0.05},
    {"Bullock12", BuildBullockCrossover, 1, [](Cd s) { return LrLowPass(2, s); },
     [](Cd s) { return LrHighPass(2, s); }, 0.05},
    {"Bullock18", BuildBullockCrossover, 2, [](Cd s) { return LowPass(3, s); },
     [](Cd s) { return HighPass(3, s); }, 0.1},
    {"Bullock24", BuildBullockCrossover, 3, [](Cd s) { return LrLowPass(4, s); },
     [](Cd s) { return LrHighPass(4, s); }, 0.1},
    {"Bessel12", BuildBesselCrossover, 1, [](Cd s) { return Bessel2(s); },
     [](Cd s) { return Bessel2(1.0 / s); }, 0.05},
    {"ButterworthType6", BuildButterworthTypeCrossover, 0, [](Cd s) { return LowPass(1, s); },
     [](Cd s) { return HighPass(1, s); }, 0.05},
    {"ButterworthActive", BuildButterworthCrossover, 16, [](Cd s) { return LowPass(2, s); },
     [](Cd s) { return HighPass(2, s); }, 0.05},
    {"LinkwitzActive", BuildLinkwitzCrossover, 16, [](Cd s) { return LrLowPass(2, s); },
     [](Cd s) { return LrHighPass(2, s); }, 0.05},
};
INSTANTIATE_TEST_SUITE_P(Crossovers, TwoWay, ::testing::ValuesIn(kTwoWayCases), TwoWayName);

// Networks of 3 to 5 ways: every way at every crossover frequency against its ideal: the end
// ways are the alignment's low- and high-pass, the middle ways the band-pass transform of the
// low-pass (coupled resonators), the product of the high-pass at f_lo and the low-pass at f_hi
// (cascaded sections), or 1 / (1 + f_lo / (j f) + j f / f_hi) (one series R-L-C). Each way is
// loaded by its own RL. Unbuffered passive cascades are checked two decades apart, where the
// low-pass ladder loads the high-pass ladder like the resistor it was sized for.
enum class Middle { kCoupled, kCascaded, kSeriesResonant };

struct PointsCase {
  const char* name;
  Builder build;
  int32_t configuration;
  std::function<Cd(Cd)> low, high;
  Middle middle;
  std::vector<double> f;
  double tolerance_db;
};

Cd IdealWay(const PointsCase& c, int32_t way, int32_t ways, double f) {
  if (way == 0) return c.low(Cd(0, f / c.f[0]));
  if (way == ways - 1) return c.high(Cd(0, f / c.f[ways - 2]));
  const double lo = c.f[way - 1], hi = c.f[way];
  switch (c.middle) {
    case Middle::kCoupled:
      return c.low(Cd(0, (f * f - lo * hi) / (f * (hi - lo))));
    case Middle::kCascaded:
      return c.high(Cd(0, f / lo)) * c.low(Cd(0, f / hi));
    case Middle::kSeriesResonant:
      break;
  }
  return 1.0 / (1.0 + lo / Cd(0, f) + Cd(0, f) / hi);
}

class CrossoverPoints : public CrossoverHarness,
                        public ::testing::WithParamInterface<PointsCase> {};

TEST_P(CrossoverPoints, EveryWayAtEveryCrossoverFrequency) {
  const PointsCase& c = GetParam();
  const int32_t ways = CrossoverWays(c.configuration);
  Inputs(c.configuration, c.f, {8, 6, 4, 8, 16});
  const auto h = Solve(c.build, ways, c.f);
  for (int32_t w = 0; w < ways; ++w)
    for (int32_t i = 0; i + 1 < ways; ++i) {
      const double ideal = Db(IdealWay(c, w, ways, c.f[i]));
      if (ideal > -40) {
        EXPECT_NEAR(Db(h[w][i]), ideal, c.tolerance_db) << "way " << w + 1 << " at f" << i + 1;
      }
    }
}

auto Bw(int n) {
  return std::make_pair([n](Cd s) { return LowPass(n, s); }, [n](Cd s) { return HighPass(n, s); });
}
auto Lr(int n) {
  return std::make_pair([n](Cd s) { return LrLowPass(n, s); },
                        [n](Cd s) { return LrHighPass(n, s); });
}

const std::vector<double> kNear = {200, 1000, 5000, 20000};
const std::vector<double> kFar = {100, 10000, 1000000, 1e8};

const PointsCase kPointsCases[] = {
    {"Butterworth3Way6", BuildButterworthCrossover, 4, Bw(1).first, Bw(1).second,
     Middle::kSeriesResonant, kNear, 0.05},
    {"Butterworth5Way6", BuildButterworthCrossover, 12, Bw(1).first, Bw(1).second,
     Middle::kSeriesResonant, kNear, 0.05},
    {"Butterworth3Way12", BuildButterworthCrossover, 5, Bw(2).first, Bw(2).second, Middle::kCoupled,
     kNear, 0.1},
    {"Butterworth4Way18", BuildButterworthCrossover, 10, Bw(3).first, Bw(3).second,
     Middle::kCoupled, kNear, 0.15},
    // The table's 1.557 stands where the fourth-order value is 1.5772.
    {"Butterworth5Way24", BuildButterworthCrossover, 15, Bw(4).first, Bw(4).second,
     Middle::kCoupled, kNear, 0.3},
    {"Linkwitz3Way24", BuildLinkwitzCrossover, 7, Lr(4).first, Lr(4).second, Middle::kCoupled,
     kNear, 0.3},
    {"Linkwitz4Way12", BuildLinkwitzCrossover, 9, Lr(2).first, Lr(2).second, Middle::kCoupled,
     kNear, 0.2},
    {"ButterworthType3Way12", BuildButterworthTypeCrossover, 5, Bw(2).first, Bw(2).second,
     Middle::kCascaded, kFar, 0.1},
    {"ButterworthActive4Way", BuildButterworthCrossover, 18, Bw(2).first, Bw(2).second,
     Middle::kCascaded, kNear, 0.05},
    {"LinkwitzActive5Way", BuildLinkwitzCrossover, 19, Lr(2).first, Lr(2).second, Middle::kCascaded,
     kNear, 0.05},
};
INSTANTIATE_TEST_SUITE_P(Crossovers, CrossoverPoints, ::testing::ValuesIn(kPointsCases),
                         [](const ::testing::TestParamInfo<PointsCase>& info) {
                           return plat::testing::CaseNameOf(info.param.name);
                         });

// Bullock 3-way networks: the end ways are Linkwitz-Riley sections (-6.02 dB at their crossover
// frequency), the middle way a band-pass symmetric about sqrt(f1 f2) on a log axis.
TEST_F(CrossoverHarness, BullockMiddleWayIsSymmetricAboutItsCentre) {
  for (const int32_t configuration : {5, 7}) {
    SetUp();
    Inputs(configuration, {1000, 4000});
    const double fc = 2000;
    const std::vector<double> probes = {1000,   4000,   fc / 1.5, fc * 1.5,
                                        fc / 4, fc * 4, fc / 10,  fc * 10};
    const auto h = Solve(BuildBullockCrossover, 3, probes);
    EXPECT_NEAR(Db(h[0][0]), -6.02, 0.05) << configuration;
    EXPECT_NEAR(Db(h[2][1]), -6.02, 0.05) << configuration;
    for (size_t i = 2; i < probes.size(); i += 2)
      EXPECT_NEAR(Db(h[1][i]), Db(h[1][i + 1]), 0.05)
          << configuration << " at fc x " << fc / probes[i];
  }
}

// The 12 dB/oct transient-perfect network sums to exactly the input: the three ways share one
// denominator 1 + s / (a w) + s^2 / w^2 and their numerators add up to it.
TEST_F(CrossoverHarness, TransientPerfectWaysSumToTheInput) {
  for (const char* ratio : {"0.5", "1.0", "2.0"}) {
    SetUp();
    Inputs(5, {1000});
    FilterDesignInputs.qo = std::stof(ratio);
    FilterDesignInputs.r_load = 8;
    const std::vector<double> probes = {100, 500, 1000, 2000, 10000};
    const auto h = Solve([] { return BuildTpPassiveCrossover(nullptr); }, 3, probes);
    for (size_t i = 0; i < probes.size(); ++i) {
      EXPECT_NEAR(std::abs(h[3][i]), 1.0, 0.002) << "a " << ratio << " f " << probes[i];
      EXPECT_NEAR(std::arg(h[3][i]), 0.0, 0.002);
    }
    // The middle way peaks at f1 with 0 dB.
    EXPECT_NEAR(Db(h[1][2]), 0.0, 0.01);
  }
}

// The 24 dB/oct transient-perfect band-pass way as built, in ohm and per unit of w1 (R = 8):
// series resonator 2R / a with C a / (2R), parallel resonator 2 a R with 1 / (2 a R) and its
// 10 k damping, the 0.1-ohm series resistor, the 10 k shunt and the load; x = f / f1.
Cd TpBandWay(double a, double x) {
  constexpr double R = 8;
  const Cd s(0, x);
  const Cd z1 = s * (2 * R / a) + 1.0 / (s * (a / (2 * R)));
  const Cd y2 = 1.0 / 10000 + 1.0 / (s * (2 * a * R)) + s / (2 * a * R);
  // Backwards from 1 V on the load.
  Cd v = 1.0, i = 1.0 / R + 1.0 / 10000;
  v += 0.1 * i;
  i += y2 * v;
  v += z1 * i;
  return 1.0 / v;
}

// The 24 dB/oct transient-perfect network: with u = a^2 + 1 the formulas give all three ways
// the denominator (s^2 + a s + 1)^2 (s = j f / f1): low-pass 1 / D, band-pass a^2 s^2 / D (series
// resonator, then parallel resonator to ground; checked with its resistors), high-pass s^4 / D. At
// a = 1 the sum is the all-pass (s^2 - s + 1) / (s^2 + s + 1) but for the band-pass way's
// resistors.
TEST_F(CrossoverHarness, TransientPerfect24WaysShareOneDenominator) {
  for (const double a : {0.5, 1.0, 2.0}) {
    SetUp();
    Inputs(7, {1000});
    FilterDesignInputs.qo = static_cast<float>(a);
    const std::vector<double> k = {0.25, 0.5, 1.0, 2.0, 4.0};
    std::vector<double> probes;
    for (double x : k) probes.push_back(1000 * x);
    const auto h = Solve([] { return BuildTpPassiveCrossover(nullptr); }, 3, probes);
    for (size_t i = 0; i < k.size(); ++i) {
      const Cd s(0, k[i]);
      const Cd d = std::pow(s * s + a * s + 1.0, 2);
      EXPECT_NEAR(Db(h[0][i]), Db(1.0 / d), 0.05) << "a " << a << " low at " << k[i];
      EXPECT_NEAR(Db(h[1][i]), Db(TpBandWay(a, k[i])), 0.05) << "a " << a << " band at " << k[i];
      EXPECT_NEAR(Db(h[2][i]), Db(std::pow(s, 4) / d), 0.05) << "a " << a << " high at " << k[i];
      if (a == 1.0) {
        EXPECT_NEAR(Db(h[3][i]), 0.0, 0.12) << "sum at " << k[i];
      }
    }
  }
}

// The transient-perfect active block as a 2-way network: the equalizer follows the input far
// from Fc (its series R-L-C to ground is open there), so the low-pass way passes 20 Hz and the
// high-pass way 20 kHz at 0 dB, each 12 dB/oct sections away from the other's band.
TEST_F(CrossoverHarness, TransientPerfectActiveWaysPassTheirBands) {
  const std::vector<double> probes = {20, 20000};
  const auto h = Solve(BuildTpActiveCrossover, 2, probes);
  EXPECT_NEAR(Db(h[0][0]), 0.0, 0.1);
  EXPECT_NEAR(Db(h[1][1]), 0.0, 0.1);
  EXPECT_LT(Db(h[0][1]), -40.0);
  EXPECT_LT(Db(h[1][0]), -40.0);
}

// The notched network: the low-pass trap resonates at f1 / k, the high-pass trap at k f1.
TEST_F(CrossoverHarness, NotchedTrapsSitAtTheirFrequencies) {
  constexpr double f1 = 1000, k = 0.4;
  Inputs(3, {f1});
  FilterDesignInputs.qo = static_cast<float>(k);
  const std::vector<double> probes = {f1 / k * 0.9, f1 / k, f1 / k * 1.1,
                                      k * f1 * 0.9, k * f1, k * f1 * 1.1};
  const auto h = Solve(BuildNotchedCrossover, 2, probes);
  EXPECT_LT(Db(h[0][1]), Db(h[0][0]) - 25);
  EXPECT_LT(Db(h[0][1]), Db(h[0][2]) - 25);
  EXPECT_LT(Db(h[1][4]), Db(h[1][3]) - 25);
  EXPECT_LT(Db(h[1][4]), Db(h[1][5]) - 25);
}

// Every network any alignment builds: each element row of its template but the input terminal
// and the grounds receives a value from the generator (the reader takes none from the file),
// and no row beyond the template's is written.
TEST_F(CrossoverHarness, EveryBuiltNetworkSizesEveryPartOfItsTemplate) {
  const struct {
    const char* name;
    Builder build;
  } members[] = {{"Bessel", BuildBesselCrossover},
                 {"Bullock", BuildBullockCrossover},
                 {"Butterworth", BuildButterworthCrossover},
                 {"Linkwitz", BuildLinkwitzCrossover},
                 {"ButterworthType", BuildButterworthTypeCrossover},
                 {"Notched", BuildNotchedCrossover},
                 {"TpPassive", [] { return BuildTpPassiveCrossover(nullptr); }},
                 {"TpActive", BuildTpActiveCrossover}};
  int32_t built = 0;
  for (const auto& m : members)
    for (int32_t c = 0; c < kCrossoverConfigurationCount; ++c) {
      SetUp();
      Inputs(c, {200, 1000, 5000, 20000});
      const uint32_t reads = CrossoverTemplateReadCount;
      m.build();
      if (CrossoverTemplateReadCount == reads) continue;
      ++built;
      for (int32_t r = 0; r < CadPasteBuffer.element_count; ++r) {
        const int32_t type = CadPasteBuffer.elements[r].type;
        const float* v = CadPasteBuffer.values[r].parameters;
        const bool sized = v[0] != 0 || v[1] != 0 || v[2] != 0;
        EXPECT_EQ(sized, type != kCadInput && type != kCadGround)
            << m.name << " configuration " << c << " row " << r;
      }
      for (int32_t r = CadPasteBuffer.element_count; r < kCadMaxElements; ++r)
        ASSERT_EQ(CadPasteBuffer.values[r].parameters[0], 0.0f) << m.name << " " << c << " " << r;
    }
  EXPECT_EQ(built, 20 + 13 + 20 + 12 + 12 + 1 + 2 + 20);  // TP Active: any configuration
}

// ---- Value tables against hand computations ------------------------------------------------
struct ValueCheck {
  int32_t row, field;
  double expected, relative;
};

void ExpectValues(const CrossoverPlan& plan, const std::vector<ValueCheck>& checks) {
  ASSERT_FALSE(plan.Refused()) << plan.message;
  for (const ValueCheck& v : checks)
    EXPECT_NEAR(plan.Value(v.row, v.field), v.expected, std::abs(v.expected) * v.relative)
        << "row " << v.row << " field " << v.field;
}

CrossoverGenInputs InputsOf(int32_t configuration, std::vector<float> f, float r = 8) {
  CrossoverGenInputs in;
  in.configuration = configuration;
  for (size_t k = 0; k < f.size(); ++k) in.f[k] = f[k];
  in.r_load = r;
  for (float& rl : in.rl) rl = r;
  return in;
}

TEST(CrossoverValues, HandComputedNetworks) {
  // L = 159.1 x 8 / 1000 mH, C = 159100 / (8 x 1000) uF.
  {
    const CrossoverPlan p =
        PlanStandardCrossover(CrossoverFamily::kButterworth, InputsOf(0, {1000, 2000, 3000, 4000}));
    EXPECT_STREQ(p.template_name, "2W_P6_12.CRS");
    ExpectValues(p, {{1, kFieldR, 0.0001, 1e-4},
                     {1, kFieldL, 1.2728, 1e-4},
                     {2, kFieldR, 8, 0},
                     {3, kFieldC, 19.8875, 1e-4},
                     {4, kFieldR, 8, 0}});
  }
  // Bessel 12 dB/oct with R(load) 8, whatever the RL texts say.
  {
    CrossoverGenInputs in = InputsOf(1, {1000, 2000, 3000, 4000});
    for (float& rl : in.rl) rl = 3;
    const CrossoverPlan p = PlanStandardCrossover(CrossoverFamily::kBessel, in);
    ExpectValues(p, {{1, kFieldL, 1.734, 1e-3},
                     {2, kFieldC, 9.031, 1e-3},
                     {3, kFieldR, 8, 0},
                     {4, kFieldC, 14.60, 1e-3},
                     {5, kFieldL, 2.804, 1e-3},
                     {6, kFieldR, 8, 0}});
  }
  // Bessel 3- to 5-way 12 dB/oct networks give the last way's inductor 1e-5 ohm; 2-way keeps
  // 0.0001 (3W_P12: low-pass rows 1-2, load 3, band-pass 4-5, load 6, high-pass 7-8).
  {
    const CrossoverPlan three =
        PlanStandardCrossover(CrossoverFamily::kBessel, InputsOf(5, {1000, 3000, 9000, 27000}));
    EXPECT_FLOAT_EQ(three.Value(8, kFieldR), 1e-5f);
    EXPECT_FLOAT_EQ(three.Value(1, kFieldR), 0.0001f);
    const CrossoverPlan two =
        PlanStandardCrossover(CrossoverFamily::kBessel, InputsOf(1, {1000, 3000, 9000, 27000}));
    EXPECT_FLOAT_EQ(two.Value(5, kFieldR), 0.0001f);
  }
  // Bullock 2-way 24 dB/oct at 1000 Hz, 8 ohm.
  {
    const CrossoverPlan p = PlanBullockCrossover(InputsOf(3, {1000, 2000, 3000, 4000}));
    EXPECT_STREQ(p.template_name, "2W_P24_12.CRS");
    ExpectValues(p, {{1, kFieldL, 2.401, 1e-3},
                     {2, kFieldC, 31.65, 1e-3},
                     {3, kFieldL, 1.200, 1e-3},
                     {4, kFieldC, 7.033, 1e-3},
                     {5, kFieldR, 8, 0},
                     {6, kFieldC, 10.55, 1e-3},
                     {7, kFieldL, 0.8002, 1e-3},
                     {8, kFieldC, 21.10, 1e-3},
                     {9, kFieldL, 3.601, 1e-3},
                     {10, kFieldR, 8, 0}});
  }
  // Bullock 3-way 12 dB/oct, 1000 and 3000 Hz: A = 2 (x^2 - 1) / (sqrt(x^2 - 2) x).
  {
    float lp = 0, hp = 0;
    const CrossoverPlan p = PlanBullockCrossover(InputsOf(5, {1000, 3000, 4000, 5000}), &lp, &hp);
    EXPECT_STREQ(p.template_name, "3W_P12_a_12.CRS");
    ExpectValues(p, {{1, kFieldL, 2.546, 1e-3},
                     {2, kFieldC, 9.946, 1e-3},
                     {4, kFieldC, 18.99, 1e-3},
                     {5, kFieldL, 3.409, 1e-3},
                     {6, kFieldL, 0.5113, 1e-3},
                     {7, kFieldC, 2.153, 1e-3},
                     {9, kFieldC, 3.315, 1e-3},
                     {10, kFieldL, 0.8487, 1e-3}});
    EXPECT_FLOAT_EQ(hp, 3000.0f);
    EXPECT_FLOAT_EQ(lp, 3.0e6f);
  }
  // Transient-perfect block with Qf 0.40: x = y = 4 / Qf - 1 = 9.
  {
    TpBlockParameters tp{1000, 2, 0.40f, 2000, 500, 1.417f, 0.333f};
    const CrossoverPlan p = PlanTpActiveCrossover(tp);
    EXPECT_STREQ(p.template_name, "TP_2ND_12.CRS");
    ExpectValues(p, {{4, kFieldR, 90000, 1e-3}, {10, kFieldC, 0.18, 1e-3}, {2, kFieldR, 500, 0}});
  }
  // Active Butterworth 2-way, Ro 20 k, Co 0.02 uF, 1000 Hz: C = 707100 / (2 pi 1000 x 20000) uF.
  {
    CrossoverGenInputs in = InputsOf(16, {1000, 2000, 3000, 4000});
    const CrossoverPlan p = PlanStandardCrossover(CrossoverFamily::kButterworth, in);
    ExpectValues(p, {{3, kFieldC, 707100.0 / 6283.185307 / 20000, 1e-5},
                     {9, kFieldR, 1414227.12 / 6283.185307 / 0.02, 1e-5},
                     {6, kFieldR, 1000, 0},
                     {12, kFieldR, 1000, 0},
                     {4, kFieldR, 1, 0}});
  }
}

// The Bullock end sections see x^2 = 1000 whatever f1: A = 2 (999) / (sqrt(998) sqrt(1000)).
TEST(CrossoverValues, BullockEndSectionsDoNotDependOnTheFrequency) {
  for (float f1 : {50.0f, 1000.0f, 8000.0f}) {
    const CrossoverPlan p = PlanBullockCrossover(InputsOf(1, {f1, 2 * f1, 3 * f1, 4 * f1}));
    const double a = 2 * 999 / (std::sqrt(998.0) * std::sqrt(1000.0));
    EXPECT_NEAR(p.Value(1, kFieldL), a * 1000 * 8 / (kv::kExactTwoPi * f1),
                1e-4 * p.Value(1, kFieldL));
  }
}

// ---- Refusals -------------------------------------------------------------------------------
struct RefusalCase {
  const char* name;
  std::function<void()> set;  // inputs over the defaults (f 1000, 3000, 9000, 27000; all 8 ohm)
  Builder build;
  const char* message;  // nullptr: nothing shown
  int32_t result;
  bool loads;  // a template was read
};

class Refusals : public CrossoverHarness, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, MessageAndWhatIsLoaded) {
  const RefusalCase& c = GetParam();
  Inputs(3, {1000, 3000, 9000, 27000}, {8, 8, 8, 8, 8});
  c.set();
  CadPasteBuffer.element_count = 77;
  const uint32_t reads = CrossoverTemplateReadCount;
  EXPECT_EQ(c.build(), c.result);
  const std::vector<std::string> shown = Messages();
  if (c.message == nullptr) {
    EXPECT_TRUE(shown.empty());
  } else {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.message);
  }
  EXPECT_EQ(CrossoverTemplateReadCount != reads, c.loads);
  if (!c.loads) {
    EXPECT_EQ(CadPasteBuffer.element_count, 77);
  }
}

void Text(int32_t k, const char* t) {
  CopyFieldText(CrossoverFrequencyTexts[k], t);
}

const RefusalCase kRefusalCases[] = {
    {"DisabledFrequencyZero", [] { Text(3, "0"); }, BuildButterworthCrossover,
     "Crossover frequency error", 1, false},
    {"EqualFrequencies3Way",
     [] {
       CrossoverConfiguration = 5;
       Text(1, "1000");
     },
     BuildButterworthCrossover, "Crossover frequency error", 1, false},
    {"EqualFrequencies2WayPass",
     [] {
       CrossoverConfiguration = 1;
       Text(1, "1000");
       Text(2, "1000");
     },
     BuildButterworthCrossover, nullptr, 0, true},
    {"ActiveOrder",
     [] {
       CrossoverConfiguration = 17;
       Text(1, "900");
     },
     BuildLinkwitzCrossover, "Crossover frequency error", 1, false},
    {"ButterworthRl", [] { CopyFieldText(CrossoverLoadTexts[4], "0"); }, BuildButterworthCrossover,
     "Please enter R(passive loads)", 1, false},
    {"LinkwitzRLoad", [] { FilterDesignInputs.r_load = 0; }, BuildLinkwitzCrossover,
     "Please enter R(passive load)", 1, false},
    {"BesselIgnoresRl", [] { CopyFieldText(CrossoverLoadTexts[0], "0"); }, BuildBesselCrossover,
     nullptr, 0, true},
    {"PassiveChecksRo", [] { FilterDesignInputs.ro_active = 0; }, BuildBesselCrossover,
     "Please enter Ro(active)", 1, false},
    {"PassiveChecksCo", [] { FilterDesignInputs.co_active = -1; }, BuildButterworthCrossover,
     "Please enter Co(active)", 1, false},
    {"Linkwitz6", [] { CrossoverConfiguration = 4; }, BuildLinkwitzCrossover,
     "Option Not Implemented in This Release", 0, false},
    {"ButterworthType24", [] { CrossoverConfiguration = 7; }, BuildButterworthTypeCrossover,
     "Option Not Implemented in This Release", 0, false},
    {"Bullock3Way18", [] { CrossoverConfiguration = 6; }, BuildBullockCrossover,
     "Option Not Implemented in This Release", 0, false},
    {"Bullock2Way18", [] { CrossoverConfiguration = 2; }, BuildBullockCrossover, nullptr, 0, true},
    {"BullockActive", [] { CrossoverConfiguration = 16; }, BuildBullockCrossover,
     "Option Not Implemented in This Release", 0, false},
    {"BullockIgnoresRo", [] { FilterDesignInputs.ro_active = 0; }, BuildBullockCrossover, nullptr,
     0, true},
    {"BullockMiddleTooClose",
     [] {
       CrossoverConfiguration = 5;
       Text(1, "1900");
     },
     BuildBullockCrossover, "Crossover frequencies too close !", 1, false},
    {"BullockMiddleRatioTwoAndAHalf",
     [] {
       CrossoverConfiguration = 5;
       Text(1, "2500");
     },
     BuildBullockCrossover, nullptr, 0, true},
    {"AllPass", [] {}, ReportAllPassNotImplemented, "Option Not Implemented in This Release", 0,
     false},
    {"BesselType", [] {}, ReportBesselTypeNotImplemented, "Option Not Implemented in This Release",
     0, false},
    {"TpOtherConfiguration", [] { CrossoverConfiguration = 3; },
     [] { return BuildTpPassiveCrossover(nullptr); }, nullptr, 0, false},
    {"TpRatioTen",
     [] {
       CrossoverConfiguration = 7;
       FilterDesignInputs.qo = 10.0f;
     },
     [] { return BuildTpPassiveCrossover(nullptr); }, nullptr, 0, true},
    {"TpRatioAboveTen",
     [] {
       CrossoverConfiguration = 7;
       FilterDesignInputs.qo = 10.01f;
     },
     [] { return BuildTpPassiveCrossover(nullptr); }, "Please Check a-ratio", 1, false},
    {"TpRatioTextPointOne",
     [] {
       CrossoverConfiguration = 5;
       FilterDesignInputs.qo = ConvertFilterText("0.1");
     },
     [] { return BuildTpPassiveCrossover(nullptr); }, nullptr, 0, true},
    {"TpRatioLow",
     [] {
       CrossoverConfiguration = 5;
       FilterDesignInputs.qo = 0.09f;
     },
     [] { return BuildTpPassiveCrossover(nullptr); }, "Please Check a-ratio", 1, false},
    {"TinyFrequency",
     [] {
       CrossoverConfiguration = 0;
       Text(0, "1e-40");
     },
     BuildButterworthCrossover, "Data Error", 1, false},
    {"NotchedKOne", [] { FilterDesignInputs.qo = 1.0f; }, BuildNotchedCrossover,
     "Please Check k-ratio", 1, false},
    {"NotchedK002", [] { FilterDesignInputs.qo = 0.02f; }, BuildNotchedCrossover, nullptr, 0, true},
    {"NotchedK001", [] { FilterDesignInputs.qo = 0.01f; }, BuildNotchedCrossover,
     "Please Check k-ratio", 1, false},
    {"NotchedK101", [] { FilterDesignInputs.qo = 1.01f; }, BuildNotchedCrossover,
     "Please Check k-ratio", 1, false},
    {"NotchedOtherConfiguration", [] { CrossoverConfiguration = 1; }, BuildNotchedCrossover,
     "Option Not Implemented", 0, false},
    {"TpActiveReduceQf", [] { TpCrossoverParameters.qf = 5.0f; }, BuildTpActiveCrossover,
     "Reduce Qf", 1, false},
};
INSTANTIATE_TEST_SUITE_P(Crossovers, Refusals, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                           return plat::testing::CaseNameOf(info.param.name);
                         });

}  // namespace
}  // namespace kv::solver_test
