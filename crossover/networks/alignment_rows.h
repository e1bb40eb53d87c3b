// The row forms both kinds of generator write from the alignment tables: ladders, coupled
// resonators and unity-gain active sections. A plan is anything with R, L and C setters by
// row (the filter generators' FilterPlan, the reference generators' ReferencePlan); Real is
// the precision the generator computes in. What differs between the two kinds, the series
// resistance of the inductors above all, comes in as a parameter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crossover/networks/alignment_tables.h"
#include "numerics/constants.h"

namespace kv::alignment {

// The generators' 2 pi.
inline constexpr double kTwoPi = kExactTwoPi;

// An inductor row: its series resistance, then L (mH).
template <typename Real, typename Plan>
void Inductor(Plan& p, int32_t row, Real series_r, Real l_mh) {
  p.R(row, series_r);
  p.L(row, l_mh);
}

// A unity-gain buffer (gain 1, Rin 1000 Mohm, Rout 0.0001 ohm).
template <typename Real, typename Plan>
void Buffer(Plan& p, int32_t row) {
  p.R(row, Real(1));
  p.L(row, Real(1000));
  p.C(row, Real(0.0001f));
}

// A ladder from row `first`: inductors k x scale_l x R / f (mH) with `series_r`, capacitors
// k x scale_c / (R f) (uF); a low-pass starts with an inductor, a high-pass with a capacitor.
template <typename Real, typename Plan>
void Ladder(Plan& p, int32_t first, Coeffs k, bool low_pass, Real r, Real f, Real series_r,
            Real scale_l = 1, Real scale_c = 1) {
  for (std::size_t i = 0; i < k.size(); ++i) {
    const int32_t row = first + static_cast<int32_t>(i);
    const Real c = k[i];
    if ((i % 2 == 0) == low_pass)
      Inductor(p, row, series_r, c * scale_l * r / f);
    else
      p.C(row, c * scale_c / (r * f));
  }
}

// A ladder whose elements are listed in row order with `is_l` telling the inductors.
template <typename Real, typename Plan>
void MixedLadder(Plan& p, int32_t first, Coeffs k, std::span<const bool> is_l, Real r, Real f,
                 Real series_r) {
  for (std::size_t i = 0; i < k.size(); ++i) {
    const int32_t row = first + static_cast<int32_t>(i);
    if (is_l[i])
      Inductor(p, row, series_r, Real(k[i]) * r / f);
    else
      p.C(row, Real(k[i]) / (r * f));
  }
}

// The 42 dB/oct ladders of a table g in the form of kButterworth42 (see there).
// `last_series_r` false leaves the last inductor's series resistance as the template has it.
template <typename Real, typename Plan>
void LowPass42(Plan& p, Coeffs g, Real r, Real f, Real series_r, bool last_series_r = true) {
  for (std::size_t i = 0; i < g.size(); ++i) {
    const int32_t row = 1 + static_cast<int32_t>(i);
    if (i + 1 == g.size() && !last_series_r)
      p.L(row, Real(g[i] / kTwoPi) * r / f);
    else if (i % 2 == 0)
      Inductor(p, row, series_r, Real(g[i] / kTwoPi) * r / f);
    else
      p.C(row, Real(1000 * g[i] / kTwoPi) / (r * f));
  }
}
template <typename Real, typename Plan>
void HighPass42(Plan& p, Coeffs g, Real r, Real f, Real series_r) {
  for (std::size_t i = 0; i < g.size(); ++i) {
    const int32_t row = 1 + static_cast<int32_t>(i);
    if (i % 2 == 0)
      p.C(row, Real(1e9 / (g[i] * kTwoPi)) / (r * f));
    else
      Inductor(p, row, series_r, Real(1e6 / (g[i] * kTwoPi)) * r / f);
  }
}

// The Bessel 12 to 24 dB/oct ladders of a table g1000 with the angular cut-off w.
template <typename Real, typename Plan>
void BesselLowPass(Plan& p, int32_t first, Coeffs g1000, Real r, Real w, Real series_r) {
  for (std::size_t i = 0; i < g1000.size(); ++i) {
    const int32_t row = first + static_cast<int32_t>(i);
    if (i % 2 == 0)
      Inductor(p, row, series_r, Real(g1000[i]) * r / w);
    else
      p.C(row, Real(g1000[i] * 1000) / (r * w));
  }
}
template <typename Real, typename Plan>
void BesselHighPass(Plan& p, int32_t first, Coeffs g1000, Real r, Real w, Real series_r) {
  for (std::size_t i = 0; i < g1000.size(); ++i) {
    const int32_t row = first + static_cast<int32_t>(i);
    if (i % 2 == 0)
      p.C(row, Real(1e9) / (Real(g1000[i]) * r * w));
    else
      Inductor(p, row, series_r, Real(1e6) * r / (Real(g1000[i]) * w));
  }
}

// Coupled band-pass resonators of coefficient g for the load r, bandwidth b and centre fc:
// the series one (L and C in series, `series_r`) and the parallel one (10000 ohm).
template <typename Real>
Real CoupledSeriesL(Real g, Real r, Real b) {
  return 1000 * g * r / (Real(kTwoPi) * b);
}
template <typename Real>
Real CoupledSeriesC(Real g, Real r, Real b, Real fc) {
  return 1e6 * b / (g * Real(kTwoPi) * fc * fc * r);
}
template <typename Real>
Real CoupledParallelL(Real g, Real r, Real b, Real fc) {
  return 1000 * b * r / (g * Real(kTwoPi) * fc * fc);
}
template <typename Real>
Real CoupledParallelC(Real g, Real r, Real b) {
  return 1e6 * g / (Real(kTwoPi) * r * b);
}
template <typename Real, typename Plan>
void CoupledSeries(Plan& p, int32_t row, Real g, Real r, Real b, Real fc, Real series_r) {
  p.R(row, series_r);
  p.L(row, CoupledSeriesL(g, r, b));
  p.C(row, CoupledSeriesC(g, r, b, fc));
}
template <typename Real, typename Plan>
void CoupledParallel(Plan& p, int32_t row, Real g, Real r, Real b, Real fc) {
  p.R(row, Real(10000));
  p.L(row, CoupledParallelL(g, r, b, fc));
  p.C(row, CoupledParallelC(g, r, b));
}
// A coupled band-pass of the g table: series, parallel, series, ... then the load.
// The table may hold g x `scale` (the Bessel prototypes hold 1000 g).
template <typename Real, typename Plan>
void Coupled(Plan& p, Coeffs g, Real r, Real b, Real fc, Real series_r, double scale = 1) {
  int32_t row = 1;
  for (double v : g) {
    if (row % 2 == 1)
      CoupledSeries(p, row, Real(v / scale), r, b, fc, series_r);
    else
      CoupledParallel(p, row, Real(v / scale), r, b, fc);
    ++row;
  }
  p.R(row, r);
}

// ---- Butterworth unity-gain active sections ---------------------------------------------------
// Low-pass sections have equal resistors Ro and capacitors 1e6 k / (wL Ro) (uF), high-pass
// sections equal capacitors Co and resistors 1e6 k / (wH Co) (ohm); w is angular.
template <typename Real>
struct ActiveInputs {
  Real wl, wh, ro, co;
  Butterworth18Factors f18;
  Real LowC(Real k) const { return 1e6 * k / (wl * ro); }
  Real LowCInv(Real k) const { return 1e6 / (k * wl * ro); }
  Real HighR(Real k) const { return 1e6 * k / (wh * co); }
  Real HighRInv(Real k) const { return 1e6 / (k * wh * co); }
};

// One side of the equal-component sections: a low-pass has equal resistors Ro and tuned
// capacitors, a high-pass equal capacitors Co and tuned resistors. The tuned part of factor k
// is a low-pass's capacitor 1e6 k / (wL Ro) or a high-pass's resistor 1e6 / (k wH Co); its
// inverse the same of factor 1 / k.
template <typename Real, typename Plan>
struct ActiveSide {
  Plan& p;
  const ActiveInputs<Real>& a;
  bool low;
  void Equal(int32_t row) const {
    if (low)
      p.R(row, a.ro);
    else
      p.C(row, a.co);
  }
  void Tuned(int32_t row, Real k) const {
    if (low)
      p.C(row, a.LowC(k));
    else
      p.R(row, a.HighRInv(k));
  }
  void Inverse(int32_t row, Real k) const {
    if (low)
      p.C(row, a.LowCInv(k));
    else
      p.R(row, a.HighR(k));
  }
  // A 12 dB/oct section, rows `row`..+4: equal, equal, tuned, buffer, inverse.
  void Section12(int32_t row, Real k) const {
    Equal(row);
    Equal(row + 1);
    Tuned(row + 2, k);
    Buffer<Real>(p, row + 3);
    Inverse(row + 4, k);
  }
  // The same with the buffer third: equal, equal, buffer, inverse, tuned.
  void Section12BufferThird(int32_t row, Real k) const {
    Equal(row);
    Equal(row + 1);
    Buffer<Real>(p, row + 2);
    Inverse(row + 3, k);
    Tuned(row + 4, k);
  }
  // The same as a band-pass's second side: equal, inverse, equal, tuned, buffer.
  void Section12Rotated(int32_t row, Real k) const {
    Equal(row);
    Inverse(row + 1, k);
    Equal(row + 2);
    Tuned(row + 3, k);
    Buffer<Real>(p, row + 4);
  }
  // The 24 dB/oct pair, rows `row`..+9.
  void Pair24(int32_t row, Real ka, Real kb) const {
    Section12BufferThird(row, ka);
    Equal(row + 5);
    Equal(row + 6);
    Tuned(row + 7, kb);
    Buffer<Real>(p, row + 8);
    Inverse(row + 9, kb);
  }
  // The 18 dB/oct single-amplifier section, rows `row`..+6.
  void Section18(int32_t row) const {
    Equal(row);
    Tuned(row + 1, Real(a.f18.k1));
    Equal(row + 2);
    Equal(row + 3);
    Tuned(row + 4, Real(a.f18.k2));
    Tuned(row + 5, Real(a.f18.z));
    Buffer<Real>(p, row + 6);
  }
};

// The equal-component active types (12 to 20, 43, 44) with the 12 dB/oct section's k12 and
// the 24 dB/oct pair's ka and kb: the template name, or null for another type.
template <typename Real, typename Plan>
const char* ActiveSections(Plan& p, int32_t type, const ActiveInputs<Real>& a, Real k12, Real ka,
                           Real kb) {
  const ActiveSide<Real, Plan> lo{p, a, true}, hi{p, a, false};
  if (type >= 12 && type <= 17) {
    // One side: 12, 18 or 24 dB/oct, then the 1000 ohm output load.
    static const char* const kNames[] = {"LP_A12_12.FLT", "LP_A18_12.FLT", "LP_A24_12.FLT",
                                         "HP_A12_12.FLT", "HP_A18_12.FLT", "HP_A24_12.FLT"};
    const ActiveSide<Real, Plan>& side = type <= 14 ? lo : hi;
    const int32_t order = (type - 12) % 3 + 2;
    if (order == 2)
      side.Section12(1, k12);
    else if (order == 3)
      side.Section18(1);
    else
      side.Pair24(1, ka, kb);
    p.R(order == 2 ? 6 : order == 3 ? 8 : 11, Real(1000));
    return kNames[type - 12];
  }
  switch (type) {
    case 18:
      hi.Section12BufferThird(1, k12);
      lo.Section12(6, k12);
      p.R(11, Real(1000));
      return "BP_A12_12.FLT";
    case 19:
      hi.Section18(1);
      lo.Section18(8);
      p.R(15, Real(1000));
      return "BP_A18_12.FLT";
    case 20:
      hi.Pair24(1, ka, kb);
      lo.Section12Rotated(11, ka);
      lo.Section12(16, kb);
      p.R(21, Real(1000));
      return "BP_A24_12.FLT";
    case 43:
      hi.Pair24(1, ka, kb);
      lo.Section12Rotated(11, k12);
      p.R(16, Real(1000));
      return "BPA24_12_12.FLT";
    case 44:
      hi.Section12BufferThird(1, k12);
      lo.Section12(6, ka);
      lo.Section12Rotated(11, kb);
      p.R(16, Real(1000));
      return "BPA12_24_12.FLT";
    default:
      return nullptr;
  }
}

// ---- Butterworth passive networks -----------------------------------------------------------
// The inputs of the passive types: load, cut-offs, centre and bandwidth (Hz), the series
// resistance of the inductors, of the 6 dB/oct low-pass's inductor, and of the 18 dB/oct
// low-pass's last inductor (0: as the others).
template <typename Real>
struct PassiveInputs {
  Real r, fl, fh, fc, b;
  Real series_r, first_order_series_r, lp18_last_series_r;
};

// The asymmetric band-passes 29 to 40: a high-pass side of order hi and a low-pass side of
// order lo (1 to 4, hi != lo); the sides of order 2 and above are the coupled resonators'.
template <typename Real, typename Plan>
void ButterworthAsymmetric(Plan& p, int32_t hi, int32_t lo, const PassiveInputs<Real>& in) {
  const Coeffs gl = ButterworthCoupled(lo < 2 ? 2 : lo);
  const Coeffs gh = ButterworthCoupled(hi < 2 ? 2 : hi);
  const Real r = in.r, b = in.b, fc = in.fc;
  // Row 1: the series branch (the low-pass side's first inductor, the high-pass side's first
  // capacitor).
  p.R(1, in.series_r);
  p.L(1, lo == 1 ? Real(kButterworthLowPass1[0]) * r / in.fl : CoupledSeriesL(Real(gl[0]), r, b));
  p.C(1, hi == 1 ? Real(kButterworthHighPass1[0]) / (r * in.fh)
                 : CoupledSeriesC(Real(gh[0]), r, b, fc));
  // Row 2: the shunt branch.
  if (hi >= 2) {
    p.R(2, Real(10000));
    p.L(2, CoupledParallelL(Real(gh[1]), r, b, fc));
  }
  if (lo >= 2) p.C(2, CoupledParallelC(Real(gl[1]), r, b));
  // Row 3: the second series branch.
  if (lo >= 3) Inductor(p, 3, in.series_r, CoupledSeriesL(Real(gl[2]), r, b));
  if (hi >= 3) p.C(3, CoupledSeriesC(Real(gh[2]), r, b, fc));
  // Row 4: the second shunt branch.
  if (lo >= 4 && hi < 4) p.C(4, CoupledParallelC(Real(gl[3]), r, b));
  if (hi >= 4) {
    p.R(4, Real(10000));
    p.L(4, CoupledParallelL(Real(gh[3]), r, b, fc));
  }
  p.R(1 + (hi > lo ? hi : lo), r);
}

// The Butterworth passive types: the template name, or null for a type not built.
template <typename Real, typename Plan>
const char* ButterworthPassive(Plan& p, int32_t type, const PassiveInputs<Real>& in) {
  const Real r = in.r, rs = in.series_r;
  const Real l48 = kScale48L, c48 = kScale48C;
  switch (type) {
    case 0:
      Inductor(p, 1, in.first_order_series_r, Real(kButterworthLowPass1[0]) * r / in.fl);
      p.R(3, r);
      return "LP_P6_12.FLT";
    case 1:
    case 2:
    case 3:
    case 21:
    case 22: {
      static const char* const kNames[] = {"LP_P12_12.FLT", "LP_P18_12.FLT", "LP_P24_12.FLT",
                                           "LP_P30_12.FLT", "LP_P36_12.FLT"};
      const int32_t order = type <= 3 ? type + 1 : type - 16;
      Ladder(p, 1, ButterworthLowPass(order), true, r, in.fl, rs);
      if (order == 3 && in.lp18_last_series_r > 0) p.R(3, in.lp18_last_series_r);
      p.R(order + 1, r);
      return kNames[order - 2];
    }
    case 4:
    case 5:
    case 6:
    case 7:
    case 23:
    case 24: {
      static const char* const kNames[] = {"HP_P6_12.FLT",  "HP_P12_12.FLT", "HP_P18_12.FLT",
                                           "HP_P24_12.FLT", "HP_P30_12.FLT", "HP_P36_12.FLT"};
      const int32_t order = type <= 7 ? type - 3 : type - 18;
      Ladder(p, 1, ButterworthHighPass(order), false, r, in.fh, rs);
      p.R(order + 1, r);
      return kNames[order - 1];
    }
    case 8:
      Ladder(p, 1, kButterworthHighPass1, false, r, in.fh, rs);
      Ladder(p, 2, kButterworthLowPass1, true, r, in.fl, rs);
      p.R(3, r);
      return "BP_P6_12.FLT";
    case 9:
    case 10:
    case 11:
    case 25:
    case 26: {
      static const char* const kNames[] = {"BP_P12_c_12.FLT", "BP_P18_c_12.FLT", "BP_P24_c_12.FLT",
                                           "BP_P30_c_12.FLT", "BP_P36_c_12.FLT"};
      const int32_t order = type <= 11 ? type - 7 : type - 20;
      Coupled(p, ButterworthCoupled(order), r, in.b, in.fc, rs);
      return kNames[order - 2];
    }
    case 27:
      HighPass42(p, kButterworth42, r, in.fh, rs);
      p.R(8, r);
      return "HP_P42_12.FLT";
    case 28:
      LowPass42(p, kButterworth42, r, in.fl, rs);
      p.R(8, r);
      return "LP_P42_12.FLT";
    case 41:
    case 42:
    case 45:
    case 46: {
      // 0.0001 ohm in every inductor of these ladders, whatever the others have.
      const bool high = type == 41 || type == 45;
      const Coeffs k = type == 41   ? Coeffs(kButterworthHighPass8)
                       : type == 42 ? Coeffs(kButterworthLowPass8)
                       : type == 45 ? Coeffs(kButterworthHighPass16)
                                    : Coeffs(kButterworthLowPass16);
      const Real f = high ? in.fh : in.fl;
      Ladder(p, 1, k.first(8), !high, r, f, Real(0.0001), l48, c48);
      p.R(13, r);
      if (k.size() > 8) Ladder(p, 15, k.last(8), !high, r, f, Real(0.0001), l48, c48);
      static const char* const kNames[] = {"HP_P48_12.FLT", "LP_P48_12.FLT", "HP_P96_12.FLT",
                                           "LP_P96_12.FLT"};
      return kNames[type == 41 ? 0 : type == 42 ? 1 : type == 45 ? 2 : 3];
    }
    default:
      if (type >= 29 && type <= 40) {
        // 29..31: high-pass side 1, low-pass side 2..4; 32..34: high 2, low 1, 3, 4; and so on.
        static const char* const kNames[] = {
            "BPP6_12_12.FLT",  "BPP6_18_12.FLT",  "BPP6_24_12.FLT",  "BPP12_6_12.FLT",
            "BPP12_18_12.FLT", "BPP12_24_12.FLT", "BPP18_6_12.FLT",  "BPP18_12_12.FLT",
            "BPP18_24_12.FLT", "BPP24_6_12.FLT",  "BPP24_12_12.FLT", "BPP24_18_12.FLT"};
        const int32_t i = type - 29;
        const int32_t hi = i / 3 + 1;
        const int32_t lo = i % 3 + 1 >= hi ? i % 3 + 2 : i % 3 + 1;
        ButterworthAsymmetric(p, hi, lo, in);
        return kNames[i];
      }
      return nullptr;
  }
}

// The Butterworth active types.
template <typename Real, typename Plan>
const char* ButterworthActive(Plan& p, int32_t type, const ActiveInputs<Real>& a) {
  return ActiveSections(p, type, a, Real(kButterworthActive12), Real(kButterworthActive24a),
                        Real(kButterworthActive24b));
}

// ---- Linkwitz -------------------------------------------------------------------------------
// The active types (12, 14, 15, 17, 18, 20, 43, 44; the odd orders are not built).
template <typename Real, typename Plan>
const char* LinkwitzActive(Plan& p, int32_t type, const ActiveInputs<Real>& a) {
  if (type == 13 || type == 16 || type == 19) return nullptr;
  const Real q = kLinkwitzActive24;
  return ActiveSections(p, type, a, Real(1), q, q);
}

// A coupled band-pass of a Linkwitz resonator table for the load r, bandwidth b and centre fc,
// then the load.
template <typename Real, typename Plan>
void LinkwitzCoupled(Plan& p, std::span<const LinkwitzResonator> rows, Real r, Real b, Real fc,
                     Real series_r) {
  const Real w = kTwoPi;
  int32_t row = 1;
  for (const LinkwitzResonator& x : rows) {
    const Real g = x.g, kl = x.kl, kc = x.kc;
    if (row % 2 == 1) {
      p.R(row, series_r);
      p.L(row, g * kl * r / (w * b));
      p.C(row, kc * b / (g * w * fc * fc * r));
    } else {
      p.R(row, Real(10000));
      p.L(row, kl * b * r / (g * w * fc * fc));
      p.C(row, kc / (w * r * b));
    }
    ++row;
  }
  p.R(row, r);
}

// The inputs of the passive Linkwitz types: load, cut-offs, bandwidth and centre (Hz), the
// series resistance of the ladders' inductors, of the coupled resonators' and of the 24 dB/oct
// high-pass's last inductor.
template <typename Real>
struct LinkwitzInputs {
  Real r, fl, fh, b, fc;
  Real series_r, coupled_series_r, hp24_last_series_r;
};

// The passive Linkwitz types (1, 3, 5, 7, 9, 11, 22, 24, 26): the template name, or null.
template <typename Real, typename Plan>
const char* LinkwitzPassive(Plan& p, int32_t type, const LinkwitzInputs<Real>& in) {
  const Real r = in.r, fl = in.fl, fh = in.fh, b = in.b, fc = in.fc, series_r = in.series_r;
  switch (type) {
    case 1:
    case 3:
    case 22: {
      const Coeffs k = type == 1   ? Coeffs(kLinkwitzLowPass2)
                       : type == 3 ? Coeffs(kLinkwitzLowPass4)
                                   : Coeffs(kLinkwitzLowPass6);
      Ladder(p, 1, k, true, r, fl, series_r);
      p.R(static_cast<int32_t>(k.size()) + 1, r);
      return type == 1 ? "LP_P12_12.FLT" : type == 3 ? "LP_P24_12.FLT" : "LP_P36_12.FLT";
    }
    case 5:
    case 24:
      Ladder(p, 1, type == 5 ? Coeffs(kLinkwitzHighPass2) : Coeffs(kLinkwitzHighPass6), false, r,
             fh, series_r);
      p.R(type == 5 ? 3 : 7, r);
      return type == 5 ? "HP_P12_12.FLT" : "HP_P36_12.FLT";
    case 7: {
      const Coeffs k = kLinkwitzHighPass4;
      Ladder(p, 1, k.first(3), false, r, fh, series_r);
      Inductor(p, 4, in.hp24_last_series_r, Real(k[3]) * r / fh);
      p.R(5, r);
      return "HP_P24_12.FLT";
    }
    case 9:
      LinkwitzCoupled<Real>(p, kLinkwitzCoupled2, r, b, fc, in.coupled_series_r);
      return "BP_P12_c_12.FLT";
    case 11:
      LinkwitzCoupled<Real>(p, kLinkwitzCoupled4, r, b, fc, in.coupled_series_r);
      return "BP_P24_c_12.FLT";
    case 26:
      LinkwitzCoupled<Real>(p, kLinkwitzCoupled6, r, b, fc, in.coupled_series_r);
      return "BP_P36_c_12.FLT";
    default:
      return nullptr;
  }
}

// ---- All-Pass -------------------------------------------------------------------------------
// The low-pass and high-pass ladders (1, 3, 5, 7) and the 6 and 12 dB/oct band-passes (8, 9):
// the template name, or null. The 18 and 24 dB/oct band-passes are laid out differently by the
// two kinds of generator.
template <typename Real, typename Plan>
const char* AllPassCommon(Plan& p, int32_t type, Real r, Real fl, Real fh, Real fc, Real series_r) {
  switch (type) {
    case 1:
    case 3:
      Ladder(p, 1, type == 1 ? Coeffs(kAllPassLowPass2) : Coeffs(kAllPassLowPass4), true, r, fl,
             series_r);
      p.R(type + 2, r);
      return type == 1 ? "LP_P12_12.FLT" : "LP_P24_12.FLT";
    case 5:
    case 7:
      Ladder(p, 1, type == 5 ? Coeffs(kAllPassHighPass2) : Coeffs(kAllPassHighPass4), false, r, fh,
             series_r);
      p.R(type - 2, r);
      return type == 5 ? "HP_P12_12.FLT" : "HP_P24_12.FLT";
    case 8:
      MixedLadder(p, 1, kAllPassBand1, kAllPassBand1IsL, r, fc, series_r);
      p.R(3, r);
      return "BP_P6_12.FLT";
    case 9:
      MixedLadder(p, 1, kAllPassBand2, kAllPassBand2IsL, r, fc, series_r);
      p.R(5, r);
      return "BP_P12_12.FLT";
    default:
      return nullptr;
  }
}

// ---- Bessel and Bessel-Type -----------------------------------------------------------------
// The inputs: load, cut-offs in Hz and angular, centre and bandwidth, and the series
// resistances of the inductors: the low-pass ladders', the high-pass ladders', the
// Bessel-Type 12 dB/oct band-pass's low-pass inductor; `lp42_last_series_r` false leaves the
// 42 dB/oct low-pass's last one as the template has it.
template <typename Real>
struct BesselInputs {
  Real r, fl, fh, wl, wh, fc, b, ro, co;
  Real lp_series_r, hp_series_r, bt12_series_r;
  bool lp42_last_series_r;
};

// One side of the Bessel unity-gain sections: a low-pass has equal resistors Ro and capacitors
// k / (wL Ro), a high-pass equal capacitors Co and resistors k / (wH Co) (k given x 1e6).
template <typename Real, typename Plan>
struct BesselSide {
  Plan& p;
  const BesselInputs<Real>& in;
  bool low;
  void Equal(int32_t row) const {
    if (low)
      p.R(row, in.ro);
    else
      p.C(row, in.co);
  }
  void Value(int32_t row, double k) const {
    if (low)
      p.C(row, Real(k) / (in.wl * in.ro));
    else
      p.R(row, Real(k) / (in.wh * in.co));
  }
  // 12 dB/oct: equal, equal, k0, buffer, k1.
  void Section12(int32_t row, double k0, double k1) const {
    Equal(row);
    Equal(row + 1);
    Value(row + 2, k0);
    Buffer<Real>(p, row + 3);
    Value(row + 4, k1);
  }
  // 18 dB/oct: equal, equal, k0, buffer, k1, equal, k2, buffer.
  void Section18(int32_t row, const std::array<double, 3>& k) const {
    Section12(row, k[0], k[1]);
    Equal(row + 5);
    Value(row + 6, k[2]);
    Buffer<Real>(p, row + 7);
  }
  // 24 dB/oct: equal, equal, buffer, k0, k1, equal, equal, k2, buffer, k3.
  void Pair24(int32_t row, const std::array<double, 4>& k) const {
    Equal(row);
    Equal(row + 1);
    Buffer<Real>(p, row + 2);
    Value(row + 3, k[0]);
    Value(row + 4, k[1]);
    Equal(row + 5);
    Equal(row + 6);
    Value(row + 7, k[2]);
    Buffer<Real>(p, row + 8);
    Value(row + 9, k[3]);
  }
};

// The unity-gain active types (12 to 20): the template name, or null.
template <typename Real, typename Plan>
const char* BesselActive(Plan& p, int32_t type, const BesselInputs<Real>& in) {
  const BesselSide<Real, Plan> lo{p, in, true}, hi{p, in, false};
  const auto& l12 = kBesselActiveLowPass12;
  const auto& l18 = kBesselActiveLowPass18;
  const auto& l24 = kBesselActiveLowPass24;
  const auto& h12 = kBesselActiveHighPass12;
  switch (type) {
    case 12:
    case 15:
      (type == 12 ? lo : hi).Section12(1, (type == 12 ? l12 : h12)[0], (type == 12 ? l12 : h12)[1]);
      p.R(6, Real(1000));
      return type == 12 ? "LP_A12_12.FLT" : "HP_A12_12.FLT";
    case 13:
    case 16:
      (type == 13 ? lo : hi).Section18(1, type == 13 ? l18 : kBesselActiveHighPass18);
      p.R(9, Real(1000));
      return type == 13 ? "LP_A18_B_12.FLT" : "HP_A18_B_12.FLT";
    case 14:
    case 17:
      (type == 14 ? lo : hi).Pair24(1, type == 14 ? l24 : kBesselActiveHighPass24);
      p.R(11, Real(1000));
      return type == 14 ? "LP_A24_12.FLT" : "HP_A24_12.FLT";
    case 18:
      hi.Equal(1);
      hi.Equal(2);
      Buffer<Real>(p, 3);
      hi.Value(4, h12[1]);
      hi.Value(5, h12[0]);
      lo.Section12(6, l12[0], l12[1]);
      p.R(11, Real(1000));
      return "BP_A12_12.FLT";
    case 19:
      hi.Section18(1, kBesselActiveHighPass18);
      lo.Equal(9);
      lo.Value(10, l18[1]);
      lo.Equal(11);
      Buffer<Real>(p, 12);
      lo.Value(13, l18[0]);
      lo.Equal(14);
      lo.Value(15, l18[2]);
      Buffer<Real>(p, 16);
      p.R(17, Real(1000));
      return "BP_A18_B_12.FLT";
    case 20:
      hi.Pair24(1, kBesselActiveHighPass24);
      lo.Equal(11);
      lo.Value(12, l24[0]);
      lo.Equal(13);
      lo.Value(14, l24[1]);
      Buffer<Real>(p, 15);
      lo.Equal(16);
      lo.Equal(17);
      lo.Value(18, l24[2]);
      Buffer<Real>(p, 19);
      lo.Value(20, l24[3]);
      p.R(21, Real(1000));
      return "BP_A24_12.FLT";
    default:
      return nullptr;
  }
}

// The passive types of both alignments: the template name, or null. The two differ in the
// band-passes (8 to 11, 25, 26): coupled resonators in Bessel, a high-pass ladder followed by
// a low-pass ladder in Bessel-Type (which has no 6 dB/oct band-pass).
template <typename Real, typename Plan>
const char* BesselPassive(Plan& p, int32_t type, const BesselInputs<Real>& in, bool bessel_type) {
  const Real r = in.r;
  switch (type) {
    case 1:
    case 2:
    case 3: {
      static const char* const kNames[] = {"LP_P12_12.FLT", "LP_P18_12.FLT", "LP_P24_12.FLT"};
      BesselLowPass(p, 1, Bessel(type + 1), r, in.wl, in.lp_series_r);
      p.R(type + 2, r);
      return kNames[type - 1];
    }
    case 5:
    case 6:
    case 7: {
      static const char* const kNames[] = {"HP_P12_12.FLT", "HP_P18_12.FLT", "HP_P24_12.FLT"};
      BesselHighPass(p, 1, Bessel(type - 3), r, in.wh, in.hp_series_r);
      p.R(type - 2, r);
      return kNames[type - 5];
    }
    case 21:
    case 22:
      Ladder(p, 1, type == 21 ? Coeffs(kBesselLowPass5) : Coeffs(kBesselLowPass6), true, r, in.fl,
             in.lp_series_r);
      p.R(type - 15, r);
      return type == 21 ? "LP_P30_12.FLT" : "LP_P36_12.FLT";
    case 23:
    case 24:
      Ladder(p, 1, type == 23 ? Coeffs(kBesselHighPass5) : Coeffs(kBesselHighPass6), false, r,
             in.fh, in.lp_series_r);
      p.R(type - 17, r);
      return type == 23 ? "HP_P30_12.FLT" : "HP_P36_12.FLT";
    case 27:
      HighPass42(p, kBessel42, r, in.fh, in.lp_series_r);
      p.R(8, r);
      return "HP_P42_12.FLT";
    case 28:
      LowPass42(p, kBessel42, r, in.fl, in.lp_series_r, in.lp42_last_series_r);
      p.R(8, r);
      return "LP_P42_12.FLT";
    default:
      break;
  }
  if (bessel_type) {
    switch (type) {
      case 9:
      case 10:
      case 11: {
        static const char* const kNames[] = {"BP_P12_12.FLT", "BP_P18_12.FLT", "BP_P24_12.FLT"};
        const int32_t order = type - 7;
        BesselHighPass(p, 1, Bessel(order), r, in.wh, in.hp_series_r);
        BesselLowPass(p, order + 1, Bessel(order), r, in.wl,
                      order == 2 ? in.bt12_series_r : in.lp_series_r);
        p.R(2 * order + 1, r);
        return kNames[order - 2];
      }
      case 25:
      case 26: {
        const int32_t order = type - 20;
        Ladder(p, 1, order == 5 ? Coeffs(kBesselHighPass5) : Coeffs(kBesselHighPass6), false, r,
               in.fh, in.lp_series_r);
        Ladder(p, order + 1, order == 5 ? Coeffs(kBesselLowPass5) : Coeffs(kBesselLowPass6), true,
               r, in.fl, in.lp_series_r);
        p.R(2 * order + 1, r);
        return order == 5 ? "BP_P30_12.FLT" : "BP_P36_12.FLT";
      }
      default:
        return nullptr;
    }
  }
  switch (type) {
    case 8:
      Ladder(p, 1, kButterworthHighPass1, false, r, in.fh, in.lp_series_r);
      Ladder(p, 2, kButterworthLowPass1, true, r, in.fl, in.lp_series_r);
      p.R(3, r);
      return "BP_P6_12.FLT";
    case 9:
    case 10:
    case 11:
      Coupled(p, Bessel(type - 7), r, in.b, in.fc, in.lp_series_r, 1000);
      return type == 9 ? "BP_P12_c_12.FLT" : type == 10 ? "BP_P18_c_12.FLT" : "BP_P24_c_12.FLT";
    case 25:
    case 26:
      Coupled(p, BesselCoupled(type - 20), r, in.b, in.fc, in.lp_series_r);
      return type == 25 ? "BP_P30_c_12.FLT" : "BP_P36_c_12.FLT";
    default:
      return nullptr;
  }
}

}  // namespace kv::alignment
