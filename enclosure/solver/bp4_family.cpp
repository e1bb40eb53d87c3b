// BP4 on the band-pass frame: half the driver branch and the closed rear chamber in series
// with the front chamber, whose vent is in parallel with it and is the only radiator.
#include "enclosure/solver/bp4_family.h"

#include "enclosure/solver/bandpass_frame.h"

namespace kv {

namespace {

using bandpass::BandpassMember;
using bandpass::Cx;
using bandpass::kFront;
using bandpass::kRear;

struct Bp4Network {
  static constexpr bool kRearVent = false;
  static constexpr float kRotation = 1.0f;  // the radiated flow turned forward a quarter
  template <typename T>
  static bandpass::Solution<T> Solve(const bandpass::Elements<T>& e) {
    bandpass::Solution<T> s;
    const Cx<T> share = e.zb[kFront] / (e.zb[kFront] + e.zp[kFront]);  // out through the vent
    const Cx<T> front = share * e.zp[kFront];
    const Cx<T> total = T(0.5) * (e.zd + e.zb[kRear]) + front;
    // The loop of the excursion halves the driver and rear-chamber terms; the load the
    // impedance sees does not.
    s.zbox = e.zb[kRear] + front;
    s.y = member_engine::Inverse(T(2) * total);
    s.tv[kFront] = share / total;
    s.radiated = s.tv[kFront];
    return s;
  }
  template <typename T>
  static Cx<T> Outflow(const bandpass::Solution<T>& s, bandpass::Vent) {
    return s.tv[kFront];
  }
};

#define KV_BP4_LEGEND(name) \
  name "Rear V=%.1fLt, Rear Q=%.1f, Front V=%.1fLt, Front F=%.1fHz, Front Q=%.1f"

BandpassMember Bp4Member(EnclosureMemberGroup group, MemberOutput output,
                         std::initializer_list<const char*> legends) {
  BandpassMember m = bandpass::MakeMember(kTypeBP4, group, output, legends);
  m.coneScale = m.chamberConeScale = 0.002f;
  m.conjugateCone = true;
  m.testRearFb = output == kOutputCone || output == kOutputImpedance;
  return m;
}

const BandpassMember kResponse = Bp4Member(
    kGroupResponse, kOutputResponse,
    {KV_BP4_LEGEND("BP4 SPL  "), KV_BP4_LEGEND("BP4 Phase  "), KV_BP4_LEGEND("BP4 GrDel  ")});
const BandpassMember kCone = Bp4Member(
    kGroupCone, kOutputCone,
    {KV_BP4_LEGEND("BP4 ConeEx "), KV_BP4_LEGEND("BP4 ConeVel "), KV_BP4_LEGEND("BP4 BackEMF ")});
const BandpassMember kPort = Bp4Member(
    kGroupPort, kOutputVent,
    {KV_BP4_LEGEND("BP4 FrAirEx "), KV_BP4_LEGEND("BP4 FrAirVel"), KV_BP4_LEGEND("BP4 FrVeSPL "),
     KV_BP4_LEGEND("BP4 FrEnPre "), KV_BP4_LEGEND("BP4 ReEnPre ")});
// The power-demand legend has no "Rear" before its first volume.
const BandpassMember kImpedance =
    Bp4Member(kGroupImpedance, kOutputImpedance,
              {KV_BP4_LEGEND("BP4 Zin "),
               "BP4 PowDem V=%.1fLt, Rear Q=%.1f, Front V=%.1fLt, Front F=%.1fHz, Front Q=%.1f",
               KV_BP4_LEGEND("BP4 ZinPha ")});

#undef KV_BP4_LEGEND

}  // namespace

int32_t ComputeBP4ResponseCurves(int32_t code) {
  return bandpass::RunPassMember<Bp4Network>(kResponse, code);
}
int32_t ComputeBP4ConeCurves(int32_t code) {
  return bandpass::RunPassMember<Bp4Network>(kCone, code);
}
int32_t ComputeBP4PortCurves(int32_t code) {
  return bandpass::RunPassMember<Bp4Network>(kPort, code);
}
int32_t ComputeBP4ImpedanceCurves(int32_t code) {
  return bandpass::RunImpedanceMember<Bp4Network>(kImpedance, code);
}

}  // namespace kv
