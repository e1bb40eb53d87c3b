// Single networks outside the alignment tables: the three active biquads (band-, low- and
// high-pass), the passive 24 dB/oct notched low- and high-pass, and the two first-order active
// shelving networks. The notched networks are fourth-order Linkwitz-Riley ladders whose shunt
// (low-pass) or series (high-pass) branch resonates at the cut-off divided by the k-ratio.
#include <cmath>

#include "crossover/networks/filter_gen_values.h"
#include "numerics/constants.h"

namespace kv {

using Ld = long double;

namespace {

constexpr Ld kFilterGenBiquadW = kGenTwoPi;
constexpr float kBiquadMinQ = 0.1f;
constexpr float kStageGain = 10000, kStageRin = 1000, kStageRout = 10;  // biquad op-amps

const char* CheckBiquadSeeds(const FilterGenInputs& in) {
  if (!(in.ro > 0)) return kMsgEnterRo;
  if (!(in.go > 0)) return kMsgGoAboveZero;
  if (!(in.qo > kBiquadMinQ)) return kMsgCheckQo;
  return nullptr;
}

void Stages(FilterPlan& p) {
  for (int32_t row : {2, 4, 7}) p.Amp(row, kStageGain, kStageRin, kStageRout);
}

}  // namespace

FilterPlan PlanBiquadBandPass(FilterGenInputs& in) {
  FilterPlan p;
  in.f_low = ConvertFilterText(in.low_text);
  if (!(in.f_low > 0))
    p.message = kMsgCentreAsLowPass;
  else if (const char* m = CheckBiquadSeeds(in))
    p.message = m;
  else if (!(in.co > 0))
    p.message = kMsgEnterCo;
  if (p.message) return p;
  p.template_name = "BIQAD_2ND_1_12.FLT";
  const Ld w = kFilterGenBiquadW * in.f_low, cf = 1e-6L * in.co, ro = in.ro, qo = in.qo;
  p.R(1, qo / (w * cf * in.go));
  Stages(p);
  p.R(3, ro);
  p.C(5, in.co);
  p.R(5, qo / (w * cf));
  p.R(6, ro);
  p.R(8, ro);
  p.C(9, in.co);
  p.R(10, 1 / (w * w * cf * cf * ro));
  p.R(11, 1000);
  return p;
}

FilterPlan PlanBiquadLowPass(FilterGenInputs& in) {
  FilterPlan p;
  in.f_low = ConvertFilterText(in.low_text);
  if (!(in.f_low > 0))
    p.message = kMsgEnterLowPass;
  else
    p.message = CheckBiquadSeeds(in);
  if (p.message) return p;
  p.template_name = "BIQAD_2ND_2_12.FLT";
  const Ld w = kFilterGenBiquadW * in.f_low, ro = in.ro;
  const Ld cb = 1e6L / (w * ro);
  p.R(1, ro / in.go);
  Stages(p);
  p.R(3, ro);
  p.C(5, cb);
  p.R(5, ro * in.qo);
  p.C(6, cb);
  for (int32_t row : {8, 9, 10}) p.R(row, ro);
  p.R(11, 1000);
  return p;
}

FilterPlan PlanBiquadHighPass(FilterGenInputs& in) {
  FilterPlan p;
  in.f_high = ConvertFilterText(in.high_text);
  if (!(in.f_high > 0))
    p.message = kMsgEnterHiPass;
  else
    p.message = CheckBiquadSeeds(in);
  if (p.message) return p;
  p.template_name = "BIQAD_2ND_3_12.FLT";
  const Ld w = kFilterGenBiquadW * in.f_high, ro = in.ro;
  const Ld cb = 1e6L / (w * ro);
  p.R(1, ro * in.qo / in.go);
  Stages(p);
  p.R(3, ro);
  p.C(5, cb);
  p.R(5, ro * in.qo);
  for (int32_t row : {6, 8, 10}) p.R(row, ro);
  p.C(9, cb);
  p.R(11, 1000);
  p.R(13, ro / in.go);
  return p;
}

FilterPlan PlanNotchedFilter(int32_t type, FilterGenInputs& in) {
  FilterPlan p;
  if (!(in.r_load > 0)) {
    p.message = kMsgEnterRLoad;
    return p;
  }
  in.f_low = ConvertFilterText(in.low_text);
  if (!(in.f_low > 0)) {
    p.message = kMsgEnterLowPass;
    return p;
  }
  in.f_high = ConvertFilterText(in.high_text);
  if (!(in.f_high > 0)) {
    p.message = kMsgEnterHighPass;
    return p;
  }
  // A k-ratio of 1 would put the notch on the cut-off and make s infinite: refused with the
  // other k-ratios outside the range.
  const float k_f = in.qo;
  if (!(k_f > 0.01f && k_f < 1.0f)) {
    p.message = kMsgCheckKRatio;
    return p;
  }
  const Ld k = k_f, r = in.r_load, kk = 1 - k * k;
  const Ld s = 1 / std::sqrt(kk * 2);
  if (type == 3) {
    p.template_name = "NOTCH_LP_P24_12.FLT";
    const Ld f = kFilterGenBiquadW * in.f_low;
    p.RL(1, 0.0001L, 4000 * r * (1.0L / 3) / (f * s));
    p.RL(2, 0.0001L, (4000 * k * k * r / (kk * 9)) / (f * s));
    p.C(2, 9e6L * s * kk * 0.25L / (f * r));
    p.RL(3, 0.0001L, 2000 * r * (1.0L / 3) / (f * s));
    p.C(4, 1e6L * s * 0.5L / (f * r));
    p.R(5, r);
  } else if (type == 7) {
    p.template_name = "NOTCH_HP_P24_12.FLT";
    const Ld fh = in.f_high;
    const Ld f = kFilterGenBiquadW * fh;
    const Ld pp = 1000 / (Ld(kExactTwoPi) * Ld(kExactTwoPi) * fh * fh);
    p.C(1, 1000 * pp / ((4 * r * (1.0L / 3)) / (f * s)));
    p.RL(2, 0.0001L, pp / ((9 * s * kk * 0.25L) / (f * r)));
    p.C(2, 1000 * pp / ((4 * k * k * r / (kk * 9)) / (f * s)));
    p.C(3, 1000 * pp / ((2 * r * (1.0L / 3)) / (f * s)));
    p.RL(4, 0.0001L, pp / ((s * 0.5L) / (f * r)));
    p.R(5, r);
  }
  return p;  // other types: "Option Not Implemented"
}

namespace {

const char* CheckShelvingInputs(FilterGenInputs& in) {
  in.f_low = ConvertFilterText(in.low_text);
  if (!(in.f_low > 0)) return kMsgEnterLowPass;
  in.f_high = ConvertFilterText(in.high_text);
  if (!(in.f_high > 0)) return kMsgEnterHighPass;
  if (!(in.co > 0)) return kMsgEnterCo;
  return nullptr;
}

bool Positive(Ld x) {
  return x > 0 && std::isfinite(static_cast<double>(x));
}

}  // namespace

FilterPlan PlanShelvingLowPass(FilterGenInputs& in) {
  FilterPlan p;
  if ((p.message = CheckShelvingInputs(in))) return p;
  p.template_name = "SHELV_LP_6.FLT";
  const Ld wl = kFilterGenBiquadW * in.f_low, wh = kFilterGenBiquadW * in.f_high,
           cf = 1e-6L * in.co;
  const Ld r1 = 1 / (wl * cf);
  const Ld r0 = r1 / (wh / wl - 1);
  if (!Positive(cf) || !Positive(r1) || !Positive(r0)) {
    p.message = kMsgComponentNotPositive;
    return p;
  }
  p.R(0, r0);
  p.R(1, r1);
  p.C(2, in.co);
  p.R(3, 10000);
  p.Amp(4, 1000, 1000, 10);
  return p;
}

FilterPlan PlanShelvingHighPass(FilterGenInputs& in) {
  FilterPlan p;
  if ((p.message = CheckShelvingInputs(in))) return p;
  p.template_name = "SHELV_HP_6.FLT";
  const Ld wl = kFilterGenBiquadW * in.f_low, wh = kFilterGenBiquadW * in.f_high,
           cf = 1e-6L * in.co;
  const Ld r1 = 1 / (wl * cf);
  const Ld r2 = 1 / (wh * cf) - r1;
  if (!Positive(cf) || !Positive(r1) || !Positive(r2)) {
    p.message = kMsgComponentNotPositive;
    return p;
  }
  p.C(0, in.co);
  p.R(1, r1);
  p.R(2, r2);
  p.R(3, 10000);
  p.Amp(4, 1000, 1000, 10);
  return p;
}

}  // namespace kv
