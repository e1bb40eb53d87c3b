// BP2 on the band-pass frame: the driver branch in series with the two chamber loads, each a
// chamber in parallel with its own vent to the outside; the system radiates the difference of
// the front-vent and the rear-vent flows (the rear chamber's vent draws air in as the cone
// moves out).
#include "enclosure/solver/bp2_family.h"

#include "enclosure/solver/bandpass_frame.h"

namespace kv {

namespace bp2_family {

using bandpass::BandpassMember;

#define KV_BP2_LEGEND(name) \
  name " Rear V=%.1fLt, Rear F=%.1fHz, Rear Q=%.1f, Front V=%.1fLt, Front F=%.1fHz, Front Q=%.1f"

BandpassMember VentMember(EnclosureMemberGroup group, const char* a, const char* b, const char* c,
                          const char* d) {
  BandpassMember m = bandpass::MakeMember(kTypeBP2, group, kOutputVent, {a, b, c, d});
  m.k1 = m.k2 = 1.0f;
  return m;
}

const BandpassMember kResponse = bandpass::MakeMember(
    kTypeBP2, kGroupResponse, kOutputResponse,
    {KV_BP2_LEGEND("BP2 SPL"), KV_BP2_LEGEND("BP2 Phase"), KV_BP2_LEGEND("BP2 GrDel")});
const BandpassMember kCone = bandpass::MakeMember(
    kTypeBP2, kGroupCone, kOutputCone,
    {KV_BP2_LEGEND("BP2 ConeEx"), KV_BP2_LEGEND("BP2 ConeVel"), KV_BP2_LEGEND("BP2 BackEMF")});
const BandpassMember kFrontVent =
    VentMember(kGroupFrontVent, KV_BP2_LEGEND("BP2 FrVeExc"), KV_BP2_LEGEND("BP2 FrVeVel"),
               KV_BP2_LEGEND("BP2 FrVeSPL"), KV_BP2_LEGEND("BP2 FrEnPre"));
const BandpassMember kRearVent =
    VentMember(kGroupRearVent, KV_BP2_LEGEND("BP2 ReVeExc"), KV_BP2_LEGEND("BP2 ReVeVel"),
               KV_BP2_LEGEND("BP2 ReVeSPL"), KV_BP2_LEGEND("BP2 ReEnPre"));
const BandpassMember kImpedance = bandpass::MakeMember(
    kTypeBP2, kGroupImpedance, kOutputImpedance,
    {KV_BP2_LEGEND("BP2 Zin"), KV_BP2_LEGEND("BP2 PowDem"), KV_BP2_LEGEND("BP2 ZinPha")});

#undef KV_BP2_LEGEND

}  // namespace bp2_family

int32_t ComputeBP2ResponseCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::TwoVentNetwork>(bp2_family::kResponse, code);
}
int32_t ComputeBP2ConeCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::TwoVentNetwork>(bp2_family::kCone, code);
}
int32_t ComputeBP2FrontVentCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::TwoVentNetwork>(bp2_family::kFrontVent, code);
}
int32_t ComputeBP2RearVentCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::TwoVentNetwork>(bp2_family::kRearVent, code);
}
int32_t ComputeBP2ImpedanceCurves(int32_t code) {
  return bandpass::RunImpedanceMember<bandpass::TwoVentNetwork>(bp2_family::kImpedance, code);
}

}  // namespace kv
