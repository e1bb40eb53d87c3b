// BP4 on the band-pass frame: one driver, its branch in series with the closed rear chamber
// and the front chamber, whose vent is in parallel with it and is the only radiator (BP1's
// network; the type differs from BP1 in its texts, legends and checks).
#include "enclosure/solver/bp4_family.h"

#include "enclosure/solver/bandpass_frame.h"

namespace kv {

namespace bp4_family {

using bandpass::BandpassMember;

#define KV_BP4_LEGEND(name) \
  name "Rear V=%.1fLt, Rear Q=%.1f, Front V=%.1fLt, Front F=%.1fHz, Front Q=%.1f"

BandpassMember Bp4Member(EnclosureMemberGroup group, MemberOutput output,
                         std::initializer_list<const char*> legends) {
  BandpassMember m = bandpass::MakeMember(kTypeBP4, group, output, legends);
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

}  // namespace bp4_family

int32_t ComputeBP4ResponseCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::ClosedRearNetwork>(bp4_family::kResponse, code);
}
int32_t ComputeBP4ConeCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::ClosedRearNetwork>(bp4_family::kCone, code);
}
int32_t ComputeBP4PortCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::ClosedRearNetwork>(bp4_family::kPort, code);
}
int32_t ComputeBP4ImpedanceCurves(int32_t code) {
  return bandpass::RunImpedanceMember<bandpass::ClosedRearNetwork>(bp4_family::kImpedance, code);
}

}  // namespace kv
