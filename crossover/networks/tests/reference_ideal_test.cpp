// Every alignment and filter type the reference generators build, solved as the super-components
// solve it, against the ideal transfer of its alignment written here in closed form: Butterworth
// and Bessel polynomials (the Bessel ones scaled to -3 dB at the cut-off), Linkwitz-Riley squares,
// the second-order section of a given Q, the band-pass transform of coupled resonators and the
// product of a high-pass and a low-pass for the cascades. The networks without a closed form of
// their own (the asymmetric band-passes, the all-pass family's band-passes, Bullock) are held to
// their pass-band level and their asymptotic slopes on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "crossover/networks/reference_generators.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/reference_network.h"
#include "crossover/solver/super_elements.h"

namespace kv::solver_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Cut-offs, Hz. Passive cascades are solved much wider apart: a ladder's input loads the ladder
// before it, which moves the pair off the product near their cut-offs (by 5 dB for 36 dB/oct
// sections a decade apart, by 0.25 dB at 250 times).
constexpr double kLow = 2000, kHigh = 200;
constexpr double kWideLow = 10000, kWideHigh = 40;

enum class Family { Butterworth, Bessel, LinkwitzRiley, SecondOrder, RealPair, Shape };

// Butterworth low-pass of order n, -3 dB at s = j: the product of 1 / (1 - s / p) over the
// left-half-plane poles p on the unit circle.
Cd ButterworthLow(int n, Cd s) {
  Cd h = 1.0;
  for (int k = 1; k <= n; ++k) {
    const Cd p = std::polar(1.0, kPi * (2.0 * k + n - 1) / (2.0 * n));
    h /= 1.0 - s / p;
  }
  return h;
}

