// Bullock crossovers: every section's values from closed formulas and root searches in the
// frequency ratio of its two edges; the end ways are band-passes whose other edge lies a factor
// 1000 away. One R(load) for every way. A middle way of 12 dB/oct (or 24 dB/oct) whose ratio
// gives no real section is refused before anything is read.
#include <cmath>

#include "crossover/networks/alignment_tables.h"
#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/filter_inputs.h"
#include "numerics/constants.h"

namespace kv {

namespace {

constexpr double kW = kExactTwoPi;

// The square root of the edge ratio, its inverse and the geometric centre drive the section
// formulas: edges of 500 and 2000 Hz give x = 2, y = 0.5 and fc = 1000.
struct Edges {
  double lo, hi, x, y, fc;
};

Edges EdgesOf(float lo, float hi) {
  Edges e;
  e.lo = lo;
  e.hi = hi;
  e.x = std::sqrt(e.hi / e.lo);
  e.y = 1 / e.x;
  e.fc = std::sqrt(e.lo * e.hi);
  return e;
}

// Resistance and inductance go into the same row. The resistance is small but not zero, because
// the closing check of the plan refuses any value that is not above zero.
void Inductor(CrossoverPlan& p, int32_t row, double l_mh) {
  p.R(row, 0.0001);
  p.L(row, l_mh);
}

}  // namespace

// The ratio is narrowed to float for the scan, so ratios that differ only beyond single precision
// give the same root.
BullockCrossoverRoot3 SearchBullockOrder3(double x) {
  return {alignment::ScanBullock3(static_cast<float>(x)).x};
}

BullockCrossoverRoot4 SearchBullockOrder4(double x) {
  const alignment::BullockRoot4 r = alignment::ScanBullock4(static_cast<float>(x));
  return {r.x, r.t};
}

// Nothing global is touched here: the result is the returned plan, and the two edge outputs,
// either of which may be null, are written only once the plan has passed every check.
CrossoverPlan PlanBullockCrossover(const CrossoverGenInputs& in, float* lp_edge, float* hp_edge) {
  CrossoverPlan plan;
  const int32_t cfg = in.configuration;
  if (cfg < 0 || cfg >= kCrossoverConfigurationCount) return plan;
  // Every entry is tested, also those beyond the ways in use; the negated comparison catches NaN
  // as well as zero and negatives.
  for (float v : in.f)
    if (!(v > 0)) {
      plan.message = kMsgCrossoverFrequency;
      return plan;
    }
  const int32_t ways = CrossoverWays(cfg);
  for (int32_t k = 1; k + 1 < ways; ++k)
    if (!(in.f[k - 1] < in.f[k])) {
      plan.message = kMsgCrossoverFrequency;
      return plan;
    }
  if (!(in.r_load > 0)) {
    plan.message = kMsgEnterRLoad;
    return plan;
  }
  // These names must agree with the Bullock branch of CrossoverPreviewTemplateName, or the preview
  // would show another circuit. The null entries keep third order to two ways, which the n == 3
  // branch relies on.
  static const char* const kNames[16] = {
      "2W_P6_12.CRS", "2W_P12_12.CRS",   "2W_P18_12.CRS", "2W_P24_12.CRS",
      "3W_P6_12.CRS", "3W_P12_a_12.CRS", nullptr,         "3W_P24_a_12.CRS",
      "4W_P6_12.CRS", "4W_P12_a_12.CRS", nullptr,         "4W_P24_a_12.CRS",
      "5W_P6_12.CRS", "5W_P12_a_12.CRS", nullptr,         "5W_P24_a_12.CRS"};
  if (cfg >= 16 || kNames[cfg] == nullptr) return plan;
  // The order cycles within each group of four: configuration 9 gives 9 % 4 + 1 = 2, the 12 dB/oct
  // four-way.
  const int32_t n = cfg % 4 + 1;
  const double R = in.r_load;
  int32_t row = 0;
  float last_lo = 0, last_hi = 0;
  for (int32_t k = 1; k <= ways; ++k) {
    // A three-way split at 500 and 3000 Hz gets the bands 0.5 to 500, 500 to 3000 and 3000 to
    // 3,000,000 Hz.
    float lo, hi;
    if (k == 1) {
      lo = 0.001f * in.f[0];
      hi = in.f[0];
    } else if (k == ways) {
      lo = in.f[ways - 2];
      hi = 1000.0f * in.f[ways - 2];
    } else {
      lo = in.f[k - 2];
      hi = in.f[k - 1];
    }
    const Edges e = EdgesOf(lo, hi);
    const bool low = k == 1, high = k == ways;
    if (n > 1) {
      last_lo = lo;
      last_hi = hi;
    }
    if (n == 1) {
      if (low) {
        // The factors 1000 and 1e6 give millihenries and microfarads: 8 ohms at 1000 Hz needs
        // 1.273 mH here, or 19.89 uF in the high way.
        Inductor(plan, ++row, R * 1000 / (in.f[0] * kW));
      } else if (high) {
        plan.C(++row, 1e6 / (R * kW * in.f[ways - 2]));
      } else {
        const double s = e.x + e.y;
        // Both parts of this section share one row, so the counter advances once, unlike in the
        // higher orders.
        ++row;
        Inductor(plan, row, R * 1000 / (s * kW * e.fc));
        plan.C(row, s * 1e6 / (R * kW * e.fc));
      }
    } else if (n == 2) {
      const double x2 = e.x * e.x;
      if (!(x2 > 2)) {
        // A fresh plan drops the rows already written for lower ways, so only the message is
        // returned.
        CrossoverPlan refused;
        refused.message = kMsgCrossoverTooClose;
        return refused;
      }
      const double A = 2 * (x2 - 1) / (std::sqrt(x2 - 2) * e.x);
      if (low) {
        Inductor(plan, ++row, A * 1000 * R / (e.hi * kW));
        plan.C(++row, 1e6 / (A * R * kW * e.hi));
      } else if (high) {
        plan.C(++row, 1e6 / (A * R * kW * e.lo));
        Inductor(plan, ++row, A * 1000 * R / (e.lo * kW));
      } else {
        // With edges in the ratio 4, A = 2.121, p = 5.303, q = 7.75 and r = 4.619.
        const double p = (e.x + e.y) * A;
        const double q = e.y * e.y + A * A + x2 - 1;
        const double r = p - p / q;
        plan.C(++row, q * 1e6 / (r * R * kW * e.fc));
        Inductor(plan, ++row, r * 1000 * R / (e.fc * kW));
        Inductor(plan, ++row, p * 1000 * R / (q * kW * e.fc));
        plan.C(++row, 1e6 / (p * R * kW * e.fc));
      }
    } else if (n == 3) {  // 2-way only: the end sections
      const double v = SearchBullockOrder3(e.x).v;
      // A root v = 2 gives h = 2 and a = 1.5, hence low-pass factors of 1.5, 1.333 and 0.5.
      const double h = v * v / 2, a = v - 1 / h;
      if (low) {
        Inductor(plan, ++row, a * 1000 * R / (e.hi * kW));
        plan.C(++row, h * 1e6 / (a * R * kW * e.hi));
        Inductor(plan, ++row, R * 1000 / (h * kW * e.hi));
      } else {
        plan.C(++row, 1e6 / (a * R * kW * e.lo));
        Inductor(plan, ++row, a * 1000 * R / (h * kW * e.lo));
        plan.C(++row, h * 1e6 / (R * kW * e.lo));
      }
    } else {
      const BullockCrossoverRoot4 root = SearchBullockOrder4(e.x);
      const double v = root.v, c = root.c;
      if (low || high) {
        // With v = c = 2.613, h3 is 2.414 and h4 is 1.531. h3 must come first, since h4 divides by
        // it.
        const double h3 = v * v / 2 - v / c, h4 = v - c / h3;
        if (low) {
          Inductor(plan, ++row, h4 * 1000 * R / (e.hi * kW));
          plan.C(++row, h3 * 1e6 / (h4 * R * kW * e.hi));
          Inductor(plan, ++row, c * 1000 * R / (h3 * kW * e.hi));
          plan.C(++row, 1e6 / (c * R * kW * e.hi));
        } else {
          plan.C(++row, 1e6 / (h4 * R * kW * e.lo));
          Inductor(plan, ++row, h4 * 1000 * R / (h3 * kW * e.lo));
          plan.C(++row, h3 * 1e6 / (c * R * kW * e.lo));
          Inductor(plan, ++row, c * 1000 * R / (e.lo * kW));
        }
      } else {
        // Each quotient builds on those before it, so the statements cannot be reordered. The rows
        // run the other way: m and p, found early, set the last parts, while z needs nearly all
        // the others and sets the first.
        const double x = e.x, y = e.y, h = v * v / 2;
        const double m = c * y + v * x;
        const double nn = h * y * y + c * v + h * x * x;
        const double o = v * x * x * x + h * v * x + c * h * y + c * y * y * y;
        const double p = nn - o / m;
        const double q =
            std::pow(y, 4) + v * v * x * x + h * h + c * c * y * y + std::pow(x, 4) - o / m;
        const double r = o - m * q / p;
        const double o2 = o - (nn - 1) * m / p;
        const double s = q - o2 * p / r;
        const double t = m - m / p;
        const double u = (nn - 1) - p * t / r;
        const double t2 = t - r / s;
        const double u2 = u - (o2 - r * u / s) / t2;
        const double z = (s / r + 1 / t2) / (q / p - u2 / s - 1 / u2 - s * t2 / (r * u2) - s / p);
        plan.C(++row, z * 1e6 / (R * kW * e.fc));
        Inductor(plan, ++row, (s / u2) * 1000 * R / (z * kW * e.fc));
        plan.C(++row, u2 * 1e6 / (t2 * R * kW * e.fc));
        Inductor(plan, ++row, t2 * 1000 * R / (e.fc * kW));
        Inductor(plan, ++row, r * 1000 * R / (s * kW * e.fc));
        plan.C(++row, p * 1e6 / (r * R * kW * e.fc));
        Inductor(plan, ++row, m * 1000 * R / (p * kW * e.fc));
        plan.C(++row, 1e6 / (m * R * kW * e.fc));
      }
    }
    plan.R(++row, R);
  }
  // A section without real, positive parts (edges too close for its order) is refused.
  for (int32_t i = 0; i < plan.count; ++i)
    if (!(std::isfinite(plan.writes[i].value) && plan.writes[i].value > 0)) {
      CrossoverPlan refused;
      refused.message = kMsgCrossoverTooClose;
      return refused;
    }
  // The name is set only after all values have passed; BuildBullockCrossover takes a non-null name
  // as the sign of an accepted plan.
  plan.template_name = kNames[cfg];
  // First order reports the top crossover frequency for both edges. Higher orders keep the last
  // way's band: a two-way at 2000 Hz reports 2000 as high-pass and 2,000,000 as low-pass edge.
  if (n == 1) {
    last_lo = in.f[ways - 2];
    last_hi = in.f[ways - 2];
  }
  if (hp_edge != nullptr) *hp_edge = last_lo;
  if (lp_edge != nullptr) *lp_edge = last_hi;
  return plan;
}

int32_t BuildBullockCrossover() {
  float lp = 0, hp = 0;
  const CrossoverPlan plan = PlanBullockCrossover(CurrentCrossoverGenInputs(), &lp, &hp);
  // A refused plan leaves the stored frequencies as they were, yet still goes to
  // ApplyCrossoverPlan with its message.
  if (plan.template_name != nullptr) {
    FilterFrequencies.low_pass = lp;
    FilterFrequencies.high_pass = hp;
  }
  return ApplyCrossoverPlan(plan);
}

}  // namespace kv
