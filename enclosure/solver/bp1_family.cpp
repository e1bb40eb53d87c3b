// BP1 on the band-pass frame: the driver branch in series with the closed rear chamber and
// the front chamber, whose vent is in parallel with it and is the only radiator.
#include "enclosure/solver/bp1_family.h"

#include "enclosure/solver/bandpass_frame.h"

namespace kv {

namespace bp1_family {

using bandpass::BandpassMember;

// Joins by literal concatenation, so name must be a string literal, not a variable. No space is
// added before "Rear", hence the trailing space in each name: "BP1 Zin " gives "BP1 Zin Rear
// V=%.1fLt, ...". The five conversions take floating-point values in exactly this order.
#define KV_BP1_LEGEND(name) \
  name "Rear V=%.1fLt, Rear Q=%.1f, Front V=%.1fLt, Front F=%.1fHz, Front Q=%.1f"

// Built in a function because kPort is const and two fields must be set after MakeMember returns.
// It carries five legends, the last for rear-chamber pressure, though the rear chamber has no
// vent.
BandpassMember PortMember() {
  BandpassMember m = bandpass::MakeMember(
      kTypeBP1, kGroupPort, kOutputVent,
      {KV_BP1_LEGEND("BP1 VAirEx "), KV_BP1_LEGEND("BP1 VAirVel "), KV_BP1_LEGEND("BP1 FrVeSPL "),
       KV_BP1_LEGEND("BP1 FrEncPr "), KV_BP1_LEGEND("BP1 ReEnPre ")});
  m.k1 = m.k2 = 1.0f;
  return m;
}

const BandpassMember kResponse = bandpass::MakeMember(
    kTypeBP1, kGroupResponse, kOutputResponse,
    {KV_BP1_LEGEND("BP1 SPL  "), KV_BP1_LEGEND("BP1 Phase "), KV_BP1_LEGEND("BP1 GrDel  ")});
const BandpassMember kCone = bandpass::MakeMember(
    kTypeBP1, kGroupCone, kOutputCone,
    {KV_BP1_LEGEND("BP1 ConeEx "), KV_BP1_LEGEND("BP1 ConeVel "), KV_BP1_LEGEND("BP1 BackEMF ")});
// Copies the finished member, so k1 and k2 are already 1 here.
const BandpassMember kPort = PortMember();
const BandpassMember kImpedance = bandpass::MakeMember(
    kTypeBP1, kGroupImpedance, kOutputImpedance,
    {KV_BP1_LEGEND("BP1 Zin "), KV_BP1_LEGEND("BP1 PowDem "), KV_BP1_LEGEND("BP1 ZinPha ")});

#undef KV_BP1_LEGEND

}  // namespace bp1_family

// The network is fixed at compile time by the template argument; the runner's result is returned
// unchanged.
int32_t ComputeBP1ResponseCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::ClosedRearNetwork>(bp1_family::kResponse, code);
}
int32_t ComputeBP1ConeCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::ClosedRearNetwork>(bp1_family::kCone, code);
}
int32_t ComputeBP1PortCurves(int32_t code) {
  return bandpass::RunPassMember<bandpass::ClosedRearNetwork>(bp1_family::kPort, code);
}
// Impedance curves go through their own runner, but on the same closed-rear network as the other
// members.
int32_t ComputeBP1ImpedanceCurves(int32_t code) {
  return bandpass::RunImpedanceMember<bandpass::ClosedRearNetwork>(bp1_family::kImpedance, code);
}

}  // namespace kv