// Bessel low-pass of order n: theta_n(0) / theta_n(p), the reverse Bessel polynomial with
// coefficients (2n - k)! / (2^(n-k) k! (n - k)!), p = w3 s scaled so that |H(j)| = 1 / sqrt 2.
Cd BesselRaw(int n, Cd p) {
  std::vector<double> c(size_t(n) + 1);
  for (int k = 0; k <= n; ++k)
    c[size_t(k)] = std::tgamma(2.0 * n - k + 1) /
                   (std::pow(2.0, n - k) * std::tgamma(k + 1.0) * std::tgamma(n - k + 1.0));
  Cd v = 0.0;
  for (int k = n; k >= 0; --k) v = v * p + c[size_t(k)];
  return c[0] / v;
}
double BesselScale(int n) {
  double lo = 0.1, hi = 10.0;  // |H(j w)| falls with w: find w3 where it is 1/sqrt 2
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (std::abs(BesselRaw(n, Cd(0, mid))) > std::sqrt(0.5) ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}
Cd BesselLow(int n, Cd s) {
  return BesselRaw(n, BesselScale(n) * s);
}

Cd FamilyLow(Family f, int n, Cd s, double q) {
  switch (f) {
    case Family::Butterworth:
      return ButterworthLow(n, s);
    case Family::Bessel:
      return BesselLow(n, s);
    case Family::LinkwitzRiley:
      return std::pow(ButterworthLow(n / 2, s), 2);
    case Family::SecondOrder:
      return 1.0 / (s * s + s / q + 1.0);
    case Family::RealPair:
      return 1.0 / ((1.0 + s) * (1.0 + s));
    case Family::Shape:
      break;
  }
  return 1.0;
}

enum class Kind { Low, High, Coupled, Cascade, SeriesResonant, Shape };

struct IdealCase {
  const char* alignment;
  int32_t (*generator)();
  int32_t type;
  Family family;
  Kind kind;
  int high_order, low_order;  // slopes / 6 dB per octave
  double tolerance_db;
  double tolerance_deg = 2.0;
};

double LowOf(const IdealCase& c) {
  return c.kind == Kind::Cascade ? kWideLow : kLow;
}
double HighOf(const IdealCase& c) {
  return c.kind == Kind::Cascade ? kWideHigh : kHigh;
}

// The ideal transfer at f (Hz). A low-pass at fL, a high-pass at fH; coupled resonators are the
// band-pass transform s -> (s^2 + 1) / (b s) of a low-pass of their order, centred on
// fc = sqrt(fL fH) with b = (fL - fH) / fc; a cascade is a high-pass times a low-pass; the
// first-order band-pass (series C and L into the load) is 1 / (1 + s / wL + wH / s).
Cd Ideal(const IdealCase& c, double f, double q) {
  const double fl = LowOf(c), fh = HighOf(c);
  const Cd sl(0, f / fl), sh(0, f / fh);
  switch (c.kind) {
    case Kind::SeriesResonant:
      return 1.0 / (1.0 + sl + 1.0 / sh);
    case Kind::Low:
      return FamilyLow(c.family, c.low_order, sl, q);
    case Kind::High:
      return FamilyLow(c.family, c.high_order, 1.0 / sh, q);
    case Kind::Coupled: {
      const double fc = std::sqrt(fl * fh), b = (fl - fh) / fc;
      const Cd s(0, f / fc);
      return FamilyLow(c.family, c.low_order, (s * s + 1.0) / (b * s), q);
    }
    case Kind::Cascade:
      return FamilyLow(c.family, c.high_order, 1.0 / sh, q) *
             FamilyLow(c.family, c.low_order, sl, q);
    case Kind::Shape:
      break;
  }
  return 1.0;
}

std::string CaseName(const IdealCase& c) {
  return std::string(c.alignment) + " type " + std::to_string(c.type);
}

class ReferenceIdeal : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", KV_TEMPLATE_DIR);
    record_ = std::make_unique<CadValueRecord>();
  }

  // Generates the reference and solves it on the test grid; false after any message.
  bool Solve(const IdealCase& c, double qo, std::vector<Cd>& h) {
    ReferenceFilterSettings = {0, c.type, "", ""};
    std::snprintf(ReferenceFilterSettings.low_pass, 11, "%.1f", LowOf(c));
    std::snprintf(ReferenceFilterSettings.high_pass, 11, "%.1f", HighOf(c));
    FilterDesignInputs = {20000.0f, 0.02f, static_cast<float>(qo), 8.0f};
    plat::ClearMessageBoxRecord();
    if (c.generator() != 0) return false;
    if (SolveReferenceNetworkInto(*record_, FrequencyGrid) != 0) return false;
    h.resize(kGridPoints);
    for (int32_t i = 0; i < kGridPoints; ++i)
      h[size_t(i)] = Cd(record_->transfer_real[i], record_->transfer_imag[i]);
    return Messages().empty();
  }

  std::unique_ptr<CadValueRecord> record_;
};

