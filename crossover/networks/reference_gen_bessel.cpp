// The Bessel and Bessel-Type reference generators: shared low-pass, high-pass and active
// blocks; the Bessel generator's coupled band-passes and the Bessel-Type cascades.
#include "crossover/networks/alignment_rows.h"
#include "crossover/networks/reference_gen_shared.h"
#include "crossover/solver/reference_network.h"

namespace kv {

const ReferenceGroups& BesselReferenceGroups() {
  static const ReferenceGroups groups = {{0, 1, 2, 3, 12, 13, 14, 21, 22, 28},
                                         {4, 5, 6, 7, 15, 16, 17, 23, 24, 27},
                                         {8, 9, 10, 11, 18, 19, 20, 25, 26}};
  return groups;
}

namespace {

// Rows of the ladders shared by the low-pass, high-pass and cascade types: the low-pass one
// from `row` with omega wl, the high-pass one with omega wh.
struct BesselRows {
  ReferencePlan& p;
  double r;
  void Lw(int32_t row, double k, double w) {  // L = k R / w
    p.Rs(row);
    p.L(row, k * r / w);
  }
  void Cw(int32_t row, double k, double w) { p.C(row, k / (r * w)); }        // C = k / (R w)
  void Ch(int32_t row, double k, double w) { p.C(row, 1e9 / (k * r * w)); }  // 10^9/(k R w)
  void Lh(int32_t row, double k, double w) {                                 // 10^6 R/(k w)
    p.Rs(row);
    p.L(row, 1e6 * r / (k * w));
  }
  void Lp12(int32_t row, double w) {
    Lw(row, 1362.0, w);
    Cw(row + 1, 4.54e5, w);
  }
  void Lp18(int32_t row, double w) {
    Lw(row, 1463.0, w);
    Cw(row + 1, 8.43e5, w);
    Lw(row + 2, 293.0, w);
  }
  void Lp24(int32_t row, double w) {
    Lw(row, 1501.0, w);
    Cw(row + 1, 9.78e5, w);
    Lw(row + 2, 613.0, w);
    Cw(row + 3, 2.11e5, w);
  }
  void Hp12(int32_t row, double w) {
    Ch(row, 1362.0, w);
    Lh(row + 1, 454.0, w);
  }
  void Hp18(int32_t row, double w) {
    Ch(row, 1463.0, w);
    Lh(row + 1, 843.0, w);
    Ch(row + 2, 293.0, w);
  }
  void Hp24(int32_t row, double w) {
    Ch(row, 1501.0, w);
    Lh(row + 1, 978.0, w);
    Ch(row + 2, 613.0, w);
    Lh(row + 3, 211.0, w);
  }
  // The 30 and 36 dB/oct ladders (Hz).
  void Lp30(int32_t row, double f) {
    Lw(row, 240.7, f);
    Cw(row + 1, 1.62794e5, f);
    Lw(row + 2, 119.8, f);
    Cw(row + 3, 7.53e4, f);
    Lw(row + 4, 25.7, f);
  }
  void Lp36(int32_t row, double f) {
    Lw(row, 240.6, f);
    Cw(row + 1, 164385.7, f);
    Lw(row + 2, 129.4, f);
    Cw(row + 3, 9.65945e4, f);
    Lw(row + 4, 60.3, f);
    Cw(row + 5, 2.052e4, f);
  }
  void Hp30(int32_t row, double f) {
    Cw(row, 105177.9, f);
    Lw(row + 1, 155.6, f);
    Cw(row + 2, 211333.7, f);
    Lw(row + 3, 336.4, f);
    Cw(row + 4, 982310.5, f);
  }
  void Hp36(int32_t row, double f) {
    Cw(row, 105247.5, f);
    Lw(row + 1, 154.1, f);
    Cw(row + 2, 195737.1, f);
    Lw(row + 3, 262.2, f);
    Cw(row + 4, 419879.4, f);
    Lw(row + 5, 1233.6, f);
  }
};

bool PlanBesselActive(ReferencePlan& p, ReferenceInputs& in) {
  in.f_low *= 6.284f;
  in.f_high *= 6.284f;
  const double wl = in.f_low, wh = in.f_high, ro = in.ro, co = in.co;
  auto lpc = [&](int32_t row, double k) { p.C(row, k / (wl * ro)); };
  auto hpr = [&](int32_t row, double k) { p.R(row, k / (wh * co)); };
  auto lp12 = [&](int32_t row) {  // rows 1..5 of type 12
    p.R(row, ro);
    p.R(row + 1, ro);
    lpc(row + 2, 6.809e5);
    p.Amp(row + 3);
    lpc(row + 4, 9.076e5);
  };
  auto lp24 = [&](int32_t row) {
    p.R(row, ro);
    p.R(row + 1, ro);
    p.Amp(row + 2);
    lpc(row + 3, 7.298e5);
    lpc(row + 4, 6.699e5);
    p.R(row + 5, ro);
    p.R(row + 6, ro);
    lpc(row + 7, 3.872e5);
    p.Amp(row + 8);
    lpc(row + 9, 1.0046e6);
  };
  auto hp18 = [&](int32_t row) {
    p.C(row, co);
    p.C(row + 1, co);
    hpr(row + 2, 2.0008e6);
    p.Amp(row + 3);
    hpr(row + 4, 1.0474e6);
    p.C(row + 5, co);
    hpr(row + 6, 1.3228e6);
    p.Amp(row + 7);
  };
  auto hp24 = [&](int32_t row) {
    p.C(row, co);
    p.C(row + 1, co);
    p.Amp(row + 2);
    hpr(row + 3, 1.3701e6);
    hpr(row + 4, 1.4929e6);
    p.C(row + 5, co);
    p.C(row + 6, co);
    hpr(row + 7, 2.583e6);
    p.Amp(row + 8);
    hpr(row + 9, 9.952e5);
  };
  switch (in.type) {
    case 12:
      p.template_name = "LP_A12_12.FLT";
      lp12(1);
      p.R(6, 1000.0);
      return true;
    case 13:
      p.template_name = "LP_A18_B_12.FLT";
      p.R(1, ro);
      p.R(2, ro);
      lpc(3, 4.998e5);
      p.Amp(4);
      lpc(5, 9.548e5);
      p.R(6, ro);
      lpc(7, 7.56e5);
      p.Amp(8);
      p.R(9, 1000.0);
      return true;
    case 14:
      p.template_name = "LP_A24_12.FLT";
      lp24(1);
      p.R(11, 1000.0);
      return true;
    case 15:
      p.template_name = "HP_A12_12.FLT";
      p.C(1, co);
      p.C(2, co);
      hpr(3, 1.4688e6);
      p.Amp(4);
      hpr(5, 1.1017e6);
      p.R(6, 1000.0);
      return true;
    case 16:
      p.template_name = "HP_A18_B_12.FLT";
      hp18(1);
      p.R(9, 1000.0);
      return true;
    case 17:
      p.template_name = "HP_A24_12.FLT";
      hp24(1);
      p.R(11, 1000.0);
      return true;
    case 18:
      p.template_name = "BP_A12_12.FLT";
      p.C(1, co);
      p.C(2, co);
      p.Amp(3);
      hpr(4, 1.1017e6);
      hpr(5, 1.4688e6);
      lp12(6);
      p.R(11, 1000.0);
      return true;
    case 19:
      p.template_name = "BP_A18_B_12.FLT";
      hp18(1);
      p.R(9, ro);
      lpc(10, 9.548e5);
      p.R(11, ro);
      p.Amp(12);
      lpc(13, 4.998e5);
      p.R(14, ro);
      lpc(15, 7.56e5);
      p.Amp(16);
      p.R(17, 1000.0);
      return true;
    case 20:
      p.template_name = "BP_A24_12.FLT";
      hp24(1);
      p.R(11, ro);
      lpc(12, 7.298e5);
      p.R(13, ro);
      lpc(14, 6.699e5);
      p.Amp(15);
      p.R(16, ro);
      p.R(17, ro);
      lpc(18, 3.872e5);
      p.Amp(19);
      lpc(20, 1.0046e6);
      p.R(21, 1000.0);
      return true;
    default:
      return false;
  }
}

bool PlanBesselPassive(ReferencePlan& p, ReferenceInputs& in, bool bessel_type) {
  BesselRows rows{p, in.load};
  const double r = in.load;
  const int32_t t = in.type;
  // Types 1..7 and the Bessel-Type cascades of 9..11 compute with omega.
  if ((t >= 1 && t <= 7) || (bessel_type && t >= 9 && t <= 11)) {
    in.f_low *= 6.284f;
    in.f_high *= 6.284f;
  }
  const double wl = in.f_low, wh = in.f_high, fl = in.f_low, fh = in.f_high;
  switch (t) {
    case 1:
      p.template_name = "LP_P12_12.FLT";
      rows.Lp12(1, wl);
      p.R(3, r);
      return true;
    case 2:
      p.template_name = "LP_P18_12.FLT";
      rows.Lp18(1, wl);
      p.R(4, r);
      return true;
    case 3:
      p.template_name = "LP_P24_12.FLT";
      rows.Lp24(1, wl);
      p.R(5, r);
      return true;
    case 5:
      p.template_name = "HP_P12_12.FLT";
      rows.Hp12(1, wh);
      p.R(3, r);
      return true;
    case 6:
      p.template_name = "HP_P18_12.FLT";
      rows.Hp18(1, wh);
      p.R(4, r);
      return true;
    case 7:
      p.template_name = "HP_P24_12.FLT";
      rows.Hp24(1, wh);
      p.R(5, r);
      return true;
    case 21:
      p.template_name = "LP_P30_12.FLT";
      rows.Lp30(1, fl);
      p.R(6, r);
      return true;
    case 22:
      p.template_name = "LP_P36_12.FLT";
      rows.Lp36(1, fl);
      p.R(7, r);
      return true;
    case 23:
      p.template_name = "HP_P30_12.FLT";
      rows.Hp30(1, fh);
      p.R(6, r);
      return true;
    case 24:
      p.template_name = "HP_P36_12.FLT";
      rows.Hp36(1, fh);
      p.R(7, r);
      return true;
    case 27:
      p.template_name = "HP_P42_12.FLT";
      p.C(1, 1e9 / (1509.0 * 6.284 * r * fh));
      rows.Lh(2, 1029.0 * 6.284, fh);
      p.C(3, 1e6 / (5.24714 * r * fh));
      rows.Lh(4, 4241.7, fh);
      p.C(5, 1e9 / (503.0 * 6.284 * r * fh));
      rows.Lh(6, 311.0 * 6.284, fh);
      p.C(7, 1e9 / (659.82 * r * fh));
      p.R(8, r);
      return true;
    case 28:
      p.template_name = "LP_P42_12.FLT";
      rows.Lw(1, 1509.0, 6.284 * fl);
      p.C(2, 1.029e6 / (6.284 * r * fl));
      rows.Lw(3, 835.0, 6.284 * fl);
      p.C(4, 6.75e5 / (6.284 * r * fl));
      rows.Lw(5, 503.0, 6.284 * fl);
      p.C(6, 3.11e5 / (6.284 * r * fl));
      // The last inductor takes the series resistance of the others: a zero one is refused
      // by the solve's value check, so the network could never be solved.
      p.Rs(7);
      p.L(7, 105.0 * r / (6.284 * fl));
      p.R(8, r);
      return true;
    default:
      break;
  }
  if (bessel_type) {
    switch (t) {
      case 9:
        p.template_name = "BP_P12_12.FLT";
        rows.Hp12(1, wh);
        rows.Lp12(3, wl);
        p.R(5, r);
        return true;
      case 10:
        p.template_name = "BP_P18_12.FLT";
        rows.Hp18(1, wh);
        rows.Lp18(4, wl);
        p.R(7, r);
        return true;
      case 11:
        p.template_name = "BP_P24_12.FLT";
        rows.Hp24(1, wh);
        rows.Lp24(5, wl);
        p.R(9, r);
        return true;
      case 25:
        p.template_name = "BP_P30_12.FLT";
        rows.Hp30(1, fh);
        rows.Lp30(6, fl);
        p.R(11, r);
        return true;
      case 26:
        p.template_name = "BP_P36_12.FLT";
        rows.Hp36(1, fh);
        rows.Lp36(7, fl);
        p.R(13, r);
        return true;
      default:
        return false;
    }
  }
  const double fc = in.fc, b = fl - fh;
  auto series = [&](int32_t row, double g) { alignment::CoupledSeries(p, row, g, r, b, fc, 1e-7); };
  auto parallel = [&](int32_t row, double g) { alignment::CoupledParallel(p, row, g, r, b, fc); };
  switch (t) {
    case 8:
      p.template_name = "BP_P6_12.FLT";
      p.C(1, 1.591e5 / (r * fh));
      rows.Lw(2, 159.1, fl);
      p.R(3, r);
      return true;
    case 9:
      p.template_name = "BP_P12_c_12.FLT";
      series(1, 1.362);
      parallel(2, 0.454);
      p.R(3, r);
      return true;
    case 10:
      p.template_name = "BP_P18_c_12.FLT";
      series(1, 1.463);
      parallel(2, 0.843);
      series(3, 0.293);
      p.R(4, r);
      return true;
    case 11:
      p.template_name = "BP_P24_c_12.FLT";
      series(1, 1.501);
      parallel(2, 0.978);
      series(3, 0.613);
      parallel(4, 0.211);
      p.R(5, r);
      return true;
    case 25:
      p.template_name = "BP_P30_c_12.FLT";
      series(1, 1.513);
      parallel(2, 1.023);
      series(3, 0.753);
      parallel(4, 0.473);
      series(5, 0.162);
      p.R(6, r);
      return true;
    case 26:
      p.template_name = "BP_P36_c_12.FLT";
      series(1, 1.512);
      parallel(2, 1.033);
      series(3, 0.813);
      parallel(4, 0.607);
      series(5, 0.379);
      parallel(6, 0.129);
      p.R(7, r);
      return true;
    default:
      return false;
  }
}

}  // namespace

ReferencePlan PlanBesselReference(ReferenceInputs& in, bool bessel_type) {
  if (!(in.load > 0.0f)) return RefuseWith(kRefMsgLoad);
  if (const char* m = ValidateReferenceInputs(in, BesselReferenceGroups(), true))
    return RefuseWith(m);
  const int32_t t = in.type;
  if (t < 0 || t > 28 || t == 0 || t == 4 || (bessel_type && t == 8)) return NotImplemented();
  ReferencePlan p;
  if (IsActiveReferenceType(t) ? PlanBesselActive(p, in) : PlanBesselPassive(p, in, bessel_type))
    return p;
  return NotImplemented();
}

int32_t GenerateBesselReference() {
  ReferenceInputs in = CurrentReferenceInputs();
  const ReferencePlan p = PlanBesselReference(in, false);
  return ApplyReferencePlan(p, in);
}

int32_t GenerateBesselTypeReference() {
  ReferenceInputs in = CurrentReferenceInputs();
  const ReferencePlan p = PlanBesselReference(in, true);
  return ApplyReferencePlan(p, in);
}

}  // namespace kv
