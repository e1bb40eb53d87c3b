// The Bessel and Bessel-Type reference generators, from the Bessel tables: ladders, active
// sections, the Bessel generator's coupled band-passes and the Bessel-Type cascades.
#include "crossover/networks/alignment_rows.h"
#include "crossover/networks/reference_gen_shared.h"
#include "crossover/solver/reference_network.h"
#include "numerics/constants.h"

namespace kv {

const ReferenceGroups& BesselReferenceGroups() {
  static const ReferenceGroups groups = {{0, 1, 2, 3, 12, 13, 14, 21, 22, 28},
                                         {4, 5, 6, 7, 15, 16, 17, 23, 24, 27},
                                         {8, 9, 10, 11, 18, 19, 20, 25, 26}};
  return groups;
}

ReferencePlan PlanBesselReference(ReferenceInputs& in, bool bessel_type) {
  if (!(in.load > 0.0f)) return RefuseWith(kRefMsgLoad);
  if (const char* m = ValidateReferenceInputs(in, BesselReferenceGroups(), true))
    return RefuseWith(m);
  const int32_t t = in.type;
  if (t < 0 || t > 28 || t == 0 || t == 4 || (bessel_type && t == 8)) return NotImplemented();
  // The active types, the passive ladders of 12 to 24 dB/oct and the Bessel-Type band-passes
  // built from them compute with the angular cut-offs, stored back into the inputs.
  if (IsActiveReferenceType(t) || (t >= 1 && t <= 7) || (bessel_type && t >= 9 && t <= 11)) {
    in.f_low *= kExactTwoPiF;
    in.f_high *= kExactTwoPiF;
  }
  const double fl = in.f_low, fh = in.f_high;
  // Every inductor 1e-7 ohm.
  const alignment::BesselInputs<double> bi{in.load, fl,    fh,   fl,   fh,   in.fc, fl - fh,
                                           in.ro,   in.co, 1e-7, 1e-7, 1e-7, true};
  ReferencePlan p;
  p.template_name = IsActiveReferenceType(t) ? alignment::BesselActive(p, t, bi)
                                             : alignment::BesselPassive(p, t, bi, bessel_type);
  return p.template_name != nullptr ? p : NotImplemented();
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