std::vector<IdealCase> Cases() {
  using F = Family;
  using K = Kind;
  std::vector<IdealCase> cases;
  // The four Butterworth and Bessel generators share every low-, high- and active filter; the
  // Bessel ones have no first-order types (0 and 4).
  const struct {
    int32_t type;
    K kind;
    int hp, lp;
  } shared[] = {
      {0, K::Low, 0, 1},      {1, K::Low, 0, 2},   {2, K::Low, 0, 3},      {3, K::Low, 0, 4},
      {4, K::High, 1, 0},     {5, K::High, 2, 0},  {6, K::High, 3, 0},     {7, K::High, 4, 0},
      {12, K::Low, 0, 2},     {13, K::Low, 0, 3},  {14, K::Low, 0, 4},     {15, K::High, 2, 0},
      {16, K::High, 3, 0},    {17, K::High, 4, 0}, {18, K::Cascade, 2, 2}, {19, K::Cascade, 3, 3},
      {20, K::Cascade, 4, 4}, {21, K::Low, 0, 5},  {22, K::Low, 0, 6},     {23, K::High, 5, 0},
      {24, K::High, 6, 0},    {27, K::High, 7, 0}, {28, K::Low, 0, 7}};
  for (const auto& [name, gen, family] :
       {std::tuple<const char*, int32_t (*)(), F>{"Butterworth", GenerateButterworthReference,
                                                  F::Butterworth},
        {"Butterworth-Type", GenerateButterworthTypeReference, F::Butterworth},
        {"Bessel", GenerateBesselReference, F::Bessel},
        {"Bessel-Type", GenerateBesselTypeReference, F::Bessel}}) {
    for (const auto& r : shared) {
      if (family == F::Bessel && (r.type == 0 || r.type == 4)) continue;
      cases.push_back({name, gen, r.type, family, r.kind, r.hp, r.lp, 0.1});
    }
  }
  const auto bw = GenerateButterworthReference;
  const auto bwt = GenerateButterworthTypeReference;
  // Butterworth coupled resonators, the first-order band-pass, the steep ladders and the
  // asymmetric active band-passes; the Butterworth-Type cascades.
  cases.push_back({"Butterworth", bw, 8, F::Butterworth, K::SeriesResonant, 1, 1, 0.1});
  for (const auto& [type, n] : {std::pair{9, 2}, {10, 3}, {11, 4}, {25, 5}, {26, 6}})
    cases.push_back({"Butterworth", bw, type, F::Butterworth, K::Coupled, n, n, 0.1});
  cases.push_back({"Butterworth", bw, 41, F::Butterworth, K::High, 8, 0, 0.1});
  cases.push_back({"Butterworth", bw, 42, F::Butterworth, K::Low, 0, 8, 0.1});
  cases.push_back({"Butterworth", bw, 45, F::Butterworth, K::High, 16, 0, 0.1});
  cases.push_back({"Butterworth", bw, 46, F::Butterworth, K::Low, 0, 16, 0.1});
  cases.push_back({"Butterworth", bw, 43, F::Butterworth, K::Cascade, 4, 2, 0.1});
  cases.push_back({"Butterworth", bw, 44, F::Butterworth, K::Cascade, 2, 4, 0.1});
  for (const auto& [type, hp, lp] : {std::tuple{29, 1, 2},
                                     {30, 1, 3},
                                     {31, 1, 4},
                                     {32, 2, 1},
                                     {33, 2, 3},
                                     {34, 2, 4},
                                     {35, 3, 1},
                                     {36, 3, 2},
                                     {37, 3, 4},
                                     {38, 4, 1},
                                     {39, 4, 2},
                                     {40, 4, 3}})
    cases.push_back({"Butterworth", bw, type, F::Butterworth, K::Shape, hp, lp, 1.0});
  cases.push_back({"Butterworth-Type", bwt, 8, F::Butterworth, K::SeriesResonant, 1, 1, 0.1});
  for (const auto& [type, n] : {std::pair{9, 2}, {10, 3}, {11, 4}, {25, 5}, {26, 6}})
    cases.push_back({"Butterworth-Type", bwt, type, F::Butterworth, K::Cascade, n, n, 0.1});

  const auto be = GenerateBesselReference;
  const auto bet = GenerateBesselTypeReference;
  cases.push_back({"Bessel", be, 8, F::Bessel, K::SeriesResonant, 1, 1, 0.1});
  for (const auto& [type, n] : {std::pair{9, 2}, {10, 3}, {11, 4}, {25, 5}, {26, 6}}) {
    cases.push_back({"Bessel", be, type, F::Bessel, K::Coupled, n, n, 0.1});
    cases.push_back({"Bessel-Type", bet, type, F::Bessel, K::Cascade, n, n, 0.1});
  }

  // Linkwitz-Riley: squares of the Butterworth of half the order.
  const auto lr = GenerateLinkwitzReference;
  for (const auto& [type, kind, hp, lp] : {std::tuple{1, K::Low, 0, 2},
                                           {3, K::Low, 0, 4},
                                           {5, K::High, 2, 0},
                                           {7, K::High, 4, 0},
                                           {12, K::Low, 0, 2},
                                           {14, K::Low, 0, 4},
                                           {15, K::High, 2, 0},
                                           {17, K::High, 4, 0},
                                           {18, K::Cascade, 2, 2},
                                           {20, K::Cascade, 4, 4},
                                           {22, K::Low, 0, 6},
                                           {24, K::High, 6, 0},
                                           {43, K::Cascade, 4, 2},
                                           {44, K::Cascade, 2, 4},
                                           {9, K::Coupled, 2, 2},
                                           {11, K::Coupled, 4, 4},
                                           {26, K::Coupled, 6, 6}})
    cases.push_back({"Linkwitz", lr, type, F::LinkwitzRiley, kind, hp, lp, 0.1});

  // All-Pass: the 12 dB/oct pair two real poles at the cut-off, the 24 dB/oct pair the squared
  // second-order Butterworth; the band-passes by their shape.
  const auto ap = GenerateAllPassReference;
  cases.push_back({"All-Pass", ap, 1, F::RealPair, K::Low, 0, 2, 0.1});
  cases.push_back({"All-Pass", ap, 5, F::RealPair, K::High, 2, 0, 0.1});
  cases.push_back({"All-Pass", ap, 3, F::LinkwitzRiley, K::Low, 0, 4, 0.1});
  cases.push_back({"All-Pass", ap, 7, F::LinkwitzRiley, K::High, 4, 0, 0.1});
  for (const auto& [type, n] : {std::pair{8, 1}, {9, 2}, {10, 3}, {11, 4}})
    cases.push_back({"All-Pass", ap, type, F::Shape, K::Shape, n, n, 1.0});

  // Bullock: shapes of order 1 to 4 on each side.
  const auto bu = GenerateBullockReference;
  for (int n = 1; n <= 4; ++n) {
    cases.push_back({"Bullock", bu, n - 1, F::Shape, K::Shape, 0, n, 1.0});
    cases.push_back({"Bullock", bu, n + 3, F::Shape, K::Shape, n, 0, 1.0});
    cases.push_back({"Bullock", bu, n + 7, F::Shape, K::Shape, n, n, 1.0});
  }

  // Qo/Fo: the second-order section of the typed Q (checked at two Qs in the test).
  const auto qo = GenerateButterworthQoReference;
  for (const auto& [type, kind, hp, lp] :
       {std::tuple{1, K::Low, 0, 2}, {5, K::High, 2, 0}, {12, K::Low, 0, 2}, {15, K::High, 2, 0}})
    cases.push_back({"Qo/Fo", qo, type, F::SecondOrder, kind, hp, lp, 0.1});

  // The tables' constants of the steeper networks sit a little off the ideal elements: the
  // 36 dB/oct Butterworth ladders by up to 0.2 dB, the Butterworth band-passes of 18 dB/oct and
  // more (coupled, or cascaded 250 times apart) by up to 0.25 dB, the 24 dB/oct all-pass pair by
  // 0.18 dB, the Linkwitz 24 and 36 dB/oct coupled band-passes by 0.11 and 0.62 dB (4.2 degrees)
  // on their upper skirts.
  const auto loosen = [&](const char* alignment, int32_t type, double db, double deg) {
    for (IdealCase& c : cases)
      if (std::string(c.alignment) == alignment && c.type == type)
        c.tolerance_db = db, c.tolerance_deg = deg;
  };
  for (const char* a : {"Butterworth", "Butterworth-Type"}) {
    for (int32_t type : {10, 11, 22, 24, 25, 26}) loosen(a, type, 0.3, 2.0);
  }
  loosen("All-Pass", 3, 0.2, 2.0);
  loosen("All-Pass", 7, 0.2, 2.0);
  loosen("Linkwitz", 11, 0.15, 2.0);
  loosen("Linkwitz", 26, 0.7, 5.0);
  // The 18 and 24 dB/oct band-passes of the all-pass and Bullock families rise 1.5 to 2.2 dB
  // above their ends (Bullock: cut-offs a decade apart).
  for (const char* a : {"All-Pass", "Bullock"}) {
    for (int32_t type : {10, 11}) loosen(a, type, 2.5, 0.0);
  }
  return cases;
}

