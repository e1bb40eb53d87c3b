// BP2 on the band-pass frame: the driver branch in series with the two chamber loads, each a
// chamber in parallel with its own vent to the outside; the system radiates the difference of
// the rear-vent and the front-vent flows.
#include "enclosure/solver/bp2_family.h"

#include "enclosure/solver/bandpass_frame.h"

namespace kv {

namespace {

using bandpass::BandpassMember;
using bandpass::Cx;
using bandpass::kFront;
using bandpass::kRear;

struct Bp2Network {
  static constexpr bool kRearVent = true;
  static constexpr float kRotation = -1.0f;
  template <typename T>
  static bandpass::Solution<T> Solve(const bandpass::Elements<T>& e) {
    bandpass::Solution<T> s;
    Cx<T> share[2], load[2];
    for (int32_t b = 0; b < 2; ++b) {
      share[b] = e.zb[b] / (e.zb[b] + e.zp[b]);  // of the cone flow, out through the vent
      load[b] = share[b] * e.zp[b];
    }
    s.zbox = load[kRear] + load[kFront];
    s.y = member_engine::Inverse(e.zd + s.zbox);
    s.tv[kRear] = share[kRear] * s.y;
    s.tv[kFront] = share[kFront] * s.y;
    s.radiated = s.tv[kRear] - s.tv[kFront];
    return s;
  }
  template <typename T>
  static Cx<T> Outflow(const bandpass::Solution<T>& s, bandpass::Vent b) {
    return s.tv[b];
  }
};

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

}  // namespace

int32_t ComputeBP2ResponseCurves(int32_t code) {
  return bandpass::RunPassMember<Bp2Network>(kResponse, code);
}
int32_t ComputeBP2ConeCurves(int32_t code) {
  return bandpass::RunPassMember<Bp2Network>(kCone, code);
}
int32_t ComputeBP2FrontVentCurves(int32_t code) {
  return bandpass::RunPassMember<Bp2Network>(kFrontVent, code);
}
int32_t ComputeBP2RearVentCurves(int32_t code) {
  return bandpass::RunPassMember<Bp2Network>(kRearVent, code);
}
int32_t ComputeBP2ImpedanceCurves(int32_t code) {
  return bandpass::RunImpedanceMember<Bp2Network>(kImpedance, code);
}

}  // namespace kv
