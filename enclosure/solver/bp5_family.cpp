// BP5 on the band-pass frame: half the driver branch and the loaded rear chamber in series
// with the loaded front chamber, each chamber in parallel with its own vent; the system
// radiates the difference of the rear-vent and the front-vent flows.
#include "enclosure/solver/bp5_family.h"

#include "enclosure/solver/bandpass_frame.h"

namespace kv {

namespace {

using bandpass::BandpassMember;
using bandpass::Cx;
using bandpass::kFront;
using bandpass::kRear;

struct Bp5Network {
  static constexpr bool kRearVent = true;
  static constexpr float kRotation = -1.0f;
  template <typename T>
  static bandpass::Solution<T> Solve(const bandpass::Elements<T>& e) {
    bandpass::Solution<T> s;
    Cx<T> share[2], load[2];
    for (int32_t b = 0; b < 2; ++b) {
      share[b] = e.zb[b] / (e.zb[b] + e.zp[b]);  // of the chamber's flow, out through the vent
      load[b] = share[b] * e.zp[b];
    }
    const Cx<T> total = T(0.5) * (e.zd + load[kRear]) + load[kFront];
    s.zbox = load[kRear] + load[kFront];
    s.y = member_engine::Inverse(T(2) * total);
    s.tv[kRear] = share[kRear] / total;
    s.tv[kFront] = share[kFront] / total;
    s.radiated = s.tv[kRear] - s.tv[kFront];
    return s;
  }
  template <typename T>
  static Cx<T> Outflow(const bandpass::Solution<T>& s, bandpass::Vent b) {
    return s.tv[b];
  }
};

#define KV_BP5_LEGEND(name) \
  name "Rear V=%.1fLt, Rear F=%.1fHz, Rear Q=%.1f, Front V=%.1fLt, Front F=%.1fHz, Front Q=%.1f"

BandpassMember Bp5Member(EnclosureMemberGroup group, MemberOutput output,
                         std::initializer_list<const char*> legends) {
  BandpassMember m = bandpass::MakeMember(kTypeBP5, group, output, legends);
  m.coneScale = 0.002f;
  m.conjugateCone = true;
  if (group == kGroupFrontVent) {
    // The front vent runs twice the passes on half the drive power.
    m.passes = 2 * kDrivePasses;
    m.powerShare = 0.005f;
  }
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

}  // namespace

int32_t ComputeBP5ResponseCurves(int32_t code) {
  return bandpass::RunPassMember<Bp5Network>(kResponse, code);
}
int32_t ComputeBP5ConeCurves(int32_t code) {
  return bandpass::RunPassMember<Bp5Network>(kCone, code);
}
int32_t ComputeBP5FrontVentCurves(int32_t code) {
  return bandpass::RunPassMember<Bp5Network>(kFrontVent, code);
}
int32_t ComputeBP5RearVentCurves(int32_t code) {
  return bandpass::RunPassMember<Bp5Network>(kRearVent, code);
}
int32_t ComputeBP5ImpedanceCurves(int32_t code) {
  return bandpass::RunImpedanceMember<Bp5Network>(kImpedance, code);
}

}  // namespace kv
