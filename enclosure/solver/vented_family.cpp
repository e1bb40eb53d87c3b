// The vented box model on the member frame: a rear box (compliance Cab with the loss
// resistance Ral in parallel) and a port (resistance Rap, mass Map), with the port's
// non-linearity and its pipe resonances as options.
#include "enclosure/solver/vented_family.h"

#include "enclosure/solver/member_engine.h"
#include "enclosure/solver/port_resonance_branch.h"

namespace kv {

namespace vented_family {

using member_engine::Cx;

// Supplies the enclosure half of a solver pass, with cone and port flows treated as currents
// through acoustic impedances. The record's texts become SI values, Constants turns those into the
// circuit's elements, and the per-frequency methods then write impedances and flows into the
// shared PassState. BinStart has to come first at each frequency, because Excursion, ResponseBox
// and ImpedanceBox read the rap, map and zbLumped it sets.
template <typename T>
struct VentedBox {
  T vb{}, ql{}, fb{}, qp{};
  T portDiameter{}, dualDiameter{}, quadDiameter{};
  T rv{}, wb{}, cab{}, ral{}, sv{}, rap0{}, map0{}, lv{}, lt{};
  T share{1};   // the driver's share of the box and of its port
  T viscous{};  // sqrt(8 nu rho wb), the port's viscous loss factor
  T invSv{};    // over the driver's share of the port's area

