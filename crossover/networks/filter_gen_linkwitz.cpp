// The Linkwitz-Riley filter generator (alignment 4) and the passive all-pass one (alignment 0),
// from their tables: a template per filter type and the rows it receives. Inductor rows carry
// a series resistance of 0.0001 ohm unless said otherwise.
#include <cmath>

#include "crossover/networks/alignment_rows.h"
#include "crossover/networks/filter_gen_values.h"

namespace kv {

using Ld = long double;
namespace al = alignment;

namespace {

constexpr Ld kFilterGenLinkwitzW = kGenTwoPi;
constexpr Ld kLSeriesR = 0.0001L;

// Skips the standard checks: the types the table does not build, and the types above 44.
bool LinkwitzValidates(int32_t type) {
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 12:
    case 14:
    case 22:
    case 4:
    case 5:
    case 6:
    case 7:
    case 15:
    case 17:
    case 24:
    case 8:
    case 9:
    case 10:
    case 11:
    case 18:
    case 20:
    case 26:
    case 43:
    case 44:
      return true;
    default:
      return false;
  }
}

}  // namespace

FilterPlan PlanLinkwitzFilter(int32_t type, FilterGenInputs& in) {
  FilterPlan p;
  if (!(in.r_load > 0)) {
    p.message = kMsgEnterRLoad;
    return p;
  }
  if (LinkwitzValidates(type)) {
    if (const char* m = CheckStandardFilterInputs(type, in)) {
      p.message = m;
      return p;
    }
  }
  // Inductors 0.0001 ohm, the 24 dB/oct high-pass's last one 0.1 ohm.
  const Ld r = in.r_load, fl = in.f_low, fh = in.f_high;
  const al::LinkwitzInputs<Ld> li{r, fl, fh, in.bandwidth, in.fc, kLSeriesR, kLSeriesR, 0.1L};
  p.template_name = al::LinkwitzActive(
      p, type,
      al::ActiveInputs<Ld>{kFilterGenLinkwitzW * fl, kFilterGenLinkwitzW * fh, in.ro, in.co, {}});
  if (p.template_name == nullptr) p.template_name = al::LinkwitzPassive(p, type, li);
  return p;
}

FilterPlan PlanAllPassFilter(int32_t type, FilterGenInputs& in) {
  FilterPlan p;
  if (!(in.r_load > 0)) {
    p.message = kMsgEnterRLoad;
    return p;
  }
  if (type >= 0 && type <= 3) {
    in.f_low = ConvertFilterText(in.low_text);
    if (!(in.f_low > 0)) p.message = kMsgEnterLowPass;
  } else if (type >= 4 && type <= 7) {
    in.f_high = ConvertFilterText(in.high_text);
    if (!(in.f_high > 0)) p.message = kMsgEnterHighPass;
  } else if (type >= 8 && type <= 11) {
    in.f_high = ConvertFilterText(in.high_text);
    in.f_low = ConvertFilterText(in.low_text);
    if (!(in.f_high > 0) || !(in.f_low > 0))
      p.message = kMsgEnterCutOff;
    else if (!(in.f_high < in.f_low))
      p.message = kMsgHighBelowLow;
    else
      in.fc = static_cast<float>(std::sqrt(static_cast<Ld>(in.f_high) * in.f_low));
  }
  if (p.message) return p;
  const Ld r = in.r_load, fl = in.f_low, fh = in.f_high, fc = in.fc;
  p.template_name = al::AllPassCommon(p, type, r, fl, fh, fc, kLSeriesR);
  const al::Coeffs k3 = al::kAllPassBand3;
  const std::span<const bool> l3 = al::kAllPassBand3IsL;
  switch (type) {
    case 10:
      // The low-pass half first.
      p.template_name = "BP_P18_b_12.FLT";
      al::MixedLadder(p, 1, k3.last(3), l3.last(3), r, fc, kLSeriesR);
      al::MixedLadder(p, 4, k3.first(3), l3.first(3), r, fc, kLSeriesR);
      p.R(7, r);
      break;
    case 11:
      p.template_name = "BP_P24_12.FLT";
      al::MixedLadder(p, 1, al::kAllPassBand4, al::kAllPassBand4IsL, r, fc, kLSeriesR);
      p.R(9, r);
      break;
    default:
      break;  // "Option Not Implemented" unless built above
  }
  return p;
}

}  // namespace kv