int32_t GridPointAt(double f) {
  int32_t i = 0;
  while (i + 1 < kGridPoints && FrequencyGrid[i] < f) ++i;
  return i;
}

// Slope of |h| in dB per octave between f and 2 f.
double SlopePerOctave(const std::vector<Cd>& h, double f) {
  const int32_t i = GridPointAt(f), j = GridPointAt(2 * f);
  return (Db(h[size_t(j)]) - Db(h[size_t(i)])) / std::log2(FrequencyGrid[j] / FrequencyGrid[i]);
}

// A network without a closed form of its own: a pass band that peaks within its tolerance of
// 0 dB (1 dB unless the case says otherwise) and, three to four octaves past the cut-offs, the
// asymptotic slope of each side's order within 1 dB per octave.
void CheckShape(const IdealCase& c, const std::vector<Cd>& h, std::vector<std::string>& problems) {
  double peak = -1e9;
  for (const Cd& v : h) peak = std::max(peak, Db(v));
  const double below = kHigh / 16, above = kLow * 8;
  char text[200];
  if (std::fabs(peak) > c.tolerance_db) {
    std::snprintf(text, sizeof text, "%s: pass band peaks at %+.2f dB", CaseName(c).c_str(), peak);
    problems.push_back(text);
  }
  if (c.high_order > 0) {
    const double slope = SlopePerOctave(h, below);
    if (std::fabs(slope - 6.02 * c.high_order) > 1.0) {
      std::snprintf(text, sizeof text, "%s: %+.2f dB/oct below the pass band, not %+d",
                    CaseName(c).c_str(), slope, 6 * c.high_order);
      problems.push_back(text);
    }
  }
  if (c.low_order > 0) {
    const double slope = SlopePerOctave(h, above);
    if (std::fabs(slope + 6.02 * c.low_order) > 1.0) {
      std::snprintf(text, sizeof text, "%s: %+.2f dB/oct above the pass band, not %+d",
                    CaseName(c).c_str(), slope, -6 * c.low_order);
      problems.push_back(text);
    }
  }
}

