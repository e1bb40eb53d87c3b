// The passive-radiator box model on the member frame: the rear box (compliance Cab with the
// loss resistance Rab in parallel) and the N radiators together as one series branch of
// resistance Rap, mass Map and compliance Cap = N Vap / (rho c^2), tuned to their own
// resonance Fp. The radiators take the port's place: of the cone volume velocity the share
// Zb / (Zb + Zp) moves them, the rest compresses the box.
#include "enclosure/solver/passive_radiator_family.h"

#include "enclosure/solver/member_engine.h"

namespace kv {

namespace passive_radiator_family {

using member_engine::Cx;

// Each driver's share of the box and radiators by configuration 0..3.
constexpr float kRadiatorShare[4] = {1.0f, 0.5f, 0.5f, 0.25f};

template <typename T>
struct RadiatorBox {
  T vb{}, ql{}, count{}, fp{}, qp{}, vap{}, diameter{};
  T rp{}, sp{}, cab{}, rab{}, cap{}, rap{}, map{}, wp{}, rl{};
  // The radiator and impedance members need the radiator diameter; the radiator member also
  // the total radiating area.
  bool readDiameter = false;
  T share{1};  // each driver's share of the box and its radiators

  void Parse(const DriverRecord& r) {
    vb = T(DriverTextValue(r, kFieldRearVb)) * T(0.001);
    ql = T(DriverTextValue(r, kFieldRearQb));
    count = T(DriverInt(r, kFieldRadiatorCount));
    fp = T(DriverTextValue(r, kFieldRadiatorFp));
    qp = T(DriverTextValue(r, kFieldPortQp));
    vap = T(DriverTextValue(r, kFieldRadiatorVap)) * T(0.001);
    diameter = readDiameter ? T(DriverTextValue(r, kFieldRadiatorDiameter)) : T(1);
  }
  T& Volume() { return vb; }
  T Volume() const { return vb; }
  // The drivers of a configuration share the box and its radiators: each works into its part
  // of the box (the frame scales the volume) and moves its part of the radiators' air, the
  // radiators' compliance times the share at their own Fp.
  void ScaleDriver(const member_engine::DriverValues<T>& d) {
    if (d.configuration >= 0 && d.configuration <= 3)
      share = T(kRadiatorShare[d.configuration]);
  }
  // The radius of one radiator, then of the one that has the area of all N.
  void VentRadius() {
    rp = diameter * T(0.005);
    if (count > T(0)) rp *= std::sqrt(count);
  }
  bool Valid() const {
    return vb > T(0) && ql > T(0) && fp > T(0) && qp > T(0) && vap > T(0) && count >= T(1) &&
           rp > T(0);
  }
  void Constants(const member_engine::DriverValues<T>& d) {
    const T rhoC2 = T(kAirDensity) * T(kSoundSpeed) * T(kSoundSpeed);
    const T ws0 = T(kTwoPi) * d.fs;
    wp = T(kTwoPi) * fp;
    cab = vb / rhoC2;
    rab = ql / (ws0 * cab);
    cap = share * count * vap / rhoC2;
    rap = T(1) / (wp * cap * qp);
    map = T(1) / (wp * wp * cap);
    rl = ql / (T(2) * wp * cab);
    sp = T(kPi) * rp * rp;
  }
  void BinStart(member_engine::PassState<T>& p) const {
    p.rap = rap;
    p.map = map;
    p.zbLumped = Cx<T>{rab, T(0)} / Cx<T>{T(1), p.w * cab * rab};
  }
  Cx<T> Radiators(T w) const { return {rap, w * map - T(1) / (w * cap)}; }
  void Excursion(member_engine::PassState<T>& p, bool) const {
    p.zb = p.zbLumped;
    p.zp = Radiators(p.w);
    p.d = p.za * (p.zb + p.zp) + p.zb * p.zp;
    p.ud = p.pg * ((p.zb + p.zp) / p.d);
  }
  Cx<T> ModelBox(const member_engine::PassState<T>& p) const {
    if (p.fem) return member_engine::Parallel(Cx<T>{rl, T(0)}, p.zf);
    return p.zbLumped;
  }
  void ResponseBox(member_engine::PassState<T>& p, bool) const {
    p.zb = ModelBox(p);
    p.zp = Radiators(p.w);
  }
  void ImpedanceBox(member_engine::PassState<T>& p) const { ResponseBox(p, false); }
  member_engine::LoadSplit<T> Split(const member_engine::PassState<T>& p) const {
    const Cx<T> inv = member_engine::Inverse(p.zp + p.zb);
    return {p.zp * p.zb * inv, p.zp * inv, p.zb * inv};
  }
  // All the radiators: the drivers' summed flow moves all of them.
  T PortArea() const { return sp; }
  void LegendValues(double v[3]) const {
    v[0] = double(vb) * 1000.0;
    v[1] = double(ql);
    v[2] = double(fp);
  }
};

#define KV_RADIATOR_LEGEND(name) name " Rear V=%.1fLt, Rear Q=%.1f, Fp=%.1fHz"

MemberTable ResponseTable() {
  MemberTable s;
  s.group = kGroupResponse;
  s.output = kOutputResponse;
  s.type = kTypePassiveRadiator;
  s.stages.readLe = true;
  s.stages.femBox = true;
  s.stages.semiInductanceEntry = true;
  s.stages.placementChecks = true;
  s.stages.diffractionSums = true;
  s.stages.voiceCoil = true;
  s.stages.transferBuffer = true;
  s.codeCount = 5;
  s.legends[0] = KV_RADIATOR_LEGEND("PassRad SPL ");
  s.legends[1] = KV_RADIATOR_LEGEND("PassRad Phase");
  s.legends[2] = KV_RADIATOR_LEGEND("PassRad GrDel");
  s.legends[3] = KV_RADIATOR_LEGEND("PassRad DrSPL");
  s.legends[4] = KV_RADIATOR_LEGEND("PassRad DrPhase");
  SetMemberPens(s);
  return s;
}

MemberTable ConeTable() {
  MemberTable s;
  s.group = kGroupCone;
  s.output = kOutputCone;
  s.type = kTypePassiveRadiator;
  s.codeCount = 3;
  s.legends[0] = KV_RADIATOR_LEGEND("PassRad ConeEx");
  s.legends[1] = KV_RADIATOR_LEGEND("PassRad ConeVel");
  s.legends[2] = KV_RADIATOR_LEGEND("PassRad BackEMF");
  SetMemberPens(s);
  return s;
}

MemberTable DiaphragmTable() {
  MemberTable s = ResponseTable();
  s.group = kGroupVent;
  s.output = kOutputVent;
  s.stages.diffractionSums = false;
  s.stages.transferBuffer = false;
  s.legends[0] = KV_RADIATOR_LEGEND("PassRad AirEx");
  s.legends[1] = KV_RADIATOR_LEGEND("PassRad AirVel");
  s.legends[2] = KV_RADIATOR_LEGEND("PassRad RadSPL");
  s.legends[3] = KV_RADIATOR_LEGEND("PassRad RadPhase");
  s.legends[4] = KV_RADIATOR_LEGEND("PassRad EnclPres");
  SetMemberPens(s);
  return s;
}

MemberTable ImpedanceTable() {
  MemberTable s;
  s.group = kGroupImpedance;
  s.output = kOutputImpedance;
  s.type = kTypePassiveRadiator;
  s.stages.readZmin = true;
  s.stages.femBox = true;
  s.stages.semiInductanceEntry = true;
  s.codeCount = 3;
  s.impedanceFloor = 1e-6;
  s.legends[0] = KV_RADIATOR_LEGEND("PassRad Zin");
  s.legends[1] = KV_RADIATOR_LEGEND("PassRad PowDem");
  s.legends[2] = KV_RADIATOR_LEGEND("PassRad ZinPh");
  // The group of the slot, without the phase kind's exchange.
  const int32_t cycle[3][kEnclosureSlotsPerKind] = {
      {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}};
  SetMemberPens(s, cycle);
  return s;
}

#undef KV_RADIATOR_LEGEND

const MemberTable kResponse = ResponseTable();
const MemberTable kCone = ConeTable();
const MemberTable kDiaphragm = DiaphragmTable();
const MemberTable kImpedance = ImpedanceTable();

}  // namespace passive_radiator_family

int32_t ComputePassiveRadiatorResponseCurves(int32_t code) {
  passive_radiator_family::RadiatorBox<float> box;
  return member_engine::RunPassMember(passive_radiator_family::kResponse, box, code);
}

int32_t ComputePassiveRadiatorConeCurves(int32_t code) {
  passive_radiator_family::RadiatorBox<float> box;
  return member_engine::RunPassMember(passive_radiator_family::kCone, box, code);
}

int32_t ComputePassiveRadiatorDiaphragmCurves(int32_t code) {
  passive_radiator_family::RadiatorBox<float> box;
  box.readDiameter = true;
  return member_engine::RunPassMember(passive_radiator_family::kDiaphragm, box, code);
}

int32_t ComputePassiveRadiatorImpedanceCurves(int32_t code) {
  passive_radiator_family::RadiatorBox<double> box;
  box.readDiameter = true;
  return member_engine::RunImpedanceMember(passive_radiator_family::kImpedance, box, code);
}

}  // namespace kv
