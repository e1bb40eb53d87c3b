// The sealed box model on the member frame: the box compliance Cab with the loss resistance
// Rab = Qb / (wc Cab) in parallel, wc the closed-box resonance of the typed Fs. The whole
// cone volume velocity compresses the box and radiates.
#include "enclosure/solver/sealed_family.h"

#include "enclosure/solver/member_engine.h"

namespace kv {

namespace sealed_family {

using member_engine::Cx;

template <typename T>
struct SealedBox {
  T vb{}, qb{};
  T cab{}, rab{};
  // The cone member's excursion sees the finite-element box; the others the lumped one.
  bool femExcursion = false;

  void Parse(const DriverRecord& r) {
    vb = T(DriverTextValue(r, kFieldRearVb)) * T(0.001);
    qb = T(DriverTextValue(r, kFieldRearQb));
  }
  T& Volume() { return vb; }
  T Volume() const { return vb; }
  void VentRadius() {}
  bool Valid() const { return vb > T(0) && qb > T(0); }
  void Constants(const member_engine::DriverValues<T>& d) {
    const T wc = T(kTwoPi) * d.fs * std::sqrt(d.vas / vb + T(1));
    cab = vb / (T(kAirDensity) * T(kSoundSpeed) * T(kSoundSpeed));
    rab = qb / (wc * cab);
  }
  void BinStart(member_engine::PassState<T>& p) const {
    p.zbLumped = Cx<T>{rab, T(0)} / Cx<T>{T(1), p.w * cab * rab};
  }
  Cx<T> ModelBox(const member_engine::PassState<T>& p) const { return p.fem ? p.zf : p.zbLumped; }
  void Excursion(member_engine::PassState<T>& p, bool) const {
    p.zb = femExcursion ? ModelBox(p) : p.zbLumped;
    p.d = p.za + p.zb;
    p.ud = p.pg * member_engine::Inverse(p.d);
  }
  void ResponseBox(member_engine::PassState<T>& p, bool) const { p.zb = ModelBox(p); }
  void ImpedanceBox(member_engine::PassState<T>& p) const { p.zb = ModelBox(p); }
  member_engine::LoadSplit<T> Split(const member_engine::PassState<T>& p) const {
    return {p.zb, Cx<T>{T(1), T(0)}, Cx<T>{}};
  }
  T PortArea() const { return T(1); }
  void LegendValues(double v[3]) const {
    v[0] = double(vb) * 1000.0;
    v[1] = double(qb);
    v[2] = 0.0;
  }
};

#define KV_SEALED_LEGEND(name) name " Rear V=%.1fLt, Rear Q=%.1f"

MemberTable ResponseTable() {
  MemberTable s;
  s.group = kGroupResponse;
  s.output = kOutputResponse;
  s.type = kTypeSealed;
  s.stages.readLe = true;
  s.stages.femBox = true;
  s.stages.semiInductanceEntry = true;
  s.stages.placementChecks = true;
  s.stages.diffractionSums = true;
  s.stages.voiceCoil = true;
  s.stages.transferBuffer = true;
  s.stages.ratAfterUpdate = true;
  s.codeCount = 3;
  s.legends[0] = KV_SEALED_LEGEND("Sealed SPL ");
  s.legends[1] = KV_SEALED_LEGEND("Sealed Phase");
  s.legends[2] = KV_SEALED_LEGEND("Sealed GrDel");
  SetMemberPens(s);
  return s;
}

MemberTable ConeTable() {
  MemberTable s;
  s.group = kGroupCone;
  s.output = kOutputCone;
  s.type = kTypeSealed;
  s.stages.femBox = true;
  s.codeCount = 4;
  s.legends[0] = KV_SEALED_LEGEND("Sealed ConeEx ");
  s.legends[1] = KV_SEALED_LEGEND("Sealed ConeVel");
  s.legends[2] = KV_SEALED_LEGEND("Sealed BackEFM");
  s.legends[3] = KV_SEALED_LEGEND("Sealed EnPres");
  SetMemberPens(s);
  return s;
}

MemberTable ImpedanceTable() {
  MemberTable s;
  s.group = kGroupImpedance;
  s.output = kOutputImpedance;
  s.type = kTypeSealed;
  s.stages.readZmin = true;
  s.stages.femBox = true;
  s.stages.semiInductanceEntry = true;
  s.codeCount = 3;
  s.legends[0] = KV_SEALED_LEGEND("Sealed Zin ");
  s.legends[1] = KV_SEALED_LEGEND("Sealed PowDem");
  s.legends[2] = KV_SEALED_LEGEND("Sealed ZinPh");
  const int32_t cycle[3][kEnclosureSlotsPerKind] = {
      {2, 1, 0, 3, 4}, {0, 1, 2, 3, 4}, {3, 1, 2, 0, 4}};
  SetMemberPens(s, cycle);
  return s;
}

#undef KV_SEALED_LEGEND

const MemberTable kResponse = ResponseTable();
const MemberTable kCone = ConeTable();
const MemberTable kImpedance = ImpedanceTable();

}  // namespace sealed_family

int32_t ComputeSealedResponseCurves(int32_t code) {
  sealed_family::SealedBox<float> box;
  return member_engine::RunPassMember(sealed_family::kResponse, box, code);
}

int32_t ComputeSealedConeCurves(int32_t code) {
  sealed_family::SealedBox<float> box;
  box.femExcursion = true;
  return member_engine::RunPassMember(sealed_family::kCone, box, code);
}

int32_t ComputeSealedImpedanceCurves(int32_t code) {
  sealed_family::SealedBox<double> box;
  return member_engine::RunImpedanceMember(sealed_family::kImpedance, box, code);
}

}  // namespace kv
