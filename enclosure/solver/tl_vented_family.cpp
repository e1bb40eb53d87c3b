// The line box with a vented front chamber on the member frame. The cone's front loads the
// chamber (compliance Cab with its loss resistance Ral in parallel) and the chamber's port,
// the lumped port (Rap, Map) in parallel with its pipe-resonance branch; the cone's rear
// loads the stuffed line. Only the port and the terminus radiate, the terminus in antiphase.
// The chamber and the port's air keep the free-air speed of sound; from the line on, the
// line's speed replaces it (in the driver's compliance, its radiation term, the line and the
// port's pipe), on the base 344.4 m/s in the response member and 344 m/s in the others.
#include "enclosure/solver/tl_vented_family.h"

#include "enclosure/solver/line_load.h"
#include "enclosure/solver/member_engine.h"
#include "enclosure/solver/port_resonance_branch.h"

namespace kv {

namespace tl_vented_family {

using member_engine::Cx;

constexpr double kStuffingLimit = 5.0;  // kg/m^3
constexpr double kResponseBaseSpeed = 344.4;

template <typename T>
struct TlVentedBox {
  T v{}, ql{}, fb{}, qp{};
  T portDiameter{}, dualDiameter{}, quadDiameter{};
  T rv{}, wb{}, cab{}, ral{}, sv{}, rap0{}, map0{}, lv{}, cv{};
  T viscous{};     // sqrt(8 nu rho wb), the port's viscous loss factor
  T invSv{};       // over the driver's share of the port's area
  T portShare{1};  // the driver's share of the chamber and of its port
  LineLoad<T> line;
  T c0 = T(kLineBaseSoundSpeed);  // the line's base speed of sound
  bool stuffingRequired = false;  // the impedance member refuses an empty line
  bool terminus = false;          // the vent output is the line's terminus, not the port
  T share{1};                     // each driver's share of the line's area

