// Second-order networks sized from a frequency and a quality factor: the Butterworth Qo/Fo-Type
// alignment (passive 12 dB/oct low- and high-pass, 6 dB/oct band-pass, active unity-gain
// 12 dB/oct sections) and the active Q-Boost section.
#include <cmath>

#include "crossover/networks/filter_gen_values.h"
#include "numerics/constants.h"

namespace kv {

using Ld = long double;

namespace {

// Sizes passive and active filter networks from one frequency and a quality factor, and returns
// them as plans. The Qo/Fo planner checks only the inputs its type uses, then computes the parts
// in a switch. The active sections first replace Co or Ro so that w x R x C is 0.25, and
// SectionRatios can still refuse them after the template is named. The Q-Boost planner does its
// own checks and derives a resonant branch from Go, Qo and Ro.
constexpr Ld kFilterGenQofoW = kGenTwoPi;
constexpr float kQofoMinQ = 0.1f;

const char* CheckQoFoInputs(int32_t type, FilterGenInputs& in) {
  switch (type) {
    case 1:
    case 12:
      in.f_low = ConvertFilterText(in.low_text);
      if (!(in.f_low > 0)) return kMsgEnterLowPass;
      // Only Ro is required here because the planner derives Co from it; type 15 is the reverse.
      if (type == 12 && !(in.ro > 0)) return kMsgEnterRo;
      break;
    case 5:
    case 15:
      in.f_high = ConvertFilterText(in.high_text);
      if (!(in.f_high > 0)) return kMsgEnterHighPass;
      if (type == 15 && !(in.co > 0)) return kMsgEnterCo;
      break;
    case 8:
      in.f_low = ConvertFilterText(in.low_text);
      if (!(in.f_low > 0)) return kMsgEnterCentre;
      break;
    default:
      // Returns before the Qo test, so a type with no design ends as not implemented instead of
      // asking for Qo.
      return nullptr;
  }
  if (!(in.qo > kQofoMinQ)) return kMsgCheckQo;
  return nullptr;
}

// The feedback ratio n of a unity-gain section whose w x R x C is 0.25, and the capacitor
// (low-pass) or resistor (high-pass) ratio m that gives the section the quality q.
bool SectionRatios(Ld wrc, Ld q, Ld& n, Ld& m) {
  // With wrc at 0.25, (n + 1) x q is 4, so m is 16 / n: q = 2 gives n = 1 and m = 16. The product
  // n x m stays 16 for every q, which holds the cut-off in place.
  n = static_cast<float>(1 / (wrc * q) - 1);
  // n falls as q rises, so this caps q near 3.9; at q = 4 n would be 0 and the next line would
  // divide by it.
  if (n < kGenMinFeedbackRatio) return false;
  m = static_cast<float>((n + 1) * q * q * (n + 1) / n);
  return true;
}

}  // namespace

FilterPlan PlanButterworthQoFoFilter(int32_t type, FilterGenInputs& in) {
  FilterPlan p;
  if (!(in.r_load > 0)) {
    p.message = kMsgEnterRLoad;
    return p;
  }
  if (type >= 0 && type <= 15) p.message = CheckQoFoInputs(type, in);
  if (p.message) return p;
  const Ld r = in.r_load, qo = in.qo, wl = kFilterGenQofoW * in.f_low,
           wh = kFilterGenQofoW * in.f_high;
  switch (type) {
    case 1: {
      p.template_name = "LP_P12_12.FLT";
      p.R(1, 0.0001L);
      // Rounded to float first, so the inductor is resonated with the capacitance the plan really
      // stores. For 8 ohm, 1000 Hz and Qo 0.5 this gives 9.95 uF and then 2.55 mH.
      const float c = static_cast<float>(1e6L * qo / (wl * r));
      p.C(2, c);
      p.L(1, 1000 / (wl * wl * 1e-6L * c));
      p.R(3, r);
      break;
    }
    case 5: {
      p.template_name = "HP_P12_12.FLT";
      p.R(2, 0.0001L);
      const float l = static_cast<float>(1000 * r / (wh * qo));
      p.L(2, l);
      p.C(1, 1e6L / (wh * wh * 0.001L * l));
      p.R(3, r);
      break;
    }
    case 8:
      p.template_name = "BP_P6_12.FLT";
      // Qo divides the capacitor and multiplies the inductor, so their product, and with it the
      // centre frequency, does not depend on Qo.
      p.C(1, 1e6 / kExactTwoPi / (qo * r * in.f_low));
      p.RL(2, 0.0001L, 159.1L * r * qo / in.f_low);
      p.R(3, r);
      break;
    case 12: {
      p.template_name = "LP_A12_12.FLT";
      // Overwrites the caller's Co: 20000 ohm at 1000 Hz gives about 0.00199 uF.
      in.co = static_cast<float>((250000 / wl) / in.ro);
      const Ld ro = in.ro, co = in.co;
      Ld n = 0, m = 0;
      if (!SectionRatios(wl * ro * 1e-6L * co, qo, n, m)) {
        p.message = kMsgReduceQo;
        return p;
      }
      p.R(1, ro * n);
      p.R(2, ro);
      p.C(3, co);
      p.C(5, co * m);
      p.Amp(4, 1, 1000, 0.0001f);
      p.R(6, 1000);
      break;
    }
    case 15: {
      p.template_name = "HP_A12_12.FLT";
      // Mirror of the low-pass: Co is kept and Ro replaced, 0.02 uF at 1000 Hz giving about 1989
      // ohm. Below, n then scales a capacitor and m a resistor.
      in.ro = static_cast<float>(1 / (4e-6L * in.co * wh));
      const Ld ro = in.ro, co = in.co;
      Ld n = 0, m = 0;
      if (!SectionRatios(wh * ro * 1e-6L * co, qo, n, m)) {
        p.message = kMsgReduceQo;
        return p;
      }
      p.R(5, ro);
      p.R(3, ro * m);
      p.C(1, co);
      p.C(2, co * n);
      p.Amp(4, 1, 1000, 0.0001f);
      p.R(6, 1000);
      break;
    }
    default:
      break;  // "Option Not Implemented"
  }
  return p;
}

FilterPlan PlanQBoostActive(FilterGenInputs& in) {
  FilterPlan p;
  in.f_low = ConvertFilterText(in.low_text);
  if (!(in.f_low > 0))
    p.message = kMsgCentreAsLowPass;
  else if (!(in.ro > 0))
    p.message = kMsgEnterRo;
  else if (!(in.go > 1))
    p.message = kMsgGoAboveOne;
  else if (!(in.qo > kQofoMinQ))
    p.message = kMsgCheckQo;
  if (p.message) return p;
  p.template_name = "QB_A_12.FLT";
  const Ld w = kFilterGenQofoW * in.f_low;
  // The check that Go exceeds 1 keeps this divisor positive. Go 1.42 with Ro 20000 gives about
  // 47.6 kohm.
  const Ld r1 = in.ro / (static_cast<Ld>(in.go) - 1);
  const Ld lq = in.qo * r1 / w;    // henry
  const Ld cq = 1 / (w * w * lq);  // farad
  p.Amp(1, 1000, 1000, 0.0001f);
  p.R(2, r1);
  p.L(2, 1000 * lq);
  p.C(2, 1e6L * cq);
  p.R(3, in.ro);
  return p;
}

}  // namespace kv
