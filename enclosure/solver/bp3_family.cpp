// BP3 on the band-pass frame: the rear chamber's vent opens into the front chamber, so the
// cone sees the rear vent in parallel with the chain of the rear chamber and the front pair
// (the front chamber in parallel with its vent to the outside); only the front vent radiates.
#include "enclosure/solver/bp3_family.h"

#include "enclosure/solver/bandpass_frame.h"

namespace kv {

namespace bp3_family {

using bandpass::BandpassMember;
using bandpass::Cx;
using bandpass::kFront;
using bandpass::kRear;

struct Bp3Network {
  static constexpr bool kRearVent = true;
  template <typename T>
  static bandpass::Solution<T> Solve(const bandpass::Elements<T>& e) {
    bandpass::Solution<T> s;
    const Cx<T> frontShare = e.zb[kFront] / (e.zb[kFront] + e.zp[kFront]);
    const Cx<T> chain = e.zb[kRear] + frontShare * e.zp[kFront];
    const Cx<T> split = member_engine::Inverse(e.zp[kRear] + chain);
    s.zbox = e.zp[kRear] * chain * split;
    s.y = member_engine::Inverse(e.zd + s.zbox);
    s.tv[kRear] = chain * split * s.y;
    s.tv[kFront] = e.zp[kRear] * split * frontShare * s.y;
    s.radiated = s.tv[kFront];
    return s;
  }
  // The rear vent carries its flow out of the rear chamber into the front chamber.
  template <typename T>
  static Cx<T> Outflow(const bandpass::Solution<T>& s, bandpass::Vent b) {
    return b == kRear ? s.tv[kRear] : s.tv[kFront] + s.tv[kRear];
  }
};

#define KV_BP3_LEGEND(name) \
  name "Rear V=%.1fLt, Rear F=%.1fHz, Rear Q=%.1f, Front V=%.1fLt, Front F=%.1fHz, Front Q=%.1f"

BandpassMember Member(EnclosureMemberGroup group, MemberOutput output,
                      std::initializer_list<const char*> legends) {
  BandpassMember m = bandpass::MakeMember(kTypeBP3, group, output, legends);
  m.kappa[bandpass::kRear] = group == kGroupResponse ? 0.2f : 0.25f;
  m.kappa[bandpass::kFront] = 0.25f;
  return m;
}

const BandpassMember kResponse = Member(
    kGroupResponse, kOutputResponse,
    {KV_BP3_LEGEND("BP3 SPL  "), KV_BP3_LEGEND("BP3 Phase  "), KV_BP3_LEGEND("BP3 GrDel  ")});
const BandpassMember kCone = Member(
    kGroupCone, kOutputCone,
    {KV_BP3_LEGEND("BP3 ConeEx "), KV_BP3_LEGEND("BP3 ConeVel "), KV_BP3_LEGEND("BP3 BackEMF ")});
const BandpassMember kFrontVent =
    Member(kGroupFrontVent, kOutputVent,
           {KV_BP3_LEGEND("BP3 FrVeExc "), KV_BP3_LEGEND("BP3 FrVeVel "),
            KV_BP3_LEGEND("BP3 FrVeSPL "), KV_BP3_LEGEND("BP3 FrEnPre ")});
const BandpassMember kRearVent =
    Member(kGroupRearVent, kOutputVent,
           {KV_BP3_LEGEND("BP3 ReVeExc "), KV_BP3_LEGEND("BP3 ReVeVel "),
            KV_BP3_LEGEND("BP3 ReVeSPL "), KV_BP3_LEGEND("BP3 ReEnPre ")});
const BandpassMember kImpedance =
    Member(kGroupImpedance, kOutputImpedance,
           {KV_BP3_LEGEND("BP3 Zin "), KV_BP3_LEGEND("BP3 PowDem "), KV_BP3_LEGEND("BP3 ZinPha ")});

#undef KV_BP3_LEGEND

}  // namespace bp3_family

int32_t ComputeBP3ResponseCurves(int32_t code) {
  return bandpass::RunPassMember<bp3_family::Bp3Network>(bp3_family::kResponse, code);
}
int32_t ComputeBP3ConeCurves(int32_t code) {
  return bandpass::RunPassMember<bp3_family::Bp3Network>(bp3_family::kCone, code);
}
int32_t ComputeBP3FrontVentCurves(int32_t code) {
  return bandpass::RunPassMember<bp3_family::Bp3Network>(bp3_family::kFrontVent, code);
}
int32_t ComputeBP3RearVentCurves(int32_t code) {
  return bandpass::RunPassMember<bp3_family::Bp3Network>(bp3_family::kRearVent, code);
}
int32_t ComputeBP3ImpedanceCurves(int32_t code) {
  return bandpass::RunImpedanceMember<bp3_family::Bp3Network>(bp3_family::kImpedance, code);
}

}  // namespace kv