  void Parse(const DriverRecord& r) {
    v = T(DriverTextValue(r, kFieldFrontVb)) * T(0.001);
    ql = T(DriverTextValue(r, kFieldFrontQb));
    fb = T(DriverTextValue(r, kFieldFrontFb));
    qp = T(DriverTextValue(r, kFieldPortQp));
    portDiameter = T(DriverTextValue(r, kFieldPortDiameter));
    dualDiameter = T(DriverTextValue(r, kFieldDualPortDiameter));
    quadDiameter = T(DriverTextValue(r, kFieldQuadPortDiameter));
    line.Parse(r);
  }
  T& Volume() { return v; }
  T Volume() const { return v; }
  void VentRadius() {
    rv = portDiameter * T(0.0005);
    if (rv <= T(0)) rv = dualDiameter * T(1.414) * T(0.0005);
    if (rv <= T(0)) rv = quadDiameter * T(2) * T(0.0005);
  }
  bool Valid() const {
    return v > T(0) && ql > T(0) && fb > T(0) && qp > T(0) && rv > T(0) &&
           line.Valid(stuffingRequired);
  }
  const char* LimitMessage() const { return line.LimitMessage(kStuffingLimit); }
  void ScaleDriver(member_engine::DriverValues<T>& d) {
    if (d.configuration < 0 || d.configuration > 3) return;
    share = T(kLineTaperFactor[d.configuration]);
    line.taper *= share;
  }
  T SoundSpeed() const { return line.SoundSpeed(c0); }
  void Constants(const member_engine::DriverValues<T>& d) {
    const T rhoC2 = T(kAirDensity) * T(kSoundSpeed) * T(kSoundSpeed);
    wb = T(kTwoPi) * fb;
    cab = v / rhoC2;
    ral = ql / (wb * cab);
    const SharedPort<T> port = PortOfShare(rv, v, fb, d.volumeShare);
    sv = port.shareArea;
    portShare = d.volumeShare;
    invSv = T(1) / sv;
    rap0 = T(1) / (wb * cab * qp);
    map0 = T(1) / (wb * wb * cab);
    lv = port.length;
    cv = lv * sv / rhoC2;
    viscous = std::sqrt(T(8) * T(kAirViscosity) * T(kAirDensity) * wb);
    line.Constants(d.sd, c0);
  }
  void BinStart(member_engine::PassState<T>& p) const {
    p.rap = rap0;
    p.map = map0;
    p.zbLumped = Cx<T>{ral, T(0)} / Cx<T>{T(1), p.w * cab * ral};
    line.AtBin(p);
    p.portReactance = PortResonanceReactance(p.w, line.air.c, lv, sv, cv);
  }
  // The lumped chamber and port in parallel, in series with the cone's branch and the line.
  void Excursion(member_engine::PassState<T>& p, bool nonlinear) const {
    const Cx<T> front = p.za + p.zl;
    p.zb = p.zbLumped;
    p.zp = {p.rap, p.w * p.map};
    p.d = front * (p.zb + p.zp) + p.zb * p.zp;
    if (nonlinear) {
      const Cx<T> up = p.pg * (p.zb / p.d);
      p.portVelocity += T(0.1) * T(1.414) * member_engine::Abs(up) * invSv * p.hxAbs;
      const T u = p.portVelocity;
      const T u3 = u * u * u;
      p.rap = viscous * (lv / (T(2) * rv) + u) * invSv + rap0;
      p.map = map0 * (u3 + T(500)) / (T(1.2) * u3 + T(500));
      p.zp = {p.rap, p.w * p.map};
      p.d = front * (p.zb + p.zp) + p.zb * p.zp;
    }
    p.ud = p.pg * ((p.zb + p.zp) / p.d);
  }
  // The full port: the lumped one in parallel with its pipe-resonance branch (always on here).
  void ResponseBox(member_engine::PassState<T>& p, bool) const {
    p.zb = p.zbLumped;
    p.zp = member_engine::Parallel(Cx<T>{p.rap, p.w * p.map},
                                   Cx<T>{PortResonanceResistance(p.rap, p.w), p.portReactance});
  }
  void ImpedanceBox(member_engine::PassState<T>& p) const { ResponseBox(p, false); }
  // Of the cone's volume velocity the share Zb / (Zb + Zv) leaves through the port; the
  // system radiates the port's output less the terminus's.
  member_engine::LoadSplit<T> Split(const member_engine::PassState<T>& p) const {
    const Cx<T> inv = member_engine::Inverse(p.zp + p.zb);
    const Cx<T> port = p.zb * inv;
    return {p.zp * port + p.zl, port - p.mouth, terminus ? p.mouth : port};
  }
  // The chamber holds the pressure of the share of the cone's flow that stays in it.
  Cx<T> ChamberLoad(const member_engine::PassState<T>& p) const {
    return p.zp * p.zb * member_engine::Inverse(p.zp + p.zb);
  }
  // The whole port, and the terminus of the whole line: the drivers' summed flow leaves
  // through all of it.
  T PortArea() const { return terminus ? line.area / share : sv / portShare; }
  void LegendValues(double out[3]) const {
    out[0] = double(v) * 1000.0;
    out[1] = double(ql);
    out[2] = double(fb);
  }
};

#define KV_TL_VENTED_LEGEND(name) name " Front V=%.1fLt, Front Q=%.1f, Front F=%.1fHz"

// Stages every member shares: the response, front and rear
// vent members' full model with the driver branch refreshed after the motor update.
MemberTable FamilyTable(EnclosureMemberGroup group, MemberOutput output, int32_t codes) {
  MemberTable s;
  s.group = group;
  s.output = output;
  s.type = kTypeTLVented;
  s.codeCount = codes;
  s.stages.ratAfterUpdate = true;
  return s;
}

MemberTable ResponseTable() {
  MemberTable s = FamilyTable(kGroupResponse, kOutputResponse, 3);
  s.stages.readLe = true;
  s.stages.semiInductanceEntry = true;
  s.stages.placementChecks = true;
  s.stages.voiceCoil = true;
  s.stages.transferBuffer = true;
  s.legends[0] = KV_TL_VENTED_LEGEND("TL Vented SPL ");
  s.legends[1] = KV_TL_VENTED_LEGEND("TL Vented Phase");
  s.legends[2] = KV_TL_VENTED_LEGEND("TL Vented GrDel");
  SetMemberPens(s);
  return s;
}

MemberTable ConeTable() {
  MemberTable s = FamilyTable(kGroupCone, kOutputCone, 3);
  s.legends[0] = KV_TL_VENTED_LEGEND("TL Vented ConeEx");
  s.legends[1] = KV_TL_VENTED_LEGEND("TL Vented ConeVel");
  s.legends[2] = KV_TL_VENTED_LEGEND("TL Vented BackEMF");
  SetMemberPens(s);
  return s;
}

// The port's particle velocity, not turned; code 3 the chamber pressure.
MemberTable FrontVentTable() {
  MemberTable s = FamilyTable(kGroupFrontVent, kOutputVent, 4);
  s.stages.readLe = true;
  s.stages.semiInductanceEntry = true;
  s.stages.placementChecks = true;
  s.stages.voiceCoil = true;
  s.ventQuarterTurn = false;
  s.ventPressureCode = 3;
  s.legends[0] = KV_TL_VENTED_LEGEND("TL Vented FrVenEx");
  s.legends[1] = KV_TL_VENTED_LEGEND("TL Vented FrVenVel");
  s.legends[2] = KV_TL_VENTED_LEGEND("TL Vented FrVenSPL");
  s.legends[3] = KV_TL_VENTED_LEGEND("TL Vented FrEnPres");
  SetMemberPens(s);
  return s;
}

// The terminus particle velocity as the line delivers it, not turned.
MemberTable RearVentTable() {
  MemberTable s = FamilyTable(kGroupRearVent, kOutputVent, 3);
  s.stages.placementChecks = true;
  s.ventQuarterTurn = false;
  s.ventPressureCode = -1;
  s.legends[0] = KV_TL_VENTED_LEGEND("TL Vented ReVenEx");
  s.legends[1] = KV_TL_VENTED_LEGEND("TL Vented ReVenVel");
  s.legends[2] = KV_TL_VENTED_LEGEND("TL Vented ReVenSPL");
  SetMemberPens(s);
  return s;
}

MemberTable ImpedanceTable() {
  MemberTable s = FamilyTable(kGroupImpedance, kOutputImpedance, 3);
  s.stages.readZmin = true;
  s.stages.semiInductanceEntry = true;
  s.stages.lateLimitTest = true;
  s.legends[0] = KV_TL_VENTED_LEGEND("TL Vented Zin");
  s.legends[1] = KV_TL_VENTED_LEGEND("TL Vented PowDem");
  s.legends[2] = KV_TL_VENTED_LEGEND("TL Vented ZinPha");
  // Slot 0 of Zin takes group 2 and slot 2 group 0; of the Zin phase, slot 0 group 3 and
  // slot 3 group 0.
  const int32_t cycle[3][kEnclosureSlotsPerKind] = {
      {2, 1, 0, 3, 4}, {0, 1, 2, 3, 4}, {3, 1, 2, 0, 4}};
  SetMemberPens(s, cycle);
  return s;
}

#undef KV_TL_VENTED_LEGEND

const MemberTable kResponse = ResponseTable();
const MemberTable kCone = ConeTable();
const MemberTable kFrontVent = FrontVentTable();
const MemberTable kRearVent = RearVentTable();
const MemberTable kImpedance = ImpedanceTable();

}  // namespace tl_vented_family

int32_t ComputeTlVentedResponseCurves(int32_t code) {
  tl_vented_family::TlVentedBox<float> box;
  box.c0 = float(tl_vented_family::kResponseBaseSpeed);
  return member_engine::RunPassMember(tl_vented_family::kResponse, box, code);
}

int32_t ComputeTlVentedConeCurves(int32_t code) {
  tl_vented_family::TlVentedBox<float> box;
  return member_engine::RunPassMember(tl_vented_family::kCone, box, code);
}

int32_t ComputeTlVentedFrontVentCurves(int32_t code) {
  tl_vented_family::TlVentedBox<float> box;
  return member_engine::RunPassMember(tl_vented_family::kFrontVent, box, code);
}

int32_t ComputeTlVentedRearVentCurves(int32_t code) {
  tl_vented_family::TlVentedBox<float> box;
  box.terminus = true;
  return member_engine::RunPassMember(tl_vented_family::kRearVent, box, code);
}

int32_t ComputeTlVentedImpedanceCurves(int32_t code) {
  tl_vented_family::TlVentedBox<double> box;
  box.stuffingRequired = true;
  return member_engine::RunImpedanceMember(tl_vented_family::kImpedance, box, code);
}

}  // namespace kv
