// The Butterworth and Butterworth-Type reference generators: passive ladders of 6 to 96 dB/oct,
// coupled-resonator and asymmetric band-passes, and the unity-gain active sections, from the
// Butterworth tables.
#include "crossover/networks/alignment_rows.h"
#include "crossover/networks/reference_gen_shared.h"
#include "crossover/solver/reference_network.h"
#include "numerics/constants.h"

namespace kv {

namespace al = alignment;

namespace {

const ReferenceGroups kButterworthGroups = {
    {0, 1, 2, 3, 12, 13, 14, 21, 22, 28, 42, 46},
    {4, 5, 6, 7, 15, 16, 17, 23, 24, 27, 41, 45},
    {8, 9, 10, 11, 18, 19, 20, 25, 26, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 43, 44}};

// The active types, with 2 pi times the cut-offs stored back into the inputs.
ReferencePlan PlanButterworthActive(ReferenceInputs& in) {
  ReferencePlan p;
  in.f_low *= kExactTwoPiF;
  in.f_high *= kExactTwoPiF;
  const al::ActiveInputs<double> a{in.f_low, in.f_high, in.ro, in.co, al::Butterworth18()};
  p.template_name = al::ButterworthActive(p, in.type, a);
  return p.template_name != nullptr ? p : NotImplemented();
}

// The Butterworth-Type band-passes: a Butterworth high-pass ladder, then a low-pass ladder
// whose first inductor has 0.1 ohm in the 18 and 24 dB/oct types.
bool PlanButterworthCascade(ReferencePlan& p, const ReferenceInputs& in) {
  const double r = in.load, fl = in.f_low, fh = in.f_high;
  int32_t order = 0;
  switch (in.type) {
    case 9:
    case 10:
    case 11:
      order = in.type - 7;
      break;
    case 25:
    case 26:
      order = in.type - 20;
      break;
    default:
      return false;
  }
  static const char* const kNames[] = {"BP_P12_12.FLT", "BP_P18_12.FLT", "BP_P24_12.FLT",
                                       "BP_P30_12.FLT", "BP_P36_12.FLT"};
  p.template_name = kNames[order - 2];
  al::Ladder(p, 1, al::ButterworthHighPass(order), false, r, fh, 1e-7);
  const al::Coeffs lp = al::ButterworthLowPass(order);
  al::Inductor(p, order + 1, order == 3 || order == 4 ? 0.1 : 1e-7, lp[0] * r / fl);
  al::Ladder(p, order + 2, lp.subspan(1), false, r, fl, 1e-7);
  p.R(2 * order + 1, r);
  return true;
}

}  // namespace

ReferencePlan PlanButterworthReference(ReferenceInputs& in, bool butterworth_type) {
  if (!butterworth_type && !(in.load > 0.0f)) return RefuseWith(kRefMsgLoad);
  const ReferenceGroups& groups = butterworth_type ? BesselReferenceGroups() : kButterworthGroups;
  if (const char* m = ValidateReferenceInputs(in, groups, !butterworth_type)) return RefuseWith(m);
  if (in.type < 0 || in.type > (butterworth_type ? 28 : 46)) return NotImplemented();
  if (butterworth_type) {
    // This generator tests no divisor itself; a zero load, Ro or Co would give no finite value.
    if (const char* m = CheckDivisors(in)) return RefuseWith(m);
  }
  ReferencePlan p;
  if (IsActiveReferenceType(in.type)) return PlanButterworthActive(in);
  if (butterworth_type && PlanButterworthCascade(p, in)) return p;
  // Inductors 1e-7 ohm; the 6 dB/oct low-pass's 0.0001 ohm in the Butterworth generator.
  const double fl = in.f_low, fh = in.f_high;
  const al::PassiveInputs<double> passive{
      in.load, fl, fh, in.fc, fl - fh, 1e-7, butterworth_type ? 1e-7 : 0.0001, 0};
  p.template_name = al::ButterworthPassive(p, in.type, passive);
  return p.template_name != nullptr ? p : NotImplemented();
}

int32_t GenerateButterworthReference() {
  ReferenceInputs in = CurrentReferenceInputs();
  const ReferencePlan p = PlanButterworthReference(in, false);
  return ApplyReferencePlan(p, in);
}

int32_t GenerateButterworthTypeReference() {
  ReferenceInputs in = CurrentReferenceInputs();
  const ReferencePlan p = PlanButterworthReference(in, true);
  return ApplyReferencePlan(p, in);
}

}  // namespace kv