TEST_F(ReferenceIdeal, EveryAlignmentAndTypeFollowsItsIdealTransfer) {
  std::vector<std::string> problems;
  int32_t solved = 0;
  for (const IdealCase& c : Cases()) {
    for (const double q : {0.7071, 0.5}) {
      if (c.family != Family::SecondOrder && q != 0.7071) continue;
      std::vector<Cd> h;
      if (!Solve(c, q, h)) {
        problems.push_back(CaseName(c) + ": not built (" +
                           (Messages().empty() ? std::string("solve") : Messages()[0]) + ")");
        continue;
      }
      ++solved;
      if (c.kind == Kind::Shape) {
        CheckShape(c, h, problems);
        continue;
      }
      double worst_db = 0, worst_deg = 0, at_db = 0, at_deg = 0;
      for (int32_t i = 0; i < kGridPoints; ++i) {
        const double f = FrequencyGrid[i];
        const Cd ideal = Ideal(c, f, q);
        if (Db(ideal) < -40) continue;
        const double d = Db(h[size_t(i)]) - Db(ideal);
        if (std::fabs(d) > std::fabs(worst_db)) worst_db = d, at_db = f;
        if (Db(ideal) < -20) continue;
        const double p = std::arg(h[size_t(i)] / ideal) * 180 / kPi;
        if (std::fabs(p) > std::fabs(worst_deg)) worst_deg = p, at_deg = f;
      }
      char text[200];
      std::snprintf(text, sizeof text, "%s Q %.4f: %+.3f dB at %.0f Hz, %+.2f deg at %.0f Hz",
                    CaseName(c).c_str(), q, worst_db, at_db, worst_deg, at_deg);
      if (std::fabs(worst_db) > c.tolerance_db || std::fabs(worst_deg) > c.tolerance_deg)
        problems.push_back(text);
    }
  }
  EXPECT_GT(solved, 160);
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace kv::solver_test