  void Parse(const DriverRecord& r) {
    vb = T(DriverTextValue(r, kFieldRearVb)) * T(0.001);
    ql = T(DriverTextValue(r, kFieldRearQb));
    fb = T(DriverTextValue(r, kFieldRearFb));
    qp = T(DriverTextValue(r, kFieldPortQp));
    portDiameter = T(DriverTextValue(r, kFieldPortDiameter));
    dualDiameter = T(DriverTextValue(r, kFieldDualPortDiameter));
    quadDiameter = T(DriverTextValue(r, kFieldQuadPortDiameter));
  }
  // A volume written through this reference must be in m^3 and set before Constants, since cab,
  // ral, rap0 and map0 are derived from vb there and do not follow a later change.
  T& Volume() { return vb; }
  T Volume() const { return vb; }
  // One port, else the equivalent of two equal ports, else of four.
  void VentRadius() {
    // Half of a millimetre diameter, in metres: 100 mm gives 0.05. Two such ports give about
    // 0.0707 and four give 0.1, the radii of equal total area. With no diameter above 0, rv stays
    // 0 and Valid refuses the box.
    rv = portDiameter * T(0.0005);
    if (rv <= T(0)) rv = dualDiameter * T(1.414) * T(0.0005);
    if (rv <= T(0)) rv = quadDiameter * T(2) * T(0.0005);
  }
  // VentRadius must have run, since rv is tested here. The tests also keep the divisions by wb,
  // cab, qp and rv away from zero.
  bool Valid() const { return vb > T(0) && ql > T(0) && fb > T(0) && qp > T(0) && rv > T(0); }
  void Constants(const member_engine::DriverValues<T>& d) {
    wb = T(kTwoPi) * fb;
    cab = vb / (T(kAirDensity) * T(kSoundSpeed) * T(kSoundSpeed));
    // At fb the box reactance is 1 / (wb cab). The loss resistance is ql times that, the port
    // resistance is 1/qp of it, and the port mass has the same reactance, so box and port resonate
    // at fb.
    ral = ql / (wb * cab);
    const SharedPort<T> port = PortOfShare(rv, vb, fb, d.volumeShare);
    sv = port.shareArea;
    share = d.volumeShare;
    invSv = T(1) / sv;
    rap0 = T(1) / (wb * cab * qp);
    map0 = T(1) / (wb * wb * cab);
    lv = port.length;
    viscous = std::sqrt(T(8) * T(kAirViscosity) * T(kAirDensity) * wb);
    // Picks the pipe length whose tangent reactance in ResponseBox equals map0 / 1.05 at w = 1
    // rad/s, so at low frequencies the pipe acts as nearly the lumped port mass.
    lt = T(kSoundSpeed) * std::atan2(map0 * sv / (T(kAirDensity) * T(kSoundSpeed)), T(1.05));
  }
  void BinStart(member_engine::PassState<T>& p) const {
    // Excursion overwrites rap and map with velocity-dependent values, so each bin restarts from
    // the small-signal ones.
    p.rap = rap0;
    p.map = map0;
    p.zbLumped = LumpedBox(p.w);
  }
  // ral in parallel with cab. At w = wb the product w cab ral equals ql, so ql = 7 gives ral / (1
  // + 7j).
  Cx<T> LumpedBox(T w) const { return Cx<T>{ral, T(0)} / Cx<T>{T(1), w * cab * ral}; }
  void Excursion(member_engine::PassState<T>& p, bool nonlinear) const {
    p.zb = p.zbLumped;
    p.zp = {p.rap, p.w * p.map};
    // Dividing pg by za plus the parallel of zb and zp gives pg (zb + zp) / d. Keeping d as a
    // product avoids a separate division for the parallel.
    p.d = p.za * (p.zb + p.zp) + p.zb * p.zp;
    if (nonlinear) {
      const Cx<T> up = p.pg * (p.zb / p.d);
      // A running sum: each call adds a tenth of this bin's term to what earlier calls left, and
      // nothing in this struct resets it.
      p.portVelocity += T(0.1) * T(1.414) * member_engine::Abs(up) * invSv * p.hxAbs;
      const T v = p.portVelocity;
      const T v3 = v * v * v;
      p.rap = viscous * (lv / (T(2) * rv) + v) * invSv + rap0;
      // The mass factor is 1 at rest, 1500 / 1700 = 0.88 at v = 10, and approaches 1 / 1.2 = 0.83
      // at high velocity.
      p.map = map0 * (v3 + T(500)) / (T(1.2) * v3 + T(500));
      p.zp = {p.rap, p.w * p.map};
      // zp has just changed, so d must be rebuilt before ud uses it. This is a single correction
      // step, not an iteration.
      p.d = p.za * (p.zb + p.zp) + p.zb * p.zp;
    }
    p.ud = p.pg * ((p.zb + p.zp) / p.d);
  }
  Cx<T> ModelBox(const member_engine::PassState<T>& p) const {
    // p.zf takes the place of the compliance here, with half of ral in parallel as the loss.
    if (p.fem) return member_engine::Parallel(Cx<T>{ql / (T(2) * wb * cab), T(0)}, p.zf);
    return p.zbLumped;
  }
  void ResponseBox(member_engine::PassState<T>& p, bool resonances) const {
    p.zb = ModelBox(p);
    if (resonances) {
      const T rho_c = T(kAirDensity) * T(kSoundSpeed);
      // The resistance grows with frequency: at w = 1000 the factor is about 1 + 0.0005 * 7943 =
      // 5. Any velocity effect enters through p.rap alone, because lt comes from map0 and not from
      // p.map.
      const Cx<T> pipe{p.rap * (T(1) + T(0.0005) * std::pow(p.w, T(1.3))),
                       std::tan(lt * p.w / T(kSoundSpeed)) * rho_c / sv};
      // The tangent has a pole where lt is a quarter wavelength. The parallel resistance limits zp
      // there to about 2 qp / (wb cab).
      p.zp = member_engine::Parallel(Cx<T>{T(2) * qp / (wb * cab), T(0)}, pipe);
    } else {
      p.zp = {p.rap, p.w * p.map};
    }
  }
  void ImpedanceBox(member_engine::PassState<T>& p) const {
    p.zb = ModelBox(p);
    p.zp = {p.rap, p.w * p.map};
  }
  // The cone volume velocity that compresses the box radiates with the port's; the rest leaves
  // through the port.
  member_engine::LoadSplit<T> Split(const member_engine::PassState<T>& p) const {
    // The two flow fractions share this inverse and add up to 1; the smaller impedance takes the
    // larger flow.
    const Cx<T> inv = member_engine::Inverse(p.zp + p.zb);
    return {p.zp * p.zb * inv, p.zp * inv, p.zb * inv};
  }
  // The whole port: the drivers' summed flow leaves through all of it.
  T PortArea() const { return sv / share; }
  void LegendValues(double v[3]) const {
    // Back to litres. The order V, Q, F must match the three number formats of KV_VENTED_LEGEND.
    v[0] = double(vb) * 1000.0;
    v[1] = double(ql);
    v[2] = double(fb);
  }
};

// Relies on the joining of adjacent literals, so name must be a string literal and not a variable.
#define KV_VENTED_LEGEND(name) name " Rear V=%.1fLt, Rear Q=%.1f, Rear F=%.1fHz"

constexpr int32_t kSlotGroups[kEnclosureSlotsPerKind] = {0, 1, 2, 3, 4};

MemberTable ResponseTable() {
  MemberTable s;
  s.group = kGroupResponse;
  s.output = kOutputResponse;
  s.type = kTypeVented;
  s.stages.readLe = true;
  s.stages.femBox = true;
  s.stages.semiInductanceEntry = true;
  s.stages.placementChecks = true;
  s.stages.diffractionSums = true;
  s.stages.voiceCoil = true;
  s.stages.transferBuffer = true;
  s.codeCount = 5;
  // Indexed by curve code like the legends, so both lists must keep the same order. SPL shares pen
  // 0 with DrSPL, and the two phase curves share pen 1.
  const int32_t fixed[5] = {0, 1, 4, 0, 1};
  const char* legends[5] = {KV_VENTED_LEGEND("Vented SPL "), KV_VENTED_LEGEND("Vented Phase"),
                            KV_VENTED_LEGEND("Vented GrDel"), KV_VENTED_LEGEND("Vented DrSPL"),
                            KV_VENTED_LEGEND("Vented DrPhase")};
  for (int32_t c = 0; c < 5; ++c) {
    s.fixedPens[c] = fixed[c];
    s.legends[c] = legends[c];
    for (int32_t k = 0; k < 5; ++k) s.cyclePens[c][k] = kSlotGroups[k];
  }
  // Must follow the loop, which would otherwise restore the plain sequence; the phase row becomes
  // 1, 0, 2, 3, 4.
  s.cyclePens[1][0] = 1;
  s.cyclePens[1][1] = 0;
  return s;
}

MemberTable ConeTable() {
  MemberTable s;
  s.group = kGroupCone;
  s.output = kOutputCone;
  s.type = kTypeVented;
  s.codeCount = 3;
  const int32_t fixed[3] = {5, 6, 12};
  const char* legends[3] = {KV_VENTED_LEGEND("Vented ConeExc"), KV_VENTED_LEGEND("Vented ConeVel"),
                            KV_VENTED_LEGEND("Vented BackEMF")};
  for (int32_t c = 0; c < 3; ++c) {
    s.fixedPens[c] = fixed[c];
    s.legends[c] = legends[c];
    for (int32_t k = 0; k < 5; ++k) s.cyclePens[c][k] = kSlotGroups[k];
  }
  return s;
}

MemberTable VentTable() {
  // Keeps the type, the code count and the remaining stages of the response table, so a change
  // there also reaches the vent curves.
  MemberTable s = ResponseTable();
  s.group = kGroupVent;
  s.output = kOutputVent;
  s.stages.diffractionSums = false;
  s.stages.transferBuffer = false;
  const int32_t fixed[5] = {7, 8, 9, 1, 10};
  const char* legends[5] = {KV_VENTED_LEGEND("Vent AirExc"), KV_VENTED_LEGEND("Vent AirVel"),
                            KV_VENTED_LEGEND("Vent SPL"), KV_VENTED_LEGEND("Vent Phase"),
                            KV_VENTED_LEGEND("Vented EnclPress")};
  for (int32_t c = 0; c < 5; ++c) {
    s.fixedPens[c] = fixed[c];
    s.legends[c] = legends[c];
    // Rewrites all five rows, which also removes the swap ResponseTable made in its phase row.
    for (int32_t k = 0; k < 5; ++k) s.cyclePens[c][k] = kSlotGroups[k];
  }
  return s;
}

MemberTable ImpedanceTable() {
  MemberTable s;
  s.group = kGroupImpedance;
  s.output = kOutputImpedance;
  s.type = kTypeVented;
  s.stages.readZmin = true;
  s.stages.femBox = true;
  s.stages.semiInductanceEntry = true;
  s.codeCount = 3;
  const int32_t fixed[3] = {2, 11, 3};
  // Written out row by row because only the middle row, for PowDem, follows the plain sequence.
  const int32_t cycle[3][5] = {{2, 0, 2, 3, 4}, {0, 1, 2, 3, 4}, {3, 1, 2, 0, 4}};
  const char* legends[3] = {KV_VENTED_LEGEND("Vented Zin"), KV_VENTED_LEGEND("Vented PowDem"),
                            KV_VENTED_LEGEND("Vented ZinPh")};
  for (int32_t c = 0; c < 3; ++c) {
    s.fixedPens[c] = fixed[c];
    s.legends[c] = legends[c];
    for (int32_t k = 0; k < 5; ++k) s.cyclePens[c][k] = cycle[c][k];
  }
  return s;
}

#undef KV_VENTED_LEGEND

// Filled during static initialisation, so code that runs in another source file's initialisers
// cannot count on these tables being ready.
const MemberTable kResponse = ResponseTable();
const MemberTable kCone = ConeTable();
const MemberTable kVent = VentTable();
const MemberTable kImpedance = ImpedanceTable();

}  // namespace vented_family

int32_t ComputeVentedResponseCurves(int32_t code) {
  // A fresh box for each call, so no design values carry over from an earlier run.
  vented_family::VentedBox<float> box;
  return member_engine::RunPassMember(vented_family::kResponse, box, code);
}

int32_t ComputeVentedConeCurves(int32_t code) {
  vented_family::VentedBox<float> box;
  return member_engine::RunPassMember(vented_family::kCone, box, code);
}

int32_t ComputeVentedVentCurves(int32_t code) {
  vented_family::VentedBox<float> box;
  return member_engine::RunPassMember(vented_family::kVent, box, code);
}

int32_t ComputeVentedImpedanceCurves(int32_t code) {
  // Impedance is computed in double and through its own runner, unlike the three float members
  // above.
  vented_family::VentedBox<double> box;
  return member_engine::RunImpedanceMember(vented_family::kImpedance, box, code);
}

}  // namespace kv
