// Butterworth, Bessel, Linkwitz and Butterworth-Type crossovers: one skeleton (checks, template
// of the configuration, ways in order with each way's load after its elements) over the
// alignment tables of the four members, and the active Sallen-Key networks.
#include <cmath>

#include "crossover/networks/alignment_tables.h"
#include "crossover/networks/crossover_generators.h"
#include "numerics/constants.h"

namespace kv {

namespace {

// Turns Hz into rad/s for the coefficients that do not already contain 2 pi.
constexpr double kCrossoverGenStandardW = kExactTwoPi;

// Element kinds of the tables.
enum class Kind { kNone, kL, kC, kLw, kCw, kSeries, kShunt };

// A default Coef is kNone, for which WriteElement writes nothing, so unused slots of a Section
// need no special care.
struct Coef {
  Kind kind = Kind::kNone;
  double a = 0;  // L(a), C(b), Lw, Cw: the coefficient; S and P: g
  double p = 0;  // S and P only
  double q = 0;
};

using Section = std::array<Coef, 4>;

constexpr Coef L(double a) {
  return {Kind::kL, a};
}
constexpr Coef C(double b) {
  return {Kind::kC, b};
}
constexpr Coef Lw(double a) {
  return {Kind::kLw, a};
}
constexpr Coef Cw(double b) {
  return {Kind::kCw, b};
}
constexpr Coef S(double g, double p, double q) {
  return {Kind::kSeries, g, p, q};
}
constexpr Coef P(double g, double p, double q) {
  return {Kind::kShunt, g, p, q};
}

// The index is the order minus 1. Sections a family does not fill stay all kNone.
struct MemberTables {
  Section low[4];  // by order 1..4; kNone: not built
  Section high[4];
  Section band[4];  // order 1 is the first-order band-pass element
};

// Sections of the alignment tables: a ladder in Hz (L(k), C(k)), a Bessel ladder of 1000 g with
// the angular frequency (Lw, Cw), a coupled band-pass of g.
Section LadderSection(alignment::Coeffs k, bool low_pass) {
  // A low-pass starts with an inductor and alternates; a high-pass starts with a capacitor. A
  // Section has four slots, so a coefficient list must not be longer than that.
  Section s{};
  for (std::size_t i = 0; i < k.size(); ++i) s[i] = ((i % 2 == 0) == low_pass) ? L(k[i]) : C(k[i]);
  return s;
}
// High-pass values are the reciprocals of the low-pass ones, and the factors bring the results to
// mH and uF. For an entry of 500 (g = 0.5) an inductor gets 500 in the low-pass and 1e6 / 500 =
// 2000 in the high-pass; a capacitor gets 5e5 and 1e9 / 500 = 2e6.
Section BesselSection(alignment::Coeffs g1000, bool low_pass) {
  Section s{};
  for (std::size_t i = 0; i < g1000.size(); ++i) {
    if ((i % 2 == 0) == low_pass)
      s[i] = low_pass ? Lw(g1000[i]) : Lw(1e6 / g1000[i]);
    else
      s[i] = low_pass ? Cw(g1000[i] * 1000) : Cw(1e9 / g1000[i]);
  }
  return s;
}
// Dividing by the scale brings both sources to plain g: Butterworth passes 1, Bessel 1000 because
// its table holds 1000 g.
Section CoupledSection(alignment::Coeffs g, double scale) {
  Section s{};
  for (std::size_t i = 0; i < g.size(); ++i) {
    const double v = g[i] / scale;
    // The shunt capacitor formula in WriteElement does not use g, so g is multiplied into q here.
    // The series formulas take g from the coefficient itself.
    s[i] = i % 2 == 0 ? S(v, 1000, 1e6) : P(v, 1000, v * 1e6);
  }
  return s;
}
// Takes kl and kc unscaled, so the table rows must already carry the mH and uF factors that
// CoupledSection supplies itself.
template <std::size_t N>
Section LinkwitzSection(const std::array<alignment::LinkwitzResonator, N>& rows) {
  Section s{};
  for (std::size_t i = 0; i < N; ++i) {
    const alignment::LinkwitzResonator& x = rows[i];
    s[i] = i % 2 == 0 ? S(x.g, x.kl, x.kc) : P(x.g, x.kl, x.kc);
  }
  return s;
}

MemberTables ButterworthTables() {
  MemberTables t{};
  for (int32_t n = 1; n <= 4; ++n) {
    t.low[n - 1] = LadderSection(alignment::ButterworthLowPass(n), true);
    t.high[n - 1] = LadderSection(alignment::ButterworthHighPass(n), false);
    // Order 1 has no coupled section: PlanStandardCrossover writes a first-order middle way
    // directly as one row.
    if (n >= 2) t.band[n - 1] = CoupledSection(alignment::ButterworthCoupled(n), 1);
  }
  return t;
}

// The first-order sections are the Butterworth ones; the Bessel table is used from order 2 up.
MemberTables BesselTables() {
  MemberTables t{};
  t.low[0] = LadderSection(alignment::kButterworthLowPass1, true);
  t.high[0] = LadderSection(alignment::kButterworthHighPass1, false);
  for (int32_t n = 2; n <= 4; ++n) {
    t.low[n - 1] = BesselSection(alignment::Bessel(n), true);
    t.high[n - 1] = BesselSection(alignment::Bessel(n), false);
    t.band[n - 1] = CoupledSection(alignment::Bessel(n), 1000);
  }
  return t;
}

// Only orders 2 and 4 are filled. TemplateOf returns nullptr for the other passive orders, so
// their empty sections are not reached.
MemberTables LinkwitzTables() {
  MemberTables t{};
  t.low[1] = LadderSection(alignment::kLinkwitzLowPass2, true);
  t.low[3] = LadderSection(alignment::kLinkwitzLowPass4, true);
  t.high[1] = LadderSection(alignment::kLinkwitzHighPass2, false);
  t.high[3] = LadderSection(alignment::kLinkwitzHighPass4, false);
  t.band[1] = LinkwitzSection(alignment::kLinkwitzCoupled2);
  t.band[3] = LinkwitzSection(alignment::kLinkwitzCoupled4);
  return t;
}

// No band sections: a second-order middle way is made from high[1] followed by low[1].
MemberTables ButterworthTypeTables() {
  MemberTables t{};
  for (int32_t n = 1; n <= 2; ++n) {
    t.low[n - 1] = LadderSection(alignment::ButterworthLowPass(n), true);
    t.high[n - 1] = LadderSection(alignment::ButterworthHighPass(n), false);
  }
  return t;
}

// The tables are built on the first call and live as long as the program, so the returned
// reference can be kept.
const MemberTables& TablesOf(CrossoverFamily f) {
  static const MemberTables butterworth = ButterworthTables(), bessel = BesselTables(),
                            linkwitz = LinkwitzTables(), butterworth_type = ButterworthTypeTables();
  switch (f) {
    case CrossoverFamily::kBessel:
      return bessel;
    case CrossoverFamily::kLinkwitz:
      return linkwitz;
    case CrossoverFamily::kButterworthType:
      return butterworth_type;
    case CrossoverFamily::kButterworth:
      break;
  }
  return butterworth;
}

// The active coefficients a1..a4: the 12 dB/oct sections' low-pass capacitors and high-pass
// resistors, as 1e6 k.
struct ActiveCoefs {
  double a1, a2, a3, a4;
};
ActiveCoefs ActiveOf(CrossoverFamily f) {
  switch (f) {
    case CrossoverFamily::kBessel: {
      const auto& l = alignment::kBesselActiveLowPass12;
      const auto& h = alignment::kBesselActiveHighPass12;
      return {l[0], l[1], h[0], h[1]};
    }
    case CrossoverFamily::kLinkwitz:
      return {1e6, 1e6, 1e6, 1e6};
    // Also serves Butterworth-Type. k and 1 / k are paired so that a1 * a2 and a3 * a4 are both
    // 1e12 whatever k is; the high-pass pair has them in the opposite order.
    default: {
      const double k = alignment::kButterworthActive12;
      return {1e6 * k, 1e6 / k, 1e6 / k, 1e6 * k};
    }
  }
}

const char* const kPlainNames[20] = {
    "2W_P6_12.CRS",  "2W_P12_12.CRS", "2W_P18_12.CRS", "2W_P24_12.CRS", "3W_P6_12.CRS",
    "3W_P12_12.CRS", "3W_P18_12.CRS", "3W_P24_12.CRS", "4W_P6_12.CRS",  "4W_P12_12.CRS",
    "4W_P18_12.CRS", "4W_P24_12.CRS", "5W_P6_12.CRS",  "5W_P12_12.CRS", "5W_P18_12.CRS",
    "5W_P24_12.CRS", "2W_A12_12.CRS", "3W_A12_12.CRS", "4W_A12_12.CRS", "5W_A12_12.CRS"};

// The template of `configuration` for a member, nullptr when the member does not build it.
const char* TemplateOf(CrossoverFamily f, int32_t configuration) {
  if (configuration < 0 || configuration >= 20) return nullptr;
  // Active configurations leave before the order tests below, so every family has them.
  if (configuration >= 16) return kPlainNames[configuration];
  const int32_t n = configuration % 4 + 1;
  switch (f) {
    case CrossoverFamily::kLinkwitz:
      return n == 2 || n == 4 ? kPlainNames[configuration] : nullptr;
    case CrossoverFamily::kButterworthType:
      if (n > 2) return nullptr;
      // With a middle way the cascade needs four elements there instead of two, hence different
      // templates. Configurations 5, 9 and 13 give 5 / 4 - 1 = 0, 1 and 2. The 2-way network has
      // no middle way and keeps its plain name.
      if (n == 2 && configuration >= 4) {
        static const char* const cascaded[3] = {"3W_P12_a_12.CRS", "4W_P12_a_12.CRS",
                                                "5W_P12_a_12.CRS"};
        return cascaded[configuration / 4 - 1];
      }
      return kPlainNames[configuration];
    default:
      return kPlainNames[configuration];
  }
}

// Writes one table element into `row` for a section at frequency f (or f_lo .. f_hi).
void WriteElement(CrossoverPlan& plan, int32_t row, const Coef& e, double rk, double f, double f_lo,
                  double f_hi, double inductor_r) {
  // Used by the two band-pass kinds only; the other kinds are called with both edges 0. For 300
  // and 3000 Hz the bandwidth is 2700 and the centre sqrt(900000), about 948.7 Hz.
  const double bw = f_hi - f_lo;
  const float f0f = static_cast<float>(std::sqrt(f_lo * f_hi));
  const double f0 = f0f;
  switch (e.kind) {
    case Kind::kL:
      plan.R(row, inductor_r);
      plan.L(row, e.a * rk / f);
      return;
    case Kind::kC:
      plan.C(row, e.a / (rk * f));
      return;
    // Example: a coefficient of 1000 with 8 ohm at 1000 Hz gives 1000 * 8 / 6283.19, about 1.273
    // mH.
    case Kind::kLw:
      plan.R(row, inductor_r);
      plan.L(row, e.a * rk / (kCrossoverGenStandardW * f));
      return;
    case Kind::kCw:
      plan.C(row, e.a / (rk * kCrossoverGenStandardW * f));
      return;
    // Coil and capacitor share the row. With the factors of CoupledSection, g, load and bandwidth
    // cancel in L * C, so the pair resonates at f0, as does the shunt pair below. Neither
    // band-pass case uses inductor_r.
    case Kind::kSeries:
      plan.R(row, 0.0001);
      plan.L(row, rk * e.a * e.p / (kCrossoverGenStandardW * bw));
      plan.C(row, bw * e.q / (f0 * kCrossoverGenStandardW * f0 * e.a * rk));
      return;
    case Kind::kShunt:
      plan.R(row, 10000);
      plan.L(row, bw * rk * e.p / (f0 * kCrossoverGenStandardW * f0 * e.a));
      plan.C(row, e.q / (rk * kCrossoverGenStandardW * bw));
      return;
    case Kind::kNone:
      return;
  }
}

// The first failing check decides the message. Writing the tests as !(v > 0) refuses NaN along
// with zero and negatives. All four frequencies, Ro and Co are tested even when the configuration
// does not use them.
const char* CheckInputs(CrossoverFamily f, const CrossoverGenInputs& in) {
  for (float v : in.f)
    if (!(v > 0)) return kMsgCrossoverFrequency;
  const int32_t c = in.configuration;
  const int32_t ways = CrossoverWays(c);
  // Only neighbouring frequencies in use must rise: a 4-way network compares f[0] with f[1] and
  // f[1] with f[2], a 2-way none. Equal values are refused too, since they would make a band-pass
  // of zero width.
  for (int32_t k = 1; k + 1 < ways; ++k)
    if (!(in.f[k - 1] < in.f[k])) return kMsgCrossoverFrequency;
  // A passive Bessel network puts R(load) on every way, so the separate loads are not tested for
  // it.
  if (f != CrossoverFamily::kBessel) {
    for (float r : in.rl)
      if (!(r > 0)) return kMsgEnterRLoads;
  }
  if (f != CrossoverFamily::kButterworth && !(in.r_load > 0)) return kMsgEnterRLoad;
  if (!(in.ro > 0)) return kMsgEnterRo;
  if (!(in.co > 0)) return kMsgEnterCo;
  return nullptr;
}

// Each crossover frequency fills 11 rows, low-pass first, and one resistor row ends the network: 3
// ways use rows 1 to 22 and then row 23. The row numbers must agree with the template.
void WriteActive(CrossoverPlan& plan, CrossoverFamily f, const CrossoverGenInputs& in) {
  const ActiveCoefs a = ActiveOf(f);
  const int32_t ways = CrossoverWays(in.configuration);
  for (int32_t j = 1; j < ways; ++j) {
    const int32_t base = 11 * (j - 1);
    const double w = kCrossoverGenStandardW * in.f[j - 1];
    plan.R(base + 1, in.ro);
    plan.R(base + 2, in.ro);
    // The resistors are given and the capacitors follow. For Linkwitz at 1000 Hz with Ro 20000:
    // 1e6 / 6283.19 / 20000, about 0.00796 uF.
    plan.C(base + 3, (a.a1 / w) / in.ro);
    plan.Amp(base + 4);
    plan.C(base + 5, (a.a2 / w) / in.ro);
    plan.R(base + 6, 1000);
    plan.C(base + 7, in.co);
    plan.C(base + 8, in.co);
    // The high-pass turns this round: Co is given and the resistors follow. For Linkwitz at 1000
    // Hz with Co 0.02 uF: about 7958 ohm.
    plan.R(base + 9, (a.a3 / w) / in.co);
    plan.Amp(base + 10);
    plan.R(base + 11, (a.a4 / w) / in.co);
  }
  plan.R(11 * (ways - 1) + 1, 1000);
}

}  // namespace

// A configuration out of range or not built by the family returns a plan with neither template nor
// message, which ApplyCrossoverPlan reports as not implemented. Inputs are checked before the
// template is chosen, so a bad input is reported first.
CrossoverPlan PlanStandardCrossover(CrossoverFamily family, const CrossoverGenInputs& in) {
  CrossoverPlan plan;
  if (in.configuration < 0 || in.configuration >= kCrossoverConfigurationCount) return plan;
  if (const char* message = CheckInputs(family, in)) {
    plan.message = message;
    return plan;
  }
  const int32_t c = in.configuration;
  plan.template_name = TemplateOf(family, c);
  if (plan.template_name == nullptr) return plan;
  if (CrossoverIsActive(c)) {
    WriteActive(plan, family, in);
    return plan;
  }
  const MemberTables& t = TablesOf(family);
  const int32_t ways = CrossoverWays(c);
  const int32_t n = c % 4 + 1;
  const bool bessel = family == CrossoverFamily::kBessel;
  // Raised before each use, so rows start at 1, and their order must match the template. A 3-way
  // 12 dB/oct Butterworth uses rows 1-2 and load 3, rows 4-5 and load 6, rows 7-8 and load 9.
  // Butterworth-Type has four elements in the middle way: rows 4-7, load 8.
  int32_t row = 0;
  for (int32_t k = 1; k <= ways; ++k) {
    const double rk = bessel ? in.r_load : in.rl[k - 1];
    if (k == 1) {
      for (int32_t e = 0; e < n; ++e)
        WriteElement(plan, ++row, t.low[n - 1][e], rk, in.f[0], 0, 0, 0.0001);
    } else if (k == ways) {
      // The last way starts at the highest frequency in use, f[1] for 3 ways.
      const double f = in.f[ways - 2];
      for (int32_t e = 0; e < n; ++e) {
        const Coef& coef = t.high[n - 1][e];
        // The Bessel 3- to 5-way 12 dB/oct networks give the last inductor 1e-5 ohm.
        const bool small_r = bessel && n == 2 && ways > 2 && coef.kind == Kind::kLw;
        WriteElement(plan, ++row, coef, rk, f, 0, 0, small_r ? 0.00001 : 0.0001);
      }
    } else {
      const double f_lo = in.f[k - 2];
      const double f_hi = in.f[k - 1];
      // One row holds the whole first-order band-pass: the inductor is sized from the upper edge
      // and the capacitor from the lower one.
      if (n == 1) {
        ++row;
        plan.R(row, 0.0001);
        plan.L(row, alignment::kButterworthLowPass1[0] * rk / f_hi);
        plan.C(row, alignment::kButterworthHighPass1[0] / (rk * f_lo));
      } else if (family == CrossoverFamily::kButterworthType) {
        // A 12 dB/oct high-pass at f_lo, then a 12 dB/oct low-pass at f_hi.
        for (int32_t e = 0; e < 2; ++e)
          WriteElement(plan, ++row, t.high[1][e], rk, f_lo, 0, 0, 0.0001);
        for (int32_t e = 0; e < 2; ++e)
          WriteElement(plan, ++row, t.low[1][e], rk, f_hi, 0, 0, 0.0001);
      } else {
        // f is passed as 0 because band sections use only the two edges; a ladder coefficient here
        // would divide by zero.
        for (int32_t e = 0; e < n; ++e)
          WriteElement(plan, ++row, t.band[n - 1][e], rk, 0, f_lo, f_hi, 0.0001);
      }
    }
    plan.R(++row, rk);
  }
  return plan;
}

namespace {

// The texts are converted anew on each call, so the network follows the current entries.
int32_t BuildStandard(CrossoverFamily family) {
  return ApplyCrossoverPlan(PlanStandardCrossover(family, CurrentCrossoverGenInputs()));
}

}  // namespace

int32_t BuildButterworthCrossover() {
  return BuildStandard(CrossoverFamily::kButterworth);
}
int32_t BuildBesselCrossover() {
  return BuildStandard(CrossoverFamily::kBessel);
}
int32_t BuildLinkwitzCrossover() {
  return BuildStandard(CrossoverFamily::kLinkwitz);
}
int32_t BuildButterworthTypeCrossover() {
  return BuildStandard(CrossoverFamily::kButterworthType);
}

}  // namespace kv
