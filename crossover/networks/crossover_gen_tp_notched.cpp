// The special crossovers: the transient-perfect passive 3-way networks (12 and 24 dB/oct) sized
// from f1, R(load) and the a-ratio, the transient-perfect active 2-way block (the filter
// library's block in the crossover template), and the notched 2-way 24 dB/oct network.
#include <cmath>

#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/filter_gen_blocks.h"
#include "crossover/networks/filter_generators.h"
#include "numerics/constants.h"

namespace kv {

namespace {

constexpr double kCrossoverGenTpNotchedW = kExactTwoPi;

// A later plan.C on the same row adds a capacitor to this coil, as row 4 of the 12 dB/oct network
// does.
void InductorCrossoverGenTpNotched(CrossoverPlan& p, int32_t row, double l_mh) {
  p.R(row, 0.0001);
  p.L(row, l_mh);
}

}  // namespace

// Frequency, load and ratio are checked before the configuration, so a bad value is reported even
// for a configuration that builds nothing. Only f[0] is used.
CrossoverPlan PlanTpPassiveCrossover(const CrossoverGenInputs& in) {
  CrossoverPlan plan;
  if (!(in.f[0] > 0)) {
    plan.message = kMsgCrossoverFrequency;
    return plan;
  }
  if (!(in.r_load > 0)) {
    plan.message = kMsgEnterRLoad;
    return plan;
  }
  const double a = in.ratio;
  // The float ratio against the double bounds: "0.1" (0.100000001) passes.
  if (!(a > 0.1) || a > 10) {
    plan.message = kMsgCheckARatio;
    plan.message_owner_frame = true;
    return plan;
  }
  const double R = in.r_load, f1 = in.f[0];
  if (in.configuration == 5) {
    plan.template_name = "TP_P12_12.CRS";
    // With a = 1, 8 ohm and 1000 Hz, row 1 gets 8000 / 6283.19, about 1.273 mH, and row 2 about
    // 19.89 uF. Rows 6 and 7 repeat the values of rows 2 and 1.
    InductorCrossoverGenTpNotched(plan, 1, R * 1000 / (a * kCrossoverGenTpNotchedW * f1));
    plan.C(2, a * 1e6 / (R * kCrossoverGenTpNotchedW * f1));
    plan.R(3, R);
    // a and R cancel in L * C, so this pair resonates at f1 for any ratio.
    InductorCrossoverGenTpNotched(plan, 4, R * 1000 * a / (f1 * kCrossoverGenTpNotchedW));
    plan.C(4, 1e6 / (a * R * kCrossoverGenTpNotchedW * f1));
    plan.R(5, R);
    plan.C(6, a * 1e6 / (R * kCrossoverGenTpNotchedW * f1));
    InductorCrossoverGenTpNotched(plan, 7, R * 1000 / (a * kCrossoverGenTpNotchedW * f1));
    plan.R(8, R);
  } else if (in.configuration == 7) {
    plan.template_name = "TP_P24_12.CRS";
    // Shared terms of the rows below. For a = 1, u is 2 and a3 is 1, so row 1 has the factor 2 *
    // 1000 / 2 = 1000.
    const double u = a * a + 1, a3 = a * a * a;
    InductorCrossoverGenTpNotched(plan, 1,
                                  (2 * a3 * 1000 / u) * R / (f1 * kCrossoverGenTpNotchedW));
    plan.C(2, (u * u * 1e6 / (2 * a3)) / (R * kCrossoverGenTpNotchedW * f1));
    InductorCrossoverGenTpNotched(plan, 3, (2 * a * 1000 / u) * R / (f1 * kCrossoverGenTpNotchedW));
    plan.C(4, (1e6 / (2 * a)) / (R * kCrossoverGenTpNotchedW * f1));
    plan.R(5, R);
    // Rows 6 and 7 each hold a coil and a capacitor tuned to f1: the factors 2 / a and a / 2, then
    // 2 * a and 1 / (2 * a), multiply to 1.
    InductorCrossoverGenTpNotched(plan, 6, (2000 / a) * R / (f1 * kCrossoverGenTpNotchedW));
    plan.C(6, a * 1e6 * 0.5 / (R * kCrossoverGenTpNotchedW * f1));
    // This row needs 10000 in R, so the inductor helper, which writes 0.0001, is not used.
    plan.R(7, 10000);
    plan.L(7, 2000 * a * R / (f1 * kCrossoverGenTpNotchedW));
    plan.C(7, (1e6 / (2 * a)) / (R * kCrossoverGenTpNotchedW * f1));
    plan.R(8, 0.1);
    plan.R(9, 10000);
    plan.R(10, R);
    // Rows 11 to 14 are rows 1 to 4 with coil and capacitor exchanged, each part resonating at f1
    // with its counterpart. A change to a factor in one group needs the reciprocal change in the
    // other.
    plan.C(11, (u * 1e6 / (2 * a3)) / (R * kCrossoverGenTpNotchedW * f1));
    InductorCrossoverGenTpNotched(plan, 12,
                                  (2 * a3 * 1000 / (u * u)) * R / (f1 * kCrossoverGenTpNotchedW));
    plan.C(13, (u * 1e6 / (2 * a)) / (R * kCrossoverGenTpNotchedW * f1));
    InductorCrossoverGenTpNotched(plan, 14, 2 * a * 1000 * R / (f1 * kCrossoverGenTpNotchedW));
    plan.R(15, R);
  }
  return plan;
}

CrossoverPlan PlanTpActiveCrossover(const TpBlockParameters& p) {
  // The filter library's block, in the crossover template (low-pass way 1, high-pass way 2).
  const FilterPlan block = PlanTpActiveFilter(p);
  CrossoverPlan plan;
  if (block.Refused()) {
    plan.message = block.message;
    return plan;
  }
  plan.template_name = "TP_2ND_12.CRS";
  // Row numbers are copied unchanged, so the crossover template must number the block's elements
  // as the filter library does.
  for (int32_t i = 0; i < block.count; ++i)
    plan.Set(block.writes[i].row, block.writes[i].field, block.writes[i].value);
  return plan;
}

// The ratio is checked before the configuration, so an out-of-range k is reported even where no
// notched network exists.
CrossoverPlan PlanNotchedCrossover(const CrossoverGenInputs& in) {
  CrossoverPlan plan;
  if (!(in.f[0] > 0)) {
    plan.message = kMsgCrossoverFrequency;
    return plan;
  }
  if (!(in.r_load > 0)) {
    plan.message = kMsgEnterRLoad;
    return plan;
  }
  const double k = in.ratio;
  // Must be above 0 before it is used below as a divisor and under the square root. For k = 0.5 it
  // is 0.75, which makes s about 0.816.
  const double d = 1 - k * k;
  // k = 1 leaves the trap no finite part (d = 0): refused like any other ratio out of range.
  if (!(k > 0.01) || k > 1 || !(d > 0)) {
    plan.message = kMsgCheckKRatio;
    plan.message_owner_frame = true;
    return plan;
  }
  if (in.configuration != 3) return plan;
  const double s = 1 / std::sqrt(2 * d);
  const double R = in.r_load, f1 = in.f[0];
  // The parts l1 to c4 are in henry and farad; the writes below convert them with 1000 and 1e6.
  const double l1 = (1.0 / 3) * 4 * R / (kCrossoverGenTpNotchedW * f1 * s);
  const double l2 = (4 * k * k * R / (9 * d)) / (f1 * kCrossoverGenTpNotchedW * s);
  // l2 * c2 reduces to k * k / (2 pi f1)^2, so the trap in row 2 resonates at f1 / k: for k = 0.5,
  // at twice f1.
  const double c2 = (9 * 0.25 * d * s) / (f1 * kCrossoverGenTpNotchedW * R);
  const double l3 = (1.0 / 3) * 2 * R / (kCrossoverGenTpNotchedW * f1 * s);
  const double c4 = 0.5 * s / (f1 * kCrossoverGenTpNotchedW * R);
  // 1000 / (2 pi f1)^2: X divided by a capacitance in farad gives mH, and 1000 * X divided by an
  // inductance in henry gives uF.
  const double X = 1000 / (kExactTwoPi * kExactTwoPi * static_cast<double>(f1) * f1);
  plan.template_name = "NOTCH_2W_P24_12.CRS";
  InductorCrossoverGenTpNotched(plan, 1, 1000 * l1);
  InductorCrossoverGenTpNotched(plan, 2, 1000 * l2);
  plan.C(2, 1e6 * c2);
  InductorCrossoverGenTpNotched(plan, 3, 1000 * l3);
  plan.C(4, 1e6 * c4);
  plan.R(5, R);
  // Rows 6 to 9 are the high-pass, each part resonating at f1 with its counterpart in rows 1 to 4.
  // The trap therefore moves to k * f1: for k = 0.5, half of f1.
  plan.C(6, 1000 * X / l1);
  InductorCrossoverGenTpNotched(plan, 7, X / c2);
  plan.C(7, 1000 * X / l2);
  plan.C(8, 1000 * X / l3);
  InductorCrossoverGenTpNotched(plan, 9, X / c4);
  plan.R(10, R);
  return plan;
}

int32_t BuildTpPassiveCrossover(plat::Hwnd) {
  const CrossoverPlan plan = PlanTpPassiveCrossover(CurrentCrossoverGenInputs());
  // Configurations other than 5 and 7 build nothing and say nothing.
  if (plan.NotImplemented()) return 0;
  return ApplyCrossoverPlan(plan);
}

int32_t BuildTpActiveCrossover() {
  return ApplyCrossoverPlan(PlanTpActiveCrossover(TpCrossoverParameters));
}

int32_t BuildNotchedCrossover() {
  const CrossoverPlan plan = PlanNotchedCrossover(CurrentCrossoverGenInputs());
  // Caught here because ApplyCrossoverPlan would answer the same plan with its own message.
  if (plan.NotImplemented()) {
    ShowOptionNotImplemented();  // "Option Not Implemented"
    return 0;
  }
  return ApplyCrossoverPlan(plan);
}

}  // namespace kv
