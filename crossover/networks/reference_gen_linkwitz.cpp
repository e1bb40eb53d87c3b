// The Linkwitz reference generator (even orders: passive ladders, active sections, coupled
// band-passes and two asymmetric active band-passes) and the All-Pass reference generator,
// from their tables.
#include <cmath>

#include "crossover/networks/alignment_rows.h"
#include "crossover/networks/reference_gen_shared.h"
#include "crossover/solver/reference_network.h"
#include "numerics/constants.h"

namespace kv {

namespace {

const ReferenceGroups kLinkwitzGroups = {
    {0, 1, 2, 3, 12, 14, 22}, {4, 5, 6, 7, 15, 17, 24}, {8, 9, 10, 11, 18, 20, 26, 43, 44}};
const ReferenceGroups kAllPassGroups = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}};

}  // namespace

ReferencePlan PlanLinkwitzReference(ReferenceInputs& in) {
  if (const char* m = ValidateReferenceInputs(in, kLinkwitzGroups, false)) return RefuseWith(m);
  ReferencePlan p;
  const int32_t t = in.type;
  const bool built = t == 1 || t == 3 || t == 5 || t == 7 || t == 9 || t == 11 || t == 12 ||
                     t == 14 || t == 15 || t == 17 || t == 18 || t == 20 || t == 22 || t == 24 ||
                     t == 26 || t == 43 || t == 44;
  if (!built) return NotImplemented();
  // This generator tests no divisor itself; a zero load, Ro or Co would give no finite value.
  if (const char* m = CheckDivisors(in)) return RefuseWith(m);
  if (IsActiveReferenceType(t)) {
    in.f_low *= kExactTwoPiF;
    in.f_high *= kExactTwoPiF;
    p.template_name = alignment::LinkwitzActive(
        p, t, alignment::ActiveInputs<double>{in.f_low, in.f_high, in.ro, in.co, {}});
  } else {
    // Ladder inductors 1e-7 ohm, the coupled resonators' 0.0001 ohm; the centre of the coupled
    // band-passes from the cut-offs themselves.
    const double fl = in.f_low, fh = in.f_high;
    const alignment::LinkwitzInputs<double> li{in.load, fl,     fh,  fl - fh, std::sqrt(fh * fl),
                                               1e-7,    0.0001, 1e-7};
    p.template_name = alignment::LinkwitzPassive(p, t, li);
  }
  return p.template_name != nullptr ? p : NotImplemented();
}

ReferencePlan PlanAllPassReference(ReferenceInputs& in) {
  if (const char* m = ValidateReferenceInputs(in, kAllPassGroups, false)) return RefuseWith(m);
  const int32_t t = in.type;
  if (t < 1 || t > 11 || t == 2 || t == 4 || t == 6) return NotImplemented();
  if (const char* m = CheckDivisors(in)) return RefuseWith(m);
  ReferencePlan p;
  const double r = in.load, fl = in.f_low, fh = in.f_high, fc = in.fc;
  p.template_name = alignment::AllPassCommon(p, t, r, fl, fh, fc, 1e-7);
  if (t == 10 || t == 11) {
    // The high-pass half first; the low-pass half's first inductor has 0.1 ohm.
    const alignment::Coeffs k = t == 10 ? alignment::Coeffs(alignment::kAllPassBand3)
                                        : alignment::Coeffs(alignment::kAllPassBand4);
    const std::span<const bool> is_l = t == 10 ? std::span<const bool>(alignment::kAllPassBand3IsL)
                                               : std::span<const bool>(alignment::kAllPassBand4IsL);
    const std::size_t half = t == 10 ? 3 : 4;
    const int32_t row = static_cast<int32_t>(half) + 1;
    p.template_name = t == 10 ? "BP_P18_12.FLT" : "BP_P24_12.FLT";
    alignment::MixedLadder(p, 1, k.first(half), is_l.first(half), r, fc, 1e-7);
    alignment::Inductor(p, row, 0.1, k[half] * r / fc);
    alignment::MixedLadder(p, row + 1, k.subspan(half + 1), is_l.subspan(half + 1), r, fc, 1e-7);
    p.R(2 * row - 1, r);
  }
  return p.template_name != nullptr ? p : NotImplemented();
}

int32_t GenerateLinkwitzReference() {
  ReferenceInputs in = CurrentReferenceInputs();
  const ReferencePlan p = PlanLinkwitzReference(in);
  return ApplyReferencePlan(p, in);
}

int32_t GenerateAllPassReference() {
  ReferenceInputs in = CurrentReferenceInputs();
  const ReferencePlan p = PlanAllPassReference(in);
  return ApplyReferencePlan(p, in);
}

}  // namespace kv
