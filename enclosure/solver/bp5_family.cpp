// BP5 on the band-pass frame: one driver, its branch in series with the loaded rear and front
// chambers, each chamber in parallel with its own vent; the system radiates the difference of
// the front-vent and the rear-vent flows (the rear chamber's vent draws air in as the cone
// moves out).
#include "enclosure/solver/bp5_family.h"

#include "enclosure/solver/bandpass_frame.h"

namespace kv {

namespace bp5_family {

using bandpass::BandpassMember;

#define KV_BP5_LEGEND(name) \
  name "Rear V=%.1fLt, Rear F=%.1fHz, Rear Q=%.1f, Front V=%.1fLt, Front F=%.1fHz, Front Q=%.1f"

BandpassMember Bp5Member(EnclosureMemberGroup group, MemberOutput output,
                         std::initializer_list<const char*> legends) {
  BandpassMember m = bandpass::MakeMember(kTypeBP5, group, output, legends);
  return m;
}

const BandpassMember kResponse = Bp5Member(
    kGroupResponse, kOutputResponse,
    {KV_BP5_LEGEND("BP5 SPL  "), KV_BP5_LEGEND("BP5 Phase  "), KV_BP5_LEGEND("BP5 GrDel  ")});
const BandpassMember kCone = Bp5Member(
    kGroupCone, kOutputCone,
    {KV_BP5_LEGEND("BP5 ConeEx "), KV_BP5_LEGEND("BP5 ConeVel "), KV_BP5_LEGEND("BP5 BackEMF ")});
const BandpassMember kFrontVent =
    Bp5Member(kGroupFrontVent, kOutputVent,
              {KV_BP5_LEGEND("BP5 FrVeExc "), KV_BP5_LEGEND("BP5 FrVeVel "),
               KV_BP5_LEGEND("BP5 FrVeSPL "), KV_BP5_LEGEND("BP5 FrEnPre ")});
const BandpassMember kRearVent =
    Bp5Member(kGroupRearVent, kOutputVent,
              {KV_BP5_LEGEND("BP5 ReVeExc "), KV_BP5_LEGEND("BP5 ReVeVel "),
               KV_BP5_LEGEND("BP5 ReVeSPL "), KV_BP5_LEGEND("BP5 ReEnPre ")});
const BandpassMember kImpedance = Bp5Member(
    kGroupImpedance, kOutputImpedance,
    {KV_BP5_LEGEND("BP5 Zin "), KV_BP5_LEGEND("BP5 PowDem "), KV_BP5_LEGEND("BP5 ZinPha ")});

#undef KV_BP5_LEGEND

}  // namespace bp5_family

int32_t ComputeBP5ResponseCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::TwoVentNetwork>(bp5_family::kResponse, code);
}
int32_t ComputeBP5ConeCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::TwoVentNetwork>(bp5_family::kCone, code);
}
int32_t ComputeBP5FrontVentCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::TwoVentNetwork>(bp5_family::kFrontVent, code);
}
int32_t ComputeBP5RearVentCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::TwoVentNetwork>(bp5_family::kRearVent, code);
}
int32_t ComputeBP5ImpedanceCurves(int32_t code) {
  return bandpass::RunImpedanceMember<bandpass::TwoVentNetwork>(bp5_family::kImpedance, code);
}

}  // namespace kv
