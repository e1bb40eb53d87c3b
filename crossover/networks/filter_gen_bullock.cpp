// Bullock networks (alignment 2): passive low-, high- and band-passes of 6 to 24 dB/oct whose
// values come from closed formulas in the ratio r = fL / fH and, for the third and fourth
// orders, from the alignment tables' scan for the first positive value of a polynomial in that
// ratio. Every named intermediate is held in single precision, as the formulas were tuned with.
#include <cmath>

#include "crossover/networks/alignment_tables.h"
#include "crossover/networks/filter_gen_values.h"

namespace kv {

using Ld = long double;

namespace {

// Hertz times kW gives wf in rad/s, the divisor in each element formula below. The factor 1000
// then yields inductors in mH and 1e6 capacitors in uF.
constexpr Ld kW = kGenTwoPi;

// The frequency-ratio quantities of one run.
struct Ratio {
  // f_low is the low-pass corner and f_high the high-pass corner, so in a band-pass f_low is the
  // larger of the two and s lies above 1.
  float s;  // sqrt(fL / fH)
  float t;  // 1 / s
  // Read only by the order 2 cases, although RatioOf works it out for every order.
  float k;  // second-order factor
};

// Needs fL / fH above 2, or the root of s * s - 2 in k has no usable value. PlanBullockFilter
// ensures this with its "too close" test for band-passes and a fixed ratio of 1000 for the rest.
// Corners of 2000 and 500 Hz give r = 4, s = 2, t = 0.5 and k = 6 / (1.4142 * 2) = 2.1213; a ratio
// of 1000 gives k of about 2.
Ratio RatioOf(float f_low, float f_high) {
  Ratio q{};
  const float r = f_low / f_high;
  q.s = static_cast<float>(std::sqrt(static_cast<Ld>(r)));
  q.t = static_cast<float>(1 / static_cast<Ld>(q.s));
  const Ld s = q.s;
  q.k = static_cast<float>(((s * s - 1) * 2) / (std::sqrt(s * s - 2) * s));
  return q;
}

Ld P4(Ld x) {
  return x * x * x * x;
}

// The twelve formula routines, writing the reactive values of the rows they own.
void LowPass(FilterPlan& p, int32_t order, const Ratio& q, Ld r, Ld fl) {
  const Ld wf = kW * fl;
  switch (order) {
    case 1:
      p.L(1, 1000 * r / wf);
      break;
    case 2:
      p.L(1, 1000 * q.k * r / wf);
      p.C(2, 1e6L / (q.k * r * wf));
      break;
    case 3: {
      // The scan's root fixes all three elements. In units of r / wf and 1 / (r * wf) they are L1
      // = c, C2 = b / c and L3 = 1 / b, so L1 + L3 equals a and the product of the three is 1. A
      // root of 2 would give b = 2 and c = 1.5, hence 1.5, 1.333 and 0.5.
      const float a = alignment::ScanBullock3(q.s).x;
      const float b = static_cast<float>(static_cast<Ld>(a) * a * 0.5L);
      const float c = static_cast<float>(a - 1 / static_cast<Ld>(b));
      p.L(1, 1000 * c * r / wf);
      p.C(2, 1e6L * b / (c * r * wf));
      p.L(3, 1000 * r / (b * wf));
      break;
    }
    default: {
      const alignment::BullockRoot4 root = alignment::ScanBullock4(q.s);
      // The fourth-order scan returns a pair: y is the root's own t, not the t of Ratio. The order
      // of b, d and e matters, as each divides by or builds on the one before.
      const Ld a = root.x, y = root.t;
      const float b = static_cast<float>(a * a * 0.5L);
      const float d = static_cast<float>(b - a / y);
      const float e = static_cast<float>(a - y / d);
      p.L(1, 1000 * e * r / wf);
      p.C(2, 1e6L * d / (e * r * wf));
      p.L(3, 1000 * y * r / (d * wf));
      p.C(4, 1e6L / (y * r * wf));
      break;
    }
  }
}

// Mirrors LowPass at the high-pass corner: each row swaps inductor for capacitor and takes the
// reciprocal of the normalized value. In the third order, L1 = c, C2 = b / c and L3 = 1 / b become
// C1 = 1 / c, L2 = c / b and C3 = b. A change to the intermediates of one routine therefore
// belongs in the other too.
void HighPass(FilterPlan& p, int32_t order, const Ratio& q, Ld r, Ld fh) {
  const Ld wf = kW * fh;
  switch (order) {
    case 1:
      p.C(1, 1e6L / (r * wf));
      break;
    case 2:
      p.C(1, 1e6L / (q.k * r * wf));
      p.L(2, 1000 * q.k * r / wf);
      break;
    case 3: {
      const float a = alignment::ScanBullock3(q.s).x;
      const float b = static_cast<float>(static_cast<Ld>(a) * a * 0.5L);
      const float c = static_cast<float>(a - 1 / static_cast<Ld>(b));
      p.C(1, 1e6L / (c * r * wf));
      p.L(2, 1000 * c * r / (b * wf));
      p.C(3, 1e6L * b / (r * wf));
      break;
    }
    default: {
      const alignment::BullockRoot4 root = alignment::ScanBullock4(q.s);
      const Ld a = root.x, y = root.t;
      const float b = static_cast<float>(a * a * 0.5L);
      const float d = static_cast<float>(b - a / y);
      const float e = static_cast<float>(a - y / d);
      p.C(1, 1e6L / (e * r * wf));
      p.L(2, 1000 * e * r / (d * wf));
      p.C(3, 1e6L * d / (y * r * wf));
      p.L(4, 1000 * y * r / wf);
      break;
    }
  }
}

// Both corners are already folded into s and t, so wf is taken at the centre frequency. The g
// values form a chain in which each divides by or subtracts earlier ones; their order cannot be
// changed.
void BandPass3(FilterPlan& p, const Ratio& q, Ld r, Ld wf) {
  const Ld s = q.s, t = q.t;
  const float a_f = alignment::ScanBullock3(q.s).x;
  const Ld a = a_f;
  const Ld b = static_cast<float>(a * a * 0.5L);
  const Ld h = static_cast<float>(a * s + b * t);
  const Ld i = static_cast<float>(b * s * s + b * a + a * t * t * t);
  const Ld j = static_cast<float>(s * s * s + b * s * s + a * a * t + t * t * t);
  const Ld g8 = static_cast<float>(i - j / h);
  const Ld g28 = static_cast<float>(j - (i - 1) * h / g8);
  const Ld g24 = static_cast<float>(g28 / ((g8 - 1) * h));
  const Ld g20 = static_cast<float>(j / h - g28 / h - g24);
  const Ld g16 = static_cast<float>(h - h / g8);
  const Ld g12 = static_cast<float>((g20 * g24 * g8 - 1) / g28);
  p.C(1, 1e6L * g24 / (g12 * r * wf));
  p.L(2, 1000 * g8 * g12 * r / wf);
  p.C(3, 1e6L * g16 / (r * wf));
  p.L(4, 1000 * g8 * r / (g28 * wf));
  p.C(5, 1e6L * h / (g8 * r * wf));
  p.L(6, 1000 * r / (h * wf));
}

void BandPass4(FilterPlan& p, const Ratio& q, Ld r, Ld wf) {
  const Ld s = q.s, t = q.t;
  const alignment::BullockRoot4 root = alignment::ScanBullock4(q.s);
  const Ld a = root.x, y = root.t;
  // Rounds to float and widens again, so the arithmetic inside a step runs in long double while
  // the next step sees only the rounded figure. Dropping it would shift the last digits of the
  // results.
  const auto f = [](Ld v) -> Ld { return static_cast<float>(v); };
  const Ld b = f(a * a * 0.5L);
  const Ld h = f(a * s + y * t);
  const Ld i = f(b * s * s + y * a + b * t * t);
  const Ld j = f(y * t * t * t + y * b * t + b * a * s + a * s * s * s);
  const Ld l = f(P4(s) + y * y * t * t + b * b + a * a * s * s + P4(t));
  // From here h, i, j and l are reduced step by step to the factors of the eight elements. A later
  // m divides by earlier ones, so a zero among the divisors would spoil the values that follow.
  const Ld m56 = f(i - j / h);
  const Ld m52 = f(l - j / h);
  const Ld m48 = f(j - h * m52 / m56);
  const Ld m44 = f(j - (i - 1) * h / m56);
  const Ld m40 = f(m52 - m44 * m56 / m48);
  const Ld m36 = f(h - h / m56);
  const Ld m32 = f(i - 1 - m56 * m36 / m48);
  const Ld m28 = f(m44 - m48 * m32 / m40);
  const Ld m24 = f(m36 - m48 / m40);
  const Ld m20 = f(m32 - m28 / m24);
  const Ld m8 = f(m40 / m20);
  const Ld m16 = f(m52 / m56 - 1 / m8 - 1 / m20 - m40 * m24 / (m48 * m20) - m40 / m56);
  const Ld m12 = f((1 / m24 + m40 / m48) / m16);
  p.C(1, 1e6L * m12 / (r * wf));
  p.L(2, 1000 * m8 * r / (m12 * wf));
  p.C(3, 1e6L * m20 / (m24 * r * wf));
  p.L(4, 1000 * m24 * r / wf);
  p.L(5, 1000 * m48 * r / (m40 * wf));
  p.C(6, 1e6L * m56 / (m48 * r * wf));
  p.L(7, 1000 * h * r / (m56 * wf));
  p.C(8, 1e6L / (h * r * wf));
}

void BandPass(FilterPlan& p, int32_t order, const Ratio& q, Ld r, Ld fc) {
  const Ld wf = kW * fc;
  switch (order) {
    case 1: {
      // The two elements resonate at the centre frequency, since qq cancels in C1 * L2. With s = 2
      // and t = 0.5, qq is 2.5; for 8 ohms and 1000 Hz that gives about 49.7 uF and 0.509 mH.
      const Ld qq = static_cast<float>(static_cast<Ld>(q.s) + q.t);
      p.C(1, 1e6L * qq / (r * wf));
      p.L(2, 1000 * r / (qq * wf));
      break;
    }
    case 2: {
      const Ld s = q.s, t = q.t, k = q.k;
      // With s = 2, t = 0.5 and k = 2.1213, u is 5.303, w is 7.75 and z is 4.619. The normalized
      // inductors z and u / w add up to u again.
      const Ld u = static_cast<float>((s + t) * k);
      const Ld w = static_cast<float>(s * s + k * k + t * t - 1);
      const Ld z = static_cast<float>(u - u / w);
      p.C(1, 1e6L * w / (z * r * wf));
      p.L(2, 1000 * z * r / wf);
      p.L(3, 1000 * u * r / (w * wf));
      p.C(4, 1e6L / (u * r * wf));
      break;
    }
    case 3:
      BandPass3(p, q, r, wf);
      break;
    default:
      BandPass4(p, q, r, wf);
      break;
  }
}

// The fixed part of one template: which rows take resistances. The reactive rows are filled by the
// formula routines, so the two must agree on the numbering.
struct BullockRow {
  const char* name;
  int32_t series_rows[4];  // R = 0.0001; 0 ends the list
  int32_t load_row;        // R = R(load)
};

}  // namespace

// Types 0 to 3 are low-passes, 4 to 7 high-passes and 8 to 11 band-passes, each group in rising
// order. The frequencies are converted from their texts and written back into `in`, even when a
// refusal follows. A refusal returns a plan with a message and no element values.
FilterPlan PlanBullockFilter(int32_t type, FilterGenInputs& in) {
  FilterPlan p;
  // Written as a negated comparison so that a NaN is refused along with zero and negative values.
  if (!(in.r_load > 0)) {
    p.message = kMsgEnterRLoad;
    return p;
  }
  if (type >= 0 && type <= 3) {
    in.f_low = ConvertFilterText(in.low_text);
    if (!(in.f_low > 0)) p.message = kMsgEnterLowPass;
    // A single-corner filter has no second frequency, so one a factor of 1000 away is supplied.
    // That lets the ratio formulas serve it too, with the other corner having almost no effect.
    in.f_high = static_cast<float>(0.001L * in.f_low);
  } else if (type >= 4 && type <= 7) {
    in.f_high = ConvertFilterText(in.high_text);
    if (!(in.f_high > 0)) p.message = kMsgEnterHighPass;
    in.f_low = static_cast<float>(static_cast<Ld>(in.f_high) * 1000);
  } else if (type >= 8 && type <= 11) {
    in.f_high = ConvertFilterText(in.high_text);
    in.f_low = ConvertFilterText(in.low_text);
    if (!(in.f_high > 0) || !(in.f_low > 0))
      p.message = kMsgEnterCutOff;
    else if (!(in.f_high < in.f_low))
      p.message = kMsgHighBelowLow;
    else if (!(2 * in.f_high < in.f_low))
      p.message = kMsgTooClose;
    else
      in.fc = static_cast<float>(std::sqrt(static_cast<Ld>(in.f_high) * in.f_low));
  }
  if (p.message) return p;
  // Also guards the index into kRows. The plan goes back with neither message nor template name.
  if (type < 0 || type > 11) return p;  // "Option Not Implemented"

  static const BullockRow kRows[12] = {
      {"LP_P6_12.FLT", {1}, 3},        {"LP_P12_12.FLT", {1}, 3},
      {"LP_P18_12.FLT", {1, 3}, 4},    {"LP_P24_12.FLT", {1, 3}, 5},
      {"HP_P6_12.FLT", {}, 2},         {"HP_P12_12.FLT", {2}, 3},
      {"HP_P18_12.FLT", {2}, 4},       {"HP_P24_12.FLT", {2, 4}, 5},
      {"BP_P6_12.FLT", {2}, 3},        {"BP_P12_12.FLT", {2, 3}, 5},
      {"BP_P18_12.FLT", {2, 4, 6}, 7}, {"BP_P24_12.FLT", {2, 4, 5, 7}, 9},
  };
  const BullockRow& row = kRows[type];
  p.template_name = row.name;
  // The listed rows are the inductors' rows: type 11 lists 2, 4, 5 and 7, the rows BandPass4 gives
  // an L. Unused places are zero-filled and skipped, so "HP_P6_12.FLT", which has no inductor,
  // sets none.
  for (int32_t k : row.series_rows)
    if (k > 0) p.R(k, 0.0001L);
  p.R(row.load_row, in.r_load);
  const Ratio q = RatioOf(in.f_low, in.f_high);
  // Type 6 gives 6 % 4 + 1 = 3, the third-order high-pass.
  const int32_t order = type % 4 + 1;
  if (type <= 3)
    LowPass(p, order, q, in.r_load, in.f_low);
  else if (type <= 7)
    HighPass(p, order, q, in.r_load, in.f_high);
  else
    BandPass(p, order, q, in.r_load, in.fc);
  return p;
}

}  // namespace kv
