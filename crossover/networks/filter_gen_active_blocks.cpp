// Values of the special blocks: the transient-perfect two-way block (equalizer, low-pass and
// high-pass sections), the Linkwitz transformer, the first-order active time delay and the
// first- and second-order passive lattices.
#include <cmath>

#include "crossover/networks/filter_gen_values.h"

namespace kv {

using Ld = long double;

namespace {

constexpr Ld kFilterGenActiveBlocksW = kGenTwoPi;

bool Finite(Ld x) {
  return std::isfinite(static_cast<double>(x));
}

}  // namespace

// ---- Transient-perfect block --------------------------------------------------------------

void DeriveTpBlockParameters(TpBlockParameters& p) {
  const Ld ov = p.overlap, ov2 = ov * ov;
  p.f_low = static_cast<float>(p.fc * ov);
  p.f_high = static_cast<float>(p.fc / ov);
  p.qf = static_cast<float>(ov / (ov2 + 1));
  p.qe = static_cast<float>(1 / (ov2 - 1));
  p.gain = static_cast<float>(1 / ov2 + 1 + 2 / (ov2 * (ov2 - 1)));
}

bool TpBlockParametersValid(const TpBlockParameters& p) {
  return p.fc > 10 && p.overlap > 1.2f && p.qf > 0 && p.f_low > 0 && p.f_high > 0 && p.gain > 1 &&
         p.qe > 0;
}

FilterPlan PlanTpActiveFilter(const TpBlockParameters& tp) {
  FilterPlan p;
  p.template_name = "TP_2ND_12.FLT";
  const Ld qf = tp.qf;
  // Both filter sections have w x Rs x Cs = 0.25, so n = 4 / Qf - 1 for each.
  Ld w = kFilterGenActiveBlocksW * tp.f_low;
  Ld rs = 10000;
  Ld cs = (250000 / w) / rs;  // uF
  const Ld n_low = 1 / (w * rs * 1e-6L * cs * qf) - 1;
  if (!(n_low >= kGenMinFeedbackRatio)) {
    p.message = kMsgReduceQf;
    return p;
  }
  const Ld m_low = (n_low + 1) * qf * qf * (n_low + 1) / n_low;
  const Ld w_hp = kFilterGenActiveBlocksW * tp.f_high;
  const Ld cs_hp = 0.02L;
  const Ld rs_hp = 1 / (4e-6L * cs_hp * w_hp);
  const Ld n_high = 1 / (w_hp * rs_hp * 1e-6L * cs_hp * qf) - 1;
  if (!(n_high >= kGenMinFeedbackRatio)) {
    p.message = kMsgReduceQf;
    return p;
  }
  const Ld m_high = (n_high + 1) * qf * qf * (n_high + 1) / n_high;

  // Equalizer at Fc.
  w = kFilterGenActiveBlocksW * tp.fc;
  const Ld r1 = 500 / (static_cast<Ld>(tp.gain) - 1);
  const Ld lq = tp.qe * r1 / w;    // henry
  const Ld cq = 1 / (w * w * lq);  // farad
  p.Amp(1, 1000, 1000, 0.0001f);
  p.R(2, 500);
  p.R(3, r1);
  p.L(3, 1000 * lq);
  p.C(3, 1e6L * cq);
  // Low-pass section at Flp.
  p.R(4, rs * n_low);
  p.R(5, rs);
  p.Amp(6, 1, 1000, 0.0001f);
  p.C(7, cs * m_low);
  p.C(8, cs);
  // High-pass section at Fhp.
  p.C(9, cs_hp);
  p.C(10, cs_hp * n_high);
  p.Amp(11, 1, 1000, 0.0001f);
  p.R(12, rs_hp);
  p.R(13, rs_hp * m_high);
  return p;
}

// ---- Linkwitz transformer -----------------------------------------------------------------

bool ComputeLinkwitzTransformer(const LinkwitzTransformerInputs& in,
                                LinkwitzTransformerValues& out) {
  const Ld fo = in.fo, qo = in.qo, fp = in.fp, qp = in.qp;
  const Ld c = static_cast<float>(1e-6L * in.c1_uf);  // farad, held in single precision
  const Ld denominator = qo / qp - fp / fo;
  if (!(fo > 0 && qo > 0 && fp > 0 && qp > 0 && c > 0) || denominator == 0) return false;
  const Ld k = (fo / fp - qo / qp) / denominator;
  const Ld r23 = 1 / (kFilterGenActiveBlocksW * fo * c * 2 * qo * (k + 1));
  const Ld c4 = 2 * qo * (1 + k) * c * 2 * qo * (1 + k);
  const Ld r89 = (fo / fp) * r23 * (fo / fp);
  const Ld r05 = 2 * k * r23;
  const Ld c10 = (fp / fo) * c4 * (fp / fo);
  if (!Finite(k) || !Finite(r23) || !Finite(r89) || !Finite(r05) || !Finite(c10)) return false;
  out = {static_cast<double>(k),   static_cast<double>(r23), static_cast<double>(c4),
         static_cast<double>(r89), static_cast<double>(r05), static_cast<double>(c10),
         static_cast<double>(c)};
  return true;
}

FilterPlan PlanLinkwitzTransformer(const LinkwitzTransformerInputs& in) {
  FilterPlan p;
  LinkwitzTransformerValues v{};
  if (!ComputeLinkwitzTransformer(in, v)) {
    p.message = kMsgDataError;
    return p;
  }
  p.template_name = "Link_1_12.FLT";
  p.R(1, v.r05);
  p.C(2, in.c1_uf);
  p.R(3, v.r23);
  p.R(4, v.r23);
  p.C(5, v.c4_f * 1e6);
  p.R(6, v.r05);
  p.C(7, in.c1_uf);
  p.Amp(8, 10000, 10, 100);
  p.R(9, v.r89);
  p.R(10, v.r89);
  p.C(11, v.c10_f * 1e6);
  return p;
}

// ---- Time delay and lattices --------------------------------------------------------------

FilterPlan PlanActiveTimeDelay(const FilterGenInputs& in) {
  FilterPlan p;
  if (!(in.ro > 0) || !(in.co > 0)) {
    p.message = kMsgDataError;
    return p;
  }
  p.template_name = "TD_6L_12.FLT";
  p.R(1, in.ro);
  p.C(2, in.co);
  p.R(3, 100000);
  p.R(4, 100000);
  p.Amp(5, 1000, 1000, 0.0001f);
  return p;
}

FilterPlan PlanPassiveLattice1(float r_load, float fo) {
  FilterPlan p;
  if (!(r_load > 0) || !(fo > 0)) {
    p.message = kMsgDataError;
    return p;
  }
  p.template_name = "TD_6L_P_12.FLT";
  const Ld w = kFilterGenActiveBlocksW * fo, rl = r_load;
  p.RL(1, 0.01L, rl * 1000 / w);
  p.C(2, 1e6L / (rl * w));
  p.C(3, 1e6L / (rl * w));
  p.RL(4, 0.01L, rl * 1000 / w);
  p.R(5, rl);
  return p;
}

FilterPlan PlanPassiveLattice2(float r_load, float fo, float q) {
  FilterPlan p;
  if (!(r_load > 0) || !(fo > 0) || !(q > 0)) {
    p.message = kMsgDataError;
    return p;
  }
  p.template_name = "TD_12L_P_12.FLT";
  const Ld w = kFilterGenActiveBlocksW * fo, rl = r_load;
  const Ld c1 = 1e6L * q / (rl * w);
  const Ld l1 = 1000 / (w * w * 1e-6L * c1);
  const Ld c2 = 1e6L / (q * rl * w);
  const Ld l2 = 1000 / (w * w * 1e-6L * c2);
  for (int32_t row : {1, 4}) {
    p.R(row, 1000);
    p.C(row, c1);
    p.L(row, l1);
  }
  for (int32_t row : {2, 3}) {
    p.R(row, 0.01L);
    p.C(row, c2);
    p.L(row, l2);
  }
  p.R(5, rl);
  return p;
}

}  // namespace kv
